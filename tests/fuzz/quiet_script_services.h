// The interpreter's outward calls (sound, movies, boxes, pictures) turned into nothing, for
// the fuzz targets that execute script lines. The chosen-choice marks stay bound to the
// content tables, which are fuzzed along.
#pragma once

#include <cstdint>

#include "game/scene/picture_services.h"
#include "game/play/play_records.h"
#include "game/script/script_services.h"

inline void quiet_script_services() {
    ScriptServices& s = script_services();
    s.now = [] { return 1000u; };
    s.calendar_time = [] { return static_cast<int64_t>(0); };
    s.play_se = [](const char*, int, int) {};
    s.stop_channel = [](int) {};
    s.start_channel_fade = [](int, int, int) {};
    s.play_music = [](const char*, int, int) {};
    s.stop_music = [] {};
    s.play_movie = [](const char*, int) { return 0; };
    s.message_box = [](const char*) {};
    s.set_keys_enabled = [](int) {};
    s.accept_input = [] {};
    s.set_quit_flag = [] {};
    PictureServices& pictures = picture_services();
    pictures.load_pictures = [](PictureSet*, const char*) {};
    pictures.reserve_pictures = [](PictureSet*, const char*) {};
    pictures.free_pictures = [](PictureSet* set) { set->pictures = nullptr; };
}
