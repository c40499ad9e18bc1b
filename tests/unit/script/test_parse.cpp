// Cutting script lines into tokens, the label rule and the command-word match.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/script/command_table.h"
#include "game/script/script_reader.h"

namespace {

std::vector<std::string> tokens_of(const char* line) {
    ParsedLine parsed;
    parse_line(line, &parsed);
    return std::vector<std::string>(parsed.tokens, parsed.tokens + parsed.count);
}

using Tokens = std::vector<std::string>;

struct ParseCase {
    const char* line;
    Tokens tokens;
};

TEST(ScriptParseLine, SplitsAndCleansTokens) {
    const ParseCase cases[] = {
        // A message keeps its spaces; the comma still splits.
        {"MES,'a, b'", {"MES", "a", " b"}},
        // Anything else loses its spaces.
        {"BG_DSP , BG_A01A", {"BG_DSP", "BG_A01A"}},
        // A run of delimiters is one; none at the ends.
        {"A,,B", {"A", "B"}},
        {",'\tA\t',", {"A"}},
        {"',\t,'", {}},
        {"", {}},
        // A space is no delimiter; an argument of spaces only becomes empty.
        {"SYS_WIND,   ,X", {"SYS_WIND", "", "X"}},
        // Double quotes are ordinary characters.
        {"SELDT,\"yes\",LF_04", {"SELDT", "\"yes\"", "LF_04"}},
        // A token ends before "//" once its spaces are gone.
        {"WAIT,3/ /0", {"WAIT", "3"}},
        // A leading space makes MES a plain (cleaned) command word.
        {" MES,'x y'", {"MES", "xy"}},
        // Big5 text: lead bytes of 0x81 and more, trail bytes below 0x80 are kept as written.
        {"MES,'\xA7\x41\xA6\x6E'", {"MES", "\xA7\x41\xA6\x6E"}},
    };
    for (const ParseCase& c : cases)
        EXPECT_EQ(tokens_of(c.line), c.tokens) << c.line;
}

TEST(ScriptParseLine, MessageFlagFollowsTheRawWord) {
    ParsedLine parsed;
    parse_line("MESSAGE,x", &parsed);
    EXPECT_EQ(parsed.message, 1);
    parse_line(" MES,x", &parsed);
    EXPECT_EQ(parsed.message, 0);
    EXPECT_STREQ(parsed.raw0, " MES");
}

TEST(ScriptParseLine, LimitsHold) {
    // At most 16 tokens.
    std::string many = "CMD";
    for (int i = 1; i < 30; ++i) {
        many += ',';
        many += std::to_string(i);
    }
    ParsedLine parsed;
    parse_line(many.c_str(), &parsed);
    ASSERT_EQ(parsed.count, TOKEN_MAX);
    EXPECT_STREQ(parsed.tokens[15], "15");
    EXPECT_EQ(parsed.arg(16), nullptr);

    // A cleaned token keeps 127 bytes, and never half of a Big5 character.
    std::string long_arg(200, 'x');
    parse_line(("CMD," + long_arg).c_str(), &parsed);
    EXPECT_EQ(std::string(parsed.tokens[1]).size(), 127u);
    std::string big5 = "C,";
    for (int i = 0; i < 100; ++i)
        big5 += "\xA7\x41";
    parse_line(big5.c_str(), &parsed);
    EXPECT_EQ(std::string(parsed.tokens[1]).size(), 126u); // 63 whole characters

    // Only the 256 bytes of a line buffer are looked at.
    std::string overlong = "MES," + std::string(400, 'y');
    parse_line(overlong.c_str(), &parsed);
    EXPECT_EQ(std::string(parsed.tokens[1]).size(), 252u);
}

TEST(ScriptParseLine, NumbersReadLikeAtoi) {
    const std::pair<const char*, int> cases[] = {
        {"30", 30}, {" -12x", -12}, {"+7", 7}, {"abc", 0}, {"", 0}, {"99999999999", 2147483647},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(script_atoi(text), value) << text;
    ParsedLine parsed;
    parse_line("WAIT", &parsed);
    EXPECT_EQ(parsed.num(1), 0); // missing
}

TEST(ScriptLabels, TrimmingRemovesTrailingNonLabelCharacters) {
    const std::pair<const char*, const char*> cases[] = {
        {"ABC:", "ABC"}, {"ABC", "ABC"},   {"SCENE2:", "SCENE2"}, {"ABCd", "ABC"},
        {"abc", ""},     {" ABC", " ABC"}, {"A_1-", "A_1"},
    };
    for (const auto& [name, trimmed] : cases) {
        char out[64];
        trim_label(name, out, sizeof(out));
        EXPECT_STREQ(out, trimmed) << name;
    }
}

TEST(ScriptCommandTable, MatchesWholeWordsExactly) {
    ASSERT_NE(find_command("BG_DSP"), nullptr);
    EXPECT_STREQ(find_command("BG_DSP")->word, "BG_DSP");
    EXPECT_STREQ(find_command("BG_DSPEX")->word, "BG_DSPEX");
    for (const char* word : {"bg_dsp", "BG_DSP_", "BG_DS", "MES", "", "END "})
        EXPECT_EQ(find_command(word), nullptr) << word;

    // Every word of the table is found as itself, and no word is listed twice.
    int count = 0;
    const ScriptCommand* list = command_list(&count);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(find_command(list[i].word), &list[i]) << list[i].word;
        // The checker reads the argument kinds: a letter it does not know would leave the
        // argument unchecked without a word.
        for (const char* k = list[i].args; *k; ++k)
            EXPECT_NE(std::strchr("LFBCSMVXTPNlfbcsmvxtp.", *k), nullptr) << list[i].word;
    }
}

} // namespace
