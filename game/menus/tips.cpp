/*
 * Parses the tips text into pages of styled lines with keywords that lead to other tips, and runs
 * two modal screens on it: a list of titles and a viewer. The viewer loads one tip, slides its
 * pages in and opens a keyword's tip by running itself again, so viewers nest. Two shared flag
 * arrays join the parts: parsing a keyword sets tips_met, which lets the list show and open that
 * title, and viewing sets tips_opened, which decides colours. Both screens take input every frame
 * but draw only after a change or during a slide.
 */
#include "game/menus/tips.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "a_lib/a_file.h"
#include "a_lib/a_filepkg.h"
#include "a_lib/a_input.h"
#include "a_lib/a_screen_state.h"
#include "game/menus/menu_draw.h"
#include "game/state/system_data.h"
#include "newlib/graph.h"
#include "newlib/text.h"
#include "newlib/textbox.h"
#include "platform/keys.h"

namespace {

// The most bytes asked of one ReadLine. A buffer given to read_tips_line must be one byte longer,
// for the closing NUL.
constexpr int TIPS_LINE_READ = 256;
constexpr uint32_t COOLDOWN_MS = 300;
// A page slides in by 10 steps at least 30 ms apart, so it takes about 0.3 seconds or more.
constexpr uint32_t SLIDE_STEP_MS = 30;
constexpr int SLIDE_STEPS = 10;
constexpr const char* TITLE_PREFIX = "\xA3\xBB"; // "˙"
constexpr const char* QUESTION = "\xA1\x48";     // "？"

bool separator(char c) {
    return c == '\'' || c == '\t' || c == ',';
}

// The fields of a line: runs of apostrophes, TABs and commas separate them; there are no
// empty fields.
int split_fields(char* line, char* fields[], int room) {
    // The line is cut in place and the fields point into it, so they hold only until the buffer is
    // read again. "a,,'b" gives the two fields "a" and "b".
    int n = 0;
    char* p = line;
    while (*p) {
        while (*p && separator(*p))
            *p++ = '\0';
        if (!*p) break;
        // Fields beyond the room are counted but not stored; the result is cut to room, so the
        // caller does not index past its array.
        if (n < room) fields[n] = p;
        ++n;
        while (*p && !separator(*p))
            ++p;
    }
    return n < room ? n : room;
}

// One line of the file, LF bytes turned into NULs and cut at its first "//". 0 at the end.
int read_tips_line(FileHandle& f, char* buffer) {
    // Clears the extra byte too, so the string functions below find an end however much is read.
    std::memset(buffer, 0, TIPS_LINE_READ + 1);
    if (!f.ReadLine(buffer, TIPS_LINE_READ)) return 0;
    for (int i = 0; i < TIPS_LINE_READ; ++i)
        if (buffer[i] == '\n') buffer[i] = '\0';
    // A line that holds nothing but a comment becomes empty, has no fields and is passed over by
    // load_tip.
    if (char* comment = std::strstr(buffer, "//")) *comment = '\0';
    return 1;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    // Other characters count as 0, so a malformed colour code still gives a colour.
    return 0;
}

// The tests stop at the first character that fails, a NUL included, so nothing past the end of a
// short string is read.
bool digits3(const char* p) {
    return p[0] >= '0' && p[0] <= '9' && p[1] >= '0' && p[1] <= '9' && p[2] >= '0' && p[2] <= '9';
}

// Only for text that digits3 has accepted.
int value3(const char* p) {
    return (p[0] - '0') * 100 + (p[1] - '0') * 10 + (p[2] - '0');
}

// Numbers outside the table count as not viewed, which covers the -1 that list_tip gives for an
// empty cell.
bool tip_viewed(int n) {
    return n >= 0 && n < TIPS_COUNT && tips_opened[n] != 0;
}

bool tip_met(int n) {
    return n >= 0 && n < TIPS_COUNT && tips_met[n] != 0;
}

// The tip number comes from the text file and may be as high as 999, so one outside the table is
// ignored.
void mark_met(int n) {
    if (n >= 0 && n < TIPS_COUNT) tips_met[n] = 1;
}

void mark_viewed(int n) {
    if (n >= 0 && n < TIPS_COUNT) tips_opened[n] = 1;
}

bool is_free() {
    return input_state().input_cooldown == 0;
}

bool escape_held() {
    return key_test(plat::VK_ESCAPE) != 0;
}

// Wheel values 1 ... 499 mean away and those above 500 mean toward; 500 itself, 0 and negative
// values mean neither.
bool wheel_away(int w) {
    return w >= 1 && w <= 499;
}

bool wheel_toward(int w) {
    return w > 500;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Reading

void parse_tip_field(const char* field, int title_page, int page, int line, TipLine* out,
                     std::vector<TipKeyword>* keywords) {
    // The line is reset here, but keywords is only added to: it gathers the keywords of the whole
    // tip.
    out->text.clear();
    out->align = 'l';
    out->colour = 0xFFFFFF;
    // The prefix is part of the text, so a keyword's column on the title page counts its two
    // bytes.
    if (title_page) out->text = TITLE_PREFIX;
    int open = -1; // index in `keywords` of the keyword a %TS started
    int open_start = 0;
    const size_t len = std::strlen(field);
    size_t i = 0;
    // Text that would take the line past TIP_LINE_BYTES is dropped, while the codes after it are
    // still obeyed.
    auto room = [&](size_t n) { return out->text.size() + n <= size_t(TIP_LINE_BYTES); };
    // The open keyword takes the text since its start, which the line shows as blanks; its
    // tip is met.
    auto close_keyword = [&]() {
        if (open < 0) return;
        TipKeyword& k = (*keywords)[size_t(open)];
        k.text = out->text.substr(size_t(open_start));
        for (size_t j = size_t(open_start); j < out->text.size(); ++j)
            out->text[j] = ' ';
        mark_met(k.tip);
        open = -1;
    };
    while (i < len) {
        const char* p = field + i;
        if (p[0] == '"' || (p[0] == '/' && p[1] == '/')) break;
        if (p[0] == '%' && p[1] == 'C' && i + 6 <= len) {
            const uint32_t r = hex_digit(p[2]), g = hex_digit(p[3]), b = hex_digit(p[4]),
                           a = hex_digit(p[5]);
            // Each digit fills the upper half of its byte, so F becomes F0, not FF: "%CF00F" gives
            // 0xF0F00000.
            out->colour = (a << 28) | (r << 20) | (g << 12) | (b << 4);
            i += 6;
        } else if (p[0] == '%' && p[1] == 'L' && p[2] != '\0') {
            // Any letter other than C and R means left, and it is used up with the code.
            out->align = p[2] == 'C' ? 'c' : p[2] == 'R' ? 'r' : 'l';
            i += 3;
        } else if (p[0] == '%' && p[1] == 'N') {
            // This code is taken out of the text and has no other effect.
            i += 2;
        } else if (p[0] == '%' && p[1] == 'T' && p[2] == 'S' && digits3(p + 3)) {
            TipKeyword k;
            k.tip = value3(p + 3);
            // A byte offset into the line, the measure that keyword_place later turns into a row
            // and a column.
            k.column = int(out->text.size());
            // The colour is settled while parsing, so open_nested has to change it by hand once
            // the tip has been viewed.
            k.colour = tip_viewed(k.tip) ? TIP_KEYWORD_VISITED : TIP_KEYWORD_NEW;
            k.page = page;
            k.line = line;
            keywords->push_back(k);
            // An index, not a pointer, because a later push_back may move the elements.
            open = int(keywords->size()) - 1;
            open_start = k.column;
            i += 6;
        } else if (p[0] == '%' && p[1] == 'T' && p[2] == 'E') {
            close_keyword();
            i += 3;
        } else if (p[0] == '%' && p[1] == 'X' && digits3(p + 2)) {
            const int v = value3(p + 2);
            // The width is divided by 32, rounded up, and then made odd: 100 gives 131 / 32 = 4
            // and so 5 blanks, and 0 gives 1. The blanks go in together or, when the line has no
            // room for them, not at all.
            int k = (v + 31) / 32;
            if (k % 2 == 0) ++k;
            if (room(size_t(k))) out->text.append(size_t(k), ' ');
            i += 5;
        } else {
            // A double-byte character is copied whole, so that its second byte is never
            // taken for the start of a code.
            const size_t n = (static_cast<unsigned char>(p[0]) >= 0x81 && p[1]) ? 2 : 1;
            if (room(n)) out->text.append(p, n);
            i += n;
        }
    }
    // A %TS with no %TE: the keyword runs to the end of the text.
    close_keyword();
}

// Finds the tip's label, then gathers lines into a page until a marker closes it. pages[0] is the
// title page and the body pages follow it.
void load_tip(int n, TipText* tip) {
    *tip = TipText{};
    // One page exists even when the tip is not found, so the viewer can look at pages[0] without a
    // test.
    tip->pages.emplace_back();
    // Labels carry three digits, so there is nothing to look for outside 0 ... 999.
    if (n < 0 || n >= 1000) return;
    FileHandle f;
    if (!f.OpenRO(TIPS_TEXT_PATH)) return;
    char name[16];
    std::snprintf(name, sizeof name, "TIPS%03d", n);
    char label[20];
    std::snprintf(label, sizeof label, "%s:", name);
    char buffer[TIPS_LINE_READ + 1];
    char* fields[4];
    bool found = false;
    while (!found && read_tips_line(f, buffer)) {
        // The colon is part of the comparison: tip 7 is found by a first field of exactly
        // "TIPS007:".
        if (split_fields(buffer, fields, 4) >= 1 && std::strcmp(fields[0], label) == 0)
            found = true;
    }
    if (!found) {
        f.Close();
        return;
    }
    tip->found = 1;
    int markers = 0;
    std::vector<TipLine> page;
    bool go_on = true;
    while (go_on && read_tips_line(f, buffer)) {
        const int count = split_fields(buffer, fields, 4);
        if (count == 0) continue;
        if (count >= 2 && std::strcmp(fields[1], "0") == 0) {
            // A page marker: the page ends, and the tip goes on only when the next page's
            // label follows (other lines before it are passed over).
            if (!page.empty() || markers == 0) {
                // The title page was created at the start and is replaced; later pages are
                // appended. An empty body page is not stored, though its marker still counts.
                if (markers == 0)
                    tip->pages[0] = page;
                else
                    tip->pages.push_back(page);
            }
            page.clear();
            ++markers;
            char page_label[24];
            // Page labels run 1 ... 9 and then on from A: after the tenth marker of tip 7 the
            // label looked for is "TIPS007_A:".
            const char digit = markers <= 9 ? char('0' + markers) : char('A' + markers - 10);
            std::snprintf(page_label, sizeof page_label, "%s_%c:", name, digit);
            const size_t label_len = std::strlen(page_label);
            go_on = false;
            while (read_tips_line(f, buffer)) {
                const size_t l = std::strlen(buffer);
                // A line as long as the label, or END, decides. If it is the label the tip goes
                // on; another line of the same length ends the tip. Lines of other lengths are
                // skipped.
                if (l == label_len || std::strcmp(buffer, "END") == 0) {
                    go_on = std::strcmp(buffer, page_label) == 0;
                    break;
                }
            }
            continue;
        }
        // Text stands in the second field, so a line with a single field adds nothing.
        if (count < 2) continue;
        TipLine line;
        // The index this page will have once it is appended; on_page depends on it to match
        // keywords to the shown page.
        const int page_index = markers == 0 ? 0 : int(tip->pages.size());
        parse_tip_field(fields[1], markers == 0, page_index, int(page.size()), &line,
                        &tip->keywords);
        page.push_back(line);
    }
    // A file that ends inside a page keeps what was read of it.
    if (!page.empty()) {
        if (markers == 0)
            tip->pages[0] = page;
        else
            tip->pages.push_back(page);
        // The unfinished page counts as though a marker had closed it.
        ++markers;
    }
    f.Close();
    // The title page has its own marker and is taken off: a title and three body pages make 4
    // markers and a page_count of 3.
    tip->page_count = markers > 0 ? markers - 1 : 0;
    // Markers of empty pages were counted without a page being stored, so the count is held to the
    // body pages that exist.
    if (tip->page_count > int(tip->pages.size()) - 1) tip->page_count = int(tip->pages.size()) - 1;
}

// ---------------------------------------------------------------------------------------
// Viewer

namespace {

// The pictures both tips screens draw with: the menu background and title (the list, and
// a viewer opened from it), the arrows and the selection bar.
struct TipsPictures {
    PictureSet background, title, arrows;
    Surface bar;
};

// A viewer that is given a surface to stand on does without the menu background and title, so they
// are not loaded for it.
void load_tips_pictures(TipsPictures* p, bool with_background) {
    if (with_background) {
        load_picture_set(&p->background, "interface\\menu\\option_bg", 0, 1);
        load_picture_set(&p->title, "interface\\menu\\option_title", -1, 0);
    }
    load_picture_set(&p->arrows, "interface\\menu\\option_arrow", -1, 0);
    make_bar_surface(&p->bar);
}

void free_tips_pictures(TipsPictures* p) {
    free_loaded_sets({&p->background, &p->title, &p->arrows});
    p->bar.Destroy();
}

struct TipsViewer {
    TipText tip;
    int number = 0;
    int page = 0; // 0 ... page_count - 1: pages[page + 1] is shown
    // Steps done since the page was opened; at SLIDE_STEPS the page rests, and paging and leaving
    // are allowed again.
    int slide = 0;
    uint32_t slide_time = 0;
    // While set, the arrow keys and the wheel walk the keywords, and Escape leaves this mode
    // instead of the viewer.
    int keyword_mode = 0;
    int selected = -1; // index into tip.keywords
    int redraw = 1;
    // Borrowed from the caller and handed on to nested viewers, so it must outlive the viewer.
    const Surface* background = nullptr;
    TipsPictures pictures;
};

bool at_rest(const TipsViewer& v) {
    return v.slide >= SLIDE_STEPS;
}

int shift(const TipsViewer& v) {
    // The offset to the right in pixels: 1000 at step 0, 700 at step 3, 100 at step 9, then 0.
    return at_rest(v) ? 0 : 1000 - 100 * v.slide;
}

// The line's y and its extra rows: a line longer than a row pushes the lines after it down.
int line_y(const TipsViewer& v, int page_index, int line) {
    const std::vector<TipLine>& lines = v.tip.pages[size_t(page_index)];
    int rows = 0;
    for (int i = 0; i < line && i < int(lines.size()); ++i) {
        const int n = int(lines[size_t(i)].text.size());
        rows += n > TIP_ROW_BYTES ? (n - 1) / TIP_ROW_BYTES : 0;
    }
    return 125 + 36 * (line + rows);
}

// Where a keyword stands: its row inside its line and its column inside that row.
void keyword_place(const TipsViewer& v, const TipKeyword& k, int* x, int* y, int* length) {
    // The column counts bytes at 14 pixels each, so a double-byte character is 28 wide; column 5
    // of a first row stands at x 129.
    const int row = k.column / TIP_ROW_BYTES;
    const int column = k.column % TIP_ROW_BYTES;
    *x = 59 + 14 * column;
    *y = line_y(v, k.page, k.line) + 36 * row;
    *length = int(k.text.size());
}

bool on_page(const TipsViewer& v, const TipKeyword& k) {
    // v.page counts body pages from 0 while k.page indexes tip.pages, where 0 is the title.
    // Keywords on the title page therefore match no shown page.
    return k.page == v.page + 1;
}

int first_on_page(const TipsViewer& v) {
    for (size_t i = 0; i < v.tip.keywords.size(); ++i)
        if (on_page(v, v.tip.keywords[i])) return int(i);
    return -1;
}

// The next (+1) or previous (-1) keyword of the page; the selection stays at the ends.
void step_keyword(TipsViewer& v, int step) {
    // With nothing selected, the first step picks the page's first keyword in either direction.
    if (v.selected < 0) {
        v.selected = first_on_page(v);
        return;
    }
    // Passes over keywords of other pages; if none is left in that direction, the selection is
    // unchanged.
    for (int i = v.selected + step; i >= 0 && i < int(v.tip.keywords.size()); i += step) {
        if (on_page(v, v.tip.keywords[size_t(i)])) {
            v.selected = i;
            return;
        }
    }
}

// The keyword of the page under the mouse becomes the selection and keyword mode goes on.
void keyword_pointing(TipsViewer& v) {
    const InputState& in = input_state();
    for (size_t i = 0; i < v.tip.keywords.size(); ++i) {
        const TipKeyword& k = v.tip.keywords[i];
        if (!on_page(v, k)) continue;
        int x, y, length;
        keyword_place(v, k, &x, &y, &length);
        if (in.mouse_x > x && in.mouse_x < x + 14 * length && in.mouse_y > y + 15 &&
            in.mouse_y < y + 51) {
            // Redraws only when something changes; otherwise a mouse resting on a keyword would
            // repaint the screen every frame.
            if (v.selected != int(i) || !v.keyword_mode) v.redraw = 1;
            v.selected = int(i);
            v.keyword_mode = 1;
            return;
        }
    }
}

void draw_viewer(TipsViewer& v) {
    // Drawn only when something changed: the whole screen, not the last frame's rectangles.
    set_full_redraw(1);
    const int dx = shift(v);
    if (v.background && v.background->pixels) {
        blit_surface(v.background, 0, 0);
    } else {
        draw_set_picture(0, &v.pictures.background, 0, 0);
        draw_set_picture(7, &v.pictures.title, 40, 20);
    }
    draw_text_box(0, option_settings.window_opacity, 25 + dx, 80, 750, 470, "", 1, 0, 'l', 1,
                  0xFFFFFF, 0, 1, 255);
    fill_screen_rect(60 + dx, 135, 740 + dx, 136, 0);
    use_font(FONT_28);
    // The title stands above every page, and of the title page only the first line is drawn.
    if (!v.tip.pages[0].empty()) {
        const TipLine& t = v.tip.pages[0][0];
        draw_text_rows(t.text.c_str(), 33 + dx, 80, option_settings.window_opacity, 1, 0, t.align,
                       0, t.colour, 0, 1);
    }
    // A tip that was not found has a title page alone, so the body page has to be tested for.
    if (v.page + 1 < int(v.tip.pages.size())) {
        const std::vector<TipLine>& lines = v.tip.pages[size_t(v.page + 1)];
        for (size_t i = 0; i < lines.size(); ++i) {
            const TipLine& l = lines[i];
            draw_text_rows(l.text.c_str(), 33 + dx, line_y(v, v.page + 1, int(i)),
                           option_settings.window_opacity, 1, 0, l.align, 0, l.colour, 0, 1);
        }
    }
    // Drawn after the lines, because the parser left blanks in them where the keywords belong.
    for (size_t i = 0; i < v.tip.keywords.size(); ++i) {
        const TipKeyword& k = v.tip.keywords[i];
        if (!on_page(v, k)) continue;
        int x, y, length;
        keyword_place(v, k, &x, &y, &length);
        // The bar reaches 14 pixels past the keyword on both sides: a length of 6 gives (168 + 56)
        // / 2 = 112 for 84 pixels of text.
        if (v.keyword_mode && int(i) == v.selected)
            draw_surface_stretched_alpha(&v.pictures.bar, x - 14 + dx, y + 15,
                                         (28 * length + 56) / 2, 42);
        // The shadow, 2 pixels down and right, goes first so that the coloured text covers it.
        draw_wrapped(TIP_ROW_BYTES, current_font(), k.text.c_str(), x + 2 + dx, y + 22, 36, 0);
        draw_wrapped(TIP_ROW_BYTES, current_font(), k.text.c_str(), x + dx, y + 20, 36, k.colour);
        fill_screen_rect(x + dx, y + 50, x + 14 * length + dx, y + 51, 0xFFFFFF);
    }
    // The page number and the arrows do not move with the slide, so they wait until the page has
    // come to rest.
    if (at_rest(v)) {
        if (v.tip.page_count > 0) {
            char text[32];
            std::snprintf(text, sizeof text, "%d/%d", v.page + 1, v.tip.page_count);
            draw_shadowed(v.page + 1 >= 10 ? 642 : 656, 100, text, 0xFFFFFF);
        }
        if (v.page > 0) draw_set_picture(0, &v.pictures.arrows, 32, 315);
        if (v.page + 1 < v.tip.page_count) draw_set_picture(1, &v.pictures.arrows, 768, 315);
    }
    if (Surface* screen = screen_surface()) mark_surface_area(screen, 0, 0);
    v.redraw = 0;
}

void turn_page(TipsViewer& v, int step) {
    v.page += step;
    v.slide = 0;
    v.slide_time = tick_clock();
    // The index belongs to the old page; viewer_frame picks the first keyword of the new one.
    v.selected = -1;
    v.keyword_mode = 0;
    accept_input();
}

void open_nested(TipsViewer& v) {
    if (v.selected < 0 || v.selected >= int(v.tip.keywords.size())) return;
    TipKeyword& k = v.tip.keywords[size_t(v.selected)];
    accept_input();
    // The nested viewer has a TipText of its own, so the reference k stays valid across the call.
    run_tips_viewer(k.tip, v.background);
    mark_viewed(k.tip);
    k.colour = TIP_KEYWORD_VISITED;
    // Accepted once more after the return, so that the press which closed the nested viewer does
    // not act here as well.
    accept_input();
    set_full_redraw(1);
    v.redraw = 1;
}

// 0 when the viewer ends.
int viewer_frame(TipsViewer& v) {
    const InputState& in = input_state();
    const bool left_click = in.left_state == 2 && in.right_state == 0;
    const bool right_click = in.right_state == 2 && in.left_state == 0;
    if (quit_flag()) return 0;
    // In keyword mode the same keys mean leaving that mode, which is handled further down.
    if ((escape_held() || right_click) && is_free() && at_rest(v) && !v.keyword_mode) {
        accept_input();
        return 0;
    }
    const bool in_arrow_y = in.mouse_y > 305 && in.mouse_y < 325;
    if (is_free() && at_rest(v) && !v.keyword_mode) {
        if (v.page + 1 < v.tip.page_count &&
            (key_test(plat::VK_RIGHT) ||
             (left_click && in.mouse_x > 762 && in.mouse_x < 777 && in_arrow_y))) {
            turn_page(v, 1);
        } else if (v.page > 0 && (key_test(plat::VK_LEFT) || (left_click && in.mouse_x > 20 &&
                                                              in.mouse_x < 35 && in_arrow_y))) {
            turn_page(v, -1);
        }
    }
    // The release comes first in the condition because it has to run in every frame; placed after
    // the mode test, it would be skipped outside keyword mode.
    if (release_input_cooldown(COOLDOWN_MS) == 0 && v.keyword_mode) {
        if (key_test(plat::VK_UP) || key_test(plat::VK_LEFT) || wheel_away(in.wheel)) {
            step_keyword(v, -1);
            accept_input();
            v.redraw = 1;
        } else if (key_test(plat::VK_DOWN) || key_test(plat::VK_RIGHT) || wheel_toward(in.wheel)) {
            step_keyword(v, 1);
            accept_input();
            v.redraw = 1;
        } else if (key_test(plat::VK_RETURN) || left_click) {
            open_nested(v);
        } else if (right_click || escape_held()) {
            v.keyword_mode = 0;
            accept_input();
            v.redraw = 1;
        } else {
            // The mouse is looked at only when no key, wheel or click was taken, so it does not
            // undo a step just made.
            keyword_pointing(v);
        }
    }
    if (v.selected < 0) v.selected = first_on_page(v);
    // Key T, or the right Control key, switches keyword mode.
    if ((key_test('T') || key_test(plat::VK_RCONTROL)) && is_free() && at_rest(v) &&
        v.selected >= 0) {
        // The mode can be entered only on a page with a keyword, and switching it puts the
        // selection back on the first one.
        v.keyword_mode = !v.keyword_mode;
        v.selected = first_on_page(v);
        accept_input();
        v.redraw = 1;
    }
    // Outside keyword mode, pointing at a keyword is enough to enter it.
    if (!v.keyword_mode && v.selected >= 0 && at_rest(v) && is_free()) keyword_pointing(v);
    // At most one step per frame; after a long frame the slide does not catch up.
    if (!at_rest(v) && tick_clock() - v.slide_time >= SLIDE_STEP_MS) {
        ++v.slide;
        v.slide_time = tick_clock();
        v.redraw = 1;
    }
    if (v.redraw || !at_rest(v)) draw_viewer(v);
    present_frame();
    input_poll(20);
    return 1;
}

} // namespace

void run_tips_viewer(int n, const Surface* background) {
    const char* previous = enter_screen("tips_viewer");
    auto v = std::make_unique<TipsViewer>();
    v->number = n;
    v->background = background;
    load_tip(n, &v->tip);
    // Marked after loading, so a keyword that leads back to this very tip still has the colour of
    // a new one on the first visit.
    mark_viewed(n);
    load_tips_pictures(&v->pictures, background == nullptr);
    v->slide_time = tick_clock();
    set_full_redraw(1);
    while (viewer_frame(*v)) {
    }
    free_tips_pictures(&v->pictures);
    set_full_redraw(1);
    leave_screen(previous);
}

// ---------------------------------------------------------------------------------------
// List

void tips_list_down(TipsListPosition* p) {
    // The cursor is an entry number from 1 and top is the count of entries above the window, which
    // shows top + 1 ... top + 10.
    if (p->cursor >= TIPS_COUNT) return;
    ++p->cursor;
    // From top 0 and cursor 10, one step down makes the cursor 11 and the top 1, so the bar stays
    // on the last row.
    if (p->cursor > p->top + 10) ++p->top;
}

void tips_list_up(TipsListPosition* p) {
    if (p->cursor <= 1) return;
    --p->cursor;
    if (p->cursor < p->top + 1) --p->top;
}

void tips_list_page_down(TipsListPosition* p) {
    const int max_top = TIPS_COUNT - 10;
    if (p->top >= max_top) return;
    // Less than a page is left: the cursor moves by the same remainder as the top, so the bar
    // keeps its row.
    if (p->top + 10 > max_top) {
        p->cursor += max_top - p->top;
        p->top = max_top;
    } else {
        p->cursor += 10;
        p->top += 10;
    }
}

void tips_list_page_up(TipsListPosition* p) {
    if (p->top <= 0) return;
    // Top 6 with cursor 9 becomes top 0 with cursor 3, the same third row.
    if (p->top < 10) {
        p->cursor -= p->top;
        p->top = 0;
    } else {
        p->cursor -= 10;
        p->top -= 10;
    }
}

int tips_list_row_at(int x, int y) {
    if (!(x > 100 && x < 700 && y > 115 && y < 525)) return -1;
    for (int e = 0; e < 10; ++e)
        if (y < 156 + 41 * e) return e;
    return 9;
}

std::string unmet_title(const char* title) {
    std::string out;
    // One mark for every two bytes of the title, as for double-byte text; an odd last byte adds
    // none.
    for (size_t n = std::strlen(title) / 2; n > 0; --n)
        out += QUESTION;
    return out;
}

namespace {

struct TipsList {
    TipsListPosition pos;
    TextTable titles;
    TipsPictures pictures;
    int redraw = 1;
};

int list_tip(const TipsList& l, int entry) {
    // Entries count from 1 and table rows from 0. An empty cell gives -1, which tip_met refuses,
    // so such an entry can be neither read nor opened.
    const char* cell = l.titles.Cell(0, entry - 1);
    return cell[0] ? std::atoi(cell) : -1;
}

// A number in full-width digits, hundreds at x, tens at x + 30, units at x + 60, each only
// when needed.
void draw_fullwidth_number(int value, int x, int y, uint32_t colour) {
    const int digits[3] = {value / 100 % 10, value / 10 % 10, value % 10};
    for (int d = 0; d < 3; ++d) {
        // Leading zeros are left out but inner ones stay: 7 draws the units alone, 105 draws all
        // three digits.
        if ((d == 0 && value < 100) || (d == 1 && value < 10)) continue;
        // The full-width digits follow one another in Big5 from A2 AF, so 7 is A2 B6.
        const char glyph[3] = {'\xA2', char(0xAF + digits[d]), '\0'};
        draw_shadowed(x + 30 * d, y, glyph, colour);
    }
}

void draw_list(TipsList& l) {
    // Drawn only when something changed: the whole screen, not the last frame's rectangles.
    set_full_redraw(1);
    draw_set_picture(0, &l.pictures.background, 0, 0);
    draw_set_picture(7, &l.pictures.title, 40, 20);
    draw_text_box(0, option_settings.window_opacity, 55, 100, 690, 430, "", 1, 0, 'l', 1, 0xFFFFFF,
                  0, 1, 255);
    // An arrow is shown only while the list can still scroll that way, the same limits list_frame
    // tests for a scroll.
    if (l.pos.top > 0) draw_set_picture(2, &l.pictures.arrows, 750, 85);
    if (l.pos.top < TIPS_COUNT - 10) draw_set_picture(3, &l.pictures.arrows, 750, 545);
    use_font(FONT_28);
    for (int r = 0; r < 10; ++r) {
        const int entry = l.pos.top + r + 1;
        const int y = 120 + 41 * r;
        if (entry == l.pos.cursor) draw_surface_stretched_alpha(&l.pictures.bar, 70, y, 660, 33);
        const int n = list_tip(l, entry);
        const uint32_t colour = tip_viewed(n) ? 0xFFFFFF : 0x7F7F7F;
        draw_fullwidth_number(entry, 85, y, colour);
        draw_shadowed(175, y, ".", colour);
        const char* title = l.titles.Cell(1, entry - 1);
        if (tip_met(n)) {
            draw_shadowed(190, y, title, colour);
        } else {
            const size_t marks = std::strlen(title) / 2;
            for (size_t q = 0; q < marks; ++q)
                draw_shadowed(190 + 28 * int(q), y, QUESTION, colour);
        }
    }
    if (Surface* screen = screen_surface()) mark_surface_area(screen, 0, 0);
    l.redraw = 0;
}

// 0 when the list ends.
int list_frame(TipsList& l) {
    InputState& in = input_state();
    const bool left_click = in.left_state == 2 && in.right_state == 0;
    const bool right_click = in.right_state == 2 && in.left_state == 0;
    if (quit_flag()) return 0;
    if (is_free() && (escape_held() || right_click)) {
        accept_input();
        return 0;
    }
    // The old position is kept so that one comparison further down catches every way of moving.
    const TipsListPosition before = l.pos;
    // Return or a click takes this branch even when the tip is unmet or the cooldown still runs,
    // so the list does not move in that frame.
    if (key_test(plat::VK_RETURN) || left_click) {
        const int n = list_tip(l, l.pos.cursor);
        if (tip_met(n) && is_free()) {
            accept_input();
            // Without a surface to stand on, the viewer loads the menu background itself.
            run_tips_viewer(n, nullptr);
            mark_viewed(n);
            accept_input();
            l.redraw = 1;
            set_full_redraw(1);
        }
    } else if (is_free()) {
        if (key_test(plat::VK_DOWN)) {
            tips_list_down(&l.pos);
            accept_input();
        } else if (key_test(plat::VK_UP)) {
            tips_list_up(&l.pos);
            accept_input();
        } else if (key_test(plat::VK_NEXT) || wheel_toward(in.wheel)) {
            tips_list_page_down(&l.pos);
            accept_input();
        } else if (key_test(plat::VK_PRIOR) || wheel_away(in.wheel)) {
            tips_list_page_up(&l.pos);
            accept_input();
        } else {
            const int row = tips_list_row_at(in.mouse_x, in.mouse_y);
            if (row >= 0) {
                // Pointing moves the bar without accepting input, so a click can follow at once.
                l.pos.cursor = l.pos.top + row + 1;
            } else if (in.mouse_x > 740 && in.mouse_x < 760) {
                if (in.mouse_y > 75 && in.mouse_y < 90 && l.pos.top > 0) {
                    // Top and cursor move together, which keeps the bar on its row and the cursor
                    // inside the window.
                    --l.pos.top;
                    --l.pos.cursor;
                    accept_input();
                } else if (in.mouse_y > 535 && in.mouse_y < 550 && l.pos.top < TIPS_COUNT - 10) {
                    ++l.pos.top;
                    ++l.pos.cursor;
                    accept_input();
                }
            }
        }
    }
    if (l.pos.cursor != before.cursor || l.pos.top != before.top) l.redraw = 1;
    release_input_cooldown(COOLDOWN_MS);
    if (l.redraw) draw_list(l);
    present_frame();
    input_poll(20);
    return 1;
}

} // namespace

void run_tips_list() {
    const char* previous = enter_screen("tips_list");
    // A new object for each run, so the position in the list is not carried over from the last
    // one.
    auto l = std::make_unique<TipsList>();
    l->titles.Load(TIPS_TITLES_PATH);
    load_tips_pictures(&l->pictures, true);
    set_full_redraw(1);
    while (list_frame(*l)) {
    }
    free_tips_pictures(&l->pictures);
    l->titles.Free();
    set_full_redraw(1);
    leave_screen(previous);
}
