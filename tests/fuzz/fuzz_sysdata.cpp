// Arbitrary bytes as the system data file: the reader must take any length and content,
// and whatever it takes must write back unchanged.
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/state/content_tables.h"
#include "game/state/flag_store.h"
#include "game/state/system_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int n =
        size > static_cast<size_t>(SYSTEM_DATA_SIZE) ? SYSTEM_DATA_SIZE : static_cast<int>(size);
    clear_system_data();
    decode_system_data(data, n);

    static std::vector<uint8_t> out(SYSTEM_DATA_SIZE);
    encode_system_data(out.data());
    // Every byte that was read comes back, a field cut by the end included (it took the
    // bytes that were there, the rest 0).
    if (n > 0 && std::memcmp(out.data(), data, n) != 0) __builtin_trap();

    // What the game does with a loaded value that indexes something: the last lookup record.
    last_lookup() = {static_cast<int16_t>(get_flag("SR_GAME_COUNT") & 7),
                     static_cast<int16_t>(get_flag("SR_EZA"))};
    last_lookup_value() ^= 1;
    return 0;
}
