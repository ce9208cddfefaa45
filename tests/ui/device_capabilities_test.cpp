// Device capabilities through the exported entry points, on a printer of the "Kalto KTL-PR100"
// model whose first stock list is "USER" and three 72 mm papers.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/errors.h"
#include "settings/device_data_file.h"
#include "tests/ui/ui_fixture.h"
#include "ui/device_capabilities.h"
#include "ui/interface_types.h"

namespace vem::test {
namespace {

using namespace capability;

// The all-ones DWORD that the capability entry points return when they refuse a request.
constexpr DWORD kFailed = 0xFFFFFFFFu;

// Test fixture over the UI host printer; every query goes through the exported entry point with
// the fixture's open printer handle.
class DeviceCapabilitiesTest : public UiHostTest {
  protected:
    // Passes no device name, so the handle alone picks the printer; leaving output null is how the
    // tests ask only for a count or a plain value.
    DWORD ask(WORD index, void* output = nullptr, DEVMODEW* settings = nullptr) {
        return DrvDeviceCapabilities(handle(), nullptr, index, output, settings);
    }
    // Splits a flat buffer of fixed-width name slots into strings, slot i starting at i *
    // kNameSlotChars; only the first count slots are read, so the caller can still inspect any
    // filler after them.
    std::vector<std::u16string> names(const std::vector<char16_t>& slots, std::size_t count) {
        std::vector<std::u16string> out;
        for (std::size_t i = 0; i < count; ++i) {
            out.push_back(textOf(slots.data() + i * kNameSlotChars, kNameSlotChars));
        }
        return out;
    }
};

TEST_F(DeviceCapabilitiesTest, AnswersTheDeviceValues) {
    // The device data is loaded only to work out the expected print rate below.
    const auto device = LoadPrinterDeviceData(*printer(), nullptr);
    ASSERT_TRUE(device);
    // Each index is asked once without a buffer. The packed extents hold the length in the high 16
    // bits and the width in the low 16, in tenths of a millimetre, so 100 in each half means 10 by
    // 10 mm. The print rate divides before multiplying: a speedDefault of 450 gives 4 * 60 = 240.
    const struct {
        WORD index;
        DWORD expected;
    } cases[] = {
        {kMinExtent, (100u << 16) | 100u},
        // 80 mm wide; 8000 mm long is beyond the 16 bits of the answer.
        {kMaxExtent, (32767u << 16) | 800u},
        {kSize, 220},
        {kExtra, 2748},
        {kVersion, 0x0401},
        {capability::kDriver, 0x0600},
        {kDuplex, 0},
        {kTrueType, 0},
        {kCollate, 0},
        {kStaple, 0},
        {kNup, 0},
        {kOrientation, 90},
        {kCopies, 32767},
        {kPrintRate, DWORD(device->speedDefault / 100 * 60)},  // inches per minute
        {kPrintRateUnit, 4},
        {kPrinterMemory, 8192},
        {kColorDevice, 0},
        {19, kFailed},  // DC_BINADJUST
        {0, kFailed},
        {kPaperNamesLimited, kFailed},  // the limited forms need a buffer
        {kMediaReadyLimited, kFailed},
    };
    for (const auto& c : cases) EXPECT_EQ(ask(c.index), c.expected) << "index " << c.index;
    // The fields answer is compared with the printer's default record, so this expectation follows
    // any change to that record.
    EXPECT_EQ(ask(kFields), defaultRecord().dm.dmFields);
}

// Numbers 257 to 259 go to the three stored 72 mm papers in list order, and 256 goes to the custom
// paper, which is reported last although "USER" is stored first.
TEST_F(DeviceCapabilitiesTest, ListsTheStoredPapersThenTheCustomPaper) {
    EXPECT_EQ(ask(kPapers), 4u);
    std::vector<uint16_t> numbers(4);
    EXPECT_EQ(ask(kPapers, numbers.data()), 4u);
    EXPECT_EQ(numbers, (std::vector<uint16_t>{257, 258, 259, 256}));

    // A spare fifth slot filled with '#' shows whether writing stopped after the fourth name.
    std::vector<char16_t> slots(5 * kNameSlotChars, u'#');
    EXPECT_EQ(ask(kPaperNames, slots.data()), 4u);
    EXPECT_EQ(names(slots, 4), (std::vector<std::u16string>{u"72 mm x 210 mm", u"72mm x 297mm",
                                                            u"72mm x 3297mm", u"Custom size"}));
    EXPECT_EQ(slots[4 * kNameSlotChars], u'#') << "wrote past the fourth slot";

    // The custom entry takes its size from the first stored stock; stocks keep thousandths of a
    // millimetre and the answer uses tenths, so a width of 72000 is reported as 720.
    const PaperStock custom = storedStocks().front();
    std::vector<int32_t> sizes(8);
    // The eight values are two per paper, width then length: 720 by 2100 is the 72 x 210 mm stock.
    EXPECT_EQ(ask(kPaperSize, sizes.data()), 4u);
    // A 3297 mm stock does not fit the 16 bits of the answer: it is reported as the longest one.
    EXPECT_EQ(sizes, (std::vector<int32_t>{720, 2100, 720, 2970, 720, 32767, custom.width / 100,
                                           custom.length / 100}));
}

TEST_F(DeviceCapabilitiesTest, SpoolerFormLimitsTheNameSlots) {
    std::vector<char16_t> buffer(4 * kNameSlotChars, u'#');
    // The room is given in characters, not slots; the answer is still the full count of four,
    // although only three slots fit.
    EXPECT_EQ(DrvSplDeviceCaps(handle(), nullptr, kPaperNames, buffer.data(), 200, nullptr), 4u);
    // 200 characters hold three slots; the names start where the slot count was.
    EXPECT_EQ(names(buffer, 3),
              (std::vector<std::u16string>{u"72 mm x 210 mm", u"72mm x 297mm", u"72mm x 3297mm"}));
    EXPECT_EQ(buffer[3 * kNameSlotChars], u'#');

    // Room too small for any slot is refused outright rather than answered with zero names.
    EXPECT_EQ(DrvSplDeviceCaps(handle(), nullptr, kPaperNames, buffer.data(), 63, nullptr),
              kFailed);
    // Through this entry the paper numbers are refused even when there is room.
    EXPECT_EQ(DrvSplDeviceCaps(handle(), nullptr, kPapers, buffer.data(), 200, nullptr), kFailed);
    // Without a buffer, the name count comes back just as from the plain entry.
    EXPECT_EQ(DrvSplDeviceCaps(handle(), nullptr, kPaperNames, nullptr, 0, nullptr), 4u);
}

TEST_F(DeviceCapabilitiesTest, MediaReadyFollowsTheLoadedPaper) {
    std::vector<char16_t> slots(4 * kNameSlotChars);
    // With the second stored stock (72 x 210 mm) installed, all three stored 72 mm papers count as
    // ready, while "USER" does not.
    storeInstalledPaper(storedStocks()[1]);
    EXPECT_EQ(ask(kMediaReady, slots.data()), 3u);
    EXPECT_EQ(names(slots, 3),
              (std::vector<std::u16string>{u"72 mm x 210 mm", u"72mm x 297mm", u"72mm x 3297mm"}));

    // A loaded paper that matches no stored stock, 72 mm wide with zero length, is reported alone
    // under its own name.
    storeInstalledPaper(stockOf(u"Endless", 72000, 0));
    EXPECT_EQ(ask(kMediaReady), 1u);
    EXPECT_EQ(ask(kMediaReady, slots.data()), 1u);
    EXPECT_EQ(names(slots, 1), std::vector<std::u16string>{u"Endless"});
    uint32_t noSlots = 0;
    // Given a zero word as its buffer, the limited form answers with no names, whereas with no
    // buffer at all it is refused.
    EXPECT_EQ(ask(kMediaReadyLimited, &noSlots), 0u);
}

TEST_F(DeviceCapabilitiesTest, NamesFromTheSettingsAndTheDevice) {
    // The personality is read from the settings passed in, so setting the language index to TSPL
    // changes the answer without touching the printer.
    Devmode settings = defaultRecord();
    settings.priv.languageIndex = kLanguageTspl;
    char16_t personality[32] = {};
    EXPECT_EQ(ask(kPersonality, personality, &settings.dm), 1u);
    EXPECT_EQ(textOf(personality, 32), u"TSPL");

    char16_t bin[24] = {};
    // The bin and resolution answers come from the device with no settings passed; each reports
    // one entry, the resolution as an x, y pair of 203.
    EXPECT_EQ(ask(kBinNames, bin), 1u);
    EXPECT_EQ(textOf(bin, 24), u"Main storehouse");

    int32_t resolution[2] = {};
    EXPECT_EQ(ask(kEnumResolutions, resolution), 1u);
    EXPECT_EQ(resolution[0], 203);
    EXPECT_EQ(resolution[1], 203);
}

TEST_F(DeviceCapabilitiesTest, WithoutHandleThePrinterIsOpenedByName) {
    std::u16string name(kPrinterName);
    // With a null handle the printer is opened by the given name; an unknown name or no name at
    // all is refused.
    EXPECT_EQ(DrvDeviceCapabilities(nullptr, name.data(), kPapers, nullptr, nullptr), 4u);
    std::u16string unknown(u"Nobody");
    EXPECT_EQ(DrvDeviceCapabilities(nullptr, unknown.data(), kPapers, nullptr, nullptr), kFailed);
    EXPECT_EQ(DrvDeviceCapabilities(nullptr, nullptr, kPapers, nullptr, nullptr), kFailed);
}

TEST_F(DeviceCapabilitiesTest, WithoutAStockListThePaperAnswersFail) {
    // Removing the stored stock list under "FORMS" makes every paper answer fail, while answers
    // that need no stock list, such as the record size, are unaffected.
    ASSERT_EQ(printer()->deleteData(u"FORMS"), platform::kErrorSuccess);
    for (WORD index : {kPapers, kPaperSize, kPaperNames}) {
        EXPECT_EQ(ask(index), kFailed) << "index " << index;
    }
    EXPECT_EQ(ask(kSize), 220u);
}

}  // namespace
}  // namespace vem::test
