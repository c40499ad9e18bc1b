// The interpreter's control flow: label searches, waits, arithmetic, choices and the
// changes of script file.
#include <set>

#include "game/state/content_tables.h"
#include "script_rig.h"

namespace {

// The label lies above the jump, so the search has to run off the end of the script and go on from
// the top. IF_SMALL jumps while LR_P01 is below 3: it holds at 1 and at 2 and fails at 3, which
// gives two jumps back and then the fall through to LR_P02.
TEST(ScriptSeek, JumpBackFindsTheLabelAfterTheWrap) {
    ScriptRig rig;
    rig.write_script("T1", {
                               "RSET,LR_P01,0",
                               "BACK:",
                               "RADD,LR_P01,1",
                               "IF_SMALL,LR_P01,3,BACK",
                               "RSET,LR_P02,7",
                               "END",
                           });
    rig.start("T1");
    rig.run();
    EXPECT_EQ(get_flag("LR_P01"), 3);
    EXPECT_EQ(get_flag("LR_P02"), 7);
    EXPECT_TRUE(rig.boxes.empty());
    EXPECT_EQ(screen_selector, 0);
    EXPECT_TRUE(rig.ps.leaving);
    // The label line is consumed: after each search the line after it runs first, and the
    // label line itself ran only when the script first passed it.
    int after_label = 0, label_runs = 0;
    // The loop starts at 1 because each step looks at the entry before it. A RADD counts only when
    // it directly follows the IF_SMALL, so the first pass, where RADD follows the label line, is
    // left out.
    for (size_t i = 1; i < rig.executed.size(); ++i) {
        if (rig.executed[i].text == "BACK:") ++label_runs;
        if (rig.executed[i - 1].text == "IF_SMALL,LR_P01,3,BACK" &&
            rig.executed[i].text == "RADD,LR_P01,1") {
            EXPECT_EQ(rig.executed[i].line_number, 3);
            ++after_label;
        }
    }
    EXPECT_EQ(after_label, 2);
    EXPECT_EQ(label_runs, 1);
}

// A label line matches when the name starts in its first column and is followed by a colon, a
// comma or the end of the line. ABCD fails because the name goes on, and a leading space fails
// because it counts as part of the line's text.
TEST(ScriptSeek, LabelLinesMatchByTheLabelRule) {
    const std::pair<const char*, bool> cases[] = {
        {"ABC:", true}, {"ABC,", true}, {"ABC", true}, {"ABCD", false}, {" ABC", false},
    };
    for (const auto& [label_line, found] : cases) {
        ScriptRig rig;
        rig.write_script("T1", {"GOTO,ABC", "RSET,LR_P00,1", label_line, "RSET,LR_P01,1", "END"});
        rig.start("T1");
        rig.run();
        // The line between GOTO and the label stays unexecuted in both outcomes. A failed search
        // reads past it too, but only compares it with the label and then ends the script with a
        // message.
        EXPECT_EQ(get_flag("LR_P00"), 0) << label_line;
        EXPECT_EQ(get_flag("LR_P01"), found ? 1 : 0) << label_line;
        if (found) {
            EXPECT_TRUE(rig.boxes.empty()) << label_line;
        } else {
            ASSERT_EQ(rig.boxes.size(), 1u) << label_line;
            EXPECT_EQ(rig.boxes[0], "Label not found: ABC");
            EXPECT_EQ(screen_selector, 0);
            EXPECT_TRUE(rig.ps.leaving);
        }
    }
}

// The search has to give up after going round the file once, even when the last line is EOS and
// not END. The limit of 100 steps keeps the test finite if it should go round forever.
TEST(ScriptSeek, MissingLabelStopsInAFileEndingInEos) {
    ScriptRig rig;
    rig.write_script("T1", {"GOTO,NOWHERE", "MES,'x'", "EOS"});
    rig.start("T1");
    rig.run(100);
    ASSERT_EQ(rig.boxes.size(), 1u);
    EXPECT_EQ(rig.boxes[0], "Label not found: NOWHERE");
    EXPECT_TRUE(rig.ps.leaving);
}

// Trimming takes trailing characters that cannot belong to a label, lower-case letters among them,
// so abc becomes empty. The command then fails at once without setting seeking, and the box shows
// the name as it was written, not the empty rest.
TEST(ScriptSeek, LabelWithNothingLeftAfterTrimmingIsNotSearched) {
    ScriptRig rig;
    rig.exec("GOTO,abc");
    ASSERT_EQ(rig.boxes.size(), 1u);
    EXPECT_EQ(rig.boxes[0], "Label not found: abc");
    EXPECT_EQ(rig.ps.seeking, 0);
    EXPECT_TRUE(rig.ps.leaving);
}

// When the file runs out, an END is executed in place of a further line. The limit of 20 leaves
// room for repeats of the last line, so a single message request shows that there were none.
TEST(ScriptReading, ScriptWithoutEndEndsInsteadOfRepeatingItsLastLine) {
    ScriptRig rig;
    rig.write_script("T1", {"RSET,LR_P00,1", "MES,'last'"});
    rig.start("T1");
    rig.run(20);
    int messages = 0;
    for (const DisplayRequest& req : rig.requests)
        messages += req.code == REQ_MESSAGE;
    EXPECT_EQ(messages, 1);
    EXPECT_TRUE(rig.ps.leaving);
    EXPECT_EQ(rig.executed.back().text, "END");
}

TEST(ScriptReading, CommentsAreCutWhenALineIsRead) {
    ScriptRig rig;
    rig.write_script("T1", {"WAIT,30 // pause", "END"});
    rig.start("T1");
    // Starting a script already reads its first line, so the buffer and line number can be checked
    // before any step runs. The space before the comment stays in the buffer; it goes only when
    // the line is parsed.
    EXPECT_STREQ(rig.ps.read_buffer, "WAIT,30 ");
    EXPECT_EQ(rig.ps.line_number, 1);
    rig.run(1);
    // The argument counts sixtieths of a second and the duration is in milliseconds: 30 * 1000 /
    // 60 = 500.
    EXPECT_EQ(rig.ps.wait_duration, 500);
}

TEST(ScriptReading, PostReadStepDropsTheMessageWhenAsked) {
    ScriptRig rig;
    rig.write_script("T1", {"RSET,LR_P00,1", "RSET,LR_P00,2", "END"});
    rig.start("T1");
    MessageLine& line = rig.ps.message_lines.emplace_back();
    line.spots.emplace_back();
    // The keyword list holds pointers into the spots owned by the message lines. Both must be
    // emptied together, or the pointers would outlive what they point to.
    rig.ps.keyword_spots.push_back(&line.spots.back());
    rig.ps.clear_message_next = 0;
    read_next_line(rig.ps);
    EXPECT_EQ(rig.ps.message_lines.size(), 1u);
    rig.ps.clear_message_next = 1;
    read_next_line(rig.ps);
    EXPECT_TRUE(rig.ps.message_lines.empty());
    EXPECT_TRUE(rig.ps.keyword_spots.empty());
    EXPECT_EQ(rig.ps.line_number, 3);
}

TEST(ScriptSeek, WrapResetsTheChoiceCursorToTheChapter) {
    ScriptRig rig;
    rig.write_script("T1", {"FIRST:", "RADD,LR_P00,1", "IF_SMALL,LR_P00,2,FIRST", "END"});
    rig.start("T1");
    set_flag("LR_MODE", 0);
    // 99 stands for a cursor that has moved on. The jump to FIRST wraps once, when LR_P00 is 1,
    // and the wrap puts the cursor back to the low 16 bits of the start row selected by LR_MODE.
    rig.ps.choice_table_cursor = 99;
    rig.run();
    EXPECT_EQ(get_flag("LR_P00"), 2);
    EXPECT_EQ(rig.ps.choice_table_cursor, choice_start_rows[0] & 0xFFFF);
}

TEST(ScriptWaits, WaitRunsOnceAtATime) {
    ScriptRig rig;
    rig.exec("WAIT,60");
    EXPECT_TRUE(rig.ps.waiting);
    EXPECT_EQ(rig.ps.wait_duration, 1000);
    EXPECT_EQ(rig.ps.wait_start, 1000u);
    // The clock moves on so that a restarted wait would show in wait_start as well as in the
    // duration. A wait command that comes while another wait runs changes neither.
    rig.clock = 1500;
    rig.exec("WAIT2,10");
    EXPECT_EQ(rig.ps.wait_duration, 1000);
    EXPECT_EQ(rig.ps.wait_start, 1000u);
}

// The arguments are minutes, seconds and sixtieths, counted from TIMER_REST. Each wait lasts from
// the previous time point to the new one, not from the current clock.
TEST(ScriptWaits, TimerWaitsFromOneTimePointToTheNext) {
    ScriptRig rig;
    rig.ps.clear_message_next = 0;
    rig.exec("TIMER_REST");
    rig.exec("TIMER_WAT,0,2,0");
    EXPECT_EQ(rig.ps.wait_duration, 2000);
    EXPECT_TRUE(rig.ps.wait_keeps_message);
    // The flag is cleared by hand to stand for a finished wait, since a wait still running would
    // block the next one.
    rig.ps.waiting = 0;
    rig.exec("TIMER_WAT,0,5,30");
    // The new point is 5 * 1000 + 30 * 1000 / 60 = 5500 ms, and the last one was 2000 ms, which
    // leaves 3500.
    EXPECT_EQ(rig.ps.wait_duration, 3500);
    rig.ps.waiting = 0;
    rig.exec("TIMER_REST");
    rig.exec("TIMER_WAT,1,0,0");
    // TIMER_REST puts the last point back to zero, so one minute is the full 60000 ms and not
    // 60000 - 5500.
    EXPECT_EQ(rig.ps.wait_duration, 60000);
}

TEST(ScriptArithmetic, RegistersChangeAsWritten) {
    struct Case {
        std::vector<std::string> lines;
        const char* name;
        int32_t value;
    };
    // The UP and DOWN commands use a step of 1 when no number is given, and EZA_DOWN stops at 0: 3
    // - 5 gives 0, not -2. RADD has no such limit and wraps around at the end of the 32-bit range.
    // The cases that set no start value count on registers being 0 in a new rig.
    const Case cases[] = {
        {{"RSET,LR_EZA,3", "EZA_DOWN,5"}, "LR_EZA", 0},
        {{"RSET,LR_EZA,3", "EZA_DOWN"}, "LR_EZA", 2},
        {{"RSET,LR_EZA,3", "EZA_UP"}, "LR_EZA", 4},
        {{"RSET,LR_EZA,3", "EZA_UP,4"}, "LR_EZA", 7},
        {{"VAMERE_UP,2", "VAMERE_DOWN,1"}, "LR_VAMERE", 1},
        {{"DORMEK_EP", "DORMEK_EP"}, "LR_DORMEK_EP", 2},
        {{"RSET,LR_P00,6", "RMUL,LR_P00,-7"}, "LR_P00", -42},
        {{"RSET,SR_ED_COUNT,2", "RADD,SR_ED_COUNT,40"}, "SR_ED_COUNT", 42},
        // A name in no table: RADD adds to the row looked up before it.
        {{"RSET,LF_M00,5", "RADD,LF_NO_SUCH_FLAG,3"}, "LF_M00", 8},
        {{"RSET,LR_P00,2147483647", "RADD,LR_P00,1"}, "LR_P00", INT32_MIN},
    };
    for (const Case& c : cases) {
        ScriptRig rig;
        for (const std::string& line : c.lines)
            rig.exec(line);
        EXPECT_EQ(get_flag(c.name), c.value) << c.lines.back();
    }
}

// The draw depends only on the calendar second and the bound, and lies from 0 to the bound minus
// 1. Repeating it within one second therefore gives the same number, and the test has to advance
// the calendar to get others.
TEST(ScriptArithmetic, RandomValuesComeFromTheSecondsSeed) {
    ScriptRig rig;
    rig.exec("RRND,LR_RND,6");
    int first = get_flag("LR_RND");
    EXPECT_GE(first, 0);
    EXPECT_LT(first, 6);
    rig.exec("RRND,LR_RND,6");
    EXPECT_EQ(get_flag("LR_RND"), first); // the same second draws the same value

    std::set<int> values;
    for (int i = 0; i < 50; ++i) {
        rig.calendar += 1;
        rig.exec("RRND,LR_RND,1000");
        values.insert(get_flag("LR_RND"));
    }
    // Draws may coincide, so the test asks for more than 10 different values in 50 seconds rather
    // than 50.
    EXPECT_GT(values.size(), 10u);
    for (const char* line : {"RRND,LR_RND,0", "RRND,LR_RND,-4"}) {
        // A bound of zero or less has to store 0. The 9 put in first shows that the register is
        // really written and not just left alone.
        set_flag("LR_RND", 9);
        rig.exec(line);
        EXPECT_EQ(get_flag("LR_RND"), 0) << line;
    }
}

TEST(ScriptConditions, JumpOnlyWhenTheConditionHolds) {
    struct Case {
        const char* line;
        bool jumps;
    };
    // LR_P00 is 4 and LR_P01 is left at 0. IF_SMALL and IF_LARGE are strict, so both fail on equal
    // values. The two zero tests take no number to compare with, which puts their label one
    // argument earlier.
    const Case cases[] = {
        {"IF_SMALL,LR_P00,5,L", true},
        {"IF_SMALL,LR_P00,4,L", false},
        {"IF_LARGE,LR_P00,3,L", true},
        {"IF_LARGE,LR_P00,4,L", false},
        {"IF_EQ,LR_P00,4,L", true},
        {"IF_EQ,LR_P00,5,L", false},
        {"IF_NOT,LR_P00,5,L", true},
        {"IF_NOT,LR_P00,4,L", false},
        {"IF_ZERO,LR_P01,L", true},
        {"IF_ZERO,LR_P00,L", false},
        {"IF_NOTZERO,LR_P00,L", true},
        {"IF_NOTZERO,LR_P01,L", false},
        {"GOTO,L:", true},
    };
    for (const Case& c : cases) {
        ScriptRig rig;
        set_flag("LR_P00", 4);
        rig.exec(c.line);
        // A jump only stores the trimmed label and sets seeking; finding the line is left to the
        // reading that follows.
        EXPECT_EQ(rig.ps.seeking, c.jumps ? 1 : 0) << c.line;
        if (c.jumps) {
            EXPECT_STREQ(rig.ps.seek_label, "L") << c.line;
        }
    }
}

TEST(ScriptChoices, ConditionOtherThanOneDropsTheRow) {
    ScriptRig rig;
    set_flag("LF_04", 2);
    set_flag("LF_05", 1);
    // The test plays the part of the caller, which adds one after each row. A dropped row takes
    // one off beforehand, so the count goes 1, 1, 2 and ends at the number of rows kept.
    rig.ps.row_count = 0;
    rig.exec("SELDT,\"kept\"");
    rig.ps.row_count += 1;
    rig.exec("SELDT,\"dropped\",LF_04");
    rig.ps.row_count += 1;
    rig.exec("SELDT,\"also kept\",LF_05");
    rig.ps.row_count += 1;
    EXPECT_EQ(rig.ps.row_count, 2);
    ASSERT_EQ(rig.ps.choice_list_count, 2);
    EXPECT_STREQ(rig.ps.choice_entries[rig.ps.choice_list[0]], "kept");
    // Arguments outside a message lose their spaces, so the stored text has 8 characters, which is
    // also the width expected below.
    EXPECT_STREQ(rig.ps.choice_entries[rig.ps.choice_list[1]], "alsokept");
    EXPECT_EQ(rig.ps.choice_width, 8); // the longest text, its quotes not counted

    // While a choice shows, SELECT and SELDT do nothing.
    rig.ps.choice_shown = 1;
    EXPECT_EQ(rig.exec("SELECT,LR_SEL,2").code, REQ_NONE);
    rig.exec("SELDT,\"late\"");
    EXPECT_EQ(rig.ps.choice_list_count, 2);
}

// The position on screen and the row number differ once a row is dropped. With north gone, the
// shown rows are east and west, but they keep the numbers 1 and 2 that the CASE lines use.
TEST(ScriptChoices, DroppedFirstRowShiftsTheShownRowsButNotTheNumbers) {
    ScriptRig rig;
    set_flag("LF_04", 0);
    rig.write_script("T1", {
                               "SELECT,LR_SEL,3",
                               "SELDT,\"north\",LF_04",
                               "SELDT,\"east\"",
                               "SELDT,\"west\"",
                               "SWITCH,LR_SEL,3",
                               "CASE,0,GO_NORTH",
                               "CASE,1,GO_EAST",
                               "CASE,2,GO_WEST:",
                               "GO_NORTH:",
                               "RSET,LR_P00,1",
                               "GOTO,DONE",
                               "GO_EAST:",
                               "RSET,LR_P00,2",
                               "GOTO,DONE",
                               "GO_WEST:",
                               "RSET,LR_P00,3",
                               "DONE:",
                               "END",
                           });
    rig.start("T1");
    rig.ps.choice_table_cursor = 10;
    rig.run();
    ASSERT_TRUE(rig.ps.choice_shown);
    ASSERT_EQ(rig.ps.choice_list_count, 2);
    EXPECT_STREQ(rig.ps.choice_entries[rig.ps.choice_list[1]], "west");
    // Position 1 on screen is west, whose number is 2. LR_SEL gets 2, CASE,2 supplies GO_WEST and
    // LR_P00 ends at 3.
    rig.take_choice(1);
    rig.run();
    EXPECT_EQ(get_flag("LR_SEL"), 2);
    EXPECT_EQ(get_flag("LR_P00"), 3);
    EXPECT_TRUE(rig.called("chosen 10 west GO_WEST"));
    // The cursor moves past all three written rows, the dropped one included: 10 + 3 = 13. The
    // choice is reported with the cursor value from before that move.
    EXPECT_EQ(rig.ps.choice_table_cursor, 13);
    EXPECT_EQ(rig.ps.choice_count, 3);
}

TEST(ScriptChoices, CaseOutsideSwitchOnlySetsTheLabel) {
    ScriptRig rig;
    rig.exec("CASE,0,SOMEWHERE:");
    EXPECT_STREQ(rig.ps.seek_label, "SOMEWHERE");
    EXPECT_EQ(rig.ps.seeking, 0);
}

TEST(ScriptChanges, ExtGotoContinuesInTheOtherFile) {
    ScriptRig rig;
    rig.write_script("A1", {"RSET,LR_P00,1", "EXT_GOTO,B1", "RSET,LR_P01,1", "END"});
    rig.write_script("B1", {"RSET,LR_P02,1", "END"});
    option_settings.auto_quick_save = 2;
    rig.start("A1");
    rig.run();
    EXPECT_STREQ(rig.ps.script_path, "MACRO\\big5\\B1.CPP");
    EXPECT_EQ(rig.ps.previous_line_count, 2);
    EXPECT_EQ(rig.ps.continued_script, 1);
    EXPECT_EQ(rig.ps.autosave_pending, 1);
    EXPECT_EQ(get_flag("LR_P01"), 0);
    EXPECT_EQ(get_flag("LR_P02"), 1);
    EXPECT_EQ(rig.executed.back().line_number, 2); // B1's END

    // The title command ends the continued state set by EXT_GOTO. It also selects the chapter:
    // TITLE_PR_02 sets LR_MODE to 1, and the same index picks the seen mark and the start row of
    // the choice cursor.
    rig.exec("TITLE_SET,TITLE_PR_02");
    EXPECT_EQ(rig.ps.continued_script, 0);
    EXPECT_EQ(get_flag("LR_MODE"), 1);
    EXPECT_EQ(title_seen_marks[1], 1);
    EXPECT_EQ(rig.ps.choice_table_cursor, choice_start_rows[1] & 0xFFFF);
}

TEST(ScriptChanges, ExtGotoToAMissingFileReturnsToTheTitle) {
    ScriptRig rig;
    option_settings.auto_quick_save = 1;
    rig.exec("EXT_GOTO,NOPE");
    ASSERT_EQ(rig.boxes.size(), 1u);
    EXPECT_EQ(rig.boxes[0], "File not found!! MACRO\\big5\\NOPE.CPP");
    EXPECT_TRUE(rig.ps.leaving);
    EXPECT_EQ(screen_selector, 0);
    // Automatic saving is switched on, yet none may be left pending, because the change of script
    // failed and the story is being left.
    EXPECT_EQ(rig.ps.autosave_pending, 0);
}

// END has two meanings here. In the end text it goes back to the place kept in end_text_return and
// gives the keys back; in the story itself it leaves for the title screen.
TEST(ScriptChanges, EndTextReturnsToTheStoryAndEndLeavesForTheTitle) {
    ScriptRig rig;
    rig.write_script("S1", {"RSET,LR_P00,1", "END_TXT", "RSET,LR_P01,5", "END"});
    rig.write("data/End_txt.txt", {"MES,'thanks'", "END"});
    rig.start("S1");
    rig.ps.auto_mode = 1;
    rig.run(2);
    EXPECT_STREQ(rig.ps.script_path, "data\\End_txt.txt");
    EXPECT_EQ(rig.keys_enabled, 0);
    EXPECT_EQ(rig.ps.auto_mode, 0);
    EXPECT_EQ(rig.ps.icon_fade_counter, 15);
    EXPECT_TRUE(rig.called("capture"));
    EXPECT_STREQ(rig.ps.end_text_return.script_path, "MACRO\\big5\\S1.CPP");
    EXPECT_EQ(rig.ps.end_text_return.line_count, 2);

    rig.run(2); // the credits' message and their END
    EXPECT_EQ(rig.requests[2].code, REQ_MESSAGE);
    EXPECT_STREQ(rig.ps.script_path, "MACRO\\big5\\S1.CPP");
    EXPECT_EQ(rig.keys_enabled, 1);
    EXPECT_FALSE(rig.ps.leaving);

    rig.run();
    EXPECT_EQ(rig.executed[4].line_number, 3);
    EXPECT_EQ(rig.executed[4].text, "RSET,LR_P01,5");
    EXPECT_EQ(get_flag("LR_P01"), 5);
    EXPECT_TRUE(rig.ps.leaving);
    EXPECT_EQ(screen_selector, 0);
    // The check on the size comes first because the index below subtracts 2 from an unsigned
    // number.
    ASSERT_GE(rig.calls.size(), 2u);
    // The order matters: the old music stops before the next piece starts, otherwise the stop
    // would silence the new one.
    EXPECT_EQ(rig.calls[rig.calls.size() - 2], "stop_music");
    EXPECT_EQ(rig.calls.back(), "music bgm31 20 1");
}

TEST(ScriptChanges, EndTextResumesAtTheSavePoint) {
    ScriptRig rig;
    rig.write_script("S1", {"SET_SAVPNT", "RADD,LR_P00,1", "END_TXT", "CLR_SAVPNT", "END"});
    rig.write("data/End_txt.txt", {"END"});
    rig.start("S1");
    rig.run(4); // SET_SAVPNT, RADD, END_TXT, the credits' END
    // With a save point set, the stored count is the line before SET_SAVPNT, 1 - 1 = 0, and not
    // the line of END_TXT. Reading on from there executes SET_SAVPNT again.
    EXPECT_EQ(rig.ps.end_text_return.line_count, 0);
    rig.run(1);
    EXPECT_EQ(rig.executed.back().text, "SET_SAVPNT");
    EXPECT_EQ(rig.executed.back().line_number, 1);
}

// With one argument MES has only text and leaves the speaker alone. With two or more, the first is
// the name and the second the text; a third is ignored. The comma splits even inside the quotes,
// which is why the text below keeps its leading space.
TEST(ScriptMessages, SpeakerNameAndText) {
    ScriptRig rig;
    rig.ps.name_changed = 0;
    DisplayRequest req = rig.exec("MES,'text only'");
    EXPECT_EQ(req.code, REQ_MESSAGE);
    EXPECT_STREQ(req.text(0), "text only");
    EXPECT_EQ(rig.ps.name_changed, 0);

    req = rig.exec("MES,'a, b',ignored");
    EXPECT_STREQ(rig.ps.speaker_name, "a");
    EXPECT_STREQ(req.text(0), " b");
    EXPECT_FALSE(req.a[1].has_value());
    EXPECT_EQ(rig.ps.name_changed, 1);

    // A name longer than 63 bytes is cut, on a character boundary.
    std::string name = "x";
    // The name has 1 + 40 * 2 = 81 bytes. The single x in front makes the cut fall evenly: 1 + 31
    // * 2 = 63 bytes, so the limit is filled without splitting a character.
    for (int i = 0; i < 40; ++i)
        name += "\xA7\x41";
    rig.exec("MES,'" + name + "','t'");
    EXPECT_EQ(std::string(rig.ps.speaker_name).size(), 63u);

    // A leading space makes the word differ from MES, and a line of delimiters has no word at all.
    // Neither may ask for anything to be displayed.
    EXPECT_EQ(rig.exec(" MES,'no message'").code, REQ_NONE);
    EXPECT_EQ(rig.exec("',,'").code, REQ_NONE);
}

} // namespace
