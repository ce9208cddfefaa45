// The model database: a JSON document in each library's resources (type "JSON", id 119) that
// describes the supported printer models and their vendors' papers. LoadModel completes a
// DeviceData record with the installed model's values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "settings/device_data.h"

namespace vem {

inline constexpr uint16_t kModelResourceId = 119;
inline constexpr std::u16string_view kModelResourceType = u"JSON";
// A longer driver name is not looked up at all.
inline constexpr std::size_t kMaxDriverNameChars = 49;

// Completes `data` in place for the driver name "<vendor> <model>" (split at the first blank;
// the model part may hold further blanks) from the database in `module`'s resources (Windows; the
// embedded copy on Linux). Without a blank, without the resource or with a document that does not
// parse, `data` stays as it was. Otherwise the vendor's papers become the stock list, the model's
// values are copied when the model is found, and the fixed defaults (watermark, copies) are set.
void LoadModel(void* module, DeviceData& data, std::u16string_view driverName);

// The same on a given document and names that are already split (8-bit, compared byte for byte).
void LoadModelFromJson(std::span<const uint8_t> json, DeviceData& data, std::string_view vendor,
                       std::string_view model);

// The database bytes: resource 119 of type "JSON" of `module` on Windows, the copy embedded at
// build time on Linux. Empty when there is none.
std::span<const uint8_t> modelDatabaseResource(void* module);

// printf-style debugger output of at most 766 characters, followed by a separate "\n". A format of
// 256 or more characters, or a result that does not fit, prints nothing.
void DebugPrint(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

}  // namespace vem
