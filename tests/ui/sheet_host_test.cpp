// The property sheet protocol against a recording stand-in of the common property sheets.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/errors.h"
#include "settings/paper_stocks.h"
#include "settings/printer_properties.h"
#include "settings/text.h"
#include "tests/ui/ui_fixture.h"
#include "ui/interface_types.h"
#include "ui/page_table.h"
#include "ui/pages/working_settings.h"
#include "ui/sheet_context.h"
#include "ui/sheet_host.h"

namespace vem::test {
namespace {

const auto kSheetHandle = reinterpret_cast<HANDLE>(uintptr_t{0x5eed});

// What the stand-in was asked to add.
struct Recorder {
    // One copy of each COMPROPSHEETUI added with CPSFUNC_ADD_PCOMPROPSHEETUIW; apply() calls the
    // callback of the last one.
    std::vector<COMPROPSHEETUI> sheets;
    // Each page's template kept as a 16-bit resource id, taken from the low bits of pszTemplate.
    std::vector<uint16_t> pageTemplates;
    std::vector<LPARAM> pageParameters;
    std::vector<DLGPROC> pageProcedures;
    bool refuse = false;
};
Recorder* g_recorder = nullptr;

// Handles only the two add functions and returns 0 for any other function code; a page add always
// returns 1.
LONG_PTR CALLBACK standIn(HANDLE, UINT function, LPARAM first, LPARAM) {
    if (function == CPSFUNC_ADD_PCOMPROPSHEETUIW) {
        g_recorder->sheets.push_back(*reinterpret_cast<const COMPROPSHEETUI*>(first));
        return g_recorder->refuse ? 0 : reinterpret_cast<LONG_PTR>(kSheetHandle);
    }
    if (function == CPSFUNC_ADD_PROPSHEETPAGEW) {
        const auto* page = reinterpret_cast<const PROPSHEETPAGEW*>(first);
        g_recorder->pageTemplates.push_back(
            static_cast<uint16_t>(reinterpret_cast<uintptr_t>(page->pszTemplate)));
        g_recorder->pageParameters.push_back(page->lParam);
        g_recorder->pageProcedures.push_back(page->pfnDlgProc);
        return 1;
    }
    return 0;
}

class SheetHostTest : public UiHostTest {
  protected:
    // name_ holds a writable copy of the printer name, because the headers need a non-const
    // pointer to it; info_ routes every add call to standIn.
    void SetUp() override {
        UiHostTest::SetUp();
        g_recorder = &recorder_;
        name_ = kPrinterName;
        info_.cbSize = sizeof info_;
        info_.pfnComPropSheet = standIn;
    }
    // Destroys a sheet the test left open, which is marked by a nonzero UserData, so its context
    // does not outlive the test.
    void TearDown() override {
        if (info_.UserData != 0) call(PROPSHEETUI_REASON_DESTROY);
        g_recorder = nullptr;
    }

    // A null Devmode gives a null pdmIn or pdmOut; the header points into name_, so it is valid
    // only while the fixture lives.
    DOCUMENTPROPERTYHEADER documentHeader(DWORD mode, Devmode* in, Devmode* out) {
        DOCUMENTPROPERTYHEADER h{};
        h.cbSize = sizeof h;
        h.hPrinter = handle();
        h.pszPrinterName = name_.data();
        h.pdmIn = in ? &in->dm : nullptr;
        h.pdmOut = out ? &out->dm : nullptr;
        h.fMode = mode;
        return h;
    }
    LONG startDocument(DOCUMENTPROPERTYHEADER& header) {
        info_.lParamInit = reinterpret_cast<LPARAM>(&header);
        info_.Reason = PROPSHEETUI_REASON_INIT;
        return DrvDocumentPropertySheets(&info_, 0);
    }
    // Reuses info_, so UserData set by INIT carries on to every later reason.
    LONG call(WORD reason, LPARAM parameter = 0) {
        info_.Reason = reason;
        return DrvDocumentPropertySheets(&info_, parameter);
    }
    // Valid only between a successful INIT and DESTROY, while UserData holds the context's
    // address.
    SheetContext& context() { return *reinterpret_cast<SheetContext*>(info_.UserData); }
    // Acts as the common sheet pressing Apply Now, by calling the recorded sheet's callback with
    // the context as UserData; it needs at least one recorded sheet.
    LONG apply() {
        CPSUICBPARAM p{};
        p.cbSize = sizeof p;
        p.Reason = CPSUICB_REASON_APPLYNOW;
        p.UserData = info_.UserData;
        return recorder_.sheets.back().pfnCallBack(&p);
    }

    Recorder recorder_;
    PROPSHEETUI_INFO info_{};
    std::u16string name_;
};

TEST_F(SheetHostTest, DocumentSheetShowsEachPageOnceInOrder) {
    Devmode out{};
    auto header = documentHeader(DM_UPDATE | DM_COPY, nullptr, &out);
    ASSERT_EQ(startDocument(header), 1);
    ASSERT_EQ(recorder_.sheets.size(), 1u);
    const COMPROPSHEETUI& sheet = recorder_.sheets[0];
    EXPECT_EQ(sheet.cbSize, sizeof(COMPROPSHEETUI));
    // The sheet carries a single OPTITEM and no dialog pages of its own; its pages are added
    // separately, one CPSFUNC_ADD_PROPSHEETPAGEW call each.
    EXPECT_EQ(sheet.cOptItem, 1);
    EXPECT_EQ(sheet.pOptItem->cbSize, sizeof(OPTITEM));
    EXPECT_EQ(sheet.cDlgPage, 0);
    EXPECT_EQ(std::u16string_view(reinterpret_cast<char16_t*>(sheet.pCallerName)),
              u"QUILMARK Printer Driver for Windows");
    EXPECT_EQ(sheet.CallerVersion, 0x0600);
    EXPECT_TRUE(sheet.Flags & CPSUIF_UPDATE_PERMISSION);
    EXPECT_EQ(recorder_.pageTemplates, (std::vector<uint16_t>{106, 108, 120, 122, 101}));
    // Every page receives the context's address, which is how the page procedures find the sheet.
    for (LPARAM p : recorder_.pageParameters) EXPECT_EQ(p, LPARAM(info_.UserData));
    // With permission the flags are 3 and without it 2, and the device sheet gives 1 and 0, so the
    // low bit follows the update permission.
    EXPECT_EQ(context().sheetFlags, 3);
    EXPECT_EQ(context().sheetHandle, kSheetHandle);

    PROPSHEETUI_INFO_HEADER infoHeader{};
    EXPECT_EQ(call(PROPSHEETUI_REASON_GET_INFO_HEADER, reinterpret_cast<LPARAM>(&infoHeader)), 1);
    // The title is the caller's own name buffer, compared by pointer, not a copy of it.
    EXPECT_EQ(infoHeader.pTitle, name_.data());
    EXPECT_EQ(infoHeader.Flags, PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE);
    EXPECT_EQ(infoHeader.IconID, sheet.IconID);

    SETRESULT_INFO result{};
    result.hSetResult = kSheetHandle;
    result.Result = 1;
    EXPECT_EQ(call(PROPSHEETUI_REASON_SET_RESULT, reinterpret_cast<LPARAM>(&result)), 1);
    EXPECT_EQ(info_.Result, 1u);
    // A reason the sheet does not handle returns -1.
    EXPECT_EQ(call(7), -1);

    EXPECT_EQ(call(PROPSHEETUI_REASON_DESTROY), 1);
    // DESTROY clears UserData, so the later GET_INFO_HEADER fails with -1 and TearDown skips a
    // second destroy.
    EXPECT_EQ(info_.UserData, 0u);
    EXPECT_EQ(call(PROPSHEETUI_REASON_GET_INFO_HEADER, reinterpret_cast<LPARAM>(&infoHeader)), -1);
}

TEST_F(SheetHostTest, ApplyingWritesTheSettingsAndTheInstalledPaper) {
    Devmode out{};
    auto header = documentHeader(DM_UPDATE | DM_COPY, nullptr, &out);
    ASSERT_EQ(startDocument(header), 1);
    // Applying takes the paper from the context, so changing its name here is what the record and
    // the installed paper must show.
    copyText(context().currentPaper.name, u"72mm x 297mm");
    EXPECT_EQ(apply(), CPSUICB_ACTION_ITEMS_APPLIED);
    EXPECT_EQ(out.dm.dmSize, 220);
    EXPECT_EQ(out.dm.dmPaperSize, 258);
    EXPECT_EQ(textView(out.dm.dmFormName), u"72mm x 297mm");
    EXPECT_EQ(out.priv.signature, kPrivateSignature);
    InstalledPaper installed{};
    // Read back through a freshly opened printer handle, so the installed paper must have been
    // stored as printer data, not merely held in the context.
    ASSERT_TRUE(ReadInstalledPaper(*printer(), installed));
    EXPECT_EQ(textView(installed.name), u"72mm x 297mm");
}

TEST_F(SheetHostTest, WithoutPermissionTheSheetIsReadOnly) {
    Devmode out{};
    auto header = documentHeader(DM_UPDATE | DM_COPY | DM_NOPERMISSION, nullptr, &out);
    ASSERT_EQ(startDocument(header), 1);
    // DM_NOPERMISSION clears the low flag bit, and apply then reports no action and leaves out
    // zeroed, with dmSize still 0.
    EXPECT_EQ(context().sheetFlags, 2);
    EXPECT_FALSE(recorder_.sheets[0].Flags & CPSUIF_UPDATE_PERMISSION);
    EXPECT_EQ(apply(), CPSUICB_ACTION_NONE);
    EXPECT_EQ(out.dm.dmSize, 0);
}

TEST_F(SheetHostTest, LockedSettingsTakeTheUpdatePermissionAway) {
    // Locked driver settings stored in PPDataFlags remove the permission even though fMode lacks
    // DM_NOPERMISSION.
    ASSERT_EQ(printer()->setData(u"PPDataFlags", platform::kRegDword, &kLockDriverSettings, 4),
              platform::kErrorSuccess);
    Devmode out{};
    auto header = documentHeader(DM_UPDATE, nullptr, &out);
    ASSERT_EQ(startDocument(header), 1);
    EXPECT_FALSE(recorder_.sheets[0].Flags & CPSUIF_UPDATE_PERMISSION);
}

// A system whose common property sheets refuse the common page (Wine) still shows the pages, and
// the first page's apply notification applies the sheet; no other page's does.
TEST_F(SheetHostTest, WithoutTheCommonPageTheFirstPageApplies) {
    recorder_.refuse = true;
    Devmode out{};
    auto header = documentHeader(DM_UPDATE | DM_COPY, nullptr, &out);
    ASSERT_EQ(startDocument(header), 1);
    // The refused common page leaves no sheet handle, yet the same five pages are added.
    EXPECT_EQ(context().sheetHandle, nullptr);
    ASSERT_EQ(recorder_.pageTemplates, (std::vector<uint16_t>{106, 108, 120, 122, 101}));

    PROPSHEETPAGEW created{};
    created.lParam = LPARAM(info_.UserData);
    // Made-up window values, one per page index, so each page procedure sees a different window.
    const auto pageWindow = [](std::size_t i) { return reinterpret_cast<HWND>(0x100 + i); };
    for (std::size_t i = 0; i < recorder_.pageProcedures.size(); ++i) {
        // Each page is initialised the way a property sheet does it, with a PROPSHEETPAGEW whose
        // lParam is the context.
        recorder_.pageProcedures[i](pageWindow(i), WM_INITDIALOG, 0, LPARAM(&created));
    }
    SheetContext& c = context();
    WorkingSettings& working = documentWorkingSettings();
    // The working settings start from the context's sheet view, and then the stock name and copies
    // are changed, so the apply has edits to write.
    working = loadWorkingSettings(sheetViewOf(c, c.printer.get()));
    copyText(working.stockName, u"72mm x 297mm");
    working.copies = 3;

    NMHDR applied{};
    applied.code = UINT(PSN_APPLY);
    // Page 1 is notified first, so a write at this point would come from a page other than the
    // first.
    recorder_.pageProcedures[1](pageWindow(1), WM_NOTIFY, 0, LPARAM(&applied));
    EXPECT_EQ(out.dm.dmSize, 0) << "a later page applied the sheet";
    recorder_.pageProcedures[0](pageWindow(0), WM_NOTIFY, 0, LPARAM(&applied));
    EXPECT_EQ(out.dm.dmSize, 220);
    EXPECT_EQ(out.dm.dmCopies, 3);
    EXPECT_EQ(textView(out.dm.dmFormName), u"72mm x 297mm");
    InstalledPaper installed{};
    ASSERT_TRUE(ReadInstalledPaper(*printer(), installed));
    EXPECT_EQ(textView(installed.name), u"72mm x 297mm");

    // Read-only, the same sheet applies nothing.
    EXPECT_EQ(call(PROPSHEETUI_REASON_DESTROY), 1);
    // The recorder is cleared so that the indexes refer to the new sheet's pages only.
    recorder_ = {};
    recorder_.refuse = true;
    Devmode untouched{};
    header = documentHeader(DM_UPDATE | DM_NOPERMISSION, nullptr, &untouched);
    ASSERT_EQ(startDocument(header), 1);
    created.lParam = LPARAM(info_.UserData);
    // Only page 0 is initialised and notified, which is enough: it is the page that applies, and
    // with no permission it writes nothing.
    recorder_.pageProcedures[0](pageWindow(0), WM_INITDIALOG, 0, LPARAM(&created));
    recorder_.pageProcedures[0](pageWindow(0), WM_NOTIFY, 0, LPARAM(&applied));
    EXPECT_EQ(untouched.dm.dmSize, 0);
}

TEST_F(SheetHostTest, ASheetThatCannotStartLeavesNoContext) {
    auto header = documentHeader(0, nullptr, nullptr);
    // Without a common sheet function, INIT fails with -1, creates no context and adds no pages.
    info_.pfnComPropSheet = nullptr;
    EXPECT_EQ(startDocument(header), -1);
    EXPECT_EQ(info_.UserData, 0u);
    EXPECT_TRUE(recorder_.pageTemplates.empty());
    // Restored for the second part of the test, which must fail for the printer and not for the
    // missing function.
    info_.pfnComPropSheet = standIn;

    DOCUMENTPROPERTYHEADER unknown = header;
    std::u16string nobody(u"Nobody");
    unknown.hPrinter = nullptr;
    unknown.pszPrinterName = nobody.data();
    // The last error is cleared first, so the check proves the failing start itself set
    // kErrorInvalidData.
    platform::setLastError(0);
    EXPECT_EQ(startDocument(unknown), -1);
    EXPECT_EQ(platform::lastError(), platform::kErrorInvalidData);
}

TEST_F(SheetHostTest, DeviceSheetPagesAndPermission) {
    // Both rounds start from an empty recorder and end with DESTROY, so each INIT builds a fresh
    // context.
    for (WORD flags : {WORD{0}, WORD{DPS_NOPERMISSION}}) {
        recorder_ = {};
        DEVICEPROPERTYHEADER header{};
        header.cbSize = sizeof header;
        header.Flags = flags;
        header.hPrinter = handle();
        header.pszPrinterName = name_.data();
        info_.lParamInit = reinterpret_cast<LPARAM>(&header);
        info_.Reason = PROPSHEETUI_REASON_INIT;
        ASSERT_EQ(DrvDevicePropertySheets(&info_, 0), 1);
        // The device sheet has two pages, and sheetFlags is 1 with permission and 0 with
        // DPS_NOPERMISSION.
        EXPECT_EQ(recorder_.pageTemplates, (std::vector<uint16_t>{104, 101}));
        EXPECT_EQ(context().sheetFlags, flags ? 0 : 1);
        info_.Reason = PROPSHEETUI_REASON_DESTROY;
        EXPECT_EQ(DrvDevicePropertySheets(&info_, 0), 1);
    }
    // Without the common page the device sheet shows its pages as they are: they store what
    // they edit themselves.
    recorder_ = {};
    recorder_.refuse = true;
    DEVICEPROPERTYHEADER header{};
    header.cbSize = sizeof header;
    header.hPrinter = handle();
    header.pszPrinterName = name_.data();
    info_.lParamInit = reinterpret_cast<LPARAM>(&header);
    info_.Reason = PROPSHEETUI_REASON_INIT;
    ASSERT_EQ(DrvDevicePropertySheets(&info_, 0), 1);
    // When the common page is refused, the page procedure is the devicePages() table's own, with
    // no wrapper around it.
    EXPECT_EQ(recorder_.pageProcedures[0], devicePages()[0].procedure);
}

// DocumentProperties without a sheet: copies in the caller's layout.
TEST_F(SheetHostTest, CopiesInTheCallersLayout) {
    // DrvDocumentPropertySheets with no info, and the header as its parameter, copies a record
    // without showing a sheet.
    Devmode in = defaultRecord();
    in.dm.dmPaperSize = 259;
    in.dm.dmPaperWidth = 123;
    in.dm.dmPaperLength = 456;
    // An older record: 188 public bytes, the private part right after them.
    std::vector<uint8_t> older(188 + 2748);
    std::memcpy(older.data(), &in, 188);
    std::memcpy(older.data() + 188, &in.priv, 2748);
    auto* olderRecord = reinterpret_cast<::DEVMODEW*>(older.data());
    olderRecord->dmSize = 188;
    olderRecord->dmSpecVersion = 0x0320;

    // The buffer is 220 + 2748 = 2968 bytes, the size of a current record, filled with 0xEE; the
    // older layout ends at 188 + 2748 = 2936, so the 32 bytes after it must stay 0xEE.
    std::vector<uint8_t> out(2968, 0xEE);
    DOCUMENTPROPERTYHEADER header = documentHeader(DM_COPY, nullptr, nullptr);
    header.pdmIn = olderRecord;
    header.pdmOut = reinterpret_cast<::DEVMODEW*>(out.data());
    EXPECT_EQ(DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&header)), 1);
    const auto* result = reinterpret_cast<const ::DEVMODEW*>(out.data());
    EXPECT_EQ(result->dmSize, 188);
    EXPECT_EQ(result->dmDriverExtra, 2748);
    EXPECT_EQ(result->dmPaperSize, 259);
    EXPECT_EQ(result->dmPaperWidth, 123);
    EXPECT_EQ(result->dmPaperLength, 456);
    EXPECT_EQ(out[188 + 2748], 0xEE) << "wrote past the caller's layout";

    header.fMode = DM_COPY | DM_NOPERMISSION;
    // Without permission the copy still succeeds.
    EXPECT_EQ(DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&header)), 1);
}

}  // namespace
}  // namespace vem::test
