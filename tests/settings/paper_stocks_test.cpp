/*
 * Tests how a printer's stored paper-stock list and its installed paper are read, written and
 * derived, using a printer held in memory. Each test stores registry-style values through
 * MemoryPrinter, then reads them back through ReadStockList, EnumerateStocks and FindStockByName,
 * or through ReadInstalledPaper and WriteInstalledPaper. Papers derived from a DeviceData go
 * through installedPaperFromStock, GetDefaultPaper and PaperFromStockNumber. Every test and every
 * case builds its own printer, so no stored value carries over from one check to the next.
 */
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "settings/paper_stocks.h"
#include "settings/text.h"
#include "tests/settings/settings_fixture.h"
#include "tests/doubles/memory_printer.h"

namespace vem {
namespace {

using test::makeStock;
using test::MemoryPrinter;

// The first entry is "USER". Stock numbers count from it as 256, so A, B and C become 257, 258 and
// 259. Enumeration skips it and reports A, B and C at positions 1 to 3.
std::vector<PaperStock> fourStocks() {
    return {makeStock(u"USER", 72000, 100000), makeStock(u"A", 50000, 30000),
            makeStock(u"B", 60000, 40000, 1000), makeStock(u"C", 70000, 50000)};
}

void storeForms(MemoryPrinter& printer, const std::vector<PaperStock>& stocks) {
    printer.put(kStockListValue, platform::kRegBinary, test::stockListBytes(stocks));
}

TEST(StockList, StoredValuesThatAreNoList) {
    struct Case {
        const char* what;
        std::function<void(MemoryPrinter&)> store;
        std::size_t entries;  // 0: unreadable
    };
    // Going by the first case, four entries serialise to 448 bytes, which is 112 bytes each. A
    // value of 111 bytes therefore holds no whole entry.
    const Case cases[] = {
        {"448 bytes", [](auto& p) { storeForms(p, fourStocks()); }, 4},
        {"a remainder is ignored",
         [](auto& p) {
             auto bytes = test::stockListBytes(fourStocks());
             // The 50 extra bytes do not make up a whole entry, so the reader keeps only the four
             // whole entries in front of them.
             bytes.resize(bytes.size() + 50, 0xEE);
             p.put(kStockListValue, platform::kRegBinary, bytes);
         },
         4},
        {"missing", [](auto&) {}, 0},
        {"empty", [](auto& p) { p.put(kStockListValue, platform::kRegBinary, {}); }, 0},
        {"less than one entry",
         [](auto& p) { p.put(kStockListValue, platform::kRegBinary, std::vector<uint8_t>(111)); },
         0},
        {"of another type",
         [](auto& p) {
             p.put(kStockListValue, platform::kRegSz, test::stockListBytes(fourStocks()));
         },
         0},
        {"beyond the entry limit",
         [](auto& p) {
             // A value one entry over kMaxStockEntries makes the whole list unreadable. The reader
             // does not cut it down to the limit.
             p.put(kStockListValue, platform::kRegBinary,
                   std::vector<uint8_t>((kMaxStockEntries + 1) * kPaperStockSize));
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryPrinter printer;
        c.store(printer);
        const auto list = ReadStockList(printer);
        EXPECT_EQ(list ? list->size() : 0, c.entries);
        // With an empty callback, EnumerateStocks still returns the entry count, and that count
        // must agree with ReadStockList in every case.
        EXPECT_EQ(EnumerateStocks(printer, {}, 100), c.entries);
        // When no list can be read, a lookup by name must find nothing as well.
        EXPECT_FALSE(FindStockByName(printer, u"C").has_value() && c.entries == 0);
    }
}

TEST(StockList, EnumerationEndsWithTheCustomPaperSlot) {
    MemoryPrinter printer;
    storeForms(printer, fourStocks());
    struct Case {
        uint32_t limit;
        std::vector<std::pair<uint32_t, std::u16string>> calls;  // "" for no entry
    };
    // With a limit of 100, the callback sees A, B and C and then one call with a null entry at
    // position 4, the custom-paper slot. A limit of 2 stops after two calls, and a limit of 0
    // makes no calls. The return value is 4 in every case.
    const Case cases[] = {
        {100, {{1, u"A"}, {2, u"B"}, {3, u"C"}, {4, u""}}},
        {2, {{1, u"A"}, {2, u"B"}}},
        {0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        std::vector<std::pair<uint32_t, std::u16string>> calls;
        const uint32_t n = EnumerateStocks(
            printer,
            [&](const PaperStock* entry, uint32_t position) {
                calls.emplace_back(position, entry ? std::u16string(textView(entry->name)) : u"");
            },
            c.limit);
        EXPECT_EQ(n, 4u);
        EXPECT_EQ(calls, c.calls);
    }
}

TEST(StockList, FindByNameNumbersTheEntry) {
    MemoryPrinter printer;
    std::vector<PaperStock> stocks = fourStocks();
    // A name filling its field without a terminator is compared within the field.
    for (char16_t& ch : stocks[3].name) ch = u'z';
    storeForms(printer, stocks);

    const auto b = FindStockByName(printer, u"B");
    ASSERT_TRUE(b.has_value());
    // B is the entry at index 2, so its stock number is 256 + 2 = 258.
    EXPECT_EQ(b->stockNumber, 258);
    EXPECT_EQ(b->width, 60000);
    // The search name has 32 characters and matches a name field filled with 'z' that has no
    // terminator. Its stock number is 256 + 3.
    const auto full = FindStockByName(printer, std::u16string(32, u'z'));
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(full->stockNumber, 259);
    // An empty search name matches no entry, not even one whose stored name is empty.
    EXPECT_FALSE(FindStockByName(printer, u"").has_value());
    EXPECT_FALSE(FindStockByName(printer, u"D").has_value());
}

TEST(InstalledPaper, OnlyAnExact112ByteBinaryValueIsRead) {
    struct Case {
        const char* what;
        uint32_t type;
        std::size_t size;
        bool read;
    };
    // Only a binary value of exactly 112 bytes is read. One byte more or less, another value type,
    // or a far larger size all fail.
    const Case cases[] = {
        {"112 binary bytes", platform::kRegBinary, 112, true},
        {"110 bytes", platform::kRegBinary, 110, false},
        {"113 bytes", platform::kRegBinary, 113, false},
        {"a DWORD", platform::kRegDword, 112, false},
        {"huge", platform::kRegBinary, 1 << 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryPrinter printer;
        printer.put(kInstalledPaperValue, c.type, std::vector<uint8_t>(c.size, 0x41));
        InstalledPaper paper{};
        paper.width = 7;
        EXPECT_EQ(ReadInstalledPaper(printer, paper), c.read);
        // A failed read leaves the output as it was, so width stays 7. A successful read fills it
        // from the value, so width is four 0x41 bytes.
        EXPECT_EQ(paper.width, c.read ? 0x41414141 : 7);
    }
}

TEST(InstalledPaper, RoundTripAndDerivedPapers) {
    // The image area is the stock shrunk by its 1000 margin on each side: 60000 − 1000 = 59000 and
    // 40000 − 1000 = 39000.
    const InstalledPaper b = installedPaperFromStock(makeStock(u"B", 60000, 40000, 1000));
    EXPECT_EQ(textView(b.name), u"B");
    EXPECT_EQ(b.imageLeft, 1000);
    EXPECT_EQ(b.imageTop, 1000);
    EXPECT_EQ(b.imageRight, 59000);
    EXPECT_EQ(b.imageBottom, 39000);
    EXPECT_EQ(b.gapHeight, 3000u);

    MemoryPrinter printer;
    ASSERT_TRUE(WriteInstalledPaper(printer, b));
    EXPECT_EQ(printer.find(kInstalledPaperValue)->bytes.size(), 112u);
    InstalledPaper read{};
    ASSERT_TRUE(ReadInstalledPaper(printer, read));
    // The records are compared byte for byte, so the 112-byte value must carry every byte of the
    // record both ways.
    EXPECT_EQ(test::bytesOfRecord(read), test::bytesOfRecord(b));
}

TEST(InstalledPaper, DefaultPaperAndPaperNumbers) {
    DeviceData data = test::rasterPrinter();
    // The fixture has no stock list here, so GetDefaultPaper gives the built-in "USER" paper. That
    // paper is a gap label 78600 wide with a 3000 gap.
    const InstalledPaper builtIn = GetDefaultPaper(data);
    EXPECT_EQ(textView(builtIn.name), u"USER");
    EXPECT_EQ(builtIn.width, 78600);
    EXPECT_EQ(builtIn.imageBottom, 130000);
    EXPECT_EQ(builtIn.stockFlags, kStockGapLabel);
    EXPECT_EQ(builtIn.gapHeight, 3000u);

    data.stockList = fourStocks();
    data.stockList[0].leftMargin = data.stockList[0].rightMargin = 2000;
    // Once a stock list exists, the default paper comes from its first entry. A width of 72000
    // with 2000 margins gives imageLeft 2000 and imageRight 72000 − 2000 = 70000.
    EXPECT_EQ(GetDefaultPaper(data).imageLeft, 2000);
    EXPECT_EQ(GetDefaultPaper(data).imageRight, 70000);

    // Numbers 256 to 259 pick the entries in list order. Any number outside that span, including
    // the int32 extremes, leaves the current paper as it was, which the "-" placeholder shows.
    const std::pair<int32_t, std::u16string_view> numbers[] = {
        {256, u"USER"}, {257, u"A"}, {258, u"B"},    {259, u"C"},
        {260, u"-"},    {255, u"-"}, {-32768, u"-"}, {INT32_MAX, u"-"}};
    for (const auto& [number, name] : numbers) {
        SCOPED_TRACE(number);
        InstalledPaper current{};
        copyText(current.name, u"-");
        PaperFromStockNumber(data, number, current);
        EXPECT_EQ(textView(current.name), name);
    }
}

}  // namespace
}  // namespace vem
