/*
 * Runs the title as a state machine: a frame dispatches on screen_selector to one handler, which
 * reads input, draws and may store the next state there. Screens reached through the callout table
 * run as nested calls and leave their answer in the same selector, which the handler reads when
 * they return. step_counter serves both the blink of a choice and the white fade, told apart by
 * the fading flag, and the menus take input while it is -1. title_start must come before the first
 * frame, because it resets the state and loads the pictures, and title_end after the last.
 */
#include "game/frontend/title_screen.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "a_lib/a_file.h"
#include "a_lib/a_input.h"
#include "a_lib/a_media.h"
#include "a_lib/a_screen_state.h"
#include "a_lib/a_wingdi.h"
#include "game/frontend/title_assets.h"
#include "game/scene/effects.h"
#include "game/menus/slot_menu.h"
#include "game/state/flag_store.h"
#include "game/state/system_data.h"
#include "newlib/text.h"
#include "platform/keys.h"
#include "platform/platform.h"

namespace {

TitleScreen g_title;

// "是否要結束遊玩" and "離開" in Big5: the same question the close box asks.
const char k_quit_text[] = "\xAC\x4F\xA7\x5F\xAD\x6E\xB5\xB2\xA7\xF4\xB9\x43\xAA\xB1";
const char k_quit_caption[] = "\xC2\xF7\xB6\x7D";

constexpr int k_button_x = 240;
constexpr int k_button_top = 360;
constexpr int k_button_pitch = 40;
constexpr int k_highlight = 29; // highlighted image = plain image + 29
// Drawn in place of the plain image while a button is locked.
constexpr int k_locked_button = 15;
constexpr int k_mouse_left = 311;
constexpr int k_mouse_right = 494;

// Plain images of the button sheet per menu state.
const int k_main_buttons[4] = {0, 1, 23, 4};
const int k_continue_buttons[3] = {12, 13, 17};
const int k_extras_buttons[3] = {7, 8, 14};
const int k_new_game_buttons[2] = {27, 28};

bool flag_set(const char* name) {
    return get_flag(name) != 0;
}

// Neither a blink nor the fade is running; both hold step_counter at 0 or above until they finish.
bool is_free(const TitleScreen& ts) {
    return ts.step_counter == -1;
}

// A set without pictures gives 0, so the centring sums below still work: 400 - 0 / 2 is 400.
int picture_width(const PictureSet& set, int index) {
    if (!set.pictures || index < 0 || index >= set.count) return 0;
    return set.pictures[index].width;
}

// Each copy starts one unit behind the one before: first = 20 gives 20, 21, 22, 23. At 7 pixels a
// unit the picture itself starts 140 pixels right of its resting place.
void start_slide_in(TitleScreen& ts, int first) {
    for (int i = 0; i < 4; ++i)
        ts.slide[i] = first + i;
    ts.last_slide_time = tick_clock();
}

// Level 15 times 17 is opacity 255, so the fade begins fully white. fading must be set along with
// the counter, or the value 15 would be taken for a blink step.
void start_white_fade(TitleScreen& ts) {
    ts.step_counter = 15;
    ts.fading = 1;
    ts.last_fade_step_time = tick_clock();
}

void play_title_music() {
    play_music("bgm31", option_settings.music_volume, 1);
}

// The white fade-in on the way back from a game.
void return_to_title(TitleScreen& ts) {
    ts.blink_interval = TITLE_BLINK_INTERVAL_PULSE;
    ts.pulse = 0;
    ts.menu_cursor = -1;
    accept_input();
    start_white_fade(ts);
    ts.last_fade_step_time = tick_clock();
    play_title_music();
    ts.title_variant = choose_title_variant();
    screen_selector = TITLE_PRESS_START;
}

// ---------------------------------------------------------------------------------------
// Drawing

void draw_common_background(TitleScreen& ts) {
    draw_set_picture(ts.title_variant, &ts.background, 0, 0);
    draw_title_snow();
    draw_set_picture(0, &ts.logo, 400 - picture_width(ts.logo, 0) / 2, 40);
}

// Advances the fade as well as drawing it, so a state that shows the title has to call this once a
// frame, after everything the white should cover.
void draw_common_foreground(TitleScreen& ts) {
    draw_set_picture(0, &ts.press_down, 400 - picture_width(ts.press_down, 0) / 2, 540);
    if (!ts.fading) return;
    const uint32_t now = tick_clock();
    if (now - ts.last_fade_step_time > 100) {
        ts.last_fade_step_time = now;
        // Level 0 still lasts a step, at opacity 0. The step after it sets the counter to -1, and
        // from then on is_free lets input through.
        if (--ts.step_counter < 0) {
            ts.step_counter = -1;
            ts.fading = 0;
            return;
        }
    }
    draw_set_picture_opacity(0, &ts.white, 0, 0, ts.step_counter * 17);
}

// The chosen protagonist slides in from the right with three fading copies behind it.
void draw_protagonist(TitleScreen& ts) {
    const uint32_t now = tick_clock();
    // At most one unit per frame, however late the frame is. Starting from 20, the picture rests
    // after 20 steps and the last copy after 23, when all four lie on the same spot.
    if (now - ts.last_slide_time >= 11) {
        ts.last_slide_time = now;
        for (int& s : ts.slide)
            if (s > 0) --s;
    }
    static const int k_copy_opacity[4] = {255, 180, 130, 100};
    // The farthest and faintest copy goes first, so the nearer ones and finally the solid picture
    // cover it.
    for (int i = 3; i >= 1; --i) {
        draw_set_picture_opacity(ts.menu_cursor, &ts.choice_char, 570 + 7 * ts.slide[i], 85,
                                 k_copy_opacity[i]);
    }
    draw_set_picture(ts.menu_cursor, &ts.choice_char, 570 + 7 * ts.slide[0], 85);
}

void draw_menu(TitleScreen& ts, int state) {
    const InputState& in = input_state();
    draw_common_background(ts);
    // A step_counter of 0 or more also occurs during the fade, so fading has to be ruled out.
    const bool blinking = ts.step_counter >= 0 && !ts.fading;
    const int count = title_menu_button_count(state);
    for (int b = 0; b < count; ++b) {
        int image = title_button_image(state, b);
        if (!ts.fading && b == ts.menu_cursor) {
            // The blink phase lives in the input cooldown: off hides the chosen button.
            if (blinking && !in.input_cooldown) continue;
            // Locked buttons are highlighted too: image 15 becomes 44.
            image += k_highlight;
        }
        draw_set_picture(image, &ts.buttons, k_button_x, k_button_top + k_button_pitch * b);
    }
    if (state == TITLE_NEW_GAME) draw_protagonist(ts);
    draw_common_foreground(ts);
}

void draw_version() {
    char text[16];
    std::snprintf(text, sizeof text, "v%1d.%1d%1d", 1, 0, 4);
    use_font(FONT_20);
    draw_string_alpha(730, 570, current_font(), text, 0x7F7F7F, 127);
}

// ---------------------------------------------------------------------------------------
// States

// After a new game (or a shortcut start) the play screen returned.
void after_new_game(TitleScreen& ts) {
    // The ended game asks for a saved one. The selector stays at TITLE_LOAD, and return_flag makes
    // run_load skip its menu on the next frame and go straight to the play screen.
    if (screen_selector == TITLE_LOAD) {
        ts.return_flag = 1;
    } else if (screen_selector == TITLE_PRESS_START) {
        return_to_title(ts);
    }
}

void start_new_game(TitleScreen& ts) {
    stop_music();
    screen_selector = TITLE_NEW_GAME;
    title_callouts().play_screen(1);
    after_new_game(ts);
}

// A chosen button has finished blinking.
void act_on_choice(TitleScreen& ts, int state) {
    switch (state) {
    case TITLE_MAIN_MENU:
        // The buttons stand in the order of the state numbers: cursor 0 gives TITLE_NEW_GAME (2)
        // and cursor 3 gives TITLE_EXTRAS (5). Reordering either side breaks this, and the same
        // holds for the + 6 and + 12 below.
        screen_selector = static_cast<int16_t>(ts.menu_cursor + 2);
        if (ts.menu_cursor == 0) start_slide_in(ts, 20);
        // A submenu opens on its top button; options (cursor 2) opens no submenu here and keeps
        // its place.
        if (ts.menu_cursor != 2) ts.menu_cursor = 0;
        break;
    case TITLE_CONTINUE:
        screen_selector = static_cast<int16_t>(ts.menu_cursor + 6);
        break;
    case TITLE_EXTRAS:
        screen_selector = static_cast<int16_t>(ts.menu_cursor + 12);
        break;
    case TITLE_NEW_GAME:
        // The cursor is the chosen protagonist, 0 or 1, and is stored before the play screen
        // starts.
        set_flag("LR_CHAPTER", ts.menu_cursor);
        start_new_game(ts);
        break;
    default:
        break;
    }
}

void start_blink(TitleScreen& ts, int state) {
    // A locked button does nothing at all: no blink starts, so act_on_choice is never reached for
    // it.
    if (!title_button_unlocked(state, ts.menu_cursor)) return;
    ts.blink_interval = TITLE_BLINK_INTERVAL_CHOSEN;
    ts.step_counter = 0;
    // The cooldown is the blink phase from here on, and its time the time of the last
    // step: every one of the 14 steps lasts the whole interval.
    input_state().input_cooldown = 0;
    input_state().last_input_time = tick_clock();
}

// Takes at most one input per frame, in the order back, Return, arrows, mouse, then draws, then
// advances either the blink or the cooldown. Drawing before the blink step means the last frame
// still shows the old menu when act_on_choice changes the state.
void run_menu(TitleScreen& ts, int state) {
    InputState& in = input_state();
    const bool free = is_free(ts);
    const int count = title_menu_button_count(state);
    if ((key_test(plat::VK_BACK) || in.right_state == 2) && free && !in.input_cooldown) {
        if (state == TITLE_MAIN_MENU) {
            screen_selector = TITLE_PRESS_START;
            ts.blink_interval = TITLE_BLINK_INTERVAL_PULSE;
            ts.pulse = 0;
            ts.menu_cursor = -1;
        } else {
            screen_selector = TITLE_MAIN_MENU;
            // Puts the cursor back on the main menu button that leads to this submenu: 1 for
            // continue, 3 for extras, 0 for new game.
            ts.menu_cursor = state == TITLE_CONTINUE ? 1 : state == TITLE_EXTRAS ? 3 : 0;
        }
        accept_input();
    } else if (key_test(plat::VK_RETURN) && free) {
        start_blink(ts, state);
    } else if ((key_test(plat::VK_UP) || key_test(plat::VK_DOWN)) && !in.input_cooldown && free) {
        if (state == TITLE_NEW_GAME) {
            ts.menu_cursor = ts.menu_cursor == 0 ? 1 : 0;
            start_slide_in(ts, 15);
        } else {
            // Up is a step of count - 1, which is one back after the modulo: from button 0 of 4,
            // (0 + 3) % 4 is 3, the bottom one.
            const int step = key_test(plat::VK_UP) ? count - 1 : 1;
            ts.menu_cursor = ((ts.menu_cursor + step) % count + count) % count;
        }
        accept_input();
    } else if (free && in.mouse_x >= k_mouse_left && in.mouse_x <= k_mouse_right) {
        const int b = title_button_at(state, in.mouse_x, in.mouse_y);
        if (b >= 0) {
            // Only a change of protagonist restarts the slide; otherwise a mouse resting on the
            // button would restart it every frame and the picture would never arrive.
            if (state == TITLE_NEW_GAME && b != ts.menu_cursor) start_slide_in(ts, 20);
            ts.menu_cursor = b;
            if (in.left_state == 2) start_blink(ts, state);
        }
    }

    draw_menu(ts, state);

    // The blink uses the cooldown as its phase, so the normal release in the else branch must not
    // run meanwhile. The phase starts at 0 (hidden) and flips 14 times, at least 50 ms apart,
    // which takes about 700 ms and ends at 0 again.
    if (ts.step_counter >= 0 && !ts.fading) {
        const uint32_t now = tick_clock();
        if (now - in.last_input_time >= ts.blink_interval) {
            in.input_cooldown ^= 1;
            in.last_input_time = now;
            if (++ts.step_counter >= TITLE_BLINK_STEPS) {
                // Freed before the action, because the action may run a whole game or start a new
                // state that expects an idle counter.
                ts.step_counter = -1;
                act_on_choice(ts, state);
            }
        }
    } else {
        release_input_cooldown(TITLE_COOLDOWN_MS);
    }
}

void run_press_start(TitleScreen& ts) {
    InputState& in = input_state();
    // Cleared here so that a load chosen later opens its menu instead of skipping it.
    ts.return_flag = 0;
    if ((key_test(plat::VK_RETURN) || in.left_state == 2) && is_free(ts)) {
        reset_locals();
        ts.blink_interval = TITLE_BLINK_INTERVAL_CHOSEN;
        ts.step_counter = 0;
        ts.menu_cursor = 0;
        in.input_cooldown = 0;
        in.last_input_time = tick_clock();
        // Restarts the idle time as well, so the opening movie cannot cut in while the choice
        // blinks.
        ts.last_fade_step_time = tick_clock();
    }

    draw_common_background(ts);
    // Pulse 0 gives opacity 3 and pulse 7 gives 7 * 36 + 3 = 255, the full range without overflow.
    draw_set_picture_opacity(0, &ts.press_start, 400 - picture_width(ts.press_start, 0) / 2, 400,
                             ts.pulse * 36 + 3);
    const uint32_t now = tick_clock();
    if (now - in.last_input_time >= ts.blink_interval) {
        // While the white fades, step_counter belongs to the fade, so the idle pulse runs on and
        // only a real blink takes the other branch.
        if (ts.step_counter == -1 || ts.fading) {
            // The pulse's direction lives in the input cooldown (0 rising, 1 falling), so
            // Escape is honoured only while the pulse rises.
            if (ts.pulse <= 0)
                in.input_cooldown = 0;
            else if (ts.pulse >= 7)
                in.input_cooldown = 1;
            ts.pulse += in.input_cooldown ? -1 : 1;
        } else {
            ++ts.step_counter;
            // Odd steps show the text fully and even steps nearly hide it, in place of the gradual
            // pulse.
            ts.pulse = (ts.step_counter & 1) ? 7 : 0;
            if (ts.step_counter >= TITLE_BLINK_STEPS) {
                ts.step_counter = -1;
                screen_selector = TITLE_MAIN_MENU;
            }
        }
        in.last_input_time = now;
    }
    draw_common_foreground(ts);

    // The fade stamps last_fade_step_time at its last step, so the idle time counts from the end
    // of the fade.
    if (!ts.fading && tick_clock() - ts.last_fade_step_time >= TITLE_IDLE_MOVIE_MS) {
        stop_music();
        play_movie("MOV_OP", 20);
        // Counted anew after the movie; with the old time the movie would start again on the next
        // frame.
        ts.last_fade_step_time = tick_clock();
        present_frame();
        play_title_music();
    }
}

void run_new_game(TitleScreen& ts) {
    if (!flag_set("SF_ED_VAMERE_GOOD")) {
        // Before the second protagonist is open the story starts at once.
        set_flag("LR_CHAPTER", 0);
        start_new_game(ts);
        return;
    }
    run_menu(ts, TITLE_NEW_GAME);
}

void run_load(TitleScreen& ts, int state) {
    // With return_flag set the selector is already TITLE_LOAD, and control falls through to the
    // play loop below.
    if (!ts.return_flag) {
        if (state == TITLE_LOAD)
            title_callouts().load_menu();
        else
            title_callouts().quick_load_menu();
        ts.title_variant = choose_title_variant();
    }
    // The player left the menu without a choice: the cursor returns to the button that opened it.
    if (screen_selector == TITLE_CONTINUE) {
        ts.menu_cursor = state == TITLE_LOAD ? 0 : 1;
        start_white_fade(ts);
        return;
    }
    if (screen_selector == TITLE_LOAD) {
        do {
            // Set before the game runs, so a game that returns without choosing a state ends the
            // program through TITLE_END. If it asks for another load, the loop plays again without
            // showing the title.
            screen_selector = TITLE_END;
            stop_music();
            title_callouts().play_screen(0);
        } while (screen_selector == TITLE_LOAD && !quit_flag());
    }
    if (screen_selector == TITLE_PRESS_START) return_to_title(ts);
}

void run_shortcut(TitleScreen& ts) {
    title_callouts().shortcut_menu();
    ts.title_variant = choose_title_variant();
    ts.menu_cursor = 2;
    accept_input();
    if (screen_selector == TITLE_LOAD) {
        stop_music();
        // The menu's answer 6 must be replaced before the game runs: left in place, after_new_game
        // would read it as a request to load a saved game.
        screen_selector = TITLE_NEW_GAME;
        title_callouts().play_screen(1);
        after_new_game(ts);
    } else if (screen_selector == TITLE_CONTINUE) {
        start_white_fade(ts);
    } else if (screen_selector == TITLE_PRESS_START) {
        return_to_title(ts);
    }
}

// The option menu and the three extras: back to their menu with a white fade-in.
void run_called_screen(TitleScreen& ts, int state) {
    TitleCallouts& c = title_callouts();
    int16_t next = TITLE_EXTRAS;
    // For the extras this is the button that was chosen: album 12 gives 0, music room 13 gives 1,
    // clear list 14 gives 2. Options sets its own cursor below.
    int cursor = state - TITLE_ALBUM;
    switch (state) {
    case TITLE_OPTIONS:
        c.option_menu();
        next = TITLE_MAIN_MENU;
        cursor = 2;
        break;
    case TITLE_ALBUM:
        c.album();
        break;
    case TITLE_MUSIC_ROOM:
        c.music_room();
        break;
    default:
        c.clear_list();
        break;
    }
    ts.title_variant = choose_title_variant();
    start_white_fade(ts);
    accept_input();
    // Written after the call, so whatever the called screen left in the selector does not matter.
    screen_selector = next;
    ts.menu_cursor = cursor;
}

void run_title_state(TitleScreen& ts) {
    const int state = screen_selector;
    switch (state) {
    case TITLE_PRESS_START:
        run_press_start(ts);
        break;
    case TITLE_MAIN_MENU:
    case TITLE_CONTINUE:
    case TITLE_EXTRAS:
        run_menu(ts, state);
        break;
    case TITLE_NEW_GAME:
        run_new_game(ts);
        break;
    case TITLE_OPTIONS:
    case TITLE_ALBUM:
    case TITLE_MUSIC_ROOM:
    case TITLE_CLEAR_LIST:
        run_called_screen(ts, state);
        break;
    case TITLE_LOAD:
    case TITLE_QUICK_LOAD:
        run_load(ts, state);
        break;
    case TITLE_SHORTCUT:
        run_shortcut(ts);
        break;
    case TITLE_END:
        // A game ended without a selector of its own: the program ends.
        set_quit_flag();
        break;
    default:
        // A value no screen should leave behind; the title would show nothing and take no
        // input in it, so it goes back to press start instead.
        return_to_title(ts);
        break;
    }
}

} // namespace

TitleScreen& title_screen() {
    return g_title;
}

int title_menu_button_count(int state) {
    switch (state) {
    case TITLE_MAIN_MENU:
        return 4;
    case TITLE_CONTINUE:
    case TITLE_EXTRAS:
        return 3;
    case TITLE_NEW_GAME:
        return 2;
    default:
        return 0;
    }
}

int title_button_image(int state, int button) {
    if (button < 0 || button >= title_menu_button_count(state)) return -1;
    switch (state) {
    case TITLE_MAIN_MENU:
        return k_main_buttons[button];
    case TITLE_CONTINUE:
        if (button == 2 && !flag_set("SF_SHORTCUT_ENA")) return k_locked_button;
        return k_continue_buttons[button];
    case TITLE_EXTRAS:
        return flag_set("SF_ALBUM_ENA") ? k_extras_buttons[button] : k_locked_button;
    // Only TITLE_NEW_GAME gets here, since other states without a case have no buttons and fail
    // the range check.
    default:
        return k_new_game_buttons[button];
    }
}

int title_button_at(int state, int mouse_x, int mouse_y) {
    if (mouse_x < k_mouse_left || mouse_x > k_mouse_right) return -1;
    int b = -1;
    if (mouse_y >= 361 && mouse_y <= 397)
        b = 0;
    else if (mouse_y >= 398 && mouse_y <= 439)
        b = 1;
    else if (mouse_y >= 440 && mouse_y <= 482)
        b = 2;
    else if (mouse_y >= 483 && mouse_y <= 519)
        b = 3;
    // The four bands leave no gap from 361 to 519, but a shorter menu has no button in the lower
    // ones: y = 500 gives 3, which becomes -1 in a menu of three.
    return b < title_menu_button_count(state) ? b : -1;
}

// Tests the same flags as title_button_image; the two must change together, or a button would look
// locked and still work, or the reverse.
int title_button_unlocked(int state, int button) {
    if (button < 0 || button >= title_menu_button_count(state)) return 0;
    if (state == TITLE_CONTINUE) return button != 2 || flag_set("SF_SHORTCUT_ENA");
    if (state == TITLE_EXTRAS) return flag_set("SF_ALBUM_ENA");
    return 1;
}

// Asked again whenever a called screen returns, so a flag set there shows in the background at
// once, and the random choice is drawn anew.
int choose_title_variant() {
    if (flag_set("SF_ED_DORMEK_GOOD")) return std::rand() % 2;
    return flag_set("SF_ED_VAMERE_GOOD") ? 1 : 0;
}

int title_frame() {
    TitleScreen& ts = g_title;
    if (key_test(plat::VK_ESCAPE) && !input_state().input_cooldown) {
        const int answer =
            plat::message_box(k_quit_text, k_quit_caption, plat::MB_ICONQUESTION | plat::MB_YESNO);
        if (answer == plat::IDYES) {
            set_quit_flag();
            return 0;
        }
        // Escape is likely still down when the box closes; without the cooldown the very
        // next frame would ask again.
        accept_input();
    }
    if (quit_flag()) return 0;

    run_title_state(ts);
    draw_version();

    Surface* screen = back_buffer_surface();
    if (screen) mark_surface_area(screen, 0, 0);
    present_frame();
    input_poll(20);
    return !quit_flag();
}

void title_start() {
    TitleScreen& ts = g_title;
    // Must come before the loading, which fills the picture sets inside this struct; a later reset
    // would lose them.
    ts = TitleScreen{};

    std::srand(static_cast<unsigned>(std::time(nullptr)));
    load_title_assets(ts);
    set_full_redraw(1);

    ts.title_variant = choose_title_variant();
    set_flag("LR_CHAPTER", 0);
    title_callouts().start_screen();

    // Started after the start screen returns, so the time spent there is not counted against the
    // first fade step.
    start_white_fade(ts);
    play_music("BGM31", option_settings.music_volume, 1);
}

void title_end() {
    accept_input();
    // Frees only the title's own sets; the window pictures, fonts and snow stay loaded.
    free_title_assets(g_title);
    stop_music();
    // The scratch copy of the music is not left behind.
    delete_file(MUSIC_SCRATCH_FILE);
    save_system_data();
    delete_quick_saves();
}

void run_title_screen() {
    const char* previous = enter_screen("title");
    title_start();
    while (title_frame()) {
    }
    title_end();
    leave_screen(previous);
}
