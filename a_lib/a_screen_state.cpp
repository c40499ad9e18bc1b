/*
 * Holds process-wide state in file-scope variables: the running screen's name, the script position
 * and the warp target. Nested screens form a stack without a container: each caller keeps the name
 * it got from enter_screen and hands it back to leave_screen, innermost first.
 */
#include "a_lib/a_screen_state.h"

#include <cstring>

#include "platform/platform.h"

namespace {

// Screen names are string literals of the screens; the script path is copied, since the
// interpreter's buffer changes.
const char* g_screen = "";
char g_script[260] = "";
int g_line = 0;

} // namespace

const char* enter_screen(const char* name) {
    const char* previous = g_screen;
    g_screen = name ? name : "";
    plat::trace("screen", "%s start", g_screen);
    return previous;
}

void leave_screen(const char* previous) {
    // Traced before the restore, while g_screen still names the screen that ends.
    plat::trace("screen", "%s end", g_screen);
    g_screen = previous ? previous : "";
}

const char* screen_name() {
    return g_screen;
}

void set_script_position(const char* path, int line) {
    if (!path) path = "";
    std::strncpy(g_script, path, sizeof g_script - 1);
    g_script[sizeof g_script - 1] = '\0';
    g_line = line;
}

const char* script_path() {
    return g_script;
}
int script_line() {
    return g_line;
}

namespace {

char g_warp_script[64] = "";
char g_warp_label[64] = "";

// A null src empties the field; a longer text is cut to room - 1 bytes, 63 for the warp fields.
void copy_field(char* dst, size_t room, const char* src) {
    std::strncpy(dst, src ? src : "", room - 1);
    dst[room - 1] = '\0';
}

} // namespace

void set_warp_target(const char* script, const char* label) {
    copy_field(g_warp_script, sizeof g_warp_script, script);
    copy_field(g_warp_label, sizeof g_warp_label, label);
}

const char* warp_script() {
    return g_warp_script;
}
const char* warp_label() {
    return g_warp_label;
}
