/*
 * Sets up and tears down the play screen's record: each layer starts in the slot of its own index,
 * and destruction releases whatever script or pictures are still held.
 */
#include "game/play/play_records.h"

PlayScreen::PlayScreen() {
    for (int i = 0; i < LAYER_COUNT; ++i)
        layers[i].slot = static_cast<int16_t>(i);
}

PlayScreen::~PlayScreen() {
    script_reader.Close();
    // Tear-down frees the pictures; a set still loaded here would only leak.
    for (PictureSet* set : {&background_picture, &movie_picture, &white_picture, &sel_bar_picture,
                            &auto_icon_picture}) {
        if (set->pictures) free_picture_set(set);
    }
    for (SceneLayer& layer : layers) {
        if (layer.picture.pictures) free_picture_set(&layer.picture);
    }
}

void clear_message_lines(MessageWindow& window) {
    // Spots go first, so none is left pointing into a destroyed line.
    window.keyword_spots.clear();
    window.message_lines.clear();
}
