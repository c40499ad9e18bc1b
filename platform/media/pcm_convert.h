// Conversion of PCM sounds to the mix format (44.1 kHz, stereo, signed 16-bit), done once
// when a sound is created, with libswresample.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/audio/mixer.h"

namespace plat {

// Converts `size` bytes of interleaved PCM (whole frames only; a partial last frame is
// dropped) to mix frames. *out is freed with free_mix_pcm. 1, or 0 when the format is not
// supported, there is not one whole frame or the conversion fails.
int convert_pcm_to_mix(const PcmFormat& format, const void* data, size_t size, int16_t** out,
                       uint32_t* frames);
void free_mix_pcm(int16_t* pcm);

} // namespace plat
