// Sound data of any format a file may claim, converted into the mixer's format: the first
// bytes pick the format (channels, rate, bits, block align), the rest is the PCM. The
// conversion must refuse what it cannot play and deliver exactly the frames it says.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/media/pcm_convert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8 || size > (1u << 20)) return 0;
    plat::PcmFormat format;
    format.format_tag = data[0] & 3;
    format.channels = data[1] % 10;
    format.rate = (data[2] | data[3] << 8 | (data[4] & 7) << 16);
    format.bits = (data[5] & 1) ? 16 : (data[5] & 2) ? 8 : data[5];
    format.block_align = data[6] % 40;
    std::vector<uint8_t> pcm(data + 8, data + size);  // exactly the bytes given
    int16_t* out = nullptr;
    uint32_t frames = 0;
    if (plat::convert_pcm_to_mix(format, pcm.empty() ? nullptr : pcm.data(), pcm.size(), &out,
                                 &frames)) {
        if (!out || frames == 0) std::abort();
        // Every delivered sample is read once, so a short buffer shows under ASan.
        int64_t sum = 0;
        for (uint32_t i = 0; i < frames * 2; ++i)
            sum += out[i];
        if (sum == INT64_MIN) std::abort();
        plat::free_mix_pcm(out);
    }
    return 0;
}
