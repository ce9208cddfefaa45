// Linux: the previews draw with Cairo, which needs no start, and there are no page windows to
// notify.
#include "ui/sheet_platform.h"

namespace vem {

uintptr_t startPreviewGraphics() {
    return 0;
}

void stopPreviewGraphics(uintptr_t) {}

void notifyApply(HWND) {}

}  // namespace vem
