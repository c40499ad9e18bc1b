/*
 * Gives graphics tests a throwaway file root, a writer for picture files and direct pixel access.
 * Tests build run bytes with add_run and add_pixel32 and place them in RawPicture entries, which
 * write_raw_pictures packs into an index file and a data file. Stored sizes and stream length can
 * be overridden, so a test can also write files that contradict themselves.
 */
#include "tests/unit/graphics/graphics_fixture.h"

#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "a_lib/a_file.h"

void GameFolderTest::SetUp() {
    char tmpl[] = "/tmp/orv_graphics_XXXXXX";
    dir_ = mkdtemp(tmpl);
    set_file_root(dir_.c_str());
}

void GameFolderTest::TearDown() {
    // Resets the root first, so it does not keep pointing at a removed folder.
    set_file_root("");
    std::filesystem::remove_all(dir_);
}

namespace {
// Stores the low byte first; -5 becomes FB FF.
void put16(std::vector<uint8_t>* o, int v) {
    o->push_back((uint8_t)v);
    o->push_back((uint8_t)((unsigned)v >> 8));
}
void put32(std::vector<uint8_t>* o, int32_t v) {
    for (int k = 0; k < 4; ++k)
        o->push_back((uint8_t)((uint32_t)v >> (8 * k)));
}
void write_bytes(const std::string& p, const std::vector<uint8_t>& b) {
    std::ofstream out(p, std::ios::binary);
    out.write((const char*)b.data(), (std::streamsize)b.size());
}
} // namespace

// An index entry is the byte offset of a picture's header in the data file, or -1 when absent. The
// header takes 7*2 + 2*4 = 22 bytes, so after a first picture with a 30-byte stream the second
// starts at 52.
void write_raw_pictures(const std::string& dir, const std::string& base,
                        const std::vector<RawPicture>& pictures) {
    std::vector<uint8_t> idx, pic;
    put32(&idx, (int32_t)pictures.size());
    for (const RawPicture& p : pictures) {
        if (!p.present) {
            put32(&idx, -1);
            continue;
        }
        std::vector<uint8_t> z(compressBound(p.runs.size()) + 16);
        uLongf zl = z.size();
        compress2(z.data(), &zl, p.runs.data(), p.runs.size(), 9);
        // zlib emits a few bytes even for empty input, so the length is forced to 0 to store no
        // stream.
        if (p.runs.empty()) zl = 0;
        // zl is unsigned; capping the cut at the stream length keeps it from wrapping below zero.
        zl -= std::min<uLongf>(zl, p.truncate_stream);
        put32(&idx, (int32_t)pic.size());
        put16(&pic, p.x_offset);
        put16(&pic, p.y_offset);
        put16(&pic, p.width);
        put16(&pic, p.height);
        put16(&pic, p.bits);
        put16(&pic, p.run_count);
        put16(&pic, p.type);
        put32(&pic, p.unpacked_size != RawPicture::AUTO ? p.unpacked_size : (int32_t)p.runs.size());
        // AUTO stores the length after the cut. To promise more bytes than are present, a test
        // sets packed_size itself.
        put32(&pic, p.packed_size != RawPicture::AUTO ? p.packed_size : (int32_t)zl);
        pic.insert(pic.end(), z.begin(), z.begin() + zl);
    }
    write_bytes(dir + "/" + base + ".idx1", idx);
    write_bytes(dir + "/" + base + ".pic1", pic);
}

void add_run(std::vector<uint8_t>* runs, int dx, int dy, int count) {
    put16(runs, dx);
    put16(runs, dy);
    put16(runs, count);
}

void add_pixel32(std::vector<uint8_t>* runs, uint32_t bgra) {
    put32(runs, (int32_t)bgra);
}

uint32_t pixel32(const Surface& s, int x, int y) {
    const uint8_t* p = s.rows[y] + 4 * x;
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

uint32_t pixel16(const Surface& s, int x, int y) {
    const uint8_t* p = s.rows[y] + 2 * x;
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8);
}

// Drops the clip so that the fill reaches the whole surface; the old clip is not restored.
void fill32(Surface* s, uint32_t colour) {
    s->SetClip(nullptr);
    s->FillRect(0, 0, s->width, s->height, colour);
}

std::string read_host_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool host_file_exists(const std::string& path) {
    return std::filesystem::exists(path);
}
