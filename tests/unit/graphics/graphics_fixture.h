// Small helpers of the graphics tests: a temporary game folder, raw picture files with
// hand-made runs, and pixel access.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "a_lib/a_graph.h"
#include "a_lib/a_pic.h"

// A fresh folder set as the file root for the test, removed afterwards.
class GameFolderTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    std::string dir_;
};

// One hand-made picture entry: the stored header and the unpacked run bytes.
struct RawPicture {
    static constexpr int32_t AUTO = INT32_MIN;
    int16_t x_offset = 0, y_offset = 0, width = 1, height = 1, bits = 32, run_count = 0, type = 0;
    int32_t unpacked_size = AUTO; // AUTO: the length of runs
    int32_t packed_size = AUTO;   // AUTO: the length of the zlib stream
    std::vector<uint8_t> runs;
    bool present = true;
    int truncate_stream = 0; // bytes cut off the end of the zlib stream
};

// Writes B.idx1 and B.pic1 (game path base under the file root) from raw entries.
void write_raw_pictures(const std::string& dir, const std::string& base,
                        const std::vector<RawPicture>& pictures);
// Appends one run header (and no pixels) to a run buffer.
void add_run(std::vector<uint8_t>* runs, int dx, int dy, int count);
void add_pixel32(std::vector<uint8_t>* runs, uint32_t bgra);

uint32_t pixel32(const Surface& s, int x, int y);
uint32_t pixel16(const Surface& s, int x, int y);
void fill32(Surface* s, uint32_t colour);
std::string read_host_file(const std::string& path);
bool host_file_exists(const std::string& path);
