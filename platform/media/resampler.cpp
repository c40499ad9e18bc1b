#include "platform/media/resampler.h"

#include "platform/media/ffmpeg.h"

#include "platform/audio/mixer.h"

namespace plat {

namespace {

// A decoded frame that would give more than a minute of sound is damage (a header's rate
// or block size out of all measure), not a piece: it is skipped rather than converted.
constexpr int64_t MAX_OUT_FRAMES = int64_t{MIX_RATE} * 60;

} // namespace

Resampler::~Resampler() {
    ff.swr_free(&swr_);
    ff.av_channel_layout_uninit(&layout_);
}

int Resampler::ensure(const AVFrame* frame) {
    if (swr_ && frame->sample_rate == rate_ && frame->format == format_ &&
        ff.av_channel_layout_compare(&frame->ch_layout, &layout_) == 0)
        return 1;
    ff.swr_free(&swr_);
    ff.av_channel_layout_uninit(&layout_);
    // A rate the mixer does not take for effects is no sound for a stream either: a rate of
    // a few per second would turn every sample into thousands of mix frames.
    if (frame->sample_rate < MIN_SOURCE_RATE || frame->sample_rate > MAX_SOURCE_RATE ||
        frame->ch_layout.nb_channels <= 0)
        return 0;
    if (ff.av_channel_layout_copy(&layout_, &frame->ch_layout) < 0) return 0;
    rate_ = frame->sample_rate;
    format_ = frame->format;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (ff.swr_alloc_set_opts2(&swr_, &stereo, AV_SAMPLE_FMT_S16, MIX_RATE, &layout_,
                               static_cast<AVSampleFormat>(format_), rate_, 0, nullptr) < 0 ||
        ff.swr_init(swr_) < 0) {
        ff.swr_free(&swr_);
        return 0;
    }
    return 1;
}

int Resampler::convert(const AVFrame* frame, std::vector<int16_t>* out) {
    if (!frame || frame->nb_samples <= 0 || !ensure(frame)) return 0;
    const int64_t frames = ff.av_rescale_rnd(ff.swr_get_delay(swr_, rate_) + frame->nb_samples,
                                             MIX_RATE, rate_, AV_ROUND_UP);
    if (frames < 0 || frames > MAX_OUT_FRAMES) return 0;
    const int cap = static_cast<int>(frames) + 16;
    size_t at = out->size();
    out->resize(at + static_cast<size_t>(cap) * 2);
    uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(out->data() + at)};
    int got = ff.swr_convert(swr_, planes, cap, const_cast<const uint8_t**>(frame->extended_data),
                             frame->nb_samples);
    out->resize(at + static_cast<size_t>(got > 0 ? got : 0) * 2);
    return got >= 0 ? 1 : 0;
}

void Resampler::flush(std::vector<int16_t>* out) {
    if (!swr_) return;
    const int64_t frames =
        ff.av_rescale_rnd(ff.swr_get_delay(swr_, rate_), MIX_RATE, rate_, AV_ROUND_UP);
    if (frames < 0 || frames > MAX_OUT_FRAMES) return;
    const int cap = static_cast<int>(frames) + 16;
    size_t at = out->size();
    out->resize(at + static_cast<size_t>(cap) * 2);
    uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(out->data() + at)};
    int got = ff.swr_convert(swr_, planes, cap, nullptr, 0);
    out->resize(at + static_cast<size_t>(got > 0 ? got : 0) * 2);
}

void Resampler::reset() {
    ff.swr_free(&swr_);
    ff.av_channel_layout_uninit(&layout_);
    rate_ = 0;
    format_ = -1;
}

} // namespace plat
