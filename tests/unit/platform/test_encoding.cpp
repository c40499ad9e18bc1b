// Big5 <-> UTF-8 at the edges, with the game's own codes 0xC6A1-0xC8FE left unmapped.
#include <gtest/gtest.h>

#include "platform/platform.h"

namespace {

TEST(Encoding, RoundTripsTextAndRefusesTheReservedCodes) {
    const struct {
        const char* big5;
        const char* utf8;
    } both_ways[] = {
        {"", ""},
        {"Orvinel 1.0\r\n", "Orvinel 1.0\r\n"},
        {"\xAC\x4F\xA7\x5F\xAD\x6E\xB5\xB2\xA7\xF4\xB9\x43\xAA\xB1", "是否要結束遊玩"},
        {"\xC2\xF7\xB6\x7D", "離開"},
        {"MACRO\\big5\\\xA4\xA4.CPP", "MACRO\\big5\\中.CPP"},
    };
    for (const auto& c : both_ways) {
        EXPECT_EQ(plat::big5_to_utf8(c.big5), c.utf8);
        EXPECT_EQ(plat::utf8_to_big5(c.utf8), c.big5);
    }
    // The game's special characters show as "?" and nothing turns into them (the system
    // table gives them private-use characters).
    EXPECT_EQ(plat::big5_to_utf8("a\xC6\xA1"
                                 "b\xC7\x40\xC8\xFE"
                                 "c"),
              "a?b??c");
    EXPECT_EQ(plat::utf8_to_big5("\xEF\x9A\xB1"), "?"); // U+F6B1
    // Broken input: a lone lead byte, a lead byte before a control character, bad UTF-8
    // and characters Big5 lacks.
    EXPECT_EQ(plat::big5_to_utf8("\xA4"), "?");
    EXPECT_EQ(plat::big5_to_utf8("\xA4\n"), "?\n");
    EXPECT_EQ(plat::utf8_to_big5("\xE4\xB8"), "??");
    EXPECT_EQ(plat::utf8_to_big5("\xF0\x9F\x98\x80x"), "?x");
}

} // namespace
