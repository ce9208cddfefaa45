// Converting settings records between the layouts the print system knows, and the driver's
// default record.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace vem {

inline constexpr uint32_t kConvert = 0x01;
inline constexpr uint32_t kConvert351 = 0x02;
inline constexpr uint32_t kDriverDefault = 0x04;

// The older (3.51) layout: a 188-byte public part and our whole private part.
inline constexpr std::size_t kOlderRecordSize = 2936;

// `input` and `output` are the records as far as their owners declare them (`output` is the
// caller's buffer, at most `*size` bytes of it used); `size` is the in/out size in bytes. Returns
// success, or false with the thread's last error set.
bool ConvertDevmode(std::u16string_view printerName, std::span<const uint8_t> input,
                    uint8_t* output, int32_t* size, uint32_t mode);

}  // namespace vem
