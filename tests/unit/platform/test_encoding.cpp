// Big5 <-> UTF-8 at the edges, with the game's own codes 0xC6A1-0xC8FE left unmapped.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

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

TEST(Encoding, StrictFormsConvertExactlyOrSayWhere) {
    std::string out;
    plat::EncodingProblem problem;
    ASSERT_EQ(plat::utf8_to_big5_strict("MES,是否要結束遊玩", &out, &problem), 1);
    EXPECT_EQ(out, "MES,\xAC\x4F\xA7\x5F\xAD\x6E\xB5\xB2\xA7\xF4\xB9\x43\xAA\xB1");
    ASSERT_EQ(plat::big5_to_utf8_strict(out, &out, &problem), 1);
    EXPECT_EQ(out, "MES,是否要結束遊玩");

    const struct {
        bool to_big5;
        std::string in;
        size_t offset;
        int column;
        const char* message;
        const char* before; // what converted ahead of the fault
    } faults[] = {
        {true, "ab\xF0\x9F\x98\x80", 2, 3, "the character \"\xF0\x9F\x98\x80\" has no Big5 code",
         "ab"},
        {true, "中简", 3, 2, "the character \"简\" has no Big5 code", "\xA4\xA4"},
        {true, "x\xE4\xB8", 1, 2, "the byte 0xE4 is not UTF-8", "x"},
        // U+F6B1 is where the system table puts 0xC6A1.
        {true, "\xEF\x9A\xB1", 0, 1,
         "the character \"\xEF\x9A\xB1\" maps to the reserved Big5 range C6A1-C8FE", ""},
        {true, std::string("a\0b", 3), 1, 2, "a NUL byte", "a"},
        {false, "\xA4\xA4\xC6\xA1", 2, 2,
         "the code 0xC6A1 is one of the game's own characters (C6A1-C8FE)", "中"},
        {false, "ab\xA4", 2, 3, "the byte 0xA4 starts no Big5 character", "ab"},
        {false, "\xA4\n", 0, 1, "the byte 0xA4 starts no Big5 character", ""},
        {false, "\xA3\xFF", 0, 1, "the byte 0xA3 starts no Big5 character", ""},
        {false, "\xA3\xC0", 0, 1, "the code 0xA3C0 is not in Big5", ""},
        {false, "\x80@", 0, 1, "the byte 0x80 starts no Big5 character", ""},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.message);
        problem = {};
        const int ok = f.to_big5 ? plat::utf8_to_big5_strict(f.in, &out, &problem)
                                 : plat::big5_to_utf8_strict(f.in, &out, &problem);
        EXPECT_EQ(ok, 0);
        EXPECT_EQ(problem.offset, f.offset);
        EXPECT_EQ(problem.column, f.column);
        EXPECT_EQ(problem.message, f.message);
        EXPECT_EQ(out, f.before);
    }
    EXPECT_EQ(plat::big5_to_utf8_strict("\xA4", &out, nullptr), 0);
}

TEST(Encoding, ConvertsOnSeveralThreadsAtOnce) {
    // Each thread has its own conversion state: text converted side by side comes out whole.
    const std::string big5 = "\xAC\x4F\xA7\x5F\xAD\x6E\xB5\xB2\xA7\xF4\xB9\x43\xAA\xB1";
    std::vector<int> wrong(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                if (plat::utf8_to_big5(plat::big5_to_utf8(big5)) != big5) wrong[t]++;
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

} // namespace
