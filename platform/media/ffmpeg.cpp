/*
 * Opens the FFmpeg shared libraries on request and fills the table `ff` with the addresses dlsym
 * finds in them. ffmpeg_load picks the list of libraries for a part, load_part opens them in order
 * and stops at the first problem, and open_library binds the functions of one library. The outcome
 * of each part is kept in g_state under g_mutex, so a failure is as final as a success.
 * Replacement file names count only before the first load.
 */
#include "platform/media/ffmpeg.h"

#include <dlfcn.h>

#include <cstdio>
#include <mutex>
#include <string>

// The libraries' file names (their SONAMEs), read from the installed libraries when the
// build is configured (cmake/Ffmpeg.cmake).
#if !defined(ORV_SONAME_AVUTIL) || !defined(ORV_SONAME_SWRESAMPLE) ||                              \
    !defined(ORV_SONAME_AVCODEC) || !defined(ORV_SONAME_AVFORMAT) || !defined(ORV_SONAME_SWSCALE)
#error "the FFmpeg library names come from the build (cmake/Ffmpeg.cmake)"
#endif

namespace plat {

FfmpegApi ff;

namespace {

enum Library { AVUTIL, SWRESAMPLE, AVCODEC, AVFORMAT, SWSCALE, LIBRARY_COUNT };

// Indexed by Library, so the order must match the enum; ffmpeg_use_library_names takes its array
// in this order too.
const char* g_names[LIBRARY_COUNT] = {ORV_SONAME_AVUTIL, ORV_SONAME_SWRESAMPLE, ORV_SONAME_AVCODEC,
                                      ORV_SONAME_AVFORMAT, ORV_SONAME_SWSCALE};

std::mutex g_mutex;
// Per part: 0 not tried yet, 1 loaded, -1 failed.
int g_state[2] = {0, 0};

template <typename T> void bind(void* library, const char* name, T* slot, std::string* missing) {
    *slot = reinterpret_cast<T>(dlsym(library, name));
    // Only the first absent function is kept for the message; the slots after it are still filled.
    if (!*slot && missing->empty()) *missing = name;
}

// Opens one library and fills its slots of `ff`. Empty, or what went wrong.
std::string open_library(Library which) {
    // Never closed: the decoders' code stays mapped for the rest of the run.
    void* library = dlopen(g_names[which], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // dlerror may return null, and a std::string cannot be built from that, so the file name
        // stands in.
        const char* why = dlerror();
        return why ? why : g_names[which];
    }
    std::string missing;
#define ORV_FFMPEG_BIND(name) bind(library, #name, &ff.name, &missing);
    switch (which) {
    case AVUTIL:
        ORV_FFMPEG_AVUTIL(ORV_FFMPEG_BIND)
        break;
    case SWRESAMPLE:
        ORV_FFMPEG_SWRESAMPLE(ORV_FFMPEG_BIND)
        break;
    case AVCODEC:
        ORV_FFMPEG_AVCODEC(ORV_FFMPEG_BIND)
        break;
    case AVFORMAT:
        ORV_FFMPEG_AVFORMAT(ORV_FFMPEG_BIND)
        break;
    case SWSCALE:
        ORV_FFMPEG_SWSCALE(ORV_FFMPEG_BIND)
        break;
    case LIBRARY_COUNT:
        break;
    }
#undef ORV_FFMPEG_BIND
    if (!missing.empty()) return std::string(g_names[which]) + " has no function " + missing;
    // Must come after the check above, because it calls through a slot that was filled just now.
    if (which == AVUTIL) ff.av_log_set_level(AV_LOG_ERROR); // odd timestamps are no news
    return {};
}

// On failure the libraries opened earlier keep their slots filled, so a non-null slot does not
// prove that its part loaded.
int load_part(FfmpegPart part, const Library* libraries, int count) {
    for (int i = 0; i < count; ++i) {
        std::string problem = open_library(libraries[i]);
        if (problem.empty()) continue;
        std::fprintf(stderr, "media: cannot load FFmpeg (%s); %s are treated as missing\n",
                     problem.c_str(),
                     part == FFMPEG_RESAMPLE ? "sounds, music and movies" : "music and movies");
        return 0;
    }
    return 1;
}

} // namespace

int ffmpeg_load(FfmpegPart part) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_state[part] != 0) return g_state[part] > 0 ? 1 : 0;
    static const Library resample[] = {AVUTIL, SWRESAMPLE};
    static const Library decode[] = {AVCODEC, AVFORMAT, SWSCALE};
    int ok;
    if (part == FFMPEG_RESAMPLE) {
        ok = load_part(part, resample, 2);
    } else {
        // The decoders need the resampler's libraries first.
        if (g_state[FFMPEG_RESAMPLE] == 0)
            g_state[FFMPEG_RESAMPLE] = load_part(FFMPEG_RESAMPLE, resample, 2) ? 1 : -1;
        // When the resampler's part has failed, the decoders' libraries are not tried and no
        // second message is printed; this part is simply recorded as failed.
        ok = g_state[FFMPEG_RESAMPLE] > 0 && load_part(part, decode, 3);
    }
    g_state[part] = ok ? 1 : -1;
    return ok;
}

// Only the pointers are stored, so the strings must stay alive until the libraries have been
// loaded.
void ffmpeg_use_library_names(const char* const names[5]) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_state[FFMPEG_RESAMPLE] != 0 || g_state[FFMPEG_DECODE] != 0) return;
    for (int i = 0; i < LIBRARY_COUNT; ++i)
        if (names[i]) g_names[i] = names[i];
}

} // namespace plat
