// Big5 <-> UTF-8 over arbitrary bytes: the forgiving forms never fail, nothing ever converts
// into the game's own codes 0xC6A1-0xC8FE, and the strict forms agree with the forgiving
// ones up to the character they stop at.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/platform.h"

namespace {

void check_no_reserved(const std::string& big5) {
    for (size_t i = 0; i + 1 < big5.size(); ++i) {
        const unsigned c = static_cast<unsigned char>(big5[i]);
        if (c < 0x80) continue;
        const unsigned code = (c << 8) | static_cast<unsigned char>(big5[i + 1]);
        if (code >= 0xC6A1 && code <= 0xC8FE) std::abort();
        ++i;
    }
}

// A strict conversion gives what the forgiving one gives, or stops inside the text with a
// message, after converting exactly what the forgiving one converted before that point.
using Strict = int (*)(const std::string&, std::string*, plat::EncodingProblem*);
void check_strict(const std::string& in, Strict strict, const std::string& forgiving) {
    std::string out;
    plat::EncodingProblem problem;
    if (strict(in, &out, &problem)) {
        if (out != forgiving) std::abort();
        return;
    }
    if (problem.offset >= in.size() || problem.column < 1 || problem.message.empty()) std::abort();
    if (forgiving.compare(0, out.size(), out) != 0) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string in(reinterpret_cast<const char*>(data), size);
    const std::string utf8 = plat::big5_to_utf8(in);
    const std::string big5 = plat::utf8_to_big5(in);
    check_no_reserved(big5);
    check_strict(in, plat::big5_to_utf8_strict, utf8);
    check_strict(in, plat::utf8_to_big5_strict, big5);
    // Whatever came out of the Big5 side converts back without a reserved code either.
    check_no_reserved(plat::utf8_to_big5(utf8));
    return 0;
}
