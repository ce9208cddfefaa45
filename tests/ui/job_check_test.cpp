// The job check and the settings conversion that needs the printer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/errors.h"
#include "settings/text.h"
#include "tests/ui/ui_fixture.h"
#include "ui/interface_types.h"

namespace vem::test {
namespace {

// What one job check returned: whether the job may print, the message up to its terminator, and
// the character count the call reported as needed.
struct Answer {
    bool mayPrint;
    std::u16string text;
    DWORD needed;
};

class JobCheckTest : public UiHostTest {
  protected:
    // The announced room defaults to 128 of the 130 '#' characters. cchNeeded starts at 12345, so
    // a call that never sets it cannot pass as a real answer.
    Answer check(Devmode* job, DWORD chars = 128) {
        std::u16string text(130, u'#');
        DEVQUERYPRINT_INFO info{};
        info.cbSize = sizeof info;
        info.hPrinter = handle();
        info.pDevMode = job ? &job->dm : nullptr;
        info.pszErrorStr = reinterpret_cast<LPWSTR>(text.data());
        info.cchErrorStr = chars;
        info.cchNeeded = 12345;
        const bool ok = DevQueryPrintEx(&info);
        // If no terminator was written, as happens when no room is given, the text counts as
        // empty.
        const std::size_t end = text.find(u'\0');
        return {ok, end == std::u16string::npos ? text.substr(0, 0) : text.substr(0, end),
                info.cchNeeded};
    }
};

TEST_F(JobCheckTest, AStockAskedForByNumberAndNamePrints) {
    Devmode job = defaultRecord();
    // Asking for the same stock by both number and name, 258 and "72mm x 297mm", lets the job
    // print and needs no message characters.
    job.dm.dmFields |= DM_PAPERSIZE | DM_FORMNAME;
    job.dm.dmPaperSize = 258;
    copyText(job.dm.dmFormName, u"72mm x 297mm");
    const Answer a = check(&job);
    EXPECT_TRUE(a.mayPrint) << std::string(a.text.begin(), a.text.end());
    EXPECT_EQ(a.needed, 0u);
}

TEST_F(JobCheckTest, RefusalsNameTheirReason) {
    const std::u16string invalid = u"Invalid data passed to the printer driver.";
    // A check without settings is refused with the invalid-data text, and needed counts that text
    // plus its terminator: 43 for 42 characters.
    const Answer none = check(nullptr);
    EXPECT_FALSE(none.mayPrint);
    EXPECT_EQ(none.text, invalid);
    EXPECT_EQ(none.needed, invalid.size() + 1);

    Devmode job = defaultRecord();

    // No paper asked for, 58 x 210 mm of 72 mm wide paper: the current paper becomes 58 mm wide,
    // and the 72 mm image fits it neither way round.
    storeInstalledPaper(storedStocks()[1]);
    // Clearing every paper flag while keeping width 580 and length 2100, in tenths of a
    // millimetre, leaves the job's own size as what the check compares with the loaded paper.
    job.dm.dmFields &= ~(DM_PAPERSIZE | DM_FORMNAME | DM_PAPERWIDTH | DM_PAPERLENGTH);
    job.dm.dmPaperWidth = 580;
    job.dm.dmPaperLength = 2100;
    copyText(job.dm.dmFormName, u"Ticket");
    const Answer tooLarge = check(&job);
    EXPECT_FALSE(tooLarge.mayPrint);
    EXPECT_EQ(tooLarge.text, u"<Ticket> The paper size is out of range supported by printer.");

    // Without a stock list the paper the job asks for cannot be chosen.
    ASSERT_EQ(printer()->deleteData(u"FORMS"), platform::kErrorSuccess);
    // Paper number 300 has to be looked up in the stock list, which was just deleted, so the check
    // reports the paper as not loaded; the form name still prefixes the text.
    job.dm.dmFields |= DM_PAPERSIZE;
    job.dm.dmPaperSize = 300;
    const Answer notLoaded = check(&job);
    EXPECT_FALSE(notLoaded.mayPrint);
    EXPECT_EQ(notLoaded.text, u"<Ticket> The selected paper has not been loaded.");
}

TEST_F(JobCheckTest, TheTextIsCutToTheCallersRoom) {
    const std::u16string full = u"Invalid data passed to the printer driver.";
    // The needed count does not depend on the room: it is 43 each time. With 10 characters, 9 are
    // kept and the tenth is the terminator; with 0, only the count is checked.
    for (DWORD chars : {0u, 1u, 10u}) {
        const Answer a = check(nullptr, chars);
        EXPECT_FALSE(a.mayPrint);
        EXPECT_EQ(a.needed, full.size() + 1) << chars;
        if (chars > 0) {
            EXPECT_EQ(a.text, full.substr(0, chars - 1)) << chars;
        }
    }
}

// The query carries settings but no printer handle and no cbSize; the check fails and writes the
// allocation-failure message.
TEST_F(JobCheckTest, WithoutPrinterTheContextCannotBeBuilt) {
    Devmode job = defaultRecord();
    DEVQUERYPRINT_INFO info{};
    char16_t text[64] = {};
    info.pDevMode = &job.dm;
    info.pszErrorStr = reinterpret_cast<LPWSTR>(text);
    info.cchErrorStr = 64;
    EXPECT_FALSE(DevQueryPrintEx(&info));
    EXPECT_EQ(std::u16string_view(text), u"Memory allocation failed.");
}

TEST_F(JobCheckTest, DefaultRecordOfThePrinter) {
    // The default record names the device "Receipt", holds 220 public bytes and 2748 private ones,
    // and carries the driver's private signature.
    const Devmode record = defaultRecord();
    EXPECT_EQ(textView(record.dm.dmDeviceName), u"Receipt");
    EXPECT_EQ(record.dm.dmSize, 220);
    EXPECT_EQ(record.dm.dmDriverExtra, 2748);
    EXPECT_EQ(record.priv.signature, kPrivateSignature);

    Devmode out{};
    LONG size = sizeof out;
    std::u16string unknown(u"Nobody");
    platform::setLastError(0);
    // Asking for the default record of an unknown printer fails with invalid data, yet the size is
    // still set to 2968, the 220 + 2748 bytes such a record needs.
    EXPECT_FALSE(DrvConvertDevMode(unknown.data(), nullptr, &out.dm, &size, CDM_DRIVER_DEFAULT));
    EXPECT_EQ(platform::lastError(), platform::kErrorInvalidData);
    EXPECT_EQ(size, 2968);
}

}  // namespace
}  // namespace vem::test
