// FFmpeg, loaded with dlopen when the first sound, piece of music or movie needs it instead
// of linked: Debian's FFmpeg brings in more than a hundred codec, protocol and container
// libraries, which a game that has not played a sound yet would load and map for nothing.
// The FFmpeg headers still give the types; every FFmpeg function the media code calls goes
// through the table `ff`, filled at first use from the libraries the build was configured
// with (their file names are read from the installed libraries when the build is set up).
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace plat {

// The functions, by library, in the order the libraries are loaded.
#define ORV_FFMPEG_AVUTIL(F)                                                                    \
    F(av_malloc) F(av_free) F(av_freep) F(av_dict_set) F(av_dict_free) F(av_log_set_level)      \
    F(av_frame_alloc) F(av_frame_clone) F(av_frame_free) F(av_frame_unref) F(av_rescale)        \
    F(av_rescale_q) F(av_rescale_rnd) F(av_channel_layout_default) F(av_channel_layout_uninit) \
    F(av_channel_layout_compare) F(av_channel_layout_copy)
#define ORV_FFMPEG_SWRESAMPLE(F)                                                               \
    F(swr_alloc_set_opts2) F(swr_init) F(swr_convert) F(swr_free) F(swr_get_delay)
#define ORV_FFMPEG_AVCODEC(F)                                                                  \
    F(av_packet_alloc) F(av_packet_free) F(av_packet_unref) F(avcodec_alloc_context3)          \
    F(avcodec_free_context) F(avcodec_open2) F(avcodec_parameters_to_context)                  \
    F(avcodec_send_packet) F(avcodec_receive_frame) F(avcodec_flush_buffers)
#define ORV_FFMPEG_AVFORMAT(F)                                                                 \
    F(avformat_alloc_context) F(avformat_open_input) F(avformat_find_stream_info)              \
    F(avformat_close_input) F(avio_alloc_context) F(avio_context_free) F(av_read_frame)        \
    F(av_seek_frame) F(av_find_best_stream)
#define ORV_FFMPEG_SWSCALE(F) F(sws_getCachedContext) F(sws_scale) F(sws_freeContext)

struct FfmpegApi {
#define ORV_FFMPEG_SLOT(name) decltype(&::name) name = nullptr;
    ORV_FFMPEG_AVUTIL(ORV_FFMPEG_SLOT)
    ORV_FFMPEG_SWRESAMPLE(ORV_FFMPEG_SLOT)
    ORV_FFMPEG_AVCODEC(ORV_FFMPEG_SLOT)
    ORV_FFMPEG_AVFORMAT(ORV_FFMPEG_SLOT)
    ORV_FFMPEG_SWSCALE(ORV_FFMPEG_SLOT)
#undef ORV_FFMPEG_SLOT
};

// Filled by ffmpeg_load; a slot is only called after the load of its part returned 1.
extern FfmpegApi ff;

enum FfmpegPart {
    FFMPEG_RESAMPLE, // libavutil and libswresample: converting sound effects
    FFMPEG_DECODE,   // those and libavcodec, libavformat, libswscale: music and movies
};

// Loads the libraries of the part (once; later calls only answer). 1, or 0 when a library
// or one of its functions cannot be loaded: one line on stderr then says which and that
// sound, music and movies are treated as missing, and every later call answers 0 at once.
int ffmpeg_load(FfmpegPart part);

// Tests: loads the libraries under these file names instead (libavutil, libswresample,
// libavcodec, libavformat, libswscale; nullptr keeps a name), when called before the first
// load.
void ffmpeg_use_library_names(const char* const names[5]);

} // namespace plat
