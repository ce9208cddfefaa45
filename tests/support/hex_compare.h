// Byte streams compared as readable hex, showing where they first differ.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace vem::test {

std::vector<uint8_t> bytesOf(std::string_view text);
// "1B 40 0A" -> bytes; spaces optional.
std::vector<uint8_t> fromHex(std::string_view hex);
std::string toHex(std::span<const uint8_t> bytes);

::testing::AssertionResult bytesEqual(std::span<const uint8_t> expected,
                                      std::span<const uint8_t> actual);

}  // namespace vem::test

#define EXPECT_BYTES_EQ(expected, actual) EXPECT_TRUE(::vem::test::bytesEqual((expected), (actual)))
#define ASSERT_BYTES_EQ(expected, actual) ASSERT_TRUE(::vem::test::bytesEqual((expected), (actual)))
