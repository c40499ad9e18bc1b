// The mixer's cost on the audio thread, and the one-time conversion of a sound at load.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/audio/mixer.h"

namespace {

std::vector<int16_t> tone(int frames, int channels, int rate) {
    std::vector<int16_t> s(size_t(frames) * channels);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s[size_t(i) * channels + c] = int16_t(8000 * std::sin(6.2831853 * 440.0 * i / rate));
    return s;
}

plat::PcmFormat format(int channels, int rate) {
    plat::PcmFormat f;
    f.channels = channels;
    f.rate = rate;
    f.bits = 16;
    f.block_align = channels * 2;
    return f;
}

// One audio callback's worth (1,024 frames, 23 ms of sound) with every effect channel
// looping and the movie stream playing.
void BM_RenderAllChannels(benchmark::State& state) {
    std::vector<int16_t> pcm = tone(22050, 1, 22050);
    int ids[plat::MIX_EFFECT_CHANNELS];
    for (int& id : ids) {
        id = plat::effect_create(format(1, 22050), pcm.data(), pcm.size() * 2);
        plat::effect_set_volume(id, -600);
        plat::effect_play(id, 1, 1);
    }
    uint32_t gen = plat::stream_reset(plat::STREAM_MOVIE);
    plat::stream_set_paused(plat::STREAM_MOVIE, 0);
    std::vector<int16_t> feed = tone(1024, 2, 44100);
    std::vector<int16_t> out(2048);
    for (auto _ : state) {
        plat::stream_write(plat::STREAM_MOVIE, gen, feed.data(), 1024);
        plat::mixer_render(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024);
    for (int id : ids)
        plat::effect_release(id);
    plat::stream_reset(plat::STREAM_MOVIE);
}
BENCHMARK(BM_RenderAllChannels);

// Loading a 3-second 22,050 Hz mono effect: conversion to 44.1 kHz stereo.
void BM_ConvertAtLoad(benchmark::State& state) {
    std::vector<int16_t> pcm = tone(3 * 22050, 1, 22050);
    for (auto _ : state) {
        int id = plat::effect_create(format(1, 22050), pcm.data(), pcm.size() * 2);
        benchmark::DoNotOptimize(id);
        plat::effect_release(id);
    }
    state.SetItemsProcessed(state.iterations() * 3 * 22050);
}
BENCHMARK(BM_ConvertAtLoad);

} // namespace
