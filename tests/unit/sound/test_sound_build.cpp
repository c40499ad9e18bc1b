// The sound recipes: tunes rendered, recipe lines run, mistakes reported with their line.
#include "a_lib/wave.h"
#include "sound_fixture.h"
#include "tools/gamedata/sound_build.h"

namespace {

class SoundBuildTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/orv_soundbuild_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        fs::create_directories(dir / "content/sound");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void Put(const std::string& rel, const std::string& text) { put_file(dir / rel, text); }
    int Render(const std::string& tune, RenderedTune* out, std::string* error) {
        Put("t.tune", tune);
        return render_tune_file((dir / "t.tune").string(), out, error);
    }
    int Build(std::string* error) {
        return build_sounds((dir / "content").string(), (dir / "game").string(), error);
    }
    fs::path dir;
};

TEST_F(SoundBuildTest, TuneRendersItsNotesAndLoopsToTheBar) {
    // One bar of A4 (440 Hz) and a rest: one second at 60 beats a minute, two beats.
    const std::string tune = "tempo 60\nbeats 2\nvoice v pluck 0.5 0\nv A4:1 -:1 |\n";
    RenderedTune once, looped;
    std::string error;
    ASSERT_EQ(Render(tune, &once, &error), 1) << error;
    ASSERT_EQ(Render("loop\n" + tune, &looped, &error), 1) << error;
    EXPECT_EQ(looped.loop, 1);
    EXPECT_EQ(looped.samples.size(), size_t(2 * 44100 * 2)) << "a loop is exactly its bars";
    EXPECT_GE(once.samples.size(), size_t(2 * 44100 * 2 - 1));
    // The pitch: 440 periods in the first second, two sign changes each.
    int changes = 0;
    for (size_t i = 2; i < 44100 * 2; i += 2)
        changes += (once.samples[i - 2] < 0) != (once.samples[i] < 0);
    EXPECT_NEAR(changes, 880, 30);
    float peak = 0;
    for (float v : once.samples) peak = std::max(peak, std::fabs(v));
    EXPECT_NEAR(peak, 0.89f, 0.001f);
}

TEST_F(SoundBuildTest, TuneMistakesNameTheirLine) {
    struct Case {
        const char* tune;
        const char* message;
    };
    const Case cases[] = {
        {"tempo 5\n", "t.tune:1: tempo"},
        {"voice v flute 0.5 0\n", "t.tune:1: instrument 'flute'"},
        {"beats 3\nvoice v bell 0.5 0\nv A4:1 B4:1 |\n", "t.tune:3: voice v: bar not complete"},
        {"voice v bell 0.5 0\nv H4:1\n", "t.tune:2: pitch 'H4'"},
        {"voice v bell 0.5 0\nv A4\n", "t.tune:2: note 'A4' wants PITCH:BEATS"},
        {"voice v bell 0.5 0\nw A4:1\n", "t.tune:2: 'w' is no voice"},
        {"voice a bell 0.5 0\nvoice b pad 0.5 0\na A4:2\nb A3:1\n", "voice b is 1"},
        {"# nothing\n", "no voices"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tune);
        RenderedTune out;
        std::string error;
        EXPECT_EQ(Render(c.tune, &out, &error), 0);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST_F(SoundBuildTest, RecipesBuildOnceAndMistakesStopTheBuild) {
    Put("content/sound/sounds.txt",
        "# effects\n"
        "sox   se\\click.WAV  synth 0.1 sine 1000\n"
        "tune  bgm\\bgm01adx.mp3  short.tune\n");
    Put("content/sound/short.tune", "tempo 120\nbeats 2\nloop\nvoice v bell 0.4 0\nv E5:1 A5:1 |\n");
    std::string error;
    ASSERT_EQ(Build(&error), 1) << error;
    // The effect is stored pre-parsed, as the game reads it from an archive; the music is
    // an MP3 one bar (one second) long.
    EXPECT_FALSE(fs::exists(dir / "game/se/click.WAV"));
    std::string wbv = file_bytes(dir / "game/se/click.WBV");
    WaveData w;
    ASSERT_EQ(parse_wbv(reinterpret_cast<const uint8_t*>(wbv.data()), uint32_t(wbv.size()), &w), 1);
    EXPECT_EQ(w.format.samples_per_sec, 22050u);
    EXPECT_EQ(w.format.channels, 1);
    EXPECT_EQ(w.data_size, 2 * 2205u);
    free_wave(&w);
    std::string mp3 = file_bytes(dir / "game/bgm/bgm01adx.mp3");
    ASSERT_GT(mp3.size(), 1000u);

    // Up to date: a second build leaves the files alone.
    auto before = fs::last_write_time(dir / "game/se/click.WBV");
    ASSERT_EQ(Build(&error), 1) << error;
    EXPECT_EQ(fs::last_write_time(dir / "game/se/click.WBV"), before);

    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"blip se\\x.WAV\n", "sounds.txt:1: unknown recipe 'blip'"},
        {"sox ..\\outside.WAV synth 1 sine 440\n", "sounds.txt:1: an output game path"},
        {"sox se\\bad.WAV synth 1 nosuchwave\n", "sounds.txt:1: failed: sox"},
        {"movie mv\\X.OVL spiral 3\n", "sounds.txt:1: movie wants"},
        {"sox se\\a.WAV synth 0.1 sine 440\nsox se/A.wav synth 0.1 sine 440\n",
         "sounds.txt:2: se/A.wav is made by line 1 already"},
        {"movie mv\\X.OVL pictures 4 -\n", "sounds.txt:1: movie wants pictures"},
        {"movie mv\\X.OVL pictures 3 - bg\\a bg\\b bg\\c bg\\d\n", "a second at least"},
        {"movie mv\\X.OVL pictures 4 - bg\\a:spin\n",
         "sounds.txt:1: picture bg\\a:spin: motion 'spin'"},
        {"movie mv\\X.OVL pictures 4 - bg\\a@10\n", "picture bg\\a@10 wants SET"},
        {"movie mv\\X.OVL pictures 4 - ..\\bg\n", "picture ..\\bg wants SET"},
        {"movie mv\\X.OVL pictures 4 - bg\\none\n", "sounds.txt:1: art set bg/none has no"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Put("content/sound/sounds.txt", c.line);
        error.clear();
        EXPECT_EQ(Build(&error), 0);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    EXPECT_FALSE(fs::exists(dir / "outside.WAV"));
    EXPECT_FALSE(fs::exists(dir / "game/se/bad.WBV")) << "no half-made output is left";
}

TEST_F(SoundBuildTest, BothVersionsOfATuneComeFromOneRender) {
    // A bell rings past the end: the looping version carries it over the start, the
    // no-loop version lets it ring out after the last bar.
    const std::string notes = "tempo 60\nbeats 2\nvoice v bell 0.5 0\nv -:1 A4:1 |\n";
    for (const std::string& tune : {"loop\n" + notes, notes})
        for (int rate : {44100, 22050}) {
            SCOPED_TRACE(tune + " at " + std::to_string(rate));
            Put("t.tune", tune);
            const std::string path = (dir / "t.tune").string();
            RenderedTune looping, ringing, alone_looping, alone_ringing;
            std::string error;
            ASSERT_EQ(render_tune_versions(path, &looping, &ringing, &error, rate), 1) << error;
            ASSERT_EQ(render_tune_file(path, &alone_looping, &error, false, rate), 1) << error;
            ASSERT_EQ(render_tune_file(path, &alone_ringing, &error, true, rate), 1) << error;
            EXPECT_EQ(looping.samples, alone_looping.samples);
            EXPECT_EQ(ringing.samples, alone_ringing.samples);
            EXPECT_EQ(looping.loop, alone_looping.loop);
            EXPECT_EQ(ringing.loop, 0);
            EXPECT_EQ(looping.rate, rate);
            EXPECT_EQ(ringing.rate, rate);
            const size_t bars = size_t(2 * rate * 2);
            if (looping.loop) {
                EXPECT_EQ(looping.samples.size(), bars);
                EXPECT_GT(ringing.samples.size(), bars + size_t(rate)) << "the bell rings out";
            }
            // The pitch at either rate: A4 in the second second, two sign changes a period.
            int changes = 0;
            for (size_t i = size_t(rate) * 2 + 2; i < size_t(rate) * 4; i += 2)
                changes += (ringing.samples[i - 2] < 0) != (ringing.samples[i] < 0);
            EXPECT_NEAR(changes, 880, 30);
        }
    RenderedTune a, b;
    std::string error;
    EXPECT_EQ(render_tune_versions((dir / "t.tune").string(), &a, &b, &error, 100), 0);
    EXPECT_NE(error.find("cannot render at 100 Hz"), std::string::npos) << error;
}

TEST_F(SoundBuildTest, TunePairsAndNoiseBuildRepeatablyAndOnlyWhatIsMissing) {
    Put("content/sound/sounds.txt", "sox   se\\wind_l.WAV  synth 0.3 brownnoise gain -n -4\n"
                                    "tune  bgm\\bgm01adx.mp3   one.tune\n"
                                    "tune  bgm\\bgm01nadx.mp3  one.tune noloop\n"
                                    "tune  bgm\\bgm02adx.mp3   two.tune\n");
    Put("content/sound/one.tune", "tempo 120\nbeats 2\nloop\nvoice v bell 0.4 0\nv E5:1 A5:1 |\n");
    Put("content/sound/two.tune", "tempo 120\nbeats 2\nloop\nvoice v pad 0.4 0\nv A3:2 |\n");
    std::string error;
    ASSERT_EQ(build_sounds((dir / "content").string(), (dir / "game").string(), &error, 2), 1)
        << error;
    const fs::path game = dir / "game";
    for (const char* out : {"bgm/bgm01adx.mp3", "bgm/bgm01nadx.mp3", "bgm/bgm02adx.mp3"})
        EXPECT_GT(fs::file_size(game / out), 1000u) << out;
    // The versions differ: the no-loop one rings out past the loop's one second.
    EXPECT_GT(fs::file_size(game / "bgm/bgm01nadx.mp3"), fs::file_size(game / "bgm/bgm01adx.mp3"));
    const std::string noise = file_bytes(game / "se/wind_l.WAV");
    const std::string ringing = file_bytes(game / "bgm/bgm01nadx.mp3");

    // One version of the pair gone: only it is made again, the same bytes as before, and
    // the noise comes out the same on another run.
    const auto looping_time = fs::last_write_time(game / "bgm/bgm01adx.mp3");
    fs::remove(game / "bgm/bgm01nadx.mp3");
    fs::remove(game / "se/wind_l.WAV");
    ASSERT_EQ(build_sounds((dir / "content").string(), game.string(), &error, 1), 1) << error;
    EXPECT_EQ(fs::last_write_time(game / "bgm/bgm01adx.mp3"), looping_time);
    EXPECT_EQ(file_bytes(game / "bgm/bgm01nadx.mp3"), ringing);
    EXPECT_EQ(file_bytes(game / "se/wind_l.WAV"), noise);

    std::vector<SoundJob> jobs;
    ASSERT_EQ(plan_sound_jobs((dir / "content").string(), game.string(), &jobs, &error), 1);
    EXPECT_TRUE(jobs.empty()) << "nothing is left to make";
}

// A movie of pictures: each shot shows its picture (SVG or PNG, layers blended at their
// place), the cross-fade passes from one to the next, and a changed picture makes the movie
// again.
TEST_F(SoundBuildTest, PictureMoviesShowTheirArtInTurn) {
    auto solid = [](const char* colour) {
        return std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"800\" "
                           "height=\"600\"><rect width=\"800\" height=\"600\" fill=\"") +
               colour + "\"/></svg>\n";
    };
    const std::string art = "content/art/interface/";
    // A red background given as a PNG, the others as SVGs.
    Put(art + "bg/red/manifest.txt", "# a red background\n0.png 0 0 opaque 32\n");
    Put("red.svg", solid("#ff0000"));
    const std::string to_png = "rsvg-convert -o '" + (dir / (art + "bg/red/0.png")).string() +
                               "' '" + (dir / "red.svg").string() + "'";
    ASSERT_EQ(std::system(to_png.c_str()), 0) << to_png;
    Put(art + "bg/two/manifest.txt", "-\n0.svg 0 0 opaque 32\n1.svg 0 0 opaque 32\n");
    Put(art + "bg/two/0.svg", solid("#00ff00"));
    Put(art + "bg/two/1.svg", solid("#0000ff"));
    // A half-transparent white square, drawn over the right half's middle.
    Put(art + "fx/mark/manifest.txt", "mark.svg 0 0 alpha 32\n");
    Put(art + "fx/mark/mark.svg",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"160\" height=\"160\"><rect "
        "width=\"160\" height=\"160\" fill=\"#ffffff\" fill-opacity=\"0.5\"/></svg>\n");
    Put("content/sound/sounds.txt",
        "movie mv\\T.OVL pictures 6 - bg\\red:still bg\\two#2+fx\\mark@520,220:still\n");
    std::string error;
    ASSERT_EQ(Build(&error), 1) << error;
    const fs::path movie = dir / "game/mv/T.OVL";
    ASSERT_TRUE(fs::exists(movie));

    // The frame at `seconds` as 400 x 300 RGB, and the colour at a point of it.
    auto frame = [&](double seconds) {
        const fs::path raw = dir / "frame.rgb";
        const std::string command =
            "ffmpeg -v error -nostdin -y -ss " + std::to_string(seconds) + " -i '" +
            movie.string() + "' -frames:v 1 -f rawvideo -pix_fmt rgb24 '" + raw.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return file_bytes(raw);
    };
    struct Point {
        double seconds;
        int x, y;
        int r, g, b; // what shows there
    };
    const Point points[] = {
        {1.2, 200, 150, 255, 0, 0},     // the first shot, faded in
        {4.0, 40, 40, 0, 0, 255},       // the second's own picture 2, not the missing 0
        {4.0, 330, 150, 128, 128, 255}, // the mark over it, half white
        {3.0, 40, 40, 128, 0, 128},     // the middle of the cross-fade
    };
    for (const Point& p : points) {
        SCOPED_TRACE(testing::Message() << p.seconds << " s at " << p.x << "," << p.y);
        const std::string f = frame(p.seconds);
        ASSERT_EQ(f.size(), size_t(400 * 300 * 3));
        const uint8_t* px = reinterpret_cast<const uint8_t*>(f.data()) + (p.y * 400 + p.x) * 3;
        EXPECT_NEAR(px[0], p.r, 24);
        EXPECT_NEAR(px[1], p.g, 24);
        EXPECT_NEAR(px[2], p.b, 24);
    }

    // A picture drawn again makes the movie again; the others stay as they are.
    std::vector<SoundJob> jobs;
    ASSERT_EQ(plan_sound_jobs((dir / "content").string(), (dir / "game").string(), &jobs, &error),
              1);
    EXPECT_TRUE(jobs.empty());
    fs::last_write_time(dir / (art + "fx/mark/mark.svg"),
                        fs::last_write_time(movie) + std::chrono::seconds(5));
    ASSERT_EQ(plan_sound_jobs((dir / "content").string(), (dir / "game").string(), &jobs, &error),
              1);
    EXPECT_EQ(jobs.size(), 1u);
}

}  // namespace
