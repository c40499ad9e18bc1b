// The RIFF WAVE reader and the .WBV reader and writer.
#include <cstring>

#include "a_lib/a_util.h"
#include "a_lib/wave.h"
#include "sound_fixture.h"

namespace {

const std::string kFmt = chunk("fmt ", fmt_body(1, 1, 22050, 16));
const std::string kData = chunk("data", std::string("\x01\x02\x03\x04", 4));

// One input for the reader; data_size is compared just when ok is true.
struct RiffCase {
    const char* what;
    std::string bytes;
    bool ok;
    uint32_t data_size;
};

// Overwrites the size field at bytes 4 to 7, low byte first, and leaves the rest alone, so the
// header can claim more than the file holds.
std::string with_riff_size(std::string r, uint32_t size) {
    r[4] = char(size & 0xFF);
    r[5] = char((size >> 8) & 0xFF);
    r[6] = char((size >> 16) & 0xFF);
    r[7] = char((size >> 24) & 0xFF);
    return r;
}

std::vector<RiffCase> riff_cases() {
    // A format body of 16 bytes, a two-byte extra size of 4, then those 4 bytes: 22 in all.
    std::string adpcm_fmt = fmt_body(2, 1, 22050, 4);
    le16(&adpcm_fmt, 4);
    adpcm_fmt += "\x07\x08\x09\x0A";
    std::string short_extra = fmt_body(2, 1, 22050, 4);
    le16(&short_extra, 10); // says 10 extra bytes, has none
    // Put together by hand so that the size can be false: it claims 1000 bytes and 4 follow.
    std::string data_past_end = "data";
    le32(&data_past_end, 1000);
    data_past_end += "abcd";
    std::string odd = chunk("data", "abc"); // padded to 4 bytes
    std::string good = riff(kFmt + kData);
    // In the case without the pad byte, the cut keeps the 12-byte RIFF header, the fmt chunk and
    // 11 bytes of the data chunk: 8 of header and 3 of data. "Not WAVE" gives its length of 12
    // because the text holds zero bytes that would otherwise end it.
    return {
        {"plain PCM", good, true, 4},
        {"unknown chunks skipped, odd ones padded",
         riff(chunk("LIST", "INFOabc") + kFmt + chunk("fact", "xy") + kData), true, 4},
        {"data before fmt", riff(kData + kFmt), true, 4},
        {"odd data without its last pad byte", riff(kFmt + odd).substr(0, 12 + kFmt.size() + 11),
         true, 3},
        {"non-PCM with extra bytes", riff(chunk("fmt ", adpcm_fmt) + kData), true, 4},
        {"no fmt chunk", riff(kData), false, 0},
        {"no data chunk", riff(kFmt), false, 0},
        {"fmt shorter than 16",
         riff(chunk("fmt ", fmt_body(1, 1, 22050, 16).substr(0, 14)) + kData), false, 0},
        {"extra size past the fmt chunk", riff(chunk("fmt ", short_extra) + kData), false, 0},
        {"data size past the end", riff(kFmt + data_past_end), false, 0},
        {"RIFF size past the end", with_riff_size(good, 4000), false, 0},
        {"file cut inside data", good.substr(0, good.size() - 3), false, 0},
        {"not WAVE", std::string("RIFF\x04\0\0\0AVI ", 12), false, 0},
        {"not RIFF", "RIFX" + good.substr(4), false, 0},
        {"shorter than a header", "RIFF", false, 0},
        {"empty", "", false, 0},
    };
}

TEST(RiffReader, AcceptsWellFormedFilesAndRefusesDamagedOnes) {
    for (const RiffCase& c : riff_cases()) {
        SCOPED_TRACE(c.what);
        // Taken anew for each case, so a leak is reported under the case that caused it.
        AllocCounters before = alloc_counters();
        WaveData w;
        int ok = parse_riff_wave(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                 uint32_t(c.bytes.size()), &w);
        EXPECT_EQ(ok, c.ok ? 1 : 0);
        if (ok) {
            // The size leaves out padding: "abc" counts as 3 although its chunk is padded to 4.
            EXPECT_EQ(w.data_size, c.data_size);
            ASSERT_NE(w.data, nullptr);
            free_wave(&w);
        } else {
            // A refusal must leave no data pointer behind, as this branch does not call free_wave.
            EXPECT_EQ(w.data, nullptr);
        }
        // A refused file leaves nothing allocated, an accepted one nothing after free.
        EXPECT_EQ(alloc_counters().live_count, before.live_count);
    }
}

TEST(RiffReader, ReadsTheFormatAndExtraBytes) {
    std::string f = fmt_body(2, 2, 11025, 4);
    // Three extra bytes make the fmt body 16 + 2 + 3 = 21 bytes, an odd length, so the reader must
    // also step over a pad byte to find the data chunk.
    le16(&f, 3);
    f += "xyz";
    std::string bytes = riff(chunk("fmt ", f) + kData);
    WaveData w;
    ASSERT_EQ(
        parse_riff_wave(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()), &w),
        1);
    EXPECT_EQ(w.format.format_tag, 2);
    EXPECT_EQ(w.format.channels, 2);
    EXPECT_EQ(w.format.samples_per_sec, 11025u);
    // Two channels of 4 bits make 2 * 4 / 8 = 1 byte.
    EXPECT_EQ(w.format.block_align, 1);
    EXPECT_EQ(w.format.bits_per_sample, 4);
    ASSERT_EQ(w.format.extra_size, 3);
    EXPECT_EQ(std::memcmp(w.extra, "xyz", 3), 0);
    EXPECT_EQ(std::memcmp(w.data, "\x01\x02\x03\x04", 4), 0);
    free_wave(&w);
}

TEST(Wbv, LayoutRoundTripAndShortFiles) {
    std::string bytes = riff(chunk("fmt ", fmt_body(1, 2, 44100, 16)) + kData);
    WaveData w;
    ASSERT_EQ(
        parse_riff_wave(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()), &w),
        1);
    std::vector<uint8_t> out(wbv_size(w));
    // 16 bytes of format, 2 of extra size, 4 of data size and 4 of data make 26.
    ASSERT_EQ(out.size(), 26u);
    ASSERT_EQ(write_wbv(w, out.data(), uint32_t(out.size())), 26u);
    // The format, the data size at 18 and the data at 22, all little-endian.
    std::string expect = fmt_body(1, 2, 44100, 16);
    // The extra size is written even for PCM, as 0; it is what puts the data size at 18 and not at
    // 16.
    le16(&expect, 0);
    le32(&expect, 4);
    expect += "\x01\x02\x03\x04";
    EXPECT_EQ(std::string(out.begin(), out.end()), expect);
    EXPECT_EQ(write_wbv(w, out.data(), 25), 0u) << "a buffer too small is refused";

    // Both waves are freed on their own, and w must live until its data has been compared with the
    // copy.
    WaveData back;
    ASSERT_EQ(parse_wbv(out.data(), uint32_t(out.size()), &back), 1);
    EXPECT_EQ(back.format.samples_per_sec, 44100u);
    EXPECT_EQ(back.format.channels, 2);
    EXPECT_EQ(back.data_size, 4u);
    EXPECT_EQ(std::memcmp(back.data, w.data, 4), 0);
    free_wave(&back);
    // Cut anywhere short of its data, a .WBV is refused.
    for (uint32_t n : {0u, 10u, 21u, 22u, 25u}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(parse_wbv(out.data(), n, &back), 0);
        EXPECT_EQ(back.data, nullptr);
    }
    free_wave(&w);
}

} // namespace
