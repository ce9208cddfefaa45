// The Edit Paper dialog over a stock list from the input: the dialog opened for a name, the
// typed name, width and length, the unit and the model's minimum sizes all come from the input;
// saving keeps the list's rules (a name is replaced in place or appended, a renamed stock leaves
// its old name behind).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "settings/text.h"
#include "ui/pages/edit_paper.h"

namespace {

class ListStore final : public vem::StockStore {
  public:
    bool save(const vem::PaperStock& stock) override {
        if (stocks.empty()) return false;
        for (auto& s : stocks) {
            if (vem::textEquals(s.name, vem::textView(stock.name))) {
                s = stock;
                return true;
            }
        }
        stocks.push_back(stock);
        return true;
    }
    bool remove(std::u16string_view name) override {
        const auto it = std::find_if(stocks.begin(), stocks.end(), [&](const vem::PaperStock& s) {
            return vem::textView(s.name) == name;
        });
        if (it != stocks.end()) stocks.erase(it);
        return true;
    }
    std::vector<vem::PaperStock> stocks;
};

// Takes the next text of the input: a length byte, then that many UTF-16 units (or fewer).
std::u16string takeText(const uint8_t*& p, const uint8_t* end) {
    if (p == end) return {};
    std::size_t n = *p++;
    n = std::min<std::size_t>(n, std::size_t(end - p) / 2);
    std::u16string text(n, u'\0');
    std::memcpy(text.data(), p, n * 2);
    p += n * 2;
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 9) return 0;
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    const auto unit = vem::measureUnitOf(*p++ % 4);
    vem::DeviceData device{};
    std::memcpy(&device.minLabelWidth, p, 4);
    std::memcpy(&device.minLabelLength, p + 4, 4);
    p += 8;
    const std::u16string opened = takeText(p, end);
    const std::u16string name = takeText(p, end);
    const std::u16string width = takeText(p, end);
    const std::u16string length = takeText(p, end);
    ListStore store;
    const std::size_t entries =
        std::min<std::size_t>(std::size_t(end - p) / sizeof(vem::PaperStock), 64);
    store.stocks.resize(entries);
    if (entries > 0) std::memcpy(store.stocks.data(), p, entries * sizeof(vem::PaperStock));

    vem::EditPaperDialog dialog(opened, store.stocks, device, unit);
    (void)dialog.controls().width.size();
    dialog.controls().name = name;
    dialog.controls().width = width;
    dialog.controls().length = length;
    const vem::PaperStock stock = dialog.stockFromControls();
    if (stock.name[vem::kStockNameChars - 1] != 0) __builtin_trap();
    if (stock.width < device.minLabelWidth || stock.length < device.minLabelLength)
        __builtin_trap();
    if (const auto preview = dialog.previewStock()) {
        if (preview->width <= 9999 || preview->length <= 9999) __builtin_trap();
    }
    const std::size_t before = store.stocks.size();
    if (const auto saved = dialog.accept(store)) {
        if (store.stocks.size() > before + 1) __builtin_trap();
        const bool found = std::any_of(store.stocks.begin(), store.stocks.end(),
                                       [&](auto& s) { return vem::textView(s.name) == *saved; });
        if (!found) __builtin_trap();
    }
    return 0;
}
