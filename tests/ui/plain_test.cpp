// The parts of the interface library that need no print system: the message formatter, settings
// conversion between layouts, copying settings out, and the refusals of the entry points. These
// also run in the Windows build.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "settings/devmode.h"
#include "settings/document_settings.h"
#include "ui/interface_types.h"
#include "ui/job_message.h"
#include "ui/settings_conversion.h"
#include "ui/sheet_context.h"

#ifndef _WIN32
#include <dlfcn.h>
#endif

namespace vem {
namespace {

// A record of `total` bytes on the heap (so a read past it is caught) declaring these sizes.
std::vector<uint8_t> recordOf(std::size_t total, uint16_t size, uint16_t extra,
                              uint16_t specVersion = 0x0401) {
    // Every byte starts as 0x5A, so anything the header does not cover is filler rather than zero.
    std::vector<uint8_t> bytes(total, 0x5A);
    DEVMODEW header{};
    header.dmSize = size;
    header.dmDriverExtra = extra;
    header.dmSpecVersion = specVersion;
    // Only the first 72 header bytes are copied, or fewer if the record is shorter, so a record
    // under 72 bytes gets a truncated header and nothing is written past total.
    std::memcpy(bytes.data(), &header, std::min<std::size_t>(total, 72));
    return bytes;
}

// The raw bytes of the driver's template record, kDevmodeSize bytes including the private part,
// serve as known input and as the reference for whole-record copies.
std::vector<uint8_t> templateBytes() {
    const auto* p = reinterpret_cast<const uint8_t*>(&devmodeTemplate());
    return {p, p + kDevmodeSize};
}

// A %u of -1 wraps to 4294967295. A null or missing %s prints one space, and a missing %d prints
// 0. %! turns a message number into its text (1903 gives the invalid-data text) or into nothing if
// the number is unknown. A trailing % stays, and an unknown directive keeps only its letter.
TEST(FormatJobMessage, Directives) {
    const struct {
        std::u16string_view format;
        std::initializer_list<MessageArg> args;
        std::u16string_view expected;
    } cases[] = {
        {u"%d|%u|%x|%X", {-5, 7, 255, 255}, u"-5|7|ff|FF"},
        {u"%u", {-1}, u"4294967295"},
        {u"<%s> %c%%", {nullptr, 65}, u"< > A%"},
        {u"%s and %d", {}, u"  and 0"},  // missing arguments
        {u"%!", {1903}, u"Invalid data passed to the printer driver."},
        {u"<%s> %!", {u"Label", 1914}, u"<Label> The selected paper has not been loaded."},
        {u"%!", {99999}, u""},
        {u"100%", {}, u"100%"},
        {u"%q", {}, u"q"},
    };
    // Every case fits in 128 characters, so written excludes the terminator and needed includes
    // it, and the two differ by exactly one.
    for (const auto& c : cases) {
        char16_t out[128] = {};
        uint32_t needed = 0;
        const uint32_t written = FormatJobMessage(nullptr, out, 128, &needed, c.format, c.args);
        EXPECT_EQ(std::u16string_view(out), c.expected);
        EXPECT_EQ(written, c.expected.size());
        EXPECT_EQ(needed, c.expected.size() + 1);
    }
}

// Rooms from 0 to 44 characters against a 42-character text: 43 is the smallest room that keeps
// the whole text.
TEST(FormatJobMessage, CutsToTheOutputAndCountsTheWholeText) {
    const std::u16string_view text = u"Invalid data passed to the printer driver.";
    for (uint32_t chars : {0u, 1u, 10u, 43u, 44u}) {
        std::u16string out(64, u'#');
        uint32_t needed = 0;
        const uint32_t written =
            FormatJobMessage(nullptr, out.data(), chars, &needed, u"%!", {1903});
        EXPECT_EQ(needed, text.size() + 1);
        // The kept count is one less than the room, capped at the text length: a room of 10 keeps
        // 9 characters with the terminator at index 9, and a room of 0 keeps nothing and writes no
        // terminator.
        const std::size_t kept = chars == 0 ? 0 : std::min<std::size_t>(chars - 1, text.size());
        EXPECT_EQ(written, kept);
        EXPECT_EQ(out.substr(0, kept), text.substr(0, kept));
        if (chars > 0) {
            EXPECT_EQ(out[kept], u'\0');
        }
        // The first character past both the room and the terminator must still be '#': index 10
        // for a room of 10, index 1 for a room of 0.
        EXPECT_EQ(out[std::max<uint32_t>(chars, kept + 1)], u'#') << chars;
    }
    uint32_t needed = 0;
    // A null output gets nothing written and the call returns 0, but needed is still the full 43.
    EXPECT_EQ(FormatJobMessage(nullptr, nullptr, 10, &needed, u"%!", {1903}), 0u);
    EXPECT_EQ(needed, text.size() + 1);
}

TEST(ConvertDevmode, RefusesWhatItCannotConvert) {
    // The output begins with the template's 72-byte header; only the mode, the input and the size
    // change from case to case.
    auto input = templateBytes();
    std::vector<uint8_t> output(kDevmodeSize);
    std::memcpy(output.data(), input.data(), 72);
    const struct {
        const char* what;
        bool withInput;
        int32_t size;
        DWORD mode;
        DWORD error;
        int32_t sizeAfter;
    } cases[] = {
        {"unknown mode", true, 2968, 3, platform::kErrorInvalidParameter, 2968},
        {"convert without input", false, 2968, CDM_CONVERT, platform::kErrorInvalidParameter, 2968},
        {"convert into a smaller buffer", true, 2967, CDM_CONVERT, platform::kErrorInvalidParameter,
         2967},
        {"older layout, short buffer", true, 2935, CDM_CONVERT351,
         platform::kErrorInsufficientBuffer, 2936},
        {"older layout without input", false, 2936, CDM_CONVERT351,
         platform::kErrorInvalidParameter, 2936},
        {"default, short buffer", true, 2967, CDM_DRIVER_DEFAULT,
         platform::kErrorInsufficientBuffer, 2968},
    };
    // A CDM_CONVERT buffer one byte short of 2968 is refused as an invalid parameter and the size
    // is left alone. The older-layout and default modes instead report an insufficient buffer and
    // raise the size to what they need: 2936 and 2968.
    for (const auto& c : cases) {
        LONG size = c.size;
        platform::setLastError(0);
        auto* in = c.withInput ? reinterpret_cast<::DEVMODEW*>(input.data()) : nullptr;
        EXPECT_FALSE(DrvConvertDevMode(nullptr, in, reinterpret_cast<::DEVMODEW*>(output.data()),
                                       &size, c.mode))
            << c.what;
        EXPECT_EQ(platform::lastError(), c.error) << c.what;
        EXPECT_EQ(size, c.sizeAfter) << c.what;
    }
    // Even with no size pointer, the call just fails and sets invalid parameter.
    platform::setLastError(0);
    EXPECT_FALSE(DrvConvertDevMode(nullptr, nullptr, nullptr, nullptr, CDM_CONVERT));
    EXPECT_EQ(platform::lastError(), platform::kErrorInvalidParameter);
}

TEST(ConvertDevmode, IntoTheOlderLayoutKeepsThePrivatePart) {
    auto input = templateBytes();
    // Each private byte is set from its offset as i * 7 truncated to a byte, so a block copied
    // from or to the wrong offset would not match.
    for (std::size_t i = kPublicDevmodeSize; i < kDevmodeSize; ++i) input[i] = uint8_t(i * 7);
    // Sixteen spare 0xEE bytes after the older record catch any write past its size.
    std::vector<uint8_t> output(kOlderRecordSize + 16, 0xEE);
    LONG size = kOlderRecordSize;
    ASSERT_TRUE(DrvConvertDevMode(nullptr, reinterpret_cast<::DEVMODEW*>(input.data()),
                                  reinterpret_cast<::DEVMODEW*>(output.data()), &size,
                                  CDM_CONVERT351));
    EXPECT_EQ(size, LONG(kOlderRecordSize));
    DEVMODEW out{};
    // The older public part is 188 bytes; it reports spec version 0x0320 and driver version
    // 0x0350, while the private size stays 2748.
    std::memcpy(&out, output.data(), 188);
    EXPECT_EQ(out.dmSize, 188);
    EXPECT_EQ(out.dmSpecVersion, 0x0320);
    EXPECT_EQ(out.dmDriverVersion, 0x0350);
    EXPECT_EQ(out.dmDriverExtra, 2748);
    // The private block moves unchanged from offset 220 in the current record to offset 188 in the
    // older one.
    EXPECT_EQ(0, std::memcmp(output.data() + 188, input.data() + 220, 2748));
    EXPECT_EQ(output[kOlderRecordSize], 0xEE);

    // And back: the older record laid over a current one.
    auto current = templateBytes();
    LONG currentSize = kDevmodeSize;
    // Converting the older record back onto a fresh template puts the private block back at offset
    // 220 and reports the full current size.
    ASSERT_TRUE(DrvConvertDevMode(nullptr, reinterpret_cast<::DEVMODEW*>(output.data()),
                                  reinterpret_cast<::DEVMODEW*>(current.data()), &currentSize,
                                  CDM_CONVERT));
    EXPECT_EQ(currentSize, LONG(kDevmodeSize));
    EXPECT_EQ(0, std::memcmp(current.data() + 220, input.data() + 220, 2748));
}

// Records of every declared size, each exactly as long as it declares: whatever a conversion or
// copy makes of them, it reads and writes only the bytes that are there.
TEST(ConvertDevmode, RecordsOfAnySizeStayInsideTheirBytes) {
    // The sizes sit on and either side of 188 and 220, with 72 as the smallest and 65535 as the
    // largest a 16-bit field holds; the extras straddle 2748 and include 0 and a much larger
    // value.
    const uint16_t sizes[] = {72, 100, 187, 188, 189, 212, 220, 221, 400, 65535};
    const uint16_t extras[] = {0, 1, 100, 2747, 2748, 2749, 9000};
    for (uint16_t size : sizes) {
        for (uint16_t extra : extras) {
            for (uint16_t specVersion : {uint16_t{0}, uint16_t{0x0401}}) {
                // The buffer is exactly size + extra bytes, for example 221 + 2749, so any access
                // past what the record declares leaves its heap block.
                auto input = recordOf(std::size_t{size} + extra, size, extra, specVersion);
                auto* in = reinterpret_cast<::DEVMODEW*>(input.data());
                auto output = templateBytes();
                LONG given = kDevmodeSize;
                // Return values are ignored. Each output buffer is exactly the size announced to
                // the call: kDevmodeSize for the current layout and kOlderRecordSize for the older
                // one.
                DrvConvertDevMode(nullptr, in, reinterpret_cast<::DEVMODEW*>(output.data()), &given,
                                  CDM_CONVERT);
                std::vector<uint8_t> older(kOlderRecordSize);
                LONG olderSize = kOlderRecordSize;
                DrvConvertDevMode(nullptr, in, reinterpret_cast<::DEVMODEW*>(older.data()),
                                  &olderSize, CDM_CONVERT351);
                // The caller's record as the output: never written past its own bytes.
                CopySettingsOut(devmodeTemplate(), input, input);
            }
        }
    }
}

// With an empty layout the whole current record is copied and must equal the template byte for
// byte; one byte less of room is refused.
TEST(CopySettingsOut, TakesTheCallersLayout) {
    const Devmode& settings = devmodeTemplate();
    std::vector<uint8_t> all(kDevmodeSize);
    ASSERT_TRUE(CopySettingsOut(settings, {}, all));
    EXPECT_EQ(all, templateBytes());
    EXPECT_FALSE(CopySettingsOut(settings, {}, std::span(all).first(kDevmodeSize - 1)));

    // A layout declaring a 188-byte older header with 2748 private bytes makes the output follow
    // it: header fields as in the layout, the settings' private part right after byte 188, and the
    // 0xEE byte just past 188 + 2748 left untouched.
    auto older = recordOf(188 + 2748, 188, 2748, 0x0320);
    std::vector<uint8_t> out(188 + 2748 + 8, 0xEE);
    ASSERT_TRUE(CopySettingsOut(settings, older, out));
    DEVMODEW dm{};
    std::memcpy(&dm, out.data(), 188);
    EXPECT_EQ(dm.dmSize, 188);
    EXPECT_EQ(dm.dmSpecVersion, 0x0320);
    EXPECT_EQ(dm.dmDriverExtra, 2748);
    EXPECT_EQ(0, std::memcmp(out.data() + 188, &settings.priv, 2748));
    EXPECT_EQ(out[188 + 2748], 0xEE);
}

TEST(EntryPoints, RefuseMissingArguments) {
    // Both property-sheet entries refuse null sheet info with a zero parameter by returning -1.
    EXPECT_EQ(DrvDocumentPropertySheets(nullptr, 0), -1);
    EXPECT_EQ(DrvDevicePropertySheets(nullptr, 0), -1);

    // A header with only its size set and no sheet info is answered with the record size, 2968,
    // both as the return value and in cbOut.
    DOCUMENTPROPERTYHEADER header{};
    header.cbSize = sizeof header;
    EXPECT_EQ(DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&header)), 2968);
    EXPECT_EQ(header.cbOut, 2968u);

    platform::setLastError(0);
    // Upgrading at level 3 with no data fails with invalid data. Level 3 with an empty record and
    // level 1 without a printer name also fail, while a delete event with no printer name is
    // accepted.
    EXPECT_FALSE(DrvUpgradePrinter(3, nullptr));
    EXPECT_EQ(platform::lastError(), platform::kErrorInvalidData);
    DRIVER_UPGRADE_INFO_1 info{};
    EXPECT_FALSE(DrvUpgradePrinter(3, reinterpret_cast<LPBYTE>(&info)));
    EXPECT_FALSE(DrvUpgradePrinter(1, reinterpret_cast<LPBYTE>(&info)));  // no printer name
    EXPECT_TRUE(DrvPrinterEvent(nullptr, PRINTER_EVENT_DELETE, 0, 0));

    // A job without settings is held with its reason, whatever the printer.
    wchar_t text[64] = {};
    // The query has neither printer nor settings; the refusal text fits in the 64 characters and
    // needed is 43, the 42 characters plus the terminator.
    DEVQUERYPRINT_INFO query{};
    query.cbSize = sizeof query;
    query.pszErrorStr = reinterpret_cast<LPWSTR>(text);
    query.cchErrorStr = 64;
    EXPECT_FALSE(DevQueryPrintEx(&query));
    EXPECT_EQ(std::u16string_view(reinterpret_cast<char16_t*>(text)),
              u"Invalid data passed to the printer driver.");
    EXPECT_EQ(query.cchNeeded, 43u);
    // A null query is refused with nothing to write into.
    EXPECT_FALSE(DevQueryPrintEx(nullptr));
}

// The built library itself, loaded the way the print system loads it: the eight entry points
// are there under their published names and answer.
TEST(Library, ExportsTheEntryPoints) {
#ifdef _WIN32
    // The library is loaded from the path the build supplies in VEM_UI_LIBRARY.
    HMODULE library = LoadLibraryA(VEM_UI_LIBRARY);
    ASSERT_TRUE(library);
    auto find = [&](const char* name) {
        return reinterpret_cast<void*>(GetProcAddress(library, name));
    };
#else
    // RTLD_NOW resolves every symbol at load time, so an unresolved import fails this assertion,
    // and RTLD_LOCAL keeps the library's symbols out of the global scope.
    void* library = dlopen(VEM_UI_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(library) << dlerror();
    auto find = [&](const char* name) { return dlsym(library, name); };
#endif
    // Each of the eight names must be found by exactly this unmangled spelling.
    for (const char* name : {"DrvDeviceCapabilities", "DrvSplDeviceCaps", "DrvConvertDevMode",
                             "DevQueryPrintEx", "DrvPrinterEvent", "DrvUpgradePrinter",
                             "DrvDocumentPropertySheets", "DrvDevicePropertySheets"}) {
        EXPECT_TRUE(find(name)) << name;
    }
    using DocumentSheets = LONG(VEM_UI_ENTRY*)(PPROPSHEETUI_INFO, LPARAM);
    auto sheets = reinterpret_cast<DocumentSheets>(find("DrvDocumentPropertySheets"));
    ASSERT_TRUE(sheets);
    DOCUMENTPROPERTYHEADER header{};
    header.cbSize = sizeof header;
    // Called through the looked-up pointer, the entry answers the size query just as the direct
    // call does, with 2968.
    EXPECT_EQ(sheets(nullptr, reinterpret_cast<LPARAM>(&header)), 2968);
}

}  // namespace
}  // namespace vem
