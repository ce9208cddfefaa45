// Where the model database lives: a resource of the library on Windows, bytes embedded at build
// time on Linux.
#include "settings/printer_model.h"

#ifdef _WIN32
#include "platform/resource.h"
#else
namespace vem {
// Written by the build from resources/models.json.
extern const uint8_t kModelDatabaseBytes[];
extern const std::size_t kModelDatabaseSize;
}  // namespace vem
#endif

namespace vem {

std::span<const uint8_t> modelDatabaseResource([[maybe_unused]] void* module) {
#ifdef _WIN32
    return platform::findResource(module, kModelResourceId, kModelResourceType);
#else
    return {kModelDatabaseBytes, kModelDatabaseSize};
#endif
}

}  // namespace vem
