// The Edit Paper dialog without its window: the shown stock, the stock built from the edits, and
// saving it so that a new name moves the stock and a name taken by another stock overwrites it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/device_data.h"
#include "settings/paper_stock.h"
#include "settings/paper_stock_edit.h"
#include "ui/pages/units.h"

namespace vem {

// Adding, replacing and removing stocks of the stored list.
class StockStore {
  public:
    virtual ~StockStore() = default;
    // Replaces the stock of the same name, or appends it; fails on a missing or empty list.
    virtual bool save(const PaperStock& stock) = 0;
    // Removes the first stock of that name; a name not in the list leaves the list as it was
    // and succeeds.
    virtual bool remove(std::u16string_view name) = 0;
};

// The stock list "FORMS" of a sheet's printer, through the stock operations of the settings.
class SheetStockStore final : public StockStore {
  public:
    explicit SheetStockStore(StockSheet sheet) : sheet_(sheet) {}
    bool save(const PaperStock& stock) override { return SaveStock(sheet_, stock); }
    bool remove(std::u16string_view name) override { return DeleteStock(sheet_, name); }

  private:
    StockSheet sheet_;
};

struct EditPaperControls {
    std::u16string name;    // 1037
    std::u16string width;   // 1020, printable width
    std::u16string length;  // 1022
    bool nameEditable = true;
    SpinRange widthRange;   // 1039
    SpinRange lengthRange;  // 1040
};

// Which dimension the preview marks.
enum class Highlight { None = 0, Width = 1, Length = 2 };

class EditPaperDialog {
  public:
    // Opened for `name` (empty for a new stock) over the printer's stock list.
    EditPaperDialog(std::u16string_view name, const std::vector<PaperStock>& stocks,
                    const DeviceData& data, MeasureUnit unit);

    EditPaperControls& controls() { return controls_; }

    // The stock the edits describe: no margins, a gap label, sizes raised to the model's minimum.
    PaperStock stockFromControls() const;
    // The stock to preview, or nothing while a side is 9999 um or less.
    std::optional<PaperStock> previewStock() const;

    // OK: saves the stock and, when its name changed, removes the stock of the old name. The
    // saved name, or nothing when saving failed (the dialog then stays open).
    std::optional<std::u16string> accept(StockStore& store) const;

  private:
    std::u16string openedName_;
    const DeviceData& data_;
    MeasureUnit unit_;
    EditPaperControls controls_;
};

}  // namespace vem
