// Fuzzes the device data file reader: header, repair, completion and the default settings built
// from whatever the file says.
#include <cstddef>
#include <cstdint>

#include "fuzz/settings_fuzz_support.h"
#include "settings/document_settings.h"

using namespace vem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    auto device = readDeviceDataHeader({data, size});
    if (!device) return 0;
    ValidateDeviceData(*device);
    LoadModel(nullptr, *device, (size & 1) ? u"Kalto KTL-PR100" : u"Kalto unknown");
    Devmode settings{};
    PaperGeometry geometry;
    SetDefaultDevmode(*device, std::nullopt, settings, &geometry);
    return 0;
}
