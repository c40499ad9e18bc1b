// FFmpeg's own log: warnings about every odd timestamp in a file are no news to a player.
#pragma once

extern "C" {
#include <libavutil/log.h>
}

namespace plat {

inline void quiet_media_log() {
    av_log_set_level(AV_LOG_ERROR);
}

} // namespace plat
