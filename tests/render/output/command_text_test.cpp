// The command text buffer never yields more than 249 characters, and never a cut text.
#include "render/output/command_text.h"

#include <string>

#include <gtest/gtest.h>

namespace vem {
namespace {

TEST(CommandText, LongestTextIs249Characters) {
    CommandText text;
    const std::string fits(249, 'x');
    EXPECT_EQ(text.format("%s", fits.c_str()), fits);
    EXPECT_TRUE(text.format("%s!", fits.c_str()).empty());
    EXPECT_EQ(text.format("SPEED %.2f\r\n", 4.0), "SPEED 4.00\r\n");
    EXPECT_EQ(text.format("%d.%03d", 3, 50), "3.050");
}

}  // namespace
}  // namespace vem
