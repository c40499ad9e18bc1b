// The mixer: eight effect channels, one music stream and one movie audio stream, mixed to
// 44.1 kHz stereo 16-bit. The audio backends pull from it (the SDL audio callback, or the
// headless backend by virtual time).
//
// Effect channels hold static PCM buffers, the way a static sound buffer does: the sound
// is converted once, when it is created, to the mix format, and then only replayed. The
// two streams are ring buffers filled ahead of the mixer: the music by its decoding thread
// (platform/media/music.cpp), the movie by the movie player's loop.
//
// Volumes stay in the scales the engine speaks: effects and the movie stream in hundredths
// of a decibel (0 full, -10000 silent), the music stream in the 0-1000 scale of a
// media-control window. They become linear gains only in here.
//
// Every function is safe against the audio thread: the render takes one short lock, and
// nothing allocates, decodes or frees while holding it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

constexpr int MIX_RATE = 44100;
constexpr int MIX_CHANNELS = 2;
constexpr int MIX_EFFECT_CHANNELS = 8;
// The sample rates a sound may come in, effects and streams alike (samples per second).
constexpr int MIN_SOURCE_RATE = 1000;
constexpr int MAX_SOURCE_RATE = 384000;

// Fills `frames` stereo frames (2 x frames samples). Safe to call from the audio thread:
// it neither allocates nor decodes. Called from the thread that drives the game (the
// headless pull), it waits for the music decoder instead of playing a gap, so that a run
// by virtual time hears the same thing every time.
void mixer_render(int16_t* out, int frames);

// ---------------------------------------------------------------------------------------
// Effect channels

// The layout of a PCM sound as a wave file gives it.
struct PcmFormat {
    int format_tag = 1;  // 1 = integer PCM
    int channels = 0;    // 1..8
    int rate = 0;        // samples per second, MIN_SOURCE_RATE..MAX_SOURCE_RATE
    int bits = 0;        // 8 (unsigned) or 16 (signed)
    int block_align = 0; // bytes per frame as the file states it
};

// 1 when the mixer can play sounds in this format.
int effect_format_supported(const PcmFormat& format);
// Converts the PCM data (size bytes, whole frames) and puts it on a free effect channel.
// Returns the channel (0..7), or -1 when the format is not supported, the data is empty
// or every channel is taken. The channel starts stopped, at full volume.
int effect_create(const PcmFormat& format, const void* data, size_t size);
// Stops the channel and frees its sound; the channel becomes free.
void effect_release(int channel);
// Plays from the position (or from the start with rewind), once or looping.
void effect_play(int channel, int rewind, int loop);
void effect_stop(int channel);
int effect_is_playing(int channel);
// Volume in hundredths of a decibel, -10000..0; a value out of range is refused (returns
// 0) and the volume stays.
int effect_set_volume(int channel, int32_t volume);
int32_t effect_get_volume(int channel);
// The sound's length and the play position, in mix frames (0 for a free channel).
uint32_t effect_length(int channel);
uint32_t effect_position(int channel);
// Channels holding a sound right now (for tests and the exit check).
int effect_count();

// ---------------------------------------------------------------------------------------
// Streams

enum StreamId { STREAM_MUSIC = 0, STREAM_MOVIE = 1, STREAM_COUNT = 2 };

// Ring capacity of each stream, in mix frames.
constexpr int STREAM_CAPACITY = MIX_RATE * 2;

// Empties the stream and starts a new generation: writes tagged with an older generation
// are dropped (a decoder that was busy while the stream was reset). Clears the played
// counter and the end mark. Returns the new generation.
uint32_t stream_reset(int stream);
uint32_t stream_generation(int stream);
// Appends up to `frames` stereo frames; returns how many were taken (the free room).
int stream_write(int stream, uint32_t generation, const int16_t* samples, int frames);
// Free room in frames.
int stream_space(int stream);
// Frames waiting to be played.
int stream_buffered(int stream);
// The producer of this generation has nothing more to write.
void stream_mark_end(int stream, uint32_t generation);
// 1 when the end was marked and every frame was played.
int stream_finished(int stream);
// While paused the stream keeps its frames and its position.
void stream_set_paused(int stream, int paused);
int stream_paused(int stream);
// Frames played since the last reset.
uint64_t stream_played(int stream);
// The gain: hundredths of a decibel (movie) or 0-1000 (music); see the top of this file.
void stream_set_volume_db(int stream, int32_t volume);
void stream_set_volume_linear(int stream, int volume_0_1000);
// Set by a producer that runs on a thread of its own (the music decoder): only then may
// the game's thread wait for it in mixer_render.
void stream_set_async_producer(int stream, int async);
// Blocks the calling producer until the stream has at least `frames` free or `ms`
// passed; 1 when there is room.
int stream_wait_space(int stream, int frames, int ms);

// Linear gain of a volume in hundredths of a decibel (exposed for tests).
float gain_of_db(int32_t volume);

} // namespace plat
