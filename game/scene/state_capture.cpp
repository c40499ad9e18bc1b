#include "game/scene/state_capture.h"

void capture_state(PlayScreen&) {
    // The save record does not exist yet: nothing is captured.
}

void restore_state(PlayScreen&) {
    // The load buffer does not exist yet: a loaded game starts from the set-up state.
}
