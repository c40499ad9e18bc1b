// Text drawing speed: a 50-byte Big5 row (25 characters) in the 28-pixel font, shadowed as
// the text boxes draw it, with the glyph cache warm (the same row again) and cold (every
// row new, walking all 13,000 codes through a 5,120-slot cache, so every glyph is read and
// inflated from the picture file).
//
// The font is the game's font\circle28_5 when ORV_GAME_DIR names a built game folder,
// else a synthetic font of the same shape: a glyph for every Big5 code, 8-bit coverage in
// a 28 x 28 cell with a stroke-like pattern of about the same packed size.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "a_lib/a_file.h"
#include "a_lib/a_font.h"
#include "a_lib/a_pic.h"
#include "newlib/graph.h"
#include "newlib/text.h"
#include "platform/platform.h"

namespace {

std::vector<int> big5_codes() {
    std::vector<int> codes;
    for (int lead = 0xA4; lead <= 0xF9; lead++) {
        for (int trail = 0x40; trail <= 0x7E; trail++)
            codes.push_back(lead * 256 + trail);
        for (int trail = 0xA1; trail <= 0xFE; trail++)
            codes.push_back(lead * 256 + trail);
    }
    return codes;
}

// Strokes with soft edges, varied by code: a few horizontal and vertical bars.
std::vector<uint8_t> synthetic_glyph(int code, int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h, 0);
    unsigned seed = static_cast<unsigned>(code) * 2654435761u;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int s = 0; s < 6; s++) {
        const bool across = next() & 1;
        const int at = static_cast<int>(next() % static_cast<unsigned>(across ? h : w));
        const int from = static_cast<int>(next() % 8),
                  to = (across ? w : h) - static_cast<int>(next() % 8);
        for (int i = from; i < to; i++) {
            for (int d = -1; d <= 1; d++) {
                const int a = at + d;
                if (a < 0 || a >= (across ? h : w)) continue;
                uint8_t& p = across ? px[static_cast<size_t>(a) * w + i]
                                    : px[static_cast<size_t>(i) * w + a];
                const uint8_t v = d == 0 ? 255 : 96;
                if (v > p) p = v;
            }
        }
    }
    return px;
}

struct BenchFont {
    ~BenchFont() {
        if (temporary) std::filesystem::remove_all(dir);
    }
    std::string dir;
    bool temporary = false;
    std::vector<int> codes;
    Surface screen;
    bool ready = false;
};

BenchFont& bench_font() {
    static BenchFont f;
    if (f.ready) return f;
    plat::Options options;
    options.headless = true; // a clock that moves while the cache spins on it
    plat::platform_init(options);
    f.codes = big5_codes();
    const char* game_dir = std::getenv("ORV_GAME_DIR");
    if (game_dir && std::filesystem::exists(std::string(game_dir) + "/font/circle28_5.idx1")) {
        f.dir = game_dir;
    } else {
        char tmpl[] = "/tmp/orv_bench_text_XXXXXX";
        f.dir = mkdtemp(tmpl);
        f.temporary = true;
        set_file_root(f.dir.c_str());
        const int count = f.codes.back() + 1;
        std::vector<PictureImage> images(static_cast<size_t>(count));
        std::vector<std::vector<uint8_t>> pixels(static_cast<size_t>(count));
        for (PictureImage& im : images)
            im.present = 0;
        for (int code : f.codes) {
            pixels[code] = synthetic_glyph(code, 24, 26);
            PictureImage& im = images[code];
            im.present = 1;
            im.x_offset = 2;
            im.y_offset = 1;
            im.width = 24;
            im.height = 26;
            im.bits = 8;
            im.type = PIC_OPAQUE;
            im.pixels = pixels[code].data();
        }
        std::string error;
        if (!write_picture_files("font\\circle28_5", images.data(), count, &error))
            std::fprintf(stderr, "bench_text: %s\n", error.c_str());
        uint8_t fts[FONT_DESCRIPTION_BYTES];
        encode_font_description(28, 0, fts);
        FileHandle out;
        out.New("font\\circle28_5.fts");
        out.Write(fts, sizeof fts);
        out.Close();
    }
    set_file_root(f.dir.c_str());
    if (!game_font(FONT_28)->Open("font\\circle28_5", GAME_FONT_SLOTS))
        std::fprintf(stderr, "bench_text: the font does not open\n");
    f.screen.Create(800, 600, 32);
    set_screen_surface(&f.screen);
    set_full_redraw(1); // one pass per draw, clipped to the text
    use_font(FONT_28);
    f.ready = true;
    return f;
}

// 25 characters from position `first` of the code list, as Big5 bytes.
std::string row_of(const std::vector<int>& codes, size_t first) {
    std::string row;
    for (size_t i = 0; i < 25; i++) {
        const int code = codes[(first + i) % codes.size()];
        row.push_back(static_cast<char>(code >> 8));
        row.push_back(static_cast<char>(code & 0xFF));
    }
    return row;
}

void draw_shadowed_row(const std::string& row) {
    draw_string(42, 302, current_font(), row.c_str(), 0);
    draw_string(40, 300, current_font(), row.c_str(), 0xFFFFFF);
}

void BM_ShadowedRowWarm(benchmark::State& state) {
    BenchFont& f = bench_font();
    const std::string row = row_of(f.codes, 0);
    draw_shadowed_row(row); // fills the cache
    for (auto _ : state) {
        draw_shadowed_row(row);
        benchmark::DoNotOptimize(f.screen.pixels);
    }
    state.SetItemsProcessed(state.iterations() * 25);
    state.SetLabel("characters, shadowed");
}
BENCHMARK(BM_ShadowedRowWarm);

void BM_ShadowedRowCold(benchmark::State& state) {
    BenchFont& f = bench_font();
    size_t first = 1000;
    for (auto _ : state) {
        // The shadow and the text share each fetch: one miss per character.
        draw_shadowed_row(row_of(f.codes, first));
        first += 25;
        benchmark::DoNotOptimize(f.screen.pixels);
    }
    state.SetItemsProcessed(state.iterations() * 25);
    state.SetLabel("characters, shadowed, every glyph read from the file");
}
BENCHMARK(BM_ShadowedRowCold);

void BM_DrawTextWarm(benchmark::State& state) {
    BenchFont& f = bench_font();
    const std::string row = row_of(f.codes, 0);
    Font* font = game_font(FONT_28);
    f.screen.SetClip(nullptr);
    font->DrawText(&f.screen, 40, 300, row.c_str(), 0xFFFFFF, 255);
    for (auto _ : state) {
        font->DrawText(&f.screen, 40, 300, row.c_str(), 0xFFFFFF, 255);
        benchmark::DoNotOptimize(f.screen.pixels);
    }
    state.SetItemsProcessed(state.iterations() * 25);
    state.SetLabel("characters, one pass, no shadow");
}
BENCHMARK(BM_DrawTextWarm);

} // namespace
