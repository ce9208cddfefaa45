// The print-code capture file of "Record Printer Code": its name in the log folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vem {

// Longest capture file path, in characters.
inline constexpr std::size_t kMaxCapturePathChars = 259;

// A document name made safe as one file name: path separators, drive colons, the characters
// Windows refuses in names, control characters, names of only dots and reserved device names
// are replaced, so the name can never lead outside the log folder.
std::u16string safeFileName(std::u16string_view documentName);

// "<folder>\<name>.prt" for the first capture of the process (counter 1), then
// "<folder>\<name>_<counter>.prt", joined with the separator of the folder's kind of path
// (platform::joinPath). A long name is shortened so that the path fits kMaxCapturePathChars
// characters with its counter and extension; empty when the folder leaves no room for a name.
std::u16string captureFilePath(std::u16string_view folder, std::u16string_view documentName,
                               uint32_t counter);

}  // namespace vem
