/*
 * Draws the story-time displays: a calendar that takes over the background, and a clock and a
 * chapter title laid over the frame. show_calendar is called three times for one script line and
 * finds its place by two stage flags in the scene state; the fade it starts last is run by the
 * effect step. show_clock and show_title only set a flag and a counter, which draw_clock_and_title
 * then moves on through step_display. The clock's pictures are shared across the file and must be
 * loaded before its digits can appear.
 */
#include "game/scene/displays.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/script/script_services.h"
#include "game/state/content_tables.h"
#include "game/state/flag_store.h"
#include "game/state/system_data.h"
#include "newlib/graph.h"
#include "newlib/text.h"
#include "newlib/textbox.h"

namespace {

constexpr uint32_t CALENDAR_BLANK_MS = 250;
constexpr uint32_t CALENDAR_DAY_MS = 1000;
constexpr int CALENDAR_FADE_STEPS = 50;

// Both displays stay this many frames, then fade out by 4 a frame from this counter.
constexpr int DISPLAY_FRAMES = 60;
constexpr int DISPLAY_FADE_STEP = 4;

constexpr int CLOCK_X = 550, CLOCK_Y = 15, CLOCK_W = 190, CLOCK_H = 50;
constexpr int CLOCK_COLON = 11, CLOCK_MARK_DAY = 12, CLOCK_MARK_NIGHT = 13;

constexpr int TITLE_X = 120, TITLE_Y = 25;
constexpr uint32_t TITLE_COLOUR = 0xC8C8C8;

PictureSet g_time_num;

void start_wait(ScriptWait& wait, uint32_t ms) {
    wait.waiting = 1;
    wait.wait_duration = static_cast<int32_t>(ms);
    wait.wait_start = script_services().now();
}

// A calendar page as the background: the message window goes at once, the page fills the
// scene through the full viewport, and the characters and message lines are gone.
void show_page(SceneState& ps, const char* calendar, int page) {
    ps.window_orders |= WINDOW_GONE;
    char path[SCRIPT_PATH_SIZE];
    if (ps.background_picture.pictures) free_picture_set(&ps.background_picture);
    if (calendar_page_path(calendar, page, path, sizeof(path)))
        load_picture_set(&ps.background_picture, path, -1, 0);
    BackgroundView& step = background_view(ps);
    step.view_x = step.target_x = 0;
    step.view_y = step.target_y = 0;
    step.view_w = step.target_w = 800;
    step.view_h = step.target_h = 600;

    Surface& scene = ps.scene_surface;
    const Picture* p = ps.background_picture.pictures && ps.background_picture.count > 0
                           ? &ps.background_picture.pictures[0]
                           : nullptr;
    // The scene is at least 800 by 600 even when the page is smaller or did not load; the black
    // fill then shows wherever the page does not cover.
    const int w = p && p->width >= 800 ? p->width : 800;
    const int h = p && p->height >= 600 ? p->height : 600;
    if (scene.width != w || scene.height != h || scene.bits != 32) scene.Create(w, h, 32);
    if (scene.pixels) {
        scene.SetClip(nullptr);
        scene.FillRect(0, 0, scene.width, scene.height, 0xFF000000);
        if (p) p->Draw(&scene, -p->x_offset, -p->y_offset);
    }
    ps.scene_dirty = 0; // composed just now

    ps.window_orders |= WINDOW_DROP_LINES;
    for (SceneLayer& layer : ps.layers)
        layer.visible = 0;
}

// Draws a picture of the clock set, plain at full strength.
void draw_time_num(int frame, int x, int y, int opacity) {
    // A set that is not loaded or too short only leaves the picture out; the panel's box is still
    // drawn.
    if (!g_time_num.pictures || frame < 0 || frame >= g_time_num.count) return;
    if (opacity >= 255)
        draw_set_picture(frame, &g_time_num, x, y);
    else
        draw_set_picture_opacity(frame, &g_time_num, x, y, opacity);
}

void draw_clock_panel(const SceneState& ps, int counter, int opacity) {
    draw_text_box(0, option_settings.window_opacity, CLOCK_X, CLOCK_Y, CLOCK_W, CLOCK_H, "", 0, 0,
                  'l', 1, 0xFFFFFF, 0, 1, opacity);
    ClockPiece pieces[CLOCK_PIECES_MAX];
    const int n = clock_pieces(ps.clock_hour, ps.clock_minute, counter, pieces);
    for (int i = 0; i < n; ++i)
        draw_time_num(pieces[i].frame, pieces[i].x, pieces[i].y, opacity);
}

// The chapter's title as one line: the episode and, after a wide space, the subtitle.
void chapter_title_text(char* out, int size) {
    out[0] = '\0';
    const int index = get_flag("LR_MODE");
    if (index < 0 || index >= TITLE_COUNT) return;
    // Each title row is two halves of fixed length, copied whole. The extra zeroed byte ends the
    // string even when a half is filled to its last byte.
    char part1[CHAPTER_TITLE_HALF + 1] = {}, part2[CHAPTER_TITLE_HALF + 1] = {};
    std::memcpy(part1, chapter_titles[index], CHAPTER_TITLE_HALF);
    std::memcpy(part2, chapter_titles[index] + CHAPTER_TITLE_HALF, CHAPTER_TITLE_HALF);
    if (part2[0])
        std::snprintf(out, size, "%s\xA1\x40%s", part1, part2);
    else
        std::snprintf(out, size, "%s", part1);
}

// Where the chapter's title text is drawn: 12 pixels a byte, 28 high.
Rect title_box(const char* text) {
    // A two-byte character thus takes 24 pixels. Ten bytes give 120, so the box runs from 120 to
    // 244 across and 25 to 53 down.
    const int width = static_cast<int>(std::strlen(text)) * 12;
    return Rect{TITLE_X, TITLE_Y, TITLE_X + width + 4, TITLE_Y + 28};
}

// The counter of a display: on for 60 frames, then fading by 4 a frame. The opacity to
// draw this frame (0: nothing), and the counter moved on.
int step_display(uint8_t& on, int16_t& counter) {
    // After a start at 0 the counter runs from 1 to 60 over 60 frames at 255. Then 60 * 255 / 100
    // gives 153, 56 gives 142, and so on to 4, which gives 10: the fade takes 15 frames and begins
    // with a drop in strength.
    if (on) {
        counter = static_cast<int16_t>(counter + 1);
        if (counter >= DISPLAY_FRAMES) on = 0;
        return 255;
    }
    if (counter > 0) {
        const int opacity = counter * 255 / 100;
        counter = static_cast<int16_t>(counter - DISPLAY_FADE_STEP);
        if (counter < 0) counter = 0;
        return opacity;
    }
    return 0;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Calendar

int calendar_page_path(const char* calendar, int page, char* out, int size) {
    const char letter = calendar && std::strcmp(calendar, "CAL_VAMERE") == 0 ? 'a' : 'b';
    const int n = std::snprintf(out, size, "interface\\cal\\cal_%c0%d", letter, page);
    // snprintf returns the length it wanted, so n >= size means the path was cut; show_page then
    // loads nothing.
    return n > 0 && n < size;
}

// The first two calls return 0 and the third returns 1. The stage flags go from 0, 0 to 1, 0 to 1,
// 1 and back to 0, 0, ready for the next calendar.
int show_calendar(SceneState& ps, ScriptWait& wait, const char* calendar, const char* day) {
    if (!ps.calendar_stage1) {
        ps.calendar_running = 1;
        ps.calendar_hold = 1;
        show_page(ps, calendar, 0);
        ps.calendar_stage1 = 1;
        start_wait(wait, CALENDAR_BLANK_MS);
        return 0;
    }
    if (!ps.calendar_stage2) {
        const int d = std::atoi(day ? day : "");
        // The last digit picks the page: "25" gives 5. Adding 10 brings a negative remainder into
        // range, -3 becoming 7, and a null or non-numeric day gives page 0.
        show_page(ps, calendar, ((d % 10) + 10) % 10);
        ps.calendar_stage2 = 1;
        start_wait(wait, CALENDAR_DAY_MS);
        return 0;
    }
    show_page(ps, calendar, 0);
    // Both stages must be 0 when the fade ends: the effect step ends the calendar only then, and
    // calendar_running stays 1 until it does.
    ps.calendar_stage1 = 0;
    ps.calendar_stage2 = 0;
    start_wait(wait, CALENDAR_BLANK_MS);
    // The fade's end (in the effect step) ends the calendar on a black background.
    ps.fade_out = 1;
    // The effect step tests fade_in first, so one left on would hold the fade-out back.
    ps.fade_in = 0;
    ps.fade_length = CALENDAR_FADE_STEPS;
    // At the normal step of 2 the counter goes 3, 5 and so on, reaching 51 and ending the fade on
    // the 25th frame.
    ps.fade_counter = 1;
    set_fade_colour_value(ps, 0xFF000000);
    ps.scene_dirty = 1;
    ps.fading = 1;
    return 1;
}

// ---------------------------------------------------------------------------------------
// Clock and chapter title

int show_clock(SceneState& ps, int hour, int minute) {
    ps.clock_on = 1;
    // Starting from 0 gives a clock that is already on or fading its full 60 frames again.
    ps.clock_counter = 0;
    ps.clock_hour = static_cast<int16_t>(hour);
    ps.clock_minute = static_cast<int16_t>(minute);
    return 1;
}

int show_title(SceneState& ps) {
    ps.title_on = 1;
    ps.title_counter = 0;
    return 1;
}

// 13:05 gives the night mark, 1 at 637, then 0 and 5; 0:30 gives the night mark and 12, then 3 and
// 0. The marks change at 1 and 13, so hour 0 goes with the night and 12 with the day.
int clock_pieces(int hour, int minute, int counter, ClockPiece* out) {
    // Scripts give 0-23 and 0-59; anything else is folded in so that every digit is one.
    const int h = ((hour % 24) + 24) % 24;
    const int m = ((minute % 60) + 60) % 60;
    int n = 0;
    out[n++] = {h >= 1 && h <= 12 ? CLOCK_MARK_DAY : CLOCK_MARK_NIGHT, 570, 34};
    const int h12 = h % 12;
    if (h12 == 0) {
        out[n++] = {1, 615, 30};
        out[n++] = {2, 637, 30};
    } else {
        if (h12 >= 10) out[n++] = {1, 615, 30};
        out[n++] = {h12 % 10, 637, 30};
    }
    // Ten counts with the colon, then ten without.
    if (counter % 20 < 10) out[n++] = {CLOCK_COLON, 662, 33};
    out[n++] = {m / 10, 677, 30};
    out[n++] = {m % 10, 699, 30};
    return n;
}

int draw_clock(SceneState& ps) {
    if (!clock_shown(ps)) return 0;
    // The colon blinks by the counter as it was before this frame moves it on.
    const int shown = ps.clock_counter;
    const int opacity = step_display(ps.clock_on, ps.clock_counter);
    if (opacity <= 0) return 0;
    draw_clock_panel(ps, shown, opacity);
    const Rect box = clock_area();
    mark_rect(box.left, box.top, box.right, box.bottom);
    return opacity;
}

int draw_title(SceneState& ps) {
    if (!title_shown(ps)) return 0;
    // Moved on before the text is looked up, so a chapter without a title still runs its counter
    // out.
    const int opacity = step_display(ps.title_on, ps.title_counter);
    if (opacity <= 0) return 0;
    // Room for both halves, the two-byte wide space and the terminator.
    char text[2 * CHAPTER_TITLE_HALF + 4];
    chapter_title_text(text, sizeof(text));
    if (text[0]) {
        use_font(FONT_24);
        if (opacity >= 255)
            draw_string(TITLE_X, TITLE_Y, current_font(), text, TITLE_COLOUR);
        else
            draw_string_alpha(TITLE_X, TITLE_Y, current_font(), text, TITLE_COLOUR, opacity);
        const Rect box = title_box(text);
        mark_rect(box.left, box.top, box.right, box.bottom);
    }
    return opacity;
}

Rect clock_area() {
    return Rect{CLOCK_X, CLOCK_Y, CLOCK_X + CLOCK_W, CLOCK_Y + CLOCK_H};
}

Rect title_area() {
    char text[2 * CHAPTER_TITLE_HALF + 4];
    chapter_title_text(text, sizeof(text));
    return title_box(text);
}

bool clock_shown(const SceneState& ps) {
    // Both tests are needed: right after show_clock the counter is still 0, and during the fade
    // the flag is already 0.
    return ps.clock_on || ps.clock_counter > 0;
}

bool title_shown(const SceneState& ps) {
    return ps.title_on || ps.title_counter > 0;
}

void draw_clock_and_title(SceneState& ps, bool frame_taken) {
    if (frame_taken) return;
    draw_clock(ps);
    draw_title(ps);
}

void load_display_pictures() {
    // Releases an earlier set first, so loading twice does not leak it.
    free_display_pictures();
    load_picture_set(&g_time_num, "interface\\game\\time_num", -1, 0);
}

void free_display_pictures() {
    if (g_time_num.pictures) free_picture_set(&g_time_num);
}
