/*
 * Sums the playing effects and two ring-buffered streams into clipped 16-bit stereo. Control calls
 * and producers change the shared tables under one mutex, and mixer_render takes the same mutex
 * block by block to read them and advance the positions. A producer gets a generation number from
 * stream_reset, passes it to stream_write, waits in stream_wait_space for room and finishes with
 * stream_mark_end. Two condition variables join the sides: one wakes a render waiting for frames,
 * the other a producer waiting for room.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/media/pcm_convert.h"

namespace plat {

namespace {

// The table owns pcm from effect_create until effect_release.
struct Effect {
    int16_t* pcm = nullptr; // stereo frames in the mix format
    uint32_t frames = 0;
    uint32_t pos = 0;
    bool used = false;
    bool playing = false;
    bool loop = false;
    // volume keeps the value as set, for effect_get_volume; gain is its linear form, computed once
    // so that mixing needs no pow.
    int32_t volume = 0;
    float gain = 1.0f;
};

// The waiting frames start at read and run for count frames, wrapping at STREAM_CAPACITY. A count,
// unlike a write index, tells a full ring from an empty one.
struct Stream {
    int16_t ring[STREAM_CAPACITY * MIX_CHANNELS];
    uint32_t read = 0;  // frame index of the oldest frame
    uint32_t count = 0; // frames waiting
    uint32_t generation = 1;
    bool ended = false;
    bool paused = false;
    bool async_producer = false;
    uint64_t played = 0;
    float gain = 1.0f;
};

// The lock and its signals are never destroyed: a process that ends with exit() while the
// music decoder or the audio thread still runs must not find them gone.
std::mutex& g_mutex = *new std::mutex;
// A stream got frames (a render on the game's thread waits for them).
std::condition_variable& g_data_cv = *new std::condition_variable;
// A stream gave room (the music decoder waits for it).
std::condition_variable& g_space_cv = *new std::condition_variable;
Effect g_effects[MIX_EFFECT_CHANNELS];
Stream g_streams[STREAM_COUNT];
// The thread that controls the streams (the game's). A render on it is a pull by virtual
// time, which may wait for a decoder; the audio device's thread never waits.
std::thread::id g_game_thread;

constexpr int BLOCK = 512;

// Reads the used flag, so callers must hold g_mutex.
bool valid_effect(int channel) {
    return channel >= 0 && channel < MIX_EFFECT_CHANNELS && g_effects[channel].used;
}

bool valid_stream(int stream) {
    return stream >= 0 && stream < STREAM_COUNT;
}

// Adds the playing effects to acc; the caller holds g_mutex. Empty sounds are skipped because a
// looping one would never advance done.
void mix_effects(int32_t* acc, int frames) {
    for (Effect& e : g_effects) {
        if (!e.used || !e.playing || e.frames == 0) continue;
        int done = 0;
        // A loop shorter than the block wraps several times: a 100-frame sound from position 0
        // fills 512 frames with five full passes plus 12 frames, leaving pos at 12.
        while (done < frames && e.playing) {
            uint32_t left = e.frames - e.pos;
            int n = static_cast<int>(left < static_cast<uint32_t>(frames - done)
                                         ? left
                                         : static_cast<uint32_t>(frames - done));
            const int16_t* src = e.pcm + static_cast<size_t>(e.pos) * MIX_CHANNELS;
            int32_t* dst = acc + done * MIX_CHANNELS;
            for (int i = 0; i < n * MIX_CHANNELS; ++i)
                dst[i] += static_cast<int32_t>(std::lrint(src[i] * e.gain));
            e.pos += static_cast<uint32_t>(n);
            done += n;
            if (e.pos >= e.frames) {
                e.pos = 0; // a static buffer that played out stands at its start again
                if (!e.loop) e.playing = false;
            }
        }
    }
}

// Takes what the ring has, under the caller's lock. When it runs short, the rest of the block gets
// nothing from this stream, and played counts only the frames taken.
void mix_stream(Stream& s, int32_t* acc, int frames) {
    if (s.paused) return;
    int n = static_cast<int>(
        s.count < static_cast<uint32_t>(frames) ? s.count : static_cast<uint32_t>(frames));
    for (int i = 0; i < n; ++i) {
        uint32_t at = (s.read + static_cast<uint32_t>(i)) % STREAM_CAPACITY;
        acc[i * 2] += static_cast<int32_t>(std::lrint(s.ring[at * 2] * s.gain));
        acc[i * 2 + 1] += static_cast<int32_t>(std::lrint(s.ring[at * 2 + 1] * s.gain));
    }
    s.read = (s.read + static_cast<uint32_t>(n)) % STREAM_CAPACITY;
    s.count -= static_cast<uint32_t>(n);
    s.played += static_cast<uint64_t>(n);
}

// On the game's thread: waits (bounded) until an asynchronously fed stream can cover the
// block, so that a virtual-time pull never hears a gap the real device would not.
void wait_for_streams(std::unique_lock<std::mutex>& lock, int frames) {
    if (std::this_thread::get_id() != g_game_thread) return;
    for (Stream& s : g_streams) {
        if (!s.async_producer) continue;
        uint32_t gen = s.generation;
        // The wait gives up g_mutex while it sleeps, which lets the decoder's stream_write in.
        // Pause, end, reset or a cleared async flag also finish it, since the frames may then not
        // come.
        g_data_cv.wait_for(lock, std::chrono::seconds(2), [&] {
            return s.paused || s.ended || s.generation != gen ||
                   s.count >= static_cast<uint32_t>(frames) || !s.async_producer;
        });
    }
}

} // namespace

// Amplitude is 10^(volume / 2000): -2000 gives 0.1 and -600 about 0.5. From -10000 down it is
// exact silence, and positive values do not amplify.
float gain_of_db(int32_t volume) {
    if (volume <= -10000) return 0.0f;
    if (volume >= 0) return 1.0f;
    return static_cast<float>(std::pow(10.0, volume / 2000.0));
}

// Releases the lock between blocks, so other threads can get in: 1200 frames are mixed as 512, 512
// and 176.
void mixer_render(int16_t* out, int frames) {
    // Ten sources at full scale can reach about 327,680, so the sums need 32 bits and are clipped
    // only after everything is added.
    int32_t acc[BLOCK * MIX_CHANNELS];
    while (frames > 0) {
        int n = frames < BLOCK ? frames : BLOCK;
        std::memset(acc, 0, sizeof(int32_t) * static_cast<size_t>(n) * MIX_CHANNELS);
        {
            std::unique_lock<std::mutex> lock(g_mutex);
            wait_for_streams(lock, n);
            mix_effects(acc, n);
            for (Stream& s : g_streams)
                mix_stream(s, acc, n);
        }
        g_space_cv.notify_all();
        for (int i = 0; i < n * MIX_CHANNELS; ++i) {
            int32_t v = acc[i];
            out[i] = static_cast<int16_t>(v > 32767 ? 32767 : (v < -32768 ? -32768 : v));
        }
        out += n * MIX_CHANNELS;
        frames -= n;
    }
}

// ---------------------------------------------------------------------------------------
// Effect channels

int effect_format_supported(const PcmFormat& f) {
    return f.format_tag == 1 && f.channels >= 1 && f.channels <= 8 && f.rate >= MIN_SOURCE_RATE &&
           f.rate <= MAX_SOURCE_RATE && (f.bits == 8 || f.bits == 16);
}

int effect_create(const PcmFormat& format, const void* data, size_t size) {
    if (!effect_format_supported(format) || !data || size == 0) return -1;
    {
        // Look for room before converting, so that a full table costs nothing.
        std::lock_guard<std::mutex> lock(g_mutex);
        bool room = false;
        for (const Effect& e : g_effects)
            room = room || !e.used;
        if (!room) return -1;
    }
    int16_t* pcm = nullptr;
    uint32_t frames = 0;
    if (!convert_pcm_to_mix(format, data, size, &pcm, &frames)) return -1;
    {
        // The lock was free during the conversion, so another thread may have taken the channel
        // seen earlier. The search runs again, and if it fails the converted sound is freed.
        std::lock_guard<std::mutex> lock(g_mutex);
        for (int i = 0; i < MIX_EFFECT_CHANNELS; ++i) {
            Effect& e = g_effects[i];
            if (e.used) continue;
            e = Effect{};
            e.pcm = pcm;
            e.frames = frames;
            e.used = true;
            return i;
        }
    }
    free_mix_pcm(pcm);
    return -1;
}

// Once the entry is cleared under the lock, no render can reach pcm any more, so it can be freed
// afterwards.
void effect_release(int channel) {
    int16_t* pcm = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!valid_effect(channel)) return;
        pcm = g_effects[channel].pcm;
        g_effects[channel] = Effect{};
    }
    free_mix_pcm(pcm); // outside the lock: the audio thread never waits for a free
}

// Without rewind a stopped channel resumes where effect_stop left it, while a one-shot that played
// out starts from 0, where mix_effects put it.
void effect_play(int channel, int rewind, int loop) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!valid_effect(channel)) return;
    Effect& e = g_effects[channel];
    if (rewind) e.pos = 0;
    e.loop = loop != 0;
    e.playing = true;
}

void effect_stop(int channel) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (valid_effect(channel)) g_effects[channel].playing = false;
}

int effect_is_playing(int channel) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return valid_effect(channel) && g_effects[channel].playing ? 1 : 0;
}

int effect_set_volume(int channel, int32_t volume) {
    if (volume < -10000 || volume > 0) return 0;
    float gain = gain_of_db(volume);
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!valid_effect(channel)) return 0;
    g_effects[channel].volume = volume;
    g_effects[channel].gain = gain;
    return 1;
}

int32_t effect_get_volume(int channel) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return valid_effect(channel) ? g_effects[channel].volume : 0;
}

uint32_t effect_length(int channel) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return valid_effect(channel) ? g_effects[channel].frames : 0;
}

// Also 0 once a one-shot has played out, so the position alone does not show that a sound
// finished.
uint32_t effect_position(int channel) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return valid_effect(channel) ? g_effects[channel].pos : 0;
}

int effect_count() {
    std::lock_guard<std::mutex> lock(g_mutex);
    int n = 0;
    for (const Effect& e : g_effects)
        n += e.used ? 1 : 0;
    return n;
}

// ---------------------------------------------------------------------------------------
// Streams

uint32_t stream_reset(int stream) {
    if (!valid_stream(stream)) return 0;
    uint32_t gen;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Marks the caller as the thread that wait_for_streams lets wait, so resets belong on the
        // thread that drives the game. Before the first reset no thread matches.
        g_game_thread = std::this_thread::get_id();
        Stream& s = g_streams[stream];
        // Pause, gain and the async flag are kept across a reset.
        s.read = 0;
        s.count = 0;
        s.played = 0;
        s.ended = false;
        gen = ++s.generation;
    }
    // Both sides must look again: a producer waiting for room and a render waiting for frames each
    // test the generation.
    g_space_cv.notify_all();
    g_data_cv.notify_all();
    return gen;
}

uint32_t stream_generation(int stream) {
    if (!valid_stream(stream)) return 0;
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_streams[stream].generation;
}

// A result of 0 can mean a full ring, but also an old generation or an ended stream, where trying
// again does not help.
int stream_write(int stream, uint32_t generation, const int16_t* samples, int frames) {
    if (!valid_stream(stream) || frames <= 0 || !samples) return 0;
    int n;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        Stream& s = g_streams[stream];
        if (s.generation != generation || s.ended) return 0;
        uint32_t room = STREAM_CAPACITY - s.count;
        n = static_cast<int>(room < static_cast<uint32_t>(frames) ? room
                                                                  : static_cast<uint32_t>(frames));
        // At most two pieces: up to the ring's end, then from its start.
        const uint32_t at = (s.read + s.count) % STREAM_CAPACITY;
        // With read 80000 and count 5000, at is 85000; of 6000 new frames 3200 fit before the end
        // at 88200 and 2800 go to the start.
        const uint32_t first = std::min<uint32_t>(static_cast<uint32_t>(n), STREAM_CAPACITY - at);
        std::memcpy(s.ring + size_t{at} * MIX_CHANNELS, samples,
                    size_t{first} * MIX_CHANNELS * sizeof(int16_t));
        std::memcpy(s.ring, samples + size_t{first} * MIX_CHANNELS,
                    (static_cast<size_t>(n) - first) * MIX_CHANNELS * sizeof(int16_t));
        s.count += static_cast<uint32_t>(n);
    }
    if (n > 0) g_data_cv.notify_all();
    return n;
}

int stream_space(int stream) {
    if (!valid_stream(stream)) return 0;
    std::lock_guard<std::mutex> lock(g_mutex);
    return static_cast<int>(STREAM_CAPACITY - g_streams[stream].count);
}

int stream_buffered(int stream) {
    if (!valid_stream(stream)) return 0;
    std::lock_guard<std::mutex> lock(g_mutex);
    return static_cast<int>(g_streams[stream].count);
}

// From here stream_write refuses frames until a reset. A late call from an older generation leaves
// the new one untouched.
void stream_mark_end(int stream, uint32_t generation) {
    if (!valid_stream(stream)) return;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_streams[stream].generation == generation) g_streams[stream].ended = true;
    }
    g_data_cv.notify_all();
}

int stream_finished(int stream) {
    if (!valid_stream(stream)) return 0;
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_streams[stream].ended && g_streams[stream].count == 0 ? 1 : 0;
}

void stream_set_paused(int stream, int paused) {
    if (!valid_stream(stream)) return;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_streams[stream].paused = paused != 0;
    }
    // A render may be waiting for this stream's frames; once paused it needs none.
    g_data_cv.notify_all();
}

int stream_paused(int stream) {
    if (!valid_stream(stream)) return 0;
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_streams[stream].paused ? 1 : 0;
}

uint64_t stream_played(int stream) {
    if (!valid_stream(stream)) return 0;
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_streams[stream].played;
}

// Sets the same gain as stream_set_volume_linear, so the last call of either wins.
void stream_set_volume_db(int stream, int32_t volume) {
    if (!valid_stream(stream)) return;
    float gain = gain_of_db(volume);
    std::lock_guard<std::mutex> lock(g_mutex);
    g_streams[stream].gain = gain;
}

// Clamps where effect_set_volume refuses; 250 gives a gain of 0.25.
void stream_set_volume_linear(int stream, int volume) {
    if (!valid_stream(stream)) return;
    if (volume < 0) volume = 0;
    if (volume > 1000) volume = 1000;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_streams[stream].gain = static_cast<float>(volume) / 1000.0f;
}

void stream_set_async_producer(int stream, int async) {
    if (!valid_stream(stream)) return;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_streams[stream].async_producer = async != 0;
    }
    // Without this signal a waiting render would not notice a cleared flag until its timeout.
    g_data_cv.notify_all();
}

// A reset also ends the wait, so the result is judged by the room itself. A producer of an old
// generation can therefore get 1, and stream_write then takes nothing from it. More than
// STREAM_CAPACITY frames can never fit.
int stream_wait_space(int stream, int frames, int ms) {
    if (!valid_stream(stream)) return 0;
    std::unique_lock<std::mutex> lock(g_mutex);
    Stream& s = g_streams[stream];
    uint32_t gen = s.generation;
    auto room = [&] {
        return STREAM_CAPACITY - s.count >= static_cast<uint32_t>(frames) || s.generation != gen;
    };
    g_space_cv.wait_for(lock, std::chrono::milliseconds(ms), room);
    return STREAM_CAPACITY - s.count >= static_cast<uint32_t>(frames) ? 1 : 0;
}

} // namespace plat
