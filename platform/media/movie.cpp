// The movie decoder: FFmpeg on the caller's thread, driven by the clock the caller passes.
#include <deque>
#include <vector>

#include "platform/media/ffmpeg.h"

#include "platform/audio/mixer.h"
#include "platform/media/media.h"
#include "platform/media/media_input.h"
#include "platform/media/resampler.h"

namespace plat {

namespace {

// Sound is queued this far ahead of the picture clock, so the mixer never runs dry
// between two calls of the movie loop.
constexpr int64_t AUDIO_LEAD_MS = 400;
// Bounds for files whose streams are badly interleaved: reading for one stream stops
// before the other's queue grows without end.
constexpr size_t MAX_QUEUED_PICTURES = 120;
// Counted in single samples, two to a mix frame, so this is ten seconds of sound.
constexpr size_t MAX_PENDING_SAMPLES = static_cast<size_t>(MIX_RATE) * 2 * 10;
// The largest picture a movie may be scaled to.
constexpr int MAX_SIDE = 4096;

// The queue owns the frame: whoever takes an entry out must free it, and ~Movie frees those still
// waiting.
struct QueuedPicture {
    AVFrame* frame;
    int64_t ms;
};

// Stream time to milliseconds from the stream's start. With a time base of 1/90000 and a start of
// 90000, a timestamp of 180000 gives 1000 ms.
int64_t to_ms(int64_t ts, AVRational tb, int64_t start) {
    if (start != AV_NOPTS_VALUE) ts -= start;
    return ff.av_rescale_q(ts, tb, AVRational{1, 1000});
}

} // namespace

// Everything one open movie holds. `format` is borrowed from `input`, which as a member is
// destroyed only after the destructor's body has freed the decoders. movie_open also deletes
// movies that are only half set up, so the pointers must stay null until they are filled.
struct Movie {
    MediaInput input;
    AVFormatContext* format = nullptr;  // the input's
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    int video_index = -1;
    int audio_index = -1;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* sws = nullptr;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> picture; // made with the first picture, unless there is a target
    uint8_t* target = nullptr;
    int target_pitch = 0;
    bool have_picture = false;
    std::deque<QueuedPicture> queue;
    int64_t last_picture_ms = -1;
    int64_t picture_step_ms = 40; // one picture's duration, from the stream's rate

    Resampler resampler;
    std::vector<int16_t> pending; // converted sound not yet in the stream
    size_t pending_at = 0;        // samples of `pending` already written
    uint64_t audio_frames = 0;    // every mix frame ever converted
    uint32_t generation = 0;
    bool end_marked = false;

    bool demux_done = false;
    int64_t stop_ms = 0;

    ~Movie() {
        for (QueuedPicture& q : queue)
            ff.av_frame_free(&q.frame);
        ff.sws_freeContext(sws);
        ff.av_frame_free(&frame);
        ff.av_packet_free(&packet);
        ff.avcodec_free_context(&video);
        ff.avcodec_free_context(&audio);
    }
};

namespace {

// Writes *index only when the decoder is open, so on failure the caller's -1 stays. The caller
// owns the returned context.
AVCodecContext* open_codec(AVFormatContext* f, AVMediaType type, int* index) {
    const AVCodec* codec = nullptr;
    int i = ff.av_find_best_stream(f, type, -1, -1, &codec, 0);
    if (i < 0 || !codec) return nullptr;
    AVCodecContext* c = ff.avcodec_alloc_context3(codec);
    if (!c || ff.avcodec_parameters_to_context(c, f->streams[i]->codecpar) < 0 ||
        ff.avcodec_open2(c, codec, nullptr) < 0) {
        ff.avcodec_free_context(&c);
        return nullptr;
    }
    *index = i;
    return c;
}

// Offers the mixer all the waiting sound and keeps what it does not accept for the next call. The
// mixer counts frames and `pending` counts samples: with 2000 samples waiting and 600 frames
// accepted, pending_at moves on by 1200 and 800 samples remain.
void flush_pending_audio(Movie* m) {
    if (m->audio_index < 0) return;
    size_t left = m->pending.size() - m->pending_at;
    if (left > 0) {
        int n = stream_write(STREAM_MOVIE, m->generation, m->pending.data() + m->pending_at,
                             static_cast<int>(left / 2));
        m->pending_at += static_cast<size_t>(n) * 2;
        // Sound nobody plays (no device pulls the mixer) is dropped rather than hoarded.
        if (m->pending_at == m->pending.size() ||
            m->pending.size() - m->pending_at > MAX_PENDING_SAMPLES) {
            m->pending.clear();
            m->pending_at = 0;
        }
    }
    // The end may be marked only once nothing more can be decoded and the last sample has been
    // handed over; end_marked keeps it to a single time.
    if (m->demux_done && m->pending.empty() && !m->end_marked) {
        stream_mark_end(STREAM_MOVIE, m->generation);
        m->end_marked = true;
    }
}

void take_audio_frames(Movie* m) {
    while (ff.avcodec_receive_frame(m->audio, m->frame) == 0) {
        size_t before = m->pending.size();
        m->resampler.convert(m->frame, &m->pending);
        // The resampler appends to `pending`, so the growth divided by two is the number of new
        // mix frames. Sound dropped later still counts, which keeps audio_ms moving forward.
        m->audio_frames += (m->pending.size() - before) / 2;
        ff.av_frame_unref(m->frame);
    }
}

void take_video_frames(Movie* m) {
    AVStream* st = m->format->streams[m->video_index];
    while (ff.avcodec_receive_frame(m->video, m->frame) == 0) {
        int64_t ts = m->frame->best_effort_timestamp;
        // A picture without a timestamp follows the one before by one step; if it is the very
        // first, it lands at -1 + 40 = 39 ms with the default step.
        int64_t ms = ts == AV_NOPTS_VALUE ? m->last_picture_ms + m->picture_step_ms
                                          : to_ms(ts, st->time_base, st->start_time);
        // Times in the queue must rise strictly, since movie_advance looks only at its two ends.
        // After a picture at 80 ms, another one at 80 becomes 81.
        if (!m->queue.empty() && ms <= m->queue.back().ms) ms = m->queue.back().ms + 1;
        m->last_picture_ms = ms;
        // The clone holds its own reference to the picture data, so m->frame can be released and
        // reused at once.
        QueuedPicture q{ff.av_frame_clone(m->frame), ms};
        ff.av_frame_unref(m->frame);
        if (q.frame) m->queue.push_back(q);
    }
}

// Reads one packet and takes every frame it yields. Any negative result from av_read_frame, a read
// error included, ends the reading for good.
void read_packet(Movie* m) {
    if (ff.av_read_frame(m->format, m->packet) < 0) {
        // The end of the file: drain both decoders.
        m->demux_done = true;
        if (m->video) {
            // A null packet makes the decoder give out the frames it was still holding back. The
            // resampler is flushed after the audio decoder, as its last input comes from there.
            ff.avcodec_send_packet(m->video, nullptr);
            take_video_frames(m);
        }
        if (m->audio) {
            ff.avcodec_send_packet(m->audio, nullptr);
            take_audio_frames(m);
            size_t before = m->pending.size();
            m->resampler.flush(&m->pending);
            m->audio_frames += (m->pending.size() - before) / 2;
        }
        return;
    }
    // A packet a decoder refuses (damage) is skipped; the decoder resynchronises itself.
    if (m->packet->stream_index == m->video_index && m->video) {
        if (ff.avcodec_send_packet(m->video, m->packet) >= 0) take_video_frames(m);
    } else if (m->packet->stream_index == m->audio_index && m->audio) {
        if (ff.avcodec_send_packet(m->audio, m->packet) >= 0) take_audio_frames(m);
    }
    ff.av_packet_unref(m->packet);
}

// Scales one frame into the target or the movie's own buffer. The scaler is kept between calls and
// replaced when the size or format of the frames changes. On failure it returns 0 and have_picture
// stays as it was.
int show_picture(Movie* m, const AVFrame* f) {
    if (f->width <= 0 || f->height <= 0) return 0;
    m->sws = ff.sws_getCachedContext(m->sws, f->width, f->height,
                                  static_cast<AVPixelFormat>(f->format), m->width, m->height,
                                  AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m->sws) return 0;
    if (!m->target && m->picture.empty())
        m->picture.assign(static_cast<size_t>(m->width) * m->height * 4, 0);
    uint8_t* planes[1] = {m->target ? m->target : m->picture.data()};
    int pitches[1] = {m->target ? m->target_pitch : m->width * 4};
    if (ff.sws_scale(m->sws, f->data, f->linesize, 0, f->height, planes, pitches) <= 0) return 0;
    m->have_picture = true;
    return 1;
}

// How much sound has been converted so far, not how much has been played.
int64_t audio_ms(const Movie* m) {
    return static_cast<int64_t>(m->audio_frames * 1000 / MIX_RATE);
}

} // namespace

Movie* movie_open(std::unique_ptr<MediaSource> source, int width, int height) {
    if (!source || width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE)
        return nullptr;
    if (!ffmpeg_load(FFMPEG_DECODE)) return nullptr;
    Movie* m = new Movie;
    if (!m->input.Open(std::move(source))) {
        delete m;
        return nullptr;
    }
    m->format = m->input.format();
    m->video = open_codec(m->format, AVMEDIA_TYPE_VIDEO, &m->video_index);
    m->audio = open_codec(m->format, AVMEDIA_TYPE_AUDIO, &m->audio_index);
    if ((!m->video && !m->audio) || !(m->packet = ff.av_packet_alloc()) ||
        !(m->frame = ff.av_frame_alloc())) {
        delete m;
        return nullptr;
    }
    if (!m->video) m->video_index = -1;
    if (!m->audio) m->audio_index = -1;
    m->width = width;
    m->height = height;
    if (m->video) {
        AVRational fr = m->format->streams[m->video_index]->avg_frame_rate;
        // Milliseconds per picture, rounded: 25/1 gives 40 and 30000/1001 gives 33. A very high
        // rate can round to 0, hence the minimum of 1 below.
        if (fr.num > 0 && fr.den > 0) m->picture_step_ms = ff.av_rescale(1000, fr.den, fr.num);
        if (m->picture_step_ms <= 0) m->picture_step_ms = 1;
    }
    // The container's duration is in microseconds, so this divides by 1000.
    if (m->format->duration != AV_NOPTS_VALUE && m->format->duration > 0)
        m->stop_ms = m->format->duration / (AV_TIME_BASE / 1000);
    // The mixer's stream is touched only when nothing can fail any more. Later writes and the end
    // mark carry this generation.
    m->generation = stream_reset(STREAM_MOVIE);
    stream_set_paused(STREAM_MOVIE, 1);
    return m;
}

void movie_close(Movie* m) {
    if (!m) return;
    stream_set_paused(STREAM_MOVIE, 1);
    stream_reset(STREAM_MOVIE);
    delete m;
}

int64_t movie_stop_position_ms(const Movie* m) {
    return m ? m->stop_ms : 0;
}

// Hands over old sound first, then reads, shows the due picture and hands over the sound just
// decoded.
int movie_advance(Movie* m, int64_t t) {
    if (!m) return 0;
    flush_pending_audio(m);
    while (!m->demux_done) {
        // Reads on until a picture later than t is queued, because only then is the due one known.
        // At t = 100 with pictures at 0, 40, 80 and 120, reading stops after 120, the one at 80 is
        // shown and the two before it are freed. Reading for sound alone stops when too many
        // pictures are waiting.
        bool need_video = m->video && (m->queue.empty() || m->queue.back().ms <= t);
        bool need_audio =
            m->audio && audio_ms(m) < t + AUDIO_LEAD_MS && m->queue.size() < MAX_QUEUED_PICTURES;
        if (!need_video && !need_audio) break;
        read_packet(m);
    }
    // Show the last picture that is due; the ones before it were late and are dropped.
    AVFrame* due = nullptr;
    while (!m->queue.empty() && m->queue.front().ms <= t) {
        ff.av_frame_free(&due);
        due = m->queue.front().frame;
        m->queue.pop_front();
    }
    int changed = 0;
    if (due) {
        changed = show_picture(m, due);
        ff.av_frame_free(&due);
    }
    flush_pending_audio(m);
    return changed;
}

const uint8_t* movie_picture(const Movie* m) {
    return m && m->have_picture && !m->target ? m->picture.data() : nullptr;
}

void movie_set_target(Movie* m, uint8_t* pixels, int pitch) {
    // A row needs width x 4 bytes, 2560 for a width of 640; a smaller pitch is ignored and the
    // earlier destination stays in use.
    if (!m || !pixels || pitch < m->width * 4) return;
    m->target = pixels;
    m->target_pitch = pitch;
}

int movie_exhausted(const Movie* m, int64_t t) {
    if (!m) return 1;
    if (!m->demux_done || !m->queue.empty()) return 0;
    // The last picture stays up for its full step, and longer sound moves the end back: a last
    // picture at 9960 with a step of 40 ends at 10000, but 10200 ms of sound make it 10200. A null
    // movie counts as exhausted, so a loop waiting on it ends.
    int64_t end = m->video ? m->last_picture_ms + m->picture_step_ms : 0;
    if (m->audio && audio_ms(m) > end) end = audio_ms(m);
    return t >= end ? 1 : 0;
}

void movie_set_paused(Movie* m, int paused) {
    if (m) stream_set_paused(STREAM_MOVIE, paused);
}

void movie_set_volume(Movie* m, int32_t volume) {
    if (m) stream_set_volume_db(STREAM_MOVIE, volume);
}

} // namespace plat
