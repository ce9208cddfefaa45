// The test page's date line.
#include "setup/test_page.h"

#include "setup/setup_texts.h"

namespace vem::setup {

std::string testPageTimeLine(const LocalTime& t) {
    return formatText("  %d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                      t.second);
}

}  // namespace vem::setup
