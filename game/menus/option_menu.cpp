/*
 * Runs the option screen as a loop of passes over one shared OptionMenu object. Opening fills
 * `chosen` from the settings and copies it to `pending`. Each pass reads the input, lets the
 * handler of the shown category change `pending`, and redraws if something changed. Confirming
 * copies `pending` to `chosen`, cancelling copies it back, and the normal exit writes `chosen` to
 * the settings. The drawing functions take their values from the menu object and the icon
 * variants, so a handler has to set `redraw` for its change to show. Opening, passes and closing
 * must run in that order, because closing frees the pictures and saves what the last pass left in
 * the settings.
 */
#include "game/menus/option_menu.h"

#include <cstdio>
#include <cstring>

#include "a_lib/a_dsound.h"
#include "a_lib/a_input.h"
#include "a_lib/a_media.h"
#include "a_lib/a_screen_state.h"
#include "a_lib/a_wingdi.h"
#include "game/state/content_tables.h"
#include "game/state/flag_store.h"
#include "game/state/system_data.h"
#include "newlib/text.h"
#include "newlib/textbox.h"
#include "platform/keys.h"
#include "platform/platform.h"

// Indexed by category, giving a row of option_texts whose first text is the heading and whose
// second is the description. The rows don't follow category order: category 0 uses row 34 and
// category 1 uses row 1.
const int OPTION_TEXT_PAIR[OPTION_CATEGORIES] = {34, 1, 3, 4, 12, 15, 16, 17, 20, 21, 32, 33};
// The gaps between bases leave one image for each value a category can take. Opacity starts at 1
// and the next base is 5, so its four rows use images 1 to 4; an extra value would run into the
// next category's icon.
const int OPTION_ICON_BASE[OPTION_CATEGORIES] = {27, 0, 1, 5, 6, 10, 14, 16, 18, 21, 25, 26};
int option_icon_variant[OPTION_CATEGORIES] = {};
// Farthest slots come first and the neighbours of the large icon last, so nearer icons are painted
// over farther ones.
const int OPTION_RING_OFFSET[OPTION_RING_SLOTS] = {8, 4, 9, 3, 10, 2, 11, 1};

namespace {

OptionMenu g_menu;

constexpr uint32_t k_text_colour = 0xFFFFFF;
constexpr uint32_t k_bar_fill = 0x00C1F5ED;
constexpr int k_bar_w = 260, k_bar_h = 40;

// Rows of the choice categories (0 for the others).
const int k_rows[OPTION_CATEGORIES] = {2, 0, 4, 0, 0, 0, 2, 2, 3, 4, 0, 0};
// Speeds run 0 ... 3.
constexpr int k_speed_max = 3;

// Where the small icons stand: ring offset k (1-4 below the large icon, 8-11 above it).
struct Slot {
    // Opacity runs from 0, which draw_small_icon skips, to 255.
    int x, y, opacity;
};
constexpr Slot k_large_icon = {74, 190, 255};
// The small icon standing in the large icon's place while the ring turns (centred on it).
constexpr Slot k_centre_slot = {96, 212, 255};
// Where an icon leaves the ring (and comes in) beside the top and the bottom slot.
constexpr Slot k_beside_top = {139, 79, 0};
constexpr Slot k_beside_bottom = {139, 341, 0};

// Takes a ring offset from 0 to 11. Offsets 5 to 7 are the hidden far side of the ring; they still
// get a place with opacity 0, because draw_ring needs an end point for icons that fade in or out.
Slot ring_slot(int k) {
    switch (k) {
    case 0:
        return k_centre_slot;
    case 1:
        return {97, 256, 200};
    case 2:
        return {102, 296, 150};
    case 3:
        return {108, 323, 110};
    case 4:
        return {119, 335, 70};
    case 5:
    case 6:
        return k_beside_bottom;
    case 7:
        return k_beside_top;
    case 8:
        return {119, 85, 70};
    case 9:
        return {108, 97, 110};
    case 10:
        return {102, 124, 150};
    default:
        return {97, 164, 200};
    }
}
bool in_ring(int k) {
    return k <= 4 || k >= 8;
}

// The remainder of a negative number is negative in C++, so the count is added before the second
// remainder: -1 becomes 11, and 12 becomes 0.
int wrap(int c) {
    return ((c % OPTION_CATEGORIES) + OPTION_CATEGORIES) % OPTION_CATEGORIES;
}

// Together with is_speed_category this decides which handler and which drawing a category gets.
// Both use ranges of the enum, so a new category has to be placed with its order in mind.
bool is_choice_category(int c) {
    return c == OPT_WINDOW_MODE || c == OPT_OPACITY ||
           (c >= OPT_MARK_READ && c <= OPT_AUTO_QUICK_SAVE);
}
bool is_speed_category(int c) {
    return c == OPT_MESSAGE_SPEED || c == OPT_AUTO_SPEED;
}
// The window mode is a choice category but has no variant, so its icon stays the same in both
// modes.
bool has_variant(int c) {
    return c == OPT_OPACITY || (c >= OPT_MESSAGE_SPEED && c <= OPT_AUTO_QUICK_SAVE);
}

// ---------------------------------------------------------------------------------------
// Texts

int split_lines(const char* text, char lines[OPTION_LINES][OPTION_LINE_BYTES]) {
    // Returns at least 1, since an empty text still gives one empty line. "A%N%NB" gives three
    // lines with the middle one empty. Text after the eighth line is dropped.
    int n = 0;
    const char* p = text;
    while (n < OPTION_LINES) {
        const char* end = std::strstr(p, "%N");
        const size_t len = end ? static_cast<size_t>(end - p) : std::strlen(p);
        // A line longer than 127 bytes is cut by bytes to leave room for the NUL, so the cut may
        // fall inside a two-byte character.
        const size_t kept = len < OPTION_LINE_BYTES - 1 ? len : OPTION_LINE_BYTES - 1;
        std::memcpy(lines[n], p, kept);
        lines[n][kept] = 0;
        ++n;
        if (!end) break;
        // Steps over both bytes of the separator.
        p = end + 2;
    }
    return n;
}

void split_texts(OptionMenu& m) {
    const int pair = OPTION_TEXT_PAIR[m.category];
    std::memset(m.heading, 0, sizeof m.heading);
    std::memset(m.description, 0, sizeof m.description);
    m.heading_lines = split_lines(option_texts[pair][0], m.heading);
    m.description_lines = split_lines(option_texts[pair][1], m.description);
}

// ---------------------------------------------------------------------------------------
// Drawing

int text_width(const char* s, int font) {
    // Half the font's size for each byte, so a two-byte Big5 character counts as a full-width one.
    // Eight bytes in FONT_28 make 8 * 14 = 112 pixels. Fonts not named here are measured like
    // FONT_28.
    const int half = font == FONT_24 ? 12 : font == FONT_20 ? 10 : font == FONT_32 ? 16 : 14;
    return static_cast<int>(std::strlen(s)) * half;
}

// Text with its black shadow 2 pixels right and down.
void shadowed(int x, int y, const char* s, int font) {
    use_font(font);
    draw_string(x + 2, y + 2, current_font(), s, 0);
    draw_string(x, y, current_font(), s, k_text_colour);
}
void shadowed_centred(int cx, int y, const char* s, int font) {
    shadowed(cx - text_width(s, font) / 2, y, s, font);
}
void shadowed_digit(int x, int y, int digit, int font) {
    char s[2] = {static_cast<char>('0' + digit), 0};
    shadowed(x, y, s, font);
}

struct StretchedBar {
    const Surface* bar;
    int x, y, w, h;
};
// Callback for draw_clipped; `context` must point to a StretchedBar whose surface is still alive.
void draw_stretched_bar(Surface* screen, void* context) {
    const StretchedBar* b = static_cast<const StretchedBar*>(context);
    screen->StretchBlitAlpha(b->x, b->y, b->w, b->h, b->bar, 0, 0, b->bar->width, b->bar->height);
}
// The highlight bar over a row, stretched through its alpha.
void draw_bar(const OptionMenu& m, int y) {
    // The bar surface may not have been made, and the menu then works without a highlight.
    if (!m.bar.pixels) return;
    StretchedBar b{&m.bar, 197, y, 528, k_bar_h};
    // Rect takes right and bottom edges, not a width and height, hence the sums.
    draw_clipped(Rect{b.x, b.y, b.x + b.w, b.y + b.h}, draw_stretched_bar, &b);
}

int row_y(int line) {
    return 45 * line + 75;
}
int bar_y(int line) {
    return 45 * line + 72;
}

void draw_choices(const OptionMenu& m) {
    const int c = m.category;
    const int rows = k_rows[c];
    // The bar follows the pending row while the marker below stays on the confirmed one, so both
    // can be seen during editing.
    if (m.editing) draw_bar(m, bar_y(m.pending.choice[c] + 2));
    for (int r = 0; r < rows; ++r) {
        const int image = r == m.chosen.choice[c] ? 1 : 0;
        draw_set_picture(image, &m.marker, 260, 168 + 45 * r);
        // A heading with fewer lines than rows leaves the label empty instead of reading a stale
        // line.
        const char* s = r + 1 < m.heading_lines ? m.heading[r + 1] : "";
        if (c == OPT_OPACITY)
            shadowed_centred(358, 45 * (r + 2) + 78, s, FONT_24);
        else
            shadowed(292, row_y(r + 2), s, FONT_28);
    }
}

// The units digit keeps its column at 600 whether or not there is a tens digit, so the number
// doesn't jump between 9 and 10.
void draw_offset(int value, int y) {
    const OffsetShown o = option_offset_shown(value);
    shadowed(550, y, o.sign, FONT_28);
    if (o.tens >= 0) shadowed_digit(580, y + 4, o.tens, FONT_24);
    shadowed_digit(600, y + 4, o.units, FONT_24);
}

void draw_position(const OptionMenu& m) {
    for (int i = 0; i < 2; ++i) {
        const char* s = i + 1 < m.heading_lines ? m.heading[i + 1] : "";
        shadowed_centred(388, 165 + 50 * i, s, FONT_28);
    }
    draw_offset(m.pending.offset_x, 165);
    draw_offset(m.pending.offset_y, 215);
    if (!m.editing) return;
    // The arrows travel with the previewed box. The y offset is subtracted because a positive one
    // moves the box up. Each arrow is drawn 10 pixels right of and below the corner of its hit
    // area in step_position, so the two sets of coordinates have to change together.
    const int x0 = m.pending.offset_x, y0 = m.pending.offset_y;
    draw_set_picture(0, &m.arrows, x0 + 15, 513 - y0);
    draw_set_picture(1, &m.arrows, x0 + 785, 513 - y0);
    draw_set_picture(2, &m.arrows, x0 + 390, 440 - y0);
    draw_set_picture(3, &m.arrows, x0 + 390, 585 - y0);
}

// One volume slider: caps at 340 and 673, the track from 353, 320 pixels wide.
void draw_volume_slider(const OptionMenu& m, int value, int y) {
    const PictureSet* s = &m.sliders;
    // The lowest and highest values are drawn as a wholly empty or wholly filled track with
    // matching caps. The values between are built from two parts.
    if (value <= 1) {
        draw_set_picture_part_h(100, 40, 2, s, 353, y, 255);
        draw_set_picture(0, s, 340, y);
        draw_set_picture(1, s, 673, y);
    } else if (value <= 98) {
        draw_set_picture(3, s, 340, y);
        // Maps 2 to 98 onto 0 to 80 pieces: 50 gives 48 * 5 / 6 = 40, and 98 gives 80. The
        // returned width is where the empty part starts, so the two parts meet without a gap.
        const int w = draw_set_picture_part_h(200, (value - 2) * 5 / 6, 5, s, 353, y, 255);
        // Fills what is left of the 320 pixels. The divisor goes with the first argument: 4 for
        // 200 here, 8 for 100 in draw_speed.
        draw_set_picture_part_h(200, (320 - w) / 4, 2, s, 353 + w, y, 255);
        draw_set_picture(1, s, 673, y);
    } else {
        draw_set_picture(3, s, 340, y);
        draw_set_picture(4, s, 673, y);
        draw_set_picture_part_h(100, 40, 5, s, 353, y, 255);
    }
}

void draw_volumes(const OptionMenu& m) {
    if (m.editing) draw_bar(m, bar_y(m.selected_slider + 2));
    for (int i = 0; i < OPTION_VOLUMES; ++i) {
        const char* s = i + 1 < m.heading_lines ? m.heading[i + 1] : "";
        shadowed_centred(278, row_y(i + 2), s, FONT_28);
        draw_volume_slider(m, m.pending.volume[i], 168 + 45 * i);
    }
}

void draw_speed(const OptionMenu& m) {
    const PictureSet* s = &m.sliders;
    const int value = m.pending.choice[m.category];
    if (m.editing) draw_bar(m, 208);
    draw_set_picture(3, s, 286, 215);
    if (value >= k_speed_max) {
        draw_set_picture(4, s, 619, 215);
        draw_set_picture_part_h(100, 40, 5, s, 299, 215, 255);
    } else {
        // Steps 0, 1 and 2 fill 10, 20 and 30 of the 40 pieces that make a full track, so even the
        // slowest speed shows a quarter filled. Step 3 takes the full branch above.
        const int w = draw_set_picture_part_h(100, (value * 40 + 40) / 4, 5, s, 299, 215, 255);
        draw_set_picture_part_h(100, (320 - w) / 8, 2, s, 299 + w, 215, 255);
        draw_set_picture(1, s, 619, 215);
    }
}

void draw_yes_no(const OptionMenu& m) {
    // Until the category is entered, only its title and description are shown.
    if (!m.editing) return;
    draw_bar(m, bar_y(m.yes ? 4 : 5));
    for (int l = 1; l < m.heading_lines && l <= 4; ++l)
        shadowed(264, row_y(l + 1), m.heading[l], FONT_28);
}

void draw_content(const OptionMenu& m) {
    const int c = m.category;
    if (is_choice_category(c))
        draw_choices(m);
    else if (c == OPT_POSITION)
        draw_position(m);
    else if (c == OPT_VOLUMES)
        draw_volumes(m);
    else if (is_speed_category(c))
        draw_speed(m);
    else
        draw_yes_no(m);
}

void draw_page_number(int category) {
    const int n = category + 1;
    // Page 10 is drawn as 1 at 610 and 0 at 630, while page 9 leaves the tens column blank. The
    // total of 12 is written out as two digits below and has to follow OPTION_CATEGORIES.
    if (n >= 10) shadowed_digit(610, 50, n / 10, FONT_24);
    shadowed_digit(630, 50, n % 10, FONT_24);
    shadowed(650, 50, "\xA1\xFE", FONT_24); // "／"
    shadowed_digit(680, 50, 1, FONT_24);
    shadowed_digit(700, 50, 2, FONT_24);
}

void draw_description(const OptionMenu& m) {
    const int fill = m.pending.choice[OPT_OPACITY];
    int x = 45, y = 430, w = 730, h = 160;
    // While the position is edited the description box serves as a live preview, taking a wider
    // shape that moves with the pending offsets.
    if (m.editing && m.category == OPT_POSITION) {
        x = 8 + m.pending.offset_x;
        y = 440 - m.pending.offset_y;
        w = 785;
        h = 145;
    } else if (m.step < OPTION_TURN_STEPS) {
        // The box slides in from the right during a turn: 1045 at step 0, 145 at step 9, then 45
        // once at rest.
        x = 1045 - 100 * m.step;
    }
    // This first call passes an empty text to draw the box; the calls below pass 0 for the same
    // flag and add the text. The arguments run height, y, x, width.
    draw_option_box(fill, h, y, x, w, 0, "", 1, 1, k_text_colour);
    int row = 1;
    for (int i = 0; i < m.description_lines; ++i) {
        // An empty line only moves the row down, which keeps paragraph gaps. For other lines the
        // row comes from the returned value, so a text that takes several rows pushes the next one
        // down.
        if (!m.description[i][0]) {
            ++row;
            continue;
        }
        row = draw_option_box(fill, h, y, x, w, 0, m.description[i], row, 0, k_text_colour);
    }
}

void draw_small_icon(const OptionMenu& m, int category, int x, int y, int opacity) {
    if (opacity <= 0) return;
    const int image = OPTION_ICON_BASE[category] + option_icon_variant[category];
    draw_set_picture_opacity(image, &m.icons_small, x, y, opacity);
}

void draw_ring(const OptionMenu& m) {
    const int c = m.category;
    // At rest the current category appears as the large icon. During a turn a small one takes its
    // place, so it can move like the others.
    if (m.step >= OPTION_TURN_STEPS) {
        for (int k : OPTION_RING_OFFSET) {
            const Slot s = ring_slot(k);
            draw_small_icon(m, wrap(c + k), s.x, s.y, s.opacity);
        }
        draw_set_picture(OPTION_ICON_BASE[c] + option_icon_variant[c], &m.icons_large,
                         k_large_icon.x, k_large_icon.y);
        return;
    }
    // Turning: every icon walks from its old slot to its new one, back to front in the
    // order of the new slots; the icon that leaves fades out beside the top or bottom slot.
    static const int k_order[] = {5, 6, 7, 8, 4, 9, 3, 10, 2, 11, 1, 0};
    for (int k_new : k_order) {
        // The category has already changed when the animation starts, so the old place is one
        // further on in the direction of the turn. Going from category 3 to 4, the icon of
        // category 5 is now at offset 1 and was at offset 2.
        const int k_old = wrap(k_new + m.direction);
        // Icons that stay on the hidden side are skipped. Those with one end in the ring pass
        // through, which makes them fade in or out.
        if (!in_ring(k_new) && !in_ring(k_old)) continue;
        const Slot a = ring_slot(k_old), b = ring_slot(k_new);
        const int t = m.step;
        // Linear steps in whole numbers. At step 5 from slot 2 to slot 1, x is 102 - 5 * 5 / 10 =
        // 100, y is 296 - 20 = 276 and the opacity is 175.
        const int x = a.x + (b.x - a.x) * t / OPTION_TURN_STEPS;
        const int y = a.y + (b.y - a.y) * t / OPTION_TURN_STEPS;
        const int o = a.opacity + (b.opacity - a.opacity) * t / OPTION_TURN_STEPS;
        draw_small_icon(m, wrap(c + k_new), x, y, o);
    }
}

void draw_menu(const OptionMenu& m) {
    draw_set_picture(0, &m.background, 0, 0);
    draw_set_picture(2, &m.title, 40, 20);
    // Uses the pending opacity, so moving through the opacity rows changes the frame at once,
    // before anything is confirmed.
    draw_option_box(m.pending.choice[OPT_OPACITY], 290, 85, 185, 546, 0, "", 0, 1, k_text_colour);
    if (m.heading_lines > 0) shadowed_centred(185 + 546 / 2, 100, m.heading[0], FONT_28);
    draw_page_number(m.category);
    draw_description(m);
    draw_ring(m);
    draw_content(m);
}

// ---------------------------------------------------------------------------------------
// Input

struct PassInput {
    bool up, down, left, right, ret, esc;
    int mx, my, left_state, right_state, wheel;
};

// Copies the input once for each pass, so the tests in a pass all see the same state. In this menu
// a button state of 2 is taken as a click and 1 as being held down.
PassInput read_input() {
    const InputState& in = input_state();
    PassInput p;
    p.up = key_test(plat::VK_UP);
    p.down = key_test(plat::VK_DOWN);
    p.left = key_test(plat::VK_LEFT);
    p.right = key_test(plat::VK_RIGHT);
    p.ret = key_test(plat::VK_RETURN);
    p.esc = key_test(plat::VK_ESCAPE);
    p.mx = in.mouse_x;
    p.my = in.mouse_y;
    p.left_state = in.left_state;
    p.right_state = in.right_state;
    p.wheel = in.wheel;
    return p;
}

bool in_large_icon(const PassInput& p) {
    return p.mx > 80 && p.mx < 150 && p.my > 195 && p.my < 265;
}
bool in_box(const PassInput& p) {
    return p.mx > 220 && p.mx < 690 && p.my > 100 && p.my < 350;
}
// The large icon doubles as a confirm button. The other mouse button must be idle, here and in
// cancel, so pressing both at once does neither.
bool confirm(const PassInput& p) {
    return p.ret || (p.left_state == 2 && p.right_state == 0 && in_large_icon(p));
}
bool cancel(const PassInput& p) {
    return p.esc || (p.right_state == 2 && p.left_state == 0);
}

// Used for input that has been acted on: it starts the cooldown that option_menu_pass waits for
// and asks for a redraw. Without it a key held down would act again on the next pass.
void accept(OptionMenu& m) {
    accept_input();
    m.redraw = 1;
}

void stop_editing(OptionMenu& m) {
    m.editing = 0;
    accept(m);
}

// Plays the pending volume, not the confirmed one, so a change is heard while the slider moves. A
// cancel must restore `pending` before calling this.
void music_follows(const OptionMenu& m) {
    set_music_volume(m.pending.volume[OPTION_MUSIC_SLIDER]);
}

void step_choice(OptionMenu& m, const PassInput& p) {
    const int c = m.category;
    // A reference into `pending`: changing `v` moves the highlight, while `chosen` stays as it was
    // until the confirm branch.
    int32_t& v = m.pending.choice[c];
    if (p.down) {
        if (v < k_rows[c] - 1) {
            ++v;
            accept(m);
        }
        return;
    }
    if (p.up) {
        if (v > 0) {
            --v;
            accept(m);
        }
        return;
    }
    if (p.left_state == 2 && p.mx > 260 && p.mx < 285) {
        for (int r = 0; r < k_rows[c]; ++r) {
            // The clickable bands are 24 pixels high and 45 apart, with dead space between them.
            // Row 1 answers to y from 214 to 237.
            if (p.my >= 169 + 45 * r && p.my <= 192 + 45 * r) {
                v = r;
                accept(m);
                return;
            }
        }
    }
    if (confirm(p)) {
        m.chosen.choice[c] = v;
        // The ring icon changes on confirming only, so it shows the confirmed value during
        // editing.
        if (has_variant(c)) option_icon_variant[c] = v;
        if (c == OPT_WINDOW_MODE) set_window_mode(v);
        stop_editing(m);
    } else if (cancel(p)) {
        v = m.chosen.choice[c];
        stop_editing(m);
    }
}

bool held_on(const PassInput& p, int left, int top) {
    return p.left_state == 1 && p.mx > left && p.mx < left + 20 && p.my > top && p.my < top + 20;
}

void step_position(OptionMenu& m, const PassInput& p) {
    int32_t& x = m.pending.offset_x;
    int32_t& y = m.pending.offset_y;
    const int x0 = x, y0 = y;
    // The hit area is worked out from the current offset, so the arrow moves away under a mouse
    // that is held still.
    if (p.up || held_on(p, x0 + 380, 430 - y0)) {
        // The comma joins both actions under the one condition: at the limit nothing moves, and no
        // cooldown or redraw is spent.
        if (y < OPTION_OFFSET_LIMIT) ++y, accept(m);
        return;
    }
    if (p.down || held_on(p, x0 + 380, 575 - y0)) {
        if (y > -OPTION_OFFSET_LIMIT) --y, accept(m);
        return;
    }
    if (p.right || held_on(p, x0 + 775, 503 - y0)) {
        if (x < OPTION_OFFSET_LIMIT) ++x, accept(m);
        return;
    }
    if (p.left || held_on(p, x0 + 5, 503 - y0)) {
        if (x > -OPTION_OFFSET_LIMIT) --x, accept(m);
        return;
    }
    if (confirm(p)) {
        m.chosen.offset_x = x;
        m.chosen.offset_y = y;
        stop_editing(m);
    } else if (cancel(p)) {
        x = m.chosen.offset_x;
        y = m.chosen.offset_y;
        stop_editing(m);
    }
}

void step_volumes(OptionMenu& m, const PassInput& p) {
    int32_t& v = m.pending.volume[m.selected_slider];
    if (p.right || p.left) {
        const int next = option_volume_key_step(v, p.right ? 1 : -1);
        // The key step returns the value unchanged at its end, and this comparison keeps such a
        // key press from causing a redraw.
        if (next != v) {
            v = next;
            if (m.selected_slider == OPTION_MUSIC_SLIDER) music_follows(m);
            accept(m);
        }
        return;
    }
    if (p.up) {
        if (m.selected_slider > 0) --m.selected_slider, accept(m);
        return;
    }
    if (p.down) {
        if (m.selected_slider < OPTION_VOLUMES - 1) ++m.selected_slider, accept(m);
        return;
    }
    // The area is wider than the range that option_volume_from_mouse scales, so both ends of the
    // slider can be reached easily.
    if (p.left_state == 1 && p.mx >= 331 && p.mx <= 689) {
        for (int s = 0; s < OPTION_VOLUMES; ++s) {
            if (p.my < 166 + 45 * s || p.my > 194 + 45 * s) continue;
            // Dragging is continuous: no cooldown, only a redraw.
            m.selected_slider = s;
            const int value = option_volume_from_mouse(p.mx);
            if (value != m.pending.volume[s]) {
                m.pending.volume[s] = value;
                if (s == OPTION_MUSIC_SLIDER) music_follows(m);
            }
            m.redraw = 1;
            return;
        }
    }
    if (confirm(p)) {
        // Confirming takes over all four sliders, not just the selected one, and cancelling
        // likewise restores all four, since one visit can change several.
        for (int i = 0; i < OPTION_VOLUMES; ++i)
            m.chosen.volume[i] = m.pending.volume[i];
        stop_editing(m);
    } else if (cancel(p)) {
        for (int i = 0; i < OPTION_VOLUMES; ++i)
            m.pending.volume[i] = m.chosen.volume[i];
        music_follows(m);
        stop_editing(m);
    }
}

void step_speed(OptionMenu& m, const PassInput& p) {
    const int c = m.category;
    int32_t& v = m.pending.choice[c];
    if (p.right) {
        if (v < k_speed_max) ++v, accept(m);
        return;
    }
    if (p.left) {
        if (v > 0) --v, accept(m);
        return;
    }
    if (p.left_state == 2 && p.mx >= 294 && p.mx <= 623 && p.my >= 214 && p.my <= 242) {
        v = option_speed_click(v, p.mx);
        accept(m);
        return;
    }
    if (confirm(p)) {
        m.chosen.choice[c] = v;
        option_icon_variant[c] = v;
        stop_editing(m);
    } else if (cancel(p)) {
        v = m.chosen.choice[c];
        stop_editing(m);
    }
}

void step_yes_no(OptionMenu& m, const PassInput& p) {
    if (p.up) {
        if (!m.yes) m.yes = 1, accept(m);
        return;
    }
    if (p.down) {
        if (m.yes) m.yes = 0, accept(m);
        return;
    }
    if (p.left_state == 2 && p.mx > 445 && p.mx < 475) {
        if (p.my >= 256 && p.my <= 284) {
            m.yes = 1;
            accept(m);
            return;
        }
        if (p.my >= 301 && p.my <= 329) {
            m.yes = 0;
            accept(m);
            return;
        }
    }
    // Cancel comes first here, so Escape wins over Return if both are down.
    if (cancel(p)) {
        stop_editing(m);
    } else if (confirm(p)) {
        if (!m.yes) {
            stop_editing(m);
            return;
        }
        if (m.category == OPT_DEFAULTS) {
            // The defaults go straight to the settings and not through `chosen`. They don't carry
            // the display mode into the settings, so that is set separately below.
            option_values_to_settings(option_default_values());
            set_window_mode(0);
            // The music restored with the rest, as its slider would have set it.
            set_music_volume(option_settings.music_volume);
        }
        // Defaults or discard: the loop ends without applying the chosen values.
        accept(m);
        // Ending the loop here bypasses the exit branch that writes `chosen`, which would
        // otherwise overwrite the defaults just stored.
        m.leave = 1;
    }
}

void step_category(OptionMenu& m, const PassInput& p) {
    const int c = m.category;
    if (is_choice_category(c))
        step_choice(m, p);
    else if (c == OPT_POSITION)
        step_position(m, p);
    else if (c == OPT_VOLUMES)
        step_volumes(m, p);
    else if (is_speed_category(c))
        step_speed(m, p);
    else
        step_yes_no(m, p);
}

// The texts are split after the category changes, and the step returns to 0 to start the
// animation. Turning on from category 11 leads to 0, and back from 0 to 11.
void turn(OptionMenu& m, int direction) {
    m.category = wrap(m.category + direction);
    m.direction = direction;
    split_texts(m);
    m.step = 0;
    m.step_time = tick_clock();
    accept(m);
}

void load_pictures(OptionMenu& m) {
    load_picture_set(&m.background, "interface\\menu\\option_bg", 0, 1);
    load_picture_set(&m.title, "interface\\menu\\option_title", -1, 0);
    load_picture_set(&m.icons_large, "interface\\menu\\option_part_b", -1, 0);
    load_picture_set(&m.icons_small, "interface\\menu\\option_part_s", -1, 0);
    load_picture_set(&m.sliders, "interface\\menu\\choice_bar", -1, 0);
    load_picture_set(&m.marker, "interface\\menu\\choice", -1, 0);
    load_picture_set(&m.arrows, "interface\\menu\\option_arrow", -1, 0);
    if (m.bar.Create(k_bar_w, k_bar_h, 32)) {
        m.bar.FillRect(0, 0, k_bar_w, k_bar_h, k_bar_fill);
        // A temporary set: its first picture is painted onto the bar surface, after which only the
        // surface is needed. If it fails to load, the bar stays a plain fill.
        PictureSet sel_bar;
        load_picture_set(&sel_bar, "interface\\mes\\sel_bar", 1, 1);
        if (sel_bar.pictures) {
            sel_bar.pictures[0].Draw(&m.bar, 0, 4);
            free_picture_set(&sel_bar);
        }
    }
}

void free_pictures(OptionMenu& m) {
    // A set that failed to load was reported then; freeing it would only add a second box.
    for (PictureSet* s : {&m.background, &m.title, &m.icons_large, &m.icons_small, &m.sliders,
                          &m.marker, &m.arrows}) {
        if (s->pictures) free_picture_set(s);
    }
    m.bar.Destroy();
}

} // namespace

OptionMenu& option_menu() {
    return g_menu;
}

// ---------------------------------------------------------------------------------------
// Rules

int option_volume_key_step(int value, int direction) {
    // The caller recognises the end of the range by getting the same value back.
    if (direction > 0) return value <= 99 ? value + 2 : value;
    return value > 0 ? value - 2 : value;
}

int option_volume_from_mouse(int x) {
    if (x <= 346) return 0;
    // Scales 347 to 678 onto 0 to 100, rounding down: x = 513 gives 166 * 100 / 331 = 50.
    if (x < 679) return (x - 347) * 100 / 331;
    return 100;
}

int option_speed_click(int pending, int x) {
    // Each step covers a stretch about 83 pixels wide. A click at 500 is over step 2: with 0
    // pending it gives 2, and with 2 pending it gives 1.
    const int under = x > 542 ? 3 : x > 459 ? 2 : x > 376 ? 1 : 0;
    if (under != pending) return under;
    return pending > 0 ? pending - 1 : 0;
}

OffsetShown option_offset_shown(int offset) {
    OffsetShown o;
    o.sign = offset == 0 ? "\xA1\xD3" : offset > 0 ? "+" : "-"; // "±"
    const int magnitude = offset < 0 ? -offset : offset;
    // 25 gives "+", 2 and 5; -7 gives "-", -1 and 7. The -1 tells draw_offset to leave the tens
    // column out.
    o.tens = magnitude >= 10 ? magnitude / 10 % 10 : -1;
    o.units = magnitude % 10;
    return o;
}

// Categories without a choice keep the 0 of their initialiser. The volume order here must match
// option_values_to_settings and the slider rows, with the music at OPTION_MUSIC_SLIDER.
OptionValues option_values_from_settings() {
    const OptionSettings& s = option_settings;
    OptionValues v;
    v.choice[OPT_WINDOW_MODE] = get_flag("SF_GAME_START") ? 1 : 0;
    v.offset_x = s.window_offset_x;
    v.offset_y = s.window_offset_y;
    v.choice[OPT_OPACITY] = s.window_opacity;
    v.volume[0] = s.voice_volume;
    v.volume[1] = s.se_volume;
    v.volume[2] = s.music_volume;
    v.volume[3] = s.operation_volume;
    v.choice[OPT_MESSAGE_SPEED] = s.message_speed;
    v.choice[OPT_AUTO_SPEED] = s.auto_speed;
    v.choice[OPT_MARK_READ] = s.mark_read_text ? 1 : 0;
    v.choice[OPT_SKIP_UNREAD] = s.skip_unread;
    v.choice[OPT_START_MODE] = s.start_mode;
    v.choice[OPT_AUTO_QUICK_SAVE] = s.auto_quick_save;
    return v;
}

// Values are narrowed without a range check, so callers must pass ones already in range. The
// window mode is not written, as set_window_mode keeps it.
void option_values_to_settings(const OptionValues& v) {
    OptionSettings& s = option_settings;
    s.window_offset_x = static_cast<int16_t>(v.offset_x);
    s.window_offset_y = static_cast<int16_t>(v.offset_y);
    s.window_opacity = static_cast<int16_t>(v.choice[OPT_OPACITY]);
    s.voice_volume = static_cast<int16_t>(v.volume[0]);
    s.se_volume = static_cast<int16_t>(v.volume[1]);
    s.music_volume = static_cast<int16_t>(v.volume[2]);
    s.operation_volume = static_cast<int16_t>(v.volume[3]);
    s.message_speed = static_cast<int16_t>(v.choice[OPT_MESSAGE_SPEED]);
    s.auto_speed = static_cast<int16_t>(v.choice[OPT_AUTO_SPEED]);
    s.mark_read_text = v.choice[OPT_MARK_READ] != 0 ? 1 : 0;
    s.skip_unread = static_cast<uint8_t>(v.choice[OPT_SKIP_UNREAD]);
    s.start_mode = static_cast<int16_t>(v.choice[OPT_START_MODE]);
    s.auto_quick_save = static_cast<int16_t>(v.choice[OPT_AUTO_QUICK_SAVE]);
}

OptionValues option_default_values() {
    OptionValues v;
    v.choice[OPT_WINDOW_MODE] = 0;
    v.offset_x = 0;
    v.offset_y = 0;
    v.choice[OPT_OPACITY] = 2;
    for (int32_t& vol : v.volume)
        vol = 50;
    v.choice[OPT_MESSAGE_SPEED] = 2;
    v.choice[OPT_AUTO_SPEED] = 1;
    v.choice[OPT_MARK_READ] = 1;
    v.choice[OPT_SKIP_UNREAD] = 0;
    v.choice[OPT_START_MODE] = 2;
    v.choice[OPT_AUTO_QUICK_SAVE] = 1;
    return v;
}

void set_window_mode(int full_screen) {
    if (full_screen)
        switch_to_full_screen();
    else
        switch_to_windowed();
    // The flag is what toggle_window_mode and the menu read as the current mode, so it has to
    // change together with the display.
    set_flag("SF_GAME_START", full_screen ? 1 : 0);
    plat::trace("screen", "display %s", full_screen ? "full_screen" : "windowed");
}

void toggle_window_mode() {
    set_window_mode(get_flag("SF_GAME_START") ? 0 : 1);
}

// ---------------------------------------------------------------------------------------
// The menu

void option_menu_open() {
    OptionMenu& m = g_menu;
    // The menu object outlives each visit, so pictures left from an earlier opening are released
    // before new ones are loaded.
    free_pictures(m);
    m.category = 0;
    m.editing = 0;
    m.selected_slider = 0;
    m.yes = 0;
    // Starts at rest, so the first drawing shows the ring in place instead of a turn.
    m.step = OPTION_TURN_STEPS;
    m.direction = 1;
    m.leave = 0;
    m.redraw = 1;
    load_pictures(m);
    m.chosen = option_values_from_settings();
    m.pending = m.chosen;
    // Reset for every category, since the array is global and may hold values confirmed in an
    // earlier visit and then discarded.
    for (int c = 0; c < OPTION_CATEGORIES; ++c)
        option_icon_variant[c] = has_variant(c) ? m.chosen.choice[c] : 0;
    split_texts(m);
}

int option_menu_pass() {
    OptionMenu& m = g_menu;
    const InputState& in = input_state();
    const PassInput p = read_input();
    const bool free = !in.input_cooldown;
    // Taken before the input is handled, so a turn started in this pass makes its first step in a
    // later one.
    const bool animating = m.step < OPTION_TURN_STEPS;

    // Alt+Return may have changed the display mode behind the menu's back.
    if (!(m.editing && m.category == OPT_WINDOW_MODE)) {
        const int mode = get_flag("SF_GAME_START") ? 1 : 0;
        if (m.chosen.choice[OPT_WINDOW_MODE] != mode) m.redraw = 1;
        m.chosen.choice[OPT_WINDOW_MODE] = m.pending.choice[OPT_WINDOW_MODE] = mode;
    }

    // A quit request skips the cooldown, animation and editing tests. It stores the confirmed
    // values, and an edit still in progress is lost.
    if (((p.esc || p.right_state == 2) && !animating && !m.editing && free) || quit_flag()) {
        // The window mode was applied when it was chosen.
        option_values_to_settings(m.chosen);
        accept(m);
        m.leave = 1;
    } else if ((p.down || p.wheel > 500) && !animating && !m.editing && free) {
        turn(m, 1);
    } else if ((p.up || (p.wheel >= 1 && p.wheel <= 499)) && !animating && !m.editing && free) {
        turn(m, -1);
    } else if ((p.ret || (p.left_state == 2 && (in_box(p) || in_large_icon(p)))) && !animating &&
               free && !m.editing) {
        // Being part of the same else-if chain, the key press that enters a category can't also
        // confirm it in this pass.
        m.editing = 1;
        if (m.category == OPT_OPACITY) m.selected_slider = 0;
        // Both questions start on no, so a second Return right after entering just closes the
        // question.
        if (m.category >= OPT_AUTO_QUICK_SAVE) m.yes = 0;
        accept(m);
    } else if (m.editing && free) {
        step_category(m, p);
    }

    // At most one step for each pass, however late it comes, so a slow machine lengthens the turn
    // instead of skipping positions. A full turn takes at least 10 * 30 = 300 ms.
    if (animating && tick_clock() - m.step_time >= OPTION_TURN_STEP_MS) {
        ++m.step;
        m.step_time = tick_clock();
        m.redraw = 1;
    }
    release_input_cooldown(OPTION_COOLDOWN_MS);

    if (m.redraw) {
        m.redraw = 0;
        // The menu draws only when something changed, so each drawing covers the whole
        // screen at once rather than the rectangles marked a frame before.
        set_full_redraw(1);
        draw_menu(m);
        Surface* screen = back_buffer_surface();
        if (screen) mark_surface_area(screen, 0, 0);
    }
    // A pass that drew nothing presents nothing new, but keeps the frame going.
    present_frame();
    input_poll(20);
    return !m.leave;
}

void option_menu_close() {
    OptionMenu& m = g_menu;
    free_pictures(m);
    // The music keeps the volume its slider gave it, whichever way the menu was left, as
    // the display keeps its mode; the effects' gate follows the stored setting.
    g_sound_manager.sound_volume = option_settings.se_volume;
    // Comes last because the passes have already put the final values into the settings, and those
    // are what should be saved.
    save_system_data();
}

void run_option_menu() {
    // The earlier screen name is kept so that leave_screen can put it back, as the menu can be
    // opened from more than one place.
    const char* previous = enter_screen("option_menu");
    option_menu_open();
    while (option_menu_pass()) {
    }
    option_menu_close();
    leave_screen(previous);
}
