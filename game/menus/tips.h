// The tips dictionary: the tip texts of "data\\Tips.txt", the titles of "data\\TipsTTL.txt",
// the viewer that shows one tip page by page (a keyword inside a tip opens that tip in a
// viewer of its own, nested), and the list of all 110 tips.
//
// Two marks per tip live in the system data: met (the title may be shown and the tip
// opened from the list) and opened (viewed at least once).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "a_lib/a_graph.h"

constexpr const char* TIPS_TEXT_PATH = "data\\Tips.txt";
constexpr const char* TIPS_TITLES_PATH = "data\\TipsTTL.txt";
constexpr uint32_t TIP_KEYWORD_NEW = 0x3F3FFF;
constexpr uint32_t TIP_KEYWORD_VISITED = 0xAAAAD2;
constexpr int TIP_LINE_BYTES = 5120;
constexpr int TIP_ROW_BYTES = 48; // a viewer row

struct TipKeyword {
    std::string text; // the keyword's visible characters
    int column = 0;   // byte column of its start in the line's text
    int tip = -1;     // the tip it opens
    uint32_t colour = TIP_KEYWORD_NEW;
    int page = 0; // index into TipText::pages (0 = the title page)
    int line = 0; // index into that page's lines
};

struct TipLine {
    std::string text; // visible text, each keyword's bytes replaced by blanks
    char align = 'l'; // 'l', 'c' or 'r'
    uint32_t colour = 0xFFFFFF;
};

struct TipText {
    // pages[0] is the title page (its first line is the tip's title); pages[1 ...] are the
    // pages the viewer turns.
    std::vector<std::vector<TipLine>> pages;
    int page_count = 0;               // pages after the title page
    std::vector<TipKeyword> keywords; // all keywords of the tip, in file order
    int found = 0;                    // 1 when the tip's label was in the file
};

// Reads tip n from "data\\Tips.txt" through the file layer. A tip with no label in the file
// (or no file) gives an empty tip (found 0). Every keyword read marks its tip met.
void load_tip(int n, TipText* tip);

// One text field into a line (the inline codes %C, %L, %N, %TS / %TE, %X; a double quote or
// "//" ends the text). Keywords found are appended to `keywords` with page and line set.
// title_page gives the line the "˙" prefix.
void parse_tip_field(const char* field, int title_page, int page, int line, TipLine* out,
                     std::vector<TipKeyword>* keywords);

// Shows tip n until the player leaves (Escape or a right click, outside keyword mode) or
// the quit flag is set. background: an 800 x 600 still to show behind the tip, or null for
// the menu background. Marks the tip opened.
void run_tips_viewer(int n, const Surface* background);

// The list of the 110 tips, ten rows a screen. Met tips show their titles and open in the
// viewer; the others show question marks.
void run_tips_list();

// ---------------------------------------------------------------------------------------
// The list's movement rules, for the screen and its tests (cursor 1 ... 110, top 0 ... 100).
struct TipsListPosition {
    int cursor = 1;
    int top = 0;
};
void tips_list_page_down(TipsListPosition* p);
void tips_list_page_up(TipsListPosition* p);
void tips_list_down(TipsListPosition* p);
void tips_list_up(TipsListPosition* p);
// The list row (0 ... 9) under the mouse, or -1.
int tips_list_row_at(int x, int y);
// The question marks shown for a title not met: one "？" per two bytes.
std::string unmet_title(const char* title);
