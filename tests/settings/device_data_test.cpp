/*
 * Checks how device data is read from its stored header, loaded from a file or from a printer's
 * driver registration, and repaired by ValidateDeviceData. Each case starts from the bytes of
 * rasterPrinterHeader(), changes one stored field or byte, and reads the bytes back with
 * readDeviceDataHeader. It then checks whether the reader accepts them, or what validation leaves
 * behind. Validation is checked only on records that went through the reader, because a record
 * still carrying the file header size is refused.
 */
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "settings/device_data_file.h"
#include "tests/settings/settings_fixture.h"
#include "tests/doubles/memory_printer.h"

namespace vem {
namespace {

namespace fs = std::filesystem;
using test::headerBytes;
using test::rasterPrinterHeader;

// Each case changes a fresh copy of the stored header bytes and states whether the reader must
// accept it. Byte 0 is part of the signature, and bytes 8 and 9 hold headerSize low byte first.
// Bytes 10 and 11 hold extraSize, which is accepted even at 0xFFFF. A 359-byte prefix and an empty
// buffer are both rejected, while trailing bytes are ignored.
TEST(DeviceDataHeader, AcceptsOnlyAFullHeaderWithSignatureAndFileHeaderSize) {
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> change;
        bool accepted;
    };
    const Case cases[] = {
        {"the header as stored", [](auto&) {}, true},
        {"more bytes after the header", [](auto& b) { b.resize(5000, 0xAB); }, true},
        {"an absurd extraSize", [](auto& b) { b[10] = b[11] = 0xFF; }, true},
        {"359 bytes", [](auto& b) { b.resize(359); }, false},
        {"no bytes", [](auto& b) { b.clear(); }, false},
        {"a wrong signature", [](auto& b) { b[0] = 'X'; }, false},
        {"headerSize 384 in the file", [](auto& b) { b[8] = 384 & 0xFF, b[9] = 384 >> 8; }, false},
        {"headerSize 0", [](auto& b) { b[8] = b[9] = 0; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = headerBytes(rasterPrinterHeader());
        c.change(bytes);
        const auto data = readDeviceDataHeader(bytes);
        ASSERT_EQ(data.has_value(), c.accepted);
        if (!data) continue;
        // The reader reports kDeviceDataMemoryHeaderSize, not the size stored in the file, and the
        // three lists come back empty even though nothing in the header could fill them.
        EXPECT_EQ(data->headerSize, kDeviceDataMemoryHeaderSize);
        EXPECT_EQ(data->deviceWidth, 80000);
        EXPECT_TRUE(data->stockList.empty() && data->initString.empty() && data->penList.empty());
    }
}

// write() creates each file under the temporary directory and skips the write call for empty
// contents. LoadDeviceData must succeed on the whole header, but fail on a file one byte shorter
// and on a file that does not exist.
TEST(DeviceDataHeader, FileLoadNeedsTheWholeHeader) {
    const test::TempDir temp;
    const fs::path& dir = temp.path();
    const auto write = [&](const char* name, std::vector<uint8_t> bytes) {
        const fs::path p = dir / name;
        platform::File f = platform::File::openNative(p, platform::FileMode::WriteReplace);
        if (!bytes.empty()) f.write(bytes.data(), bytes.size());
        return p.u16string();
    };
    std::vector<uint8_t> whole = headerBytes(rasterPrinterHeader());
    std::vector<uint8_t> shortFile(whole.begin(), whole.end() - 1);
    // A driver name without a blank leaves the file's values in force.
    const auto loaded = LoadDeviceData(write("whole.dat", whole), u"Unsplittable");
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->rasterDpiX, 203);
    // shortFile is the whole header minus its last byte, so this pins the accepted size at exactly
    // the full header.
    EXPECT_FALSE(LoadDeviceData(write("short.dat", shortFile), u"Kalto KTL-PR100"));
    EXPECT_FALSE(LoadDeviceData((dir / "missing.dat").u16string(), u"Kalto KTL-PR100"));
}

// LoadPrinterDeviceData fails without a driver registration. With one, it loads the data file
// named there and completes it for the driver's model. The printer name returned through the
// optional out parameter is cut from 40 characters to 31.
TEST(DeviceDataHeader, PrinterRegistrationNamesFileAndDriver) {
    const test::TempDir temp;
    const fs::path file = temp.path() / "vemrend6.dat";
    const std::vector<uint8_t> bytes = headerBytes(rasterPrinterHeader());
    platform::File::openNative(file, platform::FileMode::WriteReplace)
        .write(bytes.data(), bytes.size());

    test::MemoryPrinter printer;
    EXPECT_FALSE(LoadPrinterDeviceData(printer, nullptr));  // no driver registration
    printer.driver = platform::DriverInfo{};
    printer.driver->name = u"Kalto KTL-PR100";
    printer.driver->dataFile = file.u16string();
    printer.info = platform::PrinterInfo{};
    printer.info->name = std::u16string(40, u'n');
    std::u16string name;
    const auto data = LoadPrinterDeviceData(printer, nullptr, &name);
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->deviceLength, 8000000);  // completed from the model database
    EXPECT_EQ(name, std::u16string(31, u'n'));
}

// Each case stores one wrong value, reads and validates the record, then checks the repair; 10 mm
// is 10000 in these units. A short device gets 600 x 25400 = 15240000. Margins 5000 + 6000 need a
// width of at least 11000 + 10000 = 21000, and 20000 + 30000 need a length of 60000. Two margins
// of 2000000000 would overflow int32, so the width stops at INT32_MAX.
TEST(ValidateDeviceData, RepairsWhatTheFileGotWrong) {
    struct Case {
        const char* what;
        std::function<void(DeviceDataFields&)> stored;
        std::function<void(const DeviceData&)> check;
    };
    const Case cases[] = {
        {"a short device gets 600 inches", [](auto& f) { f.deviceLength = 5000; },
         [](const DeviceData& d) { EXPECT_EQ(d.deviceLength, 15240000); }},
        {"margins leave at least 10 mm of width",
         [](auto& f) { f.marginLeft = 5000, f.marginRight = 6000, f.deviceWidth = 20000; },
         [](const DeviceData& d) { EXPECT_EQ(d.deviceWidth, 21000); }},
        {"margins leave at least 10 mm of length",
         [](auto& f) { f.marginTop = 20000, f.marginBottom = 30000, f.deviceLength = 55000; },
         [](const DeviceData& d) { EXPECT_EQ(d.deviceLength, 60000); }},
        {"huge margins saturate instead of overflowing",
         [](auto& f) { f.marginLeft = f.marginRight = 2000000000; },
         [](const DeviceData& d) { EXPECT_EQ(d.deviceWidth, INT32_MAX); }},
        {"203 dpi halftone pattern", [](auto& f) { f.halftonePatternSize = 99; },
         [](const DeviceData& d) { EXPECT_EQ(d.halftonePatternSize, 5u); }},
        {"300 dpi halftone pattern",
         [](auto& f) { f.halftonePatternSize = 99, f.rasterDpiX = 300; },
         [](const DeviceData& d) { EXPECT_EQ(d.halftonePatternSize, 5u); }},
        {"600 dpi halftone pattern, vertical resolution follows",
         [](auto& f) { f.halftonePatternSize = 99, f.rasterDpiX = 600, f.rasterDpiY = 1; },
         [](const DeviceData& d) {
             // At 600 dpi the pattern size becomes 7 instead of the 5 used at 203 and 300 dpi, and
             // a vertical resolution of 1 is replaced by the horizontal 600.
             EXPECT_EQ(d.halftonePatternSize, 7u);
             EXPECT_EQ(d.rasterDpiY, 600);
         }},
        {"a pattern size of 15 is kept", [](auto& f) { f.halftonePatternSize = 15; },
         [](const DeviceData& d) { EXPECT_EQ(d.halftonePatternSize, 15u); }},
        {"no cyan luminance: built-in colours", [](auto& f) { f.devicePelsDpi = 100; },
         [](const DeviceData& d) {
             EXPECT_EQ(d.colorInfo.Red.x, 6380);
             EXPECT_EQ(d.colorInfo.MagentaInYellowDye, 10000);
             // Without a cyan luminance the built-in colour table replaces the stored colours, and
             // devicePelsDpi is cleared even though 100 would pass the dpi check in the next case.
             EXPECT_EQ(d.devicePelsDpi, 0u);
         }},
        {"own colours keep a plausible pels dpi",
         [](auto& f) { f.colorInfo.Cyan.Y = 1, f.devicePelsDpi = 100; },
         [](const DeviceData& d) {
             EXPECT_EQ(d.colorInfo.Red.x, 0);
             // With stored colours a pels dpi of 100 survives; the next case shows that 204, one
             // above the 203 dpi raster resolution, is cleared.
             EXPECT_EQ(d.devicePelsDpi, 100u);
         }},
        {"pels dpi above the raster dpi is dropped",
         [](auto& f) { f.colorInfo.Cyan.Y = 1, f.devicePelsDpi = 204; },
         [](const DeviceData& d) { EXPECT_EQ(d.devicePelsDpi, 0u); }},
        {"limits are clamped",
         [](auto& f) {
             // 9, 7 and 60000 are clamped to the maxima 4, 3 and 10000, while a polygon limit of 2
             // becomes 0.
             f.maxQuality = 9, f.ropLevel = 7, f.maxScale = 60000, f.maxPolygonPoints = 2;
         },
         [](const DeviceData& d) {
             EXPECT_EQ(d.maxQuality, 4);
             EXPECT_EQ(d.ropLevel, 3);
             EXPECT_EQ(d.maxScale, 10000);
             EXPECT_EQ(d.maxPolygonPoints, 0);
         }},
        {"flags above bit 13 are dropped, the name is terminated",
         [](auto& f) {
             f.deviceFlags = 0xFFFF0000 | kDeviceRaster;
             std::memset(f.deviceName, 'A', sizeof f.deviceName);
         },
         [](const DeviceData& d) {
             // The mask 0x3FFF keeps only bits 0 to 13, and deviceName[31] is forced to a
             // terminator even when every byte was filled.
             EXPECT_EQ(d.deviceFlags, 0x3FFFu & (0xFFFF0000 | kDeviceRaster));
             EXPECT_EQ(d.deviceName[31], '\0');
         }},
        {"a pen plotter", [](auto& f) { f.deviceFlags = 0, f.maxPens = 40; },
         [](const DeviceData& d) {
             // With no device flags the record becomes a pen plotter: the flags become 0x202 and
             // maxPens 40 is clamped to 32.
             EXPECT_EQ(d.deviceFlags, 0x202u);
             EXPECT_EQ(d.maxPens, 32);
         }},
        {"roll size follows the device", [](auto& f) { f.deviceFlags |= kDeviceRollFeed; },
         [](const DeviceData& d) {
             // Setting kDeviceRollFeed fills the roll width from deviceWidth, 80000; without the
             // flag the next case shows stored roll sizes cleared.
             EXPECT_EQ(d.rollFormWidth, 80000);
             EXPECT_EQ(d.rollFormLength, 1000000);
         }},
        {"no roll feed, no roll size", [](auto& f) { f.rollFormWidth = 5, f.rollFormLength = 6; },
         [](const DeviceData& d) { EXPECT_EQ(d.rollFormWidth + d.rollFormLength, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case begins from the same stored header, so only the field the case changes differs
        // from the baseline.
        DeviceDataFields fields = rasterPrinterHeader();
        c.stored(fields);
        auto data = readDeviceDataHeader(headerBytes(fields));
        ASSERT_TRUE(data.has_value());
        ASSERT_TRUE(ValidateDeviceData(*data));
        c.check(*data);
    }
}

// Validation empties the pen list of a raster device but keeps its stock list. For a device
// without flags, pen entries stay in place: 11 becomes 0 while 1 and 10 are kept.
TEST(ValidateDeviceData, ListsAreKeptOnlyWhereTheyBelong) {
    DeviceData raster = test::rasterPrinter();
    raster.penList = {1, 2};
    raster.stockList.push_back(test::makeStock(u"USER", 72000, 100000));
    ValidateDeviceData(raster);
    EXPECT_TRUE(raster.penList.empty());
    EXPECT_EQ(raster.stockList.size(), 1u);

    DeviceData plotter = test::rasterPrinter();
    plotter.deviceFlags = 0;
    plotter.penList = {1, 11, 10};
    ValidateDeviceData(plotter);
    EXPECT_EQ(plotter.penList, (std::vector<uint16_t>{1, 0, 10}));
}

// A record whose headerSize is still kDeviceDataFileHeaderSize has not been through the reader, so
// validation fails and leaves fields such as the short deviceLength untouched.
TEST(ValidateDeviceData, RefusesARecordThatWasNotLoaded) {
    DeviceData data = test::rasterPrinter();
    data.headerSize = kDeviceDataFileHeaderSize;
    data.deviceLength = 5;
    EXPECT_FALSE(ValidateDeviceData(data));
    EXPECT_EQ(data.deviceLength, 5);
}

}  // namespace
}  // namespace vem
