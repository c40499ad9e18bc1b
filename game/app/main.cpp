// The entry point: the command line, then the start-up order of the frame.
#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "a_lib/a_file.h"
#include "a_lib/a_input.h"
#include "a_lib/a_media.h"
#include "a_lib/a_screen_state.h"
#include "a_lib/a_wingdi.h"
#include "game/app/app.h"
#include "game/script/message_count.h"
#include "game/state/content_tables.h"
#include "game/state/flag_store.h"
#include "game/state/system_data.h"
#include "newlib/text.h"

namespace {

const char k_usage[] =
    "usage: game [--game-dir DIR] [--headless] [--replay FILE] [--capture-dir DIR]\n"
    "            [--trace FILE] [--max-ms N] [--audio-out FILE.wav] [--warp SCRIPT[:LABEL]]\n"
    "            [--load N|qN] [--scale nearest|linear] [--print-paths]\n";

// The script and label names the play screen keeps in fixed fields.
constexpr size_t k_warp_name_max = 63;

std::string absolute(const std::string& cwd, const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    return cwd + "/" + path;
}

// The music module sits below the content tables, so the heard mark comes in through a hook.
void mark_music_heard(const char* name) {
    music_heard(name, 1, 1);
}

int game_start_flag() {
    return static_cast<int>(get_flag("SF_GAME_START"));
}

} // namespace

int parse_command_line(int argc, char** argv, AppOptions* out) {
    AppOptions o;
    char cwd_buf[PATH_MAX];
    if (!getcwd(cwd_buf, sizeof cwd_buf)) {
        std::fprintf(stderr, "game: cannot read the working directory: %s\n", std::strerror(errno));
        return 0;
    }
    const std::string cwd = cwd_buf;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string* dst) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "game: %s needs a value\n%s", arg.c_str(), k_usage);
                return false;
            }
            *dst = argv[++i];
            return true;
        };
        if (arg == "--headless") {
            o.platform.headless = true;
        } else if (arg == "--game-dir") {
            if (!value(&o.platform.game_dir)) return 0;
        } else if (arg == "--replay") {
            if (!value(&o.platform.replay)) return 0;
        } else if (arg == "--capture-dir") {
            if (!value(&o.platform.capture_dir)) return 0;
        } else if (arg == "--trace") {
            if (!value(&o.platform.trace)) return 0;
        } else if (arg == "--audio-out") {
            if (!value(&o.platform.audio_out)) return 0;
        } else if (arg == "--max-ms") {
            std::string n;
            if (!value(&n)) return 0;
            char* end = nullptr;
            errno = 0;
            const unsigned long v = std::strtoul(n.c_str(), &end, 10);
            if (n.empty() || *end != '\0' || errno != 0 || n[0] == '-' || v > 0xFFFFFFFFul) {
                std::fprintf(stderr, "game: --max-ms wants milliseconds, not '%s'\n", n.c_str());
                return 0;
            }
            o.platform.max_ms = static_cast<uint32_t>(v);
        } else if (arg == "--warp") {
            std::string w;
            if (!value(&w)) return 0;
            const size_t colon = w.find(':');
            o.warp_script = w.substr(0, colon);
            o.warp_label = colon == std::string::npos ? "" : w.substr(colon + 1);
            if (o.warp_script.empty() || o.warp_script.size() > k_warp_name_max ||
                o.warp_label.size() > k_warp_name_max) {
                std::fprintf(stderr, "game: --warp wants SCRIPT[:LABEL], not '%s'\n", w.c_str());
                return 0;
            }
        } else if (arg == "--load") {
            if (!value(&o.load_save)) return 0;
            const char first = o.load_save.empty() ? '\0' : o.load_save[0];
            const size_t digits = first == 'q' || first == 'Q' ? 1 : 0;
            if (o.load_save.size() <= digits || o.load_save.size() > digits + 2 ||
                o.load_save.find_first_not_of("0123456789", digits) != std::string::npos) {
                std::fprintf(stderr, "game: --load wants N or qN (1-99), not '%s'\n",
                             o.load_save.c_str());
                return 0;
            }
        } else if (arg == "--scale") {
            std::string m;
            if (!value(&m)) return 0;
            if (m != "nearest" && m != "linear") {
                std::fprintf(stderr, "game: --scale wants nearest or linear, not '%s'\n", m.c_str());
                return 0;
            }
            o.platform.scale_linear = m == "linear";
        } else if (arg == "--print-paths") {
            o.print_paths = true;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(k_usage, stdout);
            std::exit(0);
        } else {
            std::fprintf(stderr, "game: unknown option '%s'\n%s", arg.c_str(), k_usage);
            return 0;
        }
    }
    if (!o.platform.headless && (!o.platform.replay.empty() || !o.platform.capture_dir.empty() ||
                                 o.platform.max_ms || !o.platform.audio_out.empty())) {
        std::fprintf(stderr,
                     "game: --replay, --capture-dir, --max-ms and --audio-out need --headless\n");
        return 0;
    }
    // Everything named on the command line is relative to where the game was started; the
    // game folder is entered only afterwards. Without --game-dir an installed program finds
    // its folder beside itself, else the working directory is the game folder.
    if (o.platform.game_dir.empty()) o.platform.game_dir = installed_game_folder();
    o.platform.game_dir = absolute(cwd, o.platform.game_dir);
    o.platform.replay = absolute(cwd, o.platform.replay);
    o.platform.trace = absolute(cwd, o.platform.trace);
    o.platform.audio_out = absolute(cwd, o.platform.audio_out);
    o.platform.capture_dir =
        o.platform.capture_dir.empty() ? cwd : absolute(cwd, o.platform.capture_dir);
    *out = o;
    return 1;
}

int main(int argc, char** argv) {
    // Pictures, surfaces and movie frames (a quarter of a megabyte and more each) come
    // and go with every scene. With the threshold fixed, glibc maps each on its own and
    // gives it back when it is freed; left to itself it raises the threshold after the
    // first such free and serves the later ones from the heap, whose holes (a movie's
    // frames, an earlier scene's pictures) it cannot give back: 3-4 MB more at the peak
    // of the prologue.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    AppOptions options;
    if (!parse_command_line(argc, argv, &options)) return 2;
    if (!options.platform.game_dir.empty() && chdir(options.platform.game_dir.c_str()) != 0) {
        std::fprintf(stderr, "game: cannot enter the game folder %s: %s\n",
                     options.platform.game_dir.c_str(), std::strerror(errno));
        return 1;
    }
    if (!choose_write_root(&options)) return 1;
    if (options.print_paths) {
        print_paths(options);
        return 0;
    }
    if (!plat::platform_init(options.platform)) return 1;
    set_warp_target(options.warp_script.c_str(), options.warp_label.c_str());
    set_load_target(options.load_save.c_str());
    set_game_start_source(game_start_flag);
    set_music_repeat_check(music_repeat_check);
    set_music_heard_hook(mark_music_heard);
    plat::set_state_dump(app_state_dump);
    plat::set_await_probe(app_await_probe);

    delete_file("log.txt");
    delete_file("interface\\char\\ka\\ka09cs.mp3");
    // A write of the system data or of a save killed half-way left its temporary beside
    // the file it was replacing; the file itself is whole, the temporary is of no use.
    remove_atomic_leftovers("save");
    // Before the window: SF_GAME_START decides windowed or full screen.
    load_system_data();
    count_messages();
    init_frame();
    run_front_end();
    close_game_fonts();
    free_front_end_assets();
    shut_down_frame();

    const int status = plat::platform_exit_status();
    plat::platform_shutdown();
    return status;
}
