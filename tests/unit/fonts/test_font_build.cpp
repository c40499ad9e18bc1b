// The font builder against the system's CJK TrueType font, and a golden picture of a framed
// text box drawn with a fixture font and fixture frame pictures.
//
// Set ORV_UPDATE_FONT_FIXTURES=1 to rebuild tests/fixtures/fonts/ (frames, the fixture
// font and the golden picture) from the generator below and the system font.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "a_lib/a_file.h"
#include "newlib/graph.h"
#include "newlib/text.h"
#include "newlib/textbox.h"
#include "tests/unit/fonts/fonts_fixture.h"
#include "tools/gamedata/cmd_font.h"
#include "tools/gamedata/command.h"

// The builder's source registers its subcommand; the test has no command table.
GamedataCommand::GamedataCommand(const char* n, const char* u, const char* s, Run r)
    : name(n), usage(u), summary(s), run(r) {}
int gamedata_fail(const char*, const std::string&) {
    return 1;
}

namespace {

namespace fs = std::filesystem;

const char* const kSystemFont = "/usr/share/fonts/truetype/arphic/uming.ttc";
bool have_system_font() {
    return fs::exists(kSystemFont);
}
bool updating_fixtures() {
    const char* v = std::getenv("ORV_UPDATE_FONT_FIXTURES");
    return v && *v == '1';
}

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class FontBuildTest : public FontTest {};

TEST_F(FontBuildTest, BuildsEveryBig5CharacterIntoCellPictures) {
    if (!have_system_font()) GTEST_SKIP() << kSystemFont << " is not installed";
    const std::string base = host("font/circle28_5");
    fs::create_directories(host("font"));
    std::ofstream(base + ".ch1") << "stale"; // an earlier build's size file
    FontBuildReport report;
    std::string error;
    ASSERT_EQ(build_bitmap_font(kSystemFont, -1, 28, base.c_str(), &report, &error), 1) << error;
    EXPECT_GT(report.glyphs, 13000);
    EXPECT_EQ(report.reserved, 408); // 0xC6A1-0xC8FE
    EXPECT_LT(report.no_glyph, 100);
    EXPECT_EQ(report.glyphs + report.no_glyph, report.mapped);
    EXPECT_FALSE(fs::exists(base + ".ch1"));
    EXPECT_EQ(read_all(base + ".fts"), std::string("\x1C\0\0\0\0\0\0\0", 8));
    EXPECT_EQ(picture_count("font\\circle28_5"), 0xFEFE + 1);

    struct Probe {
        int code;
        bool present;
        int max_right; // the glyph stays inside this many columns of the cell
    } probes[] = {
        {0xA440, true, 28}, {0xB0EA, true, 28}, {0xA147, true, 28}, // 一 國 ：
        {'A', true, 14},    {'g', true, 14},    {' ', true, 14},
        {0xC6A1, false, 0}, {0xC855, false, 0}, {0xC8FE, false, 0}, // kept for the game
        {0x1F, false, 0},   {0xA3FF, false, 0},                     // no character
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << std::hex << p.code);
        Picture pic;
        EXPECT_EQ(pic.Load("font\\circle28_5", p.code), p.present ? 1 : 0);
        if (!p.present) continue;
        EXPECT_EQ(pic.bits, 8);
        EXPECT_EQ(pic.type, PIC_OPAQUE);
        EXPECT_GE(pic.x_offset, 0);
        EXPECT_GE(pic.y_offset, 0);
        EXPECT_LE(pic.x_offset + pic.width, p.max_right);
        EXPECT_LE(pic.y_offset + pic.height, 28);
        pic.Free();
    }
    // A common baseline: capitals end on the same row, descenders below it.
    Picture a, h, g;
    ASSERT_EQ(a.Load("font\\circle28_5", 'A') & h.Load("font\\circle28_5", 'H') &
                  g.Load("font\\circle28_5", 'g'),
              1);
    EXPECT_EQ(a.y_offset + a.height, h.y_offset + h.height);
    EXPECT_GT(g.y_offset + g.height, a.y_offset + a.height);
    a.Free();
    h.Free();
    g.Free();
}

TEST_F(FontBuildTest, BadInputsFailWithAReason) {
    struct Case {
        const char* ttf;
        int size;
        const char* only;
    } cases[] = {
        {"/nonexistent/font.ttf", 28, nullptr},
        {kSystemFont, 0, nullptr},
        {kSystemFont, 28, "\x01"}, // nothing the builder would draw
    };
    for (const Case& c : cases) {
        FontBuildReport report;
        std::string error;
        EXPECT_EQ(
            build_bitmap_font(c.ttf, -1, c.size, host("out").c_str(), &report, &error, c.only), 0);
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(fs::exists(host("out.idx1")));
    }
}

// The four game sizes, drawn with shadows into a picture for a person to look at
// (fonts_preview.png in the build folder); the test checks every line got ink.
TEST_F(FontBuildTest, FourGameSizesDrawBig5Text) {
    if (!have_system_font()) GTEST_SKIP() << kSystemFont << " is not installed";
    const std::string text = big5("國語文字測試：「你好，世界！」 ABC abc 123 gjpqy。");
    ASSERT_FALSE(text.empty());
    fs::create_directories(host("font"));
    int y = 10;
    for (int which = 0; which < GAME_FONT_COUNT; which++) {
        const int sizes[GAME_FONT_COUNT] = {32, 28, 24, 20};
        const std::string base =
            host(std::string("font/circle") + std::to_string(sizes[which]) + "_5");
        std::string error;
        ASSERT_EQ(build_bitmap_font(kSystemFont, -1, sizes[which], base.c_str(), nullptr, &error,
                                    text.c_str()),
                  1)
            << error;
        Font f;
        ASSERT_EQ(f.Open(game_font_path(which), 256), 1);
        f.DrawText(&screen_, 12, y + 2, text.c_str(), 0x000000, 255);
        const int pen = f.DrawText(&screen_, 10, y, text.c_str(), 0xFFFFFF, 255);
        EXPECT_EQ(pen, 10 + static_cast<int>(text.size()) * ((sizes[which] + 1) / 2));
        int ink = 0;
        for (int r = y; r < y + sizes[which]; r++)
            for (int x = 10; x < pen; x++)
                ink += (pixel32(screen_, x, r) & 0xFF) > 0x80;
        // Roughly a fifth of the line's cells is inked at every size.
        EXPECT_GT(ink, static_cast<int>(text.size()) * sizes[which] * sizes[which] / 20)
            << sizes[which];
        y += sizes[which] + 20;
    }
    write_png("fonts_preview.png", screen_);
}

// ---------------------------------------------------------------------------------------
// Golden framed box

const char* const kFixtures = ORV_FONT_FIXTURES;

// Three rows of the box, each exactly 50 bytes but the last, so that the byte cut falls
// between characters.
std::string golden_text() {
    const char* rows[3] = {"一、這是第一行：Big5 and ASCII.", "二、「對話框」的第二行 row 2!",
                           "三、最後一行 3/3"};
    std::string text;
    for (int i = 0; i < 3; i++) {
        std::string r = big5(rows[i]);
        if (i < 2) r.resize(50, ' ');
        text += r;
    }
    return text;
}

// Frame pictures: corners with a rounded two-tone ring, edges continuing it, and four fill
// pictures (one per opacity setting) of a vertical gradient.
void write_frame_fixtures(const std::string& angle_base, const std::string& scale_base) {
    const int n = 24;
    auto ring = [](int dx, int dy) -> uint32_t { // distance from the corner's inner point
        const int d2 = dx * dx + dy * dy;
        if (d2 >= 22 * 22) return 0;
        if (d2 >= 19 * 19) return 0xFFE0C080u;
        if (d2 >= 17 * 17) return 0xC0604020u;
        return 0;
    };
    std::vector<std::vector<uint8_t>> px(4, std::vector<uint8_t>(n * n * 4));
    std::vector<PictureImage> corners(4);
    for (int c = 0; c < 4; c++) {
        const bool right = c >= 2, bottom = c == 1 || c == 3;
        for (int y = 0; y < n; y++)
            for (int x = 0; x < n; x++) {
                const uint32_t v = ring(right ? x : n - 1 - x, bottom ? y : n - 1 - y);
                for (int k = 0; k < 4; k++)
                    px[c][(y * n + x) * 4 + k] = static_cast<uint8_t>(v >> (8 * k));
            }
        corners[c].width = corners[c].height = n;
        corners[c].bits = 32;
        corners[c].type = PIC_ALPHA;
        corners[c].pixels = px[c].data();
    }
    std::string error;
    ASSERT_EQ(write_picture_files(angle_base.c_str(), corners.data(), 4, &error), 1) << error;

    // Edges: the ring's profile across, constant along. 0 left, 1 top, 2 right, 3 bottom.
    const int along[4] = {600, 800, 600, 800};
    std::vector<std::vector<uint8_t>> epx(8);
    std::vector<PictureImage> scale(8);
    for (int e = 0; e < 4; e++) {
        const bool vertical = e == 0 || e == 2;
        const int w = vertical ? n : along[e], h = vertical ? along[e] : n;
        epx[e].resize(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                const int across = vertical ? x : y;
                const int from_outside = e < 2 ? n - 1 - across : across;
                const uint32_t v = ring(from_outside, 0);
                for (int k = 0; k < 4; k++)
                    epx[e][(static_cast<size_t>(y) * w + x) * 4 + k] =
                        static_cast<uint8_t>(v >> (8 * k));
            }
        scale[e].width = w;
        scale[e].height = h;
        scale[e].bits = 32;
        scale[e].type = PIC_ALPHA;
        scale[e].pixels = epx[e].data();
    }
    for (int f = 0; f < 4; f++) {
        const int w = 800, h = 240, alpha = 64 * (f + 1) - 1;
        epx[4 + f].resize(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                uint8_t* p = &epx[4 + f][(static_cast<size_t>(y) * w + x) * 4];
                p[0] = static_cast<uint8_t>(90 + y / 4);
                p[1] = static_cast<uint8_t>(30 + y / 6);
                p[2] = 20;
                p[3] = static_cast<uint8_t>(alpha);
            }
        scale[4 + f].width = w;
        scale[4 + f].height = h;
        scale[4 + f].bits = 32;
        scale[4 + f].type = PIC_ALPHA;
        scale[4 + f].pixels = epx[4 + f].data();
    }
    ASSERT_EQ(write_picture_files(scale_base.c_str(), scale.data(), 8, &error), 1) << error;
}

void copy_fixture(const std::string& from, const std::string& to_host) {
    fs::create_directories(fs::path(to_host).parent_path());
    fs::copy_file(std::string(kFixtures) + "/" + from, to_host,
                  fs::copy_options::overwrite_existing);
}

TEST_F(FontBuildTest, FramedBoxMatchesTheGoldenPicture) {
    const std::string text = golden_text();
    ASSERT_EQ(text.size(), 50u + 50u + big5("三、最後一行 3/3").size());
    if (updating_fixtures()) {
        ASSERT_TRUE(have_system_font());
        set_file_root(kFixtures);
        write_frame_fixtures("frame_angle", "frame_scale");
        set_file_root(dir_.c_str());
        std::string error;
        ASSERT_EQ(build_bitmap_font(kSystemFont, -1, 28,
                                    (std::string(kFixtures) + "/fixture28").c_str(), nullptr,
                                    &error, text.c_str()),
                  1)
            << error;
    }
    for (const char* ext : {".idx1", ".pic1"}) {
        copy_fixture(std::string("frame_angle") + ext,
                     host(std::string("interface/mes/frame_angle") + ext));
        copy_fixture(std::string("frame_scale") + ext,
                     host(std::string("interface/mes/frame_scale") + ext));
    }
    for (const char* ext : {".idx1", ".pic1", ".fts"})
        copy_fixture(std::string("fixture28") + ext, host(std::string("font/circle28_5") + ext));

    TextBoxAssets* assets = text_box_assets();
    load_picture_set(&assets->corners[0], "interface\\mes\\frame_angle", -1, 0);
    load_picture_set(&assets->edges[0], "interface\\mes\\frame_scale", -1, 0);
    ASSERT_EQ(assets->corners[0].count, 4);
    ASSERT_EQ(assets->edges[0].count, 8);
    ASSERT_EQ(game_font(FONT_28)->Open("font\\circle28_5", 256), 1);

    Surface screen;
    ASSERT_EQ(screen.Create(800, 240, 32), 1);
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 800; x++) {
            uint8_t* p = screen.PixelAt(x, y);
            const int stripe = ((x + y) / 16) % 2;
            p[0] = static_cast<uint8_t>(stripe ? 200 : 120);
            p[1] = static_cast<uint8_t>(140 + y / 4);
            p[2] = static_cast<uint8_t>(x / 4);
            p[3] = 255;
        }
    set_screen_surface(&screen);
    set_full_redraw(1);
    const int next =
        draw_text_box(0, 2, 8, 20, 785, 200, text.c_str(), 1, 0, 'l', 1, 0xFFFFFF, 0, 0, 220);
    EXPECT_EQ(next, 4);
    set_screen_surface(&screen_);

    const std::string golden = std::string(kFixtures) + "/text_box.png";
    if (updating_fixtures()) {
        ASSERT_TRUE(write_png(golden, screen));
    }
    int w = 0, h = 0;
    std::vector<uint8_t> want;
    ASSERT_TRUE(read_png_rgb(golden, &w, &h, &want)) << golden;
    ASSERT_EQ(w, 800);
    ASSERT_EQ(h, 240);
    const bool same = want == surface_rgb(screen);
    if (!same) write_png("text_box_actual.png", screen);
    EXPECT_TRUE(same) << "differs from " << golden << "; see text_box_actual.png";

    // An empty text draws the frame alone: the same box with no text in it.
    Surface frame_only;
    ASSERT_EQ(frame_only.Create(800, 240, 32), 1);
    fill32(&frame_only, 0xFF808080u);
    set_screen_surface(&frame_only);
    EXPECT_EQ(draw_text_box(0, 2, 8, 20, 785, 200, "", 1, 0, 'l', 1, 0xFFFFFF, 0, 0, 220), 2);
    set_screen_surface(&screen_);
    EXPECT_NE(pixel32(frame_only, 400, 120), 0xFF808080u);  // the fill
    EXPECT_NE(pixel32(frame_only, 10, 120), 0xFF808080u);   // the left edge
    EXPECT_EQ(pixel32(frame_only, 4, 120), 0xFF808080u);    // outside the box
    EXPECT_TRUE(points_of(frame_only, 0xFFFFFFFFu).empty());

    // Loaded for the game, the boxes hold only the fill they draw with (each is a
    // screen-sized picture): none after loading, then the one named, inflated again when
    // it comes back, and each box the same as with the whole set loaded.
    auto draw_frame = [&](int fill) {
        Surface s;
        EXPECT_EQ(s.Create(800, 240, 32), 1);
        fill32(&s, 0xFF808080u);
        set_screen_surface(&s);
        draw_text_box(0, fill, 8, 20, 785, 200, "", 1, 0, 'l', 1, 0xFFFFFF, 0, 0, 220);
        set_screen_surface(&screen_);
        return surface_rgb(s);
    };
    std::map<int, std::vector<uint8_t>> whole_set;
    for (int fill : {0, 2, 3})
        whole_set[fill] = draw_frame(fill);
    free_picture_set(&assets->corners[0]);
    free_picture_set(&assets->edges[0]);
    for (const char* style : {"_red", "_blue"}) {
        for (const char* ext : {".idx1", ".pic1"}) {
            copy_fixture(std::string("frame_angle") + ext,
                         host(std::string("interface/mes/frame_angle") + style + ext));
            copy_fixture(std::string("frame_scale") + ext,
                         host(std::string("interface/mes/frame_scale") + style + ext));
        }
    }
    load_text_box_frames();
    ASSERT_EQ(assets->edges[0].count, 8);
    auto fills_held = [&] {
        std::vector<int> held;
        for (int i = 4; i < 8; ++i)
            if (assets->edges[0].pictures[i].data) held.push_back(i - 4);
        return held;
    };
    EXPECT_EQ(fills_held(), std::vector<int>{});
    for (int fill : {0, 2, 3, 2, 0}) {
        SCOPED_TRACE(fill);
        EXPECT_TRUE(draw_frame(fill) == whole_set[fill]);
        EXPECT_EQ(fills_held(), std::vector<int>{fill});
    }

    for (int s = 0; s < TEXT_BOX_STYLES; ++s) {
        free_picture_set(&assets->corners[s]);
        free_picture_set(&assets->edges[s]);
    }
    close_game_fonts();
}

} // namespace
