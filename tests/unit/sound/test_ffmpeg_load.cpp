// FFmpeg is loaded when the first sound, piece of music or movie needs it. When one of its
// libraries cannot be loaded, what needs it is treated as missing (no crash) and a line on
// stderr says why; what does not need it goes on working.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/audio/mixer.h"
#include "platform/media/ffmpeg.h"
#include "platform/media/media.h"
#include "sound_fixture.h"

namespace {

// Half a second of a tone: an effect's PCM, and as a WAV file a piece of music or a movie
// with sound only.
const int RATE = 22050, FRAMES = RATE / 2;
const std::string PCM = tone16(1, RATE, FRAMES, 440, 8000);
const std::string WAV = riff(chunk("fmt ", fmt_body(1, 1, RATE, 16)) + chunk("data", PCM));

// In a process of its own: 1 when an effect is created, 2 when the WAV opens as music,
// 4 when it opens as a movie.
[[noreturn]] void use_media(const char* const names[5]) {
    plat::ffmpeg_use_library_names(names);
    int got = 0;
    plat::PcmFormat format{1, 1, RATE, 16, 2};
    if (plat::effect_create(format, PCM.data(), PCM.size()) >= 0) got |= 1;
    if (plat::music_open(std::make_unique<BytesSource>(WAV))) got |= 2;
    plat::music_close();
    plat::Movie* movie = plat::movie_open(std::make_unique<BytesSource>(WAV), 32, 24);
    if (movie) got |= 4;
    plat::movie_close(movie);
    std::exit(got);
}

TEST(FfmpegLoad, AMissingLibraryLeavesWhatNeedsItMissing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process loads afresh
    struct Case {
        const char* what;
        const char* names[5]; // nullptr keeps the installed library
        int works;
        const char* message;
    } cases[] = {
        {"installed", {nullptr, nullptr, nullptr, nullptr, nullptr}, 1 | 2 | 4, "^$"},
        {"no libavutil",
         {"libavutil-missing.so.0", nullptr, nullptr, nullptr, nullptr},
         0,
         "media: cannot load FFmpeg \\(libavutil-missing.so.0: .*\\); sounds, music and movies "
         "are treated as missing\n$"},
        {"libswresample is some other library",
         {nullptr, "libz.so.1", nullptr, nullptr, nullptr},
         0,
         "libz.so.1 has no function swr_alloc_set_opts2"},
        {"no libavformat",
         {nullptr, nullptr, nullptr, "libavformat-missing.so.0", nullptr},
         1,
         "^media: cannot load FFmpeg \\(libavformat-missing.so.0: .*\\); music and movies are "
         "treated as missing\n$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(use_media(c.names), ::testing::ExitedWithCode(c.works), c.message);
    }
}

} // namespace
