// The music stream's decoder: FFmpeg on a thread of its own, a little ahead of the mixer.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/media/ffmpeg.h"

#include "platform/audio/mixer.h"
#include "platform/media/media.h"
#include "platform/media/media_input.h"
#include "platform/media/resampler.h"

namespace plat {

namespace {

enum Mode { MODE_STOPPED, MODE_PLAYING, MODE_PAUSED };

// A damaged file may hold many packets before a decodable one; past this many the open
// gives up instead of reading the whole file on the game's thread.
constexpr int OPEN_PROBE_PACKETS = 64;
// Room the decoder waits for before it decodes the next packet (more than one MP3 frame).
constexpr int WRITE_ROOM = 4096;

struct Decoder {
    MediaInput input;
    AVFormatContext* format = nullptr;  // the input's
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int index = -1;
    Resampler resampler;
    std::vector<int16_t> pcm;

    std::thread thread;
    std::mutex mutex;
    std::condition_variable cv;
    std::atomic<bool> quit{false};
    std::atomic<uint32_t> want_generation{0};
    uint32_t generation = 0; // the decoder thread's own
    bool at_end = false;

    ~Decoder() {
        ff.av_frame_free(&frame);
        ff.av_packet_free(&packet);
        ff.avcodec_free_context(&codec);
    }
};

struct MusicState {
    Decoder* decoder = nullptr;
    int mode = MODE_STOPPED;
    int volume = 1000;
    int repeat = 0;
    uint32_t length_ms = 0; // from the container; 0 when it does not say
};

MusicState g_music;

// Writes all of pcm to the stream, waiting for room; 0 when the decoder must stop or seek.
int write_all(Decoder* d, uint32_t generation) {
    const int16_t* p = d->pcm.data();
    int left = static_cast<int>(d->pcm.size() / 2);
    while (left > 0) {
        if (d->quit || d->want_generation != generation) return 0;
        int n = stream_write(STREAM_MUSIC, generation, p, left);
        if (n == 0) {
            if (stream_generation(STREAM_MUSIC) != generation) return 0;
            stream_wait_space(STREAM_MUSIC, left < WRITE_ROOM ? left : WRITE_ROOM, 50);
            continue;
        }
        p += n * 2;
        left -= n;
    }
    return 1;
}

// Decodes the frames the codec has ready into d->pcm; returns how many frames it gave.
int receive_frames(Decoder* d) {
    int got = 0;
    while (ff.avcodec_receive_frame(d->codec, d->frame) == 0) {
        if (d->resampler.convert(d->frame, &d->pcm)) ++got;
        ff.av_frame_unref(d->frame);
    }
    return got;
}

// Reads and decodes one packet into d->pcm. 1 for a packet, 0 at the end of the file
// (the codec and resampler are then drained into d->pcm).
int decode_step(Decoder* d) {
    int r = ff.av_read_frame(d->format, d->packet);
    if (r < 0) {
        ff.avcodec_send_packet(d->codec, nullptr);
        receive_frames(d);
        d->resampler.flush(&d->pcm);
        return 0;
    }
    if (d->packet->stream_index == d->index && ff.avcodec_send_packet(d->codec, d->packet) >= 0)
        receive_frames(d); // a damaged packet is skipped
    ff.av_packet_unref(d->packet);
    return 1;
}

void seek_to_start(Decoder* d) {
    // A demuxer that cannot seek by time still seeks by bytes, which for the audio files
    // music comes in is the same start.
    if (ff.av_seek_frame(d->format, d->index, 0, AVSEEK_FLAG_BACKWARD) < 0)
        ff.av_seek_frame(d->format, -1, 0, AVSEEK_FLAG_BYTE | AVSEEK_FLAG_BACKWARD);
    ff.avcodec_flush_buffers(d->codec);
    d->resampler.reset();
}

void decoder_main(Decoder* d) {
    uint32_t generation = d->generation;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(d->mutex);
            if (d->at_end)
                d->cv.wait(lock, [&] { return d->quit || d->want_generation != generation; });
            if (d->quit) return;
        }
        if (d->want_generation != generation) {
            generation = d->want_generation;
            seek_to_start(d);
            d->at_end = false;
        }
        if (stream_space(STREAM_MUSIC) < WRITE_ROOM) {
            stream_wait_space(STREAM_MUSIC, WRITE_ROOM, 50);
            continue;
        }
        d->pcm.clear();
        int more = decode_step(d);
        if (!write_all(d, generation)) continue;
        if (!more) {
            stream_mark_end(STREAM_MUSIC, generation);
            std::lock_guard<std::mutex> lock(d->mutex);
            d->at_end = true;
        }
    }
}

void stop_decoder(Decoder* d) {
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->quit = true;
    }
    d->cv.notify_all();
    stream_reset(STREAM_MUSIC); // wakes a decoder waiting for room
    if (d->thread.joinable()) d->thread.join();
    delete d;
}

Decoder* open_decoder(std::unique_ptr<MediaSource> source) {
    Decoder* d = new Decoder;
    const AVCodec* codec = nullptr;
    if (!d->input.Open(std::move(source))) {
        delete d;
        return nullptr;
    }
    d->format = d->input.format();
    d->index = ff.av_find_best_stream(d->format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (d->index < 0 || !codec || !(d->codec = ff.avcodec_alloc_context3(codec)) ||
        ff.avcodec_parameters_to_context(d->codec, d->format->streams[d->index]->codecpar) < 0 ||
        ff.avcodec_open2(d->codec, codec, nullptr) < 0 || !(d->packet = ff.av_packet_alloc()) ||
        !(d->frame = ff.av_frame_alloc())) {
        delete d;
        return nullptr;
    }
    return d;
}

} // namespace

int music_open(std::unique_ptr<MediaSource> source) {
    music_close();
    if (!source || !ffmpeg_load(FFMPEG_DECODE)) return 0;
    Decoder* d = open_decoder(std::move(source));
    if (!d) return 0;

    // Decode the first sound here: a file with nothing decodable is refused at once
    // instead of playing silence, and the piece starts without waiting for the thread.
    uint32_t generation = stream_reset(STREAM_MUSIC);
    stream_set_paused(STREAM_MUSIC, 1);
    bool sound = false, more = true;
    for (int i = 0; i < OPEN_PROBE_PACKETS && more && !sound; ++i) {
        more = decode_step(d) != 0;
        sound = !d->pcm.empty();
    }
    if (!sound) {
        delete d;
        return 0;
    }
    stream_write(STREAM_MUSIC, generation, d->pcm.data(), static_cast<int>(d->pcm.size() / 2));
    d->pcm.clear();
    if (!more) {
        stream_mark_end(STREAM_MUSIC, generation);
        d->at_end = true;
    }
    d->generation = generation;
    d->want_generation = generation;

    AVFormatContext* f = d->format;
    g_music = MusicState{};
    if (f->duration != AV_NOPTS_VALUE && f->duration > 0)
        g_music.length_ms = static_cast<uint32_t>(f->duration / (AV_TIME_BASE / 1000));
    g_music.decoder = d;
    stream_set_volume_linear(STREAM_MUSIC, g_music.volume);
    stream_set_async_producer(STREAM_MUSIC, 1);
    d->thread = std::thread(decoder_main, d);
    return 1;
}

void music_close() {
    if (!g_music.decoder) return;
    stream_set_async_producer(STREAM_MUSIC, 0);
    stream_set_paused(STREAM_MUSIC, 1);
    stop_decoder(g_music.decoder);
    g_music.decoder = nullptr;
    g_music.mode = MODE_STOPPED;
    stream_reset(STREAM_MUSIC);
}

int music_is_open() {
    return g_music.decoder ? 1 : 0;
}

void music_seek_start() {
    Decoder* d = g_music.decoder;
    if (!d) return;
    g_music.mode = MODE_STOPPED;
    stream_set_paused(STREAM_MUSIC, 1);
    uint32_t generation = stream_reset(STREAM_MUSIC);
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->want_generation = generation;
    }
    d->cv.notify_all();
}

void music_play() {
    if (!g_music.decoder) return;
    if (stream_finished(STREAM_MUSIC)) music_seek_start();
    g_music.mode = MODE_PLAYING;
    stream_set_paused(STREAM_MUSIC, 0);
}

void music_stop() {
    if (!g_music.decoder) return;
    g_music.mode = MODE_STOPPED;
    stream_set_paused(STREAM_MUSIC, 1);
}

void music_pause() {
    if (!g_music.decoder || g_music.mode != MODE_PLAYING) return;
    g_music.mode = MODE_PAUSED;
    stream_set_paused(STREAM_MUSIC, 1);
}

void music_resume() {
    if (!g_music.decoder || g_music.mode != MODE_PAUSED) return;
    g_music.mode = MODE_PLAYING;
    stream_set_paused(STREAM_MUSIC, 0);
}

void music_set_volume(int volume) {
    g_music.volume = volume < 0 ? 0 : (volume > 1000 ? 1000 : volume);
    stream_set_volume_linear(STREAM_MUSIC, g_music.volume);
}

int music_volume() {
    return g_music.volume;
}
void music_set_repeat(int repeat) {
    g_music.repeat = repeat;
}
int music_repeat() {
    return g_music.repeat;
}
int music_playing() {
    return g_music.decoder && g_music.mode == MODE_PLAYING ? 1 : 0;
}

uint32_t music_position_ms() {
    if (!g_music.decoder) return 0;
    uint64_t ms = stream_played(STREAM_MUSIC) * 1000 / MIX_RATE;
    uint32_t length = g_music.length_ms;
    // Only a piece that has really played out stands at its end; until then the position
    // stays short of it, so that "position equals end" means the end.
    if (stream_finished(STREAM_MUSIC)) return length ? length : static_cast<uint32_t>(ms);
    if (length && ms >= length) return length - 1;
    return static_cast<uint32_t>(ms);
}

uint32_t music_length_ms() {
    if (!g_music.decoder) return 0;
    if (g_music.length_ms) return g_music.length_ms;
    if (stream_finished(STREAM_MUSIC))
        return static_cast<uint32_t>(stream_played(STREAM_MUSIC) * 1000 / MIX_RATE);
    return UINT32_MAX; // not known yet: never equal to a position
}

} // namespace plat
