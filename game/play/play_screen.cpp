#include "game/play/play_screen.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "a_lib/a_dsound.h"
#include "a_lib/a_input.h"
#include "a_lib/a_media.h"
#include "a_lib/a_screen_state.h"
#include "a_lib/a_wingdi.h"
#include "game/play/bookkeeping.h"
#include "game/play/choices.h"
#include "game/play/dispatch.h"
#include "game/play/frame.h"
#include "game/play/log_viewer.h"
#include "game/play/message_window.h"
#include "game/play/state_capture.h"
#include "game/play/system_menu.h"
#include "game/menus/quick_save.h"
#include "game/menus/tips.h"
#include "game/scene/effects.h"
#include "game/scene/scene.h"
#include "game/script/interpreter.h"
#include "game/script/script_reader.h"
#include "game/script/script_services.h"
#include "game/state/content_tables.h"
#include "game/state/flag_store.h"
#include "game/state/save_record.h"
#include "game/state/slot_file.h"
#include "game/state/system_data.h"
#include "newlib/graph.h"
#include "platform/keys.h"

using plat::VK_CONTROL, plat::VK_DELETE, plat::VK_DOWN, plat::VK_ESCAPE, plat::VK_F3, plat::VK_F4,
    plat::VK_LEFT, plat::VK_RETURN, plat::VK_RIGHT, plat::VK_SPACE, plat::VK_UP;

namespace {

constexpr const char* FIRST_SCRIPT = "MACRO\\big5\\PR_01.CPP";
constexpr int LOADED_FADE_STEPS = 30;
constexpr uint32_t COOLDOWN_MS = 300;

// An advance by the player or auto mode waits this long after the last one.
uint32_t advance_guard() {
    return 2000u / static_cast<uint32_t>(option_settings.auto_speed + 1);
}

bool free_input() {
    const InputState& in = input_state();
    return in.input_cooldown == 0 && in.keys_enabled;
}

void advance(PlayScreen& ps, uint32_t now) {
    g_sound_manager.stop_channel(SOUND_CHANNEL_VOICE);
    ps.speaker_name[0] = '\0';
    ps.name_changed = 1;
    ps.choice_width = 0;
    if (ps.choice_shown) take_highlighted_choice(ps);
    if (ps.clear_message_next) {
        if (ps.full_screen_text) ps.window_open = 0;
        clear_message_lines(ps);
        ps.row_counter = 1;
    }
    ps.choice_shown = 0;
    ps.time_last_advance = now;
    accept_input();
    ps.stepping = 1;
    ps.selected_keyword = -1;
    read_next_line(ps);
}

void choice_cursor_keys(PlayScreen& ps) {
    const InputState& in = input_state();
    if (!ps.choice_shown || in.input_cooldown != 0) return;
    const int count = choice_rows_shown(ps);
    if (key_test(VK_UP)) {
        if (count > 0)
            ps.choice_cursor = static_cast<int16_t>(
                ps.choice_cursor < 0 ? 0 : (ps.choice_cursor + count - 1) % count);
        accept_input();
    } else if (key_test(VK_DOWN)) {
        if (count > 0) ps.choice_cursor = static_cast<int16_t>((ps.choice_cursor + 1) % count);
        accept_input();
    } else {
        const int r = choice_row_at(ps, in.mouse_x, in.mouse_y);
        if (r >= 0) ps.choice_cursor = static_cast<int16_t>(r);
    }
}

// How long the input cooldown lasts at the current speed.
uint32_t cooldown_limit(const PlayScreen& ps) {
    int d = (option_settings.auto_speed + 1) * (ps.fast_forward ? 1 : 0) * 5;
    if (d < 1) d = 1;
    return static_cast<uint32_t>(COOLDOWN_MS / d);
}

void release_cooldown(PlayScreen& ps) {
    InputState& in = input_state();
    if (tick_clock() - in.last_input_time > cooldown_limit(ps)) {
        in.input_cooldown = 0;
        ps.fast_forward = 0;
    }
}

// How long a timed wait runs, in ms past its start, at the current speed.
int64_t wait_limit(const PlayScreen& ps) {
    const int64_t divisor = 3 * ps.fast_forward + option_settings.auto_speed + 1;
    return divisor > 0 ? 2 * static_cast<int64_t>(ps.wait_duration) / divisor : 0;
}

void wait_check(PlayScreen& ps) {
    if (!ps.waiting) return;
    if (static_cast<int64_t>(tick_clock() - ps.wait_start) <= wait_limit(ps)) return;
    ps.waiting = 0;
    ps.wait_keeps_message = 0;
    ps.wait_duration = 0;
    if (ps.caption) {
        clear_message_lines(ps);
        ps.text_revealing = 0;
    }
    ps.caption = 0;
    if (ps.white_fade_after_wait) start_white_fade_in(ps);
}

void keyword_keys(PlayScreen& ps) {
    const InputState& in = input_state();
    if (!ps.keyword_mode || in.input_cooldown != 0) return;
    const bool away = in.wheel >= 1 && in.wheel <= 499;
    const bool toward = in.wheel > 500;
    if (key_test(VK_UP) || key_test(VK_LEFT) || away) {
        select_previous_keyword(ps);
        accept_input();
    } else if (key_test(VK_DOWN) || key_test(VK_RIGHT) || toward) {
        select_next_keyword(ps);
        accept_input();
    } else if (key_test(VK_RETURN) || (in.left_state == 2 && in.right_state == 0)) {
        // The tip opens in the draw phase; the click is taken now, so that no later pass
        // sees it again before the next poll.
        ps.window_shown = 0;
        accept_input();
    } else {
        keyword_pointing(ps);
    }
}

void mode_keys(PlayScreen& ps) {
    const InputState& in = input_state();
    if (ps.keyword_mode || !ps.window_shown || ps.menu_requested || ps.autosave_pending ||
        ps.calendar_running || ps.waiting)
        return;
    if (key_test(VK_F4)) {
        if (!ps.mode_key_latch) {
            if (!ps.skip_mode) {
                ps.auto_mode = 0;
                ps.skip_mode = 1;
            } else {
                ps.skip_mode = 0;
                ps.icon_fade_counter = 15;
            }
        }
        ps.mode_key_latch = 1;
    } else if (key_test(VK_F3)) {
        if (!ps.mode_key_latch) {
            if (!ps.auto_mode) {
                ps.auto_mode = 1;
                ps.skip_mode = 0;
            } else {
                ps.auto_mode = 0;
                ps.icon_fade_counter = 15;
            }
        }
        ps.mode_key_latch = 1;
    } else if (in.left_state == 2 && in.right_state == 0 && (ps.auto_mode || ps.skip_mode)) {
        if (!ps.mode_key_latch) {
            ps.auto_mode = 0;
            ps.skip_mode = 0;
            ps.icon_fade_counter = 15;
        }
        ps.mode_key_latch = 1;
    } else {
        ps.mode_key_latch = 0;
    }
}

void fast_forward_keys(PlayScreen& ps) {
    const InputState& in = input_state();
    if (!(key_test(VK_CONTROL) || ps.skip_mode) || in.input_cooldown != 0 || ps.fast_forward ||
        ps.keyword_mode || !ps.window_shown || ps.menu_requested || ps.autosave_pending ||
        ps.calendar_running || (ps.waiting && !ps.text_revealing) || !ps.skip_enabled ||
        ps.auto_mode)
        return;
    ps.fast_forward = static_cast<uint8_t>(option_settings.skip_unread == 1 || ps.choice_shown ||
                                           ps.line_already_read);
    if (!ps.fast_forward && ps.skip_mode) {
        ps.skip_mode = 0;
        ps.icon_fade_counter = 15;
    }
}

// The viewer runs its own frames (present and poll); the input it leaves with is taken, so
// that the click or Escape that closed it does nothing more here.
void open_tip(PlayScreen& ps) {
    const int tip = ps.selected_keyword;
    ps.window_shown = 1;
    if (tip < 0) {
        ps.keyword_mode = 0;
        return;
    }
    Surface snapshot;
    Surface* screen = screen_surface();
    if (snapshot.Create(800, 600, 32) && screen && screen->pixels) {
        const Rect clip = screen->Clip();
        snapshot.Blit(0, 0, screen, 0, 0, 800, 600);
        screen->SetClip(&clip);
    }
    run_tips_viewer(tip, &snapshot);
    for (KeywordSpot* spot : ps.keyword_spots) {
        if (spot->tip_number == tip) spot->colour = KEYWORD_VISITED;
    }
    accept_input();
    set_full_redraw(1);
}

void menu_or_autosave(PlayScreen& ps) {
    Surface snapshot;
    build_scene_snapshot(ps, &snapshot);
    const LastLookup lookup = last_lookup();
    capture_state(ps);
    if (ps.menu_requested)
        run_system_menu(snapshot);
    else
        write_quick_save(snapshot);
    ps.menu_requested = 0;
    ps.autosave_pending = 0;
    ps.play_time_start = tick_clock();
    last_lookup() = lookup;
    ps.leaving = static_cast<uint8_t>(screen_selector == 0 || screen_selector == 6);
    accept_input();
    set_full_redraw(1);
}

// Milliseconds from `now` until `due`; 0 when it has come.
uint32_t ms_until(uint32_t now, uint32_t due) {
    const int32_t left = static_cast<int32_t>(due - now);
    return left > 0 ? static_cast<uint32_t>(left) : 0;
}

// After a pass whose frame was held back by the present interval: when the next passes
// can do nothing but read the clock until the frame is due, a timer runs out or input
// arrives, wait for the first of those instead of spinning. The clock is not read again
// here, so a headless run (whose idle wait returns at once) reads it as often as ever.
void idle_until_due(PlayScreen& ps) {
    if (!ps.frame_held || ps.seeking || ps.fast_forward || ps.auto_advance_request == 1) return;
    const bool steps = !ps.quake.wait && !ps.choice_shown && !ps.background_transition &&
                       !ps.window_closing && !ps.waiting && !ps.text_revealing && !ps.fading &&
                       (ps.stepping || ps.calendar_running);
    if (steps) return;
    const uint32_t now = ps.frame_held_at;
    uint32_t ms = ms_until(now, ps.time_last_present + FRAME_INTERVAL_MS + 1);
    const InputState& in = input_state();
    if (in.input_cooldown)
        ms = std::min(ms, ms_until(now, in.last_input_time + cooldown_limit(ps) + 1));
    if (ps.waiting)
        ms = std::min(ms, ms_until(now, ps.wait_start + static_cast<uint32_t>(wait_limit(ps)) + 1));
    if (!ps.stepping && (ps.auto_mode || in.left_state == 2)) {
        const uint32_t guard = advance_guard();
        ms = std::min(ms, ms_until(now, ps.time_last_advance + guard + 1));
    }
    idle_wait(ms);
}

void draw_phase(PlayScreen& ps) {
    frame_draw(ps);
    idle_until_due(ps);
    if (ps.keyword_mode && !ps.window_shown)
        open_tip(ps);
    else if (ps.menu_requested || ps.autosave_pending)
        menu_or_autosave(ps);
}

void read_to_saved_line(PlayScreen& ps) {
    const int saved = ps.line_number;
    ps.line_number = 0;
    char line[SCRIPT_LINE_SIZE + 1];
    for (int i = 0; i < saved && ps.script_reader.ReadLine(line, SCRIPT_LINE_SIZE); ++i) {
        line[SCRIPT_LINE_SIZE] = '\0';
        std::memcpy(ps.read_buffer, line, sizeof(line));
        cut_comment(ps.read_buffer);
        ++ps.line_number;
    }
}

// The play screen's own pictures and the choice bar, made after the scene's surfaces.
void load_play_pictures(PlayScreen& ps) {
    // The white picture is only looked for (a missing file is reported as before): the play
    // screen never draws it, and inflated it would hold 1.9 MB.
    reserve_picture_set(&ps.white_picture, "interface\\bg\\bg_white");
    load_picture_set(&ps.sel_bar_picture, "interface\\mes\\sel_bar", -1, 0);
    load_picture_set(&ps.auto_icon_picture, "interface\\game\\auto_icon", -1, 0);
    make_choice_bar(ps);
}

void free_play_pictures(PlayScreen& ps) {
    ps.choice_bar_surface.Destroy();
    for (PictureSet* set : {&ps.sel_bar_picture, &ps.auto_icon_picture}) {
        if (set->pictures) free_picture_set(set);
    }
}

void apply_start_mode(PlayScreen& ps) {
    if (option_settings.start_mode == 1) ps.auto_mode = 1;
    if (option_settings.start_mode == 2) ps.skip_mode = 1;
}

// The play screen's whole run on a prepared record.
void run_loop(PlayScreen& ps) {
    ps.play_time_start = tick_clock();
    set_full_redraw(1);
    while (!ps.leaving && !quit_flag())
        play_pass(ps);
}

} // namespace

int set_up_loaded_game(PlayScreen& ps) {
    create_scene_surfaces(ps);
    load_play_pictures(ps);
    apply_start_mode(ps);
    take_saved_layer_order(ps);
    char saved_path[SCRIPT_PATH_SIZE];
    copy_big5(saved_path, sizeof(saved_path), load_buffer.script_path);
    if (!open_script(ps, saved_path)) {
        abandon_story(ps, "File not found!! %s", saved_path);
        return 0;
    }
    restore_state(ps);
    restore_background_step(ps);
    read_to_saved_line(ps);
    ps.restoring = 1;
    start_fade_in(ps, LOADED_FADE_STEPS);
    return 1;
}

namespace {

// The play screen being run, for play_screen_waits_for_choice.
const PlayScreen* g_running = nullptr;

void run_with(bool new_game, const char* path, const char* label) {
    const char* previous = enter_screen("play");
    auto ps = std::make_unique<PlayScreen>();
    g_running = ps.get();
    if (new_game) {
        // A new game's clock starts at 0, and no piece of the last game plays in it.
        current_save_record.play_time = 0;
        current_save_record.music_playing = 0;
        if (path == nullptr) {
            path = FIRST_SCRIPT;
            if (shortcut_start_requested()) {
                choose_shortcut_script(*ps);
                if (ps->script_path[0]) path = ps->script_path;
            }
        }
        char chosen[SCRIPT_PATH_SIZE];
        copy_big5(chosen, sizeof(chosen), path);
        const bool shortcut = path == ps->script_path;
        if (set_up_play_screen(*ps, chosen)) {
            if (shortcut) shape_shortcut_scene(*ps);
            if (label && label[0]) jump_to(*ps, label);
        }
    } else {
        set_up_loaded_game(*ps);
    }
    set_script_position(ps->script_path, ps->line_number);
    run_loop(*ps);
    tear_down_play_screen(*ps);
    g_running = nullptr;
    leave_screen(previous);
}

} // namespace

int play_screen_waits_for_choice() {
    const PlayScreen* ps = g_running;
    return ps && ps->choice_shown && choice_rows_shown(*ps) > 1 && ps->window_shown &&
                   !ps->menu_requested && !ps->autosave_pending && !ps->restoring && free_input()
               ? 1
               : 0;
}

int set_up_play_screen(PlayScreen& ps, const char* script_path) {
    create_scene_surfaces(ps);
    load_play_pictures(ps);
    apply_start_mode(ps);
    if (!open_script(ps, script_path)) {
        abandon_story(ps, "File not found!! %s", script_path);
        return 0;
    }
    read_next_line(ps);
    return 1;
}

void tear_down_play_screen(PlayScreen& ps) {
    free_scene_surfaces(ps);
    free_play_pictures(ps);
    ps.script_reader.Close();
    stop_music();
    g_sound_manager.release_channels();
    clear_message_lines(ps);
    ps.message_log.clear();
    input_state().keys_enabled = 1;
}

void play_pass(PlayScreen& ps) {
    InputState& in = input_state();
    const uint32_t now = tick_clock();

    // A right click or Delete hides or shows the message window once a message is complete.
    if (!ps.stepping && free_input() && !ps.waiting && !ps.calendar_hold && !ps.seeking &&
        !ps.background_transition && !ps.window_closing && ps.window_open && !ps.keyword_mode &&
        !ps.fading && !ps.text_revealing && !ps.auto_mode && !ps.skip_mode &&
        ((in.left_state == 0 && in.right_state == 2) || key_test(VK_DELETE))) {
        ps.window_shown = static_cast<uint8_t>(!ps.window_shown);
        accept_input();
    }

    // The player (or auto mode, fast forward, a taken choice) advances to the next line.
    if (!ps.stepping && free_input() && !ps.waiting && !ps.calendar_running && !ps.seeking &&
        !ps.background_transition && !ps.window_closing && ps.window_open && !ps.keyword_mode &&
        ps.window_shown && !ps.quake.wait && !ps.fading && !ps.text_revealing &&
        (!ps.choice_shown || ps.choice_cursor >= 0)) {
        const uint32_t guard = advance_guard();
        const bool asked = key_test(VK_SPACE) || in.left_state == 2 || ps.auto_mode;
        if ((asked && now - ps.time_last_advance > guard) || ps.fast_forward ||
            ps.auto_advance_request == 1)
            advance(ps, now);
    }

    // Keys and the mouse move the choice cursor; the input cooldown runs out.
    choice_cursor_keys(ps);
    release_cooldown(ps);

    // The line read last pass is the one to execute.
    std::memcpy(ps.current_line, ps.read_buffer, sizeof(ps.current_line));

    // The script steps unless something holds it; a timed wait that has run out ends.
    if (!ps.quake.wait && !ps.choice_shown && !ps.background_transition && !ps.window_closing) {
        if (!ps.waiting && !ps.text_revealing && !ps.fading &&
            (ps.stepping || ps.calendar_running)) {
            for (char& c : ps.current_line) {
                if (c == '\n') c = '\0';
            }
            ps.stepping = static_cast<uint8_t>(dispatch(ps));
            set_script_position(ps.script_path, ps.line_number);
        }
    }
    wait_check(ps);

    // The next line is read while the script steps, and always while a label is sought.
    if ((!ps.quake.wait && ps.stepping && !ps.waiting && !ps.background_transition &&
         !ps.window_closing && !ps.text_revealing && !ps.fading) ||
        ps.seeking)
        read_next_line(ps);

    // In keyword mode the keys and the wheel move between the keywords or open a tip.
    keyword_keys(ps);

    // Escape asks for the system menu, which opens in the draw phase.
    if (key_test(VK_ESCAPE) && free_input() && ps.window_shown && !ps.menu_requested &&
        !ps.window_closing && ps.window_open && !ps.seeking && !ps.stepping && !ps.keyword_mode &&
        !ps.text_revealing && (ps.choice_shown || !ps.message_lines.empty()) && ps.menu_enabled &&
        !ps.auto_mode && !ps.skip_mode) {
        accept_input();
        ps.menu_requested = 1;
    }

    // Return opens the message log.
    if (!ps.stepping && free_input() && !ps.waiting && !ps.calendar_hold && !ps.seeking &&
        !ps.background_transition && !ps.window_closing && ps.window_open && !ps.keyword_mode &&
        ps.window_shown && !ps.quake.wait && !ps.fading && !ps.text_revealing &&
        (!ps.choice_shown || ps.choice_cursor >= 0) && key_test(VK_RETURN) && !ps.auto_mode &&
        !ps.skip_mode) {
        accept_input();
        run_log_viewer(ps.message_log);
        accept_input();
        set_full_redraw(1);
    }

    // T switches keyword mode on or off.
    if (key_test('T') && free_input() && ps.selected_keyword >= 0 && ps.window_shown &&
        !ps.text_revealing && !ps.auto_mode && !ps.skip_mode) {
        accept_input();
        ps.keyword_mode = static_cast<uint8_t>(!ps.keyword_mode);
        ps.selected_keyword = -1;
    }

    // F3, F4 and a click switch auto and skip mode; pointing at a keyword selects it, a
    // right click leaves keyword mode.
    mode_keys(ps);
    if (in.input_cooldown == 0 && ps.selected_keyword >= 0 && ps.window_shown &&
        !ps.text_revealing && !ps.auto_mode && !ps.skip_mode) {
        if (!ps.keyword_mode) {
            keyword_pointing(ps);
        } else if (in.right_state == 2 && in.left_state == 0) {
            ps.keyword_mode = 0;
            accept_input();
        }
    }

    // Control or skip mode fast-forwards over text read before.
    fast_forward_keys(ps);

    // The draw phase (nothing is drawn while a label is sought).
    if (!ps.seeking) draw_phase(ps);
}

void run_play_screen(bool new_game) {
    run_with(new_game, nullptr, nullptr);
}

int run_loaded_play(const char* save) {
    const bool quick = save && (save[0] == 'q' || save[0] == 'Q');
    const char* digits = save ? save + (quick ? 1 : 0) : "";
    int n = 0;
    bool number = digits[0] != '\0';
    for (const char* c = digits; *c && number; ++c) {
        number = *c >= '0' && *c <= '9' && n <= SLOT_COUNT;
        n = n * 10 + (*c - '0');
    }
    char path[32] = "";
    SlotEntry entry;
    entry.record.background_path[0] = '\0';
    if (number && n >= 1 && n <= SLOT_COUNT) {
        if (quick)
            quick_save_path(n, path, sizeof(path));
        else
            slot_file_path(n, path, sizeof(path));
        read_slot_file(path, &entry);
    }
    if (!entry.record.background_path[0]) {
        script_services().message_box("File not found!! (load)");
        screen_selector = 0;
        return screen_selector;
    }
    if (quick)
        take_quick_save_into_load_buffer(entry, path);
    else
        take_into_load_buffer(entry, path);
    do {
        screen_selector = 3; // as for the warp: the play screen leaves when asked to
        run_with(false, nullptr, nullptr);
    } while (screen_selector == 6 && !quit_flag());
    return screen_selector;
}

int run_warp_play(const char* script, const char* label) {
    char path[SCRIPT_PATH_SIZE];
    reset_locals();
    if (!script || !script_file_path(script, path, sizeof(path))) {
        script_services().message_box("File not found!! (warp)");
        screen_selector = 0;
        return screen_selector;
    }
    // Any value but 0 and 6: the play screen leaves only when the story or the menu asks.
    screen_selector = 3;
    run_with(true, path, label);
    // A game loaded from the system menu is played here, as the title plays one loaded
    // from a game it started.
    while (screen_selector == 6 && !quit_flag()) {
        screen_selector = 3;
        run_with(false, nullptr, nullptr);
    }
    return screen_selector;
}
