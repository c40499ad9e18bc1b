#include <cstdio>

#include "a_lib/a_screen_state.h"
#include "game/app/app.h"
#include "game/state/flag_store.h"
#include "game/state/system_data.h"

std::string app_state_dump() {
    std::string out;
    char number[32];
    std::snprintf(number, sizeof number, "%d", static_cast<int>(screen_selector));
    out += "\"selector\": ";
    out += number;
    out += ", \"screen\": \"" + plat::json_escape(screen_name()) + "\"";
    out += ", \"script\": \"" + plat::json_escape(plat::big5_to_utf8(script_path())) + "\"";
    std::snprintf(number, sizeof number, "%d", script_line());
    out += ", \"line\": ";
    out += number;
    out += ", \"flags\": " + flags_json();
    return out;
}
