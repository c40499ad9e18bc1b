// Game-side helpers of the engine services.
#include "newlib/tools.h"

#include "a_lib/a_util.h"
#include "platform/platform.h"

// Refuses a negative size before the loop, because the loop's only way out is a block that A_ALLOC
// did deliver.
void* alloc_or_retry(int size) {
    if (size < 0) {
        write_log("error!! alloc_or_retry(%d)", size);
        return nullptr;
    }
    for (;;) {
        void* block = A_ALLOC(size);
        if (block) return block;
        plat::message_box("malloc error", "", plat::MB_OK);
    }
}
