#include "game/play/log_viewer.h"

void run_log_viewer(std::deque<LogEntry>) {
    // The viewer is not built yet: it closes at once, as if the player had left it.
}
