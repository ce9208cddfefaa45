// The English texts of the pages' string table, by string id. The Windows pages load the
// translated texts from the library's resources; the Linux front and the tests use these.
#pragma once

#include <cstdint>
#include <string_view>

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

// The English text of a string id; empty for an id the pages do not use.
std::u16string_view pageText(uint32_t id);

}  // namespace vem
