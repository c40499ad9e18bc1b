/*
 * Binds the engine calls that script commands go through. engine_services fills a table from small
 * adapters and from functions whose signatures already fit. script_services hands out one shared
 * table by reference, so a replaced entry serves later callers until reset_script_services.
 */
#include "game/script/script_services.h"

#include <ctime>

#include "a_lib/a_dsound.h"
#include "a_lib/a_input.h"
#include "a_lib/a_media.h"
#include "game/state/content_tables.h"
#include "platform/platform.h"

namespace {

int64_t calendar_now() {
    return static_cast<int64_t>(std::time(nullptr));
}

void sound_effect(const char* name, int volume, int channel) {
    g_sound_manager.play_se(name, volume, channel);
}
void stop_sound_channel(int channel) {
    g_sound_manager.stop_channel(channel);
}
void fade_sound_channel(int channel, int time, int level) {
    g_sound_manager.start_channel_fade(channel, time, level);
}

void error_box(const char* text) {
    plat::message_box(text, "error", plat::MB_OK);
}

void keys_enabled(int enabled) {
    // Comparing before the cast matters: 256 cast straight to uint8_t would give 0.
    input_state().keys_enabled = static_cast<uint8_t>(enabled != 0);
}

ScriptServices engine_services() {
    ScriptServices s = {};
    s.now = tick_clock;
    s.calendar_time = calendar_now;
    s.play_se = sound_effect;
    s.stop_channel = stop_sound_channel;
    s.start_channel_fade = fade_sound_channel;
    s.play_music = play_music;
    s.stop_music = stop_music;
    s.play_movie = play_movie;
    s.message_box = error_box;
    s.set_keys_enabled = keys_enabled;
    s.accept_input = accept_input;
    s.set_quit_flag = set_quit_flag;
    s.mark_chosen = mark_chosen;
    return s;
}

} // namespace

ScriptServices& script_services() {
    static ScriptServices services = engine_services();
    return services;
}

void reset_script_services() {
    // Assigns into the existing table, so references already held stay valid and see the restored
    // entries.
    script_services() = engine_services();
}

void play_full_screen_movie(const char* name) {
    constexpr int MOVIE_VOLUME = 20;
    ScriptServices& svc = script_services();
    // play_movie returns only once the movie is over, so the cooldown below starts at its end.
    if (svc.play_movie(name, MOVIE_VOLUME)) svc.set_quit_flag();
    svc.accept_input();
}
