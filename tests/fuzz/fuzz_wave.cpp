// The RIFF WAVE and .WBV readers over arbitrary bytes: no crash, no read past the input,
// and whatever parses survives a .WBV round trip unchanged.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "a_lib/wave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 24)) return 0;
    // A copy of exactly `size` bytes, so that any read past the end is caught.
    std::vector<uint8_t> bytes(data, data + size);
    const uint8_t* p = size ? bytes.data() : nullptr;
    uint32_t n = static_cast<uint32_t>(size);

    WaveData wave;
    if (parse_riff_wave(p, n, &wave)) {
        if (wave.format.extra_size && !wave.extra) std::abort();
        std::vector<uint8_t> wbv(wbv_size(wave));
        if (write_wbv(wave, wbv.data(), static_cast<uint32_t>(wbv.size())) != wbv.size())
            std::abort();
        WaveData back;
        if (!parse_wbv(wbv.data(), static_cast<uint32_t>(wbv.size()), &back)) std::abort();
        if (back.data_size != wave.data_size ||
            (wave.data_size && std::memcmp(back.data, wave.data, wave.data_size) != 0))
            std::abort();
        free_wave(&back);
        free_wave(&wave);
    }
    if (parse_wbv(p, n, &wave)) free_wave(&wave);
    return 0;
}
