// The stock list of a DeviceData record, built from the vendor's papers in the model database.
#include <cmath>
#include <limits>

#include "platform/text.h"
#include "settings/lengths.h"
#include "settings/model_json.h"
#include "settings/paper_stocks.h"
#include "settings/text.h"

namespace vem {

namespace {

constexpr std::u16string_view kCustomPaperName = u"USER";

// Paper numbers are millimetres, integers or fractions, converted the way the stored lists have
// always been: to single precision, times 1000 in single precision, truncated towards zero. A
// number that cannot be represented that way counts as missing.
std::optional<int32_t> paperMicrometres(const JsonValue& object, const char* key) {
    const JsonValue* value = member(object, key);
    if (!value || !value->IsNumber()) return std::nullopt;
    const double mm = value->GetDouble();
    if (!(std::fabs(mm) <= std::numeric_limits<float>::max())) return std::nullopt;
    const float um = static_cast<float>(mm) * 1000.0f;
    // 2^31 is the first float above the int32 range.
    if (!(um > -2147483648.0f && um < 2147483648.0f)) return std::nullopt;
    return static_cast<int32_t>(um);
}

std::optional<uint32_t> paperType(const JsonValue& paper) {
    const JsonValue* value = member(paper, "Type");
    if (!value || !value->IsNumber()) return std::nullopt;
    const double type = value->GetDouble();
    if (!(type >= 0 && type <= std::numeric_limits<uint32_t>::max())) return std::nullopt;
    return static_cast<uint32_t>(type);
}

// The name is the document's 8-bit text; one that would not fit the field with its terminator is
// left empty rather than cut.
void setPaperName(PaperStock& stock, const JsonValue& paper) {
    const JsonValue* name = member(paper, "Paper Name");
    if (!name || !name->IsString() || name->GetStringLength() >= kStockNameChars) return;
    const std::u16string wide =
        platform::fromAnsi(std::string_view(name->GetString(), name->GetStringLength()));
    copyText(stock.name, std::u16string_view(wide));
}

uint32_t stockFlagsFor(uint32_t type, const DeviceData& d) {
    uint32_t flags = type | kStockSelectable;
    if (d.deviceFlags & kDeviceThermalTransfer) {
        flags = (flags | kStockThermalTransfer) & ~kStockDirectThermal;
    } else {
        flags = (flags | kStockDirectThermal) & ~kStockThermalTransfer;
    }
    return flags;
}

PaperStock stockFromPaper(const JsonValue& paper, int32_t width, const DeviceData& d) {
    const JsonValue* margin = objectMember(paper, "Margin");
    auto marginOf = [&](const char* side, int32_t deviceMargin) {
        const int32_t paperMargin = margin ? paperMicrometres(*margin, side).value_or(0) : 0;
        return addLengths(paperMargin, deviceMargin);
    };
    PaperStock stock{};
    setPaperName(stock, paper);
    stock.stockFlags = stockFlagsFor(paperType(paper).value_or(0), d);
    stock.width = width;
    stock.length = paperMicrometres(paper, "Height").value_or(0);
    stock.leftMargin = marginOf("Left", d.marginLeft);
    stock.rightMargin = marginOf("Right", d.marginRight);
    stock.topMargin = marginOf("Top", d.marginTop);
    stock.bottomMargin = marginOf("Bottom", d.marginBottom);
    stock.gapHeight = static_cast<uint32_t>(paperMicrometres(paper, "Gap").value_or(0));
    stock.gapOffset = static_cast<uint32_t>(paperMicrometres(paper, "GapOffset").value_or(0));
    return stock;
}

}  // namespace

void buildStockList(const JsonValue& papers, DeviceData& d) {
    if (!papers.IsArray() || papers.Empty()) return;
    // Entry 0 is the custom paper; it takes the first paper's size once one has been added.
    std::vector<PaperStock> list(1, PaperStock{});
    for (const JsonValue& paper : papers.GetArray()) {
        if (list.size() >= kMaxStockEntries) break;
        if (!paper.IsObject()) continue;
        const int32_t width = paperMicrometres(paper, "Width").value_or(0);
        if (width > d.deviceWidth) continue;
        list.push_back(stockFromPaper(paper, width, d));
    }
    if (list.size() > 1) {
        list[0] = list[1];
        copyText(list[0].name, kCustomPaperName);
    } else {
        // No paper fits: a nameless custom paper of size 0 would be chosen by default, so the
        // record goes without a list and the built-in default paper applies.
        list.clear();
    }
    d.stockList = std::move(list);
}

}  // namespace vem
