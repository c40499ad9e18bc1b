// Everything the interpreter asks of other modules, as one table of functions.
//
// Every entry is an engine service below the script (clock, sound, music, movies, message
// boxes, the input state, the content marks), bound at start-up. The
// scene's and the play screen's rows use them too, from their own modules; nothing here
// calls up into them.
//
// Tests replace entries to watch what a command asks for.
#pragma once

#include <cstdint>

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
};

// A full-screen movie at the movie volume: it holds the script until it ends; the key or
// click that ended it does not reach the play screen.
void play_full_screen_movie(const char* name);

// The table in use. Starts bound to the engine.
ScriptServices& script_services();
// Binds every engine entry again (tests).
void reset_script_services();
