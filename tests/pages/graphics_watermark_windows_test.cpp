// The Graphics and WaterMark pages driven through their window messages, as the property sheet
// and the user drive them: the dialogs come from the built library, the sheet is a window that
// records what the pages tell it.
#include <windows.h>
//
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "settings/text.h"
#include "tests/settings/settings_fixture.h"
#include "tests/windows/built_files.h"
#include "ui/page_table.h"
#include "ui/pages/working_settings.h"
#include "ui/sheet_context.h"
#include "ui/ui_strings.h"

namespace vem {
namespace {

// Set by sheetProc. `open` clears it after the page's first messages, so a test sees only the
// notices caused by its own actions.
UINT lastNotice = 0;  // PSM_CHANGED or PSM_UNCHANGED, whichever a page sent last

// Stands in for the property sheet: it keeps the last change notice and hands every other message
// to the default procedure.
LRESULT CALLBACK sheetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == PSM_CHANGED || message == PSM_UNCHANGED) {
        lastNotice = message;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class DocumentPageWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        // The bar classes register the trackbar class that the pages' dialogs use.
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
        InitCommonControlsEx(&controls);
        library = LoadLibraryW(test::builtUiDll().c_str());
        ASSERT_TRUE(library);
        // The page code takes its dialogs and strings from this module, so it is set before any
        // page opens and cleared in TearDown before the library is freed.
        setUiModule(library);
        WNDCLASSW kind{};
        kind.lpfnWndProc = sheetProc;
        kind.hInstance = GetModuleHandleW(nullptr);
        kind.lpszClassName = L"vem-test-sheet";
        // From the second test on, registration fails because the class already exists; the result
        // is ignored, and CreateWindowW still finds the class.
        RegisterClassW(&kind);
        sheet = CreateWindowW(L"vem-test-sheet", L"", WS_OVERLAPPEDWINDOW, 0, 0, 400, 400, nullptr,
                              nullptr, kind.hInstance, nullptr);
        // Wine without a display creates windows with its null driver (Drivers key, Graphics=null).
        if (!sheet) GTEST_SKIP() << "no window system";
        // Each test starts from the template settings, raster printer data, the document sheet's
        // flags and the paper named "USER", and then sets the fields it checks.
        context.settings = devmodeTemplate();
        context.deviceData = test::rasterPrinter();
        context.sheetFlags = kSheetDocument;
        copyText(context.currentPaper.name, u"USER");
    }
    void TearDown() override {
        // The page is a child of the sheet, so it is destroyed first, while its handle is still
        // valid.
        if (page) DestroyWindow(page);
        if (sheet) DestroyWindow(sheet);
        setUiModule(nullptr);
        if (library) FreeLibrary(library);
    }

    // Opens a page on the working settings loaded from the context, as the first page does,
    // and lets it see its own posted messages.
    void open(uint16_t templateId, DLGPROC procedure) {
        // Working settings are shared by the document pages, so each open reloads them from the
        // context.
        documentWorkingSettings() = loadWorkingSettings(sheetViewOf(context, nullptr));
        PROPSHEETPAGEW header{};
        header.dwSize = sizeof header;
        // The dialog gets a PROPSHEETPAGE whose lParam carries the context, the way a property
        // sheet hands a page its header.
        header.lParam = LPARAM(&context);
        page = CreateDialogParamW(library, MAKEINTRESOURCEW(templateId), sheet, procedure,
                                  LPARAM(&header));
        ASSERT_TRUE(page);
        // Delivers the messages the page posted to itself while it was being created.
        pump();
        lastNotice = 0;
    }
    static void pump() {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
    void click(int id, bool checked) {
        // The check state is set before BN_CLICKED, as a real click changes the button before the
        // page is told.
        CheckDlgButton(page, id, checked ? BST_CHECKED : BST_UNCHECKED);
        SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(page, id)));
    }
    void slide(int id, int position) {
        SendDlgItemMessageW(page, id, TBM_SETPOS, TRUE, position);
        // TBM_SETPOS does not notify the parent, so WM_HSCROLL is sent as the trackbar would send
        // it when the thumb is released.
        SendMessageW(page, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position),
                     LPARAM(GetDlgItem(page, id)));
    }
    int position(int id) { return int(SendDlgItemMessageW(page, id, TBM_GETPOS, 0, 0)); }
    std::wstring text(int id) {
        wchar_t buffer[300] = {};
        GetDlgItemTextW(page, id, buffer, 300);
        return buffer;
    }
    bool checked(int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }
    void apply() {
        NMHDR header{page, 0, UINT(PSN_APPLY)};
        SendMessageW(page, WM_NOTIFY, 0, LPARAM(&header));
    }

    HMODULE library = nullptr;
    HWND sheet = nullptr;
    HWND page = nullptr;
    SheetContext context;
};

TEST_F(DocumentPageWindows, GraphicsControlsEditAndApplyTheSettings) {
    context.settings.priv.colorAdjustment.caBrightness = 20;
    context.settings.priv.colorAdjustment.caContrast = -30;
    context.settings.priv.ditherMethod = 3;
    open(kGraphicsTemplate, GraphicsPageProc);
    EXPECT_EQ(context.graphicsWindow, page);
    // Brightness 20 shows at 120 and contrast -30 at 70, position = value + 100.
    EXPECT_EQ(position(1030), 120);
    EXPECT_EQ(position(1031), 70);
    EXPECT_EQ(text(1041), L"20");
    EXPECT_EQ(text(1043), L"-30");
    EXPECT_TRUE(checked(1011));  // Stucki

    slide(1030, 0);
    EXPECT_EQ(text(1041), L"-100");
    EXPECT_EQ(documentWorkingSettings().brightness, -100);
    EXPECT_EQ(lastNotice, UINT(PSM_CHANGED));
    slide(1030, 120);
    // Moving back to the stored value of 20 sends the unchanged notice.
    EXPECT_EQ(lastNotice, UINT(PSM_UNCHANGED));

    // Burkes is checked only after Stucki is cleared, since `click` sets one button and does not
    // clear the others.
    click(1011, false);
    click(1010, true);  // Burkes
    click(1025, true);
    slide(1031, 200);
    EXPECT_EQ(text(1043), L"100");
    EXPECT_EQ(lastNotice, UINT(PSM_CHANGED));
    apply();
    EXPECT_EQ(lastNotice, UINT(PSM_UNCHANGED));
    const PrivateDevmode& stored = context.settings.priv;
    // Burkes is stored as method 2, the contrast position of 200 as 100, and the brightness as 20
    // because its slider went back.
    EXPECT_EQ(stored.ditherMethod, 2u);
    EXPECT_EQ(stored.colorAdjustment.caContrast, 100);
    EXPECT_EQ(stored.colorAdjustment.caBrightness, 20);
    EXPECT_EQ(stored.lowResEnhance, 1);

    DestroyWindow(page);
    page = nullptr;
    // Destroying the page clears the context's handle to it.
    EXPECT_EQ(context.graphicsWindow, nullptr);
}

TEST_F(DocumentPageWindows, GraphicsMethodWithoutRadioIsKept) {
    context.settings.priv.ditherMethod = 7;
    open(kGraphicsTemplate, GraphicsPageProc);
    // No radio stands for method 7, so none of the radios is checked.
    for (int radio : {1096, 1097, 1008, 1010, 1011, 1012, 1013, 1015}) {
        EXPECT_FALSE(checked(radio)) << radio;
    }
    slide(1030, 150);
    click(1009, true);
    // Neither the slider nor the other button overwrites the method.
    EXPECT_EQ(documentWorkingSettings().ditherMethod, 7u);
}

TEST_F(DocumentPageWindows, WatermarkSwitchPathAndTrackbars) {
    copyText(context.settings.priv.watermarkPath, u"C:\\logo.bmp");
    context.settings.priv.optionFlags &= ~kOptionWatermark;
    context.settings.priv.watermarkScale = 80;
    open(kWatermarkTemplate, WatermarkPageProc);
    EXPECT_EQ(context.spareWindow, page);
    EXPECT_EQ(text(1083), L"C:\\logo.bmp");
    EXPECT_FALSE(checked(1009));
    // With the watermark off, control 1084 is disabled, and it is enabled once the switch is
    // checked.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, 1084)));
    EXPECT_EQ(position(1087), 80);

    click(1009, true);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, 1084)));
    EXPECT_EQ(lastNotice, UINT(PSM_CHANGED));
    click(1009, false);
    EXPECT_EQ(lastNotice, UINT(PSM_UNCHANGED));

    // Only the path changes, then goes back.
    SetDlgItemTextW(page, 1083, L"C:\\other.bmp");
    EXPECT_EQ(lastNotice, UINT(PSM_CHANGED));
    SetDlgItemTextW(page, 1083, L"C:\\logo.bmp");
    EXPECT_EQ(lastNotice, UINT(PSM_UNCHANGED));

    click(1009, true);
    slide(1087, 30);
    // Slider 1087 is stored as the scale and slider 1088 as watermarkX.
    slide(1088, 100);
    apply();
    EXPECT_EQ(lastNotice, UINT(PSM_UNCHANGED));
    const PrivateDevmode& stored = context.settings.priv;
    EXPECT_TRUE(stored.optionFlags & kOptionWatermark);
    EXPECT_EQ(stored.watermarkScale, 30);
    EXPECT_EQ(stored.watermarkX, 100);
    EXPECT_EQ(std::u16string(textView(stored.watermarkPath)), u"C:\\logo.bmp");
}

}  // namespace
}  // namespace vem
