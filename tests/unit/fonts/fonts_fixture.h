// Helpers of the font and text-box tests: a temporary game folder, tiny fonts built from a
// few hand-made glyphs, small picture sets, an 800 x 600 screen, and pixel access.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "a_lib/a_font.h"
#include "a_lib/a_graph.h"
#include "a_lib/a_pic.h"

// One glyph of a test font: coverage bytes of a w x h box at (x, y) of the cell.
struct TestGlyph {
    int x = 0, y = 0, w = 1, h = 1;
    std::vector<uint8_t> coverage{255};
};

// A fresh folder as the file root, an 800 x 600 32-bit screen surface cleared to
// kBackground, and the dirty-rectangle lists reset with the full-redraw flag set.
class FontTest : public ::testing::Test {
  protected:
    static constexpr uint32_t kBackground = 0xFF404040u;
    void SetUp() override;
    void TearDown() override;
    std::string host(const std::string& name) const { return dir_ + "/" + name; }
    void clear_screen();

    std::string dir_;
    Surface screen_;
};

// Writes base.idx1 / base.pic1 (glyph pictures at their codes, -1 elsewhere; picture count
// = highest code + 1, or count when larger) and base.fts with the cell and mode.
void write_test_font(const std::string& base, int cell, int mode,
                     const std::map<int, TestGlyph>& glyphs, int count = 0);
// A set of 1 x 1 opaque 32-bit pictures of the given colours (0 = no picture).
void write_dot_pictures(const std::string& base, const std::vector<uint32_t>& colours);
// Writes a file of raw bytes under the file root.
void write_game_file(const std::string& path, const std::vector<uint8_t>& bytes);

uint32_t pixel32(const Surface& s, int x, int y);
void fill32(Surface* s, uint32_t colour);
// Every pixel of the surface equal to colour, in row order, as (x, y).
std::vector<std::pair<int, int>> points_of(const Surface& s, uint32_t colour);

// Big5 bytes of a UTF-8 string (iconv).
std::string big5(const char* utf8);

// PNG in and out, 32-bit BGRA surfaces as 8-bit RGB (alpha dropped).
bool write_png(const std::string& path, const Surface& s);
// Reads a PNG's RGB bytes; false when it cannot be read.
bool read_png_rgb(const std::string& path, int* w, int* h, std::vector<uint8_t>* rgb);
std::vector<uint8_t> surface_rgb(const Surface& s);
