/*
 * Answers a headless run's questions about the game from live state, as JSON text or a yes/no
 * value.
 */
#include <cstdio>
#include <cstring>

#include "a_lib/a_screen_state.h"
#include "game/app/app.h"
#include "game/play/play_screen.h"
#include "game/state/flag_store.h"
#include "game/state/system_data.h"

// Returns bare members without enclosing braces, so the text is valid JSON only once wrapped in an
// object.
std::string app_state_dump() {
    std::string out;
    char number[32];
    std::snprintf(number, sizeof number, "%d", static_cast<int>(screen_selector));
    out += "\"selector\": ";
    out += number;
    out += ", \"screen\": \"" + plat::json_escape(screen_name()) + "\"";
    // Converted before escaping, since a Big5 trail byte can equal a backslash.
    out += ", \"script\": \"" + plat::json_escape(plat::big5_to_utf8(script_path())) + "\"";
    std::snprintf(number, sizeof number, "%d", script_line());
    out += ", \"line\": ";
    out += number;
    out += ", \"flags\": " + flags_json();
    return out;
}

int app_await_probe(const char* what, const char* arg) {
    if (std::strcmp(what, "choice") == 0) return play_screen_waits_for_choice();
    if (std::strcmp(what, "screen") == 0) return std::strcmp(screen_name(), arg) == 0;
    // An unknown question reads the same as "not yet".
    return 0;
}
