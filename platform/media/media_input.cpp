#include "platform/media/media_input.h"

#include <cstdio>

#include "platform/media/ffmpeg.h"

namespace plat {

// MP3 for music; the movies are AVI, MPEG, Matroska/WebM or Ogg, and WAV carries plain sound.
// Playlists (HLS, concat, …) and containers that name other files are not among them.
const char MEDIA_FORMATS[] = "mp3,mpeg,mpegvideo,avi,matroska,webm,ogg,wav";

namespace {

constexpr int IO_BUFFER = 32768;

int read_packet(void* opaque, uint8_t* buffer, int size) {
    int n = static_cast<MediaSource*>(opaque)->Read(buffer, size);
    if (n < 0) return AVERROR(EIO);
    return n == 0 ? AVERROR_EOF : n;
}

int64_t seek(void* opaque, int64_t offset, int whence) {
    MediaSource* s = static_cast<MediaSource*>(opaque);
    const int64_t size = s->Size();
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE) return size >= 0 ? size : AVERROR(ENOSYS);
    int64_t target = offset;
    if (whence == SEEK_CUR) target = s->Tell() + offset;
    else if (whence == SEEK_END) target = size + offset;
    else if (whence != SEEK_SET) return AVERROR(EINVAL);
    if (target < 0 || !s->Seek(target)) return AVERROR(EIO);
    return target;
}

// A demuxer that wants to open another resource (a playlist entry, a referenced file) is
// refused: everything a piece or a movie holds must be inside its own file.
int refuse_open(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
}

} // namespace

MediaInput::~MediaInput() {
    ff.avformat_close_input(&format_);
    if (io_) ff.av_freep(&io_->buffer);
    ff.avio_context_free(&io_);
}

int MediaInput::Open(std::unique_ptr<MediaSource> source) {
    if (format_ || !source) return 0;
    source_ = std::move(source);
    uint8_t* buffer = static_cast<uint8_t*>(ff.av_malloc(IO_BUFFER));
    if (!buffer) return 0;
    io_ = ff.avio_alloc_context(buffer, IO_BUFFER, 0, source_.get(), read_packet, nullptr, seek);
    if (!io_) {
        ff.av_free(buffer);
        return 0;
    }
    AVFormatContext* f = ff.avformat_alloc_context();
    if (!f) return 0;
    f->pb = io_;
    f->flags |= AVFMT_FLAG_CUSTOM_IO;
    f->io_open = refuse_open;
    AVDictionary* options = nullptr;
    ff.av_dict_set(&options, "format_whitelist", MEDIA_FORMATS, 0);
    int ok = ff.avformat_open_input(&f, nullptr, nullptr, &options) >= 0;  // frees f on failure
    ff.av_dict_free(&options);
    if (!ok) return 0;
    format_ = f;
    return ff.avformat_find_stream_info(format_, nullptr) >= 0 ? 1 : 0;
}

} // namespace plat
