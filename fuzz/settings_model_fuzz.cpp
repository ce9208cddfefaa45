// Fuzzes the model database loader on arbitrary JSON, then builds default settings from the
// values it produced. Seed it with resources/models.json.
#include <cstddef>
#include <cstdint>

#include "fuzz/settings_fuzz_support.h"
#include "settings/document_settings.h"

using namespace vem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const DeviceData base = [] {
        uint8_t bytes[kDeviceDataFileHeaderSize] = {};
        const DeviceDataFields fields = fuzz::rasterHeader();
        std::memcpy(bytes, &fields, sizeof fields);
        DeviceData d = *readDeviceDataHeader(bytes);
        ValidateDeviceData(d);
        return d;
    }();
    DeviceData device = base;
    LoadModelFromJson({data, size}, device, "Kalto", "KTL-PR100");
    Devmode settings{};
    PaperGeometry geometry;
    SetDefaultDevmode(device, u"fuzz", settings, &geometry);
    return 0;
}
