// Capture of the play state into the current save record, and its restore from the load
// buffer when a saved game starts. The live records of the play screen and the save
// record's embedded records are converted field by field here, in both directions.
#pragma once

#include "game/play/play_records.h"
#include "game/state/save_record.h"

// Fills the current save record from the play screen (before the system menu opens, before
// an automatic quick save, and at END_TXT). The fields the commands keep up to date while
// playing (background path, music, overlay colours) are left alone. While a save point is
// set the play screen's clear-next flag is set too, so the window is cleared on the next
// line as it will be after a load.
void capture_state(PlayScreen& ps);

// A loaded game's set-up, in the order the play screen runs it (the surfaces exist):
//   take_saved_layer_order   before the script is opened and restored
//   restore_state            with the saved script open
//   restore_background_step  the viewport and its transition, the viewport surface rebuilt
// after which the play screen reads the script forward by ps.line_number lines and fades in.
void take_saved_layer_order(PlayScreen& ps);
void restore_state(PlayScreen& ps);
void restore_background_step(PlayScreen& ps);

// The conversions between the live records and the save record's (tests compare through
// these).
SavedLayer saved_layer(const SceneLayer& layer);
SavedEffect saved_effect(const EffectSlot& slot);
EffectSlot live_effect(const SavedEffect& saved);
SavedQuake saved_quake(const QuakeState& quake);
QuakeState live_quake(const SavedQuake& saved);
SavedMessageLine saved_message_line(const MessageLine& line);
SavedKeywordSpot saved_keyword_spot(const KeywordSpot& spot);
