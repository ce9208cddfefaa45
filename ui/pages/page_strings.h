// Ids of the pages' texts in the library's string table (strings.inc); loadUiString gives the
// text in the user's language.
#pragma once

#include <cstdint>

namespace vem {

namespace text_id {
inline constexpr uint32_t kNone = 2202;
inline constexpr uint32_t kRemovePaperQuestion = 2203;
inline constexpr uint32_t kQuestion = 2204;
inline constexpr uint32_t kRemovePaperFailed = 2205;
inline constexpr uint32_t kInformation = 2206;
inline constexpr uint32_t kNewPaper = 2210;
inline constexpr uint32_t kSavePaperFailed = 2211;
inline constexpr uint32_t kFileSent = 2212;
inline constexpr uint32_t kFileSendFailed = 2213;
inline constexpr uint32_t kTransferProgress = 2220;
inline constexpr uint32_t kFirstFirmwareStatus = 2221;
inline constexpr uint32_t kFirmwareMismatch = 2236;
inline constexpr uint32_t kUsePrinterSettings = 2242;
inline constexpr uint32_t kFirstUnitName = 1948;
inline constexpr uint32_t kFirstDirection = 1951;
}  // namespace text_id

}  // namespace vem
