// Linux: the printer graphics driver interface types of the host engine, with the published
// names and field order, carrying what the driver and the host engine use.
#pragma once

#include <cstdint>

#include "platform/published_records.h"

using BOOL = int32_t;
using BYTE = uint8_t;
using USHORT = uint16_t;
using WORD = uint16_t;
using ULONG = uint32_t;
using LONG = int32_t;
using DWORD = uint32_t;
using FLONG = ULONG;
using ULONG_PTR = uintptr_t;
using PVOID = void*;
using LPBYTE = BYTE*;
using WCHAR = char16_t;
using LPWSTR = WCHAR*;
using HANDLE = void*;
using HDEV = struct HDEV__*;
using DHPDEV = struct DHPDEV__*;
using HSURF = struct HSURF__*;
using DHSURF = struct DHSURF__*;
using HPALETTE = struct HPALETTE__*;
using HBITMAP = struct HBITMAP__*;
using PFN = intptr_t (*)();

#ifndef TRUE
// These are defined only when no earlier header has defined them, so such definitions win.
#define TRUE 1
#define FALSE 0
#endif
#define APIENTRY
// VOID expands to plain void, so declarations written as VOID compile as void.
#define VOID void

using DEVMODEW = vem::DEVMODEW;
using COLORINFO = vem::COLORINFO;
using CIECHROMA = vem::CIECHROMA;

// These point, size and rectangle records use signed 32-bit LONG coordinates; SIZEL holds the page
// surface's width and height.
struct POINTL {
    LONG x;
    LONG y;
};
struct SIZEL {
    LONG cx;
    LONG cy;
};
struct RECTL {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

// The face name holds 32 UTF-16 units of char16_t, two bytes each.
struct LOGFONTW {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[32];
};

// The three halftone pattern pointers make this record's size differ between 32-bit and 64-bit
// builds.
struct GDIINFO {
    ULONG ulVersion;
    ULONG ulTechnology;
    ULONG ulHorzSize;
    ULONG ulVertSize;
    ULONG ulHorzRes;
    ULONG ulVertRes;
    ULONG cBitsPixel;
    ULONG cPlanes;
    ULONG ulNumColors;
    ULONG flRaster;
    ULONG ulLogPixelsX;
    ULONG ulLogPixelsY;
    ULONG flTextCaps;
    ULONG ulDACRed;
    ULONG ulDACGreen;
    ULONG ulDACBlue;
    ULONG ulAspectX;
    ULONG ulAspectY;
    ULONG ulAspectXY;
    LONG xStyleStep;
    LONG yStyleStep;
    LONG denStyleStep;
    POINTL ptlPhysOffset;
    SIZEL szlPhysSize;
    ULONG ulNumPalReg;
    COLORINFO ciDevice;
    ULONG ulDevicePelsDPI;
    ULONG ulPrimaryOrder;
    ULONG ulHTPatternSize;
    ULONG ulHTOutputFormat;
    ULONG flHTFlags;
    ULONG ulVRefresh;
    ULONG ulBltAlignment;
    ULONG ulPanningHorzRes;
    ULONG ulPanningVertRes;
    ULONG xPanningAlignment;
    ULONG yPanningAlignment;
    ULONG cxHTPat;
    ULONG cyHTPat;
    LPBYTE pHTPatA;
    LPBYTE pHTPatB;
    LPBYTE pHTPatC;
    ULONG flShadeBlend;
    ULONG ulPhysicalPixelCharacteristics;
    ULONG ulPhysicalPixelGamma;
};

// The default palette handle here is an HPALETTE, such as the one createPalette returns.
struct DEVINFO {
    FLONG flGraphicsCaps;
    LOGFONTW lfDefaultFont;
    LOGFONTW lfAnsiVarFont;
    LOGFONTW lfAnsiFixFont;
    ULONG cFonts;
    ULONG iDitherFormat;
    USHORT cxDither;
    USHORT cyDither;
    HPALETTE hpalDefault;
    FLONG flGraphicsCaps2;
};

// The local engine's LocalSurface starts with this record and fills hsurf, the size, cjBits,
// pvBits, pvScan0, lDelta, the format, type and flags. lDelta is signed, giving the bytes from one
// row to the next.
struct SURFOBJ {
    DHSURF dhsurf;
    HSURF hsurf;
    DHPDEV dhpdev;
    HDEV hdev;
    SIZEL sizlBitmap;
    ULONG cjBits;
    PVOID pvBits;
    PVOID pvScan0;
    LONG lDelta;
    ULONG iUniq;
    ULONG iBitmapFormat;
    USHORT iType;
    USHORT fjBitmap;
};

// iFunc holds an INDEX_ number and pfn the matching entry point. PFN takes no arguments, so each
// entry point is cast to it.
struct DRVFN {
    ULONG iFunc;
    PFN pfn;
};

// c counts the DRVFN entries that pdrvfn points to.
struct DRVENABLEDATA {
    ULONG iDriverVersion;
    ULONG c;
    DRVFN* pdrvfn;
};

// Technologies, capabilities and formats.
#define DT_PLOTTER 0
// DT_RASPRINTER marks a raster printer in the technology field of GDIINFO.
#define DT_RASPRINTER 2
#define PRIMARY_ORDER_CBA 4
#define HT_FORMAT_1BPP 0
#define HT_FORMAT_4BPP 2
#define HT_FLAG_HAS_BLACK_DYE 0x00000002
#define GCAPS_ALTERNATEFILL 0x00000004
#define GCAPS_HALFTONE 0x00000010
#define GCAPS_HORIZSTRIKE 0x00000040
#define GCAPS_VERTSTRIKE 0x00000080
#define GCAPS_OPAQUERECT 0x00000100
#define GCAPS_VECTORFONT 0x00000200
#define BMF_4BPP 2
// createPageSurface uses BMF_24BPP with BMF_TOPDOWN for every page surface.
#define BMF_24BPP 5
#define BMF_TOPDOWN 0x0001
// Surfaces made by the local engine are STYPE_BITMAP.
#define STYPE_BITMAP 0
#define STYPE_DEVICE 1
// These are the palette modes createPalette takes: indexed with a colour list, or RGB with none.
#define PAL_INDEXED 0x00000001
#define PAL_RGB 0x00000004
#define PAL_BGR 0x00000008

// Driver entry.
#define DDI_DRIVER_VERSION_NT4 0x00020000
#define DRVQUERY_USERMODE 0x00000001
// The INDEX_ numbers identify entry points in DRVFN.iFunc and are not contiguous.
#define INDEX_DrvEnablePDEV 0
#define INDEX_DrvCompletePDEV 1
#define INDEX_DrvDisablePDEV 2
#define INDEX_DrvEnableSurface 3
#define INDEX_DrvDisableSurface 4
#define INDEX_DrvResetPDEV 7
#define INDEX_DrvDisableDriver 8
#define INDEX_DrvEscape 24
#define INDEX_DrvSendPage 32
#define INDEX_DrvStartPage 33
#define INDEX_DrvEndDoc 34
#define INDEX_DrvStartDoc 35

// Escapes.
#define QUERYESCSUPPORT 8
// These are the escape numbers the driver's DrvEscape may be asked about or handle.
#define SETCOPYCOUNT 17
#define PASSTHROUGH 19
