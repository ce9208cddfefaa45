/*
 * Checks that copying into a fixed char16_t field stops one short of its size, terminates it and
 * zeroes what follows, and that an unterminated field is read to its full length.
 */
#include "settings/text.h"

#include <gtest/gtest.h>

namespace vem {
namespace {

TEST(FieldText, CopyIsBoundedTerminatedAndClearsTheRest) {
    char16_t field[5];
    std::fill(std::begin(field), std::end(field), u'#');
    // Five slots hold four characters and the terminator, so copyText returns 4.
    EXPECT_EQ(copyText(field, u"abcdefg"), 4u);
    EXPECT_EQ(textView(field), u"abcd");
    EXPECT_EQ(field[4], u'\0');

    EXPECT_EQ(copyText(field, u"x"), 1u);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(field[i], u'\0');
}

TEST(FieldText, UnterminatedFieldIsReadToItsCapacity) {
    const char field[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(textView(field), "abcd");
    EXPECT_TRUE(textEquals(field, std::string_view("abcd")));
    EXPECT_FALSE(textEquals(field, std::string_view("abcde")));
}

}  // namespace
}  // namespace vem
