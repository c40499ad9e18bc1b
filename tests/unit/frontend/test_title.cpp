/*
 * Drives the title screen on scripted, timed input and checks where it goes, what it draws and
 * what it leaves on disk. A typical test sets flags and queued results, calls start with a replay,
 * may jump to a menu with enter_state, and then runs frames until a condition or a time is
 * reached. The outcome is read from screen_selector, title_screen(), the trace and g_title_calls,
 * which records the screens opened in order. Tests with a table of cases rebuild the fixture for
 * each row, so flags and recorded calls start afresh. The plain tests near the end call the button
 * and variant functions directly, and the last test runs the whole title in a child process.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "a_lib/a_file.h"
#include "a_lib/a_input.h"
#include "game/frontend/title_screen.h"
#include "game/state/flag_store.h"
#include "game/state/system_data.h"
#include "title_fixture.h"

namespace {

// The record also holds the start screen, so tests count by name here or allow for one extra entry
// when they look at its size.
int count_calls(const std::string& screen) {
    int n = 0;
    for (const TitleCall& c : g_title_calls)
        n += c.screen == screen;
    return n;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Press start

TEST_F(TitleTest, PressStartClearsEveryLocalOnceTheFadeInIsOver) {
    // One value in each of two local tables is made non-zero, the second near the table's end, so
    // that a partial clear would be noticed. The SF_ flag set below must survive the same clear.
    flag_values(TABLE_LR)[3] = 7;
    flag_values(TABLE_LF)[LF_COUNT - 2] = 1;
    set_flag("SF_ALBUM_ENA", 1);
    // The first press falls into the white fade-in, where nothing reacts.
    start("400 tap RETURN\n2600 tap RETURN\n");
    // run_until returns false when the time runs out first, so this shows that the press at 400
    // did not leave the screen.
    ASSERT_FALSE(run_until([] { return screen_selector != TITLE_PRESS_START; }, 2500));
    EXPECT_FALSE(all_locals_zero());

    ASSERT_TRUE(run_until([] { return screen_selector == TITLE_MAIN_MENU; }, 6000));
    EXPECT_TRUE(all_locals_zero());
    EXPECT_EQ(get_flag("SF_ALBUM_ENA"), 1);
    EXPECT_EQ(title_screen().menu_cursor, 0);
    // The press-start picture flashes for 14 steps of 50 ms before the menu opens.
    EXPECT_GE(tick_clock(), 2600u + 14 * 50);
    // The menu must open between 3300 and 3700: 2600 for the press, 700 for the flash, and up to
    // 400 of slack for fades and frame length.
    EXPECT_LT(tick_clock(), 2600u + 14 * 50 + 400);
    EXPECT_TRUE(g_title_calls.size() == 1 && g_title_calls[0].screen == "start");
}

// Escape stays down for four seconds, so the question comes up again and again, each time answered
// no. A non-zero input_cooldown marks the falling half of the pulse, in which the held key must be
// ignored.
TEST_F(TitleTest, EscapeOnPressStartIsHonouredOnlyWhileThePulseRises) {
    start("2000 key ESCAPE down\n6000 key ESCAPE up\n");
    ASSERT_TRUE(run_until([] { return tick_clock() >= 2000; }, 2100));
    int boxes = static_cast<int>(trace_lines(" box ").size());
    int falling_frames_without_box = 0;
    while (tick_clock() < 6000) {
        // Read before the frame runs, because the frame itself can change the cooldown.
        const bool rising = input_state().input_cooldown == 0;
        ASSERT_TRUE(title_frame());
        const int now_boxes = static_cast<int>(trace_lines(" box ").size());
        if (now_boxes > boxes) {
            EXPECT_TRUE(rising) << "asked at " << tick_clock() << " while the pulse fell";
        } else if (!rising) {
            ++falling_frames_without_box;
        }
        boxes = now_boxes;
    }
    const auto asked = trace_lines("是否要結束遊玩 [離開] -> no");
    EXPECT_GE(asked.size(), 2u);
    // Without this the test could pass without having seen the pulse fall while the key was down.
    EXPECT_GT(falling_frames_without_box, 5);
    EXPECT_FALSE(quit_flag());
}

TEST_F(TitleTest, OpeningMoviePlaysAfterFifteenSecondsIdleThenTheMusicAgain) {
    start("");
    ASSERT_TRUE(run_until([] { return !title_screen().fading; }, 5000));
    // The idle time is counted from the last step of the fade-in, not from the start of the
    // screen, so this is the base for both limits below.
    const uint32_t fade_end = title_screen().last_fade_step_time;
    ASSERT_TRUE(run_until([this] { return !trace_lines("movie start").empty(); }, 30000));
    const uint32_t movie = line_time(trace_lines("movie start")[0]);
    EXPECT_NE(trace_lines("movie start")[0].find("MOV_OP"), std::string::npos);
    EXPECT_GE(movie, fade_end + TITLE_IDLE_MOVIE_MS);
    EXPECT_LT(movie, fade_end + TITLE_IDLE_MOVIE_MS + 100);
    // The title music before and after: "BGM31" at the start, "bgm31" once the movie ended.
    const auto music = trace_lines("bgm31adx.mp3");
    ASSERT_EQ(music.size(), 2u);
    EXPECT_LT(line_time(music[0]), fade_end);
    EXPECT_GE(line_time(music[1]), movie);
    // The movie does not change the screen: it returns to press start, where the idle wait began.
    EXPECT_EQ(screen_selector, TITLE_PRESS_START);
}

// ---------------------------------------------------------------------------------------
// Menus

TEST_F(TitleTest, NewGameStartsTheStoryAtOnceUntilTheSecondProtagonistIsOpen) {
    struct Case {
        int vamere_good;
        const char* replay;
        int chapter;
        uint32_t earliest_play;
    };
    // In the first row Return at 2500 starts chapter 0 directly and the later taps play no part.
    // In the second the same Return opens a further menu, where Down and the Return at 5000 pick
    // chapter 1, hence the later earliest_play.
    const Case cases[] = {
        {0, "2500 tap RETURN\n4000 tap DOWN\n5000 tap RETURN\n", 0, 2500},
        {1, "2500 tap RETURN\n4000 tap DOWN\n5000 tap RETURN\n", 1, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vamere_good);
        // The test framework has already called SetUp for the body and calls TearDown after it, so
        // this pair in each round keeps the calls balanced while giving the row a fresh fixture.
        TearDown();
        SetUp();
        set_flag("SF_ED_VAMERE_GOOD", c.vamere_good);
        start(c.replay);
        enter_state(TITLE_MAIN_MENU, 0);
        ASSERT_TRUE(run_until([] { return count_calls("play") == 1; }, 8000));
        const TitleCall& play = g_title_calls.back();
        EXPECT_EQ(play.new_game, 1);
        EXPECT_EQ(play.chapter, c.chapter);
        EXPECT_EQ(play.selector, TITLE_NEW_GAME);
        EXPECT_GE(play.time, c.earliest_play);
        // The 1200 ms leave room for the 700 ms blink of the chosen button before the game starts.
        EXPECT_LT(play.time, c.earliest_play + 1200);
        // The game ended back at the title: press start, fading in, the title music.
        EXPECT_EQ(screen_selector, TITLE_PRESS_START);
        EXPECT_EQ(title_screen().menu_cursor, -1);
        EXPECT_TRUE(title_screen().fading);
        // The last time the title music was started must not be earlier than the game, which shows
        // that it was started again afterwards.
        EXPECT_GE(line_time(trace_lines("bgm31adx.mp3").back()), play.time);
    }
}

TEST_F(TitleTest, LockedButtonsDoNotReactWhileTheCursorStillMovesOverThem) {
    struct Case {
        const char* name;
        int state;
        const char* unlock; // flag set for the row, or null
        const char* replay; // moves to the button, then chooses it
        int button;
        int highlighted_image;
        const char* opened; // the screen it opens, or null
    };
    // Each menu is entered with the cursor on button 0, so Up wraps round to button 2. A locked
    // button has its own highlighted image, 44, in both menus, and the mouse row shows that a
    // click moves the cursor even where it cannot choose.
    const Case cases[] = {
        {"shortcut locked", TITLE_CONTINUE, nullptr, "2500 tap UP\n3000 tap RETURN\n", 2, 44,
         nullptr},
        {"shortcut open", TITLE_CONTINUE, "SF_SHORTCUT_ENA", "2500 tap UP\n3000 tap RETURN\n", 2,
         46, "shortcut"},
        {"shortcut locked, by mouse", TITLE_CONTINUE, nullptr, "2500 click 400 460\n", 2, 44,
         nullptr},
        {"extras locked", TITLE_EXTRAS, nullptr, "2500 tap DOWN\n3000 tap RETURN\n", 1, 44,
         nullptr},
        {"extras open", TITLE_EXTRAS, "SF_ALBUM_ENA", "2500 tap DOWN\n3000 tap RETURN\n", 1, 37,
         "music_room"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.unlock) set_flag(c.unlock, 1);
        start(c.replay);
        enter_state(c.state, 0);
        // 2900 lies between the cursor move at 2500 and the Return at 3000, so the highlight is
        // seen before anything is chosen.
        ASSERT_TRUE(run_until([] { return tick_clock() >= 2900; }, 3000));
        EXPECT_EQ(title_screen().menu_cursor, c.button);
        EXPECT_EQ(button_drawn(c.button), c.highlighted_image);
        // The condition is never true, so this simply runs frames until 4500, well past the 700 ms
        // a blink would take. The false result is expected and ignored.
        run_until([] { return false; }, 4500);
        if (c.opened) {
            EXPECT_EQ(count_calls(c.opened), 1);
        } else {
            EXPECT_EQ(g_title_calls.size(), 1u); // the start screen only
            EXPECT_EQ(screen_selector, c.state);
            // -1 means that no blink is running, so the locked button did not even begin to react.
            EXPECT_EQ(title_screen().step_counter, -1);
            EXPECT_EQ(button_drawn(c.button), c.highlighted_image);
        }
    }
}

TEST_F(TitleTest, AChosenButtonBlinksFourteenStepsOfFiftyMilliseconds) {
    start("2500 tap RETURN\n");
    enter_state(TITLE_MAIN_MENU, 2);
    ASSERT_TRUE(run_until([] { return title_screen().step_counter >= 0; }, 3000));
    // The first entry is the moment the blink begins. Each change of step adds one more, so 14
    // steps give 15 times and 14 gaps to measure.
    std::vector<uint32_t> step_times = {tick_clock()};
    int frames_per_step[TITLE_BLINK_STEPS] = {};
    while (count_calls("options") == 0 && tick_clock() < 5000) {
        // Taken before the frame, since the frame draws this step and may then move on to the
        // next.
        const int step = title_screen().step_counter;
        ASSERT_TRUE(title_frame());
        if (step < 0) continue;
        // The step indexes frames_per_step on the next line, so a value out of range has to stop
        // the test here.
        ASSERT_LT(step, TITLE_BLINK_STEPS);
        ++frames_per_step[step];
        // The chosen button (options: image 23, highlighted 52) is hidden and highlighted
        // in turn, starting hidden: seven flashes.
        EXPECT_EQ(button_drawn(2), step % 2 ? 52 : FIXTURE_BG_BLUE[0]) << "step " << step;
        if (title_screen().step_counter != step) step_times.push_back(tick_clock());
    }
    ASSERT_EQ(count_calls("options"), 1);
    // 14 steps, the last of which makes the choice take effect.
    ASSERT_EQ(step_times.size(), 15u);
    for (size_t i = 1; i < step_times.size(); ++i)
        EXPECT_GE(step_times[i] - step_times[i - 1], 50u) << "step " << i;
    // A step that was skipped without being drawn would leave its count at 0.
    for (int n : frames_per_step)
        EXPECT_GE(n, 1);
    // Subtracting 1 turns the comparison into "at or after": the options may open at the very time
    // the last step ends.
    EXPECT_GT(g_title_calls.back().time, step_times.back() - 1);
    // Back from the options: the main menu with the cursor on them, fading in.
    EXPECT_EQ(screen_selector, TITLE_MAIN_MENU);
    EXPECT_EQ(title_screen().menu_cursor, 2);
    EXPECT_TRUE(title_screen().fading);
}

TEST_F(TitleTest, BackLeavesEachMenuForItsParent) {
    struct Case {
        int state;
        const char* input;
        int parent;
        int cursor;
    };
    // Going back puts the cursor on the parent's button that leads to the menu just left, such as
    // 3 for extras. Press start has no cursor, hence -1.
    const Case cases[] = {
        {TITLE_MAIN_MENU, "2500 tap BACK\n", TITLE_PRESS_START, -1},
        {TITLE_CONTINUE, "2500 tap BACK\n", TITLE_MAIN_MENU, 1},
        {TITLE_EXTRAS, "2500 click 100 100 right\n", TITLE_MAIN_MENU, 3},
        {TITLE_NEW_GAME, "2500 tap BACK\n", TITLE_MAIN_MENU, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        TearDown();
        SetUp();
        // With this flag clear, New Game starts the story directly instead of using the menu
        // tested in the last row.
        set_flag("SF_ED_VAMERE_GOOD", 1);
        start(c.input);
        enter_state(c.state, 1);
        // Only 200 ms are allowed after the input, less than a 700 ms blink, so going back has to
        // happen without one.
        run_until([] { return false; }, 2700);
        EXPECT_EQ(screen_selector, c.parent);
        EXPECT_EQ(title_screen().menu_cursor, c.cursor);
        EXPECT_EQ(g_title_calls.size(), 1u);
    }
}

// ---------------------------------------------------------------------------------------
// Continue

TEST_F(TitleTest, LoadMenusLeftWithoutAChoiceBringTheContinueMenuBack) {
    struct Case {
        int state;
        const char* menu;
        int cursor;
    };
    // No menu result is queued here, which stands for a menu left without a choice.
    const Case cases[] = {{TITLE_LOAD, "load", 0}, {TITLE_QUICK_LOAD, "quick_load", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        TearDown();
        SetUp();
        start("");
        enter_state(c.state, c.state - TITLE_LOAD);
        // One frame is enough: the load menu opens and returns within it, and the continue menu is
        // already selected afterwards.
        ASSERT_TRUE(title_frame());
        EXPECT_EQ(count_calls(c.menu), 1);
        EXPECT_EQ(screen_selector, TITLE_CONTINUE);
        EXPECT_EQ(title_screen().menu_cursor, c.cursor);
        EXPECT_TRUE(title_screen().fading);
        EXPECT_EQ(count_calls("play"), 0);
    }
}

TEST_F(TitleTest, ALoadedGameIsPlayedAgainForEveryLoadFromInsideIt) {
    g_menu_results = {6};
    // The menu's 6 starts the first game. Each 6 from the game means another load, and 0 ends it,
    // so {6, 6, 0} gives three games, all within a single title frame.
    g_play_results = {6, 6, 0};
    start("");
    enter_state(TITLE_LOAD, 0);
    ASSERT_TRUE(title_frame());
    ASSERT_EQ(count_calls("play"), 3);
    for (const TitleCall& c : g_title_calls) {
        if (c.screen != "play") continue;
        EXPECT_EQ(c.new_game, 0);
        EXPECT_EQ(c.selector, TITLE_END);
    }
    EXPECT_EQ(screen_selector, TITLE_PRESS_START);
    EXPECT_TRUE(title_screen().fading);
}

TEST_F(TitleTest, ANewGameThatEndsByLoadingGoesStraightToTheLoadedGame) {
    g_play_results = {6, 0};
    start("2500 tap RETURN\n");
    enter_state(TITLE_MAIN_MENU, 0);
    ASSERT_TRUE(run_until([] { return count_calls("play") == 2; }, 5000));
    // Entry 0 is the start screen, entry 1 the new game, and entry 2 the loaded game that its
    // result of 6 asked for.
    EXPECT_EQ(g_title_calls[1].new_game, 1);
    EXPECT_EQ(g_title_calls[2].new_game, 0);
    EXPECT_EQ(count_calls("load"), 0); // the load menu is not shown again
    EXPECT_EQ(screen_selector, TITLE_PRESS_START);
    // Press start clears the return flag again.
    ASSERT_TRUE(title_frame());
    EXPECT_EQ(title_screen().return_flag, 0);
}

TEST_F(TitleTest, AShortcutStartsANewGameFromTheShortcutRequest) {
    g_menu_results = {6};
    g_play_results = {0};
    start("");
    enter_state(TITLE_SHORTCUT, 2);
    ASSERT_TRUE(title_frame());
    ASSERT_EQ(count_calls("play"), 1);
    // The shortcut menu returns the same 6 as the load menu does elsewhere, but here it leads to a
    // new game and not to a loaded one.
    EXPECT_EQ(g_title_calls.back().new_game, 1);
    EXPECT_EQ(g_title_calls.back().selector, TITLE_NEW_GAME);
    EXPECT_EQ(screen_selector, TITLE_PRESS_START);
}

// ---------------------------------------------------------------------------------------
// Tables

TEST(TitleButtons, SheetImagesFollowTheUnlockFlags) {
    // No fixture resets the flags for this test, so it clears them itself, and again at the end so
    // that later tests do not see them unlocked.
    reset_system_data();
    EXPECT_EQ(title_button_image(TITLE_MAIN_MENU, 2), 23);
    EXPECT_EQ(title_button_image(TITLE_CONTINUE, 2), 15);
    EXPECT_EQ(title_button_image(TITLE_EXTRAS, 0), 15);
    EXPECT_EQ(title_button_image(TITLE_NEW_GAME, 1), 28);
    // The new-game menu has only buttons 0 and 1, and a button past the end gives -1.
    EXPECT_EQ(title_button_image(TITLE_NEW_GAME, 2), -1);
    set_flag("SF_SHORTCUT_ENA", 1);
    set_flag("SF_ALBUM_ENA", 1);
    EXPECT_EQ(title_button_image(TITLE_CONTINUE, 2), 17);
    EXPECT_EQ(title_button_image(TITLE_EXTRAS, 0), 7);
    EXPECT_EQ(title_button_image(TITLE_EXTRAS, 2), 14);
    reset_system_data();
}

TEST(TitleButtons, MouseZonesEndWithEachMenusLastButton) {
    struct Case {
        int state, x, y, button;
    };
    // Columns 311 to 494 and rows from 361 are inside, both ends included. The bottom depends on
    // the menu: the main menu reaches row 519, Continue has ended by 483, and New Game ends at
    // 439. Press start has no zones at all.
    const Case cases[] = {
        {TITLE_MAIN_MENU, 311, 361, 0},  {TITLE_MAIN_MENU, 494, 397, 0},
        {TITLE_MAIN_MENU, 400, 398, 1},  {TITLE_MAIN_MENU, 400, 482, 2},
        {TITLE_MAIN_MENU, 400, 519, 3},  {TITLE_MAIN_MENU, 400, 520, -1},
        {TITLE_MAIN_MENU, 400, 360, -1}, {TITLE_MAIN_MENU, 310, 380, -1},
        {TITLE_MAIN_MENU, 495, 380, -1}, {TITLE_CONTINUE, 400, 483, -1},
        {TITLE_EXTRAS, 400, 482, 2},     {TITLE_NEW_GAME, 400, 439, 1},
        {TITLE_NEW_GAME, 400, 440, -1},  {TITLE_PRESS_START, 400, 380, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(title_button_at(c.state, c.x, c.y), c.button)
            << c.state << " at " << c.x << "," << c.y;
}

TEST(TitleVariant, FollowsTheGoodEndingsSeen) {
    reset_system_data();
    EXPECT_EQ(choose_title_variant(), 0);
    set_flag("SF_ED_VAMERE_GOOD", 1);
    EXPECT_EQ(choose_title_variant(), 1);
    set_flag("SF_ED_DORMEK_GOOD", 1);
    // With both endings seen the variant is drawn at random, so 200 draws are made and each
    // variant must turn up at least once. The result is used as an index, so a third variant would
    // need a larger array.
    bool seen[2] = {};
    for (int i = 0; i < 200; ++i)
        seen[choose_title_variant()] = true;
    EXPECT_TRUE(seen[0] && seen[1]);
    reset_system_data();
}

// ---------------------------------------------------------------------------------------
// The whole run, in a child process: leaving sets the quit flag for good.

TEST_F(TitleTest, LeavingWritesTheSystemDataAndDeletesQuickSavesAndTheMusicCopy) {
    struct Case {
        const char* name;
        const char* replay;
    };
    const Case cases[] = {
        {"end of the run", "3000 end\n"},
        {"Escape answered yes", "2990 answer yes\n3000 key ESCAPE down\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Two quick saves and the music copy must be gone afterwards, while the ordinary save
        // 3.sav must remain.
        ASSERT_EQ(std::system("mkdir -p interface/char/ka && touch save/1.qsv save/42.qsv "
                              "save/3.sav interface/char/ka/ka09cs.mp3"),
                  0);
        // The child has its own copy of memory, so the quit flag it sets does not reach this
        // process, where further tests still have to run. Files written by the child remain
        // visible here.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The title's own start and end run inside run_title_screen.
            open_run(c.replay);
            run_title_screen();
            plat::platform_shutdown();
            // _exit skips exit handlers and static destructors, so the child does not run the test
            // framework's own ending, and the platform has to be shut down by hand first. The code
            // 11 tells a run that returned without the quit flag apart from success.
            _exit(quit_flag() ? 0 : 11);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // False if a signal killed the child, in which case the exit code below would mean
        // nothing.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_FALSE(file_exists("save\\1.qsv"));
        EXPECT_FALSE(file_exists("save\\42.qsv"));
        EXPECT_TRUE(file_exists("save\\3.sav"));
        EXPECT_FALSE(file_exists("interface\\char\\ka\\ka09cs.mp3"));
        // Opened at its end, so tellg gives the file size directly; a missing file gives -1 and
        // fails the check.
        std::ifstream sys(dir + "/save/sys.ini", std::ios::binary | std::ios::ate);
        EXPECT_EQ(static_cast<long>(sys.tellg()), SYSTEM_DATA_SIZE);
        EXPECT_EQ(trace_lines("screen title start").size(), 1u);
        EXPECT_EQ(trace_lines("screen title end").size(), 1u);
        EXPECT_EQ(count_calls("play"), 0);
    }
}
