/*
 * Gives the font tests a headless platform, a temporary game directory and an 800 by 600 screen of
 * 32 bits, with helpers to write test fonts and pictures and to read the drawn pixels back. The
 * platform starts once for the whole program; the directory and the screen are made afresh for
 * each test and installed as the global file root and drawing surface. Pixels are handled byte by
 * byte, lowest byte first (blue, green, red, then the fourth), so results do not depend on the
 * host's byte order.
 */
#include "tests/unit/fonts/fonts_fixture.h"

#include <iconv.h>
#include <png.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "a_lib/a_file.h"
#include "newlib/graph.h"
#include "platform/platform.h"

namespace {

// The tests run on the headless backend: a virtual clock they move with plat::sleep, and
// message boxes answered without a screen.
class HeadlessEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        plat::Options options;
        options.headless = true;
        ASSERT_EQ(plat::platform_init(options), 1);
    }
    void TearDown() override { plat::platform_shutdown(); }
};

// Registration happens while globals are initialised, before RUN_ALL_TESTS needs it. GoogleTest
// owns the object and deletes it, so nothing here may.
const ::testing::Environment* const g_env =
    ::testing::AddGlobalTestEnvironment(new HeadlessEnvironment);

} // namespace

void FontTest::SetUp() {
    // mkdtemp replaces the X characters in place, so the template must be a writable array and not
    // a pointer to a literal.
    char tmpl[] = "/tmp/orv_fonts_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    set_file_root(dir_.c_str());
    ASSERT_EQ(screen_.Create(800, 600, 32), 1);
    clear_screen();
    set_screen_surface(&screen_);
    reset_dirty_rects();
    set_full_redraw(1);
}

// The global surface pointer is dropped before the screen is destroyed, so it never refers to
// freed pixels, and the file root leaves the directory before that is deleted.
void FontTest::TearDown() {
    set_screen_surface(nullptr);
    reset_dirty_rects();
    screen_.Destroy();
    set_file_root("");
    std::filesystem::remove_all(dir_);
}

void FontTest::clear_screen() {
    screen_.SetClip(nullptr);
    fill32(&screen_, kBackground);
}

void write_test_font(const std::string& base, int cell, int mode,
                     const std::map<int, TestGlyph>& glyphs, int count) {
    // The map is sorted by code, so its last key is the highest. Codes 33 and 65 give 66 images,
    // with the unused ones left absent; a larger count extends the set, a smaller one changes
    // nothing.
    int n = glyphs.empty() ? 1 : glyphs.rbegin()->first + 1;
    if (count > n) n = count;
    std::vector<PictureImage> images(static_cast<size_t>(n));
    for (PictureImage& im : images)
        im.present = 0;
    for (const auto& [code, g] : glyphs) {
        PictureImage& im = images[static_cast<size_t>(code)];
        im.present = 1;
        im.x_offset = g.x;
        im.y_offset = g.y;
        im.width = g.w;
        im.height = g.h;
        im.bits = 8;
        im.type = PIC_OPAQUE;
        // Only a pointer is stored, so the caller's coverage must stay alive until the files are
        // written. At 8 bits it needs one byte per pixel, w * h in all.
        im.pixels = g.coverage.data();
    }
    std::string error;
    ASSERT_EQ(write_picture_files(base.c_str(), images.data(), n, &error), 1) << error;
    uint8_t fts[FONT_DESCRIPTION_BYTES];
    encode_font_description(cell, mode, fts);
    write_game_file(base + ".fts", std::vector<uint8_t>(fts, fts + sizeof fts));
}

// Each colour becomes a picture of one pixel at its own index. Colour 0 marks an absent picture
// but still takes up its index, so the later ones do not shift.
void write_dot_pictures(const std::string& base, const std::vector<uint32_t>& colours) {
    std::vector<PictureImage> images(colours.size());
    // Sized in full beforehand, because the images keep pointers into it and growth would
    // invalidate them.
    std::vector<uint8_t> pixels(colours.size() * 4);
    for (size_t i = 0; i < colours.size(); i++) {
        for (int k = 0; k < 4; k++)
            pixels[i * 4 + k] = static_cast<uint8_t>(colours[i] >> (8 * k));
        images[i].present = colours[i] != 0;
        images[i].width = images[i].height = 1;
        images[i].bits = 32;
        images[i].type = PIC_OPAQUE;
        images[i].pixels = &pixels[i * 4];
    }
    std::string error;
    ASSERT_EQ(
        write_picture_files(base.c_str(), images.data(), static_cast<int>(images.size()), &error),
        1)
        << error;
}

void write_game_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    FileHandle f;
    ASSERT_EQ(f.New(path.c_str()), 1) << path;
    ASSERT_EQ(f.Write(bytes.data(), static_cast<int>(bytes.size())),
              static_cast<int>(bytes.size()));
    f.Close();
}

uint32_t pixel32(const Surface& s, int x, int y) {
    const uint8_t* p = s.PixelAt(x, y);
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void fill32(Surface* s, uint32_t colour) {
    for (int y = 0; y < s->height; y++)
        for (int x = 0; x < s->width; x++) {
            uint8_t* p = s->PixelAt(x, y);
            for (int k = 0; k < 4; k++)
                p[k] = static_cast<uint8_t>(colour >> (8 * k));
        }
}

// Points come row by row, so (5, 0) precedes (0, 1). The match covers all four bytes, the top one
// included.
std::vector<std::pair<int, int>> points_of(const Surface& s, uint32_t colour) {
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < s.height; y++)
        for (int x = 0; x < s.width; x++)
            if (pixel32(s, x, y) == colour) out.emplace_back(x, y);
    return out;
}

// An empty result stands for failure as well as for empty input: no converter, a character Big5
// lacks, or output beyond 4096 bytes.
std::string big5(const char* utf8) {
    iconv_t cd = iconv_open("BIG5", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return "";
    char out[4096];
    char* ip = const_cast<char*>(utf8);
    size_t il = std::strlen(utf8);
    char* op = out;
    size_t ol = sizeof out;
    const size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1)) return "";
    // iconv lowers ol by what it wrote: two double-byte characters leave 4092, so 4 bytes are
    // returned.
    return std::string(out, sizeof out - ol);
}

std::vector<uint8_t> surface_rgb(const Surface& s) {
    std::vector<uint8_t> rgb(static_cast<size_t>(s.width) * s.height * 3);
    size_t i = 0;
    for (int y = 0; y < s.height; y++)
        for (int x = 0; x < s.width; x++) {
            const uint8_t* p = s.PixelAt(x, y);
            rgb[i++] = p[2];
            rgb[i++] = p[1];
            rgb[i++] = p[0];
        }
    return rgb;
}

bool write_png(const std::string& path, const Surface& s) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, so a failure in a later call also ends
    // in this branch and returns false.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, s.width, s.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> rgb = surface_rgb(s);
    for (int y = 0; y < s.height; y++)
        png_write_row(png, &rgb[static_cast<size_t>(y) * s.width * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data may reach the disk only at fclose, so its result decides success.
    return std::fclose(f) == 0;
}

bool read_png_rgb(const std::string& path, int* w, int* h, std::vector<uint8_t>* rgb) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // The format must be set before PNG_IMAGE_SIZE, which computes the buffer size from it: three
    // bytes per pixel here.
    image.format = PNG_FORMAT_RGB;
    rgb->resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb->data(), 0, nullptr)) return false;
    *w = static_cast<int>(image.width);
    *h = static_cast<int>(image.height);
    return true;
}
