/*
 * Fills in a fixed 44-byte header field by field, with put_le storing each number low byte first
 * on any host.
 */
#include "platform/audio/wav_header.h"

#include <cstring>

namespace plat {

namespace {
// For example, 44100 is 0xAC44, so four bytes become 44 AC 00 00.
void put_le(uint8_t* p, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
}  // namespace

void write_wav_header(uint8_t* h, int channels, int rate, uint32_t data_bytes) {
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out the first 8 bytes: 44 - 8 = 36, plus the samples.
    put_le(h + 4, 36 + data_bytes, 4);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put_le(h + 16, 16, 4);  // format chunk size
    put_le(h + 20, 1, 2);   // PCM
    put_le(h + 22, static_cast<uint32_t>(channels), 2);
    put_le(h + 24, static_cast<uint32_t>(rate), 4);
    put_le(h + 28, static_cast<uint32_t>(rate * channels * 2), 4);  // bytes per second
    put_le(h + 32, static_cast<uint32_t>(channels * 2), 2);         // block align
    put_le(h + 34, 16, 2);                                           // bits per sample
    std::memcpy(h + 36, "data", 4);
    put_le(h + 40, data_bytes, 4);
}

}  // namespace plat
