#include "game/play/bookkeeping.h"

#include <cstdio>
#include <cstring>

#include "game/play/dispatch.h"
#include "game/scene/scene.h"
#include "game/script/interpreter.h"
#include "game/state/content_tables.h"
#include "game/state/flag_store.h"
#include "game/state/save_record.h"
#include "game/state/system_data.h"

namespace {

// ---------------------------------------------------------------------------------------
// Shortcut starts

struct PresetValue {
    const char* name;
    int32_t value;
};

struct ShortcutStart {
    const char* script;
    PresetValue values[3]; // ended by a null name
};

constexpr ShortcutStart VA_DAY4 = {
    nullptr, {{"LR_EZA", 11}, {"LR_VAMERE", 9}, {"LF_VAMERE_KANRI_VAMERE", 1}}};
constexpr ShortcutStart VA_DAY6 = {
    nullptr, {{"LR_EZA", 11}, {"LR_VAMERE", 12}, {"LF_VAMERE_KANRI_VAMERE", 1}}};
constexpr ShortcutStart DO_LOST = {nullptr, {{"LF_DORMEK_LOSE", 1}, {"LR_DORMEK_EP", 5}}};

constexpr ShortcutStart with_script(const ShortcutStart& preset, const char* script) {
    ShortcutStart s = preset;
    s.script = script;
    return s;
}

const ShortcutStart SHORTCUT_STARTS[SHORTCUT_START_COUNT] = {
    {"VA1_01", {}},
    {"VA1_06", {}},
    {"VA2_01", {{"LR_EZA", 10}}},
    {"VA2_06", {{"LR_EZA", 10}}},
    {"VA3_01", {{"LR_EZA", 10}}},
    {"VA3_05", {{"LR_EZA", 10}, {"LR_VAMERE", 10}}},
    {"VA4_01", {{"LR_EZA", 10}, {"LR_VAMERE", 9}}},
    with_script(VA_DAY4, "VA4_06"),
    with_script(VA_DAY4, "VA5_01"),
    with_script(VA_DAY4, "VA5_05"),
    with_script(VA_DAY6, "VA6_01"),
    with_script(VA_DAY6, "VA6_04"),
    with_script(VA_DAY6, "VA7_01"),
    with_script(VA_DAY6, "VA7_05"),
    with_script(VA_DAY6, "VAEP_01"),
    {"DO1_01", {{"LR_DORMEK_EP", 0}}},
    {"DO1_04", {{"LR_DORMEK_EP", 0}}},
    {"DO2_01", {{"LR_DORMEK_EP", 1}}},
    {"DO2_08", {{"LR_DORMEK_EP", 3}}},
    {"DO3_01", {{"LR_DORMEK_EP", 4}}},
    with_script(DO_LOST, "DO3_07"),
    with_script(DO_LOST, "DO4_01"),
    with_script(DO_LOST, "DO4_07"),
    with_script(DO_LOST, "DO5_01"),
    with_script(DO_LOST, "DO5_05"),
    with_script(DO_LOST, "DO6_01"),
    with_script(DO_LOST, "DO6_03"),
    with_script(DO_LOST, "DO7_01"),
    with_script(DO_LOST, "DO7_05"),
    {"DOEP_01", {{"LF_DORMEK_LOSE", 1}}},
};

constexpr int FIRST_SECOND_ROUTE_SHORTCUT = 15;
constexpr int LAST_PLAIN_ORDER_SHORTCUT = 16; // later ones start with the layer order 1, 0, 2
constexpr int VIEWPORT_SHORTCUT = 11;
constexpr const char* VIEWPORT_BACKGROUND = "BG_A08AR3";
constexpr int VIEWPORT_X = 100, VIEWPORT_Y = 37, VIEWPORT_W = 700, VIEWPORT_H = 518;

// The request of the shortcut menu: this text in the current save record's background path,
// the shortcut number in its music-volume field.
constexpr const char* SHORTCUT_REQUEST = "SHORTCUT";

// The start whose first scene is still to be shaped.
struct ShortcutState {
    int scene_pending = -1;
};
ShortcutState g_shortcut;

// ---------------------------------------------------------------------------------------
// Ending end

struct LowerStep {
    const char* flag;
    int32_t level;
};

// On the second route the first route's bad endings seen bound its shortcut level.
constexpr LowerStep SECOND_ROUTE_STEPS[] = {
    {"LF_BAD_VAMERE_SUIMINYAKU", 2},    {"LF_BAD_VAMERE_SYOKUJI", 6}, {"LF_BAD_VAMERE_BRAXEL", 8},
    {"LF_BAD_VAMERE_MIRDAN", 8},        {"LF_BAD_VAMERE_EZA_1", 7},   {"LF_BAD_VAMERE_TELVOR", 9},
    {"LF_BAD_VAMERE_EZA_2", 9},         {"LF_BAD_VAMERE_EZA_3", 10},  {"LF_BAD_VAMERE_GOSWIN", 10},
    {"LF_BAD_VAMERE_TOUSI_VAMERE", 10}, {"LF_BAD_VAMERE_PRAV", 10},   {"LF_BAD_VAMERE_7A", 13},
    {"LF_BAD_VAMERE_7B", 13},
};

constexpr int32_t OTHER_CHAPTER_LEVEL = 15;
constexpr int ENDING_COUNT_LIMIT = 10;
constexpr int TIP_ENDINGS = 88;
constexpr int TIP_MUSIC = 108;
constexpr int TIP_CHAPTERS = 109;
constexpr int TIPS_FOR_ALL = 99;
constexpr int TEXT_ALBUM_ENTRIES = 35; // ORVN01 ... ORVN35

// A lower step: when the flag is 1 and the register above the level, the register
// becomes the level.
void lower(int32_t* reg, const char* flag, int32_t level) {
    if (get_flag(flag) == 1 && *reg > level) *reg = level;
}

int32_t shortcut_level() {
    const int32_t chapter = get_flag("LR_CHAPTER");
    if (chapter == 1) {
        int32_t reg = get_flag("LR_SHORTCUT_DO");
        for (const LowerStep& step : SECOND_ROUTE_STEPS)
            lower(&reg, step.flag, step.level);
        set_flag("LR_SHORTCUT_DO", reg);
        return reg;
    }
    if (chapter != 0) return OTHER_CHAPTER_LEVEL;
    int32_t reg = get_flag("LR_SHORTCUT_VA");
    lower(&reg, "LF_BAD_DORMEK_BAD", 4);
    lower(&reg, "LF_BAD_DORMEK_MIZU", 7);
    lower(&reg, "LF_BAD_DORMEK_YUBI", get_flag("LF_DORMEK_HANNIN") == 1 ? 10 : 12);
    lower(&reg, "LF_BAD_DORMEK_ROLLBAD", 13);
    set_flag("LR_SHORTCUT_VA", reg);
    return reg;
}

// Below ten the ending is recorded by tip 88 alone; from ten on the register counts.
void count_ending() {
    const int32_t count = get_flag("SR_ED_COUNT");
    if (count < ENDING_COUNT_LIMIT)
        tips_met[TIP_ENDINGS] = 1;
    else
        set_flag("SR_ED_COUNT", count + 1);
}

bool all_music_heard() {
    for (int i = 0; i < MUSIC_ROOM_COUNT; ++i) {
        if (!music_heard(music_room_table[i][0], 0, 0)) return false;
    }
    return true;
}

// The chapter-visited marks are tested two at a time: a pair counts when either of its
// titles was seen (the two titles of a chapter's alternative scripts).
// The titles are tested two at a time, 0 and 1, 2 and 3, …: a pair counts as visited when
// both of its titles are.
bool all_chapters_visited() {
    for (int i = 0; i + 1 < TITLE_COUNT; i += 2) {
        if (!title_seen_marks[i] || !title_seen_marks[i + 1]) return false;
    }
    return true;
}

void unlock_completion() {
    if (all_music_heard()) tips_met[TIP_MUSIC] = 1;
    if (all_chapters_visited()) tips_met[TIP_CHAPTERS] = 1;

    int met = 0;
    for (uint8_t mark : tips_met)
        met += mark != 0;
    if (met >= TIPS_FOR_ALL) {
        for (uint8_t& mark : tips_met)
            mark = 1;
    }

    int64_t read = 0, messages = 0;
    for (uint8_t mark : read_table)
        read += mark != 0;
    for (int32_t n : message_counts)
        messages += n;
    // A game whose scripts could not be counted has no text to have read completely.
    if (messages > 0 && read == messages) {
        for (int k = 1; k <= TEXT_ALBUM_ENTRIES; ++k) {
            char name[16];
            std::snprintf(name, sizeof(name), "ORVN%02d", k);
            picture_seen(name, 1, 1);
        }
        set_flag("SF_MES_MAX", 1);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------

void ending_start(PlayScreen&) {
    set_flag("LR_VAMERE", 10);
    set_flag("LR_EZA", 10);
    const int load_first_route = get_flag("LR_CHAPTER") != 0;
    for (const CarriedValue& v : carried_values) {
        if (v.first_route == load_first_route) set_flag(v.local_name, get_flag(v.system_name));
    }
}

void ending_end(PlayScreen&) {
    for (const CarriedValue& v : carried_values)
        set_flag(v.system_name, get_flag(v.local_name));
    set_flag("SR_SHORTCUT", shortcut_level());
    count_ending();
    unlock_completion();
    for (const char* extra :
         {"SF_ALBUM_ENA", "SF_MUSIC_ENA", "SF_SHORTCUT_ENA", "SF_CLEARLIST_ENA"})
        set_flag(extra, 1);
    save_system_data();
}

void request_shortcut_start(int k) {
    copy_big5(current_save_record.background_path, sizeof(current_save_record.background_path),
              SHORTCUT_REQUEST);
    current_save_record.music_volume = k;
}

int shortcut_start_requested() {
    return std::strcmp(current_save_record.background_path, SHORTCUT_REQUEST) == 0;
}

void choose_shortcut_script(PlayScreen& ps) {
    if (!shortcut_start_requested()) return;
    // The request is taken once: the record holds no background until the story shows one,
    // so a save made before that is an empty slot rather than a game on a picture
    // "SHORTCUT".
    current_save_record.background_path[0] = '\0';
    start_shortcut(ps, current_save_record.music_volume);
}

int start_shortcut(PlayScreen& ps, int k) {
    ps.script_path[0] = '\0';
    g_shortcut.scene_pending = -1;
    if (k < 0 || k >= SHORTCUT_START_COUNT) return 0;
    const ShortcutStart& start = SHORTCUT_STARTS[k];
    set_flag("LR_CHAPTER", k >= FIRST_SECOND_ROUTE_SHORTCUT ? 1 : 0);
    ending_start(ps);
    for (const PresetValue& v : start.values) {
        if (v.name) set_flag(v.name, v.value);
    }
    if (!script_file_path(start.script, ps.script_path, sizeof(ps.script_path)))
        ps.script_path[0] = '\0';
    if (k > LAST_PLAIN_ORDER_SHORTCUT) {
        ps.layer_order[0] = 1;
        ps.layer_order[1] = 0;
        ps.layer_order[2] = 2;
    }
    g_shortcut.scene_pending = k;
    return 1;
}

void shape_shortcut_scene(PlayScreen& ps) {
    const int k = g_shortcut.scene_pending;
    g_shortcut.scene_pending = -1;
    if (k != VIEWPORT_SHORTCUT) return;
    // Only the play screen of that start: one whose set-up failed leaves nothing behind for
    // the next game.
    char path[SCRIPT_PATH_SIZE];
    if (!script_file_path(SHORTCUT_STARTS[k].script, path, sizeof(path)) ||
        std::strcmp(ps.script_path, path) != 0)
        return;
    // The picture's name is in the tint table's third group, so showing it sets tint row 2.
    show_background(ps, VIEWPORT_BACKGROUND);
    carry_out_window_orders(ps);
    BackgroundView& step = background_view(ps);
    step.view_x = VIEWPORT_X;
    step.view_y = VIEWPORT_Y;
    step.view_w = VIEWPORT_W;
    step.view_h = VIEWPORT_H;
    rebuild_viewport_surface(ps);
}
