// Saving and loading a game: the state capture at a moment of play, the slot file written
// and read back into the load buffer, the loaded() game's set-up, and what the restored play
// screen then shows and does. Each case plays a small script to the moment it saves at.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "a_lib/a_file.h"
#include "a_lib/a_input.h"
#include "game/play/dispatch.h"
#include "game/play/play_screen.h"
#include "game/play/state_capture.h"
#include "game/scene/effects.h"
#include "game/scene/scene.h"
#include "game/script/script_services.h"
#include "game/state/flag_store.h"
#include "game/state/slot_file.h"
#include "game/state/system_data.h"
#include "newlib/graph.h"
#include "tests/unit/play/play_fixture.h"

namespace {

// Plays a script on one play screen, takes its state through a slot file on disk and starts a
// second play screen from it, so the two can be compared by field, by encoded byte and by pixel.
// The order is play(), then save_and_load(), then the checks on loaded(); after_fade_in() comes
// before checks that need the settled picture. The save record, load buffer, flags, option
// settings and list of music calls are globals shared by both screens. Tests with several rounds
// call TearDown and SetUp between them, and the last tests check records and quick saves made
// without a slot load.
constexpr uint32_t SKY = 0xFF305070, RED = 0xFFC02020;

struct MusicCall {
    std::string name;
    int volume = -1, repeat = -1;
};
std::vector<MusicCall> g_music;
void record_music(const char* name, int volume, int repeat) {
    // A null name is stored as an empty string, since a std::string cannot be built from a null
    // pointer.
    g_music.push_back({name ? name : "", volume, repeat});
}

class SaveRestoreTest : public PlayTest {
  protected:
    void SetUp() override {
        PlayTest::SetUp();
        start();
        write_pictures("interface\\bg\\bg_plain", 800, 600, {SKY});
        write_pictures("interface\\char\\ch\\ch_red", 100, 100, {RED, RED, RED, RED, RED}, 1);
        option_settings.message_speed = 3;
        // Automatic quick saves are off unless a test turns them on after SetUp.
        option_settings.auto_quick_save = 0;
        screen_selector = 3;
        current_save_record = SaveRecord{};
        load_buffer = SaveRecord{};
        g_music.clear();
        script_services().play_music = record_music;
        std::filesystem::create_directories(dir_ + "/save");
        played_ = std::make_unique<PlayScreen>();
        loaded_ = std::make_unique<PlayScreen>();
    }
    void TearDown() override {
        // This also runs on a screen that save_and_load() has already torn down and on one that
        // was never set up, so the tear-down has to stand both. It must come before the objects
        // are released.
        for (PlayScreen* p : {played_.get(), loaded_.get()})
            tear_down_play_screen(*p);
        played_.reset();
        loaded_.reset();
        PlayTest::TearDown();
    }

    // Plays script S until it waits for the player (a finished message or a choice).
    void play(const std::vector<std::string>& lines) {
        write_script("S", lines);
        // A fatal assertion leaves only this helper, not the test that called it, so the test's
        // later checks still run after a failure here.
        ASSERT_EQ(set_up_play_screen(played(), "MACRO\\big5\\S.CPP"), 1);
        // The time limit turns a script that never waits into a failed assertion instead of an
        // endless loop.
        const uint32_t until = tick_clock() + 3000;
        // All these conditions are needed: a script can stop stepping while text is still being
        // revealed or a WAIT runs, and neither is a moment at which the player is asked for
        // anything.
        while (!(!played().stepping && !played().text_revealing && !played().waiting &&
                 (played().window_open || played().choice_shown)) &&
               tick_clock() < until)
            play_pass(played());
        ASSERT_FALSE(played().stepping) << "the script never waited";
        run_for(played(), 100); // a few more frames of the waiting screen
    }

    // The state captured, slot 1 written and read back into the load buffer, the locals
    // cleared as by another game in between, and the game loaded into `loaded()`.
    void save_and_load() {
        capture_state(played());
        // Copied before the slot number is set and before the load, because current_save_record
        // goes on changing with the loaded game.
        captured = current_save_record;
        Surface still, thumbnail;
        build_scene_snapshot(played(), &still);
        ASSERT_EQ(thumbnail.Create(THUMBNAIL_WIDTH, THUMBNAIL_HEIGHT, THUMBNAIL_BITS), 1);
        thumbnail.StretchBlit(0, 0, THUMBNAIL_WIDTH, THUMBNAIL_HEIGHT, &still, 0, 0, 800, 600);
        current_save_record.slot_number = 1;
        ASSERT_EQ(write_slot_file(thumbnail), 1);
        SlotEntry entry;
        ASSERT_EQ(read_slot_file("save\\1.sav", &entry), 1);
        take_into_load_buffer(entry, "save\\1.sav");
        std::vector<uint8_t> written(SAVE_RECORD_SIZE), read(SAVE_RECORD_SIZE);
        // The slot number was set after the copy in captured was taken, and the save time belongs
        // to the writing of the file, so both are made equal before the comparison.
        SaveRecord without_time = load_buffer;
        without_time.save_time = captured.save_time;
        without_time.slot_number = captured.slot_number;
        // Comparing the encoded bytes covers what the file holds and ignores padding inside the
        // structure.
        encode_record(captured, written.data());
        encode_record(without_time, read.data());
        ASSERT_EQ(written, read) << "the record comes back from the file as captured";

        // The picture must be taken before the tear-down and the load, which can change the same
        // screen.
        screen_before = screen_pixels();
        tear_down_play_screen(played());
        // With the flags, registers and last lookup wiped, values found after the load can only
        // have come from the record.
        reset_locals();
        last_lookup() = LastLookup{};
        ASSERT_EQ(set_up_loaded_game(loaded()), 1);
    }

    // The loaded() game's fade-in run out.
    void after_fade_in() {
        const uint32_t until = tick_clock() + 2000;
        // While the fade-in runs, the picture is a blend, and comparing it with screen_before
        // would fail.
        while (loaded().fade_in && tick_clock() < until)
            play_pass(loaded());
        ASSERT_EQ(loaded().fade_in, 0);
        run_for(loaded(), 100);
    }

    std::vector<uint8_t> screen_pixels() const {
        std::vector<uint8_t> px;
        // Rows are copied one at a time through their own pointers, 800 * 4 = 3200 bytes each, so
        // padding between rows does not enter the comparison.
        for (int y = 0; y < 600; ++y)
            px.insert(px.end(), screen_.rows[y], screen_.rows[y] + 800 * 4);
        return px;
    }

    // The object outlives its tear-down, so tests may still read plain fields such as
    // choice_table_cursor from it after save_and_load().
    PlayScreen& played() { return *played_; }
    PlayScreen& loaded() { return *loaded_; }
    std::unique_ptr<PlayScreen> played_, loaded_;
    SaveRecord captured;
    std::vector<uint8_t> screen_before;
};

std::vector<std::string> texts(const PlayScreen& ps) {
    std::vector<std::string> out;
    for (const MessageLine& l : ps.message_lines)
        out.push_back(l.display_text);
    return out;
}

TEST_F(SaveRestoreTest, ThreeMessageLinesWithTheirKeywords) {
    for (int speed : {3, 1}) {
        SCOPED_TRACE("message speed " + std::to_string(speed));
        // The test framework has already run SetUp once, so each round first takes that state
        // down; the framework's own TearDown closes the last round.
        TearDown();
        SetUp();
        play({"BG_DSP,BG_PLAIN", "MES,'first %TS005key%TE line'", "MES,'second line'",
              "MES,'third %TS007word%TE%K'", "END"});
        // Taken now because save_and_load() tears the played screen down.
        const std::vector<std::string> shown = texts(played());
        ASSERT_EQ(shown.size(), 3u);
        // Changed only after playing, so the script runs at speed 3 in both rounds and only the
        // load sees the other speed.
        option_settings.message_speed = static_cast<int16_t>(speed);
        save_and_load();
        // The line number counts the lines read: BG_DSP and three MES lines make 4.
        EXPECT_EQ(captured.resume_line, 4);
        EXPECT_EQ(captured.keyword_spots[0].tip, 5);
        EXPECT_EQ(captured.keyword_spots[1].tip, -1);
        // Each message line has three keyword places, so the first keyword of the third line
        // stands at 2 * 3 = 6. Unused places hold -1, and the restored list leaves them out.
        EXPECT_EQ(captured.keyword_spots[6].tip, 7);
        EXPECT_EQ(captured.message_lines[3].display_text[0], '\0');

        EXPECT_EQ(texts(loaded()), shown);
        ASSERT_EQ(loaded().keyword_spots.size(), 2u);
        EXPECT_STREQ(loaded().keyword_spots[0]->text, "key");
        EXPECT_EQ(loaded().keyword_spots[0]->tip_number, 5);
        EXPECT_STREQ(loaded().keyword_spots[1]->text, "word");
        EXPECT_EQ(loaded().keyword_spots[1]->tip_number, 7);
        EXPECT_EQ(loaded().window_open, 1);
        EXPECT_EQ(loaded().stepping, 0);
        EXPECT_EQ(loaded().line_number, 4);
        EXPECT_STREQ(loaded().read_buffer, "MES,'third %TS007word%TE%K'");
        // Speed 3 shows the restored text whole. Speed 1 reveals all three lines afresh, although
        // they were complete when the game was saved.
        EXPECT_EQ(loaded().text_revealing, speed == 3 ? 0 : 1);
        for (const MessageLine& l : loaded().message_lines)
            EXPECT_EQ(l.reveal_pending, speed == 3 ? 0 : 1);
        run_for(loaded(), 3000); // revealing from the start at speed 1
        EXPECT_EQ(loaded().text_revealing, 0);
        EXPECT_EQ(texts(loaded()), shown);
        if (speed == 3) {
            EXPECT_EQ(screen_pixels(), screen_before) << "the window shows as it did";
        }
    }
}

TEST_F(SaveRestoreTest, SavePointResumesAtItsLineWithAnEmptyWindow) {
    play({"BG_DSP,BG_PLAIN", "RADD,LR_P00,1", "SET_SAVPNT", "MES,'at the point%K'", "END"});
    save_and_load();
    EXPECT_EQ(played().clear_message_next, 1) << "the capture clears the window on the next line";
    // Two lines were read before SET_SAVPNT, so the record points back to RADD and not to the
    // message on the screen.
    EXPECT_EQ(captured.resume_line, 2);
    EXPECT_EQ(captured.save_point_set, 1);
    for (const SavedMessageLine& l : captured.message_lines)
        EXPECT_EQ(l.display_text[0], '\0');
    for (const SavedKeywordSpot& k : captured.keyword_spots)
        EXPECT_EQ(k.tip, -1);

    EXPECT_TRUE(loaded().message_lines.empty());
    // Unlike a load at a message, the script runs on at once instead of waiting for the player.
    EXPECT_EQ(loaded().stepping, 1);
    EXPECT_EQ(loaded().clear_message_next, 1);
    EXPECT_EQ(loaded().line_number, 2);
    EXPECT_STREQ(loaded().read_buffer, "RADD,LR_P00,1") << "the save point's line runs again";
    EXPECT_EQ(get_flag("LR_P00"), 1);
    run_for(loaded(), 1000);
    // RADD made the register 1 before the save, the record brought that 1 back, and running the
    // line again adds another: 1 + 1 = 2.
    EXPECT_EQ(get_flag("LR_P00"), 2);
    EXPECT_EQ(texts(loaded()), std::vector<std::string>{"at the point"});
}

TEST_F(SaveRestoreTest, ChoiceRestoresItsRowsAndCursorAndBranches) {
    const std::vector<std::string> script = {"BG_DSP,BG_PLAIN",
                                             "SELECT,LR_SEL,3",
                                             "SELDT,\"aa\"",
                                             "SELDT,\"bb\",LF_T00",
                                             "SELDT,\"cc\"",
                                             "SWITCH,LR_SEL,3",
                                             "CASE,0,LA",
                                             "CASE,1,LB",
                                             "CASE,2,LC",
                                             "LA:",
                                             "RSET,LR_P01,10",
                                             "EOS",
                                             "LB:",
                                             "RSET,LR_P01,11",
                                             "EOS",
                                             "LC:",
                                             "RSET,LR_P01,12",
                                             "MES,'c%K'",
                                             "END"};
    // -1 means that no row is highlighted; 1 is the second visible row.
    for (int cursor : {-1, 1}) {
        SCOPED_TRACE("cursor " + std::to_string(cursor));
        TearDown();
        SetUp();
        play(script);
        ASSERT_EQ(played().choice_shown, 1);
        ASSERT_EQ(played().choice_list_count, 2) << "bb is hidden by its flag";
        played().choice_cursor = static_cast<int16_t>(cursor);
        save_and_load();
        // Only the visible rows are saved, closed up, so "cc" moves from the third place in the
        // script to the second in the record.
        EXPECT_STREQ(captured.choice_rows[0], "aa");
        EXPECT_STREQ(captured.choice_rows[1], "cc");
        EXPECT_EQ(captured.choice_rows[2][0], '\0');
        EXPECT_EQ(captured.clear_message, 1);

        EXPECT_EQ(loaded().choice_shown, 1);
        EXPECT_EQ(loaded().window_open, 1);
        EXPECT_EQ(loaded().stepping, 0);
        EXPECT_EQ(loaded().choice_cursor, cursor);
        ASSERT_EQ(loaded().choice_list_count, 2);
        EXPECT_STREQ(loaded().choice_entries[loaded().choice_list[0]], "aa");
        EXPECT_STREQ(loaded().choice_entries[loaded().choice_list[1]], "cc");
        EXPECT_EQ(loaded().autosave_pending, 1) << "a game loaded() at a choice quick-saves again";
        EXPECT_EQ(loaded().choice_table_cursor, played().choice_table_cursor);
        after_fade_in();
        // The cursor was set after the last frame was drawn, so screen_before never shows a
        // highlight and can only match the round without one.
        if (cursor < 0) {
            EXPECT_EQ(screen_pixels(), screen_before) << "the box with no row highlighted";
        }
        // The option is 0 in this test, so the file comes from the pending flag that the load
        // sets, not from the setting.
        EXPECT_TRUE(file_exists("save\\1.qsv")) << "the quick save of the restored choice";
        // The second row is the script's third line: the restored entry keeps that number.
        loaded().choice_cursor = 1;
        // The cooldown is cleared so that it cannot hold back the advance requested on the next
        // line.
        input_state().input_cooldown = 0;
        loaded().auto_advance_request = 1;
        run_for(loaded(), 500);
        // The chosen row "cc" is visible row 1 but script row 2, so LR_SEL becomes 2, SWITCH goes
        // to LC and LR_P01 becomes 12. Numbering by visible rows would give 1, then LB and 11.
        EXPECT_EQ(get_flag("LR_SEL"), 2);
        EXPECT_EQ(get_flag("LR_P01"), 12);
    }
}

TEST_F(SaveRestoreTest, SnowstormComesBackWithScatteredFlakes) {
    play({"BG_DSP,BG_PLAIN", "EFF_SNOWSTORM_L2", "MES,'snow%K'", "END"});
    ASSERT_EQ(played().effects[0].active, 1);
    SnowState& snow = snow_state();
    // Values a restored storm should not keep: the load has to put the factor back to 256 and take
    // the wind from the flag.
    snow.speed_factor = 1;
    snow.wind = 1;
    for (StormFlake& f : snow.storm)
        f.y = 5000; // far below the screen: a restore that does not scatter leaves them there
    save_and_load();
    EXPECT_EQ(captured.effects[0].kind, EFFECT_SNOWSTORM);
    EXPECT_EQ(captured.effects[0].level, 2);
    EXPECT_EQ(loaded().effects[0].kind, EFFECT_SNOWSTORM);
    EXPECT_EQ(loaded().effects[0].active, 1);
    EXPECT_EQ(snow.speed_factor, 256);
    EXPECT_EQ(snow.wind, 0) << "the wind from the slot's flag";
    // last_y starts outside the accepted range, so the first flake on the screen counts as a
    // change.
    int on_screen = 0, distinct_y = 0, last_y = -1000;
    for (const StormFlake& f : snow.storm) {
        on_screen += f.y >= -50 && f.y < 600 && f.x >= -50 && f.x < 800;
        // Counts changes of height from one flake to the next, not different heights overall;
        // flakes stacked at one height would give only 1.
        distinct_y += f.y != last_y;
        last_y = f.y;
    }
    EXPECT_EQ(on_screen, SNOWSTORM_FLAKES);
    EXPECT_GT(distinct_y, SNOWSTORM_FLAKES / 2);
}

TEST_F(SaveRestoreTest, CharacterMusicFlagsAndRegisters) {
    play({"BG_DSP,BG_PLAIN", "CHR_DSP0,CH_RED,CHR_LEFT", "BGM_STA,BGM05", "RSET,LR_P02,-7",
          "RSET,LF_T01,1", "TITLE_SET,PR_01", "MES,'here%K'", "END"});
    // Set after BGM_STA has run, so the check below can tell the current setting from the volume
    // stored when the music began.
    option_settings.music_volume = 30;
    played().continued_script = 1;
    played().previous_line_count = 77;
    get_flag("LR_P02"); // the last lookup the record keeps
    const LastLookup lookup = last_lookup();
    // Both tables are copied whole before the save, so a register or flag changed by mistake shows
    // up even if the script never names it.
    std::vector<int32_t> lr(flag_values(TABLE_LR), flag_values(TABLE_LR) + LR_COUNT);
    std::vector<int32_t> lf(flag_values(TABLE_LF), flag_values(TABLE_LF) + LF_COUNT);
    // Drops the call made by BGM_STA while playing, so that the single call expected below is the
    // one from the load.
    g_music.clear();
    save_and_load();
    EXPECT_EQ(captured.local_registers[SAVED_LR_MARKER], SAVE_RECORD_MARKER);
    // The record keeps the cursor as a 16-bit value, so the expected value is narrowed in the same
    // way.
    EXPECT_EQ(captured.local_registers[SAVED_LR_CHOICE_TABLE_CURSOR],
              static_cast<int16_t>(played().choice_table_cursor));
    EXPECT_EQ(captured.local_flags[SAVED_LF_CONTINUED_SCRIPT], 1);
    EXPECT_EQ(captured.local_flags[SAVED_LF_PREVIOUS_LINE_COUNT], 77);

    // The flags and registers as saved: the four replaced words hold the play screen's values.
    lr[SAVED_LR_CHOICE_TABLE_CURSOR] = static_cast<int16_t>(played().choice_table_cursor);
    lr[SAVED_LR_MARKER] = SAVE_RECORD_MARKER;
    lf[SAVED_LF_CONTINUED_SCRIPT] = 1;
    lf[SAVED_LF_PREVIOUS_LINE_COUNT] = 77;
    EXPECT_EQ(std::vector<int32_t>(flag_values(TABLE_LR), flag_values(TABLE_LR) + LR_COUNT), lr);
    EXPECT_EQ(std::vector<int32_t>(flag_values(TABLE_LF), flag_values(TABLE_LF) + LF_COUNT), lf);
    EXPECT_EQ(get_flag("LR_P02"), -7);
    EXPECT_EQ(last_lookup().row, lookup.row);
    EXPECT_EQ(last_lookup().kind, lookup.kind);
    EXPECT_EQ(loaded().continued_script, 1);
    EXPECT_EQ(loaded().previous_line_count, 77);
    EXPECT_EQ(loaded().choice_table_cursor, played().choice_table_cursor);

    const SceneLayer& layer = loaded().layers[0];
    EXPECT_EQ(layer.visible, 1);
    EXPECT_STREQ(layer.name, "ch_red");
    EXPECT_EQ(layer.x, -180) << "not the restore's temporary 320";
    // With position and target equal, the character stands still after the load instead of sliding
    // into place.
    EXPECT_EQ(layer.target_x, -180);
    EXPECT_EQ(loaded().layers[1].visible, 0);

    ASSERT_EQ(g_music.size(), 1u);
    EXPECT_EQ(g_music[0].name, "BGM05");
    EXPECT_EQ(g_music[0].volume, 30) << "the volume setting of now";
    EXPECT_EQ(g_music[0].repeat, 1);
    EXPECT_EQ(loaded().music_playing, 1);
    EXPECT_EQ(current_save_record.music_playing, 1);
    EXPECT_STREQ(current_save_record.background_path, "interface\\bg\\bg_plain");

    // The loaded() game captured again gives the record it was loaded() from.
    after_fade_in();
    capture_state(loaded());
    SaveRecord again = current_save_record;
    // These fields may differ between the two captures: the times and the blink timer move on, the
    // slot number was set for the file, and the volume setting was changed after the music began.
    // The rest must match.
    again.play_time = captured.play_time;
    again.save_time = captured.save_time;
    again.slot_number = captured.slot_number;
    again.layers[0].blink_timer = captured.layers[0].blink_timer;
    again.music_volume = captured.music_volume;
    std::vector<uint8_t> a(SAVE_RECORD_SIZE), b(SAVE_RECORD_SIZE);
    encode_record(captured, a.data());
    encode_record(again, b.data());
    // Comparing byte by byte makes a failure name the offset in the record that differs.
    for (int i = 0; i < SAVE_RECORD_SIZE; ++i)
        EXPECT_EQ(a[i], b[i]) << "record byte " << i;
}

// The record's fields the commands keep while playing, which no capture touches.
TEST_F(SaveRestoreTest, CommandsKeepTheRecordsFieldsUpToDate) {
    option_settings.music_volume = 40;
    play({"BG_DSP,BG_PLAIN", "BGM_STA,BGM07", "FILT_IN,FILT_DARK", "FADE_OUT_STA,1,FADE_WHITE",
          "MES,'x%K'", "END"});
    // A reference, so the check after BGM_STP sees the change made by dispatch().
    const SaveRecord& r = current_save_record;
    EXPECT_STREQ(r.background_path, "interface\\bg\\bg_plain");
    EXPECT_STREQ(r.music_name, "BGM07");
    EXPECT_EQ(r.music_playing, 1);
    EXPECT_EQ(r.music_volume, 40);
    EXPECT_EQ(r.filter_colour, 0x44000000u);
    EXPECT_EQ(r.fade_colour, 0xFFFFFFFFu);
    EXPECT_EQ(r.script_path[0], '\0') << "the rest waits for the capture";
    // The command is put straight into the current line and dispatched, without reading another
    // script line.
    std::strcpy(played().current_line, "BGM_STP");
    dispatch(played());
    EXPECT_EQ(r.music_playing, 0);
}

// END_TXT captures the story's place before the credits take the script.
TEST_F(SaveRestoreTest, EndTextCapturesTheStorysPlace) {
    std::filesystem::create_directories(dir_ + "/data");
    {
        // Binary mode writes the line ends exactly as given, with no translation by the platform.
        std::ofstream credits(dir_ + "/data/End_txt.txt", std::ios::binary);
        credits << "WAIT,60\r\nEND\r\n";
    }
    play({"BG_DSP,BG_PLAIN", "RSET,LR_P03,5", "WAIT,60", "END_TXT", "MES,'after%K'", "END"});
    EXPECT_STREQ(current_save_record.script_path, "MACRO\\big5\\S.CPP");
    // END_TXT is the fourth line read. The path and line belong to the story and not to the
    // credits file, although the credits have run by now.
    EXPECT_EQ(current_save_record.resume_line, 4);
    EXPECT_EQ(current_save_record.local_registers[3], 5);
    EXPECT_EQ(current_save_record.local_registers[SAVED_LR_MARKER], SAVE_RECORD_MARKER);
    EXPECT_EQ(current_save_record.play_time, 1u) << "the second of the wait";
    // When the credits reach their END, the story goes on with the line after END_TXT.
    EXPECT_EQ(texts(played()), std::vector<std::string>{"after"});
    // The next capture counts only the time since the end text's.
    capture_state(played());
    EXPECT_LE(current_save_record.play_time, tick_clock() / 1000);
}

// The automatic quick saves: at choices for option 1 and 3, at script changes for 2 and 3,
// each written by the next draw phase.
TEST_F(SaveRestoreTest, AutomaticQuickSavesByOption) {
    write_script("NEXT", {"MES,'next%K'", "END"});
    struct Case {
        const char* what;
        std::vector<std::string> script;
        // Indexed by the option value, which acts like two bits: 1 for choices, 2 for script
        // changes, and 3 for both.
        int saves_for_option[4];
    };
    const Case cases[] = {
        {"a choice",
         {"BG_DSP,BG_PLAIN", "SELECT,LR_SEL,2", "SELDT,\"aa\"", "SELDT,\"bb\"", "END"},
         {0, 1, 0, 1}},
        {"a script change", {"BG_DSP,BG_PLAIN", "EXT_GOTO,NEXT", "END"}, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        for (int option = 0; option < 4; ++option) {
            SCOPED_TRACE(std::string(c.what) + ", option " + std::to_string(option));
            TearDown();
            SetUp();
            write_script("NEXT", {"MES,'next%K'", "END"});
            // Must follow SetUp, which sets the option back to 0.
            option_settings.auto_quick_save = static_cast<int16_t>(option);
            play(c.script);
            // The frames that play() runs after the script has stopped give the draw phase its
            // chance to write the file.
            EXPECT_EQ(file_exists("save\\1.qsv"), c.saves_for_option[option]);
            // One choice or one script change must give one quick save, not one for each frame.
            EXPECT_FALSE(file_exists("save\\2.qsv"));
        }
    }
}

} // namespace
