#include "platform/audio/mixer.h"

#include <cstring>

namespace plat {

void mixer_render(int16_t* out, int frames) {
    std::memset(out, 0, sizeof(int16_t) * MIX_CHANNELS * static_cast<unsigned>(frames));
}

}  // namespace plat
