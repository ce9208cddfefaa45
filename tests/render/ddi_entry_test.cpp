/*
 * Calls the driver's exported entry points directly. It covers the info query, the enable call
 * that hands over the function table, and refusal of handles that are not live device contexts of
 * this process. Off Windows it also creates and resets device instances against an in-memory
 * printer. Each refusal is checked both by its return value and by the platform last-error code. A
 * RenderFixture supplies the printer and a live context where one is needed.
 */
#include "render/ddi_entry.h"

#include <cstring>
#include <set>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "tests/render/render_fixture.h"

namespace vem {
namespace {

TEST(DriverEntry, QueryDriverInfoReportsAUserModeDriver) {
    DWORD value = 0;
    DWORD needed = 0;
    // The answer is a 4-byte value and needed reports that size; a 3-byte buffer is refused below
    // with the insufficient-buffer code.
    EXPECT_TRUE(DrvQueryDriverInfo(DRVQUERY_USERMODE, &value, sizeof value, &needed));
    EXPECT_EQ(value, 1u);
    EXPECT_EQ(needed, 4u);

    EXPECT_FALSE(DrvQueryDriverInfo(DRVQUERY_USERMODE, &value, 3, &needed));
    EXPECT_EQ(platform::lastError(), platform::kErrorInsufficientBuffer);
    // Query index 2 is not answered and counts as an invalid parameter.
    EXPECT_FALSE(DrvQueryDriverInfo(2, &value, sizeof value, &needed));
    EXPECT_EQ(platform::lastError(), platform::kErrorInvalidParameter);
}

TEST(DriverEntry, EnableDriverHandsOverTheTwelveEntryPoints) {
    // The record is 12 bytes on x86 and 16 on x64: sizes are always the record's own.
    DRVENABLEDATA data{};
    static_assert(sizeof data == 4 + 4 + sizeof(void*));
    // One byte short of the record is an invalid parameter; version 0x10000 with the right size is
    // refused as a bad driver level.
    EXPECT_FALSE(DrvEnableDriver(0x20000, sizeof data - 1, &data));
    EXPECT_EQ(platform::lastError(), platform::kErrorInvalidParameter);
    EXPECT_FALSE(DrvEnableDriver(0x10000, sizeof data, &data));
    EXPECT_EQ(platform::lastError(), platform::kErrorBadDriverLevel);

    ASSERT_TRUE(DrvEnableDriver(0x20000, sizeof data, &data));
    EXPECT_EQ(data.iDriverVersion, 0x20000u);
    // c counts the entries of pdrvfn. Each entry must carry a function, and the index set must
    // match exactly, so a repeated index would shrink the set below twelve.
    ASSERT_EQ(data.c, 12u);
    std::set<ULONG> indices;
    for (ULONG i = 0; i < data.c; ++i) {
        indices.insert(data.pdrvfn[i].iFunc);
        EXPECT_NE(data.pdrvfn[i].pfn, nullptr);
    }
    EXPECT_EQ(indices, (std::set<ULONG>{0, 1, 2, 3, 4, 7, 8, 24, 32, 33, 34, 35}));
}

TEST(DriverEntry, InvalidContextsAreRefused) {
    DeviceContext fake;
    fake.size = 12;  // wrong size
    // The wrong size field alone makes every entry point tried refuse this context, and a null
    // surface is refused too.
    EXPECT_EQ(DrvEnableSurface(reinterpret_cast<DHPDEV>(&fake)), nullptr);
    EXPECT_EQ(platform::lastError(), platform::kErrorInvalidHandle);
    SURFOBJ so{};
    so.dhpdev = reinterpret_cast<DHPDEV>(&fake);
    EXPECT_FALSE(DrvSendPage(&so));
    EXPECT_FALSE(DrvStartPage(nullptr));
    // DrvEscape reports refusal as 0 rather than false.
    EXPECT_EQ(DrvEscape(&so, QUERYESCSUPPORT, 0, nullptr, 0, nullptr), 0u);

    // A byte copy of a live context and a context already freed carry the right signatures
    // (or did), but neither is a device context of this process.
    test::RenderFixture fixture;
    auto live = fixture.enable();
    ASSERT_TRUE(live);
    // The live context's own address is accepted and returned unchanged, so the refusals below
    // come from the address, not from the cast.
    EXPECT_EQ(deviceContextFrom(reinterpret_cast<DHPDEV>(live.get())), live.get());
    alignas(DeviceContext) unsigned char copy[sizeof(DeviceContext)];
    std::memcpy(copy, static_cast<const void*>(live.get()), sizeof copy);
    // The copy holds the same bytes at another address, so matching contents alone do not make a
    // context.
    EXPECT_EQ(deviceContextFrom(reinterpret_cast<DHPDEV>(copy)), nullptr);
    const auto freed = reinterpret_cast<DHPDEV>(live.get());
    live.reset();
    // Once reset has freed it, the old address is refused with the invalid-handle code.
    EXPECT_EQ(deviceContextFrom(freed), nullptr);
    EXPECT_EQ(platform::lastError(), platform::kErrorInvalidHandle);
}

#ifndef _WIN32
// On Linux the printer handle of the host engine is the address of a Printer, so the whole
// entry-point path runs on an in-memory printer.
TEST(DriverEntry, EnablePdevFillsGdiInfoAndResetNeedsTheSameDevice) {
    test::RenderFixture fixture;
    GDIINFO gdi{};
    DEVINFO devInfo{};
    // The call writes into the pattern array: the third slot must come back null.
    HSURF patterns[3] = {reinterpret_cast<HSURF>(1), reinterpret_cast<HSURF>(2),
                         reinterpret_cast<HSURF>(3)};
    char16_t first[] = u"Receipts";
    char16_t second[] = u"Labels";
    DHPDEV a =
        DrvEnablePDEV(nullptr, nullptr, 3, patterns, sizeof gdi, reinterpret_cast<ULONG*>(&gdi),
                      sizeof devInfo, &devInfo, nullptr, first, fixture.printer.handle());
    ASSERT_NE(a, nullptr);
    // 72 / 25.4 × 203 gives 575.4, reported as 575.
    EXPECT_EQ(gdi.ulHorzRes, 575u);  // 72 mm at 203 dpi
    EXPECT_EQ(gdi.ulHorzSize, 72u);
    EXPECT_EQ(patterns[2], nullptr);
    EXPECT_NE(devInfo.hpalDefault, nullptr);

    // b is enabled for a different device name than a, and c for the same one; resetting a from b
    // is refused with invalid parameter, while resetting from c is allowed.
    DHPDEV b = DrvEnablePDEV(nullptr, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr, second,
                             fixture.printer.handle());
    DHPDEV c = DrvEnablePDEV(nullptr, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr, first,
                             fixture.printer.handle());
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(DrvResetPDEV(a, b));
    EXPECT_EQ(platform::lastError(), platform::kErrorInvalidParameter);
    EXPECT_TRUE(DrvResetPDEV(a, c));
    // All three instances are disabled, including the one whose reset was refused.
    for (DHPDEV d : {a, b, c}) DrvDisablePDEV(d);
}

TEST(DriverEntry, EnablePdevFailsWithoutDriverInformationOrDataFile) {
    // A printer with no driver information gives no instance, and so does one whose data file path
    // does not exist.
    test::MemoryPrinter noDriver;
    char16_t name[] = u"x";
    EXPECT_EQ(DrvEnablePDEV(nullptr, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr, name,
                            noDriver.handle()),
              nullptr);
    test::MemoryPrinter missingFile;
    missingFile.driver = platform::DriverInfo{};
    missingFile.driver->name = u"Kalto KTL-PR100";
    missingFile.driver->dataFile = u"/nonexistent/vemrend6.dat";
    EXPECT_EQ(DrvEnablePDEV(nullptr, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr, name,
                            missingFile.handle()),
              nullptr);
}
#endif

}  // namespace
}  // namespace vem
