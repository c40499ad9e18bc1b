// The mixer: eight effect channels, one music stream and one movie audio stream, mixed to
// 44.1 kHz stereo 16-bit. The audio backends pull from it (the SDL audio callback, or the
// headless backend by virtual time).
#pragma once

#include <cstdint>

namespace plat {

constexpr int MIX_RATE = 44100;
constexpr int MIX_CHANNELS = 2;

// Fills `frames` stereo frames (2 x frames samples). Safe to call from the audio thread:
// it neither allocates nor decodes.
void mixer_render(int16_t* out, int frames);

}  // namespace plat
