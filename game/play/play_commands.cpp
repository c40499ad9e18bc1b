#include "game/play/play_commands.h"

#include <cstdint>
#include <cstring>

#include "game/scene/scene_commands.h"
#include "game/script/script_services.h"
#include "game/script/script_line.h"
#include "game/state/system_data.h"

#define PLAY_COMMAND(fn)                                                                           \
    void fn([[maybe_unused]] PlayScreen& ps, [[maybe_unused]] const ParsedLine& line,              \
            [[maybe_unused]] DisplayRequest& req, [[maybe_unused]] const ScriptCommand& cmd)

namespace {

// Effects are skipped while fast forwarding, so that skipped scenes stay quiet.
void sound_effect(const PlayScreen& ps, const ParsedLine& line, int channel, int divisor) {
    if (ps.fast_forward || !line.given(1)) return;
    int volume = line.given(2) ? line.num(2) : 100;
    int level =
        static_cast<int>(static_cast<int64_t>(volume) * option_settings.se_volume / divisor);
    script_services().play_se(line.arg(1), level, channel);
}

void channel_fade(const PlayScreen& ps, const ParsedLine& line, int channel) {
    if (ps.fast_forward) return;
    int level =
        static_cast<int>(static_cast<int64_t>(line.num(1)) * option_settings.se_volume / 128);
    script_services().start_channel_fade(channel, line.num(2), level);
}

// ---------------------------------------------------------------------------------------
// Message lines: "MES,name,text" names the speaker, "MES,text" keeps the last one.

PLAY_COMMAND(cmd_message) {
    if (line.count >= 3) {
        copy_big5(ps.speaker_name, SPEAKER_NAME_SIZE, line.tokens[1]);
        ps.name_changed = 1;
        req.code = REQ_MESSAGE;
        req.a[0] = line.tokens[2];
    } else if (line.count == 2) {
        req.code = REQ_MESSAGE;
        req.a[0] = line.tokens[1];
    }
}

// ---------------------------------------------------------------------------------------
// Player controls

// ENA_MENU, DIS_MENU: fixed[0] 1 enables the system menu.
PLAY_COMMAND(cmd_menu) {
    ps.menu_enabled = static_cast<uint8_t>(cmd.fixed[0]);
}
PLAY_COMMAND(cmd_ena_skip) {
    ps.skip_enabled = 1;
}
PLAY_COMMAND(cmd_dis_skip) {
    ps.skip_enabled = 0;
    stop_auto_and_skip(ps);
}

// ---------------------------------------------------------------------------------------
// Message window

PLAY_COMMAND(cmd_win_col) {
    const char* style = arg_text(line, 1);
    if (std::strcmp(style, "WIN_VAMERE") == 0) {
        ps.window_style = 1;
    } else if (std::strcmp(style, "WIN_DORMEK") == 0) {
        ps.window_style = 2;
    } else {
        ps.window_style = 0;
    }
}
PLAY_COMMAND(cmd_win_off) {
    ps.window_closing = 1;
    ps.open_close_step = 0;
    ps.open_close_time = script_services().now();
}
PLAY_COMMAND(cmd_scrmode) {
    if (std::strcmp(arg_text(line, 1), "SCR_FULL") == 0) {
        ps.full_screen_text = 1;
    } else {
        ps.window_open = 0;
        ps.window_closing = 0;
        ps.full_screen_text = 0;
    }
}

// ---------------------------------------------------------------------------------------
// Fades the play screen waits for

// FADE_IN_WAT, FADE_OUT_WAT: the script waits for the running fade of its direction
// (fixed[0] 1 for the fade-out), or goes on when there is none.
PLAY_COMMAND(cmd_fade_wait) {
    if (!wait_for_fade(ps, cmd.fixed[0])) ps.stepping = 1;
}

// VIEW_VA, VIEW_DO, VIEW_SE: the window style in fixed[0], then the fade in from black.
PLAY_COMMAND(cmd_view_in) {
    ps.window_style = cmd.fixed[0];
    start_view_fade(ps, 1);
}

// ---------------------------------------------------------------------------------------
// Sound effects: fixed[0] the channel; SE_STA plays (the volume scaled by fixed[1]), SE_STP
// stops, SE_VOL_STA fades.

PLAY_COMMAND(cmd_se_sta) {
    sound_effect(ps, line, cmd.fixed[0], cmd.fixed[1]);
}
PLAY_COMMAND(cmd_se_stp) {
    script_services().stop_channel(cmd.fixed[0]);
}
PLAY_COMMAND(cmd_se_vol_sta) {
    channel_fade(ps, line, cmd.fixed[0]);
}

using PlayCommand = void (*)(PlayScreen&, const ParsedLine&, DisplayRequest&, const ScriptCommand&);

// By PlayAction.
constexpr PlayCommand PLAY_COMMANDS[] = {
    cmd_message, cmd_menu,      cmd_ena_skip, cmd_dis_skip, cmd_win_col, cmd_win_off,
    cmd_scrmode, cmd_fade_wait, cmd_view_in,  cmd_se_sta,   cmd_se_stp,  cmd_se_vol_sta,
};
static_assert(sizeof(PLAY_COMMANDS) / sizeof(PLAY_COMMANDS[0]) == PLAY_SE_VOL_STA + 1,
              "one play command for each PlayAction");

} // namespace

void stop_auto_and_skip(PlayScreen& ps) {
    if (ps.auto_mode || ps.skip_mode) {
        ps.auto_mode = 0;
        ps.skip_mode = 0;
        ps.icon_fade_counter = 15;
    }
}

void execute_play_command(PlayScreen& ps, const ScriptCommand& row, const ParsedLine& line,
                          DisplayRequest& req) {
    if (row.owner != RUN_BY_PLAY || row.action > PLAY_SE_VOL_STA) return;
    PLAY_COMMANDS[row.action](ps, line, req, row);
}
