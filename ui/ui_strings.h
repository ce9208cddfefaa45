// The interface library's module and its texts.
#pragma once

#include <cstdint>
#include <string>

namespace vem {

// Ids of the texts the entry points and the sheet host show.
namespace ui_text {
inline constexpr uint32_t kCallerName = 1900;
inline constexpr uint32_t kNoMemory = 1902;
inline constexpr uint32_t kInvalidData = 1903;
inline constexpr uint32_t kPaperOutOfRange = 1904;
inline constexpr uint32_t kPaperNotLoaded = 1914;
inline constexpr uint32_t kCustomSize = 2400;
inline constexpr uint32_t kMainBin = 2401;
inline constexpr uint32_t kRollPaperBin = 2402;
}  // namespace ui_text

// The library's module handle, kept when it is loaded (Windows); nullptr on Linux.
void* uiModule();
void setUiModule(void* module);

// The text of a string id in the user's interface language (English when the language has no
// table), at most 255 characters; empty for an unknown id.
std::u16string loadUiString(uint32_t id);

}  // namespace vem
