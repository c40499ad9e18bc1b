#include "platform/media/pcm_convert.h"

#include <cstdlib>
#include <cstring>

#include "platform/media/ffmpeg.h"

namespace plat {

namespace {

// A static sound longer than this is not an effect; refusing it bounds the allocation.
constexpr int64_t MAX_MIX_FRAMES = static_cast<int64_t>(MIX_RATE) * 600;

} // namespace

int convert_pcm_to_mix(const PcmFormat& format, const void* data, size_t size, int16_t** out,
                       uint32_t* frames) {
    *out = nullptr;
    *frames = 0;
    if (!effect_format_supported(format) || !data || !ffmpeg_load(FFMPEG_RESAMPLE)) return 0;
    size_t frame_bytes = static_cast<size_t>(format.channels) * (format.bits / 8);
    size_t in_frames = size / frame_bytes;
    if (in_frames == 0) return 0;
    int64_t expected =
        ff.av_rescale_rnd(static_cast<int64_t>(in_frames), MIX_RATE, format.rate, AV_ROUND_UP) +
        256;
    if (expected > MAX_MIX_FRAMES) return 0;

    // Mono is resampled as mono and then put on both sides at full level (the resampler's
    // own upmix would lower it by 3 dB); more than two channels are mixed down to stereo.
    int out_channels = format.channels == 1 ? 1 : 2;
    AVChannelLayout in_layout, out_layout;
    ff.av_channel_layout_default(&in_layout, format.channels);
    ff.av_channel_layout_default(&out_layout, out_channels);
    SwrContext* swr = nullptr;
    AVSampleFormat in_fmt = format.bits == 8 ? AV_SAMPLE_FMT_U8 : AV_SAMPLE_FMT_S16;
    int ok = ff.swr_alloc_set_opts2(&swr, &out_layout, AV_SAMPLE_FMT_S16, MIX_RATE, &in_layout,
                                    in_fmt, format.rate, 0, nullptr) >= 0 &&
             ff.swr_init(swr) >= 0;
    ff.av_channel_layout_uninit(&in_layout);
    ff.av_channel_layout_uninit(&out_layout);
    if (!ok) {
        ff.swr_free(&swr);
        return 0;
    }

    size_t cap = static_cast<size_t>(expected);
    int16_t* tmp = static_cast<int16_t*>(std::malloc(cap * out_channels * sizeof(int16_t)));
    if (!tmp) {
        ff.swr_free(&swr);
        return 0;
    }
    const uint8_t* in_planes[1] = {static_cast<const uint8_t*>(data)};
    uint8_t* out_planes[1] = {reinterpret_cast<uint8_t*>(tmp)};
    int got = ff.swr_convert(swr, out_planes, static_cast<int>(cap), in_planes,
                             static_cast<int>(in_frames));
    int total = got > 0 ? got : 0;
    if (got >= 0 && static_cast<size_t>(total) < cap) {
        // The resampler holds back a few frames; flush them so the sound keeps its tail.
        out_planes[0] = reinterpret_cast<uint8_t*>(tmp + static_cast<size_t>(total) * out_channels);
        int tail = ff.swr_convert(swr, out_planes, static_cast<int>(cap) - total, nullptr, 0);
        if (tail > 0) total += tail;
    }
    ff.swr_free(&swr);
    if (got < 0 || total <= 0) {
        std::free(tmp);
        return 0;
    }

    int16_t* pcm;
    if (out_channels == 2) {
        pcm = tmp;
    } else {
        pcm = static_cast<int16_t*>(std::malloc(static_cast<size_t>(total) * 2 * sizeof(int16_t)));
        if (!pcm) {
            std::free(tmp);
            return 0;
        }
        for (int i = 0; i < total; ++i)
            pcm[i * 2] = pcm[i * 2 + 1] = tmp[i];
        std::free(tmp);
    }
    *out = pcm;
    *frames = static_cast<uint32_t>(total);
    return 1;
}

void free_mix_pcm(int16_t* pcm) {
    std::free(pcm);
}

} // namespace plat
