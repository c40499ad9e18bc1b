// The reader of script structure (what `gamedata check` and `gamedata tables` read) against
// the game's own line-by-line reader, on one script of every awkward line end and length.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/script/script_structure.h"
#include "script_rig.h"

namespace {

std::string tricky_script() {
    std::string s;
    s += "RSET,,,'LR_P00'\t\t,1\r\n";         // a run of delimiters
    s += "MES,'\xA5\x5C\xA4\x40',//note\r\n"; // Big5 0xA5 0x5C (trail byte '\\'), a comment
    s += "L1:  trailing text\r\n";            // a label with text after it
    s += "\r\n";                              // an empty CR LF line
    s += "CR_ONLY\rLF_ONLY\nAFTER_LF\n\nTWO_CR\r\rEND_CR\r\n";
    s += std::string(300, 'x') + "\r\n"; // longer than the line buffer
    s += "GOTO,L1 // back\r\n";
    s += "END\r\n";
    return s;
}

TEST(ScriptStructure, LinesAreThoseTheGameReads) {
    ScriptRig rig;
    const std::string bytes = tricky_script();
    std::filesystem::create_directories(rig.root / "MACRO/big5");
    std::ofstream(rig.root / "MACRO/big5/T.CPP", std::ios::binary) << bytes;

    std::vector<std::string> game;
    ASSERT_TRUE(open_script(rig.ps, "MACRO\\big5\\T.CPP"));
    for (read_next_line(rig.ps); !rig.ps.script_at_end; read_next_line(rig.ps)) {
        game.push_back(rig.ps.read_buffer);
        EXPECT_EQ(rig.ps.line_number, static_cast<int>(game.size()));
    }

    ScriptStructure st;
    read_script_structure(bytes.data(), bytes.size(), &st);
    EXPECT_EQ(st.lines, game);

    // What the rule makes of it: the LF after AFTER_LF and the second CR after TWO_CR are
    // the skipped terminators, so neither gives an empty line; a CR LF at the end does.
    const std::vector<std::string> expected = {"RSET,,,'LR_P00'\t\t,1",
                                               "MES,'\xA5\x5C\xA4\x40',",
                                               "L1:  trailing text",
                                               "",
                                               "CR_ONLY",
                                               "LF_ONLY",
                                               "AFTER_LF",
                                               "TWO_CR",
                                               "END_CR",
                                               std::string(256, 'x'),
                                               std::string(44, 'x'),
                                               "GOTO,L1 ",
                                               "END",
                                               ""};
    EXPECT_EQ(st.lines, expected);
    EXPECT_EQ(st.keys[2], "L1");
    EXPECT_EQ(st.first_end, 12);
}

// Choice blocks take the lines their executors read, whatever they hold; TITLE_SET lines
// are found wherever they stand.
TEST(ScriptStructure, ChoiceBlocksAndTitles) {
    const std::string s = "TITLE_SET,TITLE_A\r\n"
                          "SELECT,LR_SEL,2\r\nSELDT,\"a\"\r\nSELDT,\"b\",LF_T00\r\n"
                          "SWITCH,LR_SEL,2\r\nCASE,0,X_1A\r\nCASE,1,X_1B\r\n"
                          "TITLE_SET , TITLE_B // next\r\n"
                          "SELECT,LR_SEL,3\r\nSELDT,\"c\"\r\n";
    ScriptStructure st;
    read_script_structure(s.data(), s.size(), &st);
    ASSERT_EQ(st.choices.size(), 2u);
    EXPECT_EQ(st.choices[0].select_line, 1);
    EXPECT_EQ(st.choices[0].rows, (std::vector<int>{2, 3}));
    EXPECT_EQ(st.choices[0].switch_line, 4);
    EXPECT_EQ(st.choices[0].cases, (std::vector<int>{5, 6}));
    // Cut short by the end of the file, and no SWITCH.
    EXPECT_EQ(st.choices[1].count, 3);
    EXPECT_EQ(st.choices[1].rows, (std::vector<int>{9, 10}));
    EXPECT_EQ(st.choices[1].switch_line, -1);
    ASSERT_EQ(st.titles.size(), 2u);
    EXPECT_EQ(st.titles[1].line, 7);
    EXPECT_EQ(st.titles[1].title, "TITLE_B");
}

} // namespace
