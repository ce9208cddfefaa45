// vemprint without a driver: the command line, the --set table, the settings record, reading and
// drawing pages, and the custom paper length.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "settings/devmode.h"
#include "settings/record_fields.h"
#include "settings/text.h"
#include "tests/render/imaging/picture_files.h"
#include "tools/vemprint/command_line.h"
#include "tools/vemprint/draw_picture.h"
#include "tools/vemprint/job_record.h"
#include "tools/vemprint/page_source.h"
#include "tools/vemprint/paper_length.h"
#include "tools/vemprint/paper_option.h"

namespace vem::print {
namespace {

using test::Bytes;

// The argv pointers point into args, which lives until parseCommandLine returns; no program name
// entry is added.
std::optional<PrintOptions> parse(std::vector<std::string> args, std::string& error) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return parseCommandLine(argv, error);
}

// One command line with every option and a file in among them; after --, a name that starts with -
// is a file, and files keep their order.
TEST(VemprintCommandLine, TakesEveryOption) {
    std::string error;
    const auto o =
        parse({"--root=/r", "-p", "P", "--set", "ditherMethod=3", "a.png", "--set", "dmCopies=2",
               "--fit", "none", "--title", "T", "--devmode", "d.bin", "--", "-b.pdf"},
              error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->root, "/r");
    EXPECT_EQ(o->printer, "P");
    ASSERT_EQ(o->changes.size(), 2u);
    EXPECT_EQ(o->changes[0].field->name, "ditherMethod");
    EXPECT_EQ(o->changes[1].number, 2);
    EXPECT_EQ(o->fit, Fit::None);
    EXPECT_EQ(o->title, "T");
    EXPECT_EQ(o->devmodeFile, "d.bin");
    EXPECT_EQ(o->files, (std::vector<std::string>{"a.png", "-b.pdf"}));

    // lp's habits: no -p (the default printer is chosen later), - for standard input, -n.
    const auto lp = parse({"-n", "3", "-"}, error);
    ASSERT_TRUE(lp) << error;
    EXPECT_EQ(lp->printer, "");
    EXPECT_EQ(lp->files, std::vector<std::string>{"-"});
    ASSERT_EQ(lp->changes.size(), 1u);
    EXPECT_EQ(lp->changes[0].field->name, "dmCopies");
    EXPECT_EQ(lp->changes[0].number, 3);

    // --list-settings needs no file; --set takes value names and lengths, noting a rounded one.
    const auto list = parse({"--list-settings", "--paper", "58x200mm", "--set", "cutter=per-job",
                             "--set", "feedBeforeDistance=0.5in"},
                            error);
    ASSERT_TRUE(list) << error;
    EXPECT_TRUE(list->listSettings);
    EXPECT_EQ(list->paper, "58x200mm");
    ASSERT_EQ(list->changes.size(), 2u);
    EXPECT_EQ(list->changes[0].number, 2);
    EXPECT_EQ(list->changes[1].number, 13);
    EXPECT_EQ(list->notes.size(), 1u);
}

TEST(VemprintCommandLine, RefusesBadArguments) {
    // Each argument list holds one refusal, and the error need only contain the given text.
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"-p", "", "a.png"}, "-p needs a printer name"},
        {{"-p", "P"}, "no file"},
        {{"-p", "P", "-n", "0", "a"}, "-n takes a number of copies"},
        {{"-p", "P", "-n", "two", "a"}, "-n takes a number of copies"},
        {{"-p", "P", "-p", "Q", "a"}, "more than once"},
        {{"-p", "P", "--fit", "height", "a"}, "--fit takes"},
        {{"-p", "P", "--verbose", "a"}, "unknown option --verbose"},
        {{"-p", "P", "a", "--title"}, "--title needs a value"},
        {{"-p", "P", "--set", "noSuchField=1", "a"}, "no field noSuchField"},
        {{"-p", "P", "--set", "ditherMethod", "a"}, "FIELD=VALUE"},
        {{"-p", "P", "--set", "dmCopies=40000", "a"}, "outside 1..32767"},
        {{"-p", "P", "--set", "languageIndex=-1", "a"}, "outside 0..3"},
        {{"-p", "P", "--set", "printWidth=12abc", "a"}, "not a value it takes"},
        {{"-p", "P", "--set", "printWidth= 12", "a"}, "not a value it takes"},
        {{"-p", "P", "--set", "printWidth=0x", "a"}, "not a value it takes"},
        {{"-p", "P", "--set", "dmFormName=" + std::string(32, 'x'), "a"}, "shorter than 32"},
        {{"-p", "P", "--root=", "a"}, "--root needs a folder"},
        {{"-p", "P", "--paper=", "a"}, "--paper needs a name or a size"},
        {{"-p", "P", "--paper", "80mm", "--paper", "58mm", "a"}, "more than once"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parse(c.args, error)) << c.error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// The template record's raw bytes, sizeof(Devmode) of them, as the vector that the field-change
// calls edit.
std::vector<uint8_t> templateBytes() {
    const auto* p = reinterpret_cast<const uint8_t*>(&devmodeTemplate());
    return {p, p + sizeof(Devmode)};
}

// Copies at most sizeof(Devmode) bytes into a zeroed Devmode, so a shorter record leaves the rest
// zero and a longer one is cut off.
Devmode asDevmode(const std::vector<uint8_t>& bytes) {
    Devmode d{};
    std::memcpy(&d, bytes.data(), std::min(bytes.size(), sizeof d));
    return d;
}

// Parses FIELD=VALUE and then writes it into the record; if either step fails, it returns false
// with that step's message in error.
bool set(std::vector<uint8_t>& record, const std::string& assignment, std::string& error) {
    auto change = parseFieldChange(assignment, error);
    return change && applyFieldChange(record, *change, error);
}

TEST(VemprintRecordFields, LayChangesIntoTheRecord) {
    std::vector<uint8_t> record = templateBytes();
    std::string error;
    // 0x3 is read as hex and -020 as decimal -20, userCommands[1] addresses one entry of an array,
    // and text fields take everything after the =.
    for (const char* a : {"ditherMethod=0x3", "caContrast=-020", "caBrightness=15",
                          "userCommands[1]=SET CUT ON", "dmCopies=3", "dmFormName=Roll",
                          "languageIndex=2", "feedAfterDistance=-1", "printWidth=48000"}) {
        ASSERT_TRUE(set(record, a, error)) << a << ": " << error;
    }
    const Devmode d = asDevmode(record);
    EXPECT_EQ(d.priv.ditherMethod, 3u);
    EXPECT_EQ(d.priv.colorAdjustment.caContrast, -20);  // decimal despite the leading 0
    EXPECT_EQ(d.priv.colorAdjustment.caBrightness, 15);
    EXPECT_EQ(std::u16string(d.priv.userCommands[1]), u"SET CUT ON");
    EXPECT_EQ(d.priv.userCommands[0][0], 0);
    EXPECT_EQ(d.priv.userCommands[2][0], 0);
    EXPECT_EQ(d.dm.dmCopies, 3);
    EXPECT_EQ(std::u16string(d.dm.dmFormName), u"Roll");
    // Setting dmCopies and dmFormName also marks them in dmFields, on top of what the template
    // had.
    EXPECT_EQ(d.dm.dmFields, devmodeTemplate().dm.dmFields | DM_COPIES | DM_FORMNAME);
    EXPECT_EQ(d.priv.languageIndex, 2u);
    EXPECT_EQ(d.priv.feedAfterDistance, -1);
    EXPECT_EQ(d.priv.printWidth, 48000);
    // A shorter text clears what a longer one left.
    ASSERT_TRUE(set(record, "dmFormName=R", error));
    EXPECT_EQ(std::u16string(asDevmode(record).dm.dmFormName), u"R");
}

// The private part starts where the record's own dmSize says, and a field outside the record's
// parts is refused rather than written past them.
TEST(VemprintRecordFields, FollowTheRecordsOwnSizes) {
    // 188 public bytes followed by 2748 private ones; dmSize and dmDriverExtra are written
    // together as two 16-bit values, since dmDriverExtra follows dmSize in DEVMODEW.
    std::vector<uint8_t> record(188 + 2748, 0);
    const uint16_t sizes[2] = {188, 2748};
    std::memcpy(record.data() + offsetof(DEVMODEW, dmSize), sizes, sizeof sizes);
    std::string error;
    ASSERT_TRUE(set(record, "ditherMethod=7", error)) << error;
    // ditherMethod lands at 188 plus its offset in the private part, so the private part begins
    // where dmSize says.
    EXPECT_EQ(record[188 + offsetof(PrivateDevmode, ditherMethod)], 7);

    const uint16_t noPrivate[2] = {188, 0};
    std::memcpy(record.data() + offsetof(DEVMODEW, dmSize), noPrivate, sizeof noPrivate);
    // With dmDriverExtra 0 there is no private part to hold ditherMethod.
    EXPECT_FALSE(set(record, "ditherMethod=7", error));
    EXPECT_NE(error.find("no room"), std::string::npos);
    const uint16_t tinyPublic[2] = {80, 0};
    std::memcpy(record.data() + offsetof(DEVMODEW, dmSize), tinyPublic, sizeof tinyPublic);
    // A public part of 80 bytes does not reach dmCopies in the DEVMODEW layout, so this change is
    // refused too.
    EXPECT_FALSE(set(record, "dmCopies=2", error));
}

// However short a record file is, the buffer holds what its sizes claim and the header the
// driver reads before trusting them; what the file has beyond that is kept.
TEST(VemprintRecord, PaddedToWhatItClaims) {
    // The expected size is the larger of the file's length and dmSize + dmDriverExtra, and at
    // least kRecordHeaderBytes: 100 bytes claiming 220 + 2748 grow to 2968, while 4000 bytes
    // claiming the same stay 4000. At 71 bytes, byte 70 keeps the 0xAB fill and byte 71 is padded
    // with 0, so dmDriverExtra reads as 0xAB.
    const struct {
        std::size_t fileBytes;
        uint16_t dmSize, dmDriverExtra;
        std::size_t expected;
    } cases[] = {{10, 0, 0, kRecordHeaderBytes},
                 {100, 220, 2748, 2968},
                 {4000, 220, 2748, 4000},
                 {100, 65535, 65535, 131070},
                 // Files that end inside the sizes: dmSize is all there, dmDriverExtra is padded.
                 {70, 220, 0, 220},
                 {71, 220, 0xAB, 220 + 0xAB}};
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes(c.fileBytes, 0xAB);
        // dmSize is at bytes 68..69 and dmDriverExtra at 70..71; only a field the file fully holds
        // is written, and the rest keep the 0xAB fill.
        if (c.fileBytes >= 70) std::memcpy(bytes.data() + 68, &c.dmSize, 2);
        if (c.fileBytes >= 72) std::memcpy(bytes.data() + 70, &c.dmDriverExtra, 2);
        const auto record = paddedRecord(bytes);
        ASSERT_EQ(record.size(), c.expected);
        // The file's bytes come first unchanged, and every padded byte is zero.
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), record.begin()));
        EXPECT_TRUE(std::all_of(record.begin() + c.fileBytes, record.end(),
                                [](uint8_t b) { return b == 0; }));
    }
}

// Sizes come back in micrometres, so 2in is 50800. A width alone has no length, and a number
// without a unit, a zero or negative size, a missing side or an unknown unit is refused.
TEST(VemprintPaper, SizesAsUsersWriteThem) {
    const struct {
        const char* text;
        int64_t width;
        std::optional<int64_t> length;  // width 0: refused
    } cases[] = {
        {"72mm x 210mm", 72000, 210000},
        {"58x200mm", 58000, 200000},
        {"2x1in", 50800, 25400},
        {"4in X 6in", 101600, 152400},
        {"72 mm \xC3\x97 297 mm", 72000, 297000},
        {"7.2cm x 21cm", 72000, 210000},
        {"80mm", 80000, std::nullopt},
        {"72x210", 0, std::nullopt},
        {"80", 0, std::nullopt},
        {"0mm x 20mm", 0, std::nullopt},
        {"-5mm", 0, std::nullopt},
        {"x20mm", 0, std::nullopt},
        {"20mm x", 0, std::nullopt},
        {"20 furlongs", 0, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto size = parsePaperSize(c.text);
        ASSERT_EQ(size.has_value(), c.width != 0) << c.text;
        if (!size) continue;
        EXPECT_EQ(size->width, c.width) << c.text;
        EXPECT_EQ(size->length, c.length) << c.text;
    }
}

PaperStock stock(const char16_t* name, int32_t width, int32_t length, uint32_t flags) {
    PaperStock s{};
    copyText(s.name, std::u16string_view(name));
    s.width = width;
    s.length = length;
    s.stockFlags = flags;
    return s;
}

// A stock by its name (or a name that differs in case) by its paper number; a size as the custom
// paper; and the printer's stock names when nothing fits.
TEST(VemprintPaper, StocksByNameElseCustomSizes) {
    // Hidden lacks kStockSelectable, which is why choosing it fails with "may not be chosen".
    const PaperStock stocks[] = {stock(u"USER", 50000, 30000, kStockSelectable),
                                 stock(u"Roll 72", 72000, 297000, kStockSelectable | 0x4),
                                 stock(u"Hidden", 72000, 100000, 0x1)};
    DeviceData data{};
    // A device 80 mm wide and up to 1000 mm long, which the refusals for too wide or too long a
    // size quote.
    data.deviceWidth = 80000;
    data.deviceLength = 1000000;
    // The record's custom sizes are in tenths of a millimetre, so 58x200mm gives 580 x 2000. A
    // width alone takes the 210000 um length passed to applyPaper, giving 2100, and sets
    // lengthFree. A refused case needs only its error text.
    const struct {
        const char* text;
        int16_t paperSize, width, length;  // paperSize 0: refused
        const char16_t* formName;
        bool lengthFree;
        const char* error;
    } cases[] = {
        {"Roll 72", 257, 786, 1300, u"Roll 72", false, ""},
        {"roll 72", 257, 786, 1300, u"Roll 72", false, ""},
        {"USER", 256, 500, 300, u"USER", false, ""},
        {"58x200mm", 256, 580, 2000, u"USER", false, ""},
        {"1000mm x 80mm", 256, 10000, 800, u"USER", false, ""},  // fits turned
        {"80mm", 256, 800, 2100, u"USER", true, ""},
        {"9.9mm x 20mm", 0, 0, 0, nullptr, false, "from 10 mm up to 80 mm wide"},
        {"90mm x 1001mm", 0, 0, 0, nullptr, false, "not 90 mm x 1001 mm"},
        {"Hidden", 0, 0, 0, nullptr, false, "may not be chosen"},
        {"Roll 80", 0, 0, 0, nullptr, false, "the printer's stocks: \"Roll 72\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<uint8_t> record = templateBytes();
        bool lengthFree = false;
        std::string error;
        const bool taken = applyPaper(c.text, stocks, data, 210000, record, lengthFree, error);
        ASSERT_EQ(taken, c.paperSize != 0) << error;
        if (!taken) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            continue;
        }
        const Devmode d = asDevmode(record);
        EXPECT_EQ(d.dm.dmPaperSize, c.paperSize);
        EXPECT_EQ(d.dm.dmPaperWidth, c.width);
        EXPECT_EQ(d.dm.dmPaperLength, c.length);
        EXPECT_EQ(std::u16string(d.dm.dmFormName), c.formName);
        EXPECT_EQ(lengthFree, c.lengthFree);
    }
}

// Every row count comes out of the driver's own rounding with no row lost and none to spare.
TEST(VemprintPaperLength, LengthHoldsExactlyTheRows) {
    // Micrometres to dots: whole tenths of a millimetre times dpi over 254, rounded to nearest.
    // For example, 25400 um at 203 dpi gives (254 * 203 + 127) / 254 = 203.
    const auto dots = [](int64_t um, int64_t dpi) { return ((um / 100) * dpi + 127) / 254; };
    for (int64_t dpi : {203, 300, 406}) {
        for (int64_t margins : {0, 3000, 2999}) {
            for (int64_t rows = 1; rows < 3000; ++rows) {
                // The length is in tenths of a millimetre (times 100 gives um), and margins are in
                // um. It must be the shortest length whose printable part holds rows dots, so one
                // tenth less must hold fewer; the 2999 margin is not a whole tenth.
                const int64_t length = lengthForRows(rows, uint32_t(dpi), margins);
                ASSERT_GE(dots(length * 100 - margins, dpi), rows) << dpi << " " << rows;
                ASSERT_LT(dots((length - 1) * 100 - margins, dpi), rows) << dpi << " " << rows;
            }
        }
    }
}

// A BGR surface of 3 bytes a pixel with rows packed at width * 3 bytes; view() hands over the
// buffer, the row stride and the size.
struct Drawn {
    int32_t width, height;
    std::vector<uint8_t> bgr;
    SurfaceView view() { return {bgr.data(), width * 3, width, height}; }
    const uint8_t* at(int x, int y) const { return &bgr[(y * width + x) * 3]; }
};

Drawn whiteSurface(int32_t w, int32_t h) {
    return {w, h, std::vector<uint8_t>(w * h * 3, 255)};
}

// A w x h picture whose pixel (x, y) is red x * 16, green y * 16, blue 99.
Bytes gradient(int w, int h) {
    Bytes rgb;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) rgb.insert(rgb.end(), {uint8_t(x * 16), uint8_t(y * 16), 99});
    }
    return rgb;
}

TEST(VemprintPictures, EveryFormatLandsPixelForPixel) {
    test::TempFolder folder;
    const Bytes rgb = gradient(5, 3);
    // A binary PPM header (5 wide, 3 high, maximum 255) followed by the raw RGB bytes.
    const std::string header = "P6\n5 3\n255\n";
    Bytes pnm(header.begin(), header.end());
    pnm.resize(header.size() + rgb.size());
    std::copy(rgb.begin(), rgb.end(), pnm.begin() + header.size());
    const std::pair<const char*, Bytes> files[] = {
        {"a.png", test::pngOf(5, 3, rgb)}, {"a.bmp", test::bmpOf(5, 3, rgb)}, {"a.ppm", pnm}};
    for (const auto& [name, bytes] : files) {
        uint64_t budget = kPictureDecodeBudget;
        std::string error;
        auto source = openPageSource(folder.write(name, bytes).string(), budget, error);
        ASSERT_TRUE(source) << name << ": " << error;
        ASSERT_EQ(source->pageCount(), 1u);
        EXPECT_EQ(source->extent(0).width, 5);
        EXPECT_EQ(source->extent(0).height, 3);
        // Two columns wider and one row shorter than the 5x3 picture: drawn at scale 1, columns 5
        // and 6 stay white and the picture's third row is cut off.
        Drawn s = whiteSurface(7, 2);  // wider and shorter than the picture
        ASSERT_TRUE(source->draw(0, 1.0, s.view(), error)) << error;
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 7; ++x) {
                const uint8_t* p = s.at(x, y);
                // Surface bytes are BGR, so the picture's (x * 16, y * 16, 99) reads back as 99, y
                // * 16, x * 16.
                const std::vector<uint8_t> want =
                    x < 5 ? std::vector<uint8_t>{99, uint8_t(y * 16), uint8_t(x * 16)}
                          : std::vector<uint8_t>{255, 255, 255};
                EXPECT_EQ(std::vector<uint8_t>(p, p + 3), want) << name << " " << x << "," << y;
            }
        }
    }
    // The GIF and JPEG decoders are reached too.
    uint64_t budget = kPictureDecodeBudget;
    std::string error;
    for (const auto& [name, bytes] :
         {std::pair{"b.gif", test::blackPixelGif()}, std::pair{"b.jpg", test::jpegOf(5, 3, rgb)}}) {
        EXPECT_TRUE(openPageSource(folder.write(name, bytes).string(), budget, error)) << error;
    }
}

TEST(VemprintPictures, RefusesBadFilesBeforeDecoding) {
    test::TempFolder folder;
    const Bytes png = test::pngOf(40, 40, Bytes(40 * 40 * 3, 7));
    const auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    // The .ppm cases are headers with no pixel data at all, so their refusals must come from the
    // header's sizes.
    const struct {
        const char* name;
        Bytes bytes;
        const char* error;
    } cases[] = {
        {"empty.png", {}, "is empty"},
        {"note.txt", text("hello"), "neither a PDF nor a picture"},
        {"cut.png", Bytes(png.begin(), png.begin() + png.size() / 2), "the picture is truncated"},
        {"side.ppm", text("P6\n70000 1\n255\n"), "pixels a side"},
        {"huge.ppm", text("P6\n60000 60000\n255\n"), "pixels a side"},
        {"broken.pdf", text("%PDF-1.4\nnot really\n"), "not a readable PDF"},
    };
    for (const auto& c : cases) {
        uint64_t budget = kPictureDecodeBudget;
        std::string error;
        EXPECT_FALSE(openPageSource(folder.write(c.name, c.bytes).string(), budget, error))
            << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}

TEST(VemprintPictures, ScalingKeepsUniformAreasAndAveragesOnReduction) {
    const Bytes grey(6 * 4 * 3, 90);
    Drawn up = whiteSurface(20, 20);
    // Scales the 6x4 grey picture to 15x10 at the surface's corner; every covered pixel stays 90
    // and the rest stay white.
    ASSERT_TRUE(drawPicture({6, 4, grey.data()}, 15, 10, 0, 0, up.view()));
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            EXPECT_EQ(*up.at(x, y), (x < 15 && y < 10) ? 90 : 255) << x << "," << y;
        }
    }
    // Black and white columns halve to grey; only the rows that fit are drawn.
    Bytes stripes;
    // i is the pixel index, and with an even width of 8, i % 2 is the column's parity, giving
    // alternating black and white columns.
    for (int i = 0; i < 8 * 8; ++i) stripes.insert(stripes.end(), 3, (i % 2) ? 255 : 0);
    Drawn down = whiteSurface(4, 3);
    // Drawn at 4x4 on a 4x3 surface, each output pixel averages one black and one white column to
    // about 128, and the fourth row falls outside the surface.
    ASSERT_TRUE(drawPicture({8, 8, stripes.data()}, 4, 4, 0, 0, down.view()));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) EXPECT_NEAR(*down.at(x, y), 128, 1) << x << "," << y;
    }
}

// Surfaces of the 72 mm receipt paper (575 dots) and of a 4 x 6 inch label (812 x 1218) at
// 203 dpi; on continuous paper the side along the paper is whatever the job asks for (0 here).
TEST(VemprintFit, PagesMeetThePaper) {
    using enum Fit;
    // As the names use them, the first flag is roll against label and the second is turned.
    constexpr PaperLayout kRoll{true, false}, kRollTurned{true, true};
    constexpr PaperLayout kLabel{false, false}, kLabelTurned{false, true};
    // PDF pages are measured at 72 units an inch; the 0 in a page extent marks the pixel pictures.
    constexpr double kPdf = 72;
    // On the roll, a page up to 8 dots off the width keeps scale 1 and is centred: 583 gets left
    // -4 and 570 gets left 2. From 9 dots off it is scaled instead, as with 575 / 584.
    const struct {
        const char* what;
        PageExtent page;
        PaperLayout paper;
        Fit fit;
        int32_t surface[2];
        // Labels scale the whole page into the surface and centre the other side: 1218x812 at 812
        // / 1218 is about 541 high, so top is (1218 - 541) / 2 = 338. The 576x8000 page scales by
        // 1624 / 8000 = 0.203 to about 117 wide, so left is 229.
        PageFit want;
    } cases[] = {
        {"made for the printer", {576, 8000, 0}, kRoll, Page, {575, 0}, {1, 0, 0}},
        {"8 dots too wide", {583, 90, 0}, kRoll, Page, {575, 0}, {1, -4, 0}},
        {"9 dots too wide", {584, 90, 0}, kRoll, Page, {575, 0}, {575.0 / 584, 0, 0}},
        {"5 dots narrow", {570, 90, 0}, kRoll, Page, {575, 0}, {1, 2, 0}},
        {"9 dots narrow", {566, 90, 0}, kRoll, Page, {575, 0}, {575.0 / 566, 0, 0}},
        {"pixel for pixel", {576, 8000, 0}, kRoll, None, {575, 0}, {1, 0, 0}},
        {"PDF as it is", {200, 100, kPdf}, kRoll, None, {575, 0}, {203 / kPdf, 0, 0}},
        {"PDF on the roll", {204, 800, kPdf}, kRoll, Page, {575, 0}, {575 / 204.0, 0, 0}},
        // Landscape settings: the surface's height lies across the paper.
        {"6x4in turned", {1218, 812, 0}, kRollTurned, Page, {0, 575}, {575.0 / 812, 0, 0}},
        {"6x4in PDF turned", {432, 288, kPdf}, kRollTurned, Page, {0, 575}, {575 / 288.0, 0, 0}},
        // Labels: the whole page, centred where it leaves room.
        {"6x4in on 4x6in", {1218, 812, 0}, kLabel, Page, {812, 1218}, {812.0 / 1218, 0, 338}},
        {"6x4in PDF on 4x6in", {432, 288, kPdf}, kLabel, Page, {812, 1218}, {812 / 432.0, 0, 338}},
        {"4x6in PDF on 4x2in", {288, 432, kPdf}, kLabel, Page, {812, 406}, {406 / 432.0, 270, 0}},
        {"the width alone", {1218, 812, 0}, kLabel, Width, {812, 1218}, {812.0 / 1218, 0, 0}},
        {"turned on the label", {1218, 812, 0}, kLabelTurned, Page, {1218, 812}, {1, 0, 0}},
        {"near both sides", {812, 1210, 0}, kLabel, Page, {812, 1218}, {1, 0, 4}},
        {"near the width only", {576, 8000, 0}, kLabel, Page, {575, 1624}, {0.203, 229, 0}},
    };
    for (const auto& c : cases) {
        // 203 is the printer's dpi, which turns a PDF's 72 units an inch into dots when it is
        // drawn as it is.
        const PageFit f = fitPage(c.page, c.fit, c.paper, c.surface[0], c.surface[1], 203);
        EXPECT_DOUBLE_EQ(f.scale, c.want.scale) << c.what;
        EXPECT_EQ(f.left, c.want.left) << c.what;
        EXPECT_EQ(f.top, c.want.top) << c.what;
    }
}

// A picture near the paper's width lands pixel for pixel, centred: the columns it has too many
// are cut from both sides, the ones it lacks stay white on both sides.
TEST(VemprintFit, NearSizePicturesLandPixelForPixel) {
    test::TempFolder folder;
    for (const int width : {12, 6}) {
        SCOPED_TRACE(width);
        uint64_t budget = kPictureDecodeBudget;
        std::string error;
        auto source = openPageSource(
            folder.write("p.png", test::pngOf(width, 2, gradient(width, 2))).string(), budget,
            error);
        ASSERT_TRUE(source) << error;
        Drawn s = whiteSurface(8, 2);
        const PageFit fit = fitPage(source->extent(0), Fit::Page, {true, false}, 8, 0, 203);
        // A 12-wide picture on 8 columns gets left -2, so two columns are cut on each side; a
        // 6-wide one gets left 1, leaving one white column on each side.
        ASSERT_EQ(fit, (PageFit{1, (8 - width) / 2, 0}));
        ASSERT_TRUE(drawPage(*source, 0, fit, s.view(), error)) << error;
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 8; ++x) {
                // from is the picture column that lands in surface column x.
                const int from = x - fit.left;
                const uint8_t* p = s.at(x, y);
                const std::vector<uint8_t> want =
                    from >= 0 && from < width
                        ? std::vector<uint8_t>{99, uint8_t(y * 16), uint8_t(from * 16)}
                        : std::vector<uint8_t>{255, 255, 255};
                EXPECT_EQ(std::vector<uint8_t>(p, p + 3), want) << x << "," << y;
            }
        }
    }
}

// Scaling part of a picture onto the surface gives the same pixels as scaling all of it: the
// columns and rows cut off at the surface's edges do not shift what remains.
TEST(VemprintFit, ScaledPictureCutAtTheEdgesKeepsItsPixels) {
    // Each pixel differs from its neighbours (i * 7, i * 13, i * 29 modulo 256), so a sample taken
    // one place off shows up.
    Bytes rgb;
    for (int i = 0; i < 40 * 30; ++i) {
        rgb.insert(rgb.end(), {uint8_t(i * 7), uint8_t(i * 13), uint8_t(i * 29)});
    }
    // One size below 40x30 and one above it cover both reduction and enlargement.
    for (const auto& [w, h] : {std::pair{25, 19}, std::pair{61, 47}}) {
        Drawn whole = whiteSurface(w, h);
        ASSERT_TRUE(drawPicture({40, 30, rgb.data()}, w, h, 0, 0, whole.view()));
        Drawn part = whiteSurface(w - 7, h - 5);
        // Drawn at -3, -2 onto a surface 7 columns and 5 rows smaller, so the part's (x, y) must
        // equal the whole's (x + 3, y + 2).
        ASSERT_TRUE(drawPicture({40, 30, rgb.data()}, w, h, -3, -2, part.view()));
        for (int y = 0; y < h - 5; ++y) {
            for (int x = 0; x < w - 7; ++x) {
                ASSERT_EQ(std::vector<uint8_t>(part.at(x, y), part.at(x, y) + 3),
                          std::vector<uint8_t>(whole.at(x + 3, y + 2), whole.at(x + 3, y + 2) + 3))
                    << w << " " << x << "," << y;
            }
        }
    }
}

TEST(VemprintPdf, SampleReceiptDrawsAtTheAskedScale) {
    uint64_t budget = kPictureDecodeBudget;
    std::string error;
    auto pdf = openPageSource(VEM_SAMPLES_DIR "/receipt.pdf", budget, error);
    ASSERT_TRUE(pdf) << error;
    ASSERT_GE(pdf->pageCount(), 1u);
    const PageExtent e = pdf->extent(0);
    EXPECT_EQ(e.unitsPerInch, 72);
    // Fit::Page on a 300-dot roll scales the page's width to exactly 300 dots.
    const double scale = fitPage(e, Fit::Page, {true, false}, 300, 0, 203).scale;
    EXPECT_DOUBLE_EQ(e.width * scale, 300);
    Drawn s = whiteSurface(300, int32_t(coveredRows(e, scale)));
    ASSERT_TRUE(pdf->draw(0, scale, s.view(), error)) << error;
    // A byte below 128 on the white surface shows that the PDF drew something dark.
    EXPECT_TRUE(std::any_of(s.bgr.begin(), s.bgr.end(), [](uint8_t b) { return b < 128; }));
    // Fit::None draws the PDF at its own size: 203 dots an inch over its 72 units.
    EXPECT_DOUBLE_EQ(fitPage(e, Fit::None, {true, false}, 300, 0, 203).scale, 203.0 / 72);
}

}  // namespace
}  // namespace vem::print
