// Everything the interpreter asks of other modules, as one table of functions.
//
// Downward services (clock, sound, music, movies, message boxes, the input state) are
// bound to the engine at start-up by default. Upward services belong to the scene module,
// which sits above the script: it registers them when it starts (scene snapshots, the
// process-wide snow state, the state capture). An upward entry left null is skipped; the
// state that the command sets in PlayScreen is set either way.
//
// Tests replace entries to watch what a command asks for.
#pragma once

#include <cstdint>

struct PlayScreen;
struct PictureSet;

struct ScriptServices {
    // --- engine
    uint32_t (*now)();          // the tick clock, ms
    int64_t (*calendar_time)(); // whole seconds of the calendar clock (RRND's seed)
    void (*play_se)(const char* name, int volume, int channel);
    void (*stop_channel)(int channel);
    void (*start_channel_fade)(int channel, int time, int level);
    void (*play_music)(const char* name, int volume, int repeat);
    void (*stop_music)();
    // Plays "mv\\%s.OVL" full screen; 1 when the player closed the window meanwhile.
    int (*play_movie)(const char* name, int volume);
    void (*message_box)(const char* text); // an OK box titled "error"
    void (*set_keys_enabled)(int enabled);
    // Input cooldown on, time of last accepted input = now (after a movie).
    void (*accept_input)();
    void (*set_quit_flag)();
    // The chosen mark of the choice taken at a SWITCH (content tables).
    void (*mark_chosen)(int start_row, const char* text, const char* label);
    // Picture sets loaded for a command (all pictures of the base) and freed again.
    void (*load_pictures)(PictureSet* set, const char* base);
    void (*free_pictures)(PictureSet* set);

    // --- scene module (may be null)
    // Copies the scene as drawn (background, shown slots, the filter when it is on) into
    // the fade surface, so that the next scene change dissolves from it.
    void (*snapshot_scene_to_fade)(PlayScreen& ps);
    // The process-wide snowstorm: wind direction (1 right, 0 left), speed factor, and
    // whether its flakes are scattered anew.
    void (*set_snowstorm)(int direction, int speed_factor, int restart_flakes);
    // Starts one of the four layered-snow sets (0 ... 3).
    void (*start_snow_set)(int set);
    // The state capture into the current save record (END_TXT).
    void (*capture_state)(PlayScreen& ps);
};

// The table in use. Starts bound to the engine with the scene entries null.
ScriptServices& script_services();
// Binds every engine entry again and clears the scene entries (tests).
void reset_script_services();
