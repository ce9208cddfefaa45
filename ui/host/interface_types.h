// Linux: the interface-driver types of the host print system, with the published names and field
// order, carrying what the interface library and its callers use.
#pragma once

#include <cstdint>

#include "platform/host/ddi_types.h"

using WORD = uint16_t;
using UINT = uint32_t;
using INT = int32_t;
using LONG_PTR = intptr_t;
using INT_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using LPARAM = intptr_t;
using WPARAM = uintptr_t;
using LRESULT = intptr_t;
using PLONG = LONG*;
using PWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using PDEVMODEW = DEVMODEW*;
using HWND = struct HWND__*;
using HINSTANCE = struct HINSTANCE__*;
using HICON = struct HICON__*;

#define WINAPI
#define CALLBACK
// The id is cut to 16 bits and carried as the pointer's value, so a resource id can travel in a
// string field such as pszTemplate: 1058 becomes the address 1058.
#define MAKEINTRESOURCEW(id) (reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(uint16_t(id))))

using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// Window messages the sheet host and the pages exchange.
#define WM_NOTIFY 0x004E
#define WM_INITDIALOG 0x0110
// Negative as published; in NMHDR's unsigned code it arrives as 0xFFFFFF36, and comparing code
// with PSN_APPLY converts the same way.
#define PSN_APPLY (-202)

// The header that a WM_NOTIFY message points to through its LPARAM.
struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};

// Kept in the published field order; inserting or reordering a field moves every later offset.
struct PROPSHEETPAGEW {
    DWORD dwSize;
    DWORD dwFlags;
    HINSTANCE hInstance;
    LPCWSTR pszTemplate;
    HICON hIcon;
    LPCWSTR pszTitle;
    DLGPROC pfnDlgProc;
    LPARAM lParam;
    void* pfnCallback;
    UINT* pcRefParent;
    LPCWSTR pszHeaderTitle;
    LPCWSTR pszHeaderSubTitle;
};
#define PSP_DEFAULT 0x0000

// Common property sheets.
struct OPTITEM {
    WORD cbSize;
    BYTE Level;
    BYTE DlgPageIdx;
    DWORD Flags;
    ULONG_PTR UserData;
    LPWSTR pName;
    LONG_PTR Sel;
    void* pExtChkBox;
    void* pOptType;
    DWORD HelpIndex;
    BYTE DMPubID;
    BYTE UserItemID;
    WORD wReserved;
    void* pOIExt;
    ULONG_PTR dwReserved[3];
};

struct CPSUICBPARAM {
    WORD cbSize;
    // Reason carries a CPSUICB_REASON_ value such as CPSUICB_REASON_APPLYNOW (6).
    WORD Reason;
    HWND hDlg;
    OPTITEM* pOptItem;
    WORD cOptItem;
    WORD Flags;
    OPTITEM* pCurItem;
    LONG_PTR OldSel;
    ULONG_PTR UserData;
    ULONG_PTR Result;
};
using PCPSUICBPARAM = CPSUICBPARAM*;
using _CPSUICALLBACK = LONG (*)(PCPSUICBPARAM);

struct DLGPAGE {
    WORD cbSize;
    WORD Flags;
    DLGPROC DlgProc;
    LPWSTR pTabName;
    ULONG_PTR IconID;
    WORD DlgTemplateID;
};

struct COMPROPSHEETUI {
    WORD cbSize;
    WORD Flags;
    HINSTANCE hInstCaller;
    LPWSTR pCallerName;
    ULONG_PTR UserData;
    LPWSTR pHelpFile;
    _CPSUICALLBACK pfnCallBack;
    OPTITEM* pOptItem;
    DLGPAGE* pDlgPage;
    WORD cOptItem;
    WORD cDlgPage;
    ULONG_PTR IconID;
    LPWSTR pOptItemName;
    WORD CallerVersion;
    WORD OptItemVersion;
    ULONG_PTR dwReserved[4];
};

// With PROPSHEETUI_REASON_SET_RESULT the callback's lParam points to this record.
struct SETRESULT_INFO {
    WORD cbSize;
    WORD wReserved;
    HANDLE hSetResult;
    LRESULT Result;
};

using PFNCOMPROPSHEET = LONG_PTR (*)(HANDLE hComPropSheet, UINT Function, LPARAM lParam1,
                                     LPARAM lParam2);

struct PROPSHEETUI_INFO {
    WORD cbSize;
    WORD Version;
    WORD Flags;
    // Takes one of the PROPSHEETUI_REASON_ values, 0 to 3, defined below.
    WORD Reason;
    HANDLE hComPropSheet;
    // Called with hComPropSheet and a CPSFUNC_ value as Function to add pages, such as
    // CPSFUNC_ADD_PROPSHEETPAGEW (1).
    PFNCOMPROPSHEET pfnComPropSheet;
    LPARAM lParamInit;
    ULONG_PTR UserData;
    ULONG_PTR Result;
};
using PPROPSHEETUI_INFO = PROPSHEETUI_INFO*;

// Filled on PROPSHEETUI_REASON_GET_INFO_HEADER; Flags combine PSUIHDRF_ bits, so 0x0006 asks for
// no Apply button and a property title.
struct PROPSHEETUI_INFO_HEADER {
    WORD cbSize;
    WORD Flags;
    LPWSTR pTitle;
    HWND hWndParent;
    HINSTANCE hInst;
    ULONG_PTR IconID;
};

#define CPSFUNC_ADD_PROPSHEETPAGEW 1
#define CPSFUNC_ADD_PCOMPROPSHEETUIW 3
#define PROPSHEETUI_REASON_INIT 0
#define PROPSHEETUI_REASON_GET_INFO_HEADER 1
#define PROPSHEETUI_REASON_DESTROY 2
#define PROPSHEETUI_REASON_SET_RESULT 3
#define PSUIHDRF_NOAPPLYNOW 0x0002
#define PSUIHDRF_PROPTITLE 0x0004
#define CPSUIF_UPDATE_PERMISSION 0x0001
#define CPSUIF_ABOUT_CALLBACK 0x0004
#define CPSUICB_REASON_APPLYNOW 6
#define CPSUICB_ACTION_NONE 0
#define CPSUICB_ACTION_ITEMS_APPLIED 4
#define CPSUI_OK 1

#include "ui/interface_records.h"

// Bits of a mode word, combinable: DM_UPDATE | DM_COPY is 3.
#define DM_UPDATE 1
#define DM_COPY 2
#define DM_PROMPT 4
#define DM_NOPERMISSION 0x0020
#define DPS_NOPERMISSION 0x0001
// Bits of the fMode argument of DrvConvertDevMode.
#define CDM_CONVERT 0x01
#define CDM_CONVERT351 0x02
#define CDM_DRIVER_DEFAULT 0x04
// Values of DrvPrinterEvent's DriverEvent argument.
#define PRINTER_EVENT_INITIALIZE 3
#define PRINTER_EVENT_DELETE 4

#define VEM_UI_ENTRY

extern "C" {
// C linkage keeps these names unmangled, so they are found under their published names.
LONG DrvDocumentPropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam);
LONG DrvDevicePropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam);
DWORD DrvDeviceCapabilities(HANDLE hPrinter, PWSTR pDeviceName, WORD iDevCap, void* pvOutput,
                            DEVMODEW* pDevMode);
DWORD DrvSplDeviceCaps(HANDLE hPrinter, PWSTR pDeviceName, WORD Capability, void* pOutput,
                       DWORD cchBufSize, DEVMODEW* pDevMode);
BOOL DrvConvertDevMode(LPWSTR pPrinterName, DEVMODEW* pdmIn, DEVMODEW* pdmOut, LONG* pcbNeeded,
                       DWORD fMode);
BOOL DevQueryPrintEx(DEVQUERYPRINT_INFO* pDQPInfo);
BOOL DrvPrinterEvent(LPWSTR pPrinterName, INT DriverEvent, DWORD Flags, LPARAM lParam);
BOOL DrvUpgradePrinter(DWORD Level, LPBYTE pDriverUpgradeInfo);
}
