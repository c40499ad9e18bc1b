// gamedata check GAME_DIR — lints a game folder with the game's own readers: every script
// parses and ends with END, its lines fit their buffers, every label a jump names can be
// found by the label search, every choice block is well formed and known to the
// chosen-choice table, and every script, picture (with the frames used), sound, music piece,
// movie and text table that a script, a table or a screen names is there.
#include "tools/gamedata/cmd_check.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "a_lib/a_file.h"
#include "a_lib/a_filepkg.h"
#include "a_lib/a_pic.h"
#include "a_lib/wave.h"
#include "game/script/command_table.h"
#include "game/script/message_text.h"
#include "game/script/script_line.h"
#include "game/script/script_structure.h"
#include "game/state/content_tables.h"
#include "game/state/flag_store.h"
#include "newlib/textbox.h"
#include "tools/gamedata/big5_text.h"
#include "tools/gamedata/command.h"

namespace fs = std::filesystem;

namespace {

const char* const END_TEXT = "data\\End_txt.txt";
constexpr int TIP_COUNT = 110;
constexpr int CHOICE_ROWS_MAX = 4;
// Bytes a row holds: of the message window, and of full-screen text (SCRMODE,SCR_FULL).
constexpr int WINDOW_ROW_BYTES = 50;
constexpr int FULL_SCREEN_ROW_BYTES = 52;

// Pictures the screens load by fixed name, with the number of pictures they use.
const struct {
    const char* base;
    int frames;
} SCREEN_PICTURES[] = {
    {"interface\\bg\\bg_white", 1},
    {"interface\\bg\\bg_black", 1},
    {"interface\\mes\\sel_bar", 2},
    {"interface\\mes\\special", 14},
    {"interface\\mes\\3circle", 24},
    {"interface\\mes\\curr", 1},
    {"interface\\mes\\curg", 1},
    {"interface\\mes\\curb", 1},
    {"interface\\mes\\frame_angle", 4},
    {"interface\\mes\\frame_angle_red", 4},
    {"interface\\mes\\frame_angle_blue", 4},
    {"interface\\mes\\frame_scale", 8},
    {"interface\\mes\\frame_scale_red", 4},
    {"interface\\mes\\frame_scale_blue", 4},
    {"interface\\game\\auto_icon", 8},
    {"interface\\game\\time_num", 14},
    {"interface\\effect\\snow", 52},
    {"interface\\effect\\storm_snow", 16},
    {"interface\\effect\\snow_storm", 1},
    {"interface\\effect\\title_snow", 90},
    {"interface\\menu\\bg", 2},
    {"interface\\menu\\logo", 1},
    {"interface\\menu\\press_start", 1},
    {"interface\\menu\\press_down", 1},
    {"interface\\menu\\button", 58},
    {"interface\\menu\\choice_char", 1},
    {"interface\\menu\\start", 2},
    {"interface\\menu\\option_bg", 1},
    {"interface\\menu\\option_title", 8},
    {"interface\\menu\\option_arrow", 4},
    {"interface\\menu\\option_part_s", 28},
    {"interface\\menu\\option_part_b", 28},
    {"interface\\menu\\choice", 2},
    {"interface\\menu\\choice_bar", 6},
    {"interface\\cal\\cal_a00", 1},
    {"interface\\cal\\cal_b00", 1},
    {"interface\\special\\special_title", 5},
    {"interface\\special\\album_none", 1},
    {"interface\\special\\album_mark", 1},
    {"interface\\special\\album_part", 1},
    {"interface\\special\\al_menu", 3},
    {"interface\\menu\\choice_bar_s", 6},
    {"interface\\menu\\scg", 30},
    {"interface\\special\\music_bg", 1},
    {"interface\\special\\music_play", 3},
    {"interface\\special\\music_part", 15},
};
const char* const FONTS[] = {"font\\circle32_5", "font\\circle28_5", "font\\circle24_5",
                             "font\\circle20_5"};
// Tab-separated tables and the rows their screens read (the tips list, the clear list and
// the shortcut menu).
const struct {
    const char* path;
    int rows;
} TEXT_TABLES[] = {{"data\\TipsTTL.txt", 110}, {"data\\SHORTCUT.txt", 30}};
const char* const TIPS_TEXT = "data\\Tips.txt";

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}
std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

// Big5 text as UTF-8 for a message (bytes that do not convert are shown in hex).
std::string shown(const std::string& big5) {
    std::string out;
    if (big5_to_utf8(big5, &out, nullptr)) return out;
    out.clear();
    for (unsigned char c : big5) {
        if (c >= 0x20 && c < 0x7F) {
            out.push_back(char(c));
        } else {
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02X", c);
            out += b;
        }
    }
    return out;
}

class Checker {
  public:
    Checker(const CheckOptions& options, CheckReport* report) : options_(options), report_(report) {
        for (FlagTable t : {TABLE_SR, TABLE_SF, TABLE_LR, TABLE_LF})
            for (int r = 0; r < flag_row_count(t); ++r)
                if (const char* n = flag_name(t, r)) flags_.insert(n);
        for (const auto& [game, source] : options.source_of)
            sources_[upper(game)] = source;
    }

    void Run() {
        CheckFolderFiles();
        if (Opens(END_TEXT)) Queue(END_TEXT, nullptr, 0, true);
        for (int i = 0; i < SCRIPT_NAME_COUNT; ++i)
            if (script_names[i][0]) Queue(script_names[i], nullptr, 0);
        for (const std::string& name : archive_scripts_)
            if (script_index_of(name.c_str()) < 0)
                Warn(ScriptPath(name), 0,
                     "the script " + name +
                         " is in no row of the script-name table: its messages are not counted "
                         "and its lines never marked read");
        while (!queue_.empty()) {
            const std::string path = queue_.front();
            queue_.pop_front();
            CheckScript(path, path == END_TEXT);
        }
        if (present_scripts_ == 0) Error("MACRO\\big5.apkg", 0, "the folder holds no script");
    }

  private:
    // ---- reporting
    std::string Where(const std::string& file, int line) const {
        // Game paths match whatever their case, as the file layer matches them.
        auto it = sources_.find(upper(file));
        const std::string& f = it != sources_.end() ? it->second : file;
        return line > 0 ? f + ":" + std::to_string(line) : f;
    }
    void Error(const std::string& file, int line, const std::string& message) {
        std::fprintf(stderr, "%s: %s\n", Where(file, line).c_str(), message.c_str());
        ++report_->errors;
    }
    void Warn(const std::string& file, int line, const std::string& message) {
        std::fprintf(stderr, "%s: warning: %s\n", Where(file, line).c_str(), message.c_str());
        ++report_->warnings;
    }

    static std::string ScriptPath(const std::string& name) {
        return "MACRO\\big5\\" + name + ".CPP";
    }

    // ---- files of the folder
    bool Opens(const std::string& path) {
        FileHandle f;
        if (!f.OpenRO(path.c_str())) return false;
        f.Close();
        return true;
    }

    bool ReadWhole(const std::string& path, std::string* bytes) {
        FileHandle f;
        if (!f.OpenRO(path.c_str())) return false;
        const int n = f.Size();
        bytes->assign(size_t(std::max(n, 0)), '\0');
        const int got = n > 0 ? f.Read(bytes->data(), n) : 0;
        f.Close();
        return got == n;
    }

    // The number of pictures of a set, or 0 when it is missing; the pictures below `frames`
    // must all be there and load.
    void NeedPicture(const std::string& base, int frames, const std::string& file, int line,
                     const std::string& why) {
        const std::string key = lower(base);
        auto it = pictures_.find(key);
        if (it == pictures_.end()) {
            PictureSet s;
            s.count = picture_count(base.c_str());
            for (int i = 0; i < s.count; ++i) {
                int32_t offset = -1;
                Picture p;
                s.ok.push_back(picture_entry_offset(base.c_str(), i, &offset) && offset != -1 &&
                               p.Load(base.c_str(), i));
                p.Free();
            }
            it = pictures_.emplace(key, s).first;
        }
        const PictureSet& s = it->second;
        if (!FirstReport(file, base + "#" + std::to_string(frames))) return;
        if (s.count <= 0) {
            Error(file, line, why + ": the picture set " + base + " is missing");
            return;
        }
        for (int i = 0; i < frames; ++i)
            if (i >= s.count || !s.ok[size_t(i)]) {
                Error(file, line,
                      why + ": " + base + " has no picture " + std::to_string(i) + " (" +
                          std::to_string(frames) + " are used, the set holds " +
                          std::to_string(s.count) + ")");
                return;
            }
    }

    void NeedBackground(const std::string& name, const std::string& file, int line) {
        if (name.size() < 2) {
            Error(file, line, "the background name \"" + shown(name) + "\" is too short");
            return;
        }
        const std::string n = lower(name);
        NeedPicture("interface\\" + n.substr(0, 2) + "\\" + n, 1, file, line,
                    "background " + shown(name));
    }

    void NeedCharacter(const std::string& name, const std::string& file, int line) {
        if (name.size() < 2) {
            Error(file, line, "the picture name \"" + shown(name) + "\" is too short");
            return;
        }
        const std::string n = lower(name);
        // Characters show frames 0-4 (the blink); event pictures frame 0, the three-part
        // dinner picture its frames 1-3 as well.
        const bool event = n[0] == 'e' || n[0] == 'v';
        const int frames = n == "ev_va06a1" ? 4 : event ? 1 : 5;
        NeedPicture("interface\\char\\" + n.substr(0, 2) + "\\" + n, frames, file, line,
                    (event ? "event picture " : "character ") + shown(name));
    }

    // Whether a game file is there, each looked up once; a missing one is reported once
    // for every file that names it.
    bool Known(std::map<std::string, bool>& cache, const std::string& path,
               const std::function<bool()>& look) {
        auto it = cache.find(upper(path));
        if (it == cache.end()) it = cache.emplace(upper(path), look()).first;
        return it->second;
    }
    bool FirstReport(const std::string& file, const std::string& what) {
        return reported_.insert(file + "\n" + upper(what)).second;
    }

    void NeedSound(const std::string& path, const std::string& file, int line, bool error) {
        const bool ok = Known(sounds_, path, [&] {
            std::string wbv = upper(path);
            if (wbv.size() > 4) wbv.replace(wbv.size() - 4, 4, ".WBV");
            WaveData wave;
            int loaded = load_wbv(wbv.c_str(), &wave);
            if (!loaded) loaded = load_riff_wave(path.c_str(), &wave);
            if (loaded) free_wave(&wave);
            return loaded != 0;
        });
        if (ok || !FirstReport(file, path)) return;
        const std::string message =
            "the sound " + path + " is missing or not a sound the game plays";
        if (error)
            Error(file, line, message);
        else
            Warn(file, line, message);
    }

    bool MusicThere(const std::string& path) {
        return Known(music_, path, [&] {
            FileHandle f;
            int size = 0;
            if (f.OpenRO(path.c_str())) {
                size = f.Size();
                f.Close();
            }
            return size > 0;
        });
    }

    void NeedMusic(const std::string& name, const std::string& file, int line, bool error) {
        const std::string path = "bgm\\" + lower(name) + "adx.mp3";
        if (MusicThere(path) || !FirstReport(file, path)) return;
        const std::string message = "the music " + path + " is missing";
        if (error)
            Error(file, line, message);
        else
            Warn(file, line, message);
    }

    void NeedMovie(const std::string& name, const std::string& file, int line) {
        const std::string path = "mv\\" + name + ".OVL";
        const bool ok = Known(movies_, path, [&] {
            const std::string host = resolve_game_path(path.c_str(), false);
            std::error_code ec;
            return !host.empty() && fs::is_regular_file(host, ec);
        });
        if (ok || !FirstReport(file, path)) return;
        // The movie decoder opens the file by name, so an archive member would not play.
        Error(file, line,
              "the movie " + path +
                  (Opens(path) ? " is inside an archive; movies must be plain files"
                               : " is missing"));
    }

    // EXT_GOTO: the script it continues in is there, and is checked in its turn.
    void NeedScript(const std::string& name, const std::string& file, int line) {
        if (name.empty()) {
            Error(file, line, "EXT_GOTO names no script");
        } else if (ScriptPath(name).size() >= size_t(SCRIPT_PATH_SIZE)) {
            Error(file, line, "the script path " + ScriptPath(name) + " is longer than 63 bytes");
        } else {
            Queue(name, file.c_str(), line);
        }
    }

    void NeedFlag(const char* name, const std::string& file, int line, const char* what) {
        if (!name || !*name) {
            Error(file, line, std::string(what) + " names no flag or register");
        } else if (!flags_.count(name)) {
            Error(file, line, std::string(what) + " " + name + " is in none of the flag tables");
        }
    }

    void CheckFolderFiles() {
        if (!options_.scripts_only) CheckScreenFiles();
        // Scripts the folder holds (the archive's members and plain files).
        FileHandle archive;
        std::vector<PackageEntry> entries;
        if (archive.OpenRO("MACRO\\big5.apkg")) {
            if (read_package_directory(&archive, &entries)) {
                for (const PackageEntry& e : entries) {
                    std::string n = e.name;
                    if (!e.intact) {
                        Error("MACRO\\big5.apkg", 0, "member " + n + " is damaged and cannot be read");
                        continue;
                    }
                    if (n.size() > 4 && upper(n.substr(n.size() - 4)) == ".CPP")
                        archive_scripts_.push_back(upper(n.substr(0, n.size() - 4)));
                }
            } else {
                Error("MACRO\\big5.apkg", 0, "a damaged archive");
            }
            archive.Close();
        }
    }

    // What the program's own screens load by fixed name.
    void CheckScreenFiles() {
        for (const auto& p : SCREEN_PICTURES)
            NeedPicture(p.base, p.frames, p.base, 0, "a screen's picture");
        for (const char* f : FONTS) {
            FileHandle h;
            const std::string fts = std::string(f) + ".fts";
            if (!h.OpenRO(fts.c_str())) {
                Error(fts, 0, "the font description is missing");
            } else {
                h.Close();
                if (picture_count(f) <= 0)
                    Error(std::string(f) + ".idx1", 0, "the font's pictures are missing");
            }
        }
        for (const auto& t : TEXT_TABLES) {
            TextTable table;
            table.Load(t.path);
            if (table.Rows() == 0)
                Error(t.path, 0, "the text table is missing or has no row ended by CR LF");
            else if (table.Rows() < t.rows)
                Error(t.path, 0,
                     std::to_string(table.Rows()) + " rows; the game reads " +
                         std::to_string(t.rows) + " and leaves the others empty");
            table.Free();
        }
        CheckTipLabels();
        if (!Opens(END_TEXT)) Error(END_TEXT, 0, "the end text is missing");
        // Music of the tables: the title and the music room play it. A missing piece is
        // silence, not a failure, while the story is being written.
        NeedMusic("bgm31", "the title screen", 0, true);
        std::string missing;
        int missing_count = 0;
        for (int i = 0; i < MUSIC_COUNT; ++i) {
            if (!music_register[i][0]) continue;
            if (MusicThere("bgm\\" + lower(music_register[i]) + "adx.mp3")) continue;
            missing += std::string(missing_count++ ? ", " : "") + music_register[i];
        }
        if (missing_count)
            Warn("the music register", 0,
                 std::to_string(missing_count) + " pieces have no music file yet: " + missing);
        CheckAlbum();
    }

    // The album's viewer opens "interface\\ev\\NAME" for every picture of an entry, and the
    // grid draws each entry's thumbnail; only pictures the story has shown are offered, so
    // what the story has not drawn yet is a warning, counted. Entries of the last page play
    // their movie instead.
    void CheckAlbum() {
        std::set<std::string> album_missing;
        int entries = 0, no_thumbnail = 0;
        const int thumbnails = picture_count("interface\\special\\album");
        if (thumbnails <= 0)
            Error("interface\\special\\album", 0, "the album's thumbnails are missing");
        for (int e = 0; e < ALBUM_COUNT; ++e) {
            const std::string first = album_table[e][2];
            if (first.empty() || first == "NULL") continue;
            ++entries;
            const int image = album_thumbnail_of(e);
            if (thumbnails > 0 && image >= thumbnails)
                Error("interface\\special\\album", 0,
                      "entry " + std::to_string(e) + " draws thumbnail " + std::to_string(image) +
                          "; the set holds " + std::to_string(thumbnails));
            if (e / ALBUM_PAGE_CELLS == ALBUM_COUNT / ALBUM_PAGE_CELLS - 1) {
                NeedMovie(first, "the album table", 0);
                continue;
            }
            for (int k = 2; k < 12; ++k) {
                const std::string name = album_table[e][k];
                if (name.empty() || name == "NULL") break;
                // An entry unlocks when one of its pictures is marked seen, and only names of
                // the picture register are ever marked.
                if (std::none_of(std::begin(picture_register), std::end(picture_register),
                                 [&](const char* r) { return name == r; }))
                    Error("the album table", 0,
                          "entry " + std::to_string(e) + ": " + shown(name) +
                              " is in no row of the picture register, so it is never seen");
                const std::string base = "interface\\ev\\" + lower(name);
                const bool missing = picture_count(base.c_str()) <= 0;
                if (missing) album_missing.insert(name);
                // The build makes a thumbnail from the first picture: a plain card until then.
                if (missing && k == 2) ++no_thumbnail;
            }
        }
        if (!album_missing.empty()) {
            std::string list;
            int shown_count = 0;
            for (const std::string& n : album_missing)
                if (shown_count++ < 8) list += (list.empty() ? "" : ", ") + shown(n);
            if (album_missing.size() > 8) list += ", ...";
            Warn("the album table", 0,
                 std::to_string(album_missing.size()) +
                     " pictures have no set in interface\\ev\\ yet: " + list);
        }
        // The music room plays its rows by name and shows them once the name is heard.
        for (int k = 0; k < MUSIC_ROOM_COUNT; ++k) {
            const std::string name = music_room_table[k][0];
            if (std::none_of(std::begin(music_register), std::end(music_register),
                             [&](const char* r) { return name == r; }))
                Error("the music-room table", 0,
                      "row " + std::to_string(k) + ": " + shown(name) +
                          " is in no row of the music register, so it is never heard");
            else
                NeedMusic(name, "the music-room table", 0, false);
        }
        if (no_thumbnail)
            Warn("interface\\special\\album", 0,
                 std::to_string(no_thumbnail) + " of " + std::to_string(entries) +
                     " album entries show a plain card for a thumbnail until their first "
                     "picture is drawn");
    }

    void Queue(const std::string& name_or_path, const char* from, int line, bool is_path = false) {
        const std::string path = is_path ? name_or_path : ScriptPath(name_or_path);
        auto it = scripts_.find(upper(path));
        if (it == scripts_.end()) {
            it = scripts_.emplace(upper(path), Opens(path)).first;
            if (it->second) queue_.push_back(path);
        }
        if (!it->second && from)
            Error(from, line, "EXT_GOTO " + name_or_path + ": the script " + path + " is missing");
    }

    // ---- scripts
    struct ScriptLine {
        int number;
        std::string text; // after the comment cut, at most 256 bytes
    };

    // The cleaned length of each non-message token, before the 127-byte cut.
    static size_t longest_clean_token(const std::string& line) {
        size_t longest = 0, i = 0;
        while (i < line.size()) {
            while (i < line.size() && (line[i] == '\'' || line[i] == '\t' || line[i] == ','))
                ++i;
            size_t n = 0;
            while (i < line.size() && !(line[i] == '\'' || line[i] == '\t' || line[i] == ',')) {
                if (line[i] != ' ') ++n;
                ++i;
            }
            longest = std::max(longest, n);
        }
        return longest;
    }

    // What the reader would cut differently from the file as written: a line ends with
    // CR LF (a bare LF or CR ends one too, but then empty lines vanish and the line numbers
    // and read marks shift), holds no NUL and fits the line buffer (the rest would be read
    // as a line of its own). Numbered as written.
    void CheckLineBytes(const std::string& path, const std::string& bytes) {
        bool bare = false;
        int number = 0;
        for (size_t pos = 0; pos < bytes.size();) {
            size_t end = bytes.find_first_of("\r\n", pos);
            if (end == std::string::npos) end = bytes.size();
            const size_t length = end - pos;
            if (end < bytes.size()) {
                if (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') {
                    pos = end + 2;
                } else {
                    bare = true;
                    pos = end + 1;
                }
            } else {
                pos = end;
            }
            ++number;
            if (std::memchr(bytes.data() + end - length, '\0', length))
                Error(path, number, "a NUL byte ends the line early");
            if (length > size_t(SCRIPT_LINE_SIZE))
                Error(path, number,
                      "the line is " + std::to_string(length) + " bytes; a line holds " +
                          std::to_string(SCRIPT_LINE_SIZE) +
                          " and the rest would be read as the next line");
        }
        if (bare) Error(path, 0, "lines must end with CR LF");
    }

    void CheckScript(const std::string& path, bool end_text) {
        std::string bytes;
        if (!ReadWhole(path, &bytes)) {
            Error(path, 0, "cannot be read");
            return;
        }
        ++present_scripts_;
        ++report_->scripts;
        // Lines, labels and choice blocks as the game reads them.
        ScriptStructure structure;
        read_script_structure(bytes.data(), bytes.size(), &structure);
        std::vector<ScriptLine> lines;
        for (size_t i = 0; i < structure.lines.size(); ++i)
            lines.push_back({int(i) + 1, structure.lines[i]});
        const std::vector<std::string>& keys = structure.keys;
        const std::vector<char>& is_end = structure.is_end;
        report_->lines += int(lines.size());
        CheckLineBytes(path, bytes);

        ParsedLine p;
        // The last line with a command must be END.
        int last = int(lines.size()) - 1;
        while (last >= 0 && keys[size_t(last)].empty() && !is_end[size_t(last)]) {
            parse_line(lines[size_t(last)].text.c_str(), &p);
            if (p.count) break;
            --last;
        }
        if (last < 0 || !is_end[size_t(last)])
            Error(path, last >= 0 ? lines[size_t(last)].number : 0,
                  "the file does not end with END");

        std::set<std::string> jump_targets;
        auto label_found = [&](size_t from, const std::string& label) {
            // Forward from the line after the jump to the next END (or the end of the file),
            // then once more from the top to the first END.
            for (size_t i = from + 1; i < lines.size(); ++i) {
                if (keys[i] == label) return true;
                if (is_end[i]) break;
            }
            for (size_t i = 0; i < lines.size(); ++i) {
                if (keys[i] == label) return true;
                if (is_end[i]) break;
            }
            return false;
        };
        auto need_label = [&](size_t i, const char* arg, const char* command) {
            if (!arg || !*arg) {
                Error(path, lines[i].number, std::string(command) + " names no label");
                return;
            }
            char label[SCRIPT_LABEL_SIZE];
            trim_label(arg, label, sizeof label);
            if (std::strlen(arg) >= size_t(SCRIPT_LABEL_SIZE))
                Error(path, lines[i].number,
                      std::string("the label ") + arg + " is longer than 63 bytes");
            jump_targets.insert(label);
            if (!*label)
                Error(path, lines[i].number,
                      std::string(command) + " " + arg +
                          ": a label needs a letter A-Z or digit at its end");
            else if (!label_found(i, label))
                Error(path, lines[i].number,
                      std::string(command) + ": the label " + label + " is not in " + path);
        };

        // Pass 2: the commands.
        struct Pending {
            int line = 0;
            int count = 0;
            std::vector<std::string> texts;
        };
        Pending select; // the last SELECT, until its SWITCH
        bool have_select = false;
        // The rows the choice executor reads after each SELECT and SWITCH, from the one
        // reader of script structure.
        std::map<size_t, const std::vector<int>*> rows_after;
        for (const ChoiceBlock& b : structure.choices) {
            rows_after[size_t(b.select_line)] = &b.rows;
            if (b.switch_line >= 0) rows_after[size_t(b.switch_line)] = &b.cases;
        }
        static const std::vector<int> no_rows;
        auto rows_of = [&](size_t line) -> const std::vector<int>& {
            auto it = rows_after.find(line);
            return it == rows_after.end() ? no_rows : *it->second;
        };
        MessageFlow flow;
        std::vector<std::pair<size_t, std::string>> unknown;
        for (size_t i = 0; i < lines.size(); ++i) {
            const int ln = lines[i].number;
            parse_line(lines[i].text.c_str(), &p);
            if (p.count == 0) continue;
            const size_t raw_length = std::strlen(p.raw0);
            if (!p.message && raw_length && p.raw0[raw_length - 1] == ':')
                flow.new_page = true; // a label, reached from a jump: a new page
            if (p.message) {
                if (p.count >= 3 && std::strlen(p.tokens[1]) > 63)
                    Warn(path, ln, "the speaker name is longer than 63 bytes and is cut");
                if (p.count < 2) Warn(path, ln, "a message line without text");
                if (p.count >= 3 && !end_text && p.tokens[1][0])
                    speakers_.emplace(p.tokens[1], std::make_pair(path, ln));
                if (p.count >= 2) {
                    const std::string text = p.tokens[p.count >= 3 ? 2 : 1];
                    CheckKeywords(text.c_str(), path, ln);
                    CheckRowStraddle(text.c_str(), &flow, path, ln);
                    // A page end without a key wait is dropped when the next line is read,
                    // before a frame shows it; a page that a WAIT holds ends in a MES of its
                    // own after the WAIT.
                    const bool page_end = text.find("%O") != std::string::npos ||
                                          text.find("%P") != std::string::npos;
                    if (page_end && text.find("%K") == std::string::npos && text != "%O" &&
                        text != "%P")
                        Warn(path, ln,
                             "a page end (%O, %P) with no key wait (%K): the page is cleared "
                             "when the next line is read, before it is seen (end the page "
                             "with MES,'%O' after its WAIT)");
                }
                continue;
            }
            if (longest_clean_token(lines[i].text) > size_t(CLEAN_TOKEN_MAX))
                Error(path, ln, "an argument is longer than 127 bytes and would be cut");
            const std::string w = p.word();
            if (w == "SCRMODE") {
                flow.new_page = true;
                flow.per_row = p.arg(1) && std::strcmp(p.arg(1), "SCR_FULL") == 0
                                   ? FULL_SCREEN_ROW_BYTES
                                   : WINDOW_ROW_BYTES;
            }
            const ScriptCommand* command = find_command(w.c_str());
            if (!command) {
                unknown.emplace_back(i, w);
                continue;
            }
            auto arg = [&](int k) { return std::string(p.arg(k) ? p.arg(k) : ""); };
            // Every argument as the command table says the game uses it.
            for (int k = 0; command->args[k]; ++k) {
                const char kind = command->args[k];
                const int n = k + 1;
                if (kind >= 'a' && kind <= 'z' && !p.given(n)) continue; // optional, left out
                switch (kind & ~0x20) {
                case 'L':
                    need_label(i, p.arg(n), w.c_str());
                    break;
                case 'F':
                    NeedFlag(p.arg(n), path, ln, w.c_str());
                    break;
                case 'B':
                    NeedBackground(arg(n), path, ln);
                    break;
                case 'C':
                    NeedCharacter(arg(n), path, ln);
                    break;
                case 'S':
                    NeedSound("se\\" + arg(n) + ".WAV", path, ln, true);
                    break;
                case 'M':
                    NeedMusic(arg(n), path, ln, true);
                    break;
                case 'V':
                    NeedMovie(arg(n), path, ln);
                    break;
                case 'T':
                    if (title_index_of(arg(n).c_str()) < 0)
                        Error(path, ln,
                              "the title " + shown(arg(n)) + " is in no row of the titles table");
                    break;
                case 'P':
                    if (p.num(n) < 0 || p.num(n) >= TIP_COUNT)
                        Error(path, ln, w + " " + arg(n) + ": tips are numbered 0 to 109");
                    break;
                case 'X':
                    NeedScript(arg(n), path, ln);
                    break;
                default:
                    break;
                }
            }
            if (w == "RRND" && p.num(2) <= 0) {
                Error(path, ln, "RRND needs a range above 0");
            } else if (w == "SELECT") {
                if (have_select)
                    Error(path, select.line, "this SELECT has no SWITCH before the next SELECT");
                select = Pending{};
                select.line = ln;
                select.count = p.num(2);
                have_select = true;
                if (select.count < 1 || select.count > CHOICE_ROWS_MAX) {
                    Error(path, ln, "a choice has 1 to 4 rows, not " + arg(2));
                    have_select = false;
                    i += rows_of(i).size(); // the executor reads them all the same
                    continue;
                }
                // The executor reads the next n lines itself, whatever they are.
                const std::vector<int>& rows = rows_of(i);
                for (int k = 0; k < select.count; ++k) {
                    if (size_t(k) >= rows.size()) {
                        Error(path, ln, "the file ends inside the choice");
                        break;
                    }
                    const size_t j = size_t(rows[size_t(k)]);
                    ParsedLine row;
                    parse_line(lines[j].text.c_str(), &row);
                    if (std::strcmp(row.word(), "SELDT") != 0) {
                        Error(path, lines[j].number,
                              "row " + std::to_string(k + 1) + " of the SELECT of " +
                                  std::to_string(select.count) + " must be a SELDT line");
                        select.texts.push_back("");
                        continue;
                    }
                    std::string t = row.arg(1) ? row.arg(1) : "";
                    if (t.size() < 2 || t.front() != '"' || t.back() != '"')
                        Error(path, lines[j].number, "the choice text is written in double quotes");
                    if (t.size() >= 2) t = t.substr(1, t.size() - 2);
                    if (t.size() > size_t(CHOICE_TEXT_WIDTH - 1))
                        Error(path, lines[j].number,
                              "the choice text is " + std::to_string(t.size()) +
                                  " Big5 bytes, at most " + std::to_string(CHOICE_TEXT_WIDTH - 1) +
                                  " fit");
                    if (row.given(2))
                        NeedFlag(row.arg(2), path, lines[j].number, "the choice condition");
                    select.texts.push_back(t);
                }
                i += size_t(select.count);
            } else if (w == "SELDT") {
                Error(path, ln, "a SELDT line outside a SELECT block");
            } else if (w == "SWITCH") {
                const int n = p.num(2);
                if (!have_select) {
                    Error(path, ln, "a SWITCH without a SELECT before it");
                } else if (n != select.count) {
                    Error(path, ln,
                          "SWITCH of " + arg(2) + " after a SELECT of " +
                              std::to_string(select.count) + " (line " +
                              std::to_string(select.line) + ")");
                }
                if (n < 1 || n > CHOICE_ROWS_MAX) {
                    Error(path, ln, "a choice has 1 to 4 rows, not " + arg(2));
                    have_select = false;
                    i += rows_of(i).size();
                    continue;
                }
                const std::vector<int>& cases = rows_of(i);
                for (int k = 0; k < n; ++k) {
                    if (size_t(k) >= cases.size()) {
                        if (i + 1 + size_t(k) >= lines.size())
                            Error(path, ln, "the file ends inside the SWITCH");
                        break;
                    }
                    const size_t j = size_t(cases[size_t(k)]);
                    ParsedLine row;
                    parse_line(lines[j].text.c_str(), &row);
                    if (std::strcmp(row.word(), "CASE") != 0) {
                        Error(path, lines[j].number,
                              "row " + std::to_string(k + 1) +
                                  " of the SWITCH must be a CASE line");
                        continue;
                    }
                    need_label(j, row.arg(2), "CASE");
                    if (have_select && n == select.count && row.given(2)) {
                        char label[SCRIPT_LABEL_SIZE];
                        trim_label(row.arg(2), label, sizeof label);
                        CheckChoiceRow(select.texts[size_t(k)], label, path, lines[j].number);
                    }
                }
                i += size_t(n);
                have_select = false;
            } else if (w == "CALEN_DSP") {
                const char* set = arg(1) == "CAL_VAMERE" ? "a" : "b";
                NeedPicture(std::string("interface\\cal\\cal_") + set + "0" +
                                std::to_string(std::abs(p.num(2)) % 10),
                            1, path, ln, "the calendar page");
            } else if (w == "BGM_FLG") {
                if (music_heard(arg(1).c_str(), 0, 0) == 0 &&
                    std::none_of(std::begin(music_register), std::end(music_register),
                                 [&](const char* r) { return arg(1) == r; }))
                    Warn(path, ln,
                         "BGM_FLG " + arg(1) + ": no row of the music register has this name");
            } else if (w == "BG_FLG") {
                if (std::none_of(std::begin(picture_register), std::end(picture_register),
                                 [&](const char* r) { return arg(1) == r; }))
                    Warn(path, ln,
                         "BG_FLG " + shown(arg(1)) +
                             ": no row of the picture register has this name");
            } else if (w == "MOV_STA") {
                NeedPicture("interface\\special\\mv08", 98, path, ln, "the picture movie");
            } else if (w == "LANTERN_PLY") {
                NeedPicture("interface\\bg\\bg_black", 1, path, ln, "LANTERN_PLY");
                NeedMusic("BGM35", path, ln, true);
                NeedMovie("MV08", path, ln);
            } else if (w == "FILT_IN" && arg(1) == "FILT_KAISOU") {
                NeedPicture("interface\\effect\\filt_memory", 1, path, ln, "FILT_KAISOU");
            }
        }
        if (have_select) Error(path, select.line, "this SELECT has no SWITCH after it");
        // A word that is no command is either a label line or a mistake: only the second
        // is worth a word, and a label is a line some jump names.
        for (const auto& [i, w] : unknown)
            if (!jump_targets.count(keys[i]))
                Warn(path, lines[i].number,
                     "\"" + shown(w) + "\" is no command, and no jump names it as a label");
    }

    // Where the next message line starts in the window, followed through a script in file
    // order as the window places its lines: after the last line's end on the same row,
    // at the start of a row after a %N, on a new page after %O / %P or a label.
    struct MessageFlow {
        int per_row = WINDOW_ROW_BYTES;
        int column = 0;
        bool new_page = true;
        bool new_row = false;
    };

    // A Big5 character of the shown text that would straddle the end of a row: the game
    // moves it whole to the next row, which shifts the rest of the line by a byte.
    void CheckRowStraddle(const char* text, MessageFlow* flow, const std::string& path, int line) {
        MessageText m;
        parse_message_text(text, 0xFFFFFF, &m);
        const char* shown = m.line.display_text;
        const int length = int(std::strlen(shown));
        const int per_row = flow->per_row;
        const int start = flow->new_page || flow->new_row ? 0 : flow->column;
        if (m.line.alignment == 'l') {
            const RowLayout rows = layout_rows(shown, length, start, per_row);
            const int first = std::clamp(per_row - start, 0, length);
            for (int r = 0; r + 1 < rows.rows; ++r) {
                const int room = r == 0 ? first : per_row;
                if (rows.length[r] < room)
                    Warn(path, line,
                         "a Big5 character of the message straddles byte " +
                             std::to_string(per_row * (r + 1)) +
                             (per_row == WINDOW_ROW_BYTES ? " of the window's rows (row "
                                                          : " of the full-screen rows (row ") +
                             std::to_string(r + 1) +
                             "): it is moved whole to the next row; split the message or "
                             "reword it");
            }
        }
        flow->column = (start + length) % per_row;
        flow->new_page = m.page_end != 0;
        flow->new_row = m.line.new_row != 0;
    }

    // Keywords of a message: "%TS" and a three-digit tip number open one, "%TE" closes it.
    // The tip's mark is written at that number and the keyword's text kept in 32 bytes.
    void CheckKeywords(const std::string& text, const std::string& path, int line) {
        size_t open = std::string::npos;
        for (size_t i = 0; i < text.size(); ++i) {
            if ((unsigned char)text[i] >= 0x81) {
                ++i; // a Big5 trail byte is never a control code
                continue;
            }
            if (text.compare(i, 3, "%TS") == 0) {
                const std::string digits = text.substr(i + 3, 3);
                const bool number =
                    digits.size() == 3 && std::all_of(digits.begin(), digits.end(),
                                                      [](char c) { return c >= '0' && c <= '9'; });
                if (!number) {
                    Error(path, line, "%TS needs a three-digit tip number");
                } else if (std::atoi(digits.c_str()) >= TIP_COUNT) {
                    Error(path, line, "%TS" + digits + ": tips are numbered 000 to 109");
                }
                if (open != std::string::npos)
                    Error(path, line, "a keyword starts before the last one ended with %TE");
                i += 5;
                open = i + 1;
            } else if (text.compare(i, 3, "%TE") == 0) {
                if (open == std::string::npos) {
                    Error(path, line, "%TE without a %TS before it");
                } else if (i - open > 31) {
                    Error(path, line,
                          "the keyword is " + std::to_string(i - open) +
                              " bytes; a keyword holds at most 31");
                }
                CheckKeywordTip(text.substr(open - 3, 3), text.substr(open, i - open), path, line);
                open = std::string::npos;
                i += 2;
            }
        }
        if (open != std::string::npos) Error(path, line, "a keyword without its %TE");
    }

    // A keyword opens its tip, and the tip must be about the word: the word stands in the
    // tip's title or text (checked when the tips text was read).
    void CheckKeywordTip(const std::string& digits, const std::string& word,
                         const std::string& path, int line) {
        if (tip_texts_.empty() || word.empty() ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return;
        const int tip = std::atoi(digits.c_str());
        const auto it = tip_texts_.find(tip);
        if (it == tip_texts_.end() || !ContainsBig5(it->second, word))
            Error(path, line,
                  "the keyword \"" + shown(word) + "\" opens tip " + digits +
                      ", whose text does not name it");
    }

    // needle in haystack at a character boundary (a Big5 trail byte never starts a match).
    static bool ContainsBig5(const std::string& haystack, const std::string& needle) {
        for (size_t i = 0; i + needle.size() <= haystack.size(); ++i) {
            if (haystack.compare(i, needle.size(), needle) == 0) return true;
            if ((unsigned char)haystack[i] >= 0x81) ++i;
        }
        return false;
    }

    // The tips viewer finds tip n by its label line "TIPSnnn:" in the tips text.
    void CheckTipLabels() {
        std::string bytes;
        if (!ReadWhole(TIPS_TEXT, &bytes)) {
            Error(TIPS_TEXT, 0, "the tips text is missing (the tips viewer reads it)");
            return;
        }
        std::set<int> found;
        int current = -1;
        for (size_t pos = 0; pos < bytes.size();) {
            size_t end = bytes.find_first_of("\r\n", pos);
            if (end == std::string::npos) end = bytes.size();
            const std::string line = bytes.substr(pos, end - pos);
            if (line.size() >= 8 && line.compare(0, 4, "TIPS") == 0 &&
                std::isdigit((unsigned char)line[4]) && std::isdigit((unsigned char)line[5]) &&
                std::isdigit((unsigned char)line[6]) && line[7] == ':') {
                current = std::atoi(line.substr(4, 3).c_str());
                found.insert(current);
            } else if (current >= 0) {
                tip_texts_[current] += line + "\n";
            }
            pos = end + 1;
        }
        std::string missing;
        int count = 0;
        for (int n = 0; n < TIP_COUNT; ++n)
            if (!found.count(n) && count++ < 8) {
                char name[16];
                std::snprintf(name, sizeof name, "TIPS%03d", n);
                missing += std::string(missing.empty() ? "" : ", ") + name;
            }
        if (count)
            Error(TIPS_TEXT, 0,
                 std::to_string(count) + " of the 110 tips have no label line: " + missing +
                     (count > 8 ? ", ..." : ""));
    }

    // SWITCH marks the row of the chosen-choice table whose text and label are those of the
    // taken choice; a choice the program's table does not know is never marked.
    void CheckChoiceRow(const std::string& text, const std::string& label, const std::string& path,
                        int line) {
        for (int r = 0; r < CHOICE_COUNT; ++r)
            if (text == choice_texts[r] && label == choice_ids[r]) return;
        Error(path, line,
              "the choice \"" + shown(text) + "\" -> " + label +
                  " is not in the chosen-choice table this program was built with");
    }

    const CheckOptions& options_;
    CheckReport* report_;
    std::set<std::string> flags_;
    std::map<std::string, std::string> sources_; // upper-case game path -> content source
    struct PictureSet {
        int count = 0;
        std::vector<bool> ok;
    };
    std::map<std::string, PictureSet> pictures_;
    std::map<std::string, bool> sounds_, music_, movies_;
    std::map<std::string, bool> scripts_; // upper-case path -> it opens
    std::set<std::string> reported_;
    std::deque<std::string> queue_;
    std::vector<std::string> archive_scripts_;
    std::map<int, std::string> tip_texts_; // tip number -> the lines of its block
    std::map<std::string, std::pair<std::string, int>> speakers_;
    int present_scripts_ = 0;

  public:
    // Speaker voices: a name without its voice just plays nothing.
    void CheckVoices() {
        for (const auto& [name, where] : speakers_)
            if (name.find_first_of(" \\/") == std::string::npos)
                NeedSound("pica\\" + name + ".WAV", where.first, where.second, false);
    }
};

} // namespace

int check_game_folder(const std::string& game_dir, const CheckOptions& options,
                      CheckReport* report) {
    *report = CheckReport{};
    std::error_code ec;
    if (!fs::is_directory(game_dir, ec)) {
        std::fprintf(stderr, "%s: not a folder\n", game_dir.c_str());
        report->errors = 1;
        return 0;
    }
    const std::string saved = file_root();
    set_file_root(fs::absolute(game_dir, ec).string().c_str());
    {
        Checker checker(options, report);
        checker.Run();
        checker.CheckVoices();
    }
    set_file_root(saved.c_str());
    if (!options.quiet)
        std::printf("gamedata check: %s: %d scripts, %d lines, %d error%s, %d warning%s\n",
                    game_dir.c_str(), report->scripts, report->lines, report->errors,
                    report->errors == 1 ? "" : "s", report->warnings,
                    report->warnings == 1 ? "" : "s");
    return report->errors == 0;
}

namespace {

int run_check(const std::vector<std::string>& args) {
    CheckOptions options;
    std::vector<std::string> rest;
    for (const std::string& a : args) {
        if (a == "--scripts-only")
            options.scripts_only = true;
        else
            rest.push_back(a);
    }
    if (rest.size() != 1)
        return gamedata_fail("check", "usage: gamedata check [--scripts-only] GAME_DIR");
    CheckReport report;
    return check_game_folder(rest[0], options, &report) ? 0 : 1;
}

const GamedataCommand
    check_command("check", "[--scripts-only] GAME_DIR",
                  "lint a game folder: scripts, labels, choices and every file they name",
                  run_check);

} // namespace
