// Wave files: the RIFF WAVE reader and the pre-parsed ".WBV" reader and writer.
//
// A .WBV holds what loading a sound needs, without chunks to walk (little-endian):
//   0   18  the wave format: format tag (16), channels (16), samples per second (32),
//           average bytes per second (32), block align (16), bits per sample (16),
//           extra size (16)
//   18   4  data size D in bytes (unsigned 32-bit)
//   22   D  the sample data exactly as in the wave file's "data" chunk
// There is no magic and no checksum; the format's extra bytes are not kept.
#pragma once

#include <cstdint>

constexpr int WAVE_FORMAT_SIZE = 18;
constexpr int WBV_HEADER_SIZE = WAVE_FORMAT_SIZE + 4;
constexpr uint16_t WAVE_FORMAT_PCM = 1;

struct WaveFormat {
    uint16_t format_tag = 0;
    uint16_t channels = 0;
    uint32_t samples_per_sec = 0;
    uint32_t avg_bytes_per_sec = 0;
    uint16_t block_align = 0;
    uint16_t bits_per_sample = 0;
    uint16_t extra_size = 0;
};

// A loaded sound. `extra` and `data` are engine blocks (a_alloc), freed by free_wave.
struct WaveData {
    WaveFormat format;
    uint8_t* extra = nullptr; // format.extra_size bytes (RIFF only), or null
    uint8_t* data = nullptr;
    uint32_t data_size = 0;
};

// Parses a RIFF WAVE file held in memory: the "RIFF" chunk of form "WAVE", its "fmt "
// chunk (at least 16 bytes; a format other than PCM brings its extra bytes) and its
// "data" chunk. 1, or 0 with nothing allocated when a chunk is missing, a size runs past
// the bytes there or an allocation fails.
int parse_riff_wave(const uint8_t* bytes, uint32_t size, WaveData* out);
// Parses a .WBV held in memory. 1, or 0 when it is shorter than its data size says.
int parse_wbv(const uint8_t* bytes, uint32_t size, WaveData* out);
// The size of the .WBV of a sound, and the writer: fills `out` (capacity bytes) and
// returns the bytes written, or 0 when it does not fit.
uint32_t wbv_size(const WaveData& wave);
uint32_t write_wbv(const WaveData& wave, uint8_t* out, uint32_t capacity);

// The same readers over game paths. A .WBV may be an archive member; a RIFF wave is read
// only as a plain file, so a game folder ships its archived sounds as .WBV members.
int load_wbv(const char* path, WaveData* out);
int load_riff_wave(const char* path, WaveData* out);

void free_wave(WaveData* wave);
