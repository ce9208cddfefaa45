// The job check: refuse jobs without settings, with a paper the printer does not know, or with a
// paper larger than the loaded one either way round.
#include "ui/job_check.h"

#include <algorithm>
#include <cstring>

#include "settings/lengths.h"
#include "settings/text.h"
#include "ui/job_message.h"
#include "ui/sheet_context.h"
#include "ui/ui_strings.h"

namespace vem {

namespace {

constexpr MergeResult kPaperRejected = DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME;

// 0 when the settings fit the context's current paper, else the text id of the refusal.
uint32_t paperMessage(const SheetContext& c, const DEVMODEW& job) {
    if (c.mergeResult & kPaperRejected) return ui_text::kPaperNotLoaded;
    const InstalledPaper& paper = c.currentPaper;
    const DEVMODEW& dm = c.settings.dm;
    if ((job.dmFields & DM_FORMNAME) && textView(dm.dmFormName) == textView(paper.name)) return 0;
    const int64_t w = int64_t{dm.dmPaperWidth} * 100;
    const int64_t l = int64_t{dm.dmPaperLength} * 100;
    const int64_t width = paper.width;
    const int64_t length = paper.length != 0 ? paper.length : c.deviceData.deviceLength;
    const bool fits = w <= width && l <= length;
    const bool fitsTurned = l <= width && w <= length;
    return fits || fitsTurned ? 0 : ui_text::kPaperOutOfRange;
}

}  // namespace

JobCheck CheckJob(std::unique_ptr<platform::Printer> printer, std::span<const uint8_t> settings,
                  char16_t* text, uint32_t textChars, uint32_t& needed) {
    needed = 0;
    uint32_t message = ui_text::kInvalidData;
    // The job's public part as far as the record has it; what it lacks reads 0.
    DEVMODEW job{};
    if (!settings.empty())
        std::memcpy(&job, settings.data(), std::min(settings.size(), sizeof job));
    std::unique_ptr<SheetContext> context;
    if (!settings.empty()) {
        context = LoadSheetContext(std::move(printer), settings, &message, kLoadShortUse);
        if (context) message = paperMessage(*context, job);
    }
    if (message != 0) {
        const bool namesPaper =
            message == ui_text::kPaperOutOfRange || message == ui_text::kPaperNotLoaded;
        if (namesPaper) {
            // The form the job asked for, which is what its user knows it by.
            const std::u16string_view form = textView(job.dmFormName);
            FormatJobMessage(uiModule(), text, textChars, &needed, u"<%s> %!",
                             {form, int64_t{message}});
        } else {
            FormatJobMessage(uiModule(), text, textChars, &needed, u"%!", {int64_t{message}});
        }
    }
    ReleaseSheetContext(std::move(context));
    return {message == 0 && needed == 0, message};
}

}  // namespace vem
