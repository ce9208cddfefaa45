// The test page: what it shows and where, in device units of the printer's drawing context.
#pragma once

#include <string>

namespace vem::setup {

struct TestPageLayout {
    // The text block: left, top, right, bottom; left- and top-aligned, lines broken at CR LF.
    static constexpr int kTextLeft = 10, kTextTop = 10, kTextRight = 400, kTextBottom = 500;
    // The logo's top-left corner, at its own size.
    static constexpr int kLogoX = 30, kLogoY = 20;
    // Where the printer name and the date line start.
    static constexpr int kNameX = 10, kNameY = 430;
    static constexpr int kTimeX = -20, kTimeY = 500;
};

struct LocalTime {
    int year, month, day, hour, minute, second;
};

// "  2024-04-02 09:26:55": two blanks, then the date and the time.
std::string testPageTimeLine(const LocalTime& time);

}  // namespace vem::setup
