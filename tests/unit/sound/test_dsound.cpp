// The sound buffers and the sound manager's channel rules, on the headless platform.
#include "a_lib/a_filepkg.h"
#include "a_lib/a_media.h"
#include "platform/audio/mixer.h"
#include "sound_fixture.h"

namespace {

class SoundManagerTest : public HeadlessGame {
  protected:
    void SetUp() override {
        HeadlessGame::SetUp();
        g_sound_manager.init_sound();
        ASSERT_EQ(g_sound_manager.device_ok, 1);
    }
    // A one-second mono tone at 22050 Hz as a game file.
    void PutWave(const char* rel) { put_file(dir / rel, wav16(1, 22050, 22050)); }
    SoundChannel& Ch(int n) { return g_sound_manager.channels[n]; }
    uint32_t Position(int n) { return plat::effect_position(Ch(n).buffer.Id()); }
};

TEST(VolumeScale, PercentAndHundredthsOfADecibel) {
    struct Case {
        int percent;
        int32_t volume;
    };
    for (Case c : {Case{100, 0}, Case{50, -1000}, Case{0, -2000}, Case{37, -1260}}) {
        SCOPED_TRACE(c.percent);
        EXPECT_EQ(sound_percent_to_volume(c.percent), c.volume);
        EXPECT_EQ(sound_volume_to_percent(c.volume), c.percent);
    }
    // Reading back truncates toward zero.
    EXPECT_EQ(sound_volume_to_percent(-1019), 49);
    EXPECT_EQ(sound_volume_to_percent(-2019), 0);
}

TEST_F(SoundManagerTest, BufferKeepsItsVolumeInDecibels) {
    PutWave("se/tone.WAV");
    SoundBuffer b;
    EXPECT_EQ(b.GetVolumePercent(), 0) << "no buffer";
    EXPECT_EQ(b.IsStopped(), 1);
    ASSERT_EQ(b.Load("se\\tone.WAV"), 1);
    EXPECT_EQ(b.GetVolumePercent(), 100) << "a new buffer plays at full volume";
    for (int p : {100, 50, 0}) {
        ASSERT_EQ(b.SetVolumePercent(p), 1);
        EXPECT_EQ(b.GetVolume(), 20 * p - 2000);
        EXPECT_EQ(b.GetVolumePercent(), p);
    }
    EXPECT_EQ(b.SetVolumePercent(101), 0) << "above 0 dB is refused";
    EXPECT_EQ(b.GetVolumePercent(), 0) << "and the volume stays";
    b.Release();
    EXPECT_EQ(b.Exists(), false);
}

TEST_F(SoundManagerTest, OneShotIsNotRestartedWhilePlayingAndReusedAfter) {
    PutWave("se/door.WAV");
    g_sound_manager.play_se("DOOR", 80, 0);
    ASSERT_EQ(Ch(0).loaded, 1);
    EXPECT_STREQ(Ch(0).path, "se\\door.WAV");
    EXPECT_EQ(Ch(0).buffer.GetVolumePercent(), 80);
    Wait(300);
    uint32_t before = Position(0);
    EXPECT_GT(before, 44100u / 4);
    g_sound_manager.play_se("DOOR", 80, 0);
    EXPECT_GE(Position(0), before) << "the second request must not rewind";
    EXPECT_EQ(Ch(0).buffer.IsStopped(), 0);

    // Played out, the same sound is replayed from memory: the file is not read again.
    Wait(1000);
    ASSERT_EQ(Ch(0).buffer.IsStopped(), 1);
    fs::remove(dir / "se/door.WAV");
    g_sound_manager.play_se("DOOR", 60, 0);
    EXPECT_EQ(Ch(0).buffer.IsStopped(), 0);
    EXPECT_EQ(Ch(0).buffer.GetVolumePercent(), 60);

    // Another file on the channel replaces it.
    PutWave("se/bell.WAV");
    g_sound_manager.play_sound("se\\bell.WAV", 0, 70, 1);
    EXPECT_STREQ(Ch(0).path, "se\\bell.WAV");
    EXPECT_EQ(plat::effect_count(), 1);
}

TEST_F(SoundManagerTest, LowerCaseLLoopsUntilStopped) {
    PutWave("se/rain_l.WAV");
    PutWave("pica/VOICE.WAV");
    struct Case {
        const char* name;
        bool loops;
    };
    // The test is on the name as given; the file name is folded either way.
    for (Case c : {Case{"rain_l", true}, Case{"RAIN_L", false}}) {
        SCOPED_TRACE(c.name);
        g_sound_manager.play_se(c.name, 50, 1);
        ASSERT_EQ(Ch(1).loaded, 1);
        EXPECT_STREQ(Ch(1).path, "se\\rain_l.WAV");
        Wait(2500);
        EXPECT_EQ(Ch(1).buffer.IsStopped(), c.loops ? 0 : 1);
        g_sound_manager.stop_channel(1);
        EXPECT_EQ(Ch(1).buffer.IsStopped(), 1);
        EXPECT_EQ(Ch(1).loaded, 1) << "a stopped channel keeps its sound";
    }
    g_sound_manager.play_voice("VOICE", 30, SOUND_CHANNEL_VOICE);
    EXPECT_STREQ(Ch(3).path, "pica\\VOICE.WAV");
    EXPECT_EQ(Ch(3).buffer.IsStopped(), 0);
}

TEST_F(SoundManagerTest, VolumeOptionZeroLoadsButPlaysNothing) {
    PutWave("se/door.WAV");
    g_sound_manager.sound_volume = 0;
    g_sound_manager.play_se("door", 80, 0);
    EXPECT_EQ(Ch(0).loaded, 1);
    EXPECT_STREQ(Ch(0).path, "se\\door.WAV");
    EXPECT_EQ(Ch(0).buffer.IsStopped(), 1);
    g_sound_manager.play_se("door", 80, 0);
    EXPECT_EQ(Ch(0).buffer.IsStopped(), 1);
    // A fade plays the channel from its start whatever the option says.
    g_sound_manager.start_channel_fade(0, 3, 0);
    EXPECT_EQ(Ch(0).buffer.IsStopped(), 0);
    EXPECT_EQ(Ch(0).fade_steps, 50);
}

TEST_F(SoundManagerTest, PreParsedSoundComesFromTheArchive) {
    // se.apkg holds ABC.WBV; there is no se\abc.WAV anywhere.
    std::string w = wav16(1, 11025, 1000);
    std::string wbv = w.substr(20, 16); // the 16 format bytes of the fmt chunk
    le16(&wbv, 0);
    std::string data = w.substr(44);
    le32(&wbv, uint32_t(data.size()));
    wbv += data;
    PackageWriter writer;
    ASSERT_EQ(writer.Begin("se.apkg"), 1);
    ASSERT_EQ(writer.Add("ABC.WBV", wbv.data(), int(wbv.size())), 1);
    ASSERT_EQ(writer.Finish(), 1);
    ASSERT_FALSE(fs::exists(dir / "se"));

    g_sound_manager.play_se("abc", 90, 2);
    ASSERT_EQ(Ch(2).loaded, 1);
    EXPECT_EQ(Ch(2).buffer.IsStopped(), 0);
    EXPECT_NEAR(double(plat::effect_length(Ch(2).buffer.Id())), 4000, 8);
}

TEST_F(SoundManagerTest, RiffWaveIsReadOnlyAsAPlainFile) {
    // se.apkg holds a RIFF wave as DEF.WAV: a wave inside an archive is not played.
    const std::string w = wav16(1, 11025, 1000);
    PackageWriter writer;
    ASSERT_EQ(writer.Begin("se.apkg"), 1);
    ASSERT_EQ(writer.Add("DEF.WAV", w.data(), int(w.size())), 1);
    ASSERT_EQ(writer.Finish(), 1);
    g_sound_manager.play_se("def", 90, 1);
    EXPECT_EQ(Ch(1).loaded, 0);
    put_file(dir / "se/def.WAV", w);  // the same wave as a plain file plays
    g_sound_manager.play_se("def", 90, 1);
    EXPECT_EQ(Ch(1).loaded, 1);
}

TEST_F(SoundManagerTest, DamagedOrMissingSoundLeavesTheChannelEmpty) {
    std::string good = wav16(1, 22050, 100);
    put_file(dir / "se/cut.WAV", good.substr(0, good.size() - 10));
    put_file(dir / "se/noise.WAV", std::string(300, '\x5A'));
    put_file(dir / "se/adpcm.WAV",
             riff(chunk("fmt ", fmt_body(2, 1, 22050, 4) + std::string(2, '\0')) +
                  chunk("data", std::string(64, 'x'))));
    put_file(dir / "se/short.WBV", std::string("\x01\x00\x01\x00", 4)); // and no wave
    for (const char* name : {"cut", "noise", "adpcm", "short", "absent"}) {
        SCOPED_TRACE(name);
        g_sound_manager.play_se(name, 50, 0);
        EXPECT_EQ(Ch(0).loaded, 0);
        EXPECT_FALSE(Ch(0).buffer.Exists());
    }
    EXPECT_EQ(plat::effect_count(), 0);
}

TEST_F(SoundManagerTest, FadeOfTimeThreeHasFiftySteps) {
    PutWave("se/wind_l.WAV");
    g_sound_manager.play_se("wind_l", 80, 0);
    g_sound_manager.start_channel_fade(0, 3, 30);
    EXPECT_EQ(Ch(0).fade_steps, 50);
    EXPECT_EQ(Ch(0).steps_done, 0);
    EXPECT_EQ(Ch(0).fade_amount, 50);
    EXPECT_EQ(Ch(0).buffer.IsStopped(), 0) << "the fade plays the channel from its start";

    // Nothing happens in the first 50 ms, then one step per frame.
    Wait(40);
    g_sound_manager.update_fades();
    EXPECT_EQ(Ch(0).steps_done, 0);
    EXPECT_EQ(Ch(0).buffer.GetVolumePercent(), 80);
    Wait(20);
    int last = 80;
    for (int frame = 1; frame <= 60; ++frame) {
        g_sound_manager.update_fades();
        int now = Ch(0).buffer.GetVolumePercent();
        EXPECT_LE(now, last);
        last = now;
        // The channel's sound is one second long and plays once: keep it going.
        if (Ch(0).buffer.IsStopped()) Ch(0).buffer.Play(0, 1);
        Wait(20);
    }
    EXPECT_EQ(Ch(0).steps_done, 50);
    EXPECT_EQ(Ch(0).buffer.GetVolumePercent(), 30);

    g_sound_manager.start_channel_fade(5, 3, 30); // an empty channel: nothing
    EXPECT_EQ(Ch(5).fade_steps, 0);
}

TEST_F(SoundManagerTest, WithoutADeviceEveryRequestIsIgnored) {
    PutWave("se/door.WAV");
    put_file(dir / "bgm/bgm31adx.mp3", "not played anyway");
    g_music_window = MusicWindow{};
    shutdown_sound_device();  // as if it had never started
    g_sound_manager.device_ok = 0;
    g_sound_manager.play_se("door", 80, 0);
    EXPECT_EQ(Ch(0).loaded, 0);
    play_music("BGM31", 20, 1);
    EXPECT_FALSE(fs::exists(dir / "interface/char/ka/ka09cs.mp3"));
    EXPECT_EQ(g_music_window.created, 0);
}

}  // namespace
