// The headless replay reader over arbitrary bytes: every line is either an event or a
// clear refusal with its line number.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/backend.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const int n =
        plat::detail::check_replay_text(reinterpret_cast<const char*>(data), size, &error);
    if (n < 0 && error.find("replay:") != 0) std::abort();
    return 0;
}
