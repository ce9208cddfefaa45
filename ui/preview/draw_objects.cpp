// The stock preview drawing.
#include "ui/preview/draw_objects.h"

#include <algorithm>
#include <cmath>

#include "platform/text.h"

namespace vem {

namespace {

// Every stock length is scaled so the device's full print width covers this many pixels; kLeft and
// kTop place the paper area's top-left corner in the frame, and the area is kAreaHeight tall.
constexpr double kPaperSpan = 144;  // pixels the printer's widest print spans
constexpr double kLeft = 26;
constexpr double kTop = 34;
constexpr double kAreaHeight = 226;
constexpr Argb kBlack = 0xFF000000;
constexpr Argb kWhite = 0xFFFFFFFF;
constexpr Argb kLiner = 0xFFC8C8C8;

// Pixel sizes of one stock: W is the stock width plus both margins, L the label length, G the gap,
// F the gap offset, ml and mr the margins, (X0, Y0) the paper area's corner; paper and ink swap
// for a negative print.
struct Layout {
    double W, L, G, F, ml, mr, X0, Y0;
    Argb paper, ink;
};

// Background, printer body, a small light, the slot and the tray, in fixed pixels centred on the
// frame width; drawn first so the paper is painted over it.
void drawPrinter(Canvas& c) {
    const double fw = c.width();
    c.fillRect({0, 0, fw, double(c.height())}, 0xFFF0F0F0);
    const RectF body{0, 0, fw, 60};
    c.fillRoundedRect(body, 6, 0xFFC8C8C8);
    c.drawRoundedRect(body, 6, Pen{0xFFDCDCDC, 3});
    c.drawLine(fw / 2 - 13, 20, fw / 2 + 13, 20, Pen{0xFF009999, 6, LineCap::Round});
    c.drawLine(fw / 2 - 80, 35, fw / 2 + 80, 35, Pen{0xFF3C3C3C, 10, LineCap::Round});
    const RectF tray{fw / 2 - 76, 38, fw / 2 + 54, 34};
    c.fillRoundedRect(tray, 4, 0xFF505050);
    c.drawRoundedRect(tray, 4, Pen{0xFF5A5A5A, 2});
}

Layout layoutOf(const PaperStock& s, const DeviceData& d, bool negative) {
    // px(v) = v / 1000 x dpi / 25.4 x s with s = 144 / (deviceWidth / 1000 x dpi / 25.4): the
    // resolution cancels out.
    const double k = kPaperSpan / double(d.deviceWidth);
    // Example: deviceWidth 104000 and stock width 52000 give k = 144 / 104000 and a width of 72
    // pixels before the margins.
    Layout l{};
    l.ml = s.leftMargin * k;
    l.mr = s.rightMargin * k;
    l.W = s.width * k + l.ml + l.mr;
    l.L = s.length * k;
    l.G = s.gapHeight * k;
    l.F = s.gapOffset * k;
    l.Y0 = kTop;
    // Alignment 1 puts the paper at the left of the span, 2 at the right, and any other value
    // centres it; W = 72 centred gives X0 = (144 - 72) / 2 + 26 = 62.
    switch (d.paperAlignment) {
        case 1:
            l.X0 = kLeft;
            break;
        case 2:
            l.X0 = kPaperSpan - l.W + kLeft;
            break;
        default:
            l.X0 = (kPaperSpan - l.W) / 2 + kLeft;
    }
    l.paper = negative ? kBlack : kWhite;
    l.ink = negative ? kWhite : kBlack;
    return l;
}

void drawMark(Canvas& c, const Layout& l, double x, double y, int angle, bool mirror) {
    // A label longer than the area is marked in the middle of the part that shows, else a long
    // stock would show no mark at all.
    const double shown = std::min(l.L, kTop + kAreaHeight - y);
    // The origin is set so a 48 by 25 pixel box would be centred in the part that shows, and the
    // turn and mirror are about that part's centre.
    const TextPlacement at{x + (l.W - 48) / 2, y + (shown - 25) / 2, x + l.W / 2,
                           y + shown / 2,      double(angle),        mirror};
    c.drawText(u"123", "Arial", 18, l.ink, at);
}

RectF drawLabels(Canvas& c, const Layout& l, int angle, bool mirror) {
    c.fillRect({l.X0, l.Y0, l.W + l.ml + l.mr, kAreaHeight}, kLiner);
    const double x = l.X0 + l.ml;
    // Labels repeat every gap plus length; a pitch under one pixel would give a huge count, so
    // nothing is drawn then.
    const double pitch = std::trunc(l.G + l.L);
    if (pitch >= 1) {
        // The loop runs while i is below this fraction, so a partial last label is drawn too: L =
        // 50, G = 10 gives (226 - 5) / 60 = 3.68 and four labels, the fourth at y = 219 and marked
        // within its 41 shown pixels.
        const double count = (kAreaHeight - l.G / 2) / pitch;
        double y = l.Y0 + l.G / 2;
        for (int i = 0; i < count; ++i, y += l.G + l.L) {
            const RectF label{x, y, l.W, l.L};
            c.fillRoundedRect(label, 8, l.paper);
            c.drawRoundedRect(label, 8, Pen{kBlack, 1});
            drawMark(c, l, x, y, angle, mirror);
        }
    }
    // The first label's rectangle, which the arrow measures.
    return {x, l.Y0 + l.G / 2, l.W, l.L};
}

RectF drawStrip(Canvas& c, const Layout& l, bool blackMarks, int angle, bool mirror) {
    c.fillRect({l.X0, l.Y0, l.W + l.ml + l.mr, kAreaHeight}, kLiner);
    const double x = l.X0 + l.ml;
    c.fillRect({x, l.Y0, l.W, kAreaHeight}, l.paper);
    const Pen dash{kBlack, 1, LineCap::Flat, true};
    double y = l.Y0 + 3;
    c.drawLine(x, y, x + l.W, y, dash);
    const double pitch = std::trunc(l.L);
    if (pitch >= 1) {
        const double count = (kAreaHeight - 3) / pitch;
        for (int i = 0; i < count; ++i) {
            drawMark(c, l, x, y, angle, mirror);
            y += l.L;
            c.drawLine(x, y, x + l.W, y, dash);
            if (blackMarks) {
                // Each black mark is G tall and lies G + F above its cut line.
                const RectF mark{x, y - l.G - l.F, l.W, l.G};
                c.fillRect(mark, l.ink);
                c.drawRect(mark, Pen{kBlack, 1});
            }
        }
    }
    return {x, l.Y0 + 3, l.W, l.L};
}

void drawArrow(Canvas& c, const RectF& r, int highlight) {
    const Pen red{0xFFFF0000, 4, LineCap::ArrowAnchor};
    // 1 draws a line across the label 10 pixels below its top, 2 a line down its length 10 pixels
    // in from its left, with arrowheads at both ends.
    if (highlight == 1) c.drawLine(r.x, r.y + 10, r.x + r.width, r.y + 10, red);
    if (highlight == 2) c.drawLine(r.x + 10, r.y, r.x + 10, r.y + r.height, red);
}

}  // namespace

void DrawObjects(Canvas& canvas, const PaperStock& stock, const DeviceData& device, int highlight,
                 int angle, bool mirror, bool negative) {
    platform::traceAnsi("Enter DrawObjects.\r\n");
    drawPrinter(canvas);
    // layoutOf divides by deviceWidth, so without a positive width only the printer is drawn.
    if (device.deviceWidth > 0) {
        const Layout l = layoutOf(stock, device, negative);
        // The low four bits of the stock flags pick the kind: 1 separate labels, 2 a strip with
        // black marks, any other value a plain strip.
        const uint32_t type = stock.stockFlags & 0xF;
        const RectF first = type == 1 ? drawLabels(canvas, l, angle, mirror)
                                      : drawStrip(canvas, l, type == 2, angle, mirror);
        drawArrow(canvas, first, highlight);
    }
    platform::traceAnsi("Exit DrawObjects.\r\n");
}

}  // namespace vem
