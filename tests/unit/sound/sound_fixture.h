// Shared helpers of the sound tests: wave files built byte by byte, a scratch game folder
// as the file root, and the headless platform (virtual clock, mixer pulled by sleep).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "a_lib/a_dsound.h"
#include "a_lib/a_file.h"
#include "a_lib/a_input.h"
#include "platform/media/media.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

inline void le16(std::string* s, uint32_t v) {
    s->push_back(char(v & 0xFF));
    s->push_back(char((v >> 8) & 0xFF));
}
inline void le32(std::string* s, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s->push_back(char((v >> (8 * i)) & 0xFF));
}

inline std::string chunk(const char* id, const std::string& body) {
    std::string c(id, 4);
    le32(&c, uint32_t(body.size()));
    c += body;
    if (body.size() & 1) c.push_back('\0');
    return c;
}

inline std::string fmt_body(int tag, int channels, int rate, int bits) {
    std::string f;
    int align = channels * bits / 8;
    le16(&f, uint32_t(tag));
    le16(&f, uint32_t(channels));
    le32(&f, uint32_t(rate));
    le32(&f, uint32_t(rate * align));
    le16(&f, uint32_t(align));
    le16(&f, uint32_t(bits));
    return f;
}

inline std::string riff(const std::string& chunks) {
    std::string r = "RIFF";
    le32(&r, uint32_t(4 + chunks.size()));
    return r + "WAVE" + chunks;
}

// 16-bit samples of a sine tone (or silence with amplitude 0).
inline std::string tone16(int channels, int rate, int frames, double hz, int amplitude) {
    std::string d;
    for (int i = 0; i < frames; ++i) {
        int v = int(std::lround(amplitude * std::sin(2 * M_PI * hz * i / rate)));
        for (int c = 0; c < channels; ++c)
            le16(&d, uint32_t(uint16_t(int16_t(v))));
    }
    return d;
}

inline std::string wav16(int channels, int rate, int frames, double hz = 440, int amp = 8000) {
    return riff(chunk("fmt ", fmt_body(1, channels, rate, 16)) +
                chunk("data", tone16(channels, rate, frames, hz, amp)));
}

inline void put_file(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

inline std::string file_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A piece of music or a movie read from memory.
class BytesSource : public plat::MediaSource {
  public:
    explicit BytesSource(std::string bytes) : bytes_(std::move(bytes)) {}
    int Read(uint8_t* buffer, int size) override {
        size_t n = std::min(bytes_.size() - at_, size_t(size));
        std::memcpy(buffer, bytes_.data() + at_, n);
        at_ += n;
        return int(n);
    }
    int Seek(int64_t offset) override {
        if (offset < 0 || size_t(offset) > bytes_.size()) return 0;
        at_ = size_t(offset);
        return 1;
    }
    int64_t Tell() override { return int64_t(at_); }
    int64_t Size() override { return int64_t(bytes_.size()); }

  private:
    std::string bytes_;
    size_t at_ = 0;
};

// A scratch game folder that is the file root for the test, and a headless platform.
class HeadlessGame : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/orv_sound_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        set_file_root(dir.c_str());
        Start("");
    }
    void TearDown() override {
        Stop();
        set_file_root("");
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // (Re)starts the headless platform with the given replay text ("" = none).
    void Start(const std::string& replay) {
        plat::Options o;
        o.headless = true;
        if (!replay.empty()) {
            o.replay = (dir / "replay.txt").string();
            std::ofstream(o.replay) << replay;
        }
        ASSERT_EQ(plat::platform_init(o), 1);
        ASSERT_EQ(plat::window_create("Orvinel", 0, 0, 800, 600, plat::STYLE_POPUP), 1);
        started = true;
        tick_clock_reset();
        reset_input_state();
    }
    void Stop() {
        if (!started) return;
        g_sound_manager.release_channels();
        shutdown_sound_device();
        plat::platform_shutdown();
        started = false;
    }
    // Moves the virtual clock (and so the mixer) on by ms.
    static void Wait(uint32_t ms) { plat::sleep(ms); }
    // Runs an ffmpeg command line quietly; the tests need its encoders.
    static bool Ffmpeg(const std::string& args) {
        std::string cmd = "ffmpeg -nostdin -hide_banner -loglevel error -y " + args;
        return std::system(cmd.c_str()) == 0;
    }

    fs::path dir;
    bool started = false;
};
