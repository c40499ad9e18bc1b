// A resampler from decoded audio frames to the mix format, shared by the music and movie
// decoders. It follows the frames' own layout, rate and sample format, and sets itself up
// again when a stream changes them midway.
#pragma once

#include <cstdint>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
}

namespace plat {

class Resampler {
  public:
    Resampler() = default;
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;
    ~Resampler();

    // Appends the frame's samples as interleaved stereo 16-bit at the mix rate. 1 or 0.
    int convert(const AVFrame* frame, std::vector<int16_t>* out);
    // Appends what the resampler still holds back (at the end of a stream).
    void flush(std::vector<int16_t>* out);
    // Forgets what it holds (after a seek).
    void reset();

  private:
    int ensure(const AVFrame* frame);
    SwrContext* swr_ = nullptr;
    AVChannelLayout layout_{};
    int rate_ = 0;
    int format_ = -1;
};

} // namespace plat
