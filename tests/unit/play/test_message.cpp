// The message window: MES codes, the speaker name, reveal timing, keywords and the log.
#include <cstring>
#include <string>

#include "a_lib/a_input.h"
#include "game/play/frame.h"
#include "game/play/message_window.h"
#include "game/scene/scene.h"
#include "game/state/content_tables.h"
#include "game/state/flag_store.h"
#include "game/state/system_data.h"
#include "platform/platform.h"
#include "tests/unit/play/play_fixture.h"

namespace {

const char BRACKET[] = "\xA1\x75"; // the opening bracket that ends a speaker name

class MessageTest : public PlayTest {
  protected:
    void SetUp() override {
        PlayTest::SetUp();
        start();
    }
    PlayScreen ps;
};

TEST_F(MessageTest, ControlCodesShapeTheLine) {
    struct Case {
        const char* text;
        int stepping;
        const char* display;
        char alignment;
        int new_row;
        int clear_next;
        int revealing;
    };
    const Case cases[] = {
        {"abc", 1, "abc", 'l', 0, 0, 1},       {"abc%K", 0, "abc", 'l', 0, 0, 1},
        {"%LCab%N", 1, "ab", 'c', 1, 0, 1},    {"%LRab%O", 1, "ab", 'r', 0, 1, 1},
        {"a%Pb%V%p", 1, "ab", 'l', 0, 1, 1},   {"%FEabc", 1, "abc", 'l', 0, 0, 0},
        {"%FSabc", 1, "abc", 'l', 0, 0, 1},    {"a%X032b", 1, "a b", 'l', 0, 0, 1}, // 1 space
        {"a%X064b", 1, "a   b", 'l', 0, 0, 1}, // 2, made odd: 3
        {"a%X033b", 1, "a   b", 'l', 0, 0, 1}, // 1 + 1 for the remainder, made odd
        {"ab\"cd", 1, "ab", 'l', 0, 0, 1},     // the text ends at a double quote
        {"ab//cd", 1, "ab", 'l', 0, 0, 1},     // or at a comment
    };
    for (const Case& c : cases) {
        PlayScreen p;
        int stepping = show_message(p, c.text);
        ASSERT_EQ(p.message_lines.size(), 1u) << c.text;
        const MessageLine& line = p.message_lines.back();
        EXPECT_EQ(stepping, c.stepping) << c.text;
        EXPECT_STREQ(line.display_text, c.display) << c.text;
        EXPECT_EQ(line.alignment, c.alignment) << c.text;
        EXPECT_EQ(line.new_row, c.new_row) << c.text;
        EXPECT_EQ(p.clear_message_next, c.clear_next) << c.text;
        EXPECT_EQ(p.text_revealing, c.revealing) << c.text;
    }
}

TEST_F(MessageTest, ColourPauseAndRowCounter) {
    show_message(ps, "%C8F4Cab%T30");
    const MessageLine& line = ps.message_lines.back();
    // r 8, g F, b 4, a C.
    EXPECT_EQ(line.colour, 0xCC88FF44u);
    EXPECT_EQ(ps.text_colour, 0xCC88FF44u);
    EXPECT_EQ(ps.wait_duration, 500); // 30 sixtieths
    EXPECT_EQ(ps.waiting, 1);
    EXPECT_EQ(ps.wait_keeps_message, 1);

    // A %N line keeps the row it started on; the next line starts one row lower.
    show_message(ps, "x%N");
    show_message(ps, "y");
    auto it = ps.message_lines.begin();
    ++it;
    EXPECT_EQ(it->row, 1);
    EXPECT_EQ(ps.message_lines.back().row, 2);
    EXPECT_EQ(ps.message_lines.size(), 3u);
}

TEST_F(MessageTest, SpeakerNameIsCutAtTheBracket) {
    const std::string text = std::string("\xA6\xE2\xA6\xE2") + BRACKET + "hi";
    show_message(ps, text.c_str());
    const MessageLine& line = ps.message_lines.back();
    EXPECT_STREQ(line.name, "\xA6\xE2\xA6\xE2");
    EXPECT_EQ(std::string(line.display_text), std::string(BRACKET) + "hi");
    EXPECT_EQ(std::string(line.full_text), std::string(BRACKET) + "hi");
    // A bracket at an odd byte is the second half of a character, not a bracket.
    PlayScreen p;
    show_message(p, "a\xA1\x75xyz");
    EXPECT_STREQ(p.message_lines.back().name, "");
}

TEST_F(MessageTest, RevealIsSkippedBySpeedThreeFastForwardAndFE) {
    struct Case {
        int speed, fast_forward;
        const char* text;
        int revealing;
    } cases[] = {{2, 0, "abcd", 1}, {3, 0, "abcd", 0}, {2, 1, "abcd", 0}, {2, 0, "%FEabcd", 0}};
    for (const Case& c : cases) {
        PlayScreen p;
        option_settings.message_speed = static_cast<int16_t>(c.speed);
        p.fast_forward = static_cast<uint8_t>(c.fast_forward);
        show_message(p, c.text);
        EXPECT_EQ(p.message_lines.back().reveal_pending, c.revealing) << c.speed << c.text;
    }
}

TEST_F(MessageTest, RevealAtSpeedTwoTakesTwentySteps) {
    option_settings.message_speed = 2;
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "\xA4\x40";
    ps.window_open = 1;
    ps.open_close_step = 0;
    ps.stepping = 0;
    show_message(ps, (text + "%K").c_str());
    input_state().input_cooldown = 0;
    const uint32_t start = tick_clock();
    int steps = 0, last = 0;
    while (ps.text_revealing && tick_clock() - start < 5000) {
        draw_message_step(ps);
        if (ps.reveal_position != last) {
            ++steps;
            last = ps.reveal_position;
        }
        plat::sleep(1);
    }
    EXPECT_EQ(ps.text_revealing, 0);
    EXPECT_EQ(steps, 20);
    // Each step waits more than 50 ms.
    EXPECT_GE(tick_clock() - start, 20u * 51u);
    EXPECT_LE(tick_clock() - start, 20u * 52u + 2u);
}

TEST_F(MessageTest, ClickCompletesTheReveal) {
    option_settings.message_speed = 2;
    ps.window_open = 1;
    ps.open_close_step = 0;
    show_message(ps, "abcdefghij");
    InputState& in = input_state();
    in.input_cooldown = 0;
    plat::sleep(51);
    draw_message_step(ps);
    EXPECT_EQ(ps.reveal_position, 2);
    EXPECT_EQ(ps.text_revealing, 1);
    in.left_state = 2;
    draw_message_step(ps);
    EXPECT_EQ(ps.text_revealing, 0);
    EXPECT_EQ(ps.message_lines.back().reveal_pending, 0);
    EXPECT_EQ(in.input_cooldown, 1); // the click was taken
    // A line without %K lets the script go on when its reveal ends: the step reports it
    // and leaves the reading to the frame.
    EXPECT_EQ(ps.finished, FINISHED_REVEAL);
    EXPECT_EQ(ps.line_number, 0);
}

TEST_F(MessageTest, KeyWaitStopsAndTheNextLineGoesOnOnTheSameRow) {
    option_settings.message_speed = 3;
    ps.window_open = 1;
    ps.open_close_step = 0;
    EXPECT_EQ(show_message(ps, "abc"), 1);           // the script goes on
    EXPECT_EQ(show_message(ps, "%TS001de%TE%K"), 0); // it waits here
    draw_message_step(ps);
    ASSERT_EQ(ps.keyword_spots.size(), 1u);
    EXPECT_EQ(ps.keyword_spots[0]->row, 1);
    EXPECT_EQ(ps.keyword_spots[0]->drawn_column, 3);

    // After a %N line the next one starts a row lower at column 0.
    PlayScreen p;
    p.window_open = 1;
    p.open_close_step = 0;
    show_message(p, "abc%N");
    show_message(p, "%TS001de%TE");
    draw_message_step(p);
    EXPECT_EQ(p.keyword_spots[0]->row, 2);
    EXPECT_EQ(p.keyword_spots[0]->drawn_column, 0);
}

TEST_F(MessageTest, NamePlateWidths) {
    struct Case {
        const char* name;
        int width;
    } cases[] = {{"", 166}, {"12345678", 166}, {"123456789", 222}, {"123456789012", 250}};
    for (const Case& c : cases)
        EXPECT_EQ(name_plate_width(c.name), c.width) << c.name;
}

TEST_F(MessageTest, KeywordsWrapAndAreHitWhereDrawn) {
    option_settings.message_speed = 3;
    option_settings.window_offset_x = 10;
    option_settings.window_offset_y = 20;
    tips_opened[7] = 1;
    std::string text(55, 'a');
    text += "%TS007abc%TE%TS008de%TE";
    ps.window_open = 1;
    ps.open_close_step = 0;
    show_message(ps, text.c_str());
    const MessageLine& line = ps.message_lines.back();
    EXPECT_EQ(std::string(line.display_text), std::string(55, 'a') + "     ");
    EXPECT_STREQ(line.full_text, (std::string(55, 'a') + "abcde").c_str());
    ASSERT_EQ(ps.keyword_spots.size(), 2u);
    EXPECT_EQ(ps.keyword_spots[0]->colour, KEYWORD_VISITED);
    EXPECT_EQ(ps.keyword_spots[1]->colour, KEYWORD_NEW);
    EXPECT_EQ(tips_met[7], 1);
    EXPECT_EQ(tips_met[8], 1);

    draw_message_step(ps);
    const KeywordSpot& spot = *ps.keyword_spots[0];
    EXPECT_EQ(spot.row, 2);
    EXPECT_EQ(spot.drawn_column, 5);
    EXPECT_EQ(ps.selected_keyword, 7); // the first spot is selected once shown

    // The hit box: wx + 48 + 14c .. + 14L, 416 - wy + 37r .. 453 - wy + 37r.
    InputState& in = input_state();
    const int x0 = 10 + 48 + 14 * 5, y0 = 416 - 20 + 37 * 2;
    struct Probe {
        int x, y, hit;
    } probes[] = {{x0 + 1, y0 + 1, 1},  {x0 + 41, y0 + 36, 1}, {x0, y0 + 1, 0},
                  {x0 + 42, y0 + 1, 0}, {x0 + 1, y0 + 37, 0},  {x0 + 1 - 10, y0 + 1 + 20, 0}};
    for (const Probe& p : probes) {
        ps.keyword_mode = 0;
        ps.selected_keyword = -1;
        in.mouse_x = p.x;
        in.mouse_y = p.y;
        EXPECT_EQ(keyword_pointing(ps), p.hit) << p.x << "," << p.y;
        EXPECT_EQ(ps.keyword_mode, p.hit);
        if (p.hit) {
            EXPECT_EQ(ps.selected_keyword, 7);
        }
    }
    // Next and previous keep to the list's ends.
    ps.selected_keyword = 7;
    select_next_keyword(ps);
    EXPECT_EQ(ps.selected_keyword, 8);
    select_next_keyword(ps);
    EXPECT_EQ(ps.selected_keyword, 8);
    select_previous_keyword(ps);
    select_previous_keyword(ps);
    EXPECT_EQ(ps.selected_keyword, 7);
    ps.selected_keyword = 99;
    select_previous_keyword(ps);
    EXPECT_EQ(ps.selected_keyword, 8);

    // One spot: it stands for the selection, so neither key moves it, whatever is selected.
    ps.keyword_spots.resize(1);
    for (int selected : {7, 99}) {
        ps.selected_keyword = selected;
        select_next_keyword(ps);
        EXPECT_EQ(ps.selected_keyword, selected);
        select_previous_keyword(ps);
        EXPECT_EQ(ps.selected_keyword, selected);
    }
}

TEST_F(MessageTest, FullScreenTextRowsHoldFiftyTwoBytes) {
    option_settings.message_speed = 3;
    ps.full_screen_text = 1;
    show_message(ps, (std::string(55, 'a') + "%TS004kw%TE").c_str());
    draw_message_step(ps); // full-screen text needs no opening
    EXPECT_EQ(ps.window_open, 1);
    const KeywordSpot& spot = *ps.keyword_spots[0];
    EXPECT_EQ(spot.row, 2);
    EXPECT_EQ(spot.drawn_column, 3);
    InputState& in = input_state();
    in.mouse_x = 14 * 3 + 37;
    in.mouse_y = 42 * 2 + 7;
    EXPECT_EQ(keyword_pointing(ps), 1);
    in.mouse_x = 14 * 3 + 36;
    ps.keyword_mode = 0;
    EXPECT_EQ(keyword_pointing(ps), 0);
}

TEST_F(MessageTest, FrameDrawPresentsAtMostEveryTwentyMs) {
    ASSERT_EQ(create_scene_surfaces(ps), 1);
    ps.time_last_present = tick_clock();
    EXPECT_EQ(frame_draw(ps), 0); // no more than 20 ms since the last present
    plat::sleep(21);
    const uint32_t before = tick_clock();
    EXPECT_EQ(frame_draw(ps), 1);
    EXPECT_GE(tick_clock() - before, 20u); // the poll slept 20 ms
    // Fast forward does the work of every pass and polls without sleeping, but presents at
    // most every 20 ms: a revealing line is finished by a pass that presents nothing.
    show_message(ps, "abcdefgh");
    ps.window_open = 1;
    ps.open_close_step = 0;
    ASSERT_EQ(ps.message_lines.back().reveal_pending, 1);
    ps.fast_forward = 1;
    ps.time_last_present = tick_clock();
    const uint32_t ff = tick_clock();
    EXPECT_EQ(frame_draw(ps), 0);
    EXPECT_LT(tick_clock() - ff, 5u);
    EXPECT_EQ(ps.message_lines.back().reveal_pending, 0);
    plat::sleep(20);
    EXPECT_EQ(frame_draw(ps), 1);
    free_scene_surfaces(ps);
}

// The steps only report what ran out; the frame reads the next script line once for each
// report. Here a fade-in the script waits for and a background transition end in the same
// effect step.
TEST_F(MessageTest, FrameReadsOneLineForEachEndAStepReports) {
    ASSERT_EQ(create_scene_surfaces(ps), 1);
    ps.fast_forward = 1; // the frame is drawn at once
    ps.time_last_present = tick_clock() - 21;
    ps.stepping = 1;
    ps.fade_in = ps.fading = 1;
    ps.fade_counter = ps.fade_length = 1;
    ps.background_transition = 1;
    ps.background_view.total_steps = ps.background_view.current_step = 5;
    EXPECT_EQ(frame_draw(ps), 1);
    EXPECT_EQ(ps.line_number, 2);
    EXPECT_EQ(ps.finished, 0);
    EXPECT_EQ(frame_draw(ps), 0); // a pass within 20 ms: its steps run, nothing more ran out
    EXPECT_EQ(ps.line_number, 2);
    free_scene_surfaces(ps);
}

TEST_F(MessageTest, LogEntriesSeparatorsAndPieces) {
    strcpy(ps.speaker_name, "VOICE");
    ps.name_changed = 1;
    const std::string name = "\xA6\xE2";
    const std::string body(120, 'x');
    show_message(ps, (name + BRACKET + body).c_str());
    // Newest first: pieces 3, 2, 1, the name, the separator (a name while no plate shows).
    ASSERT_EQ(ps.message_log.size(), 5u);
    EXPECT_EQ(std::strlen(ps.message_log[0].text), 2u + 120u - 100u);
    EXPECT_EQ(std::strlen(ps.message_log[1].text), 50u);
    EXPECT_EQ(std::strlen(ps.message_log[2].text), 50u);
    EXPECT_STREQ(ps.message_log[2].name, "VOICE");
    EXPECT_STREQ(ps.message_log[3].text, name.c_str());
    EXPECT_STREQ(ps.message_log[4].text, "");

    // The pieces keep Big5 characters whole: one straddling byte 50 starts the second.
    ps.message_log.clear();
    ps.name_changed = 0;
    const std::string straddling = std::string(49, 'y') + "\xA4\x40" + std::string(20, 'z');
    show_message(ps, straddling.c_str());
    ASSERT_GE(ps.message_log.size(), 2u);
    EXPECT_EQ(std::string(ps.message_log[1].text), std::string(49, 'y'));
    EXPECT_EQ(std::string(ps.message_log[0].text), "\xA4\x40" + std::string(20, 'z'));

    // An already read line is logged grey while marking is on.
    PlayScreen p;
    option_settings.mark_read_text = 1;
    p.line_number = 5;
    *read_mark(0, 5) = 1;
    show_message(p, "seen");
    EXPECT_EQ(p.line_already_read, 1);
    EXPECT_EQ(p.message_log.front().colour, LOG_READ_COLOUR);
}

TEST_F(MessageTest, ReadMarksFollowTheChapterAndSkipTheEndText) {
    set_flag("LR_MODE", 3);
    ps.line_number = 10;
    ps.continued_script = 1;
    ps.previous_line_count = 100;
    show_message(ps, "a");
    EXPECT_EQ(ps.line_already_read, 0);
    EXPECT_EQ(*read_mark(3, 110), 1);
    show_message(ps, "a");
    EXPECT_EQ(ps.line_already_read, 1);

    PlayScreen end;
    std::strcpy(end.script_path, END_TEXT_PATH);
    end.line_number = 3;
    show_message(end, "credits");
    EXPECT_EQ(*read_mark(3, 3), 0);
}

TEST_F(MessageTest, CaptionWaitsTwoSeconds) {
    EXPECT_EQ(show_caption(ps, "CAP"), 1);
    EXPECT_EQ(ps.caption, 1);
    EXPECT_EQ(ps.waiting, 1);
    EXPECT_EQ(ps.wait_duration, CAPTION_MS);
    EXPECT_STREQ(ps.message_lines.back().display_text, "CAP");
}

} // namespace
