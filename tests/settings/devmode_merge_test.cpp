/*
 * Checks MergeDevmode, which merges a caller's DEVMODEW record and its driver-private part into a
 * target record built by SetDefaultDevmode. The merge checks each requested field against the
 * device data and the printer's stored stock list. The file also checks AdaptDevmodeSize and the
 * builders of job and interface settings. The Merge fixture stores a four-entry stock list in a
 * MemoryPrinter, builds the default target, and passes the incoming record cut to an exact byte
 * count. MergeResult is zero when every requested field was taken. Otherwise it carries the DM_
 * bits of refused or repaired fields, or kMergeColorAdjustmentReset, and paper geometry comes back
 * through an out parameter.
 */
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "settings/document_settings.h"
#include "settings/paper_stocks.h"
#include "settings/text.h"
#include "tests/doubles/memory_printer.h"
#include "tests/settings/settings_fixture.h"
#include "tests/support/hex_compare.h"

namespace vem {
namespace {

using test::bytesOfRecord;
using test::makeStock;
using test::MemoryPrinter;

// The four paper-related dmFields bits, used as a mask to see which of them a merged record
// declares.
constexpr uint32_t kPaperBits = DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME;

// A Kalto printer with a four-entry stock list, numbered as the interface library stores it, and
// the default record built for it.
struct Merge {
    // Stocks are numbered 256 upward by position, so entry 0 (USER) is 256 and C is 259. B's
    // fourth argument of 1000 shows up later as a 1000 inset of its image area. The incoming
    // record starts from the template with dmFields cleared, so a case requests only the fields it
    // sets.
    Merge() {
        stocks = {makeStock(u"USER", 72000, 210000), makeStock(u"A", 50000, 30000),
                  makeStock(u"B", 60000, 40000, 1000), makeStock(u"C", 70000, 50000)};
        for (std::size_t i = 0; i < stocks.size(); ++i) stocks[i].stockNumber = 256 + int32_t(i);
        storeStocks();
        SetDefaultDevmode(data, u"P", target);
        incoming = devmodeTemplate();
        incoming.dm.dmFields = 0;
    }
    // The printer holds a serialized copy of the list, so any case that edits stocks must call
    // this again before merging.
    void storeStocks() {
        printer.put(kStockListValue, platform::kRegBinary, test::stockListBytes(stocks));
    }
    // Records a stock name as the printer's installed paper, which the merge falls back to when
    // the requested paper cannot be used.
    void install(std::u16string_view name) {
        InstalledPaper paper{};
        copyText(paper.name, name);
        WriteInstalledPaper(printer, paper);
    }
    // The default byte count is sizeof(Devmode), 2968: 220 public bytes plus 2748 private bytes,
    // as the size cases show.
    MergeResult merge(std::size_t available = sizeof(Devmode)) {
        std::vector<uint8_t> bytes = bytesOfRecord(incoming);
        bytes.resize(available);  // exactly what is there, so a read past it is caught
        return MergeDevmode(&printer, &data, bytes, &target, &geometry);
    }

    DeviceData data = test::kaltoPrinter();
    std::vector<PaperStock> stocks;
    MemoryPrinter printer;
    Devmode target{};
    Devmode incoming{};
    PaperGeometry geometry;
};

// ORs the given bits into dmFields and sets the paper fields. Widths and lengths are in tenths of
// a millimetre, so 100 means 10 mm.
void setPaper(DEVMODEW& dm, uint32_t fields, int16_t number, int16_t width, int16_t length,
              std::u16string_view form = u"") {
    dm.dmFields |= fields;
    dm.dmPaperSize = number;
    dm.dmPaperWidth = width;
    dm.dmPaperLength = length;
    copyText(dm.dmFormName, form);
}

// Whatever dmSize, dmDriverExtra and dmSpecVersion the incoming record claims, the target keeps
// 220, 2748 and 0x0401. The incoming private part is never taken. Cases cover sizes just under and
// over 220, 0xFFFF claims, and byte counts from 2968 down to 1.
TEST(MergeDevmode, SizeClaimsNeverReachPastTheAvailableBytes) {
    struct Case {
        uint16_t size;
        uint16_t extra;
        uint16_t layoutVersion;
        std::size_t available;
    };
    const Case cases[] = {
        {0, 2748, 0x401, 2968},    {1, 2748, 0x401, 2968},      {219, 2748, 0x401, 2968},
        {221, 2748, 0x401, 2968},  {0xFFFF, 2748, 0x401, 2968}, {220, 0xFFFF, 0x401, 2968},
        {0xFFFF, 0xFFFF, 1, 2968}, {220, 2748, 0x401, 2967},    {220, 2748, 0x401, 221},
        {220, 2748, 0x401, 72},    {220, 2748, 0x401, 71},      {220, 2748, 0x401, 1},
        {188, 2748, 0, 188},       {212, 2748, 0, 300},         {2900, 2748, 0x401, 2968},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.size << "/" << c.extra << "/" << c.available);
        Merge m;
        // Filling with 0xFF leaves the private signature and version wrong, so only public fields
        // could ever be taken.
        std::memset(&m.incoming, 0xFF, sizeof m.incoming);
        m.incoming.dm.dmSize = c.size;
        m.incoming.dm.dmDriverExtra = c.extra;
        m.incoming.dm.dmSpecVersion = c.layoutVersion;
        const Devmode before = m.target;
        m.merge(c.available);
        EXPECT_EQ(m.target.dm.dmSize, 220);
        EXPECT_EQ(m.target.dm.dmDriverExtra, 2748);
        EXPECT_EQ(m.target.dm.dmSpecVersion, 0x0401);
        // Only a record that brings its whole private part, signed, changes the private part.
        EXPECT_EQ(bytesOfRecord(m.target.priv), bytesOfRecord(before.priv));
        // Fewer than 72 bytes do not reach dmFields, which starts at offset 72, so the target must
        // stay byte for byte unchanged.
        if (c.available < 72) {
            EXPECT_EQ(bytesOfRecord(m.target), bytesOfRecord(before));
        }
    }
}

// AdaptDevmodeSize copies a record of another known size into a target buffer, taking the public
// and private parts up to the smaller of the two sizes. The target's size fields end up describing
// the target itself: 220 and 0x0401 for a full record, 0x0320 for a 188-byte one.
TEST(AdaptDevmodeSize, CopiesTheSmallerPartsAndKeepsTheTargetsSizes) {
    // A 188-byte public part followed by a private part at offset 188.
    Devmode source = devmodeTemplate();
    std::vector<uint8_t> incoming(188 + kPrivateDevmodeSize);
    // The i * 7 pattern makes copied bytes distinguishable from template bytes when dmFields is
    // compared below.
    for (std::size_t i = 0; i < incoming.size(); ++i) incoming[i] = uint8_t(i * 7);
    std::memcpy(incoming.data() + 188, &source.priv, kPrivateDevmodeSize);
    const uint16_t sizes[] = {188, 2748, 0x0320};
    std::memcpy(incoming.data() + offsetof(DEVMODEW, dmSize), &sizes[0], 2);
    std::memcpy(incoming.data() + offsetof(DEVMODEW, dmDriverExtra), &sizes[1], 2);
    std::memcpy(incoming.data() + offsetof(DEVMODEW, dmSpecVersion), &sizes[2], 2);

    Devmode target = devmodeTemplate();
    // This field lies past the 188 public bytes of the source, so it must survive the copy
    // unchanged.
    target.dm.dmICMMethod = 0x11223344;
    const AdaptResult r =
        AdaptDevmodeSize(incoming, {reinterpret_cast<uint8_t*>(&target), sizeof target});
    EXPECT_TRUE(r.adapted);
    EXPECT_EQ(r.privateBytes, kPrivateDevmodeSize);
    EXPECT_EQ(target.dm.dmSize, 220);
    EXPECT_EQ(target.dm.dmSpecVersion, 0x0401);
    EXPECT_EQ(target.dm.dmDriverVersion, 0x0600);
    EXPECT_EQ(target.dm.dmICMMethod, 0x11223344u);
    // dmFields lies at offset 72, inside the 188 source bytes, so it must come from the pattern.
    EXPECT_EQ(target.dm.dmFields, *reinterpret_cast<const uint32_t*>(incoming.data() + 72));
    EXPECT_EQ(target.priv.signature, kPrivateSignature);

    // Into a record of the old size: its dmSpecVersion, and nothing written past its bytes.
    std::vector<uint8_t> small(188 + 100, 0);
    const uint16_t smallSizes[] = {188, 2748};
    std::memcpy(small.data() + offsetof(DEVMODEW, dmSize), &smallSizes[0], 2);
    std::memcpy(small.data() + offsetof(DEVMODEW, dmDriverExtra), &smallSizes[1], 2);
    const AdaptResult intoSmall = AdaptDevmodeSize(incoming, small);
    // The private copy is bounded by the 100 bytes the buffer really has, not by its claimed
    // dmDriverExtra of 2748, so nothing is written past the buffer.
    EXPECT_EQ(intoSmall.privateBytes, 100u);
    // Offset 64 is dmSpecVersion, which was 0 in the buffer and now carries the value matching a
    // 188-byte record.
    EXPECT_EQ(*reinterpret_cast<const uint16_t*>(small.data() + 64), 0x0320);

    // A size that is none of the known ones, without a dmSpecVersion: nothing happens.
    std::memcpy(incoming.data() + offsetof(DEVMODEW, dmSize), "\xC8\x00", 2);  // 200
    std::memset(incoming.data() + offsetof(DEVMODEW, dmSpecVersion), 0, 2);
    // Size 200 matches neither 188 nor 220, and with dmSpecVersion 0 nothing else identifies it,
    // so the record is not adapted.
    EXPECT_FALSE(AdaptDevmodeSize(incoming, small).adapted);
}

// A 188-byte record whose private part follows at offset 188 rather than 220 is adapted before
// merging. Both the public orientation and the private dither method are taken, while the target
// keeps its full-size header.
TEST(MergeDevmode, OldSizeRecordsBringTheirPrivatePartAfterTheirPublicPart) {
    Merge m;
    m.incoming.dm.dmSize = 188;
    m.incoming.dm.dmSpecVersion = 0x0320;
    m.incoming.dm.dmFields = DM_ORIENTATION;
    m.incoming.dm.dmOrientation = DMORIENT_LANDSCAPE;
    m.incoming.priv.ditherMethod = 6;
    std::vector<uint8_t> bytes(188 + kPrivateDevmodeSize);
    std::memcpy(bytes.data(), &m.incoming.dm, 188);
    std::memcpy(bytes.data() + 188, &m.incoming.priv, kPrivateDevmodeSize);
    EXPECT_EQ(MergeDevmode(&m.printer, &m.data, bytes, &m.target), 0u);
    EXPECT_EQ(m.target.dm.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(m.target.dm.dmSize, 220);
    EXPECT_EQ(m.target.dm.dmSpecVersion, 0x0401);
    EXPECT_EQ(m.target.priv.ditherMethod, 6u);
}

// A record that cannot be adapted leaves every target byte as it was and reports 0 rather than the
// bits it requested. Missing device data, a missing target or an empty byte span also return 0.
TEST(MergeDevmode, RecordsThatAreNotTakenChangeNothing) {
    Merge m;
    m.incoming.dm.dmSize = 200;
    m.incoming.dm.dmSpecVersion = 0;
    m.incoming.dm.dmFields = DM_ORIENTATION | kPaperBits;
    m.incoming.dm.dmOrientation = 2;
    const Devmode before = m.target;
    EXPECT_EQ(m.merge(), 0u);
    EXPECT_BYTES_EQ(bytesOfRecord(before), bytesOfRecord(m.target));

    Merge missing;
    const std::vector<uint8_t> bytes = bytesOfRecord(missing.incoming);
    EXPECT_EQ(MergeDevmode(&missing.printer, nullptr, bytes, &missing.target), 0u);
    EXPECT_EQ(MergeDevmode(&missing.printer, &missing.data, bytes, nullptr), 0u);
    EXPECT_EQ(MergeDevmode(&missing.printer, &missing.data, {}, &missing.target), 0u);
}

// The private part is taken only when dmDriverExtra is the full 2748, every byte is present, and
// both signature and version match. Otherwise the target keeps its default dither method 3, while
// public fields still merge.
TEST(MergeDevmode, PrivatePartNeedsItsFullSizeSignatureAndVersion) {
    struct Case {
        const char* what;
        std::function<void(Devmode&)> change;
        std::size_t available;
        bool taken;
    };
    const Case cases[] = {
        {"the whole record", [](auto&) {}, sizeof(Devmode), true},
        {"dmDriverExtra 2700", [](auto& d) { d.dm.dmDriverExtra = 2700; }, sizeof(Devmode), false},
        {"a byte short", [](auto&) {}, sizeof(Devmode) - 1, false},
        {"another signature", [](auto& d) { d.priv.signature = 0x4D444D57; }, sizeof(Devmode),
         false},
        {"another version", [](auto& d) { d.priv.version = 0x1011; }, sizeof(Devmode), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Merge m;
        m.incoming.dm.dmFields = DM_ORIENTATION;
        m.incoming.dm.dmOrientation = DMORIENT_LANDSCAPE;
        m.incoming.priv.ditherMethod = 6;
        c.change(m.incoming);
        EXPECT_EQ(m.merge(c.available), 0u);
        EXPECT_EQ(m.target.dm.dmOrientation, DMORIENT_LANDSCAPE);  // public fields still merge
        EXPECT_EQ(m.target.priv.ditherMethod, c.taken ? 6u : 3u);
    }
}

// Paper is either a custom size on entry 0 or a stock chosen by number or name, falling back to
// the installed paper and then to entry 0. A width of 100 tenths is 10 mm, giving image right
// 10000. A width of 99 tenths is refused, so installed B gives width 600 and image right 60000 -
// 1000 = 59000. 1000 by 700 only fits turned, so it is taken as custom paper 256.
TEST(MergeDevmode, PaperIsACustomSizeOrAStock) {
    struct Case {
        const char* what;
        std::function<void(Merge&)> setup;
        MergeResult result;
        int16_t paperSize;
        int16_t width;  // 0.1 mm
        std::u16string_view form;
        int32_t imageRight;
    };
    const std::u16string fullName(31, u'q');  // a 32-character name loses its last character
    const Case cases[] = {
        {"10 mm custom width fits",
         [](Merge& m) {
             setPaper(m.incoming.dm, DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH, 256, 100, 500);
         },
         0, 256, 100, u"", 10000},
        {"custom size that only fits turned",
         [](Merge& m) {
             setPaper(m.incoming.dm, DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH, 0, 1000, 700);
         },
         0, 256, 1000, u"", 100000},
        {"9.9 mm falls back to the installed stock",
         [](Merge& m) {
             setPaper(m.incoming.dm, DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH, 256, 99, 500);
             m.install(u"B");
         },
         0, 258, 600, u"B", 59000},
        {"too large either way: entry 0 keeps its own size",
         [](Merge& m) {
             setPaper(m.incoming.dm, DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH, 256, 9000,
                      9000);
         },
         0, 256, 720, u"USER", 72000},
        {"no stock list: the paper bits are reported",
         [](Merge& m) {
             // Without a stored stock list the request cannot be resolved, so the paper bits are
             // reported and the target keeps its default USER paper.
             m.printer.deleteData(kStockListValue);
             setPaper(m.incoming.dm, DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH, 256, 99, 500);
         },
         DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH, 256, 720, u"USER", 0},
        {"by number", [](Merge& m) { setPaper(m.incoming.dm, DM_PAPERSIZE, 259, 0, 0); }, 0, 259,
         700, u"C", 70000},
        {"a number past the list selects nothing by number",
         [](Merge& m) {
             setPaper(m.incoming.dm, DM_PAPERSIZE, 260, 0, 0);
             m.install(u"A");
         },
         0, 257, 500, u"A", 50000},
        {"a stock that may not be chosen",
         [](Merge& m) {
             // Clearing kStockSelectable on C makes number 259 unusable, and with nothing
             // installed the merge falls back to entry 0.
             m.stocks[3].stockFlags &= ~kStockSelectable;
             m.storeStocks();
             setPaper(m.incoming.dm, DM_PAPERSIZE, 259, 0, 0);
         },
         0, 256, 720, u"USER", 72000},
        {"by name", [](Merge& m) { setPaper(m.incoming.dm, DM_FORMNAME, 0, 0, 0, u"B"); }, 0, 258,
         600, u"B", 59000},
        {"by a name that fills its field",
         [](Merge& m) {
             // Both the stored name of A and the requested form name fill their fields with no
             // terminator. They still match, and the result is the 31-character name.
             for (char16_t& ch : m.stocks[1].name) ch = u'q';
             m.storeStocks();
             m.incoming.dm.dmFields |= DM_FORMNAME;
             for (char16_t& ch : m.incoming.dm.dmFormName) ch = u'q';
         },
         0, 257, 500, fullName, 50000},
        {"the custom paper takes the record's usable size",
         [](Merge& m) {
             setPaper(m.incoming.dm, DM_PAPERSIZE | DM_FORMNAME, 256, 500, 600, u"USER");
         },
         0, 256, 500, u"USER", 50000},
        {"entry 0 is the custom paper whatever number it stored",
         [](Merge& m) {
             // A stored number of 0 for entry 0 is still reported as 256. A form name matching no
             // stock selects the custom paper with the record's own width of 500.
             m.stocks[0].stockNumber = 0;
             m.storeStocks();
             setPaper(m.incoming.dm, DM_FORMNAME, 0, 500, 600, u"nothing like it");
         },
         0, 256, 500, u"USER", 50000},
        {"the stored custom paper asked for by number and name, nothing installed",
         [](Merge& m) {
             m.stocks[0].stockNumber = 0;
             m.storeStocks();
             setPaper(m.incoming.dm, DM_PAPERSIZE | DM_FORMNAME, 256, 500, 600, u"USER");
         },
         0, 256, 500, u"USER", 50000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Merge m;
        c.setup(m);
        EXPECT_EQ(m.merge(), c.result);
        EXPECT_EQ(m.target.dm.dmPaperSize, c.paperSize);
        EXPECT_EQ(m.target.dm.dmPaperWidth, c.width);
        EXPECT_EQ(textView(m.target.dm.dmFormName), c.form);
        if (c.result == 0) {
            EXPECT_EQ(m.geometry.imageRight, c.imageRight);
        }
    }
}

// A custom size reports PAPERSIZE, PAPERLENGTH and PAPERWIDTH but no form name, and its geometry
// is the full sheet in thousandths of a millimetre: 100 by 500 tenths give 10000 by 50000, with
// the image at the origin. Stock B is reported by number and form name instead. Its length of
// 40000 gives dmPaperLength 400 and an image from 1000 to 39000.
TEST(MergeDevmode, CustomSizeFieldsAndGeometry) {
    Merge m;
    setPaper(m.incoming.dm, DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH, 0, 100, 500);
    ASSERT_EQ(m.merge(), 0u);
    EXPECT_EQ(m.target.dm.dmFields & kPaperBits, DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH);
    EXPECT_EQ(m.target.dm.dmPaperLength, 500);
    EXPECT_EQ(m.geometry.width, 10000);
    EXPECT_EQ(m.geometry.length, 50000);
    EXPECT_EQ(m.geometry.imageLeft + m.geometry.imageTop, 0);

    Merge stock;
    setPaper(stock.incoming.dm, DM_PAPERSIZE, 258, 0, 0);
    ASSERT_EQ(stock.merge(), 0u);
    EXPECT_EQ(stock.target.dm.dmFields & kPaperBits, DM_PAPERSIZE | DM_FORMNAME);
    EXPECT_EQ(stock.target.dm.dmPaperLength, 400);
    EXPECT_EQ(stock.geometry.imageTop, 1000);
    EXPECT_EQ(stock.geometry.imageBottom, 39000);
}

// Each case requests one public field: an invalid value is replaced and its DM_ bit returned,
// while a valid one is kept with result 0. Scale 0 is reported only when the device has a scale
// limit. Colour on a monochrome printer becomes 1, and asking for monochrome there drops DM_COLOR
// from the record.
TEST(MergeDevmode, PublicFieldsAreCheckedAgainstTheDevice) {
    struct Case {
        const char* what;
        std::function<void(Merge&)> setup;
        MergeResult result;
        std::function<void(const DEVMODEW&)> check;
    };
    const Case cases[] = {
        {"orientation 3",
         [](Merge& m) { m.incoming.dm.dmFields = DM_ORIENTATION, m.incoming.dm.dmOrientation = 3; },
         DM_ORIENTATION, [](const DEVMODEW& d) { EXPECT_EQ(d.dmOrientation, 1); }},
        {"scale 0 with a scale limit",
         [](Merge& m) { m.incoming.dm.dmFields = DM_SCALE, m.incoming.dm.dmScale = 0; }, DM_SCALE,
         [](const DEVMODEW& d) { EXPECT_EQ(d.dmScale, 100); }},
        {"scale 0 without scaling",
         [](Merge& m) {
             m.data.maxScale = 0, m.incoming.dm.dmFields = DM_SCALE, m.incoming.dm.dmScale = 0;
         },
         0, [](const DEVMODEW& d) { EXPECT_EQ(d.dmScale, 100); }},
        {"scale at the limit",
         [](Merge& m) { m.incoming.dm.dmFields = DM_SCALE, m.incoming.dm.dmScale = 1000; }, 0,
         [](const DEVMODEW& d) { EXPECT_EQ(d.dmScale, 1000); }},
        {"no copies",
         [](Merge& m) { m.incoming.dm.dmFields = DM_COPIES, m.incoming.dm.dmCopies = 0; },
         DM_COPIES, [](const DEVMODEW& d) { EXPECT_EQ(d.dmCopies, 1); }},
        {"most copies",
         [](Merge& m) { m.incoming.dm.dmFields = DM_COPIES, m.incoming.dm.dmCopies = 32767; }, 0,
         [](const DEVMODEW& d) { EXPECT_EQ(d.dmCopies, 32767); }},
        {"quality 600",
         [](Merge& m) {
             m.incoming.dm.dmFields = DM_PRINTQUALITY, m.incoming.dm.dmPrintQuality = 600;
         },
         DM_PRINTQUALITY, [](const DEVMODEW& d) { EXPECT_EQ(d.dmPrintQuality, -4); }},
        {"quality 203",
         [](Merge& m) {
             m.incoming.dm.dmFields = DM_PRINTQUALITY, m.incoming.dm.dmPrintQuality = 203;
         },
         0, [](const DEVMODEW& d) { EXPECT_EQ(d.dmPrintQuality, 203); }},
        {"quality without quality levels",
         [](Merge& m) {
             m.data.maxQuality = 0, m.incoming.dm.dmFields = DM_PRINTQUALITY,
             m.incoming.dm.dmPrintQuality = -4;
         },
         DM_PRINTQUALITY, [](const DEVMODEW&) {}},
        {"colour on a monochrome printer",
         [](Merge& m) { m.incoming.dm.dmFields = DM_COLOR, m.incoming.dm.dmColor = 2; }, DM_COLOR,
         [](const DEVMODEW& d) { EXPECT_EQ(d.dmColor, 1); }},
        {"monochrome on a monochrome printer",
         [](Merge& m) { m.incoming.dm.dmFields = DM_COLOR, m.incoming.dm.dmColor = 1; }, 0,
         [](const DEVMODEW& d) { EXPECT_EQ(d.dmFields & DM_COLOR, 0u); }},
        {"colour on a colour raster printer",
         [](Merge& m) {
             m.data.deviceFlags |= kDeviceColour, m.incoming.dm.dmFields = DM_COLOR,
                                                  m.incoming.dm.dmColor = 2;
         },
         0, [](const DEVMODEW& d) { EXPECT_EQ(d.dmColor, 2); }},
        {"fields not requested are not looked at",
         [](Merge& m) { m.incoming.dm.dmOrientation = 7, m.incoming.dm.dmCopies = -1; }, 0,
         [](const DEVMODEW& d) { EXPECT_EQ(d.dmCopies, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Merge m;
        c.setup(m);
        EXPECT_EQ(m.merge(), c.result);
        c.check(m.target.dm);
    }
}

// Private fields from a full, signed record are taken with limits: optionFlags keep only the low
// 12 bits, and printerType comes from the model. Colour adjustment members out of range are reset
// one at a time and reported as kMergeColorAdjustmentReset. Gamma 1343 is refused while 1344 is
// kept, and a wrong caSize replaces the whole adjustment with defaultColorAdjustment().
TEST(MergeDevmode, PrivateFieldsAreTakenWithTheirLimits) {
    struct Case {
        const char* what;
        std::function<void(PrivateDevmode&)> incoming;
        MergeResult result;
        std::function<void(const PrivateDevmode&)> check;
    };
    const Case cases[] = {
        {"option flags lose their top bits", [](auto& p) { p.optionFlags = 0xFFFF; }, 0,
         [](const PrivateDevmode& p) { EXPECT_EQ(p.optionFlags, 0x0FFFu); }},
        {"printer type always comes from the model", [](auto& p) { p.printerType = 7; }, 0,
         [](const PrivateDevmode& p) { EXPECT_EQ(p.printerType, 1); }},
        {"point-of-sale values",
         [](auto& p) { p.cashDrawer = 4, p.feedAfterDistance = 99, p.languageIndex = 2; }, 0,
         [](const PrivateDevmode& p) {
             EXPECT_EQ(p.cashDrawer, 4);
             EXPECT_EQ(p.feedAfterDistance, 99);
             EXPECT_EQ(p.languageIndex, 2u);
         }},
        {"gamma 1343 is repaired", [](auto& p) { p.colorAdjustment.caRedGamma = 1343; },
         kMergeColorAdjustmentReset,
         [](const PrivateDevmode& p) { EXPECT_EQ(p.colorAdjustment.caRedGamma, 10000); }},
        {"gamma 1344 is kept", [](auto& p) { p.colorAdjustment.caBlueGamma = 1344; }, 0,
         [](const PrivateDevmode& p) { EXPECT_EQ(p.colorAdjustment.caBlueGamma, 1344); }},
        {"members are repaired one by one",
         [](auto& p) { p.colorAdjustment.caContrast = 101, p.colorAdjustment.caBrightness = -100; },
         kMergeColorAdjustmentReset,
         [](const PrivateDevmode& p) {
             EXPECT_EQ(p.colorAdjustment.caContrast, 0);
             EXPECT_EQ(p.colorAdjustment.caBrightness, -100);
         }},
        {"a wrong size resets the whole record",
         [](auto& p) { p.colorAdjustment.caSize = 20, p.colorAdjustment.caBrightness = 50; },
         kMergeColorAdjustmentReset,
         [](const PrivateDevmode& p) {
             EXPECT_BYTES_EQ(bytesOfRecord(defaultColorAdjustment()),
                             bytesOfRecord(p.colorAdjustment));
         }},
        {"texts without terminator are cut to fit",
         [](auto& p) {
             for (char16_t& ch : p.watermarkPath) ch = u'w';
             for (char16_t& ch : p.userCommands[1]) ch = u'c';
         },
         0,
         [](const PrivateDevmode& p) {
             // An unterminated text is cut so that it ends with a terminator inside its own field:
             // 259 characters for watermarkPath and 261 for a user command. The following command
             // stays empty.
             EXPECT_EQ(textView(p.watermarkPath), std::u16string(259, u'w'));
             EXPECT_EQ(textView(p.userCommands[1], kUserCommandChars), std::u16string(261, u'c'));
             EXPECT_EQ(textView(p.userCommands[2], kUserCommandChars), u"");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Merge m;
        c.incoming(m.incoming.priv);
        EXPECT_EQ(m.merge(), c.result);
        c.check(m.target.priv);
    }
}

// BuildDocumentSettings layers the default record, the printer's stored record and the caller's
// record in that order. The caller's copies 3 and dither 7 win over the stored 2 and 5, the stored
// landscape orientation stays, and the given device name is used. BuildInterfaceSettings, given no
// caller record, takes the stored values and the printer name cut to 31 characters.
TEST(DocumentSettings, BuiltFromDefaultsStoredRecordAndCallersRecord) {
    Merge m;
    Devmode stored = devmodeTemplate();
    stored.dm.dmFields = DM_ORIENTATION | DM_COPIES;
    stored.dm.dmOrientation = DMORIENT_LANDSCAPE;
    stored.dm.dmCopies = 2;
    stored.priv.ditherMethod = 5;
    m.printer.info = platform::PrinterInfo{};
    m.printer.info->name = std::u16string(40, u'p');
    m.printer.info->portName = u"LPT1:";
    m.printer.info->devmode = bytesOfRecord(stored);

    Devmode caller = devmodeTemplate();
    caller.dm.dmFields = DM_COPIES;
    caller.dm.dmCopies = 3;
    caller.priv.ditherMethod = 7;
    const auto callerBytes = bytesOfRecord(caller);

    PaperGeometry geometry;
    const Devmode job =
        BuildDocumentSettings(m.printer, m.data, u"engine device", callerBytes, &geometry);
    EXPECT_EQ(textView(job.dm.dmDeviceName), u"engine device");
    EXPECT_EQ(job.dm.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(job.dm.dmCopies, 3);
    EXPECT_EQ(job.priv.ditherMethod, 7u);
    // The width 72000 is that of entry 0, USER, since neither record asks for paper.
    EXPECT_EQ(geometry.width, 72000);

    const Devmode sheet = BuildInterfaceSettings(m.printer, m.data, {});
    EXPECT_EQ(textView(sheet.dm.dmDeviceName), std::u16string(31, u'p'));
    EXPECT_EQ(sheet.dm.dmCopies, 2);
    EXPECT_EQ(sheet.priv.ditherMethod, 5u);
}

}  // namespace
}  // namespace vem
