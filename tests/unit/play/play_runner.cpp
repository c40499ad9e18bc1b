// The play screen on its own, for the end-to-end replays: the headless backend, the window
// and back buffer, the sound device, the system data and the message window's assets, then
// one warp or load start. Options as the game's: --game-dir --replay --capture-dir --trace
// --max-ms --warp SCRIPT[:LABEL] --load N|qN.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "a_lib/a_dsound.h"
#include "a_lib/a_input.h"
#include "a_lib/a_screen_state.h"
#include "a_lib/a_wingdi.h"
#include "game/play/message_window.h"
#include "game/scene/displays.h"
#include "game/scene/effects.h"
#include "game/script/message_count.h"
#include "game/play/play_screen.h"
#include "game/state/flag_store.h"
#include "game/state/system_data.h"
#include "newlib/graph.h"
#include "platform/platform.h"

namespace {

// Closing the window only raises the quit flag and accepts input; the message still goes on to the
// default procedure.
intptr_t runner_window_proc(const plat::Message& msg) {
    if (msg.type == plat::MSG_CLOSE) {
        set_quit_flag();
        accept_input();
    }
    return plat::default_window_proc(msg);
}

// Yields JSON members without the enclosing braces. The script path is turned into UTF-8 before it
// is escaped, because the second byte of a Big5 character can be a backslash. The flags are
// appended outside the fixed buffer, so their length is not bound by it.
std::string dump() {
    char text[512];
    std::snprintf(text, sizeof text,
                  "\"selector\": %d, \"screen\": \"%s\", \"script\": \"%s\", "
                  "\"line\": %d",
                  static_cast<int>(screen_selector), plat::json_escape(screen_name()).c_str(),
                  plat::json_escape(plat::big5_to_utf8(script_path())).c_str(), script_line());
    return std::string(text) + ", \"flags\": " + flags_json();
}

// Paths are tied to the starting folder because main changes folder later: "out" given in /work
// becomes /work/out. An empty path stays empty.
std::string absolute(const std::string& cwd, const std::string& path) {
    return path.empty() || path[0] == '/' ? path : cwd + "/" + path;
}

} // namespace

int main(int argc, char** argv) {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return 2;
    plat::Options o;
    o.headless = true;
    std::string warp, load;
    // Options come in name and value pairs, and the bound keeps argv[i + 1] inside the arguments.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i], value = argv[i + 1];
        if (arg == "--game-dir")
            o.game_dir = absolute(cwd, value);
        else if (arg == "--replay")
            o.replay = absolute(cwd, value);
        else if (arg == "--capture-dir")
            o.capture_dir = absolute(cwd, value);
        else if (arg == "--trace")
            o.trace = absolute(cwd, value);
        else if (arg == "--max-ms")
            o.max_ms = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
        else if (arg == "--warp")
            warp = value;
        else if (arg == "--load")
            load = value;
        else {
            std::fprintf(stderr, "play_runner: unknown option %s\n", arg.c_str());
            return 2;
        }
    }
    // The folder is changed only when a start was given and --game-dir is set; otherwise the
    // current folder serves. Usage errors exit with 2, a failed platform start with 1.
    if ((warp.empty() && load.empty()) || (!o.game_dir.empty() && chdir(o.game_dir.c_str()) != 0)) {
        std::fprintf(stderr, "play_runner: --warp SCRIPT[:LABEL] and a game folder are needed\n");
        return 2;
    }
    if (!plat::platform_init(o)) return 1;
    plat::set_state_dump(dump);
    load_system_data();
    count_messages();
    create_window(0, 0, 806, 625, runner_window_proc, "Orvinel", WS_WINDOWED);
    create_back_buffer();
    set_screen_surface(back_buffer_surface());
    g_sound_manager.init_sound();
    reset_input_state();
    message_flush();
    load_window_assets();
    load_snow_pictures();
    load_display_pictures();

    // A load takes precedence when both starts are given.
    if (!load.empty()) {
        run_loaded_play(load.c_str());
    } else {
        // The first colon splits script from label: "A:B:C" gives "A" and "B:C". Without a colon,
        // substr up to npos takes the whole text and the label is empty.
        const size_t colon = warp.find(':');
        const std::string script = warp.substr(0, colon);
        const std::string label = colon == std::string::npos ? "" : warp.substr(colon + 1);
        run_warp_play(script.c_str(), label.c_str());
    }

    free_display_pictures();
    free_snow_pictures();
    free_window_assets();
    g_sound_manager.release_channels();
    shutdown_sound_device();
    // The screen must stop pointing at the back buffer before that buffer is freed.
    set_screen_surface(nullptr);
    free_back_buffer();
    // The exit status is read while the platform is still up, then returned after the shutdown.
    const int status = plat::platform_exit_status();
    plat::platform_shutdown();
    return status;
}
