// The save record and its embedded records: one field walk per record, in file order,
// followed by the reader, the writer and the counter that checks every size below.
#include "game/state/save_record.h"

#include <cstring>

#include "game/state/field_codec.h"

// Converts save records between their in-memory structs and the packed file image, and moves the
// local flags between the flag store and a record. Each walk lists one record's fields in file
// order, and the outer walk hands the same IO object to the embedded walks, so one running
// position passes through the whole image. The flag blocks take a separate step: store_flag_blocks
// fills them before a record is encoded, and load_flag_blocks puts them back after one is decoded.
// Four words of those blocks carry script values instead of flags, which saved_script_link reads
// out again.
SaveRecord current_save_record;
SaveRecord load_buffer;

// The numbers beside the fields are byte offsets from the start of the record in the file, where
// nothing is padded. The timer sits at 43, straight after three single bytes, so the struct cannot
// simply be copied as memory.
template <class IO> constexpr void walk_fields(IO& io, SavedLayer& r) {
    io.i32(r.x);                     // 0
    io.i32(r.y);                     // 4
    io.i32(r.target_x);              // 8
    io.i32(r.target_y);              // 12
    io.i32(r.display_width);         // 16
    io.i32(r.display_height);        // 20
    io.i32(r.target_width);          // 24
    io.i32(r.target_height);         // 28
    io.i32(r.x_correction);          // 32
    io.i16(r.slot_number);           // 36
    io.i16(r.frame);                 // 38
    io.u8(r.visible);                // 40
    io.u8(r.scaled);                 // 41
    io.u8(r.move_done);              // 42
    io.i32(r.blink_timer);           // 43
    // Covers 64 bytes in the file, although the member has 65, so the record ends at 47 + 64 =
    // 111.
    io.text(r.name, SAVE_TEXT_SIZE); // 47
}

template <class IO> constexpr void walk_fields(IO& io, SavedBackgroundStep& r) {
    io.i32(r.kind);          // 0
    io.i32(r.view_x);        // 4
    io.i32(r.view_y);        // 8
    io.i32(r.view_width);    // 12
    io.i32(r.view_height);   // 16
    io.i32(r.target_x);      // 20
    io.i32(r.target_y);      // 24
    io.i32(r.target_width);  // 28
    io.i32(r.target_height); // 32
    io.i32(r.total_steps);   // 36
    io.i32(r.current_step);  // 40
}

template <class IO> constexpr void walk_fields(IO& io, SavedEffect& r) {
    io.i32(r.kind);          // 0
    io.i16(r.level);         // 4
    // Carried through as raw bytes, so that decoding and encoding again gives back the same image.
    io.bytes(r.reserved, 2); // 6
    // Five 16-bit words fill bytes 8 to 17, which puts phase_x at 18.
    for (int16_t& p : r.p)   // 8
        io.i16(p);
    io.i16(r.phase_x); // 18
    io.i16(r.phase_y); // 20
    io.i16(r.flag);    // 22
    io.u8(r.active);   // 24
}

template <class IO> constexpr void walk_fields(IO& io, SavedClock& r) {
    io.i16(r.hour);    // 0
    io.i16(r.minute);  // 2
    io.i16(r.counter); // 4
    io.u8(r.on);       // 6
}

template <class IO> constexpr void walk_fields(IO& io, SavedQuake& r) {
    // Three words at 0, 2 and 4, so the next field starts at 6.
    for (int16_t& s : r.shake) // 0
        io.i16(s);
    io.i16(r.background_flag);    // 6
    io.i16(r.width);              // 8
    io.i16(r.velocity_step);      // 10
    io.i16(r.vertical_amplitude); // 12
    io.i16(r.x_offset);           // 14
    io.i16(r.y_offset);           // 16
    io.i16(r.position);           // 18
    io.bytes(r.reserved, 6);      // 20
    io.i16(r.remaining);          // 26
    io.u8(r.quake_wait);          // 28
}

// The four texts take 64 + 256 + 256 + 64 = 640 bytes of the file; their extra NUL bytes exist
// only in memory.
template <class IO> constexpr void walk_fields(IO& io, SavedMessageLine& r) {
    io.text(r.name, SAVE_TEXT_SIZE);    // 0
    io.text(r.display_text, 256);       // 64
    io.text(r.full_text, 256);          // 320
    io.text(r.speaker, SAVE_TEXT_SIZE); // 576
    io.bytes(r.reserved, 8);            // 640
    io.i32(r.row);                      // 648
    io.u32(r.colour);                   // 652
    io.u8(r.alignment);                 // 656
    io.u8(r.key_wait);                  // 657
    io.u8(r.new_row);                   // 658
}

template <class IO> constexpr void walk_fields(IO& io, SavedKeywordSpot& r) {
    io.text(r.text, 32); // 0
    io.i32(r.column);    // 32
    io.u32(r.colour);    // 36
    io.i16(r.tip);       // 40
    // Follows a 16-bit field directly, so it starts at 42, which is not a multiple of four.
    io.i32(r.row);       // 42
    io.u8(r.alignment);  // 46
}

template <class IO> constexpr void walk_fields(IO& io, LocalTimeStamp& t) {
    io.u16(t.year);        // 0
    io.u16(t.month);       // 2
    // The day of the week comes before the day of the month in the file.
    io.u16(t.day_of_week); // 4
    io.u16(t.day);         // 6
    io.u16(t.hour);        // 8
    io.u16(t.minute);      // 10
    io.u16(t.second);      // 12
}

// Inserting, removing or resizing a field here or in an embedded walk moves everything behind it,
// and records already stored would then be read at the wrong offsets.
template <class IO> constexpr void walk_fields(IO& io, SaveRecord& r) {
    io.i16(r.slot_number);                      // 0
    io.text(r.background_path, SAVE_TEXT_SIZE); // 2
    io.text(r.script_path, SAVE_TEXT_SIZE);     // 66
    io.text(r.music_name, SAVE_TEXT_SIZE);      // 130
    io.text(r.speaker_name, SAVE_TEXT_SIZE);    // 194
    io.i16(r.window_style);                     // 258
    io.i16(r.month);                            // 260
    io.i16(r.day);                              // 262
    io.i16(r.choice_cursor);                    // 264
    io.i16(r.choice_count);                     // 266
    io.i32(r.choice_width);                     // 268
    io.u16(r.resume_line);                      // 272
    for (int16_t& n : r.layer_order)            // 274
        io.i16(n);
    io.i16(r.last_flag_index);            // 280
    io.i16(r.last_flag_kind);             // 282
    io.u32(r.filter_colour);              // 284
    io.u32(r.fade_colour);                // 288
    io.i32(r.music_volume);               // 292
    // 52 registers of 4 bytes take 208, so the flags begin at 296 + 208 = 504; their 89 words take
    // 356 and end at 860.
    io.i32s(r.local_registers, LR_COUNT); // 296
    io.i32s(r.local_flags, LF_COUNT);     // 504
    io.u8(r.filter_on);                   // 860
    io.u8(r.choice_shown);                // 861
    io.u8(r.colour_overlay_on);           // 862
    io.u8(r.fade_in);                     // 863
    io.u8(r.fade_out);                    // 864
    io.u8(r.clear_message);               // 865
    io.u8(r.music_playing);               // 866
    io.u8(r.full_screen_text);            // 867
    io.u8(r.save_point_set);              // 868
    // Each effect takes 25 bytes, so the two start at 869 and 894 and the clock follows at 919.
    for (SavedEffect& e : r.effects)      // 869, 894
        walk_fields(io, e);
    walk_fields(io, r.clock);       // 919
    walk_fields(io, r.quake);       // 926
    // Four rows of 128 bytes run from 955 to 1467.
    for (auto& row : r.choice_rows) // 955
        io.text(row, SAVE_CHOICE_TEXT_SIZE);
    for (SavedLayer& l : r.layers) // 1467
        walk_fields(io, l);
    walk_fields(io, r.background_step);         // 1800
    // Four lines of 659 bytes make 2636, which leads from 1844 to 4480.
    for (SavedMessageLine& m : r.message_lines) // 1844
        walk_fields(io, m);
    // Twelve spots of 47 bytes make 564, which leads from 4480 to 5044.
    for (SavedKeywordSpot& k : r.keyword_spots) // 4480
        walk_fields(io, k);
    io.u32(r.play_time);          // 5044
    walk_fields(io, r.save_time); // 5048
}

// These run the counter over each walk at compile time, so the walks have to be defined above.
// They compare totals only: swapping two fields of equal size still compiles but changes the file
// layout.
static_assert(walked_size<SavedLayer>() == SAVED_LAYER_SIZE);
static_assert(walked_size<SavedBackgroundStep>() == SAVED_BACKGROUND_STEP_SIZE);
static_assert(walked_size<SavedEffect>() == SAVED_EFFECT_SIZE);
static_assert(walked_size<SavedClock>() == SAVED_CLOCK_SIZE);
static_assert(walked_size<SavedQuake>() == SAVED_QUAKE_SIZE);
static_assert(walked_size<SavedMessageLine>() == SAVED_MESSAGE_LINE_SIZE);
static_assert(walked_size<SavedKeywordSpot>() == SAVED_KEYWORD_SPOT_SIZE);
static_assert(walked_size<LocalTimeStamp>() == 14);
static_assert(walked_size<SaveRecord>() == SAVE_RECORD_SIZE);
static_assert(LR_COUNT == 52 && LF_COUNT == 89, "the flag blocks are 208 and 356 bytes");

// The data must hold the full record size. The reader is given that size as its limit, not the
// caller's real length, so a shorter buffer would be read past its end.
template <class T> void decode_record(const uint8_t* data, T* record) {
    decode_fields(data, record);
}
// The writer has no limit of its own; out needs room for the full record size, 5062 bytes for a
// SaveRecord.
template <class T> void encode_record(const T& record, uint8_t* out) {
    encode_fields(record, out);
}
// The template bodies live in this source file, so other files can link only against the types
// listed here. A new record type needs its own pair of lines.
template void decode_record(const uint8_t*, SaveRecord*);
template void encode_record(const SaveRecord&, uint8_t*);
template void decode_record(const uint8_t*, SavedLayer*);
template void encode_record(const SavedLayer&, uint8_t*);
template void decode_record(const uint8_t*, SavedBackgroundStep*);
template void encode_record(const SavedBackgroundStep&, uint8_t*);
template void decode_record(const uint8_t*, SavedEffect*);
template void encode_record(const SavedEffect&, uint8_t*);
template void decode_record(const uint8_t*, SavedClock*);
template void encode_record(const SavedClock&, uint8_t*);
template void decode_record(const uint8_t*, SavedQuake*);
template void encode_record(const SavedQuake&, uint8_t*);
template void decode_record(const uint8_t*, SavedMessageLine*);
template void encode_record(const SavedMessageLine&, uint8_t*);
template void decode_record(const uint8_t*, SavedKeywordSpot*);
template void encode_record(const SavedKeywordSpot&, uint8_t*);

void store_flag_blocks(SaveRecord* record, const SavedScriptLink& link) {
    record->last_flag_index = last_lookup().row;
    record->last_flag_kind = last_lookup().kind;
    // The whole blocks are copied first and the four words replaced afterwards; in the other order
    // the copy would wipe them out. Only the record is changed, so the flag store keeps its own
    // values in those rows.
    std::memcpy(record->local_registers, flag_values(TABLE_LR), sizeof record->local_registers);
    std::memcpy(record->local_flags, flag_values(TABLE_LF), sizeof record->local_flags);
    record->local_registers[SAVED_LR_CHOICE_TABLE_CURSOR] = link.choice_table_cursor;
    record->local_registers[SAVED_LR_MARKER] = SAVE_RECORD_MARKER;
    record->local_flags[SAVED_LF_CONTINUED_SCRIPT] = link.continued_script;
    record->local_flags[SAVED_LF_PREVIOUS_LINE_COUNT] = link.previous_line_count;
}

// Overwrites every local value in the store. The last lookup is restored as it stands, even if out
// of range, and the SR_ and SF_ tables are not touched because the record does not hold them.
void load_flag_blocks(const SaveRecord& record) {
    last_lookup().row = record.last_flag_index;
    last_lookup().kind = record.last_flag_kind;
    std::memcpy(flag_values(TABLE_LR), record.local_registers, sizeof record.local_registers);
    std::memcpy(flag_values(TABLE_LF), record.local_flags, sizeof record.local_flags);
}

SavedScriptLink saved_script_link(const SaveRecord& record) {
    SavedScriptLink link;
    // Only the low 16 bits count: a stored word of 65535 comes back as -1, just as a stored -1
    // does.
    link.choice_table_cursor =
        static_cast<int16_t>(record.local_registers[SAVED_LR_CHOICE_TABLE_CURSOR]);
    // Any non-zero word becomes 1, so the result stays 0 or 1 whatever the record contains.
    link.continued_script = record.local_flags[SAVED_LF_CONTINUED_SCRIPT] != 0;
    link.previous_line_count = record.local_flags[SAVED_LF_PREVIOUS_LINE_COUNT];
    return link;
}
