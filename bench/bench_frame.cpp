// One frame of the play screen in a busy scene: an 800 x 600 background, three character
// canvases (800 x 600 alpha pictures with a figure each), the message window with three
// lines of which the last is revealing, a keyword, the name plate and the click cursor.
// The frame is `frame_draw` as the play loop calls it: the draw steps, the present of the
// dirty rectangles and the input poll of the headless backend (its 20 ms sleep moves the
// virtual clock only).
//
// The frames: a revealing one (the play screen redraws the message window), the same over a
// night background (the characters drawn tinted), an idle one at a complete message (only
// the click-wait cursor turns), and one after a full-redraw request (every draw clipped to
// its own box, the present copying all 600 rows one at a time).
//
// The game folder is made here: synthetic pictures and a 28-pixel font holding only the
// characters the message uses (every glyph a 24 x 26 coverage picture). With
// ORV_BENCH_CAPTURE=DIR the first presented frame is written to DIR/bench_frame.png.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "a_lib/a_file.h"
#include "a_lib/a_font.h"
#include "a_lib/a_input.h"
#include "a_lib/a_pic.h"
#include "a_lib/a_wingdi.h"
#include "game/play/frame.h"
#include "game/play/message_window.h"
#include "game/play/play_screen.h"
#include "game/state/system_data.h"
#include "newlib/graph.h"
#include "newlib/text.h"
#include "platform/platform.h"

namespace {

// Big5 text of the message: 25 characters a row.
const char ROW1[] = "\xA4\x40\xA4\x48\xA4\x54\xA5\x7C\xA4\xAD\xA4\xBB\xA4\x43\xA4\x4B"
                    "\xA4\x45\xA4\x51\xA4\x40\xA4\x48\xA4\x54\xA5\x7C\xA4\xAD\xA4\xBB"
                    "\xA4\x43\xA4\x4B\xA4\x45\xA4\x51\xA4\x40\xA4\x48\xA4\x54\xA5\x7C"
                    "\xA4\xAD";

struct Pixels {
    std::vector<uint8_t> bytes;
};

// A w x h BGRA picture: fill colour, and with figure a soft-edged body on transparency.
Pixels make_pixels(int w, int h, uint32_t colour, int figure_x) {
    Pixels p;
    p.bytes.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* q = &p.bytes[(static_cast<size_t>(y) * w + x) * 4];
            int alpha = 255;
            if (figure_x >= 0) {
                const int dx = x - figure_x, dy = y - 300;
                const int d = dx * dx / 4 + dy * dy / 16; // an upright ellipse
                alpha = d < 8000 ? 255 : (d < 9000 ? (9000 - d) * 255 / 1000 : 0);
            }
            q[0] = static_cast<uint8_t>(colour & 0xFF);
            q[1] = static_cast<uint8_t>(colour >> 8);
            q[2] = static_cast<uint8_t>(colour >> 16);
            q[3] = static_cast<uint8_t>(alpha);
        }
    }
    return p;
}

void write_set(const char* base, int w, int h, const std::vector<Pixels>& frames, int type,
               int bits = 32) {
    std::vector<PictureImage> images(frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        images[i].width = w;
        images[i].height = h;
        images[i].bits = bits;
        images[i].type = type;
        images[i].pixels = frames[i].bytes.data();
    }
    std::string error;
    if (!write_picture_files(base, images.data(), static_cast<int>(images.size()), &error))
        std::fprintf(stderr, "bench_frame: %s: %s\n", base, error.c_str());
}

void write_font(const std::string& text) {
    int last = 0;
    std::vector<int> codes;
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        const int code =
            static_cast<unsigned char>(text[i]) * 256 + static_cast<unsigned char>(text[i + 1]);
        codes.push_back(code);
        if (code > last) last = code;
    }
    std::vector<PictureImage> images(static_cast<size_t>(last) + 1);
    std::vector<uint8_t> glyph(24 * 26);
    for (size_t i = 0; i < glyph.size(); ++i)
        glyph[i] = (i / 24) % 5 == 0 || (i % 24) % 6 == 0 ? 255 : 0;
    for (PictureImage& im : images)
        im.present = 0;
    for (int code : codes) {
        PictureImage& im = images[code];
        im.present = 1;
        im.x_offset = 2;
        im.y_offset = 1;
        im.width = 24;
        im.height = 26;
        im.bits = 8;
        im.type = PIC_OPAQUE;
        im.pixels = glyph.data();
    }
    std::string error;
    if (!write_picture_files("font\\circle28_5", images.data(), static_cast<int>(images.size()),
                             &error))
        std::fprintf(stderr, "bench_frame: %s\n", error.c_str());
    uint8_t fts[FONT_DESCRIPTION_BYTES];
    encode_font_description(28, 0, fts);
    FileHandle out;
    out.New("font\\circle28_5.fts");
    out.Write(fts, sizeof fts);
    out.Close();
}

struct BusyScene {
    PlayScreen ps;
    bool ready = false;
};

void make_game_folder() {
    for (const char* d : {"interface/bg", "interface/char/ch", "interface/mes", "interface/game",
                          "font", "MACRO/big5"})
        std::filesystem::create_directories(d);
    write_set("interface\\bg\\bg_busy", 800, 600, {make_pixels(800, 600, 0xFF5070A0, -1)},
              PIC_OPAQUE);
    // A night background: the characters over it are drawn tinted.
    write_set("interface\\bg\\bg_c02n", 800, 600, {make_pixels(800, 600, 0xFF203050, -1)},
              PIC_OPAQUE);
    const uint32_t colours[3] = {0xFFA03040, 0xFF40A030, 0xFF3040A0};
    const char* names[3] = {"interface\\char\\ch\\ch_a", "interface\\char\\ch\\ch_b",
                            "interface\\char\\ch\\ch_c"};
    for (int k = 0; k < 3; ++k) {
        Pixels body = make_pixels(800, 600, colours[k], 400);
        write_set(names[k], 800, 600, {body, body, body, body, body}, PIC_ALPHA);
    }
    Pixels corner = make_pixels(16, 16, 0xFFE0E8FF, -1);
    Pixels edge_v = make_pixels(16, 600, 0xFFE0E8FF, -1);
    Pixels edge_h = make_pixels(800, 16, 0xFFE0E8FF, -1);
    Pixels fill = make_pixels(800, 600, 0xFF102040, -1);
    for (size_t i = 3; i < fill.bytes.size(); i += 4)
        fill.bytes[i] = 160;
    for (const char* style : {"", "_red", "_blue"}) {
        write_set((std::string("interface\\mes\\frame_angle") + style).c_str(), 16, 16,
                  {corner, corner, corner, corner}, PIC_ALPHA);
        // Edges and fills are kept in one set per style, as the text boxes read them.
        std::vector<PictureImage> images(8);
        const Pixels* frames[8] = {&edge_v, &edge_h, &edge_v, &edge_h, &fill, &fill, &fill, &fill};
        const int sizes[8][2] = {{16, 600},  {800, 16},  {16, 600},  {800, 16},
                                 {800, 600}, {800, 600}, {800, 600}, {800, 600}};
        for (int i = 0; i < 8; ++i) {
            images[i].width = sizes[i][0];
            images[i].height = sizes[i][1];
            images[i].bits = 32;
            images[i].type = PIC_ALPHA;
            images[i].pixels = frames[i]->bytes.data();
        }
        std::string error;
        write_picture_files((std::string("interface\\mes\\frame_scale") + style).c_str(),
                            images.data(), 8, &error);
    }
    Pixels dot = make_pixels(12, 12, 0xFFFFE080, -1);
    for (const char* c : {"interface\\mes\\curr", "interface\\mes\\curg", "interface\\mes\\curb"})
        write_set(c, 12, 12, std::vector<Pixels>(15, dot), PIC_ALPHA);
    write_set("interface\\mes\\3circle", 12, 12, std::vector<Pixels>(24, dot), PIC_ALPHA);
    write_set("interface\\mes\\special", 12, 12, std::vector<Pixels>(14, dot), PIC_ALPHA);
    write_set("interface\\mes\\sel_bar", 260, 40, {make_pixels(260, 40, 0xC06080C0, -1)},
              PIC_ALPHA);
    write_set("interface\\game\\auto_icon", 80, 30,
              std::vector<Pixels>(8, make_pixels(80, 30, 0xFF40A060, -1)), PIC_ALPHA);
    write_set("interface\\bg\\bg_white", 800, 600, {make_pixels(800, 600, 0xFFFFFFFF, -1)},
              PIC_OPAQUE);
    write_font(std::string(ROW1) + "\xA1\x75\xB6\xAE\xA9\x40");
    std::ofstream("MACRO/big5/BUSY.CPP", std::ios::binary)
        << "BG_DSP,BG_BUSY\r\nCHR_DSPT,CH_A,CH_B,CH_C\r\nEND\r\n";
    std::ofstream("MACRO/big5/NIGHT.CPP", std::ios::binary)
        << "BG_DSP,BG_C02N\r\nCHR_DSPT,CH_A,CH_B,CH_C\r\nEND\r\n";
}

// The game folder, removed at exit.
struct BenchFolder {
    std::string dir;
    ~BenchFolder() {
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
};

// The platform and the game folder, once for every scene.
std::string& bench_folder() {
    static BenchFolder folder;
    std::string& dir = folder.dir;
    if (!dir.empty()) return dir;
    char tmpl[] = "/tmp/orv_bench_frame_XXXXXX";
    dir = mkdtemp(tmpl);
    plat::Options options;
    options.headless = true;
    if (const char* capture = std::getenv("ORV_BENCH_CAPTURE")) {
        options.capture_dir = capture;
        options.replay = dir + "/replay.txt";
        std::ofstream(options.replay) << "0 capture bench_frame.png\n";
    }
    plat::platform_init(options);
    if (chdir(dir.c_str()) != 0) std::fprintf(stderr, "bench_frame: no folder\n");
    set_file_root(dir.c_str());
    make_game_folder();
    create_window(0, 0, 806, 625, plat::default_window_proc, "Orvinel", WS_WINDOWED);
    create_back_buffer();
    set_screen_surface(back_buffer_surface());
    reset_input_state();
    option_settings = OPTION_CREATION_VALUES;
    load_window_assets();
    return dir;
}

// The busy scene of a script: its background and characters, then three message lines.
void set_up_scene(BusyScene& s, const char* script) {
    bench_folder();
    PlayScreen& ps = s.ps;
    set_up_play_screen(ps, script);
    // Background and characters as the script shows them.
    for (int pass = 0; pass < 4; ++pass)
        play_pass(ps);
    ps.layer_order[0] = 2;
    ps.window_open = 1;
    ps.open_close_step = 0;
    std::string first = std::string("\xB6\xAE\xA9\x40") + "\xA1\x75" + std::string(ROW1, 46);
    show_message(ps, first.c_str());
    show_message(ps, (std::string(ROW1, 20) + "%TS001" + std::string(ROW1 + 20, 8) + "%TE" +
                      std::string(ROW1 + 28, 22) + "%N")
                         .c_str());
    show_message(ps, (std::string(ROW1) + "%K").c_str());
    auto it = ps.message_lines.begin();
    it->reveal_pending = 0;
    (++it)->reveal_pending = 0;
    ps.stepping = 0;
    s.ready = true;
}

BusyScene& busy_scene() {
    static BusyScene s;
    if (!s.ready) set_up_scene(s, "MACRO\\big5\\BUSY.CPP");
    return s;
}

// The same scene over the night background (tint_active: characters drawn tinted).
BusyScene& night_scene() {
    static BusyScene s;
    if (!s.ready) set_up_scene(s, "MACRO\\big5\\NIGHT.CPP");
    return s;
}

// The timed frames go through here, so that an instruction count can be taken of them alone:
// `valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*timed_frame*'` counts
// only these calls, and the program prints how many there were at exit.
long g_timed_frames = 0;
struct TimedFrameCount {
    ~TimedFrameCount() {
        if (std::getenv("ORV_BENCH_COUNT"))
            std::fprintf(stderr, "bench_frame: %ld timed frames\n", g_timed_frames);
    }
} g_timed_frame_count;

__attribute__((noinline)) int timed_frame(PlayScreen& ps) {
    ++g_timed_frames;
    return frame_draw(ps);
}

// Keeps the last line revealing from the middle of its text, and the frame due.
void prepare_frame(PlayScreen& ps) {
    MessageLine& last = ps.message_lines.back();
    last.reveal_pending = 1;
    ps.text_revealing = 1;
    if (ps.reveal_position >= 40) ps.reveal_position = 10;
    ps.time_last_present = tick_clock() - 21;
    input_state().input_cooldown = 1; // no click completes the reveal
}

// A revealing frame: the last line grows by a character.
void busy_frames(benchmark::State& state, BusyScene& s) {
    PlayScreen& ps = s.ps;
    set_full_redraw(1);
    prepare_frame(ps);
    frame_draw(ps); // the next frame's dirty list is the whole picture
    for (auto _ : state) {
        prepare_frame(ps);
        benchmark::DoNotOptimize(timed_frame(ps));
    }
    state.counters["tinted"] = ps.tint_active;
}

void BM_BusyFrame(benchmark::State& state) {
    busy_frames(state, busy_scene());
    state.SetLabel("frame_draw, the last line revealing");
}
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMicrosecond);

void BM_BusyFrameTinted(benchmark::State& state) {
    busy_frames(state, night_scene());
    state.SetLabel("frame_draw, the last line revealing, night background");
}
BENCHMARK(BM_BusyFrameTinted)->Unit(benchmark::kMicrosecond);

// A frame at a complete message waiting for its click: nothing moves but the click-wait
// cursor, which turns every 40 ms (the frame time moves 21 ms a frame).
void BM_IdleFrame(benchmark::State& state) {
    PlayScreen& ps = busy_scene().ps;
    MessageLine& last = ps.message_lines.back();
    last.reveal_pending = 0;
    ps.text_revealing = 0;
    set_full_redraw(1);
    ps.time_last_present = tick_clock() - 21;
    frame_draw(ps);
    for (auto _ : state) {
        ps.time_last_present = tick_clock() - 21;
        input_state().input_cooldown = 1;
        benchmark::DoNotOptimize(timed_frame(ps));
    }
    state.SetLabel("frame_draw at a complete message");
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

void BM_BusyFrameFullRedraw(benchmark::State& state) {
    BusyScene& s = busy_scene();
    PlayScreen& ps = s.ps;
    for (auto _ : state) {
        prepare_frame(ps);
        set_full_redraw(1);
        benchmark::DoNotOptimize(timed_frame(ps));
    }
    state.SetLabel("frame_draw after a full-redraw request");
}
BENCHMARK(BM_BusyFrameFullRedraw)->Unit(benchmark::kMicrosecond);

} // namespace
