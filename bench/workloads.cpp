// The benchmark pages, drawn pixel by pixel from a fixed layout and a small integer hash so that
// every run and every machine sees the same bytes.
#include "bench/workloads.h"

#include "bench/photo_page.h"

#include <cmath>

namespace vem::bench {

namespace {

// The field order matches the byte order a Surface stores, so draw writes b, g, r straight
// through.
struct Bgr {
    uint8_t b, g, r;
};
constexpr Bgr kWhite{255, 255, 255};
constexpr Bgr kBlack{0, 0, 0};

// A small avalanche hash: neighbouring inputs give unrelated outputs, which picks glyph dots, bar
// widths and line lengths the same way on every run.
uint32_t mix(uint32_t a) {
    a ^= a >> 16;
    a *= 0x7feb352dU;
    a ^= a >> 15;
    a *= 0x846ca68bU;
    a ^= a >> 16;
    return a;
}

// Half-open, so bands that meet at a boundary never share a pixel.
bool inside(double v, double from, double to) {
    return v >= from && v < to;
}

// One character cell: 5 x 7 dots on a 6 x 9 grid (the spare column and rows space the letters);
// u and v run from 0 to 1 across the cell.
bool glyphInk(uint32_t seed, double u, double v) {
    // For example, u = 0.9 gives gx = 5 (the spare column) and v = 0.05 gives gy = 0 (the top
    // spare row); both stay blank.
    const int gx = static_cast<int>(u * 6);
    const int gy = static_cast<int>(v * 9);
    if (gx >= 5 || gy < 1 || gy > 7) return false;
    // A dot is inked when the hash's low two bits are not both zero, so about three dots in four.
    // gx * 8 + gy is at most 39, below 64, so one seed's dots never share a hash input with the
    // next seed's.
    return (mix(seed * 64 + static_cast<uint32_t>(gx * 8 + gy)) & 3) != 0;
}

// A line of `cells` characters of cellW x cellH starting at (x0, y0); nothing outside it.
bool textInk(uint32_t line, int cells, double x0, double y0, double cellW, double cellH, double bx,
             double by) {
    if (!inside(by, y0, y0 + cellH) || !inside(bx, x0, x0 + cells * cellW)) return false;
    const double cx = (bx - x0) / cellW;
    // For example, with x0 = 12 and cellW = 12, bx = 40 gives cx = 2.33: cell 2, one third of the
    // way across.
    const int cell = static_cast<int>(cx);
    return glyphInk(line * 131 + static_cast<uint32_t>(cell), cx - cell, (by - y0) / cellH);
}

// Bars of one to four modules, black and white in turn, chosen by the hash.
bool barInk(double x0, double x1, double module, double bx) {
    if (!inside(bx, x0, x1)) return false;
    double x = x0;
    // Walks the bars from x0 until one covers bx; even-numbered bars are black. Bars are at least
    // one module wide, so the walk reaches bx when module is positive.
    for (uint32_t i = 0;; ++i) {
        const double w = module * (1 + mix(i + 7919) % 4);
        if (bx < x + w) return (i & 1) == 0;
        x += w;
    }
}

// A smooth colour picture; u and v run from 0 to 1.
Bgr photo(double u, double v) {
    // r and g stay in 8..248 and b in 0..250 for u and v in 0..1, so the byte casts below never go
    // out of range.
    const double r = 128 + 120 * std::sin(u * 9.0 + v * 2.0);
    const double g = 128 + 120 * std::cos(v * 7.0 - u * 3.0);
    const double b = 250 * u * v;
    return {static_cast<uint8_t>(b), static_cast<uint8_t>(g), static_cast<uint8_t>(r)};
}

// Coordinates are in W1 dots (576 x 8000), and the page is split into bands by y.
Bgr receiptAt(double bx, double by) {
    // Logo: a ring around a word.
    if (by < 220) {
        // A ring of radius 72 to 90 centred at x = 288, half of the 576-dot width.
        const double d = std::hypot(bx - 288, by - 120);
        if (d < 90 && d >= 72) return kBlack;
        return textInk(0, 8, 240, 108, 12, 24, bx, by) ? kBlack : kWhite;
    }
    if (by < 660) {
        if (inside(bx, 88, 488) && inside(by, 240, 640))
            return photo((bx - 88) / 400, (by - 240) / 400);
        return kWhite;
    }
    if (by < 7400) {
        if (by < 700) return kWhite;
        // Text rows are 32 dots apart from y = 700; rows 19, 39, 59 and so on are dashed
        // separators instead of text.
        const auto line = static_cast<uint32_t>((by - 700) / 32);
        const double y0 = 700 + line * 32.0;
        if (line % 20 == 19) {
            // Dashes are 8 dots on and 4 off, drawn in a band 3 dots high.
            const bool dash = std::fmod(bx, 12) < 8;
            return inside(by, y0 + 14, y0 + 17) && inside(bx, 12, 564) && dash ? kBlack : kWhite;
        }
        // 12 to 46 cells; 46 cells of 12 dots from x = 12 end at 564, inside the 576-dot width.
        const int cells = 12 + static_cast<int>(mix(line) % 35);
        return textInk(line + 1, cells, 12, y0 + 4, 12, 24, bx, by) ? kBlack : kWhite;
    }
    // The band from 7400 to 7500 stays blank above the bar code.
    if (inside(by, 7500, 7700)) return barInk(48, 528, 2, bx) ? kBlack : kWhite;
    return kWhite;
}

// Coordinates are in W3 dots (812 x 1218); the frame is an 8-dot border from 16 to 24 in from the
// edge.
Bgr labelAt(double bx, double by) {
    const bool inFrame = inside(bx, 16, 796) && inside(by, 16, 1202);
    const bool frameEdge = inFrame && !(inside(bx, 24, 788) && inside(by, 24, 1194));
    if (frameEdge) return kBlack;
    if (!inFrame) return kWhite;
    if (by < 300) {
        if (by < 60) return kWhite;
        // Up to three large lines, 80 dots apart, with 72-dot cells.
        const auto line = static_cast<uint32_t>((by - 60) / 80);
        if (line > 2) return kWhite;
        return textInk(1000 + line, 18, 60, 60 + line * 80.0, 36, 72, bx, by) ? kBlack : kWhite;
    }
    if (by < 620) {
        if (by < 330) return kWhite;
        const auto line = static_cast<uint32_t>((by - 330) / 30);
        if (line > 8) return kWhite;
        // 40 to 59 cells of 12 dots from x = 40 end by 748, inside the frame's inner edge at 788.
        const int cells = 40 + static_cast<int>(mix(line + 77) % 20);
        return textInk(2000 + line, cells, 40, 330 + line * 30.0, 12, 24, bx, by) ? kBlack : kWhite;
    }
    if (inside(by, 640, 900)) return barInk(60, 752, 3, bx) ? kBlack : kWhite;
    // Tested before the text below, so these rows show the picture on the right.
    if (inside(bx, 500, 780) && inside(by, 940, 1180))
        return photo((bx - 500) / 280, (by - 940) / 240);
    if (inside(by, 940, 1180)) {
        // The seed bases 1000, 2000 and 3000 give each label section glyphs different from the
        // others'.
        const auto line = static_cast<uint32_t>((by - 940) / 30);
        return textInk(3000 + line, 30, 40, 940 + line * 30.0, 14, 26, bx, by) ? kBlack : kWhite;
    }
    return kWhite;
}

template <typename Layout>
Surface draw(int32_t width, int32_t height, double baseWidth, double baseHeight, Layout at) {
    Surface s;
    // A zero or negative size gives an empty surface with width and height 0.
    if (width <= 0 || height <= 0) return s;
    s.width = width;
    s.height = height;
    s.bgr.resize(s.rowBytes() * static_cast<std::size_t>(height));
    // Each pixel centre is mapped back to layout units. For W2 at 1152 wide, sx = 0.5, so pixel x
    // = 1 samples bx = 0.75.
    const double sx = baseWidth / width;
    const double sy = baseHeight / height;
    uint8_t* p = s.bgr.data();
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const Bgr c = at((x + 0.5) * sx, (y + 0.5) * sy);
            *p++ = c.b;
            *p++ = c.g;
            *p++ = c.r;
        }
    }
    return s;
}

}  // namespace

Surface makeReceiptSurface(int32_t width, int32_t height) {
    return draw(width, height, kReceiptWidth, kReceiptHeight, receiptAt);
}

Surface makeLabelSurface(int32_t width, int32_t height) {
    return draw(width, height, kLabelWidth, kLabelHeight, labelAt);
}

Surface makePhotoSurface(int32_t width, int32_t height) {
    // The picture rows arrive as red, green, blue and are swapped into the blue, green, red order
    // a Surface holds.
    Surface s{width, height, std::vector<uint8_t>(3 * std::size_t(width) * std::size_t(height))};
    std::vector<uint8_t> rgb(s.rowBytes());
    for (int32_t y = 0; y < height; ++y) {
        vem_photo_page_row(width, y, rgb.data());
        uint8_t* bgr = s.bgr.data() + std::size_t(y) * s.rowBytes();
        for (std::size_t i = 0; i < rgb.size(); i += 3) {
            bgr[i] = rgb[i + 2];
            bgr[i + 1] = rgb[i + 1];
            bgr[i + 2] = rgb[i];
        }
    }
    return s;
}

// Each function-local static is built the first time its case runs; C++ makes that first
// initialisation thread-safe. W3 and any other value take the default branch.
const Surface& workloadSurface(Workload workload) {
    switch (workload) {
        case Workload::W1: {
            static const Surface w1 = makeReceiptSurface();
            return w1;
        }
        case Workload::W2: {
            static const Surface w2 = makeReceiptSurface(2 * kReceiptWidth, 2 * kReceiptHeight);
            return w2;
        }
        case Workload::Photo: {
            static const Surface photo = makePhotoSurface();
            return photo;
        }
        default: {
            static const Surface w3 = makeLabelSurface();
            return w3;
        }
    }
}

const char* workloadName(Workload workload) {
    switch (workload) {
        case Workload::W1:
            return "W1";
        case Workload::W2:
            return "W2";
        case Workload::Photo:
            return "Photo";
        default:
            return "W3";
    }
}

}  // namespace vem::bench
