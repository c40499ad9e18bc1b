/*
 * Copies the running play screen into the global save record, and rebuilds a play screen from the
 * load buffer. Small converters turn each live record into its fixed-size saved form and back,
 * most of them through one field list shared by both directions. capture_state gathers the whole
 * screen into current_save_record. Loading is split into three entry points, for the layer order,
 * the scene and the background viewport, because the set-up of a loaded game does other work
 * between them. restore_state also refills the parts of current_save_record that capture_state
 * doesn't write, so a save made after a load still has them.
 */
#include "game/play/state_capture.h"

#include <cstring>

#include "a_lib/a_input.h"
#include "game/scene/effects.h"
#include "game/scene/scene.h"
#include "game/script/script_line.h"
#include "game/script/script_services.h"
#include "game/state/system_data.h"

namespace {

constexpr int32_t BACKGROUND_STEP_KIND = 3;
constexpr const char* RESTORE_POSITION = "320"; // the temporary place of a restored slot

// A text into a save field of n bytes (its member holds n + 1), and back into a live field
// of `size` bytes: both always NUL-terminated, a longer text cut.
void to_field(char* field, int n, const char* text) {
    // The whole member is cleared first, terminator included, so no bytes of an earlier, longer
    // text stay behind the new one in the reused record.
    std::memset(field, 0, static_cast<size_t>(n) + 1);
    const size_t len = strnlen(text, static_cast<size_t>(n));
    std::memcpy(field, text, len);
}
void from_field(char* live, int size, const char* field) {
    copy_big5(live, size, field);
}

// Each embedded record's fields paired once with the live record's: the same list serves
// the capture (ToSaved, live into saved) and the restore (ToLive, saved into live).
struct ToSaved {
    // The cast takes the type of the destination, so live and saved fields may differ in width or
    // signedness without the field lists naming either type.
    template <class L, class S> void operator()(const L& live, S& saved) const {
        saved = static_cast<S>(live);
    }
    // Both visitors take both sizes and use only that of the side they write. The saved size
    // leaves out the terminator (32 for a member of 33 bytes), while the live size is the full
    // sizeof.
    void text(const char* live, int, char* saved, int saved_size) const {
        to_field(saved, saved_size, live);
    }
};
struct ToLive {
    template <class L, class S> void operator()(L& live, const S& saved) const {
        live = static_cast<L>(saved);
    }
    void text(char* live, int live_size, const char* saved, int) const {
        from_field(live, live_size, saved);
    }
};

// V is deduced const in a capture and S const in a restore, so a visitor that writes the wrong way
// doesn't compile. A field added here travels in both directions; one left out is neither saved
// nor taken back.
template <class D, class V, class S> void background_step_fields(D d, V& v, S& s) {
    d(v.view_x, s.view_x);
    d(v.view_y, s.view_y);
    d(v.view_w, s.view_width);
    d(v.view_h, s.view_height);
    d(v.target_x, s.target_x);
    d(v.target_y, s.target_y);
    d(v.target_w, s.target_width);
    d(v.target_h, s.target_height);
    d(v.total_steps, s.total_steps);
    d(v.current_step, s.current_step);
}

// The numbered parameters p6, p7 and p8 go to saved fields with names of their own. The spare word
// is missing from the list because it is split into bytes, which saved_effect and live_effect do
// themselves.
template <class D, class E, class S> void effect_fields(D d, E& slot, S& s) {
    d(slot.kind, s.kind);
    d(slot.level, s.level);
    for (int i = 0; i < 5; ++i)
        d(slot.p[i], s.p[i]);
    d(slot.p6, s.phase_x);
    d(slot.p7, s.phase_y);
    d(slot.p8, s.flag);
    d(slot.active, s.active);
}

template <class D, class Q, class S> void quake_fields(D d, Q& q, S& s) {
    for (int i = 0; i < 3; ++i)
        d(q.shake_slot[i], s.shake[i]);
    d(q.shake_background, s.background_flag);
    d(q.width, s.width);
    d(q.velocity, s.velocity_step);
    d(q.vertical_amplitude, s.vertical_amplitude);
    d(q.x_offset, s.x_offset);
    d(q.y_offset, s.y_offset);
    d(q.position, s.position);
    d(q.remaining, s.remaining);
    d(q.wait, s.quake_wait);
}

// The reveal state and the keyword spots of a line are not in this list: restore_message_lines
// sets the first and attaches the second from the record's separate spot array.
template <class D, class L, class S> void message_line_fields(D d, L& line, S& s) {
    d.text(line.name, int(sizeof line.name), s.name, SAVE_TEXT_SIZE);
    d.text(line.display_text, int(sizeof line.display_text), s.display_text, 256);
    d.text(line.full_text, int(sizeof line.full_text), s.full_text, 256);
    d.text(line.speaker, int(sizeof line.speaker), s.speaker, SAVE_TEXT_SIZE);
    d(line.row, s.row);
    d(line.colour, s.colour);
    d(line.alignment, s.alignment);
    d(line.key_wait, s.key_wait);
    d(line.new_row, s.new_row);
}

template <class D, class K, class S> void keyword_spot_fields(D d, K& spot, S& s) {
    d.text(spot.text, int(sizeof spot.text), s.text, 32);
    d(spot.column, s.column);
    d(spot.colour, s.colour);
    d(spot.tip_number, s.tip);
    d(spot.row, s.row);
    d(spot.alignment, s.alignment);
}

SavedBackgroundStep saved_background_step(const BackgroundView& v) {
    SavedBackgroundStep s{};
    // The shared list doesn't carry the kind, so it is set here; live_background_step doesn't read
    // it back.
    s.kind = BACKGROUND_STEP_KIND;
    background_step_fields(ToSaved{}, v, s);
    return s;
}
BackgroundView live_background_step(const SavedBackgroundStep& s) {
    BackgroundView v;
    background_step_fields(ToLive{}, v, s);
    return v;
}

MessageLine live_message_line(const SavedMessageLine& s) {
    MessageLine line;
    message_line_fields(ToLive{}, line, s);
    return line;
}

KeywordSpot live_keyword_spot(const SavedKeywordSpot& s) {
    KeywordSpot spot;
    keyword_spot_fields(ToLive{}, spot, s);
    return spot;
}

SavedClock saved_clock(const PlayScreen& ps) {
    SavedClock c{};
    c.hour = ps.clock_hour;
    c.minute = ps.clock_minute;
    c.counter = ps.clock_counter;
    c.on = ps.clock_on;
    return c;
}

// The snowstorm's speed factor for the level its command gave the slot.
int snowstorm_speed_of_level(int level) {
    // Levels 0 to 3 index the table. Any other value, which a loaded slot may hold, gets the
    // default factor instead of reading past the table.
    if (level >= 0 && level < 4) return SNOWSTORM_LEVEL_SPEED[level];
    return SNOWSTORM_DEFAULT_SPEED_FACTOR;
}

// A restored effect slot runs again from its saved parameters: the veil's colour, the snow
// set of its level, the snowstorm with fresh flakes, one step of the sway.
void restart_effect(PlayScreen& ps, EffectSlot& slot) {
    // Copying the parameters back doesn't bring back what an effect keeps outside its slot, such
    // as the veil's painted surface, so each kind listed here is started again. Other kinds need
    // only their restored slot.
    switch (slot.kind) {
    case EFFECT_VEIL:
        if (ps.effect_surface.pixels) {
            // Each parameter is one hex digit of a channel, doubled by the factor 0x11: 15, 8 and
            // 0 give FF, 88 and 00, so the colour is 0xFFFF8800 with full alpha. A value above 15
            // would spill into the next channel.
            const uint32_t colour = 0xFF000000u + static_cast<uint32_t>(slot.p[0]) * 0x110000u +
                                    static_cast<uint32_t>(slot.p[1]) * 0x1100u +
                                    static_cast<uint32_t>(slot.p[2]) * 0x11u;
            ps.effect_surface.SetClip(nullptr);
            ps.effect_surface.FillRect(0, 0, 800, 600, colour);
        }
        break;
    case EFFECT_SNOW:
        if (slot.level >= 0 && slot.level < SNOW_SETS) start_snow_set(slot.level);
        break;
    case EFFECT_SNOWSTORM:
        set_snowstorm(slot.p8 != 0, snowstorm_speed_of_level(slot.level), 1);
        break;
    case EFFECT_SWAY:
        advance_sway(ps, slot);
        break;
    default:
        break;
    }
}

// Appends to the screen's lines and spots without clearing them, so it expects both lists to be
// empty.
void restore_message_lines(PlayScreen& ps, const SaveRecord& r) {
    int lines = 0;
    for (int k = 0; k < SAVE_MESSAGE_LINES; ++k) {
        const SavedMessageLine& saved = r.message_lines[k];
        // An empty display text marks an unused place in the record, since capture_state blanks
        // all of them before filling any.
        if (saved.display_text[0] == '\0') continue;
        MessageLine line = live_message_line(saved);
        line.reveal_pending = 1;
        for (int j = 0; j < SAVE_SPOTS_PER_LINE; ++j) {
            // The spots lie in one flat array, grouped by the line's place in the record and not
            // by the count of lines restored. With three spots a line, the line at place 2 owns
            // entries 6 to 8.
            const SavedKeywordSpot& spot = r.keyword_spots[SAVE_SPOTS_PER_LINE * k + j];
            if (spot.tip >= 0) line.spots.push_back(live_keyword_spot(spot));
        }
        // The line is stored before pointers to its spots are taken: the local `line` ends with
        // this pass of the loop, and pointers into it would dangle.
        ps.message_lines.push_back(std::move(line));
        for (KeywordSpot& spot : ps.message_lines.back().spots)
            ps.keyword_spots.push_back(&spot);
        ++lines;
    }
    ps.reveal_position = 0;
    if (lines == 0) return;
    // With a choice on screen, or at message speed 3, the text stands complete at once. Otherwise
    // every line stays pending and the reveal starts again from position 0.
    if (r.choice_shown || option_settings.message_speed == 3) {
        for (MessageLine& line : ps.message_lines)
            line.reveal_pending = 0;
    } else {
        ps.text_revealing = 1;
    }
}

void restore_choice_rows(PlayScreen& ps, const SaveRecord& r) {
    // The rows are packed into the entries from 0 up, so entry numbers may change over a save. A
    // list showing entries 2 and 5 is saved as rows 0 and 1 and comes back as entries 0 and 1, in
    // the same order.
    ps.row_count = 0;
    ps.choice_list_count = 0;
    for (const auto& row : r.choice_rows) {
        if (row[0] == '\0' || ps.row_count >= CHOICE_MAX) continue;
        // All 128 bytes: the last one keeps the number of the row's choice line.
        std::memcpy(ps.choice_entries[ps.row_count], row, CHOICE_ENTRY_SIZE);
        ps.choice_list[ps.choice_list_count++] = static_cast<int16_t>(ps.row_count);
        ++ps.row_count;
    }
}

void restore_layers(PlayScreen& ps, const SaveRecord& r) {
    for (int slot = 0; slot < LAYER_COUNT; ++slot) {
        const SavedLayer& s = r.layers[slot];
        if (!s.visible) continue;
        // The character is shown first at a placeholder position, and the saved geometry is
        // written over the layer afterwards. In the opposite order the call could replace the
        // restored place.
        show_character(ps, slot, s.name, RESTORE_POSITION);
        SceneLayer& layer = ps.layers[slot];
        layer.x_correction = s.x_correction;
        layer.scaled = s.scaled;
        layer.target_width = s.target_width;
        layer.target_height = s.target_height;
        layer.display_width = s.display_width;
        layer.display_height = s.display_height;
        layer.target_x = s.target_x;
        layer.target_y = s.target_y;
        layer.x = s.x;
        layer.y = s.y;
    }
}

} // namespace

// The effect slot's spare word is stored as two bytes, low first.
SavedEffect saved_effect(const EffectSlot& slot) {
    SavedEffect s{};
    effect_fields(ToSaved{}, slot, s);
    // Made unsigned before the shift, so that a negative word splits cleanly: -2 is 0xFFFE and is
    // stored as FE, FF.
    const uint16_t spare = static_cast<uint16_t>(slot.spare);
    s.reserved[0] = static_cast<uint8_t>(spare & 0xFF);
    s.reserved[1] = static_cast<uint8_t>(spare >> 8);
    return s;
}
EffectSlot live_effect(const SavedEffect& s) {
    EffectSlot slot;
    effect_fields(ToLive{}, slot, s);
    // The bytes are joined as an int and then narrowed, which brings the sign back: FE and FF give
    // 0xFFFE, which is -2 again.
    slot.spare = static_cast<int16_t>(s.reserved[0] | s.reserved[1] << 8);
    return slot;
}

SavedQuake saved_quake(const QuakeState& q) {
    SavedQuake s{};
    quake_fields(ToSaved{}, q, s);
    return s;
}
QuakeState live_quake(const SavedQuake& s) {
    QuakeState q;
    quake_fields(ToLive{}, q, s);
    return q;
}

SavedMessageLine saved_message_line(const MessageLine& line) {
    SavedMessageLine s{};
    message_line_fields(ToSaved{}, line, s);
    return s;
}
SavedKeywordSpot saved_keyword_spot(const KeywordSpot& spot) {
    SavedKeywordSpot s{};
    keyword_spot_fields(ToSaved{}, spot, s);
    return s;
}

// ---------------------------------------------------------------------------------------
// Conversions

SavedLayer saved_layer(const SceneLayer& layer) {
    // Layers have no shared field list because the way back differs: restore_layers goes through
    // show_character and then sets the geometry field by field.
    SavedLayer s{};
    s.x = layer.x;
    s.y = layer.y;
    s.target_x = layer.target_x;
    s.target_y = layer.target_y;
    s.display_width = layer.display_width;
    s.display_height = layer.display_height;
    s.target_width = layer.target_width;
    s.target_height = layer.target_height;
    s.x_correction = layer.x_correction;
    s.slot_number = layer.slot;
    s.frame = layer.frame;
    s.visible = layer.visible;
    s.scaled = layer.scaled;
    s.move_done = layer.move_done;
    s.blink_timer = static_cast<int32_t>(layer.blink_timer);
    to_field(s.name, SAVE_TEXT_SIZE, layer.name);
    return s;
}

// ---------------------------------------------------------------------------------------
// Capture

void capture_state(PlayScreen& ps) {
    // The record is global and lives on between captures. Fields not written here, such as the
    // background path, filter colour and music, keep what was last put in them.
    SaveRecord& r = current_save_record;

    // The layers in drawing order, and each slot up to its name.
    for (int i = 0; i < LAYER_COUNT; ++i)
        r.layer_order[i] = ps.layer_order[i];
    // Indexed by slot number, not by drawing order, which layer_order holds separately.
    for (int slot = 0; slot < LAYER_COUNT; ++slot)
        r.layers[slot] = saved_layer(ps.layers[slot]);

    r.choice_count = ps.choice_count;
    r.background_step = saved_background_step(ps.background_view);
    r.month = ps.date_month;
    r.day = ps.date_day;
    for (int i = 0; i < EFFECT_SLOT_COUNT; ++i)
        r.effects[i] = saved_effect(ps.effects[i]);
    r.quake = saved_quake(ps.quake);
    // overlay_b is stored as the colour overlay and overlay_a, below, as the filter. restore_state
    // uses the same pairing, so a change to one must be made in both.
    r.colour_overlay_on = ps.overlay_b;
    r.fade_in = ps.fade_in;
    r.fade_out = ps.fade_out;
    r.filter_on = ps.overlay_a;
    r.full_screen_text = ps.full_screen_text;
    r.save_point_set = ps.save_point_set;
    r.choice_cursor = ps.choice_cursor;
    r.window_style = ps.window_style;
    r.clock = saved_clock(ps);

    // A save point resumes at its own line with an empty window.
    if (ps.save_point_set) {
        r.resume_line = static_cast<uint16_t>(ps.save_point_line);
        // This changes the live screen too, not just the record, and has to come before
        // clear_message is taken from it below.
        ps.clear_message_next = 1;
    } else {
        r.resume_line = static_cast<uint16_t>(ps.line_number);
    }

    r.choice_width = ps.choice_width;
    // A save made at a choice asks for a cleared message whatever the live flag says.
    r.clear_message = ps.choice_shown ? 1 : ps.clear_message_next;
    r.choice_shown = ps.choice_shown;
    to_field(r.script_path, SAVE_TEXT_SIZE, ps.script_path);
    // The record's speaker name is the message window's.
    to_field(r.speaker_name, SAVE_TEXT_SIZE, ps.speaker_name);

    // The first four lines with the first three keywords of each (none at a save point).
    for (SavedKeywordSpot& spot : r.keyword_spots) {
        spot = SavedKeywordSpot{};
        // Zero counts as a real tip number when loading, so an unused spot needs -1 to be skipped.
        spot.tip = -1;
    }
    for (SavedMessageLine& line : r.message_lines)
        line = SavedMessageLine{};
    if (!ps.save_point_set) {
        int k = 0;
        for (const MessageLine& line : ps.message_lines) {
            if (k >= SAVE_MESSAGE_LINES) break;
            r.message_lines[k] = saved_message_line(line);
            int j = 0;
            for (const KeywordSpot& spot : line.spots) {
                if (j >= SAVE_SPOTS_PER_LINE) break;
                r.keyword_spots[SAVE_SPOTS_PER_LINE * k + j] = saved_keyword_spot(spot);
                ++j;
            }
            ++k;
        }
    }

    // The rows of the choice list, in order.
    for (auto& row : r.choice_rows)
        std::memset(row, 0, sizeof(row));
    // Rows beyond the record's capacity are not saved.
    const int rows =
        ps.choice_list_count < SAVE_CHOICE_ROWS ? ps.choice_list_count : SAVE_CHOICE_ROWS;
    for (int i = 0; i < rows; ++i) {
        // The list holds indexes into choice_entries. An index out of range leaves its row zeroed,
        // and restore_choice_rows skips such a row.
        const int entry = ps.choice_list[i];
        if (entry >= 0 && entry < CHOICE_MAX)
            std::memcpy(r.choice_rows[i], ps.choice_entries[entry], SAVE_CHOICE_TEXT_SIZE);
    }

    SavedScriptLink link;
    // The cast back in restore_state goes through uint16_t, so a cursor above 32767 survives:
    // 40000 is held as -25536 and returns as 40000.
    link.choice_table_cursor = static_cast<int16_t>(ps.choice_table_cursor);
    link.continued_script = ps.continued_script ? 1 : 0;
    link.previous_line_count = ps.previous_line_count;
    store_flag_blocks(&r, link);

    // Only whole thousands of ticks count: 61999 adds 61. The sum builds on the play time
    // restore_state carried over from the loaded game.
    r.play_time += (tick_clock() - ps.play_time_start) / 1000;
}

// ---------------------------------------------------------------------------------------
// Restore

void take_saved_layer_order(PlayScreen& ps) {
    // A stored slot number out of range is replaced by a default for its place: place 0 gets slot
    // 2, place 1 gets slot 1.
    for (int i = 0; i < LAYER_COUNT; ++i) {
        const int slot = load_buffer.layer_order[i];
        ps.layer_order[i] = static_cast<int16_t>(slot >= 0 && slot < LAYER_COUNT ? slot : 2 - i);
    }
}

void restore_state(PlayScreen& ps) {
    const SaveRecord& r = load_buffer;
    SaveRecord& current = current_save_record;

    // Background, overlays, and what the current record keeps of them.
    restore_background(ps, r.background_path);
    ps.filter_colour = r.filter_colour;
    if (ps.filter_surface.pixels) {
        ps.filter_surface.SetClip(nullptr);
        ps.filter_surface.FillRect(0, 0, 800, 600, r.filter_colour);
    }
    current.filter_colour = r.filter_colour;
    set_fade_colour_value(ps, r.fade_colour);
    ps.scene_dirty = 1;
    to_field(current.background_path, SAVE_TEXT_SIZE, r.background_path);
    to_field(current.speaker_name, SAVE_TEXT_SIZE, r.speaker_name);
    from_field(ps.speaker_name, sizeof(ps.speaker_name), r.speaker_name);

    ps.choice_count = r.choice_count;
    ps.full_screen_text = r.full_screen_text;
    ps.date_month = r.month;
    ps.date_day = r.day;
    for (int i = 0; i < EFFECT_SLOT_COUNT; ++i) {
        // The whole slot is filled before the restart, which reads its level and parameters.
        // Inactive slots are restored but not started.
        ps.effects[i] = live_effect(r.effects[i]);
        if (ps.effects[i].active) restart_effect(ps, ps.effects[i]);
    }

    ps.overlay_b = r.colour_overlay_on;
    ps.fade_in = r.fade_in;
    ps.fade_out = r.fade_out;
    ps.overlay_a = r.filter_on;
    ps.line_number = r.resume_line; // the lines the set-up reads forward
    ps.choice_width = r.choice_width;

    restore_message_lines(ps, r);
    restore_choice_rows(ps, r);

    from_field(ps.script_path, sizeof(ps.script_path), r.script_path);
    ps.quake = live_quake(r.quake);
    ps.choice_shown = r.choice_shown;
    // Depends on the message lines and choice flag restored just above: the window opens only when
    // there is text or a choice to show.
    ps.window_open = static_cast<uint8_t>(ps.choice_shown || !ps.message_lines.empty());
    if (ps.window_open) ps.open_close_step = 0;

    ps.choice_cursor = r.choice_cursor;
    ps.clock_hour = r.clock.hour;
    ps.clock_minute = r.clock.minute;
    ps.clock_counter = r.clock.counter;
    ps.clock_on = r.clock.on;
    ps.window_style = r.window_style;

    load_flag_blocks(r);
    restore_layers(ps, r);

    // The music the game had: started again at today's volume setting. A game saved
    // without music leaves none marked as playing.
    if (r.music_playing) {
        from_field(ps.music_name, sizeof(ps.music_name), r.music_name);
        ps.music_volume = option_settings.music_volume;
        ps.music_playing = 1;
        script_services().play_music(ps.music_name, option_settings.music_volume, 1);
        to_field(current.music_name, SAVE_TEXT_SIZE, r.music_name);
        current.music_volume = option_settings.music_volume;
    }
    current.music_playing = r.music_playing ? 1 : 0;

    ps.clear_message_next = r.clear_message;
    // The script runs on by itself when nothing waits for the player. A save point also steps on,
    // since it was saved with an empty window at its own line.
    ps.stepping =
        static_cast<uint8_t>((ps.message_lines.empty() && !ps.choice_shown) || r.save_point_set);

    // Carried into the current record because capture_state adds the new session's time to it.
    current.play_time = r.play_time;
    const SavedScriptLink link = saved_script_link(r);
    ps.choice_table_cursor = static_cast<uint16_t>(link.choice_table_cursor);
    ps.continued_script = static_cast<uint8_t>(link.continued_script != 0);
    ps.previous_line_count = link.previous_line_count;

    // A game loaded at its choice writes its automatic quick save again.
    ps.autosave_pending = ps.choice_shown;
}

void restore_background_step(PlayScreen& ps) {
    // The view goes in first, as the rebuild is given nothing but the screen to work from.
    ps.background_view = live_background_step(load_buffer.background_step);
    rebuild_viewport_surface(ps);
}
