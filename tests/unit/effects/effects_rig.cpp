/*
 * Gives effect tests a fresh scene, an 800 by 600 screen, a hand-moved clock and a temporary game
 * folder, and takes them all down afterwards. A test feeds a script line to exec, which changes
 * the play state, then calls frame to draw one effect step and tally what it reported. Pixels are
 * read back from the screen surface. Picture sets are written under the temporary folder, so SetUp
 * must have set the file root first.
 */
#include "effects_rig.h"

#include <png.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "game/play/dispatch.h"

// Returns a reference to one static value, so a test can write `rig_clock() += 20` and the script
// services see the new time at their next call.
uint32_t& rig_clock() {
    static uint32_t clock = 1000;
    return clock;
}

void EffectsRig::SetUp() {
    // mkdtemp overwrites the X's in place, so the pattern has to be a writable array.
    char pattern[] = "/tmp/orv_effects_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    set_file_root(root.c_str());
    option_settings = OPTION_CREATION_VALUES;
    rig_clock() = 1000;
    ScriptServices& s = script_services();
    s.now = [] { return rig_clock(); };
    s.message_box = [](const char*) {};
    ASSERT_TRUE(create_scene_surfaces(ps));
    ASSERT_TRUE(screen.Create(800, 600, 32));
    screen.FillRect(0, 0, 800, 600, 0xFF000000);
    set_screen_surface(&screen);
    set_full_redraw(1);
    snow_state() = SnowState(); // the pictures were freed by the last test
}

void EffectsRig::TearDown() {
    free_scene_surfaces(ps);
    free_snow_pictures();
    free_display_pictures();
    // The global pointer refers to this fixture's member, so it is cleared before the fixture is
    // destroyed.
    set_screen_surface(nullptr);
    reset_dirty_rects();
    reset_script_services();
    set_file_root("");
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

DisplayRequest EffectsRig::exec(const std::string& text) {
    std::memset(ps.current_line, 0, sizeof(ps.current_line));
    // Tests write arguments apart by spaces; scripts part them by commas.
    std::string line = text;
    // "FADE_OUT 60 FADE_BLACK" becomes "FADE_OUT,60,FADE_BLACK"; an argument therefore cannot hold
    // a space here.
    for (char& c : line) {
        if (c == ' ') c = ',';
    }
    std::strncpy(ps.current_line, line.c_str(), SCRIPT_LINE_SIZE);
    DisplayRequest req = execute_line(ps);
    carry_out_line(ps, req);
    apply_scene_orders(ps); // as the dispatcher does after each line
    return req;
}

void EffectsRig::frame() {
    set_full_redraw(1);
    screen.SetClip(nullptr);
    draw_effect_step(ps, ps, ps.fast_forward);
    carry_out_window_orders(ps); // as the frame does after each step
    take_reports();
}

void EffectsRig::take_reports() {
    // Tests bits 1 to 128 and adds one for each that is set: a value of 5 adds 2. Clearing
    // afterwards keeps a report from being counted twice.
    for (int bit = 1; bit < 256; bit <<= 1)
        reports += (ps.finished & bit) != 0;
    ps.finished = 0;
}

uint32_t pixel_of(const Surface& s, int x, int y) {
    // Bytes lie in memory as blue, green, red, alpha, so 60 40 20 FF in hex reads as 0xFF204060.
    const uint8_t* p = s.PixelAt(x, y);
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint32_t EffectsRig::pixel(int x, int y) const {
    return pixel_of(screen, x, y);
}

void EffectsRig::write_solid_set(const std::string& base, int w, int h, uint32_t colour) {
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = colour & 0xFF;
        pixels[i + 1] = (colour >> 8) & 0xFF;
        pixels[i + 2] = (colour >> 16) & 0xFF;
        // The top byte of the colour is ignored; the picture is always opaque.
        pixels[i + 3] = 0xFF;
    }
    PictureImage image;
    image.width = w;
    image.height = h;
    image.bits = 32;
    image.type = PIC_OPAQUE;
    image.pixels = pixels.data();
    std::string host = base;
    for (char& c : host) {
        if (c == '\\') c = '/';
    }
    std::filesystem::create_directories((root / host).parent_path());
    std::string error;
    ASSERT_TRUE(write_picture_files(base.c_str(), &image, 1, &error)) << error;
}

void EffectsRig::write_flake_set(const std::string& base, int count, int smallest, int largest) {
    std::vector<std::vector<uint8_t>> pixels(count);
    std::vector<PictureImage> images(count);
    for (int i = 0; i < count; ++i) {
        // Sizes run from largest down to smallest: 5 pictures from 4 to 20 get 20, 16, 12, 8, 4. A
        // single picture takes the largest size, which avoids dividing by zero.
        const int size = count > 1 ? largest - (largest - smallest) * i / (count - 1) : largest;
        pixels[i].assign(static_cast<size_t>(size) * size * 4, 0);
        const double r = size / 2.0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const double d = std::hypot(x + 0.5 - r, y + 0.5 - r) / r;
                // Alpha falls with the squared distance from the centre: at size 4, pixel (1,1)
                // has d squared 0.125 and gets 223, while the corner lies outside the circle and
                // gets 0.
                const int a = d >= 1 ? 0 : static_cast<int>(255 * (1 - d * d));
                uint8_t* p = &pixels[i][(static_cast<size_t>(y) * size + x) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = static_cast<uint8_t>(a);
            }
        }
        images[i].width = images[i].height = size;
        images[i].x_offset = images[i].y_offset = -size / 2;
        images[i].bits = 32;
        images[i].type = PIC_ALPHA;
        images[i].pixels = pixels[i].data();
    }
    std::string host = base;
    for (char& c : host) {
        if (c == '\\') c = '/';
    }
    std::filesystem::create_directories((root / host).parent_path());
    std::string error;
    ASSERT_TRUE(write_picture_files(base.c_str(), images.data(), count, &error)) << error;
}

void look_at(const Surface& s, const std::string& name) {
    const char* dir = std::getenv("ORV_EFFECTS_PNG_DIR");
    if (!dir || !*dir) return;
    const std::string path = std::string(dir) + "/" + name + ".png";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, so later failures also clean up here.
    // The null checks come first because png_jmpbuf needs a valid struct.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, s.width, s.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(static_cast<size_t>(s.width) * 3);
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            const uint8_t* p = s.PixelAt(x, y);
            // PNG rows want red first, so the byte order is reversed and alpha is dropped.
            row[x * 3] = p[2];
            row[x * 3 + 1] = p[1];
            row[x * 3 + 2] = p[0];
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}
