// The built DLLs, loaded from their files as the print system loads them: every export is found
// by its plain name (no stdcall decoration on x86) and answers through the calling convention
// the system uses.
#include <windows.h>

#include <memory>
#include <set>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "platform/ddi.h"
#include "tests/windows/built_files.h"

namespace vem::test {
namespace {

struct ModuleCloser {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};
using Module = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleCloser>;

Module load(const std::wstring& path) {
    return Module(LoadLibraryW(path.c_str()));
}

template <typename Function>
Function* entry(HMODULE module, const char* name) {
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// True when `address` lies inside the module's mapped image.
bool insideImage(HMODULE module, const void* address) {
    const auto* base = reinterpret_cast<const BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const auto* p = static_cast<const BYTE*>(address);
    return p >= base && p < base + nt->OptionalHeader.SizeOfImage;
}

TEST(BuiltDlls, RenderingLibraryStartsAsTheGraphicsEngineStartsIt) {
    const Module module = load(builtRenderDll());
    ASSERT_TRUE(module) << "LoadLibraryW failed with " << GetLastError();

    auto* query =
        entry<BOOL APIENTRY(DWORD, PVOID, DWORD, DWORD*)>(module.get(), "DrvQueryDriverInfo");
    auto* enable =
        entry<BOOL APIENTRY(ULONG, ULONG, DRVENABLEDATA*)>(module.get(), "DrvEnableDriver");
    auto* disable = entry<VOID APIENTRY()>(module.get(), "DrvDisableDriver");
    ASSERT_TRUE(query && enable && disable);

    DWORD userMode = 0;
    DWORD needed = 0;
    ASSERT_TRUE(query(DRVQUERY_USERMODE, &userMode, sizeof userMode, &needed));
    EXPECT_EQ(userMode, 1u);
    EXPECT_EQ(needed, sizeof(DWORD));

    // The engine passes its own record size, which differs between x86 and x64.
    DRVENABLEDATA data{};
    SetLastError(0);
    EXPECT_FALSE(enable(DDI_DRIVER_VERSION_NT5_01, sizeof data - 1, &data));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    ASSERT_TRUE(enable(DDI_DRIVER_VERSION_NT5_01, sizeof data, &data));
    EXPECT_EQ(data.iDriverVersion, ULONG(DDI_DRIVER_VERSION_NT4));
    ASSERT_EQ(data.c, 12u);
    std::set<ULONG> indices;
    for (ULONG i = 0; i < data.c; ++i) {
        indices.insert(data.pdrvfn[i].iFunc);
        EXPECT_TRUE(insideImage(module.get(), reinterpret_cast<const void*>(data.pdrvfn[i].pfn)))
            << "entry " << data.pdrvfn[i].iFunc;
    }
    EXPECT_EQ(indices,
              (std::set<ULONG>{INDEX_DrvEnablePDEV, INDEX_DrvCompletePDEV, INDEX_DrvDisablePDEV,
                               INDEX_DrvEnableSurface, INDEX_DrvDisableSurface, INDEX_DrvResetPDEV,
                               INDEX_DrvDisableDriver, INDEX_DrvEscape, INDEX_DrvSendPage,
                               INDEX_DrvStartPage, INDEX_DrvEndDoc, INDEX_DrvStartDoc}));
    disable();
}

TEST(BuiltDlls, InterfaceLibraryExportsWhatTheSpoolerLooksUp) {
    const std::wstring path = builtUiDll();
    if (path.empty()) GTEST_SKIP() << "the interface library is not part of this build";
    const Module module = load(path);
    ASSERT_TRUE(module) << "LoadLibraryW failed with " << GetLastError();

    for (const char* name : {"DrvDeviceCapabilities", "DrvSplDeviceCaps", "DrvConvertDevMode",
                             "DevQueryPrintEx", "DrvPrinterEvent", "DrvUpgradePrinter",
                             "DrvDocumentPropertySheets", "DrvDevicePropertySheets"}) {
        EXPECT_NE(GetProcAddress(module.get(), name), nullptr) << name;
    }

    // Two calls that need no printer: a wrong calling convention or a wrong argument layout
    // shows here rather than inside the spooler.
    auto* sheets = entry<LONG APIENTRY(void*, LPARAM)>(module.get(), "DrvDocumentPropertySheets");
    auto* upgrade = entry<BOOL APIENTRY(DWORD, BYTE*)>(module.get(), "DrvUpgradePrinter");
    ASSERT_TRUE(sheets && upgrade);
    EXPECT_EQ(sheets(nullptr, 0), -1);
    BYTE info[64] = {};
    SetLastError(0);
    EXPECT_FALSE(upgrade(3, info));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));
}

}  // namespace
}  // namespace vem::test
