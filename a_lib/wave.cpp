#include "a_lib/wave.h"

#include <climits>
#include <cstring>

#include "a_lib/a_file.h"
#include "a_lib/a_util.h"

namespace {

// A sound file larger than this is not a sound effect; refusing it bounds the allocation.
constexpr int MAX_SOUND_FILE = 256 * 1024 * 1024;

uint16_t get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void read_format(const uint8_t* p, WaveFormat* f) {
    f->format_tag = get16(p);
    f->channels = get16(p + 2);
    f->samples_per_sec = get32(p + 4);
    f->avg_bytes_per_sec = get32(p + 8);
    f->block_align = get16(p + 12);
    f->bits_per_sample = get16(p + 14);
    f->extra_size = 0; // the caller reads it where the layout has it
}

// A copy of n bytes as an engine block (n may be 0: an empty block still marks "loaded").
uint8_t* copy_block(const uint8_t* src, uint32_t n) {
    if (n > static_cast<uint32_t>(INT_MAX)) return nullptr;
    uint8_t* block = static_cast<uint8_t*>(A_ALLOC(static_cast<int>(n)));
    if (block && n) std::memcpy(block, src, n);
    return block;
}

struct Chunk {
    uint32_t body; // offset of the chunk's data
    uint32_t size;
};

// Finds the first chunk `id` among the chunks in [begin, end). Every chunk walked past
// must fit, as must the one found; 0 otherwise.
int find_chunk(const uint8_t* bytes, uint32_t begin, uint32_t end, const char* id, Chunk* out) {
    uint64_t pos = begin;
    while (pos + 8 <= end) {
        uint32_t size = get32(bytes + pos + 4);
        uint64_t body_end = pos + 8 + static_cast<uint64_t>(size);
        if (body_end > end) return 0;
        if (std::memcmp(bytes + pos, id, 4) == 0) {
            out->body = static_cast<uint32_t>(pos + 8);
            out->size = size;
            return 1;
        }
        pos = body_end + (size & 1); // chunks are padded to an even length
    }
    return 0;
}

// Reads the whole file of a game path into an engine block: with plain_only, only a plain
// file; otherwise an archive member as well.
uint8_t* read_whole(const char* path, uint32_t* size, bool plain_only) {
    FileHandle f;
    if (!(plain_only ? f.OpenPlain(path) : f.OpenRO(path))) return nullptr;
    int n = f.Size();
    uint8_t* block = nullptr;
    if (n > 0 && n <= MAX_SOUND_FILE) {
        block = static_cast<uint8_t*>(A_ALLOC(n));
        if (block && f.Read(block, n) != n) {
            A_FREE(block);
            block = nullptr;
        }
    }
    f.Close();
    *size = block ? static_cast<uint32_t>(n) : 0;
    return block;
}

} // namespace

int parse_riff_wave(const uint8_t* bytes, uint32_t size, WaveData* out) {
    *out = WaveData{};
    if (!bytes || size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 ||
        std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return 0;
    uint64_t riff_end = 8 + static_cast<uint64_t>(get32(bytes + 4));
    // Writers often leave out the pad byte of an odd last chunk: one missing byte is
    // tolerated, anything more is a file cut short.
    if (riff_end == static_cast<uint64_t>(size) + 1) riff_end = size;
    if (riff_end > size || riff_end < 12) return 0;
    uint32_t end = static_cast<uint32_t>(riff_end);

    Chunk fmt, data;
    if (!find_chunk(bytes, 12, end, "fmt ", &fmt) || fmt.size < 16) return 0;
    WaveData w;
    read_format(bytes + fmt.body, &w.format);
    if (w.format.format_tag != WAVE_FORMAT_PCM) {
        // Other formats carry the size of their extra bytes, and the bytes, after the 16.
        if (fmt.size < 18) return 0;
        w.format.extra_size = get16(bytes + fmt.body + 16);
        if (18u + w.format.extra_size > fmt.size) return 0;
    }
    if (!find_chunk(bytes, 12, end, "data", &data)) return 0;

    if (w.format.extra_size) {
        w.extra = copy_block(bytes + fmt.body + 18, w.format.extra_size);
        if (!w.extra) return 0;
    }
    w.data = copy_block(bytes + data.body, data.size);
    if (!w.data) {
        free_wave(&w);
        return 0;
    }
    w.data_size = data.size;
    *out = w;
    return 1;
}

int parse_wbv(const uint8_t* bytes, uint32_t size, WaveData* out) {
    *out = WaveData{};
    if (!bytes || size < static_cast<uint32_t>(WBV_HEADER_SIZE)) return 0;
    WaveData w;
    read_format(bytes, &w.format);
    w.format.extra_size = get16(bytes + 16);
    uint32_t d = get32(bytes + WAVE_FORMAT_SIZE);
    if (d > size - static_cast<uint32_t>(WBV_HEADER_SIZE)) return 0;
    w.data = copy_block(bytes + WBV_HEADER_SIZE, d);
    if (!w.data) return 0;
    w.data_size = d;
    *out = w;
    return 1;
}

uint32_t wbv_size(const WaveData& wave) {
    uint64_t n = static_cast<uint64_t>(WBV_HEADER_SIZE) + wave.data_size;
    return n > UINT32_MAX ? 0 : static_cast<uint32_t>(n);
}

uint32_t write_wbv(const WaveData& wave, uint8_t* out, uint32_t capacity) {
    uint32_t n = wbv_size(wave);
    if (!out || n == 0 || n > capacity || (wave.data_size && !wave.data)) return 0;
    const WaveFormat& f = wave.format;
    put16(out, f.format_tag);
    put16(out + 2, f.channels);
    put32(out + 4, f.samples_per_sec);
    put32(out + 8, f.avg_bytes_per_sec);
    put16(out + 12, f.block_align);
    put16(out + 14, f.bits_per_sample);
    put16(out + 16, f.extra_size);
    put32(out + WAVE_FORMAT_SIZE, wave.data_size);
    if (wave.data_size) std::memcpy(out + WBV_HEADER_SIZE, wave.data, wave.data_size);
    return n;
}

int load_wbv(const char* path, WaveData* out) {
    *out = WaveData{};
    uint32_t size = 0;
    uint8_t* bytes = read_whole(path, &size, false);
    if (!bytes) return 0;
    int ok = parse_wbv(bytes, size, out);
    A_FREE(bytes);
    return ok;
}

int load_riff_wave(const char* path, WaveData* out) {
    *out = WaveData{};
    uint32_t size = 0;
    uint8_t* bytes = read_whole(path, &size, true);
    if (!bytes) return 0;
    int ok = parse_riff_wave(bytes, size, out);
    A_FREE(bytes);
    return ok;
}

void free_wave(WaveData* wave) {
    if (wave->extra) A_FREE(wave->extra);
    if (wave->data) A_FREE(wave->data);
    *wave = WaveData{};
}
