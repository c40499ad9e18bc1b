// The effect step's cost per frame on the 800 x 600 back buffer: each effect alone, and the
// heaviest frame the story can ask for (a snowstorm with its back and front layers and the
// gust, a colour filter and a running fade).
//
// The snow pictures are made here in the shape of the game's: 16 soft storm flakes of
// 16 x 16 and one 800 x 785 gust sheet of sparse streaks (about 6 % of its pixels carry
// alpha), written to a temporary game folder and loaded as the game loads them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "a_lib/a_file.h"
#include "a_lib/a_pic.h"
#include "game/scene/effects.h"
#include "game/scene/scene.h"
#include "game/script/script_services.h"
#include "newlib/graph.h"

namespace {

uint32_t g_clock = 1000;

void write_set(const std::filesystem::path& root, const std::string& base,
               std::vector<std::vector<uint8_t>>& pixels, std::vector<PictureImage>& images) {
    std::string host = base;
    for (char& c : host) {
        if (c == '\\') c = '/';
    }
    std::filesystem::create_directories((root / host).parent_path());
    std::string error;
    if (!write_picture_files(base.c_str(), images.data(), (int)images.size(), &error)) std::abort();
    (void)pixels;
}

void make_snow_pictures(const std::filesystem::path& root) {
    std::vector<std::vector<uint8_t>> pixels(16);
    std::vector<PictureImage> images(16);
    for (int i = 0; i < 16; ++i) {
        pixels[i].assign(16 * 16 * 4, 0);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const double d = std::hypot(x - 7.5, (y - 7.5) * (1.5 + 0.1 * i)) / 8;
                uint8_t* p = &pixels[i][(y * 16 + x) * 4];
                p[0] = p[1] = p[2] = 250;
                p[3] = d >= 1 ? 0 : (uint8_t)(255 * (1 - d));
            }
        }
        images[i].width = images[i].height = 16;
        images[i].x_offset = images[i].y_offset = -8;
        images[i].type = PIC_ALPHA;
        images[i].pixels = pixels[i].data();
    }
    write_set(root, "interface\\effect\\storm_snow", pixels, images);

    const int W = 800, H = 785;
    std::vector<std::vector<uint8_t>> gust(1, std::vector<uint8_t>((size_t)W * H * 4, 0));
    uint32_t seed = 7;
    for (int s = 0; s < 170; ++s) {
        seed = seed * 1103515245u + 12345u;
        const int x0 = (int)(seed >> 8) % W;
        seed = seed * 1103515245u + 12345u;
        const int y0 = (int)(seed >> 8) % H;
        const int len = 40 + (int)(seed >> 20) % 120;
        for (int t = 0; t < len; ++t) {
            for (int w = 0; w < 3; ++w) {
                const int x = (x0 + t) % W, y = (y0 + t * 55 / 100 + w) % H;
                uint8_t* p = &gust[0][((size_t)y * W + x) * 4];
                p[0] = p[1] = p[2] = 240;
                p[3] = 90;
            }
        }
    }
    std::vector<PictureImage> gust_image(1);
    gust_image[0].width = W;
    gust_image[0].height = H;
    gust_image[0].type = PIC_ALPHA;
    gust_image[0].pixels = gust[0].data();
    write_set(root, "interface\\effect\\snow_storm", gust, gust_image);
}

struct EffectsBench {
    std::filesystem::path root;
    SceneState ps;
    ScriptWait wait; // the script's wait, which the fades and the transition report to
    Surface screen;

    EffectsBench() {
        char pattern[] = "/tmp/orv_bench_effects_XXXXXX";
        root = mkdtemp(pattern);
        set_file_root(root.c_str());
        make_snow_pictures(root);
        script_services().now = [] { return g_clock; };
        load_snow_pictures();
        create_scene_surfaces(ps);
        screen.Create(800, 600, 32);
        screen.FillRect(0, 0, 800, 600, 0xFF304060);
        set_screen_surface(&screen);
        set_full_redraw(1);
    }
    ~EffectsBench() {
        free_snow_pictures();
        free_scene_surfaces(ps);
        set_screen_surface(nullptr);
        set_file_root("");
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    void storm() {
        set_snowstorm(1, 256, 1);
        EffectSlot& slot = ps.effects[0];
        slot.kind = EFFECT_SNOWSTORM;
        slot.level = 2;
        slot.p8 = 1;
        slot.active = 1;
    }
    void filter() {
        ps.overlay_a = 1;
        ps.filter_surface.FillRect(0, 0, 800, 600, 0x88FF0000);
    }
    // A fade that never ends: the counter is put back before every frame.
    void fade() {
        ps.fade_in = 1;
        ps.fade_length = 50;
        ps.fade_surface.FillRect(0, 0, 800, 600, 0xFFFFFFFF);
    }

    // One frame: the layer step's snow (back layer), then the effect step. The clock moves
    // 20 ms, so the storm moves every frame, as it does in play.
    void frame(bool back_layer) {
        g_clock += 20;
        if (ps.fade_in) ps.fade_counter = 25;
        screen.SetClip(nullptr);
        if (back_layer) draw_back_particles(ps);
        draw_effect_step(ps, wait, false);
    }
};

void run(benchmark::State& state, bool storm, bool filter, bool fade) {
    EffectsBench b;
    if (storm) b.storm();
    if (filter) b.filter();
    if (fade) b.fade();
    for (auto _ : state) {
        b.frame(storm);
        benchmark::ClobberMemory();
    }
    state.counters["frames/s"] =
        benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}

void BM_Fade(benchmark::State& s) {
    run(s, false, false, true);
}
void BM_Filter(benchmark::State& s) {
    run(s, false, true, false);
}
void BM_Snowstorm(benchmark::State& s) {
    run(s, true, false, false);
}
void BM_SnowstormFilterFade(benchmark::State& s) {
    run(s, true, true, true);
}

BENCHMARK(BM_Fade)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Filter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Snowstorm)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnowstormFilterFade)->Unit(benchmark::kMicrosecond);

// The layered snow of EFF_SNOW_EX_STA (two sets of 32 flakes) for comparison.
void BM_LayeredSnowEx(benchmark::State& state) {
    EffectsBench b;
    std::vector<std::vector<uint8_t>> pixels(52);
    std::vector<PictureImage> images(52);
    for (int i = 0; i < 52; ++i) {
        const int n = 24 - (i / 13) * 5;
        pixels[i].assign((size_t)n * n * 4, 0);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const double d = std::hypot(x - n / 2.0, y - n / 2.0) / (n / 2.0);
                uint8_t* p = &pixels[i][((size_t)y * n + x) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = d >= 1 ? 0 : (uint8_t)(230 * (1 - d));
            }
        images[i].width = images[i].height = n;
        images[i].type = PIC_ALPHA;
        images[i].pixels = pixels[i].data();
    }
    write_set(b.root, "interface\\effect\\snow", pixels, images);
    load_snow_pictures();
    start_snow_set(2);
    start_snow_set(3);
    for (int k = 0; k < 2; ++k) {
        b.ps.effects[k].kind = EFFECT_SNOW;
        b.ps.effects[k].level = (int16_t)(2 + k);
        b.ps.effects[k].active = 1;
    }
    for (auto _ : state) {
        b.frame(false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LayeredSnowEx)->Unit(benchmark::kMicrosecond);

// The picture movie of MOV_STA: 98 opaque 800 x 600 frames, each inflated when the
// background step shows it. "inflated_MB" is the most picture memory the movie held at once
// over the whole run (all 98 frames would be 188 MB).
void BM_PictureMovie(benchmark::State& state) {
    EffectsBench b;
    const int frames = 98;
    std::vector<std::vector<uint8_t>> pixels(frames);
    std::vector<PictureImage> images(frames);
    for (int i = 0; i < frames; ++i) {
        pixels[i].assign((size_t)800 * 600 * 4, 0);
        for (size_t p = 0; p < pixels[i].size(); p += 4) {
            pixels[i][p] = (uint8_t)(i * 2);
            pixels[i][p + 1] = (uint8_t)(p / 3200 % 256);
            pixels[i][p + 3] = 255;
        }
        images[i].width = 800;
        images[i].height = 600;
        images[i].type = PIC_OPAQUE;
        images[i].pixels = pixels[i].data();
    }
    write_set(b.root, MOVIE_PICTURE_BASE, pixels, images);
    pixels.clear();
    reserve_picture_set(&b.ps.movie_picture, MOVIE_PICTURE_BASE);
    b.ps.picture_movie = 1;
    b.ps.movie_frame = 0;
    double most = 0;
    for (auto _ : state) {
        b.screen.SetClip(nullptr);
        draw_background_step(b.ps);
        double held = 0;
        for (int i = 0; i < b.ps.movie_picture.count; ++i) {
            if (b.ps.movie_picture.pictures[i].data)
                held += (double)b.ps.movie_picture.pictures[i].unpacked_size;
        }
        if (held > most) most = held;
        benchmark::ClobberMemory();
    }
    state.counters["inflated_MB"] = most / 1e6;
    free_picture_set(&b.ps.movie_picture);
}
BENCHMARK(BM_PictureMovie)->Unit(benchmark::kMicrosecond);

} // namespace
