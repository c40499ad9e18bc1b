// The headless backend: virtual clock, replay parsing, captures, dumps, boxes, the trace,
// the end of a run and the audio file.
#include <png.h>

#include <cstring>

#include "headless_fixture.h"
#include "platform/audio/mixer.h"
#include "platform/backend.h"

namespace {

using Headless = HeadlessTest;

// Reading moves the clock now and then, so a loop that waits by reading it alone still comes to an
// end. The read for t0 and the 30 in the loop make 31, and the next one adds the millisecond
// before it answers. A sleep of 0 counts as 1 ms.
TEST_F(Headless, ClockMovesOnlyBySleepAndEvery32Reads) {
    ASSERT_TRUE(start("", nullptr));
    const uint32_t t0 = plat::tick_count();
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(plat::tick_count(), t0);
    EXPECT_EQ(plat::tick_count(), t0 + 1); // the 32nd read since the start
    plat::sleep(0);
    EXPECT_EQ(plat::tick_count(), t0 + 2);
    plat::sleep(25);
    EXPECT_EQ(plat::tick_count(), t0 + 27);
    // A sleep starts the count of reads again (one read above, 30 here).
    for (int i = 0; i < 30; ++i)
        plat::tick_count();
    plat::sleep(1);
    // Had the sleep not restarted the count, the first of these reads would be the 32nd and give
    // t0 + 29.
    for (int i = 0; i < 31; ++i)
        EXPECT_EQ(plat::tick_count(), t0 + 28);
}

TEST_F(Headless, BadReplayLinesAreRefusedWithFileAndLine) {
    const char* bad[] = {
        "10 jump\n",      "x key RETURN down\n", "10 key HOME sideways\n", "10 key NOPE down\n",
        "10 click 5\n",   "10 wheel 70000\n",    "10 answer maybe\n",      "10 capture\n",
        "10 focus dim\n", "10 press middle\n", "10 await\n",        "10 await nothing\n",
        "10 await screen\n", "10 await choice now\n",
    };
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        testing::internal::CaptureStderr();
        // The comment line in front makes the bad line number 2, so the check also shows that
        // comment lines are counted.
        EXPECT_FALSE(start(std::string("# header\n") + line, nullptr));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("replay.txt:2:"), std::string::npos) << err;
    }
}

TEST_F(Headless, KeysAndTapsFollowTheReplayClock) {
    ASSERT_TRUE(start("100 tap RETURN\n200 key RCONTROL down\n300 key RCONTROL up\n"));
    plat::sleep(99);
    EXPECT_EQ(plat::async_key_state(plat::VK_RETURN), 0);
    plat::sleep(1);
    // The first look gives held and newly pressed, and reading clears the low bit, so the second
    // gives held alone.
    EXPECT_EQ(plat::async_key_state(plat::VK_RETURN) & 0xFFFF, 0x8001);
    EXPECT_EQ(plat::async_key_state(plat::VK_RETURN) & 0xFFFF, 0x8000);
    // This reaches 160 ms, by when the tap has let go of the key by itself.
    plat::sleep(60);
    EXPECT_EQ(plat::async_key_state(plat::VK_RETURN), 0);
    plat::sleep(40);
    // Either Control key counts as Control.
    EXPECT_EQ(plat::async_key_state(plat::VK_CONTROL) & 0xFFFF, 0x8001);
    // The press is remembered for each code apart: reading VK_CONTROL just before did not use up
    // the low bit of VK_RCONTROL.
    EXPECT_EQ(plat::async_key_state(plat::VK_RCONTROL) & 0xFFFF, 0x8001);
    plat::sleep(100);
    EXPECT_EQ(plat::async_key_state(plat::VK_CONTROL), 0);
}

// What the await probe of these tests answers.
int g_choice_shown = 0;
std::string g_screen;
// Returns nonzero once the awaited thing is there. A screen must match by name, while a choice
// needs no argument.
int probe(const char* what, const char* arg) {
    if (std::string(what) == "choice") return g_choice_shown;
    return std::string(what) == "screen" && g_screen == arg;
}

// A key's state as "d" (down) or "u".
std::string key(int vk) {
    // Only the held bit counts, so looking twice gives the same answer.
    return (plat::async_key_state(vk) & 0x8000) ? "d" : "u";
}

TEST_F(Headless, AwaitHoldsWhatFollowsUntilTheGameShowsItThenTimesAreRelative) {
    g_choice_shown = 0;
    g_screen = "start";
    plat::set_await_probe(probe);
    // The tap before the first await is released on time although the await holds; each
    // await of a choice wants a new list, not the one the last await met.
    ASSERT_TRUE(start("0 tap A\n10 await screen title\n110 key B down\n200 await choice\n"
                      "300 key C down\n400 await choice\n450 key D down\n"));
    // The clock is at 60 ms: the await has held since 10 ms, yet the tap begun at 0 is already
    // released.
    plat::sleep(60);
    EXPECT_EQ(key('A'), "u");
    plat::sleep(1000);
    EXPECT_EQ(key('B'), "u");
    g_screen = "title";
    // B stands at 110 in the replay and its await at 10, so it comes 100 ms after the await is
    // met, at 1161 ms. The steps of 99 and 1 pin that millisecond.
    plat::sleep(1); // met at 1061: B is due 100 ms later
    plat::sleep(99);
    EXPECT_EQ(key('B'), "u");
    plat::sleep(1);
    EXPECT_EQ(key('B'), "d");
    plat::sleep(5000);
    EXPECT_EQ(key('C'), "u");
    g_choice_shown = 1;
    plat::sleep(1); // met: C 100 ms later
    plat::sleep(99);
    EXPECT_EQ(key('C'), "u");
    plat::sleep(1);
    EXPECT_EQ(key('C'), "d");
    // The same list still up does not meet the second await; a new one does.
    plat::sleep(2000);
    EXPECT_EQ(key('D'), "u");
    // The backend must see the list gone before it accepts another, so the clock moves on between
    // hiding it and showing it again.
    g_choice_shown = 0;
    plat::sleep(10);
    g_choice_shown = 1;
    plat::sleep(1); // met: D 50 ms later
    plat::sleep(49);
    EXPECT_EQ(key('D'), "u");
    plat::sleep(1);
    EXPECT_EQ(key('D'), "d");
    // The probe is shared by the whole process and would otherwise answer the awaits of later
    // tests.
    plat::set_await_probe(nullptr);
}

TEST_F(Headless, AwaitStillWaitingAtMaxMsSaysWhatItWaitsFor) {
    g_choice_shown = 0;
    plat::set_await_probe(probe);
    // The await holds the end line too, so only the limit of 1000 ms can stop this run. The
    // message must name the line and what it waited for, and the status is 3.
    ASSERT_TRUE(start("5 await choice\n6 end\n", plat::default_window_proc, 1000));
    testing::internal::CaptureStderr();
    plat::sleep(1200);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("line 1 of the replay (at 5 ms) was awaiting choice"), std::string::npos)
        << err;
    EXPECT_EQ(plat::platform_exit_status(), 3);
    plat::set_await_probe(nullptr);
}

// By 260 ms the captures of 50, 150 and 250 are due and that of 350 is not. The single present
// comes at 260, yet the names carry the times the captures were due.
TEST_F(Headless, CapturesComeEveryPeriodOfVirtualTimeNamedByTheirTime) {
    g_choice_shown = 0;
    plat::set_await_probe(probe);
    // An await does not hold them.
    ASSERT_TRUE(start("50 captures 100 run\n60 await choice\n"));
    for (int i = 0; i < 26; ++i)
        plat::sleep(10);
    const plat::PresentRect r{0, 0, 10, 10};
    plat::present(&r, 1);
    for (const char* name : {"run_00000050.png", "run_00000150.png", "run_00000250.png"})
        EXPECT_EQ(access(path(name).c_str(), F_OK), 0) << name;
    EXPECT_NE(access(path("run_00000350.png").c_str(), F_OK), 0);
    plat::set_await_probe(nullptr);
}

TEST_F(Headless, CaptureIsTheBackBufferAfterTheNextPresent) {
    ASSERT_TRUE(start("10 capture shot.png\n"));
    uint8_t* px = plat::back_buffer();
    // The capture is due from here, but the pixels are changed afterwards and still have to
    // appear: the picture is taken at the present, not at the due time.
    plat::sleep(20);
    std::memset(px, 0x00, 800 * 600 * 4);
    // The pixel (3, 2) in blue, green, red order: the PNG holds red, green, blue.
    px[(2 * 800 + 3) * 4 + 0] = 0x11;
    px[(2 * 800 + 3) * 4 + 1] = 0x22;
    px[(2 * 800 + 3) * 4 + 2] = 0x33;
    // Only a 10 x 10 corner is presented, while the capture must hold the full 800 x 600.
    const plat::PresentRect r{0, 0, 10, 10};
    plat::present(&r, 1);
    std::memset(px, 0xFF, 800 * 600 * 4); // after the present: not in the picture
    plat::present(&r, 1);

    png_image img;
    std::memset(&img, 0, sizeof img);
    // libpng's simplified reader wants the structure zeroed and its version set before the first
    // call. The format is chosen after the header is read and before the pixels are.
    img.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&img, path("shot.png").c_str()));
    EXPECT_EQ(img.width, 800u);
    EXPECT_EQ(img.height, 600u);
    img.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(img));
    ASSERT_TRUE(png_image_finish_read(&img, nullptr, rgb.data(), 0, nullptr));
    EXPECT_EQ(rgb[(2 * 800 + 3) * 3 + 0], 0x33);
    EXPECT_EQ(rgb[(2 * 800 + 3) * 3 + 1], 0x22);
    EXPECT_EQ(rgb[(2 * 800 + 3) * 3 + 2], 0x11);
    EXPECT_EQ(rgb[0], 0);
}

// Gives members without the outer braces, which the dump adds along with last_box. The text goes
// in as it is, so the quote inside the value must already be escaped here.
std::string dump_members() {
    return "\"selector\": 3, \"screen\": \"t\\\"x\"";
}

TEST_F(Headless, DumpHoldsTheRegisteredMembersAndTheLastBox) {
    ASSERT_TRUE(start("5 answer yes\n10 dump state.json\n"));
    plat::set_state_dump(dump_members);
    // "離開" as the text: Big5 in, UTF-8 in the dump.
    EXPECT_EQ(plat::message_box("\xC2\xF7\xB6\x7D", "", plat::MB_YESNO), plat::IDNO);
    plat::sleep(5);
    EXPECT_EQ(plat::message_box("a\"b", "", plat::MB_YESNO), plat::IDYES);
    plat::sleep(10);
    // Only the latest box is held, and its quote is escaped by the backend.
    EXPECT_EQ(read("state.json"),
              "{\"selector\": 3, \"screen\": \"t\\\"x\", \"last_box\": \"a\\\"b\"}\n");
    plat::set_state_dump(nullptr);
}

TEST_F(Headless, BoxesTakeTheAnswersInOrderAndAreTraced) {
    // All three answers are due at once, and each box uses up one in the order of the lines. The
    // fourth finds none left.
    ASSERT_TRUE(start("0 answer no\n0 answer yes\n0 answer ok\n", nullptr));
    EXPECT_EQ(plat::message_box("one", "c", plat::MB_YESNO | plat::MB_ICONQUESTION), plat::IDNO);
    EXPECT_EQ(plat::message_box("two", "c", plat::MB_YESNO), plat::IDYES);
    EXPECT_EQ(plat::message_box("three", "", plat::MB_OK), plat::IDOK);
    EXPECT_EQ(plat::message_box("four", "", plat::MB_YESNO), plat::IDNO); // unanswered
    plat::sleep(7);
    // The argument goes in as Big5 and is written as UTF-8, and the line begins with the virtual
    // time, 7.
    plat::trace("line", "MACRO\\big5\\PR_01.CPP 3 %s", "\xC2\xF7\xB6\x7D");
    plat::platform_shutdown();
    EXPECT_EQ(read("trace.txt"), "0 box one [c] -> no\n"
                                 "0 box two [c] -> yes\n"
                                 "0 box three [] -> ok\n"
                                 "0 box four [] -> no\n"
                                 "7 line MACRO\\big5\\PR_01.CPP 3 離開\n");
}

// Whichever comes first decides the status: an end line gives 0, the time limit gives 3, and an
// end at 200 ms before a limit of 300 gives 0.
TEST_F(Headless, EndAndMaxMsCloseWithoutPromptAndSetTheExitStatus) {
    const struct {
        const char* replay;
        uint32_t max_ms;
        int status;
    } cases[] = {
        {"500 end\n", 0, 0},
        {"", 300, 3},
        {"200 end\n", 300, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.replay);
        ASSERT_TRUE(start(c.replay, plat::default_window_proc, c.max_ms));
        plat::Message m{};
        bool closed = false;
        // The bound of 2000 ms lets the loop finish and the check below fail if no close ever
        // comes.
        while (!closed && plat::tick_count() < 2000) {
            plat::sleep(20);
            while (plat::peek_message(&m, 1)) {
                if (m.type == plat::MSG_CLOSE) {
                    closed = true;
                    EXPECT_EQ(m.wparam, plat::CLOSE_CONFIRMED);
                }
            }
        }
        EXPECT_TRUE(closed);
        EXPECT_TRUE(plat::platform_stop_requested());
        EXPECT_EQ(plat::platform_exit_status(), c.status);
        // Shut down here so that the next case starts a new run in the same directory.
        plat::platform_shutdown();
    }
}

// Unlike an end line, this close carries 0 and not CLOSE_CONFIRMED, so a window procedure may
// still ask first. It closes only the window and does not ask the run to stop.
TEST_F(Headless, CloseBoxDestroysTheWindowThroughTheDefaultProcedure) {
    ASSERT_TRUE(start("10 close\n"));
    plat::sleep(10);
    plat::Message m{};
    bool closed = false;
    while (plat::peek_message(&m, 1)) {
        if (m.type == plat::MSG_CLOSE) {
            closed = true;
            EXPECT_EQ(m.wparam, 0u);
            plat::dispatch_message(m);
        }
    }
    EXPECT_TRUE(closed);
    EXPECT_FALSE(plat::window_exists());
    EXPECT_FALSE(plat::platform_stop_requested());
}

TEST_F(Headless, AudioOutHoldsWhatTheVirtualClockPlayed) {
    { std::ofstream(path("replay.txt")) << ""; }
    // The options are filled in here because start() has no way to name an audio file.
    plat::Options o;
    o.headless = true;
    o.replay = path("replay.txt");
    o.audio_out = path("out.wav");
    ASSERT_TRUE(plat::platform_init(o));
    plat::sleep(100); // before the device opens: nothing mixed
    ASSERT_TRUE(plat::audio_open());
    plat::sleep(1000);
    plat::audio_close();
    plat::sleep(1000);
    plat::platform_shutdown();
    const std::string wav = read("out.wav");
    // Only the second between open and close is in the file: 44100 frames of 4 bytes behind a
    // 44-byte header. The sleeps before and after add nothing.
    ASSERT_EQ(wav.size(), 44u + 44100u * 4u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    auto le32 = [&](size_t at) {
        // Each char goes through uint8_t first, since a signed char of 0x80 or more would spread
        // its sign over the higher bytes.
        return uint32_t(uint8_t(wav[at])) | uint32_t(uint8_t(wav[at + 1])) << 8 |
               uint32_t(uint8_t(wav[at + 2])) << 16 | uint32_t(uint8_t(wav[at + 3])) << 24;
    };
    // The RIFF size leaves out the first 8 bytes of the file, so it is the data plus 36.
    EXPECT_EQ(le32(4), 36u + 44100u * 4u);
    EXPECT_EQ(le32(24), 44100u);
    EXPECT_EQ(le32(40), 44100u * 4u);
}

// Four messages are posted and two remain, the paint ahead of the move as first posted. A null
// procedure means no window is made, so none of a window's own messages mix into the count.
TEST_F(Headless, QueueKeepsOnePaintAndMergesMouseMoves) {
    ASSERT_TRUE(start("", nullptr));
    plat::Message paint{plat::MSG_PAINT, 0}, move{plat::MSG_MOUSEMOVE, 0};
    plat::detail::post_message(paint);
    plat::detail::post_message(move);
    plat::detail::post_message(move);
    plat::detail::post_message(paint);
    EXPECT_EQ(plat::detail::queued_message_count(), 2);
    plat::post_quit_message(0);
    plat::Message m{};
    ASSERT_TRUE(plat::get_message(&m));
    EXPECT_EQ(m.type, plat::MSG_PAINT);
    ASSERT_TRUE(plat::get_message(&m));
    EXPECT_EQ(m.type, plat::MSG_MOUSEMOVE);
    EXPECT_FALSE(plat::get_message(&m)); // the quit message comes last
}

} // namespace

namespace {

TEST_F(HeadlessTest, ARunThatIgnoresTheStopIsEndedWithStatus3) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The end line asks for the stop at 10 ms, but this loop only sleeps and never takes the close
    // message. Status 3 marks the forced end and cannot be mistaken for the 10 of a failed start.
    EXPECT_EXIT(
        {
            if (!start("10 end\n", nullptr)) std::_Exit(10);
            // Never looks at its messages: the backend gives it 10 s of virtual time.
            for (;;)
                plat::sleep(20);
        },
        ::testing::ExitedWithCode(3), "still running 10000 ms of virtual time");
}

} // namespace
