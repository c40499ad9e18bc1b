// The 44-byte header of a 16-bit PCM RIFF wave, written for the headless backend's
// --audio-out file and by the content tool's sound builder (the engine reads waves in
// a_lib/wave).
#pragma once

#include <cstdint>

namespace plat {

constexpr int WAV_HEADER_SIZE = 44;

void write_wav_header(uint8_t* out, int channels, int rate, uint32_t data_bytes);

}  // namespace plat
