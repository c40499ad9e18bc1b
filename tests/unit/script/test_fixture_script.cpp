// A fixture story that uses every command word runs from its first line to the title
// screen without a fault: Big5 text, CR LF line ends, a second script and the end text.
#include <set>

#include "game/script/command_table.h"
#include "script_rig.h"

namespace {

TEST(ScriptFixture, EveryCommandRunsThrough) {
    ScriptRig rig;
    set_file_root(ORV_FIXTURES_DIR "/scripts");
    set_flag("LF_04", 0);
    rig.start("ALL_A");
    rig.run(2000);
    ASSERT_TRUE(rig.ps.choice_shown);
    ASSERT_EQ(rig.ps.choice_list_count, 1); // the second row's condition fails
    EXPECT_STREQ(rig.ps.choice_entries[rig.ps.choice_list[0]], "\xA6\x56\xA5\x5F\xA8\xAB");
    rig.take_choice(0);
    rig.run(2000);

    EXPECT_TRUE(rig.boxes.empty()) << rig.boxes.front();
    EXPECT_TRUE(rig.ps.leaving);
    EXPECT_EQ(screen_selector, 0);
    EXPECT_STREQ(rig.ps.script_path, "MACRO\\big5\\ALL_B.CPP");
    EXPECT_EQ(get_flag("LR_P09"), 0); // every line a jump passes over stayed unexecuted
    EXPECT_EQ(get_flag("LR_P00"), 9);
    EXPECT_EQ(get_flag("LR_SEL"), 0);
    EXPECT_EQ(rig.keys_enabled, 1);

    // Every word of the vocabulary was executed at least once.
    std::set<std::string> seen;
    for (const ExecutedLine& line : rig.executed) {
        ParsedLine parsed;
        parse_line(line.text.c_str(), &parsed);
        if (parsed.count > 0) seen.insert(parsed.word());
    }
    int count = 0;
    const ScriptCommand* list = command_list(&count);
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(seen.count(list[i].word)) << list[i].word;
    EXPECT_TRUE(seen.count("MES"));
}

} // namespace
