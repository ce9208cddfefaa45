// Paper stock records: one entry of the stored list "FORMS" and the installed paper
// "InstalledForm". Both are 112-byte stored layouts.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vem {

// Both records start with a name of this many UTF-16 units (64 bytes): at offset 4 in PaperStock,
// after stockNumber, and at offset 0 in InstalledPaper.
inline constexpr std::size_t kStockNameChars = 32;
inline constexpr std::size_t kPaperStockSize = 112;
// List entry i is numbered 256 + i, so entry 3 is 259. The paper merge turns a number back into a
// position by subtracting kCustomPaperNumber.
inline constexpr int32_t kFirstStockNumber = 256;  // entry 0, the custom paper "USER"

// stockFlags bits.
inline constexpr uint32_t kStockGapLabel = 0x1;
inline constexpr uint32_t kStockBlackMarkLabel = 0x2;
inline constexpr uint32_t kStockContinuous = 0x4;
inline constexpr uint32_t kStockUnfixedContinuous = 0x8;
inline constexpr uint32_t kStockDirectThermal = 0x10;
inline constexpr uint32_t kStockThermalTransfer = 0x20;
// Only entries with this bit can be asked for by number or by form name in the paper merge. The
// installed paper is matched by name without it.
inline constexpr uint32_t kStockSelectable = 0x80000000u;

// Copied byte for byte to and from the stored list. The stored stockNumber is not relied on:
// lookups set it to 256 + the entry's position.
struct PaperStock {
    int32_t stockNumber;
    char16_t name[kStockNameChars];
    int32_t width;   // um, including liners
    int32_t length;  // um
    int32_t leftMargin;
    int32_t topMargin;
    int32_t rightMargin;
    int32_t bottomMargin;
    uint32_t stockFlags;
    uint32_t gapHeight;    // um
    uint32_t gapOffset;    // um
    int32_t stockSpeed;    // 0.01 in/s, 0 = the document's
    int32_t stockDensity;  // 0 = the document's, n = level n - 1
};

// SelectStock takes the paper size in 0.1 mm from the differences of the image fields, divided by
// 100.
struct InstalledPaper {
    char16_t name[kStockNameChars];
    uint32_t reserved;
    int32_t width;
    int32_t length;
    int32_t imageLeft;
    int32_t imageTop;
    int32_t imageRight;
    int32_t imageBottom;
    uint32_t stockFlags;
    uint32_t gapHeight;
    uint32_t gapOffset;
    int32_t stockSpeed;
    int32_t stockDensity;
};

// The records are copied with memcpy to and from stored bytes, so any change to member order or
// size must fail here rather than misread stored data.
static_assert(sizeof(PaperStock) == kPaperStockSize);
static_assert(offsetof(PaperStock, name) == 4);
static_assert(offsetof(PaperStock, width) == 68);
static_assert(offsetof(PaperStock, length) == 72);
static_assert(offsetof(PaperStock, leftMargin) == 76);
static_assert(offsetof(PaperStock, topMargin) == 80);
static_assert(offsetof(PaperStock, rightMargin) == 84);
static_assert(offsetof(PaperStock, bottomMargin) == 88);
static_assert(offsetof(PaperStock, stockFlags) == 92);
static_assert(offsetof(PaperStock, gapHeight) == 96);
static_assert(offsetof(PaperStock, gapOffset) == 100);
static_assert(offsetof(PaperStock, stockSpeed) == 104);
static_assert(offsetof(PaperStock, stockDensity) == 108);

static_assert(sizeof(InstalledPaper) == kPaperStockSize);
static_assert(offsetof(InstalledPaper, reserved) == 64);
static_assert(offsetof(InstalledPaper, width) == 68);
static_assert(offsetof(InstalledPaper, length) == 72);
static_assert(offsetof(InstalledPaper, imageLeft) == 76);
static_assert(offsetof(InstalledPaper, imageTop) == 80);
static_assert(offsetof(InstalledPaper, imageRight) == 84);
static_assert(offsetof(InstalledPaper, imageBottom) == 88);
static_assert(offsetof(InstalledPaper, stockFlags) == 92);
static_assert(offsetof(InstalledPaper, gapHeight) == 96);
static_assert(offsetof(InstalledPaper, gapOffset) == 100);
static_assert(offsetof(InstalledPaper, stockSpeed) == 104);
static_assert(offsetof(InstalledPaper, stockDensity) == 108);

}  // namespace vem
