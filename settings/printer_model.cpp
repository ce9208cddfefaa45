// Loading the installed model's values from the model database into DeviceData.
#include <string>

#include "platform/text.h"
#include "settings/model_json.h"
#include "settings/printer_model.h"

namespace vem {

namespace {

constexpr int16_t kDefaultWatermarkPosition = 50;
constexpr int16_t kDefaultWatermarkScale = 100;
constexpr int16_t kDefaultWatermarkBrightness = 128;
constexpr int16_t kMaxCopies = 32767;

// Called last in LoadModelFromJson, so these values override anything applyModel gave these
// fields. kMaxCopies is the largest int16_t.
void setFixedDefaults(DeviceData& d) {
    d.watermarkXDefault = kDefaultWatermarkPosition;
    d.watermarkYDefault = kDefaultWatermarkPosition;
    d.watermarkScaleDefault = kDefaultWatermarkScale;
    d.watermarkBrightnessDefault = kDefaultWatermarkBrightness;
    d.maxCopies = kMaxCopies;
}

}  // namespace

void LoadModelFromJson(std::span<const uint8_t> json, DeviceData& data, std::string_view vendor,
                       std::string_view model) {
    rapidjson::Document document;
    // The iterative parser keeps its state on the heap, so deep nesting cannot exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(reinterpret_cast<const char*>(json.data()),
                                                   json.size());
    // A document that does not parse leaves data unchanged; the error code is only printed.
    if (document.HasParseError()) {
        DebugPrint("PrinterModel::LoadJson: Json reader parsing error:%d\r\n",
                   static_cast<int>(document.GetParseError()));
        return;
    }
    const VendorEntries vendorEntries = FindVendorModels(document, vendor);
    // Model values are copied before the stock list is built. The vendor's papers are used even
    // when the model is not found.
    if (const JsonValue* found = FindModel(vendorEntries.models, model)) applyModel(*found, data);
    if (vendorEntries.papers) buildStockList(*vendorEntries.papers, data);
    setFixedDefaults(data);
}

void LoadModel(void* module, DeviceData& data, std::u16string_view driverName) {
    // A name over 49 characters becomes empty. It then has no blank, so the call ends at the trace
    // below without touching data.
    const std::string name =
        driverName.size() <= kMaxDriverNameChars ? platform::toAnsi(driverName) : std::string();
    // Split at the first blank: "Maker Model 2" gives vendor "Maker" and model "Model 2".
    const std::size_t blank = name.find(' ');
    if (blank == std::string::npos) {
        platform::traceAnsi("Unable to split Vender name and Model name from the DeviceName.");
        return;
    }
    const std::span<const uint8_t> json = modelDatabaseResource(module);
    // Without database bytes, data stays as it was.
    if (json.empty()) return;
    const std::string_view view(name);
    LoadModelFromJson(json, data, view.substr(0, blank), view.substr(blank + 1));
}

}  // namespace vem
