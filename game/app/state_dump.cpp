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
    out += ", \"flags\": {";
    bool first = true;
    for (FlagTable t : {TABLE_SR, TABLE_SF, TABLE_LR, TABLE_LF}) {
        const int32_t* values = flag_values(t);
        const int rows = flag_row_count(t);
        for (int r = 0; values && r < rows; ++r) {
            const char* name = flag_name(t, r);
            if (!name || !*name) continue;
            std::snprintf(number, sizeof number, "%d", static_cast<int>(values[r]));
            if (!first) out += ", ";
            first = false;
            out += '"';
            out += plat::json_escape(name);
            out += "\": ";
            out += number;
        }
    }
    out += "}";
    return out;
}
