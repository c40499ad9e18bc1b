#include "a_lib/a_input.h"
#include "a_lib/a_wingdi.h"
#include "game/app/app.h"
#include "game/menus/option_menu.h"

// "是否要結束遊玩" and "離開" in Big5.
const char CLOSE_PROMPT_TEXT[] = "\xAC\x4F\xA7\x5F\xAD\x6E\xB5\xB2\xA7\xF4\xB9\x43\xAA\xB1";
const char CLOSE_PROMPT_CAPTION[] = "\xC2\xF7\xB6\x7D";

intptr_t window_procedure(const plat::Message& msg) {
    switch (msg.type) {
    case plat::MSG_CLOSE: {
        // A close that needs no prompt (the run is ending anyway) counts as Yes.
        const int answer = msg.wparam == plat::CLOSE_CONFIRMED
                               ? plat::IDYES
                               : plat::message_box(CLOSE_PROMPT_TEXT, CLOSE_PROMPT_CAPTION,
                                                   plat::MB_ICONQUESTION | plat::MB_YESNO);
        if (answer != plat::IDYES) return 0;
        set_quit_flag();
        accept_input();
        return plat::default_window_proc(msg);
    }
    case plat::MSG_DESTROY:
        // A window replaced by a display-mode switch must not end the program.
        if (quit_flag()) plat::post_quit_message(0);
        return plat::default_window_proc(msg);
    case plat::MSG_PAINT:
        copy_back_buffer_to_window();
        return plat::default_window_proc(msg);
    case plat::MSG_SYSCOMMAND: {
        const uint32_t command = msg.wparam & 0xFFF0;
        // No screen saver and no monitor power-down while the game runs.
        if (command == plat::SC_SCREENSAVE || command == plat::SC_MONITORPOWER) return 0;
        copy_back_buffer_to_window();
        return plat::default_window_proc(msg);
    }
    case plat::MSG_SYSKEYDOWN:
        // Alt+Return switches between the window and full screen from any screen, exactly
        // as the option menu's display mode does.
        if (msg.wparam == plat::VK_RETURN) {
            toggle_window_mode();
            return 0;
        }
        return plat::default_window_proc(msg);
    default:
        return plat::default_window_proc(msg);
    }
}
