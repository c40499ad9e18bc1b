// Big5 <-> UTF-8 over arbitrary bytes: never fails, and nothing ever converts into the
// game's own codes 0xC6A1-0xC8FE.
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string in(reinterpret_cast<const char*>(data), size);
    const std::string utf8 = plat::big5_to_utf8(in);
    const std::string big5 = plat::utf8_to_big5(in);
    check_no_reserved(big5);
    // Whatever came out of the Big5 side converts back without a reserved code either.
    check_no_reserved(plat::utf8_to_big5(utf8));
    return 0;
}
