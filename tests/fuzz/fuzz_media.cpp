// Arbitrary bytes as a movie (and so as the container and codecs music uses too), read
// from memory through the decoders' I/O context: no crash, no read outside the input, no
// file opened, and the movie played for a bounded time ends cleanly.
#include <dlfcn.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/media/ffmpeg.h"
#include "platform/media/media.h"

namespace {

class MemorySource : public plat::MediaSource {
public:
    MemorySource(const uint8_t* data, size_t size) : bytes_(data, data + size) {}
    int Read(uint8_t* buffer, int size) override {
        if (size <= 0 || at_ >= bytes_.size()) return 0;
        size_t n = bytes_.size() - at_;
        if (n > size_t(size)) n = size_t(size);
        std::memcpy(buffer, bytes_.data() + at_, n);
        at_ += n;
        return int(n);
    }
    int Seek(int64_t offset) override {
        if (offset < 0) return 0;
        at_ = size_t(offset);  // past the end reads as the end
        return 1;
    }
    int64_t Tell() override { return int64_t(at_); }
    int64_t Size() override { return int64_t(bytes_.size()); }

private:
    std::vector<uint8_t> bytes_;
    size_t at_ = 0;
};

// Once, with FFmpeg loaded: its log off (its notes on damaged input are no findings, and
// they were several lines an input), and no single FFmpeg block above MAX_BLOCK. A damaged
// header may claim any picture size, and a decoder that zeroes 50 MB for one spends
// most of the input's time faulting in fresh pages; a refused block is an allocation
// failure, which the decoder reports and the movie player treats as a stream that does
// not open or a packet that does not decode. The game's movies need a few hundred KiB.
constexpr size_t MAX_BLOCK = size_t{4} << 20;

void limit_ffmpeg() {
    static const bool done = [] {
        if (!plat::ffmpeg_load(plat::FFMPEG_DECODE)) return false;
        plat::ff.av_log_set_level(AV_LOG_QUIET);
        // The table holds no av_max_alloc: take it from the library av_malloc came from.
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(plat::ff.av_malloc), &info) && info.dli_fname) {
            if (void* avutil = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD)) {
                if (auto max_alloc =
                        reinterpret_cast<void (*)(size_t)>(dlsym(avutil, "av_max_alloc")))
                    max_alloc(MAX_BLOCK);
            }
        }
        return true;
    }();
    (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    limit_ffmpeg();
    plat::Movie* movie =
        plat::movie_open(std::make_unique<MemorySource>(data, size), 32, 24);
    if (!movie) return 0;
    // An eighth of a second of movie time, in the steps the movie loop takes (the sound
    // is decoded 400 ms ahead of it): past the first frames of every stream, where the
    // decoders meet what the container gave them. The frames after those run the same
    // code again, at most of the cost of an input.
    for (int64_t t = 0; t <= 120 && !plat::movie_exhausted(movie, t); t += 40) {
        plat::movie_advance(movie, t);
        const uint8_t* picture = plat::movie_picture(movie);
        if (picture) {
            // The first and the last byte of the picture: under ASan a short one is caught.
            volatile uint8_t ends = picture[0] ^ picture[32 * 24 * 4 - 1];
            (void)ends;
        }
    }
    plat::movie_close(movie);
    return 0;
}
