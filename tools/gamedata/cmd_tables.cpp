// `gamedata tables CONTENT_DIR OUT.cpp`: compiles content/tables/*.tsv (UTF-8) and the
// choice blocks of content/scripts into the C++ arrays of game/state/content_tables.h.
//
// Every row count, fixed row and width that the system data file, the save slots and the
// code rely on is checked here; any failure is reported as "file:line: message" and no
// output is written, so a broken table stops the build instead of shipping.
#include <dirent.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "game/state/content_tables.h"
#include "game/script/script_line.h"
#include "game/script/script_structure.h"
#include "game/state/flag_store.h"
#include "platform/platform.h"
#include "tools/gamedata/command.h"

namespace {

struct Errors {
    int count = 0;
    bool draft = false; // report, but write the tables anyway (see run_tables)
    void add(const std::string& file, int line, const std::string& message) {
        std::fprintf(stderr, "%s:%d: %s%s\n", file.c_str(), line, draft ? "warning: " : "",
                     message.c_str());
        count++;
    }
};

struct TsvRow {
    int line; // in the file, counted from 1 (the header is line 1)
    std::vector<std::string> cells;
    const std::string& cell(size_t i) const {
        static const std::string empty;
        return i < cells.size() ? cells[i] : empty;
    }
};

struct Tsv {
    std::string path;
    std::vector<std::string> columns;
    std::vector<TsvRow> rows;
    bool ok = false;
};

std::vector<std::string> split_tabs(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t tab = s.find('\t', start);
        out.push_back(s.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return out;
}

bool read_lines(const std::string& path, std::vector<std::string>& lines) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::string all;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        all.append(buf, n);
    std::fclose(f);
    if (all.compare(0, 3, "\xEF\xBB\xBF") == 0) all.erase(0, 3);
    size_t start = 0;
    while (start < all.size()) {
        size_t nl = all.find('\n', start);
        std::string line =
            all.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return true;
}

Tsv read_tsv(const std::string& dir, const char* name, Errors& err) {
    Tsv t;
    t.path = dir + "/tables/" + name;
    std::vector<std::string> lines;
    if (!read_lines(t.path, lines)) {
        err.add(t.path, 0, std::string("cannot read the table: ") + std::strerror(errno));
        return t;
    }
    if (lines.empty() || lines[0].empty() || lines[0][0] != '#') {
        err.add(t.path, 1, "the first line must be a header starting with \"#\"");
        return t;
    }
    t.columns = split_tabs(lines[0].substr(1));
    for (size_t i = 1; i < lines.size(); i++) {
        TsvRow r{static_cast<int>(i + 1), split_tabs(lines[i])};
        if (lines[i].empty() && i + 1 == lines.size()) break;
        if (r.cells.size() > t.columns.size()) {
            err.add(t.path, r.line,
                    "row has " + std::to_string(r.cells.size()) + " cells, the header names " +
                        std::to_string(t.columns.size()));
            continue;
        }
        t.rows.push_back(r);
    }
    t.ok = true;
    return t;
}

// The column of that name, or -1 (reported).
int column(const Tsv& t, const char* name, Errors& err) {
    for (size_t i = 0; i < t.columns.size(); i++)
        if (t.columns[i] == name) return static_cast<int>(i);
    err.add(t.path, 1, std::string("the header has no column \"") + name + "\"");
    return -1;
}

bool check_count(const Tsv& t, size_t expected, Errors& err) {
    if (t.rows.size() == expected) return true;
    int line = t.rows.empty() ? 1 : t.rows.back().line;
    err.add(t.path, line,
            "the table has " + std::to_string(t.rows.size()) + " rows, it must have " +
                std::to_string(expected));
    return false;
}

// An index column must count the rows from `first`: a removed or repeated row is caught
// where it happens, not only by the total.
void check_index(const Tsv& t, int col, int first, Errors& err) {
    if (col < 0) return;
    for (size_t i = 0; i < t.rows.size(); i++) {
        std::string want = std::to_string(first + static_cast<int>(i));
        if (t.rows[i].cell(col) != want) {
            err.add(t.path, t.rows[i].line,
                    "row number \"" + t.rows[i].cell(col) + "\" where " + want + " belongs");
            return; // every later row would report the same shift
        }
    }
}

// UTF-8 to Big5 (the standard table), failing on anything Big5 cannot hold and on the
// codes 0xC6A1-0xC8FE, which the game keeps for its own special characters.
bool to_big5(const std::string& utf8, std::string& out, std::string& why) {
    plat::EncodingProblem problem;
    if (plat::utf8_to_big5_strict(utf8, &out, &problem)) return true;
    why = problem.message;
    return false;
}

// A text cell converted and fitted into a fixed field of `width` bytes (NUL included).
std::string text_cell(const Tsv& t, const TsvRow& r, int col, int width, const char* what,
                      Errors& err) {
    if (col < 0) return std::string();
    std::string big5, why;
    if (!to_big5(r.cell(col), big5, why)) {
        err.add(t.path, r.line, std::string(what) + ": " + why);
        return std::string();
    }
    if (static_cast<int>(big5.size()) > width - 1) {
        err.add(t.path, r.line,
                std::string(what) + " is " + std::to_string(big5.size()) +
                    " Big5 bytes, the field holds " + std::to_string(width - 1));
        return std::string();
    }
    return big5;
}

bool is_name_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// A name cell: ASCII upper case, digits and underscores, fitting `width`.
std::string name_cell(const Tsv& t, const TsvRow& r, int col, int width, Errors& err) {
    if (col < 0) return std::string();
    const std::string& s = r.cell(col);
    if (s.empty()) {
        err.add(t.path, r.line, "the name is empty");
        return s;
    }
    if (!std::all_of(s.begin(), s.end(), is_name_char)) {
        err.add(t.path, r.line, "the name \"" + s + "\" may hold only A-Z, 0-9 and _");
        return std::string();
    }
    if (static_cast<int>(s.size()) > width - 1) {
        err.add(t.path, r.line,
                "the name \"" + s + "\" is longer than " + std::to_string(width - 1) + " bytes");
        return std::string();
    }
    return s;
}

void check_fixed(const Tsv& t, const std::vector<std::string>& names, int row, const char* want,
                 Errors& err) {
    if (row >= static_cast<int>(names.size())) return;
    if (names[row] != want) {
        int line = row < static_cast<int>(t.rows.size()) ? t.rows[row].line : 1;
        err.add(t.path, line,
                "row " + std::to_string(row) + " must be " + want + ", not \"" + names[row] + "\"");
    }
}

void check_unique(const Tsv& t, const std::vector<std::string>& names, Errors& err) {
    std::map<std::string, int> seen;
    for (size_t i = 0; i < names.size(); i++) {
        if (names[i].empty()) continue;
        auto [it, fresh] = seen.emplace(names[i], static_cast<int>(i));
        if (!fresh)
            err.add(t.path, t.rows[i].line,
                    "\"" + names[i] + "\" repeats row " + std::to_string(it->second));
    }
}

// ---------------------------------------------------------------------------------------
// The tables as they will be written

struct Tables {
    std::vector<std::string> scripts;                 // 155
    std::vector<std::string> titles;                  // 154
    std::vector<std::array<std::string, 2>> chapters; // 154 halves
    std::vector<std::string> pictures;                // 636
    std::vector<std::string> music;                   // 37
    std::vector<std::vector<std::string>> album;      // 120 x 14
    std::vector<std::string> choice_ids, choice_texts;
    std::vector<int> choice_start; // 154
    int choice_real = 0;
    std::vector<std::string> music_titles;            // 39
    std::vector<std::vector<std::string>> music_room; // 35 x 8
    std::vector<std::string> tint;                    // 273
    std::vector<std::string> ending_flags, ending_names;
    std::vector<std::vector<std::string>> shortcuts; // 30 x 4
    std::vector<std::array<std::string, 2>> options; // 35
    std::vector<std::string> summary;                // 8
};

std::string utf8_to_big5_fixed(const char* utf8) {
    std::string out, why;
    to_big5(utf8, out, why);
    return out;
}

void load_scripts(const std::string& dir, Tables& tb, Errors& err) {
    Tsv t = read_tsv(dir, "script_names.tsv", err);
    if (!t.ok) return;
    int ci = column(t, "row", err), cn = column(t, "name", err);
    check_count(t, SCRIPT_NAME_COUNT, err);
    check_index(t, ci, 0, err);
    for (const TsvRow& r : t.rows)
        tb.scripts.push_back(name_cell(t, r, cn, SCRIPT_NAME_WIDTH, err));
    check_unique(t, tb.scripts, err);
    // The rows that the title rule and the route bookkeeping depend on.
    const std::pair<int, const char*> fixed[] = {
        {0, "PR_01"},    {3, "VA1_01"},  {24, "VA2_09A"}, {25, "VA2_09B"}, {26, "VA2_10"},
        {73, "VAEP_01"}, {74, "DO1_01"}, {100, "DO3_15"}, {148, "DO7_09"}, {154, "DOEP_06"}};
    for (auto [row, name] : fixed)
        check_fixed(t, tb.scripts, row, name, err);
}

// The title of a script stem: TITLE_ and the stem, the two halves of VA2_09 sharing one.
std::string title_of_script(const std::string& stem) {
    if (stem == "VA2_09A" || stem == "VA2_09B") return "TITLE_VA2_09";
    return "TITLE_" + stem;
}

void load_titles(const std::string& dir, Tables& tb, Errors& err) {
    Tsv t = read_tsv(dir, "titles.tsv", err);
    if (!t.ok) return;
    int ci = column(t, "row", err), cn = column(t, "name", err);
    // The sentinel may be kept as the last row; the generator adds it otherwise.
    if (!t.rows.empty() && cn >= 0 && t.rows.back().cell(cn) == "TITLE_MAX") t.rows.pop_back();
    check_count(t, TITLE_COUNT, err);
    check_index(t, ci, 0, err);
    for (const TsvRow& r : t.rows)
        tb.titles.push_back(name_cell(t, r, cn, TITLE_WIDTH, err));
    check_unique(t, tb.titles, err);
    if (tb.scripts.size() != static_cast<size_t>(SCRIPT_NAME_COUNT)) return;
    std::vector<std::string> want;
    for (const std::string& s : tb.scripts) {
        std::string title = title_of_script(s);
        if (want.empty() || want.back() != title) want.push_back(title);
    }
    for (size_t i = 0; i < tb.titles.size() && i < want.size(); i++) {
        if (tb.titles[i] != want[i]) {
            err.add(t.path, t.rows[i].line,
                    "row " + std::to_string(i) + " must be " + want[i] +
                        " (the script names in order), not \"" + tb.titles[i] + "\"");
            break;
        }
    }
}

void load_chapters(const std::string& dir, Tables& tb, Errors& err) {
    Tsv t = read_tsv(dir, "chapter_titles.tsv", err);
    if (!t.ok) return;
    int ci = column(t, "index", err), ct = column(t, "title", err);
    int c1 = column(t, "part1", err), c2 = column(t, "part2", err);
    check_count(t, TITLE_COUNT, err);
    check_index(t, ci, 0, err);
    for (size_t i = 0; i < t.rows.size(); i++) {
        const TsvRow& r = t.rows[i];
        if (ct >= 0 && i < tb.titles.size() && r.cell(ct) != tb.titles[i])
            err.add(t.path, r.line,
                    "the chapter title of row " + std::to_string(i) + " belongs to " +
                        tb.titles[i] + ", not \"" + r.cell(ct) + "\"");
        tb.chapters.push_back({text_cell(t, r, c1, CHAPTER_TITLE_HALF, "part1", err),
                               text_cell(t, r, c2, CHAPTER_TITLE_HALF, "part2", err)});
    }
}

void load_pictures(const std::string& dir, Tables& tb, Errors& err) {
    Tsv t = read_tsv(dir, "picture_register.tsv", err);
    if (!t.ok) return;
    int ci = column(t, "index", err), cn = column(t, "name", err);
    check_count(t, PICTURE_COUNT, err);
    check_index(t, ci, 0, err);
    for (const TsvRow& r : t.rows)
        tb.pictures.push_back(name_cell(t, r, cn, PICTURE_NAME_WIDTH, err));
    check_unique(t, tb.pictures, err);
    // The group boundaries, and the prefix every row of a group carries.
    struct Group {
        int first, last;
        const char *first_name, *last_name, *prefix;
    };
    const Group groups[] = {
        {0, 4, "BG_00", "BG_99", "BG_"},
        {5, 192, "BG_A01A", "BG_A13NR", "BG_A"},
        {193, 336, "BG_B01A1", "BG_B24A2", "BG_B"},
        {337, 343, "BG_C01A", "BG_C04A", "BG_C"},
        {344, 385, "IT01A", "IT29A", "IT"},
        {386, 458, "EBG01A", "EBG22E", "EBG"},
        {459, 461, "EV_VA04A1", "EV_VA06A4", "EV_VA"},
        {462, 469, "CAL_A00", "CAL_A07", "CAL_A"},
        {470, 477, "CAL_B00", "CAL_B07", "CAL_B"},
        {478, 480, "EV_PR01A", "EV_PR03A", "EV_PR"},
        {481, 541, "EV_VA01A", "EV_VA36A", "EV_VA"},
        {542, 578, "EV_DO01A", "EV_DO24B", "EV_DO"},
        {579, 583, "POST01", "POST05", "POST"},
        {584, 618, "ORVN01", "ORVN35", "ORVN"},
        {619, 631, "MV00", "MV15", "MV"},
        {632, 634, "MVED1", "MVED3", "MVED"},
        {635, 635, "MOV_OP", "MOV_OP", "MOV_OP"},
    };
    if (tb.pictures.size() != static_cast<size_t>(PICTURE_COUNT)) return;
    for (const Group& g : groups) {
        check_fixed(t, tb.pictures, g.first, g.first_name, err);
        check_fixed(t, tb.pictures, g.last, g.last_name, err);
        for (int i = g.first; i <= g.last; i++)
            if (tb.pictures[i].rfind(g.prefix, 0) != 0) {
                err.add(t.path, t.rows[i].line,
                        "row " + std::to_string(i) + " \"" + tb.pictures[i] +
                            "\" is outside its group " + g.first_name + " ... " + g.last_name);
                break;
            }
    }
    check_fixed(t, tb.pictures, 460, "EV_VA05A1", err);
    for (int k = 0; k < 8; k++) {
        check_fixed(t, tb.pictures, 462 + k, ("CAL_A0" + std::to_string(k)).c_str(), err);
        check_fixed(t, tb.pictures, 470 + k, ("CAL_B0" + std::to_string(k)).c_str(), err);
    }
    const char* movies[] = {"MV00", "MV01",  "MV02",  "MV03",  "MV04",  "MV05",
                            "MV06", "MV08",  "MV09",  "MV12",  "MV13",  "MV14",
                            "MV15", "MVED1", "MVED2", "MVED3", "MOV_OP"};
    for (int k = 0; k < 17; k++)
        check_fixed(t, tb.pictures, 619 + k, movies[k], err);
    for (int k = 0; k < 35; k++) {
        char n[16];
        std::snprintf(n, sizeof n, "ORVN%02d", k + 1);
        check_fixed(t, tb.pictures, 584 + k, n, err);
    }
}

void load_music(const std::string& dir, Tables& tb, Errors& err) {
    Tsv t = read_tsv(dir, "music_register.tsv", err);
    if (!t.ok) return;
    int ci = column(t, "row", err), cn = column(t, "name", err);
    check_count(t, MUSIC_COUNT, err);
    check_index(t, ci, 0, err);
    for (const TsvRow& r : t.rows)
        tb.music.push_back(name_cell(t, r, cn, MUSIC_NAME_WIDTH, err));
    for (size_t i = 0; i < tb.music.size(); i++) {
        char n[16];
        std::snprintf(n, sizeof n, "BGM%02d", static_cast<int>(i) + 1);
        check_fixed(t, tb.music, static_cast<int>(i), n, err);
    }
}

void load_music_titles(const std::string& dir, Tables& tb, Errors& err) {
    Tsv t = read_tsv(dir, "music_titles.tsv", err);
    if (!t.ok) return;
    int cn = column(t, "number", err), ct = column(t, "title", err);
    check_count(t, MUSIC_TITLE_COUNT - 1, err);
    check_index(t, cn, 1, err);
    const std::string dashes = utf8_to_big5_fixed("－－－－－－－－－－");
    tb.music_titles.push_back(std::string()); // row 0 is never shown
    for (const TsvRow& r : t.rows) {
        std::string s = text_cell(t, r, ct, MUSIC_TITLE_WIDTH, "title", err);
        tb.music_titles.push_back(r.cell(ct).empty() ? dashes : s);
    }
}

bool all_digits(const std::string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void load_music_room(const std::string& dir, Tables& tb, Errors& err) {
    Tsv t = read_tsv(dir, "music_room.tsv", err);
    if (!t.ok) return;
    const char* names[MUSIC_ROOM_FIELDS] = {"name",   "noloop", "minutes", "seconds",
                                            "number", "title",  "role",    "credit"};
    int cols[MUSIC_ROOM_FIELDS];
    for (int f = 0; f < MUSIC_ROOM_FIELDS; f++)
        cols[f] = column(t, names[f], err);
    check_count(t, MUSIC_ROOM_COUNT, err);
    check_index(t, column(t, "row", err), 0, err);
    for (const TsvRow& r : t.rows) {
        std::vector<std::string> row;
        for (int f = 0; f < MUSIC_ROOM_FIELDS; f++)
            row.push_back(text_cell(t, r, cols[f], MUSIC_ROOM_FIELD_WIDTH, names[f], err));
        if (std::find(tb.music.begin(), tb.music.end(), row[0]) == tb.music.end())
            err.add(t.path, r.line, "\"" + row[0] + "\" is not in the music register");
        if (!all_digits(row[2])) err.add(t.path, r.line, "minutes must be a decimal number");
        if (!all_digits(row[3]) || row[3].size() != 2)
            err.add(t.path, r.line, "seconds must be two decimal digits");
        tb.music_room.push_back(row);
    }
}

void load_album(const std::string& dir, Tables& tb, Errors& err) {
    Tsv t = read_tsv(dir, "album.tsv", err);
    if (!t.ok) return;
    int ci = column(t, "index", err), cf = column(t, "flag", err), cn = column(t, "name", err);
    int cp[4] = {column(t, "pic1", err), column(t, "pic2", err), column(t, "pic3", err),
                 column(t, "pic4", err)};
    int cc1 = column(t, "caption1", err), cc2 = column(t, "caption2", err);
    check_count(t, ALBUM_COUNT, err);
    check_index(t, ci, 0, err);
    auto is_empty_entry = [](int row) {
        return (row >= 37 && row <= 39) || (row >= 68 && row <= 79) || (row >= 96 && row <= 99) ||
               (row >= 115 && row <= 119);
    };
    for (size_t i = 0; i < t.rows.size(); i++) {
        const TsvRow& r = t.rows[i];
        int row = static_cast<int>(i);
        std::vector<std::string> slots(ALBUM_SLOTS);
        std::string flag = cf >= 0 ? r.cell(cf) : "";
        if (flag.empty()) flag = "0";
        if (flag != "0" && flag != "1")
            err.add(t.path, r.line, "the flag must be 0 or 1, not \"" + flag + "\"");
        else if (flag == "1" && (row < 85 || row > 95))
            err.add(t.path, r.line, "the flag 1 belongs only to rows 85 ... 95");
        slots[0] = flag;
        slots[1] = text_cell(t, r, cn, ALBUM_SLOT_WIDTH, "name", err);
        int pics = 0;
        bool gap = false;
        for (int p = 0; p < 4; p++) {
            if (cp[p] < 0 || r.cell(cp[p]).empty()) {
                gap = true;
                continue;
            }
            if (gap) {
                err.add(t.path, r.line, "the pictures must follow each other from pic1");
                break;
            }
            std::string pic = name_cell(t, r, cp[p], ALBUM_SLOT_WIDTH, err);
            if (!pic.empty() &&
                std::find(tb.pictures.begin(), tb.pictures.end(), pic) == tb.pictures.end())
                err.add(t.path, r.line, "\"" + pic + "\" is not in the picture register");
            slots[2 + pics++] = pic;
        }
        slots[2 + pics] = "NULL";
        if (is_empty_entry(row) && pics > 0)
            err.add(t.path, r.line,
                    "row " + std::to_string(row) + " is an empty entry and holds no pictures");
        if (!is_empty_entry(row) && pics == 0)
            err.add(t.path, r.line, "row " + std::to_string(row) + " needs at least one picture");
        slots[12] = text_cell(t, r, cc1, ALBUM_SLOT_WIDTH, "caption1", err);
        slots[13] = text_cell(t, r, cc2, ALBUM_SLOT_WIDTH, "caption2", err);
        tb.album.push_back(slots);
    }
}

void load_tint(const std::string& dir, Tables& tb, Errors& err) {
    Tsv t = read_tsv(dir, "tint.tsv", err);
    if (!t.ok) return;
    int cn = column(t, "name", err);
    check_count(t, TINT_COUNT, err);
    std::vector<int> groups(1, 0);
    for (const TsvRow& r : t.rows) {
        std::string s = cn >= 0 ? r.cell(cn) : "";
        if (s == "-1") {
            groups.push_back(0);
        } else {
            // Background names are lower-cased before the lookup, so an upper-case row
            // could never match.
            bool ok = !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
                return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
            });
            if (!ok) err.add(t.path, r.line, "\"" + s + "\" is not a lower-case background name");
            if (s.size() > static_cast<size_t>(TINT_WIDTH - 1))
                err.add(t.path, r.line, "the name is longer than 63 bytes");
            groups.back()++;
        }
        tb.tint.push_back(s);
    }
    if (groups.size() > 1 && groups.back() == 0) groups.pop_back(); // a closing "-1"
    // Six groups, one for each of the colour rows 0-5 the play screen tints with; how many
    // names each holds is the story's choice (a group may be empty).
    if (groups.size() != 6) {
        std::string got;
        for (int g : groups)
            got += (got.empty() ? "" : ", ") + std::to_string(g);
        err.add(t.path, t.rows.empty() ? 1 : t.rows.back().line,
                "the rows between \"-1\" rows make " + std::to_string(groups.size()) +
                    " groups (" + got + " names); there must be 6, one for each tint colour");
    }
}

// The ending number as its first six bytes show it: full-width blank or digit, full-width
// digit, full-width dot.
std::string ending_number(int n) {
    static const char* digits[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
    std::string s = n >= 10 ? digits[n / 10] : "　";
    return utf8_to_big5_fixed((s + digits[n % 10] + "．").c_str());
}

void load_endings(const std::string& dir, Tables& tb, Errors& err) {
    Tsv t = read_tsv(dir, "endings.tsv", err);
    if (!t.ok) return;
    int cf = column(t, "flag", err), cd = column(t, "display_name", err);
    check_count(t, ENDING_COUNT, err);
    check_index(t, column(t, "row", err), 0, err);
    for (size_t i = 0; i < t.rows.size(); i++) {
        const TsvRow& r = t.rows[i];
        std::string flag = name_cell(t, r, cf, ENDING_FLAG_WIDTH, err);
        bool known = false;
        for (int k = 0; k < SF_COUNT; k++)
            if (flag == flag_name(TABLE_SF, k)) known = true;
        const char* route = i < 18 ? "SF_ED_VAMERE_" : "SF_ED_DORMEK_";
        if (!known || flag.rfind(route, 0) != 0)
            err.add(t.path, r.line,
                    "\"" + flag + "\" must be an ending flag " + route + "... of the system flags");
        std::string name = text_cell(t, r, cd, ENDING_NAME_WIDTH, "display_name", err);
        if (!r.cell(cd < 0 ? 0 : cd).empty() &&
            name.compare(0, 6, ending_number(static_cast<int>(i) + 1)) != 0)
            err.add(t.path, r.line,
                    "the display name must begin with the ending's number " +
                        std::to_string(i + 1) + " as full-width blank or digit, digit and dot");
        tb.ending_flags.push_back(flag);
        tb.ending_names.push_back(name);
    }
    check_unique(t, tb.ending_flags, err);
    check_fixed(t, tb.ending_flags, 0, "SF_ED_VAMERE_GOOD", err);
    check_fixed(t, tb.ending_flags, 18, "SF_ED_DORMEK_GOOD", err);
}

// Drops the last `n` characters of a UTF-8 text.
std::string drop_chars(const std::string& s, int n) {
    size_t end = s.size();
    while (n-- > 0 && end > 0) {
        end--;
        while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80)
            end--;
    }
    return s.substr(0, end);
}

void load_shortcuts(const std::string& dir, Tables& tb, Errors& err) {
    Tsv t = read_tsv(dir, "shortcut_names.tsv", err);
    Tsv sub = read_tsv(dir, "shortcut_subtitles.tsv", err);
    if (!t.ok || !sub.ok) return;
    int cn = column(t, "name", err), cs = column(sub, "subtitle", err);
    check_count(t, SHORTCUT_COUNT, err);
    check_count(sub, SHORTCUT_COUNT, err);
    check_index(t, column(t, "row", err), 0, err);
    check_index(sub, column(sub, "index", err), 0, err);
    if (cn < 0 || cs < 0) return;
    std::string from_here = utf8_to_big5_fixed("從此處進行遊戲");
    for (size_t i = 0; i < t.rows.size() && i < sub.rows.size(); i++) {
        const TsvRow& r = t.rows[i];
        const TsvRow& s = sub.rows[i];
        std::vector<std::string> row(SHORTCUT_FIELDS);
        row[0] = text_cell(t, r, cn, SHORTCUT_FIELD_WIDTH, "name", err);
        // The first caption line is the name without its last two characters ("最初",
        // "途中"), except for the two endings, which keep the whole name.
        bool ending = i == 14 || i == 29;
        TsvRow cap{r.line, {ending ? r.cell(cn) : drop_chars(r.cell(cn), 2)}};
        row[1] = text_cell(t, cap, 0, SHORTCUT_FIELD_WIDTH, "caption", err);
        TsvRow quoted{s.line, {"“" + s.cell(cs) + "”"}};
        if (s.cell(cs).empty()) err.add(sub.path, s.line, "the subtitle is empty");
        row[2] = text_cell(sub, quoted, 0, SHORTCUT_FIELD_WIDTH, "subtitle", err);
        row[3] = from_here;
        tb.shortcuts.push_back(row);
    }
}

void load_options(const std::string& dir, Tables& tb, Errors& err) {
    Tsv t = read_tsv(dir, "option_texts.tsv", err);
    if (!t.ok) return;
    int ch = column(t, "heading", err), cd = column(t, "description", err);
    check_count(t, OPTION_TEXT_COUNT, err);
    check_index(t, column(t, "pair", err), 0, err);
    for (const TsvRow& r : t.rows)
        tb.options.push_back({text_cell(t, r, ch, OPTION_TEXT_WIDTH, "heading", err),
                              text_cell(t, r, cd, OPTION_TEXT_WIDTH, "description", err)});
}

void load_summary(const std::string& dir, Tables& tb, Errors& err) {
    Tsv t = read_tsv(dir, "summary_labels.tsv", err);
    if (!t.ok) return;
    int cl = column(t, "label", err);
    check_count(t, SUMMARY_LABEL_COUNT, err);
    check_index(t, column(t, "row", err), 0, err);
    for (const TsvRow& r : t.rows)
        tb.summary.push_back(text_cell(t, r, cl, SUMMARY_LABEL_WIDTH, "label", err));
}

// ---------------------------------------------------------------------------------------
// Choices from the scripts, read by the interpreter's own rules

// A script line cut as the interpreter cuts it.
std::vector<std::string> tokens_of(const std::string& line) {
    ParsedLine parsed;
    parse_line(line.c_str(), &parsed);
    return std::vector<std::string>(parsed.tokens, parsed.tokens + parsed.count);
}

// A label as jumps compare it: trailing characters other than A-Z and 0-9 removed.
std::string label_of(const std::string& text) {
    std::vector<char> out(text.size() + 1);
    trim_label(text.c_str(), out.data(), static_cast<int>(out.size()));
    return out.data();
}

// A choice identifier: a script code, an underscore, the number of the choice point and a
// letter (PR01_1A, VA102_1B, DOEP2_1B).
bool is_choice_id(const std::string& s) {
    size_t u = s.find('_');
    if (u == std::string::npos || u == 0 || s.size() < u + 3) return false;
    for (size_t i = 0; i < u; i++)
        if (!((s[i] >= 'A' && s[i] <= 'Z') || (s[i] >= '0' && s[i] <= '9'))) return false;
    for (size_t i = u + 1; i + 1 < s.size(); i++)
        if (s[i] < '0' || s[i] > '9') return false;
    return s.back() >= 'A' && s.back() <= 'Z';
}

std::map<std::string, std::string> script_files(const std::string& dir) {
    std::map<std::string, std::string> files; // upper-case stem -> path
    DIR* d = opendir(dir.c_str());
    if (!d) return files;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name.empty() || name[0] == '.') continue;
        std::string stem = name.substr(0, name.rfind('.'));
        for (char& c : stem)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        files[stem] = dir + "/" + name;
    }
    closedir(d);
    return files;
}

void load_choices(const std::string& dir, Tables& tb, Errors& err) {
    tb.choice_start.assign(TITLE_COUNT, 0);
    std::vector<bool> started(TITLE_COUNT, false);
    std::map<std::string, std::string> files = script_files(dir + "/scripts");
    int title = 0; // as in the message count, a script without TITLE_SET continues the last
    for (const std::string& stem : tb.scripts) {
        auto it = files.find(stem);
        if (it == files.end()) continue;
        const std::string& path = it->second;
        std::vector<std::string> lines;
        if (!read_lines(path, lines)) {
            err.add(path, 0, "cannot read the script");
            continue;
        }
        // The script as the game folder will hold it (Big5, CR LF), read by the game's rules.
        std::string big5_text;
        for (size_t i = 0; i < lines.size(); i++) {
            std::string big5, why;
            if (!to_big5(lines[i], big5, why)) {
                err.add(path, static_cast<int>(i + 1), why);
                big5.clear();
            }
            big5_text += big5 + "\r\n";
        }
        ScriptStructure st;
        read_script_structure(big5_text.data(), big5_text.size(), &st);
        const int stop = st.first_end >= 0 ? st.first_end : static_cast<int>(st.lines.size());
        size_t next_title = 0;
        auto title_up_to = [&](int line) {
            for (; next_title < st.titles.size(); next_title++) {
                const TitleMark& m = st.titles[next_title];
                if (m.line >= line) break;
                if (m.title.empty()) continue;
                int idx = -1;
                for (size_t k = 0; k < tb.titles.size(); k++)
                    if (tb.titles[k] == m.title) idx = static_cast<int>(k);
                if (idx < 0)
                    err.add(path, m.line + 1,
                            "TITLE_SET names \"" + m.title + "\", which is not a title");
                else
                    title = idx;
            }
        };
        for (const ChoiceBlock& block : st.choices) {
            if (block.select_line >= stop) break;
            // The shown text of a SELDT row is its argument without its first and last byte.
            std::vector<std::string> pending;
            for (int row : block.rows) {
                std::vector<std::string> tok = tokens_of(st.lines[row]);
                if (tok.empty() || tok[0] != "SELDT") continue;
                std::string text = tok.size() > 1 ? tok[1] : "";
                if (text.size() < 2) {
                    err.add(path, row + 1, "SELDT needs a quoted text");
                    continue;
                }
                pending.push_back(text.substr(1, text.size() - 2));
            }
            if (block.switch_line < 0 || block.switch_line >= stop) continue;
            title_up_to(block.switch_line);
            const int n = block.switch_count;
            const int select_no = block.select_line + 1;
            if (n != static_cast<int>(pending.size())) {
                err.add(path, block.switch_line + 1,
                        "SWITCH takes " + std::to_string(n) + " cases, the SELECT at line " +
                            std::to_string(select_no) + " offers " +
                            std::to_string(pending.size()));
                continue;
            }
            for (int k = 0; k < n; k++) {
                const int ci = block.switch_line + 1 + k;
                std::vector<std::string> ct;
                if (k < static_cast<int>(block.cases.size())) ct = tokens_of(st.lines[ci]);
                if (ct.empty() || ct[0] != "CASE" || ct.size() < 3) {
                    err.add(path, ci + 1, "a CASE line with a label belongs here");
                    break;
                }
                std::string label = label_of(ct[2]);
                if (label.size() > static_cast<size_t>(CHOICE_ID_WIDTH - 1))
                    err.add(path, ci + 1, "the label \"" + ct[2] + "\" does not fit 31 bytes");
                else if (!is_choice_id(label))
                    err.add(path, ci + 1,
                            "the label \"" + ct[2] +
                                "\" is no choice identifier (script code, _, choice point, "
                                "letter: PR01_1A)");
                if (pending[k].size() > static_cast<size_t>(CHOICE_TEXT_WIDTH - 1))
                    err.add(path, select_no, "a choice text is longer than 63 Big5 bytes");
                if (!started[title]) {
                    started[title] = true;
                    tb.choice_start[title] = static_cast<int>(tb.choice_ids.size());
                }
                tb.choice_ids.push_back(label);
                tb.choice_texts.push_back(pending[k]);
            }
        }
        title_up_to(stop); // the chapter the next script continues
    }
    tb.choice_real = static_cast<int>(tb.choice_ids.size());
    if (tb.choice_real > CHOICE_COUNT) {
        err.add(dir + "/scripts", 0,
                "the scripts offer " + std::to_string(tb.choice_real) +
                    " choices, the table holds " + std::to_string(CHOICE_COUNT));
        return;
    }
    tb.choice_ids.resize(CHOICE_COUNT);
    tb.choice_texts.resize(CHOICE_COUNT);
}

// ---------------------------------------------------------------------------------------
// Output

std::string literal(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
            out += static_cast<char>(c);
        } else {
            char e[8];
            std::snprintf(e, sizeof e, "\\%03o", c); // always three digits: never ambiguous
            out += e;
        }
    }
    return out + "\"";
}

void emit_rows(std::string& out, const char* decl, const std::vector<std::string>& rows) {
    out += std::string(decl) + " = {\n";
    for (const std::string& r : rows)
        out += "    " + literal(r) + ",\n";
    out += "};\n\n";
}

void emit_grid(std::string& out, const char* decl,
               const std::vector<std::vector<std::string>>& rows) {
    out += std::string(decl) + " = {\n";
    for (const auto& r : rows) {
        out += "    {";
        for (size_t i = 0; i < r.size(); i++)
            out += (i ? ", " : "") + literal(r[i]);
        out += "},\n";
    }
    out += "};\n\n";
}

// A draft build pads or cuts every table to its fixed row count so that the arrays still
// have their declared sizes.
template <class T> void fit(std::vector<T>& v, int n) {
    v.resize(static_cast<size_t>(n));
}

void fit_all(Tables& tb) {
    fit(tb.scripts, SCRIPT_NAME_COUNT);
    fit(tb.titles, TITLE_COUNT);
    fit(tb.chapters, TITLE_COUNT);
    fit(tb.pictures, PICTURE_COUNT);
    fit(tb.music, MUSIC_COUNT);
    fit(tb.album, ALBUM_COUNT);
    for (auto& a : tb.album)
        if (a.empty()) a = {"0", "", "NULL"};
    fit(tb.choice_ids, CHOICE_COUNT);
    fit(tb.choice_texts, CHOICE_COUNT);
    tb.choice_start.resize(TITLE_COUNT, 0);
    tb.choice_real = std::min(tb.choice_real, CHOICE_COUNT);
    fit(tb.music_titles, MUSIC_TITLE_COUNT);
    fit(tb.music_room, MUSIC_ROOM_COUNT);
    fit(tb.tint, TINT_COUNT);
    fit(tb.ending_flags, ENDING_COUNT);
    fit(tb.ending_names, ENDING_COUNT);
    fit(tb.shortcuts, SHORTCUT_COUNT);
    fit(tb.options, OPTION_TEXT_COUNT);
    fit(tb.summary, SUMMARY_LABEL_COUNT);
}

std::string generate(const Tables& tb) {
    std::string out =
        "// Generated by `gamedata tables` from content/tables and content/scripts. Do not edit.\n"
        "#include \"game/state/content_tables.h\"\n\n";
    emit_rows(out, "const char script_names[SCRIPT_NAME_COUNT][SCRIPT_NAME_WIDTH]", tb.scripts);
    std::vector<std::string> titles = tb.titles;
    titles.push_back("TITLE_MAX");
    emit_rows(out, "const char title_names[TITLE_COUNT + 1][TITLE_WIDTH]", titles);
    // A chapter title row is two 64-byte halves; the first is padded to its full width.
    std::vector<std::string> chapters;
    for (const auto& c : tb.chapters) {
        std::string row = c[0];
        row.resize(CHAPTER_TITLE_HALF, '\0');
        chapters.push_back(row + c[1]);
    }
    emit_rows(out, "const char chapter_titles[TITLE_COUNT][CHAPTER_TITLE_WIDTH]", chapters);
    emit_rows(out, "const char picture_register[PICTURE_COUNT][PICTURE_NAME_WIDTH]", tb.pictures);
    emit_rows(out, "const char music_register[MUSIC_COUNT][MUSIC_NAME_WIDTH]", tb.music);
    emit_grid(out, "const char album_table[ALBUM_COUNT][ALBUM_SLOTS][ALBUM_SLOT_WIDTH]", tb.album);
    emit_rows(out, "const char choice_ids[CHOICE_COUNT][CHOICE_ID_WIDTH]", tb.choice_ids);
    emit_rows(out, "const char choice_texts[CHOICE_COUNT][CHOICE_TEXT_WIDTH]", tb.choice_texts);
    out += "const int32_t choice_start_rows[TITLE_COUNT] = {";
    for (size_t i = 0; i < tb.choice_start.size(); i++)
        out += (i % 16 ? " " : "\n    ") + std::to_string(tb.choice_start[i]) + ",";
    out += "\n};\n\n";
    out += "const int choice_real_rows = " + std::to_string(tb.choice_real) + ";\n\n";
    emit_rows(out, "const char music_titles[MUSIC_TITLE_COUNT][MUSIC_TITLE_WIDTH]",
              tb.music_titles);
    emit_grid(
        out,
        "const char music_room_table[MUSIC_ROOM_COUNT][MUSIC_ROOM_FIELDS][MUSIC_ROOM_FIELD_WIDTH]",
        tb.music_room);
    emit_rows(out, "const char tint_table[TINT_COUNT][TINT_WIDTH]", tb.tint);
    emit_rows(out, "const char ending_flags[ENDING_COUNT][ENDING_FLAG_WIDTH]", tb.ending_flags);
    emit_rows(out, "const char ending_names[ENDING_COUNT][ENDING_NAME_WIDTH]", tb.ending_names);
    emit_grid(out,
              "const char shortcut_table[SHORTCUT_COUNT][SHORTCUT_FIELDS][SHORTCUT_FIELD_WIDTH]",
              tb.shortcuts);
    std::vector<std::vector<std::string>> options;
    for (const auto& o : tb.options)
        options.push_back({o[0], o[1]});
    emit_grid(out, "const char option_texts[OPTION_TEXT_COUNT][2][OPTION_TEXT_WIDTH]", options);
    emit_rows(out, "const char summary_labels[SUMMARY_LABEL_COUNT][SUMMARY_LABEL_WIDTH]",
              tb.summary);
    return out;
}

int run_tables(const std::vector<std::string>& argv) {
    // --draft is for working trees whose tables are still being written: problems are
    // reported as warnings and the tables are written padded. A release build never uses it.
    std::vector<std::string> args = argv;
    Errors err;
    if (!args.empty() && args[0] == "--draft") {
        err.draft = true;
        args.erase(args.begin());
    }
    if (args.size() != 2)
        return gamedata_fail("tables", "usage: gamedata tables [--draft] CONTENT_DIR OUT.cpp");
    const std::string& dir = args[0];
    const std::string& out_path = args[1];
    Tables tb;
    load_scripts(dir, tb, err);
    load_titles(dir, tb, err);
    load_chapters(dir, tb, err);
    load_pictures(dir, tb, err);
    load_music(dir, tb, err);
    load_music_titles(dir, tb, err);
    load_music_room(dir, tb, err);
    load_album(dir, tb, err);
    load_tint(dir, tb, err);
    load_endings(dir, tb, err);
    load_shortcuts(dir, tb, err);
    load_options(dir, tb, err);
    load_summary(dir, tb, err);
    if (err.count == 0 || err.draft) load_choices(dir, tb, err);
    if (err.draft) {
        if (err.count > 0)
            std::fprintf(stderr, "gamedata tables: %d problem(s) in %s, written as a draft\n",
                         err.count, dir.c_str());
        fit_all(tb);
    } else if (err.count > 0) {
        std::remove(out_path.c_str()); // no stale output that a later build would take as current
        return gamedata_fail("tables", std::to_string(err.count) + " problem(s) in " + dir +
                                           " (a working tree whose tables are unfinished can "
                                           "build with -DORVINEL_TABLES_DRAFT=ON)");
    }
    std::string text = generate(tb);
    std::string tmp = out_path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return gamedata_fail("tables", "cannot write " + tmp + ": " + std::strerror(errno));
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(tmp.c_str(), out_path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return gamedata_fail("tables", "cannot write " + out_path);
    }
    std::printf("gamedata tables: %d of %d choice rows taken from the scripts\n", tb.choice_real,
                CHOICE_COUNT);
    return 0;
}

const GamedataCommand tables_command("tables", "[--draft] CONTENT_DIR OUT.cpp",
                                     "compile content/tables and the scripts' choices into C++",
                                     run_tables);

} // namespace
