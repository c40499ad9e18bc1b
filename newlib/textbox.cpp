// Framed text boxes, text rows, and the click-wait cursor and row marker they draw.
#include "newlib/textbox.h"

#include <algorithm>
#include <cstring>

#include "newlib/text.h"
#include "platform/platform.h"

// Draws framed boxes and frameless rows of text, together with the animated cursor and row marker
// beside them. A box is built from back to front: fill picture, edges, corners, then the text,
// which layout_rows splits into at most three rows. The picture sets sit in g_assets and must be
// loaded before drawing; g_state carries the last text row and the animation phases from one call
// to the next. Animation moves on only when a cursor or marker is drawn, by comparing
// plat::tick_count with the time of the last step. Screen-sized fills are loaded on demand, one at
// a time.
const unsigned char SPECIAL_NAME[SPECIAL_NAME_CHARS * 2] = {
    0xC8, 0x54, 0xA1, 0x40, 0xC8, 0x6D, 0xC8, 0x55, 0xC8, 0x5F, 0xC8, 0x60, 0xC8, 0x55};

namespace {

const char* const kCornerSets[TEXT_BOX_STYLES] = {"interface\\mes\\frame_angle",
                                                  "interface\\mes\\frame_angle_red",
                                                  "interface\\mes\\frame_angle_blue"};
const char* const kEdgeSets[TEXT_BOX_STYLES] = {"interface\\mes\\frame_scale",
                                                "interface\\mes\\frame_scale_red",
                                                "interface\\mes\\frame_scale_blue"};

const unsigned char kLeftBracket[2] = {0xA1, 0x79};
const unsigned char kRightBracket[2] = {0xA1, 0x7A};

// Row geometry: the box's rows are 37 pixels apart and hold 50 bytes; the option box's 32
// pixels apart; the frameless rows 42 pixels apart with 52 bytes.
constexpr int kBoxRowBytes = 50;
constexpr int kRowsRowBytes = 52;
// Converts byte columns to pixels: start_col = 10 moves the first row 140 pixels right.
constexpr int kByteWidth = 14; // half a cell of the 28-pixel font

// Cursor phase and row marker pace.
constexpr uint32_t kCursorStepMs = 40;
constexpr uint32_t kMarkerStepMs = 30;

TextBoxAssets g_assets;
TextBoxState g_state;

// Any unknown style becomes 0, not the nearest valid one, so the style-indexed arrays are never
// read out of range.
int clamp_style(int style) {
    return style >= 0 && style < TEXT_BOX_STYLES ? style : 0;
}

// A picture's size in a set, 0 for a picture the set does not hold.
int pic_width(const PictureSet& set, int i) {
    return set.pictures && i >= 0 && i < set.count ? set.pictures[i].width : 0;
}
int pic_height(const PictureSet& set, int i) {
    return set.pictures && i >= 0 && i < set.count ? set.pictures[i].height : 0;
}

// One piece of text with its black shadow 2 pixels right and down.
void draw_shadowed(int x, int y, const char* text, int start, int length, uint32_t colour) {
    if (length <= 0) return;
    char piece[512];
    // Longer pieces are cut to 511 bytes. The copy is needed because draw_string takes a
    // zero-terminated text, while a row is a slice from the middle of one.
    if (length > static_cast<int>(sizeof piece) - 1) length = sizeof piece - 1;
    std::memcpy(piece, text + start, static_cast<size_t>(length));
    piece[length] = 0;
    // The shadow goes first so that the coloured text covers it where they overlap.
    draw_string(x + 2, y + 2, current_font(), piece, 0);
    draw_string(x, y, current_font(), piece, colour);
}

// The fill picture, clipped to the box as well as to each dirty rectangle.
struct FillDraw {
    const Picture* picture;
    Rect box;
    int opacity; // < 0: drawn plain
};

// Narrows the clip that draw_clipped has set to its overlap with the box. A dirty rectangle (100,
// 100, 300, 200) and a box (200, 150, 500, 400) leave (200, 150, 300, 200). The picture is drawn
// at (0, 0), not at the box's corner, so the box acts as a window onto a screen-sized picture.
void draw_fill_once(Surface* screen, void* context) {
    const FillDraw* d = static_cast<const FillDraw*>(context);
    const Rect saved = screen->Clip();
    Rect r{saved.left > d->box.left ? saved.left : d->box.left,
           saved.top > d->box.top ? saved.top : d->box.top,
           saved.right < d->box.right ? saved.right : d->box.right,
           saved.bottom < d->box.bottom ? saved.bottom : d->box.bottom};
    // Without an overlap nothing is drawn, and an empty rectangle is never set as the clip.
    if (r.left < r.right && r.top < r.bottom) {
        screen->SetClip(&r);
        if (d->opacity < 0)
            d->picture->Draw(screen, 0, 0);
        else
            d->picture->DrawOpacity(screen, 0, 0, d->opacity);
    }
    // The clip is put back in either case, so the caller finds the rectangle it had set.
    screen->SetClip(&saved);
}

// The fill pictures (from picture 4 of the style-0 edge set on) are screen-sized, about
// 1.9 MB each inflated, and the boxes draw with one of them at a time: only that one is
// held. The others keep their record (the header) and are inflated from the file when a
// box first draws with them; the one held before is then freed.
constexpr int kFirstFill = 4;
// Remembers failures so that a fill that cannot be loaded does not bring up the message box again
// at each draw. load_text_box_frames clears it.
uint32_t g_fills_failed = 0; // a bit per fill whose picture could not be loaded

// Makes sure that fill picture index is in memory. It returns early for the four edge pictures,
// for an index outside the set and for a fill that is already loaded, so calling it before each
// draw is cheap.
void load_fill(int index) {
    PictureSet& set = g_assets.edges[0];
    if (!set.pictures || index < kFirstFill || index >= set.count || set.pictures[index].data)
        return;
    // Fill picture 6 uses bit 2, for example. The test keeps the shift below 32, since shifting a
    // 32-bit value by 32 or more is undefined; later fills get no bit.
    const uint32_t bit = index - kFirstFill < 32 ? 1u << (index - kFirstFill) : 0;
    if (g_fills_failed & bit) return;
    // The old fill is freed before the new one is loaded, so two are never held together. The loop
    // starts at kFirstFill because the edges must stay loaded.
    for (int i = kFirstFill; i < set.count; ++i)
        set.pictures[i].Free();
    if (!set.pictures[index].Load(kEdgeSets[0], index)) {
        g_fills_failed |= bit;
        plat::message_box("load error", "", plat::MB_OK);
    }
}

void draw_fill_in_box(int fill, int x, int y, int width, int height, int opacity) {
    const PictureSet& set = g_assets.edges[0];
    // Fills are numbered from 0 but follow the four edges in the set, so fill 0 is picture 4.
    const int index = fill + 4;
    if (!set.pictures || index < 0 || index >= set.count) return;
    load_fill(index);
    FillDraw d{&set.pictures[index], Rect{x, y, x + width, y + height}, opacity};
    draw_clipped(d.box, draw_fill_once, &d);
}

// Moves at most one of the 15 phases per call, however long the pause was, and measures the next
// step from now. A slow frame rate therefore slows the animation instead of making it skip
// pictures.
void advance_cursor_phase() {
    const uint32_t now = plat::tick_count();
    if (now - g_state.cursor_changed > kCursorStepMs) {
        g_state.cursor_phase = static_cast<int16_t>((g_state.cursor_phase + 1) % 15);
        g_state.cursor_changed = now;
    }
}

// The box the click-wait cursor at (x, y) covers in any phase: each part is drawn at an
// offset of 0 to 2 pixels right and 2 to 3 up, by the phase.
Rect cursor_box(int x, int y) {
    // Stays an empty rectangle at (x, y) when no cursor picture has a size.
    Rect box{x, y, x, y};
    bool any = false;
    for (const PictureSet* set : {&g_assets.cursor_red, &g_assets.cursor_green, &g_assets.cursor_blue}) {
        for (int i = 0; set->pictures && i < set->count; ++i) {
            const Picture& p = set->pictures[i];
            if (p.width <= 0 || p.height <= 0) continue;
            // The extremes of the three offsets used by draw_click_cursor: 0 and 2 across, -3 and
            // -2 down. A 10 x 12 picture without offsets at (100, 200) gives (100, 197, 112, 210).
            // Change both functions together.
            const int l = x + p.x_offset, t = y - 3 + p.y_offset;
            const int r = x + 2 + p.x_offset + p.width, b = y - 2 + p.y_offset + p.height;
            // The first picture replaces the starting point instead of being merged with it,
            // because a picture's own offsets may place it away from (x, y).
            if (!any) {
                box = Rect{l, t, r, b};
                any = true;
                continue;
            }
            box.left = std::min(box.left, l);
            box.top = std::min(box.top, t);
            box.right = std::max(box.right, r);
            box.bottom = std::max(box.bottom, b);
        }
    }
    return box;
}

// Draws the click-wait cursor for the text functions and records its box and the count in g_state.
// The phase moves on after drawing, so the new one shows at the next call.
void cursor_at(int x, int y) {
    g_state.cursor_box = cursor_box(x, y);
    ++g_state.cursors_drawn;
    draw_click_cursor(x, y, g_state.cursor_phase);
    advance_cursor_phase();
}

bool text_is(const char* text, int len, const unsigned char* prefix, int prefix_len, int name_chars,
             const unsigned char* suffix, int suffix_len) {
    // The exact length is checked first, so the comparisons below cannot run past the end of the
    // text and a longer text that merely begins with the name does not match.
    if (len != prefix_len + name_chars * 2 + suffix_len) return false;
    const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
    return (prefix_len == 0 || std::memcmp(t, prefix, static_cast<size_t>(prefix_len)) == 0) &&
           std::memcmp(t + prefix_len, SPECIAL_NAME, static_cast<size_t>(name_chars * 2)) == 0 &&
           (suffix_len == 0 || std::memcmp(t + prefix_len + name_chars * 2, suffix,
                                           static_cast<size_t>(suffix_len)) == 0);
}

} // namespace

TextBoxAssets* text_box_assets() {
    return &g_assets;
}
TextBoxState* text_box_state() {
    return &g_state;
}

// Loads the corners and edges of all styles, but inflates only the four edge pictures of style 0.
// Its fills get bare records here and are loaded by load_fill.
void load_text_box_frames() {
    for (int s = 0; s < TEXT_BOX_STYLES; s++)
        load_picture_set(&g_assets.corners[s], kCornerSets[s], -1, 0);
    // The edges of style 0 now, its fills when a box first draws with them (load_fill).
    PictureSet& plain = g_assets.edges[0];
    reserve_picture_set(&plain, kEdgeSets[0]);
    for (int i = 0; i < plain.count && i < kFirstFill; ++i) {
        if (!plain.pictures[i].Load(kEdgeSets[0], i))
            plat::message_box("load error", "", plat::MB_OK);
    }
    // Gives fills that failed earlier another try after a reload.
    g_fills_failed = 0;
    for (int s = 1; s < TEXT_BOX_STYLES; s++)
        load_picture_set(&g_assets.edges[s], kEdgeSets[s], -1, 0);
}

void load_text_box_assets() {
    load_text_box_frames();
    load_picture_set(&g_assets.special, "interface\\mes\\special", -1, 0);
    load_picture_set(&g_assets.cursor_red, "interface\\mes\\curr", -1, 0);
    load_picture_set(&g_assets.cursor_green, "interface\\mes\\curg", -1, 0);
    load_picture_set(&g_assets.cursor_blue, "interface\\mes\\curb", -1, 0);
    load_picture_set(&g_assets.row_marker, "interface\\mes\\3circle", -1, 0);
    open_game_fonts();
}

// Undoes only part of load_text_box_assets: the cursor and marker sets remain until
// free_cursor_assets. Call it only after loading, since free_picture_set reports an empty set with
// a message box.
void free_text_box_assets() {
    for (PictureSet& set : g_assets.corners)
        free_picture_set(&set);
    close_game_fonts();
    for (PictureSet& set : g_assets.edges)
        free_picture_set(&set);
    free_picture_set(&g_assets.special);
}

void free_cursor_assets() {
    free_picture_set(&g_assets.cursor_red);
    free_picture_set(&g_assets.cursor_green);
    free_picture_set(&g_assets.cursor_blue);
    free_picture_set(&g_assets.row_marker);
}

// Looks for a text that consists of nothing but the first 1 to 7 characters of SPECIAL_NAME, with
// or without brackets, and returns the pictures to draw for it. The three outputs are written only
// when the result is 1.
int special_name_pictures(const char* text, int* shadow_picture, int* name_picture, int* dx) {
    if (!text) return 0;
    const int len = static_cast<int>(std::strlen(text));
    struct Form {
        const unsigned char* prefix;
        int prefix_len;
        int chars;
        const unsigned char* suffix;
        int suffix_len;
        int dx;
    };
    // Longest first, in this order: the name alone, all seven in brackets, after a left
    // bracket.
    Form forms[SPECIAL_NAME_CHARS * 2 + 1];
    int n = 0;
    for (int k = SPECIAL_NAME_CHARS; k >= 1; k--)
        forms[n++] = {nullptr, 0, k, nullptr, 0, 47};
    forms[n++] = {kLeftBracket, 2, SPECIAL_NAME_CHARS, kRightBracket, 2, 75};
    // The left bracket takes 2 bytes of 14 pixels, which is why dx is 47 + 28 = 75.
    for (int k = SPECIAL_NAME_CHARS; k >= 1; k--)
        forms[n++] = {kLeftBracket, 2, k, nullptr, 0, 75};
    for (const Form& f : forms) {
        if (!text_is(text, len, f.prefix, f.prefix_len, f.chars, f.suffix, f.suffix_len)) continue;
        *shadow_picture = 6 + f.chars;
        *name_picture = f.chars - 1;
        *dx = f.dx;
        return 1;
    }
    return 0;
}

// Splits text into one to three rows of byte ranges, the first shortened by start_col. With length
// 120, start_col 10 and per_row 50 the rows get 40, 50 and 30 bytes, if whole_characters leaves
// both cuts as they are.
RowLayout layout_rows(const char* text, int length, int start_col, int per_row) {
    RowLayout out;
    if (length < 0) length = 0;
    // Strictly less: a text that exactly fills the row takes the path below and gets an empty
    // second row, which puts the cursor and the next text on a new line.
    if (start_col + length < per_row) {
        out.rows = 1;
        out.length[0] = length;
        return out;
    }
    int first = per_row - start_col;
    // A start_col beyond the row leaves the first row empty and moves the whole text to the
    // second.
    if (first < 0) first = 0;
    if (first > length) first = length;
    first = whole_characters(text, first);
    // Taken after whole_characters, so bytes cut from the first row are counted in the next.
    const int rest = length - first;
    out.length[0] = first;
    out.start[1] = first;
    if (rest < per_row) {
        out.rows = 2;
        out.length[1] = rest;
        return out;
    }
    const int second = whole_characters(text + first, per_row);
    out.rows = 3;
    out.length[1] = second;
    out.start[2] = first + second;
    // The last row takes everything that remains, even more than per_row bytes.
    out.length[2] = rest - second;
    return out;
}

// Draws one text into a box, with its frame if asked, and returns the row after the last one used,
// so that calls can be chained by passing the result as row. start_col lets a text continue behind
// an earlier one on the same row; it applies only to the left-aligned form. Centred and
// right-aligned texts are not wrapped.
int draw_text_box(int style, int fill, int x, int y, int width, int height, const char* text,
                  int row, int want_cursor, char align, int with_frame, uint32_t colour,
                  int start_col, int no_cursor, int opacity) {
    use_font(FONT_28);
    if (!text) text = "";
    style = clamp_style(style);
    if (with_frame) {
        const PictureSet& a = g_assets.corners[style];
        const PictureSet& s = g_assets.edges[style];
        draw_fill_in_box(fill, x, y, width, height, opacity);
        // Passing the edge's own height as full makes part a number of pixels: a box 300 high with
        // two 32-pixel corners draws 236 pixels of the edge, just the gap between them. The other
        // three edges work the same way.
        draw_set_picture_part_v(pic_height(s, 0), height - pic_height(a, 0) - pic_height(a, 1), 0,
                                &s, x, y + pic_height(a, 0), opacity);
        draw_set_picture_part_h(pic_width(s, 1), width - pic_width(a, 2) - pic_width(a, 0), 1, &s,
                                x + pic_width(a, 0), y, opacity);
        draw_set_picture_part_v(pic_height(s, 2), height - pic_height(a, 3) - pic_height(a, 2), 2,
                                &s, x + width - pic_width(s, 2), y + pic_height(a, 2), opacity);
        draw_set_picture_part_h(pic_width(s, 3), width - pic_width(a, 3) - pic_width(a, 1), 3, &s,
                                x + pic_width(a, 1), y + height - pic_height(s, 3), opacity);
        draw_set_picture_opacity(0, &a, x, y, opacity);
        draw_set_picture_opacity(1, &a, x, y + height - pic_height(a, 1), opacity);
        draw_set_picture_opacity(2, &a, x + width - pic_width(a, 2), y, opacity);
        draw_set_picture_opacity(3, &a, x + width - pic_width(a, 3), y + height - pic_height(a, 3),
                                 opacity);
    }

    const int len = static_cast<int>(std::strlen(text));
    int r = row;
    if (align == 'c') {
        // A byte is 14 pixels wide, so 7 * len is half the text. In a box 600 wide, 10 bytes start
        // at x + 230 and end at x + 370; the cursor below comes to x + 384, one byte further on.
        draw_shadowed(x + width / 2 - 7 * len, y + 37 * r - 17, text, 0, len, colour);
        if (want_cursor && !no_cursor)
            cursor_at(x + width / 2 + (28 * len + 56) / 4, y + 37 * r + 8);
    } else if (align == 'r') {
        // Reduces to x + 700 - 14 * len: the text ends at x + 700, the width of 50 bytes, whatever
        // the box's width is.
        draw_shadowed(x + (1400 - 28 * len) / 2, y + 37 * r - 17, text, 0, len, colour);
        if (want_cursor && !no_cursor) cursor_at(x + 700, y + 37 * r);
    } else {
        const RowLayout rows = layout_rows(text, len, start_col, kBoxRowBytes);
        for (int i = 0; i < rows.rows; i++) {
            if (i > 0) r++;
            const int tx = i == 0 ? x + kByteWidth * start_col + 40 : x + 40;
            draw_shadowed(tx, y + 37 * r - 17, text, rows.start[i], rows.length[i], colour);
        }
        int shadow_pic, name_pic, dx;
        // The pictures go over the text just drawn, the shadow again 2 pixels right and down.
        if (rows.rows == 1 && special_name_pictures(text, &shadow_pic, &name_pic, &dx)) {
            draw_set_picture(shadow_pic, &g_assets.special, x + dx + 2, y + 37 * r - 15);
            draw_set_picture(name_pic, &g_assets.special, x + dx, y + 37 * r - 17);
        }
        if (want_cursor && !no_cursor) {
            // The start column counts only if the text stayed on its first row; after a wrap the
            // last row begins at the left margin. The condition matches the one-row test in
            // layout_rows.
            const int base =
                start_col > 0 && start_col + len < kBoxRowBytes ? x + kByteWidth * start_col : x;
            const int last = rows.length[rows.rows - 1];
            // Half a cell past the last row's end: with 10 bytes in it, base + 40 + 140 + 14.
            cursor_at(base + (28 * last + 28) / 2 + 40, y + 37 * r + 8);
        }
    }
    // Holds the last row used, one less than the returned value.
    g_state.row = static_cast<int16_t>(r);
    return r + 1;
}

// A box for options: no cursor, no start column, and g_state.row is left alone. Mind the argument
// order, with height and y before x and width.
int draw_option_box(int fill, int height, int y, int x, int width, int style, const char* text,
                    int row, int with_frame, uint32_t colour) {
    use_font(FONT_28);
    if (!text) text = "";
    style = clamp_style(style);
    if (with_frame) {
        const PictureSet& a = g_assets.corners[style];
        const PictureSet& s = g_assets.edges[style];
        draw_fill_in_box(fill, x, y, width, height, -1);
        // Unlike in draw_text_box, the edges start at the box's own corners and are cut to height
        // / 600 or width / 800 of the picture. The corners must therefore come afterwards, to
        // cover the edges' ends.
        draw_set_picture_part_v(600, height, 0, &s, x, y, 255);
        draw_set_picture_part_h(800, width, 1, &s, x, y, 255);
        draw_set_picture_part_v(600, height, 2, &s, x + width - pic_width(s, 2), y, 255);
        draw_set_picture_part_h(800, width, 3, &s, x, y + height - pic_height(s, 3), 255);
        draw_set_picture(0, &a, x, y);
        draw_set_picture(1, &a, x, y + height - pic_height(a, 1));
        draw_set_picture(2, &a, x + width - pic_width(a, 2), y);
        draw_set_picture(3, &a, x + width - pic_width(a, 3), y + height - pic_height(a, 3));
    }
    const RowLayout rows = layout_rows(text, static_cast<int>(std::strlen(text)), 0, kBoxRowBytes);
    int r = row;
    for (int i = 0; i < rows.rows; i++) {
        if (i > 0) r++;
        draw_shadowed(x + 40, y + 32 * r - 17, text, rows.start[i], rows.length[i], colour);
    }
    return r + 1;
}

// Draws text without a frame. A shrink above 0 packs the rows closer and shortens them, and it
// also turns the cursor off.
int draw_text_rows(const char* text, int x, int y, int fill, int row, int want_cursor, char align,
                   int with_fill, uint32_t colour, int start_col, int shrink) {
    use_font(FONT_28);
    if (!text) text = "";
    if (with_fill) {
        // Must come before the draw, because another fill may be the one in memory. The picture is
        // drawn whole, not cut to a box.
        load_fill(fill + 4);
        draw_set_picture(fill + 4, &g_assets.edges[0], 0, 0);
    }
    const int g = shrink;
    // Shrink 0 gives rows 42 pixels apart with 52 bytes, shrink 1 gives 36 and 48, shrink 2 gives
    // 30 and 44.
    const int spacing = 6 * (7 - g);
    const int per_row = 4 * (13 - g);
    const int len = static_cast<int>(std::strlen(text));
    int r = row;
    const int row_y = y + spacing * (r - 1) + 20;
    if (align == 'c') {
        // Centred on the 800-pixel screen; x is not used here.
        draw_shadowed(400 - 7 * len, row_y, text, 0, len, colour);
        if (want_cursor && g == 0) cursor_at(400 + (28 * len + 56) / 4, y + 42 * r);
    } else if (align == 'r') {
        // The right end is x + 728 - 56 * g, which is 14 * per_row: 728 for 52 bytes, 672 for 48.
        draw_shadowed(x + (1456 - 28 * len - 112 * g) / 2, row_y, text, 0, len, colour);
        if (want_cursor && g == 0) cursor_at(x + 728, y + 42 * r);
    } else if (g != 0) {
        // Guards the division below, since a shrink of 13 makes per_row 0.
        if (per_row > 0) {
            draw_wrapped(per_row, current_font(), text, x + 28, row_y + 2, spacing, 0);
            draw_wrapped(per_row, current_font(), text, x + 26, row_y, spacing, colour);
            // 100 bytes at 48 per row make three pieces and move r by 2, to the last of them. An
            // exact multiple such as 96 moves it by 2 as well and leaves an empty row, as
            // layout_rows does.
            r += len / per_row;
        }
    } else {
        const RowLayout rows = layout_rows(text, len, start_col, kRowsRowBytes);
        for (int i = 0; i < rows.rows; i++) {
            if (i > 0) r++;
            const int tx = i == 0 ? x + kByteWidth * start_col + 26 : x + 26;
            draw_shadowed(tx, y + 42 * r - 22, text, rows.start[i], rows.length[i], colour);
        }
        if (want_cursor) {
            const int base =
                start_col > 0 && start_col + len < kRowsRowBytes ? x + kByteWidth * start_col : x;
            const int last = rows.length[rows.rows - 1];
            cursor_at(base + (28 * last + 28) / 2 + 26, y + 42 * r);
        }
    }
    g_state.row = static_cast<int16_t>(r);
    return r + 1;
}

// Draws one picture from each of the three colour sets, the third on top. The colours swap places
// every five phases: phase 0 takes blue 10, green 5 and red 0, phase 5 the same numbers from
// green, red and blue. Red, for instance, runs through pictures 0 to 11 and then shows 0 for
// phases 12 to 14.
void draw_click_cursor(int x, int y, int phase) {
    const PictureSet* first;
    const PictureSet* second;
    const PictureSet* third;
    int f1, f2, f3;
    // Brings any value into 0 to 14, negative ones too: -1 becomes 14.
    phase = (phase % 15 + 15) % 15;
    if (phase < 5) {
        first = &g_assets.cursor_blue, second = &g_assets.cursor_green,
        third = &g_assets.cursor_red;
        f1 = phase <= 1 ? phase + 10 : 0, f2 = phase + 5, f3 = phase;
    } else if (phase < 10) {
        first = &g_assets.cursor_green, second = &g_assets.cursor_red,
        third = &g_assets.cursor_blue;
        f1 = phase <= 6 ? phase + 5 : 0, f2 = phase, f3 = phase - 5;
    } else {
        first = &g_assets.cursor_red, second = &g_assets.cursor_blue,
        third = &g_assets.cursor_green;
        f1 = phase <= 11 ? phase : 0, f2 = phase - 4, f3 = phase - 10;
    }
    draw_set_picture(f1, first, x + 2, y - 2);
    draw_set_picture(f2, second, x + 1, y - 3);
    draw_set_picture(f3, third, x, y - 3);
}

void draw_row_marker(int x, int y, int width) {
    const int f = g_state.marker_frame;
    // The height swings without a jump: from y + 18 at frame 0 up to y + 12 at frame 6, down to y
    // + 24 at frame 18, and back to y + 19 at frame 23.
    const int my = f <= 5 ? y + 18 - f : (f <= 17 ? y + 6 + f : y + 42 - f);
    draw_set_picture(f, &g_assets.row_marker, x - 8, my);
    draw_set_picture(f, &g_assets.row_marker, x + width + 4, my);
    const uint32_t now = plat::tick_count();
    // Checked after both markers are drawn, so the two sides show the same frame. All 24 frames
    // take more than 720 ms.
    if (now - g_state.marker_changed > kMarkerStepMs) {
        g_state.marker_frame = static_cast<int16_t>((f + 1) % 24);
        g_state.marker_changed = now;
    }
}
