#include "a_lib/a_input.h"
#include "a_lib/a_screen_state.h"
#include "game/app/app.h"
#include "newlib/graph.h"

// Until the title screen takes over, the front end is the white picture the frame left in
// the back buffer: one frame step a pass, until the player has confirmed leaving.
void run_front_end() {
    const char* previous = enter_screen("front_end");
    while (!quit_flag()) {
        present_frame();
        input_poll(20);
    }
    leave_screen(previous);
}
