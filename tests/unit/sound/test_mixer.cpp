// The mixer on its own (rendered directly, no backend pulling it).
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/mixer.h"
#include "sound_fixture.h"

namespace {

using namespace plat;

// Samples are interleaved in pairs, so frame n sits at out[2n] and out[2n + 1]. Rendering moves
// playing effects and streams on, so a second call carries on where the first ended.
std::vector<int16_t> render(int frames) {
    std::vector<int16_t> out(size_t(frames) * 2);
    mixer_render(out.data(), frames);
    return out;
}

// Side is 0 or 1, the offset within a frame. Widening to int before abs keeps -32768 from
// overflowing.
int peak(const std::vector<int16_t>& s, int side) {
    int p = 0;
    for (size_t i = size_t(side); i < s.size(); i += 2)
        p = std::max(p, std::abs(int(s[i])));
    return p;
}

// Looks at side 0 alone and counts zero as positive, so a wave that touches zero between two signs
// is counted once. A tone gives two changes a period.
int crossings(const std::vector<int16_t>& s) {
    int n = 0;
    for (size_t i = 2; i < s.size(); i += 2)
        n += (s[i - 2] < 0) != (s[i] < 0);
    return n;
}

// Ties an effect to a scope: a failed ASSERT returns from the test early, and the destructor still
// gives the channel back, which later tests that expect a count of 0 rely on.
struct Created {
    explicit Created(const PcmFormat& f, const std::string& data)
        : id(effect_create(f, data.data(), data.size())) {}
    ~Created() { effect_release(id); }
    int id;
};

// The division drops fractions: stereo 16-bit gives 4 bytes a frame, mono 4-bit gives 0. The
// format tag keeps its default unless the caller sets it.
PcmFormat pcm(int channels, int rate, int bits) {
    PcmFormat f;
    f.channels = channels;
    f.rate = rate;
    f.bits = bits;
    f.block_align = channels * bits / 8;
    return f;
}

TEST(Mixer, ToneAtKnownVolumeGivesExpectedLevel) {
    // A mono tone at 44.1 kHz reaches both sides at full level, scaled by the volume's
    // gain: -6 dB is 10^(-600/2000) = 0.501.
    Created e(pcm(1, MIX_RATE, 16), tone16(1, MIX_RATE, MIX_RATE, 441, 10000));
    ASSERT_GE(e.id, 0);
    struct Case {
        int32_t volume;
        int expect;
    };
    // Volumes are hundredths of a decibel: -2000 gives 10^-1, so 10000 becomes 1000, and -10000
    // gives 10^-5, which leaves 0.1 and so silence.
    for (Case c : {Case{0, 10000}, Case{-600, 5012}, Case{-2000, 1000}, Case{-10000, 0}}) {
        SCOPED_TRACE(c.volume);
        ASSERT_EQ(effect_set_volume(e.id, c.volume), 1);
        effect_play(e.id, 1, 0);
        std::vector<int16_t> out = render(4410);
        EXPECT_NEAR(peak(out, 0), c.expect, 3);
        EXPECT_NEAR(peak(out, 1), c.expect, 3);
        effect_stop(e.id);
    }
}

TEST(Mixer, ConvertsRateDepthAndChannelsOnce) {
    // 1 kHz at 22050 Hz stereo keeps its pitch (2000 sign changes a second) and length.
    Created s(pcm(2, 22050, 16), tone16(2, 22050, 22050, 1000, 12000));
    ASSERT_GE(s.id, 0);
    // The length is counted in frames at the mixer's rate, not the source's: 22050 frames at 22050
    // Hz are one second, hence MIX_RATE.
    EXPECT_NEAR(double(effect_length(s.id)), MIX_RATE, 64);
    effect_play(s.id, 1, 0);
    std::vector<int16_t> out = render(MIX_RATE);
    EXPECT_NEAR(crossings(out), 2000, 4);
    EXPECT_NEAR(peak(out, 0), 12000, 150);
    effect_stop(s.id);

    // 8-bit samples are unsigned around 128: 128 + 64 is a quarter of full scale.
    Created b(pcm(1, MIX_RATE, 8), std::string(1000, char(0xC0)));
    ASSERT_GE(b.id, 0);
    effect_play(b.id, 1, 0);
    out = render(500);
    // 0xC0 is 192, and (192 - 128) * 256 = 16384. Indexes 200 and 201 are the two sides of frame
    // 100, well inside the 1000 frames.
    EXPECT_EQ(out[200], 64 * 256);
    EXPECT_EQ(out[201], 64 * 256);
    effect_stop(b.id);
}

TEST(Mixer, RefusesWhatItCannotPlay) {
    // 400 bytes make 200 mono 16-bit frames, so the refusals that pass the full size come from the
    // format and not from a lack of data.
    std::string data(400, '\x10');
    PcmFormat adpcm = pcm(1, 22050, 4);
    adpcm.format_tag = 2;
    EXPECT_EQ(effect_create(adpcm, data.data(), data.size()), -1);
    EXPECT_EQ(effect_create(pcm(0, 22050, 16), data.data(), data.size()), -1);
    EXPECT_EQ(effect_create(pcm(1, 0, 16), data.data(), data.size()), -1);
    EXPECT_EQ(effect_create(pcm(1, 22050, 24), data.data(), data.size()), -1);
    // A stereo 16-bit frame takes 4 bytes, one more than is offered.
    EXPECT_EQ(effect_create(pcm(2, 22050, 16), data.data(), 3), -1) << "less than one frame";
    // A refused creation must not use up a channel, or the loop below could not fill them all.
    EXPECT_EQ(effect_count(), 0);

    // Eight channels, no ninth.
    std::vector<int> ids;
    for (int i = 0; i < MIX_EFFECT_CHANNELS; ++i)
        ids.push_back(effect_create(pcm(1, MIX_RATE, 16), data.data(), data.size()));
    EXPECT_EQ(std::count(ids.begin(), ids.end(), -1), 0);
    EXPECT_EQ(effect_create(pcm(1, MIX_RATE, 16), data.data(), data.size()), -1);
    for (int id : ids)
        effect_release(id);
    EXPECT_EQ(effect_count(), 0);
}

TEST(Mixer, OnceEndsLoopWrapsVolumeOutOfRangeStays) {
    // A silent buffer of 100 frames whose first sample is set to 0x2710 = 10000, low byte first.
    // That single click marks each start of the buffer in the output.
    Created e(pcm(1, MIX_RATE, 16), tone16(1, MIX_RATE, 100, 0, 0).replace(0, 2, "\x10\x27"));
    ASSERT_GE(e.id, 0);
    ASSERT_EQ(effect_length(e.id), 100u);
    effect_play(e.id, 1, 0);
    render(150);
    EXPECT_EQ(effect_is_playing(e.id), 0);
    EXPECT_EQ(effect_position(e.id), 0u) << "a buffer that played out stands at its start";

    effect_play(e.id, 1, 1);
    // 250 frames are two and a half rounds of 100, so the position ends at 250 - 200 = 50 and the
    // click returns at frame 100, which is out[200].
    std::vector<int16_t> out = render(250);
    EXPECT_EQ(effect_is_playing(e.id), 1);
    EXPECT_EQ(effect_position(e.id), 50u);
    EXPECT_EQ(out[0], 10000);
    EXPECT_EQ(out[200], 10000) << "the loop starts over at frame 100";
    EXPECT_EQ(out[2], 0);

    EXPECT_EQ(effect_set_volume(e.id, -1000), 1);
    // Values on either side of the range -10000 to 0 are refused and leave the earlier -1000 in
    // force.
    EXPECT_EQ(effect_set_volume(e.id, 20), 0);
    EXPECT_EQ(effect_set_volume(e.id, -10001), 0);
    EXPECT_EQ(effect_get_volume(e.id), -1000);
    effect_stop(e.id);
}

TEST(Mixer, StreamsDropStaleWritesAndCountWhatPlayed) {
    // Each reset hands out a generation that writes must carry, so a writer still holding an older
    // one cannot add frames to the new stream.
    uint32_t gen = stream_reset(STREAM_MOVIE);
    stream_set_paused(STREAM_MOVIE, 0);
    stream_set_volume_db(STREAM_MOVIE, 0);
    // 200 samples are 100 stereo frames; the stream calls count frames.
    std::vector<int16_t> frames(200, 3000);
    EXPECT_EQ(stream_write(STREAM_MOVIE, gen, frames.data(), 100), 100);
    EXPECT_EQ(stream_write(STREAM_MOVIE, gen - 1, frames.data(), 100), 0) << "an old generation";
    std::vector<int16_t> out = render(150);
    EXPECT_EQ(out[0], 3000);
    EXPECT_EQ(out[199], 3000);
    EXPECT_EQ(out[200], 0) << "frames past what was written are silence";
    // 150 frames were rendered, but the 50 of silence after the data ran out do not count as
    // played.
    EXPECT_EQ(stream_played(STREAM_MOVIE), 100u);

    // While paused, nothing plays and the frames wait.
    EXPECT_EQ(stream_write(STREAM_MOVIE, gen, frames.data(), 100), 100);
    stream_set_paused(STREAM_MOVIE, 1);
    out = render(50);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(stream_buffered(STREAM_MOVIE), 100);
    EXPECT_EQ(stream_finished(STREAM_MOVIE), 0);
    // The end is marked while 100 frames still wait, and the stream is expected to be finished
    // after the render below has drained them.
    stream_mark_end(STREAM_MOVIE, gen);
    stream_set_paused(STREAM_MOVIE, 0);
    render(100);
    EXPECT_EQ(stream_finished(STREAM_MOVIE), 1);

    // The ring never takes more than its capacity.
    gen = stream_reset(STREAM_MOVIE);
    std::vector<int16_t> big(size_t(STREAM_CAPACITY + 10) * 2, 1);
    EXPECT_EQ(stream_write(STREAM_MOVIE, gen, big.data(), STREAM_CAPACITY + 10), STREAM_CAPACITY);
    EXPECT_EQ(stream_space(STREAM_MOVIE), 0);
    // The stream outlives the test, so it is left empty and paused to keep it out of what later
    // tests render.
    stream_reset(STREAM_MOVIE);
    stream_set_paused(STREAM_MOVIE, 1);
}

TEST(Mixer, StreamWritesAcrossTheRingsEndPlayInOrder) {
    // The ring's read position is moved near its end, then a write runs past it: the
    // frames play back in the order written, the taken count capped by the room.
    struct Case {
        // Start is how far the positions are moved first, frames how many are then offered, taken
        // how many the ring should accept.
        int start, frames, taken;
    } cases[] = {
        {STREAM_CAPACITY - 100, 300, 300},                            // wraps after 100 frames
        {STREAM_CAPACITY - 100, 100, 100},                            // ends on the last frame
        {STREAM_CAPACITY - 1, STREAM_CAPACITY + 10, STREAM_CAPACITY}, // fills the ring
        {STREAM_CAPACITY, 50, 50},                                    // starts at the start
    };
    // Full volume, since the output is compared with the input sample for sample.
    stream_set_volume_db(STREAM_MOVIE, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        uint32_t gen = stream_reset(STREAM_MOVIE);
        stream_set_paused(STREAM_MOVIE, 0);
        // Writing and then playing this silence moves the read and write positions on together and
        // leaves the ring empty. With start at STREAM_CAPACITY - 100, a write of 300 puts 100
        // frames before the end and 200 at the beginning.
        std::vector<int16_t> silence(size_t(c.start) * 2, 0);
        ASSERT_EQ(stream_write(STREAM_MOVIE, gen, silence.data(), c.start), c.start);
        render(c.start);
        std::vector<int16_t> frames(size_t(c.frames) * 2);
        // A ramp in steps of 7 from -31500 to 8999 * 7 - 31500 = 31493, which fits 16 bits.
        // Neighbouring samples differ, so lost or swapped frames show.
        for (size_t i = 0; i < frames.size(); ++i)
            frames[i] = int16_t(int(i % 9000) * 7 - 31500);
        EXPECT_EQ(stream_write(STREAM_MOVIE, gen, frames.data(), c.frames), c.taken);
        // Frames beyond the room were refused, so just the accepted front part is expected back.
        frames.resize(size_t(c.taken) * 2);
        EXPECT_EQ(render(c.taken), frames);
        EXPECT_EQ(stream_buffered(STREAM_MOVIE), 0);
    }
    stream_reset(STREAM_MOVIE);
    stream_set_paused(STREAM_MOVIE, 1);
}

} // namespace
