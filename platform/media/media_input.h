// Where the decoders read their bytes: a MediaSource handed in by the engine (its own file
// layer, with its path rules and archives), wrapped in an FFmpeg I/O context. FFmpeg is never
// given a path or URL: it opens no file, no network address and no playlist entry by itself,
// and only the containers the game's music and movies come in are accepted.
#pragma once

#include <memory>

extern "C" {
#include <libavformat/avformat.h>
}

#include "platform/media/media.h"

namespace plat {

// The containers a piece of music or a movie may be (FFmpeg demuxer names).
extern const char MEDIA_FORMATS[];

class MediaInput {
public:
    MediaInput() = default;
    MediaInput(const MediaInput&) = delete;
    MediaInput& operator=(const MediaInput&) = delete;
    ~MediaInput();

    // Opens the container and reads its stream information. 1, or 0 when the bytes are
    // no container of MEDIA_FORMATS or cannot be read.
    int Open(std::unique_ptr<MediaSource> source);
    AVFormatContext* format() const { return format_; }

private:
    std::unique_ptr<MediaSource> source_;
    AVIOContext* io_ = nullptr;
    AVFormatContext* format_ = nullptr;
};

} // namespace plat
