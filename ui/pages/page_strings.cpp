// English string table of the pages.
#include "ui/pages/page_strings.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vem {

namespace {

// Each id is paired with its English text, and the lookup scans the table in order, so the entries
// need no sorting. Ids that a page reads as a run from a first id must stay consecutive: 1948 to
// 1950 give mm, cm and inch, and 1951 to 1954 give the four rotations. "None" appears under both
// 1941 and 2202. Texts with %ws or %d are format strings whose arguments the caller supplies, and
// %% prints one percent sign.
constexpr std::pair<uint32_t, std::u16string_view> kTexts[] = {
    {1915, u"Top"},
    {1917, u"Bottom"},
    {1920, u"Both"},
    {1921, u"Push out the Cashbox #1 before printing"},
    {1922, u"Push out the Cashbox #2 before printing"},
    {1923, u"Push out the Cashbox #1&#2 before printing"},
    {1924, u"Push out the Cashbox #1 after printing"},
    {1925, u"Push out the Cashbox #2 after printing"},
    {1926, u"Push out the Cashbox #1&#2 after printing"},
    {1927, u"Cut paper per page"},
    {1928, u"Cut paper per job"},
    {1929, u"Normal Size"},
    {1930, u"Double Width"},
    {1931, u"Double Height"},
    {1932, u"Double Width & Height"},
    {1933, u"Turn off alerting"},
    {1934, u"Alert before job print"},
    {1935, u"Alert before page print"},
    {1936, u"Alert after page print"},
    {1937, u"Alert after job print"},
    {1938, u"Left"},
    {1939, u"Center"},
    {1940, u"Right"},
    {1941, u"None"},
    {1942, u"Scale to the print width"},
    {1943, u"Shrink Oversized pages"},
    {1944, u"Crop Oversized pages"},
    {1945, u"Per page"},
    {1946, u"Per job"},
    {1947, u"Fit"},
    {1948, u"mm"},
    {1949, u"cm"},
    {1950, u"inch"},
    {1951, u"0    -Portrait"},
    {1952, u"90  -Landscape"},
    {1953, u"180-Portrait"},
    {1954, u"270-Landscape"},
    {2202, u"None"},
    {2203, u"Remove the paper \"%ws\", yes or no?"},
    {2204, u"Question"},
    {2205, u"Failed to remove paper \"%ws\"."},
    {2206, u"Information"},
    {2210, u"New paper"},
    {2211, u"Failed to save paper information."},
    {2212, u"The file was sent to the printer."},
    {2213, u"Failed to send the file to the printer."},
    {2220, u"Updating firmware, do not close the window! Transfer complete: %d%% "},
    {2221, u"Printer is ready"},
    {2223, u"Failed to switch mode."},
    {2224, u"Error sending data. Please try again."},
    {2225, u"Data verification failure"},
    {2226, u"File opening error"},
    {2227, u"Checking CRC."},
    {2228, u"Printer offline"},
    {2236, u"This firmware does not match the current printer model. Force to update it?"},
    {2242, u"Use printer settings"},
};

}  // namespace

// Finds the text by a linear search, and the first entry with a matching id wins.
std::u16string_view pageText(uint32_t id) {
    const auto* end = std::end(kTexts);
    const auto* it =
        std::find_if(std::begin(kTexts), end, [id](const auto& e) { return e.first == id; });
    // An id that isn't in the table gives an empty view, not an error, so the caller sees no text
    // for it.
    return it == end ? std::u16string_view{} : it->second;
}

}  // namespace vem
