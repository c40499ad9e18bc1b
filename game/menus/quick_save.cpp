/*
 * Shrinks the scene picture to a thumbnail for the quick-save writer; if the thumbnail surface
 * cannot be created, nothing is written.
 */
#include "game/menus/quick_save.h"

#include "game/state/slot_file.h"

void write_quick_save(const Surface& scene) {
    Surface thumbnail;
    if (!thumbnail.Create(THUMBNAIL_WIDTH, THUMBNAIL_HEIGHT, THUMBNAIL_BITS)) return;
    thumbnail.StretchBlit(0, 0, THUMBNAIL_WIDTH, THUMBNAIL_HEIGHT, &scene, 0, 0, scene.width,
                          scene.height);
    write_quick_save_file(thumbnail);
}
