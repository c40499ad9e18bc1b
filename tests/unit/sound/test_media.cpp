// Music through the scratch file and the music window, and the movie loop, on the
// headless platform (the mixer is pulled by the virtual clock).
#include <cstring>

#include "a_lib/a_filepkg.h"
#include "a_lib/a_media.h"
#include "platform/media/media.h"
#include "sound_fixture.h"

namespace {

// Filled by note_heard, which is installed as a plain function pointer and so has no fixture
// object to write to. MediaTest::SetUp empties it, so each test sees only the names from its own
// play_music calls, in call order and in the spelling it passed.
std::vector<std::string> g_heard;
void note_heard(const char* name) {
    g_heard.push_back(name);
}

// Adds the music state to the headless platform. The sound manager is started after the base SetUp
// because it needs the platform running. TearDown goes the other way: music stops and the hook is
// cleared before the base shuts the platform down. The music window is a global that outlives a
// test, so it is reset to a fresh value for the next one.
class MediaTest : public HeadlessGame {
  protected:
    void SetUp() override {
        HeadlessGame::SetUp();
        g_sound_manager.init_sound();
        g_heard.clear();
        set_music_heard_hook(note_heard);
    }
    void TearDown() override {
        stop_music();
        set_music_heard_hook(nullptr);
        g_music_window = MusicWindow{};
        HeadlessGame::TearDown();
    }
    // An MP3 of a tone, `seconds` long.
    void PutMp3(const char* rel, double seconds, int hz) {
        // ffmpeg does not create missing folders for its output file.
        fs::create_directories((dir / rel).parent_path());
        ASSERT_TRUE(Ffmpeg("-f lavfi -i sine=frequency=" + std::to_string(hz) +
                           ":duration=" + std::to_string(seconds) + " -c:a libmp3lame -b:a 64k " +
                           (dir / rel).string()));
    }
    // Runs frames of 20 ms with the input poll's repeat check, as the game does.
    static void Frames(int n) {
        // The wait comes first because it moves the virtual clock and pulls the mixer; the repeat
        // check then sees the position that frame reached. Frames(40) is 800 ms of playing.
        for (int i = 0; i < n; ++i) {
            Wait(20);
            music_repeat_check();
        }
    }
};

TEST_F(MediaTest, PlayMusicCopiesThePieceAndSendsVolumeAndRepeat) {
    PutMp3("bgm/bgm31adx.mp3", 1.0, 440);
    play_music("BGM31", 20, 1);
    ASSERT_TRUE(fs::exists(dir / "interface/char/ka/ka09cs.mp3"));
    EXPECT_EQ(file_bytes(dir / "interface/char/ka/ka09cs.mp3"),
              file_bytes(dir / "bgm/bgm31adx.mp3"));
    ASSERT_EQ(g_music_window.open, 1);
    // The window's volume scale is ten times the percentage: 20 gives 200 here, and 55 gives 550
    // below.
    EXPECT_EQ(g_music_window.GetVolume(), 200);
    EXPECT_EQ(g_music_window.GetRepeat(), 1);
    EXPECT_EQ(plat::music_playing(), 1);
    // The tolerance leaves room for the padding an MP3 encoder adds, since it writes whole frames
    // of 1152 samples.
    EXPECT_NEAR(double(g_music_window.GetEnd()), 1000, 80);
    EXPECT_EQ(g_heard, std::vector<std::string>{"BGM31"});
    Wait(300);
    EXPECT_NEAR(double(g_music_window.GetPosition()), 300, 2) << "the position follows the mixer";

    set_music_volume(55);
    EXPECT_EQ(g_music_window.GetVolume(), 550);
    // Paused at 300 ms, the position must ignore the next 200 ms of clock; the 100 ms after
    // resuming then bring it to 400, not 600.
    pause_music();
    Wait(200);
    EXPECT_NEAR(double(g_music_window.GetPosition()), 300, 2);
    resume_music();
    Wait(100);
    EXPECT_NEAR(double(g_music_window.GetPosition()), 400, 2);
    restart_music();
    EXPECT_EQ(g_music_window.GetPosition(), 0u);
    EXPECT_EQ(plat::music_playing(), 1);
    stop_music();
    EXPECT_EQ(g_music_window.open, 0);
    EXPECT_EQ(g_music_window.created, 1) << "the window stays known after it closed";
    set_music_volume(80); // a closed window takes no messages
    EXPECT_EQ(g_music_window.GetVolume(), 0);
}

TEST_F(MediaTest, SecondPieceReplacesTheFirstAndAMissingOneLeavesSilence) {
    PutMp3("bgm/bgm31adx.mp3", 1.0, 440);
    PutMp3("bgm/bgm02adx.mp3", 2.0, 660);
    play_music("BGM31", 50, 1);
    Wait(500);
    play_music("bgm02", 50, 0);
    EXPECT_EQ(file_bytes(dir / "interface/char/ka/ka09cs.mp3"),
              file_bytes(dir / "bgm/bgm02adx.mp3"));
    EXPECT_NEAR(double(g_music_window.GetEnd()), 2000, 80);
    // The first piece had run for 500 ms, so a position under 30 shows that the second starts from
    // its own beginning.
    EXPECT_LT(g_music_window.GetPosition(), 30u);
    EXPECT_EQ(g_music_window.GetRepeat(), 0);

    play_music("NOTHERE", 50, 1);
    EXPECT_EQ(g_music_window.open, 0);
    EXPECT_EQ(plat::music_is_open(), 0);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"BGM31", "bgm02", "NOTHERE"}))
        << "a missing piece is still marked heard";
}

TEST_F(MediaTest, RepeatingPieceStartsAgainAtItsEnd) {
    PutMp3("bgm/bgm05adx.mp3", 0.5, 440);
    for (int repeat : {1, 0}) {
        SCOPED_TRACE(repeat);
        play_music("BGM05", 100, repeat);
        // Read before any frame runs, so that the case without repeat can compare its resting
        // position with it.
        uint32_t end = g_music_window.GetEnd();
        ASSERT_GT(end, 400u);
        // 800 ms is longer than the half-second piece but shorter than two rounds. With repeat the
        // position should be near 800 minus the length, about 300 for an exact 500 ms; the bounds
        // of 150 and 400 allow for encoder padding.
        Frames(40); // 800 ms
        if (repeat) {
            EXPECT_EQ(plat::music_playing(), 1);
            EXPECT_LT(g_music_window.GetPosition(), 400u) << "it went round once";
            EXPECT_GT(g_music_window.GetPosition(), 150u);
        } else {
            EXPECT_EQ(g_music_window.GetPosition(), end) << "it stands at its end";
        }
    }
}

TEST_F(MediaTest, DamagedMp3IsRefusedWithoutAFault) {
    std::string junk;
    // The bytes are the same on every run. The multiplier is odd, so each stretch of 256 bytes
    // holds every byte value once.
    for (int i = 0; i < 5000; ++i)
        junk.push_back(char((i * 7919) & 0xFF));
    put_file(dir / "bgm/junkadx.mp3", junk);
    put_file(dir / "bgm/emptyadx.mp3", "");
    for (const char* name : {"JUNK", "EMPTY"}) {
        SCOPED_TRACE(name);
        play_music(name, 50, 1);
        EXPECT_EQ(g_music_window.open, 0);
        // Repeat was asked for, so the repeat check must also cope with a piece that never opened.
        Frames(3);
    }
}

// Sound at a rate the mixer does not take is no sound: a piece of it is refused and a movie
// of it ends at once. At a rate of 1 Hz every sample was 44 100 mix frames: 8 KB of such a
// WAV took seconds and most of a gigabyte, and with 60 000-byte blocks the frame's size
// overflowed and ended the game.
TEST_F(MediaTest, SoundAtARateOutsideTheMixersRangeIsNoSound) {
    // The rates 999 and 1000 stand on either side of the lowest accepted one. The last case proves
    // that a WAV under an .mp3 name does open, so the refusals come from the rate and not from the
    // container.
    struct Case {
        const char* name;
        int rate, block_align, bytes;
        bool plays;
    } cases[] = {
        {"SLOW", 1, 1, 8000, false},     {"HUGEBLOCK", 1, 60000, 120000, false},
        {"LOW", 999, 1, 8000, false},    {"FAST", 400000, 1, 8000, false},
        {"LOWEST", 1000, 1, 2000, true},
    };
    fs::create_directories(dir / "mv");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string fmt = fmt_body(1, 1, c.rate, 8);
        // Bytes 12 and 13 of the fmt body are the block align, low byte first: 60000 is stored as
        // 0x60, 0xEA. fmt_body would have derived 1 from one 8-bit channel.
        fmt[12] = char(c.block_align & 0xFF);
        fmt[13] = char(c.block_align >> 8);
        const std::string wav = riff(chunk("fmt ", fmt) + chunk("data", std::string(c.bytes, 'x')));
        put_file(dir / ("bgm/" + std::string(c.name) + "adx.mp3"), wav);
        play_music(c.name, 50, 0);
        EXPECT_EQ(g_music_window.open, c.plays ? 1 : 0);
        stop_music();
        put_file(dir / "mv/RATE.OVL", wav);
        const uint32_t t0 = plat::tick_count();
        play_movie_file(0, 0, 800, 600, "mv\\RATE.OVL", -2, 40);
        if (!c.plays) {
            EXPECT_LT(plat::tick_count() - t0, 200u) << "no sound to wait for";
        }
    }
}

// A playlist or a concat list inside the game folder naming a file outside it is refused,
// not followed: the decoders read only the bytes of the file the game opened.
TEST_F(MediaTest, MediaNamingOtherFilesIsRefused) {
    // A playable MP3 beside the scratch folder, named after it to be unique. Because it exists and
    // is valid, following the reference would open music and fail the test. TearDown removes only
    // the scratch folder, so the test deletes this file itself.
    const fs::path outside = dir.parent_path() / (dir.filename().string() + "_outside.mp3");
    ASSERT_TRUE(Ffmpeg("-f lavfi -i sine=frequency=440:duration=1 -c:a libmp3lame -b:a 64k " +
                       outside.string()));
    put_file(dir / "bgm/hlsadx.mp3", "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:1.0,\nfile://" +
                                         outside.string() + "\n#EXT-X-ENDLIST\n");
    put_file(dir / "bgm/concatadx.mp3", "ffconcat version 1.0\nfile '" + outside.string() + "'\n");
    for (const char* name : {"HLS", "CONCAT"}) {
        SCOPED_TRACE(name);
        play_music(name, 50, 1);
        EXPECT_EQ(g_music_window.open, 0);
    }
    fs::create_directories(dir / "mv");
    fs::copy_file(dir / "bgm/hlsadx.mp3", dir / "mv/HLS.OVL");
    EXPECT_EQ(play_movie_file(0, 0, 800, 600, "mv\\HLS.OVL", -2, 40), 0);
    fs::remove(outside);
}

class MovieTest : public MediaTest {
  protected:
    void SetUp() override {
        MediaTest::SetUp();
        // Two seconds of pictures and sound in an AVI with the game's extension.
        fs::create_directories(dir / "mv");
        // The container is named with -f avi because ffmpeg cannot tell it from the .OVL
        // extension.
        ASSERT_TRUE(Ffmpeg("-f lavfi -i testsrc=size=160x120:rate=25:duration=2 -f lavfi -i "
                           "sine=frequency=440:duration=2 -c:v mpeg4 -c:a libmp3lame -f avi " +
                           (dir / "mv/TEST.OVL").string()));
    }
    // Runs the movie with the given replay; returns the virtual time it took.
    uint32_t Run(const std::string& replay, int volume, int* closed) {
        // A replay is handed over when the platform starts, so each run needs a restart. Stop also
        // shuts the sound device down, which is why init_sound follows. The back buffer is filled
        // with 0x33 after the restart so a test can tell whether the movie left it as it was.
        Stop();
        Start(replay);
        g_sound_manager.init_sound();
        uint8_t* back = plat::back_buffer();
        std::memset(back, 0x33, 800 * 600 * 4);
        uint32_t t0 = plat::tick_count();
        *closed = play_movie_file(0, 0, 800, 600, "mv\\TEST.OVL", -2, volume);
        return plat::tick_count() - t0;
    }
};

TEST_F(MovieTest, PlaysToItsEndAndGivesTheScreenBack) {
    int closed = -1;
    uint32_t took = Run("", 40, &closed);
    EXPECT_EQ(closed, 0);
    EXPECT_NEAR(double(took), 2000, 60);
    const uint8_t* back = plat::back_buffer();
    EXPECT_EQ(back[0], 0x33);
    EXPECT_EQ(back[800 * 600 * 4 - 1], 0x33);
}

TEST_F(MovieTest, PicturesGoStraightIntoATargetBuffer) {
    const std::string bytes = file_bytes(dir / "mv/TEST.OVL");
    // At 25 pictures a second each lasts 40 ms, so these times fall on pictures 0, 13 and 25.
    const int64_t times[] = {0, 520, 1000};
    std::vector<std::vector<uint8_t>> own;
    plat::Movie* m = plat::movie_open(std::make_unique<BytesSource>(bytes), 320, 240);
    ASSERT_NE(m, nullptr);
    for (int64_t t : times) {
        plat::movie_advance(m, t);
        const uint8_t* p = plat::movie_picture(m);
        ASSERT_NE(p, nullptr);
        // Copied out, because this movie is closed before the second pass compares against its
        // pictures.
        own.emplace_back(p, p + 320 * 240 * 4);
    }
    plat::movie_close(m);

    // Rows a pitch apart in a wider buffer; the bytes past each row stay untouched.
    const int pitch = 400 * 4;
    // Each row takes 1280 of its 1600 bytes. The 0x55 fill makes a write past the picture visible
    // at byte 1280 of the row.
    std::vector<uint8_t> target(static_cast<size_t>(pitch) * 240, 0x55);
    m = plat::movie_open(std::make_unique<BytesSource>(bytes), 320, 240);
    ASSERT_NE(m, nullptr);
    plat::movie_set_target(m, target.data(), pitch);
    for (size_t i = 0; i < own.size(); ++i) {
        SCOPED_TRACE(times[i]);
        plat::movie_advance(m, times[i]);
        // With a target set there is no picture of the movie's own to hand out.
        EXPECT_EQ(plat::movie_picture(m), nullptr);
        for (int y = 0; y < 240; ++y) {
            ASSERT_EQ(std::memcmp(&target[y * pitch], &own[i][y * 320 * 4], 320 * 4), 0) << y;
            ASSERT_EQ(target[y * pitch + 320 * 4], 0x55) << y;
        }
    }
    plat::movie_close(m);
}

TEST_F(MovieTest, KeysAndClicks) {
    struct Case {
        const char* what;
        std::string replay;
        int volume;
        int end_volume;
        uint32_t ends_by; // virtual ms
    };
    // The end volume also shows that the volume keys do not end the movie: 40 goes to 41, 42 and
    // back to 41 before SPACE ends it at 900 ms. The right click case has a limit of 2100 because
    // the movie runs its full two seconds.
    const Case cases[] = {
        {"plus twice, minus once, then a key",
         "300 tap ADD\n500 tap ADD\n700 tap SUBTRACT\n900 tap SPACE\n", 40, 41, 1000},
        {"plus stops at 100", "300 tap ADD\n400 tap ADD\n500 tap ADD\n600 tap RETURN\n", 99, 100,
         700},
        {"minus stops at 1", "300 tap SUBTRACT\n400 tap SUBTRACT\n500 tap A\n", 2, 1, 600},
        {"a left click", "400 click 100 100\n", 40, 40, 500},
        {"a right click does not end it", "400 click 100 100 right\n", 40, 40, 2100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int closed = -1;
        uint32_t took = Run(c.replay, c.volume, &closed);
        EXPECT_EQ(closed, 0);
        EXPECT_LT(took, c.ends_by);
        EXPECT_EQ(movie_volume_percent(), c.end_volume);
    }
}

TEST_F(MovieTest, CloseQuestionPausesAndAnswers) {
    int closed = -1;
    // No: the movie goes on to its end.
    uint32_t took = Run("500 answer no\n500 close\n", 40, &closed);
    EXPECT_EQ(closed, 0);
    // Still about 2000 ms, so the time spent on the question neither cuts the movie short nor adds
    // noticeably to it.
    EXPECT_NEAR(double(took), 2000, 60);
    // Yes: it ends with the closed flag.
    took = Run("500 answer yes\n500 close\n", 40, &closed);
    EXPECT_EQ(closed, 1);
    EXPECT_LT(took, 600u);
}

TEST_F(MovieTest, MoviePlaysFromAnArchive) {
    const std::string bytes = file_bytes(dir / "mv/TEST.OVL");
    // The loose file made by SetUp is removed, so the entry TEST.OVL in mv.apkg is the only source
    // left for the path mv\TEST.OVL.
    fs::remove(dir / "mv/TEST.OVL");
    PackageWriter writer;
    ASSERT_EQ(writer.Begin("mv.apkg"), 1);
    ASSERT_EQ(writer.Add("TEST.OVL", bytes.data(), int(bytes.size())), 1);
    ASSERT_EQ(writer.Finish(), 1);
    int closed = -1;
    EXPECT_NEAR(double(Run("", 40, &closed)), 2000, 60);
}

TEST_F(MovieTest, UnreadableMovieEndsAtOnce) {
    put_file(dir / "mv/BAD.OVL", std::string(4000, '\x42'));
    int closed = -1;
    uint32_t t0 = plat::tick_count();
    closed = play_movie_file(0, 0, 800, 600, "mv\\BAD.OVL", -2, 40);
    // 0 is also what a movie played to its end returns; 1 is kept for a confirmed close, so a bad
    // movie does not look like a request to quit.
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(play_movie_file(0, 0, 800, 600, "mv\\NONE.OVL", -2, 40), 0);
    EXPECT_LT(plat::tick_count() - t0, 20u);
}

} // namespace
