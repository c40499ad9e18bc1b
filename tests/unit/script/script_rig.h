// A small stand-in for the play loop: scripts written into a temporary game folder, a play
// screen, and the interpreter's outward calls recorded instead of played.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "a_lib/a_file.h"
#include "game/play/dispatch.h"
#include "game/play/play_records.h"
#include "game/script/interpreter.h"
#include "game/scene/picture_services.h"
#include "game/script/script_services.h"
#include "game/state/flag_store.h"
#include "game/state/system_data.h"

struct ExecutedLine {
    int line_number;
    std::string text;
};

struct ScriptRig {
    std::filesystem::path root;
    PlayScreen ps;
    uint32_t clock = 1000;
    int64_t calendar = 1700000000;
    std::vector<std::string> calls; // outward calls, "name args"
    std::vector<std::string> boxes; // message boxes
    std::vector<ExecutedLine> executed;
    std::vector<DisplayRequest> requests;
    int keys_enabled = 1;

    static ScriptRig*& current() {
        static ScriptRig* rig = nullptr;
        return rig;
    }
    static void call(const std::string& text) { current()->calls.push_back(text); }

    ScriptRig() {
        current() = this;
        char pattern[] = "/tmp/orv_script_XXXXXX";
        root = mkdtemp(pattern);
        set_file_root(root.c_str());
        reset_locals();
        for (FlagTable t : {TABLE_SR, TABLE_SF})
            std::memset(flag_values(t), 0, sizeof(int32_t) * flag_row_count(t));
        option_settings = OPTION_CREATION_VALUES;
        screen_selector = 3;
        ps.speaker_name[0] = '\0';

        ScriptServices& s = script_services();
        s.now = [] { return current()->clock; };
        s.calendar_time = [] { return current()->calendar; };
        s.play_se = [](const char* name, int volume, int channel) {
            call("se " + std::string(name) + " " + std::to_string(volume) + " " +
                 std::to_string(channel));
        };
        s.stop_channel = [](int channel) { call("stop " + std::to_string(channel)); };
        s.start_channel_fade = [](int channel, int time, int level) {
            call("fade " + std::to_string(channel) + " " + std::to_string(time) + " " +
                 std::to_string(level));
        };
        s.play_music = [](const char* name, int volume, int repeat) {
            call("music " + std::string(name) + " " + std::to_string(volume) + " " +
                 std::to_string(repeat));
        };
        s.stop_music = [] { call("stop_music"); };
        s.play_movie = [](const char* name, int volume) {
            call("movie " + std::string(name) + " " + std::to_string(volume));
            return 0;
        };
        s.message_box = [](const char* text) { current()->boxes.push_back(text); };
        s.set_keys_enabled = [](int enabled) { current()->keys_enabled = enabled; };
        s.accept_input = [] { call("accept_input"); };
        s.set_quit_flag = [] { call("quit"); };
        s.mark_chosen = [](int start, const char* text, const char* label) {
            call("chosen " + std::to_string(start) + " " + text + " " + label);
        };
        PictureServices& pictures = picture_services();
        pictures.load_pictures = [](PictureSet*, const char* base) {
            call("load " + std::string(base));
        };
        pictures.reserve_pictures = [](PictureSet*, const char* base) {
            call("load " + std::string(base));
        };
        pictures.free_pictures = [](PictureSet* set) {
            set->pictures = nullptr;
            call("free");
        };
    }

    // The dispatcher's part after each line: what the line ordered of the scene is recorded
    // as calls, and END_TXT starts the end text after the capture.
    void take_orders() {
        SceneOrders& o = ps.orders;
        if (o.still_to_fade) call("snapshot");
        if (o.snowstorm)
            call("snowstorm " + std::to_string(o.snowstorm_direction) + " " +
                 std::to_string(o.snowstorm_speed) + " " + std::to_string(o.snowstorm_restart));
        for (int set = 0; set < 4; ++set) {
            if (o.snow_sets & 1 << set) call("snow " + std::to_string(set));
        }
        const bool end_text = ps.end_text_ordered;
        o = SceneOrders();
        take_script_change(ps);
        if (end_text) {
            call("capture");
            begin_end_text(ps);
        }
    }
    DisplayRequest execute() {
        DisplayRequest req = execute_line(ps);
        carry_out_line(ps, req);
        take_orders();
        return req;
    }

    ~ScriptRig() {
        ps.script_reader.Close();
        reset_script_services();
        reset_picture_services();
        set_file_root("");
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
        current() = nullptr;
    }

    // Writes a file of the game folder (relative path with '/'), lines joined by CR LF.
    void write(const std::string& relative, const std::vector<std::string>& lines) {
        std::filesystem::path path = root / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        for (const std::string& line : lines)
            out << line << "\r\n";
    }
    void write_script(const std::string& name, const std::vector<std::string>& lines) {
        write("MACRO/big5/" + name + ".CPP", lines);
    }

    // Opens the script and reads its first line, as a new game does.
    void start(const std::string& name) {
        char path[SCRIPT_PATH_SIZE];
        ASSERT_TRUE(script_file_path(name.c_str(), path, sizeof(path)));
        ASSERT_TRUE(open_script(ps, path)) << path;
        read_next_line(ps);
    }

    // Executes one line as the play loop does when nothing blocks the script.
    DisplayRequest exec(const std::string& text) {
        std::memset(ps.current_line, 0, sizeof(ps.current_line));
        std::strncpy(ps.current_line, text.c_str(), SCRIPT_LINE_SIZE);
        return execute();
    }

    // The choice executor: reads and executes the n SELDT lines and shows the choice.
    void run_select(const DisplayRequest& req) {
        get_flag(req.text(0));
        int n = std::atoi(req.text(1));
        ps.choice_count = static_cast<int16_t>(n);
        ps.row_count = 0;
        ps.choice_list_count = 0;
        for (int i = 0; i < n && i < CHOICE_MAX; ++i) {
            if (ps.row_count >= 0 && ps.row_count < CHOICE_MAX)
                ps.choice_entries[ps.row_count][CHOICE_ENTRY_SIZE - 1] = static_cast<char>(i);
            read_next_line(ps);
            std::memcpy(ps.choice_lines[i], ps.read_buffer, sizeof(ps.choice_lines[i]));
            std::memcpy(ps.current_line, ps.read_buffer, sizeof(ps.current_line));
            executed.push_back({ps.line_number, ps.current_line});
            execute();
            ps.row_count += 1;
        }
        ps.choice_shown = 1;
        ps.choice_cursor = -1;
    }

    // Takes the shown row (0-based) as the player's advance does.
    void take_choice(int shown_row) {
        int entry = ps.choice_list[shown_row];
        ps.choice_cursor =
            static_cast<unsigned char>(ps.choice_entries[entry][CHOICE_ENTRY_SIZE - 1]);
        ps.choice_list_count = 0;
        ps.choice_shown = 0;
        read_next_line(ps);
    }

    // Passes of the play loop until the script leaves, a choice shows, or max passes ran.
    // Timed waits end at once; the line after each executed line is read.
    void run(int max_passes = 1000) {
        for (int pass = 0; pass < max_passes && !ps.leaving && !ps.choice_shown; ++pass) {
            std::memcpy(ps.current_line, ps.read_buffer, sizeof(ps.current_line));
            for (char& c : ps.current_line) {
                if (c == '\n') c = '\0';
            }
            ps.waiting = 0;
            int was_seeking = ps.seeking;
            ExecutedLine line = {ps.line_number, ps.current_line};
            DisplayRequest req = execute();
            if (!was_seeking) executed.push_back(line);
            if (req.code == REQ_SELECT) {
                run_select(req);
                requests.push_back(req);
                break;
            }
            requests.push_back(req);
            if (!ps.leaving) read_next_line(ps);
        }
    }

    bool called(const std::string& text) const {
        for (const std::string& c : calls) {
            if (c == text) return true;
        }
        return false;
    }
};
