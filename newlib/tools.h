// Game-side helpers of the engine services.
#pragma once

// Allocates through a_alloc and, while that fails, shows the "malloc error" box and tries
// again, so game code never sees a null block. A negative size can never succeed and gives
// null (with a log line) instead of an endless run of boxes.
void* alloc_or_retry(int size);
