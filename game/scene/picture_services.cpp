/*
 * Binds the scene's picture-loading table to the engine's picture-set functions; the one wrapper
 * fills in two arguments that the table's entry has no room for.
 */
#include "game/scene/picture_services.h"

#include "newlib/graph.h"

namespace {

void load_all_pictures(PictureSet* set, const char* base) {
    load_picture_set(set, base, -1, 0);
}

PictureServices engine_picture_services() {
    return {load_all_pictures, reserve_picture_set, free_picture_set};
}

} // namespace

PictureServices& picture_services() {
    static PictureServices services = engine_picture_services();
    return services;
}

void reset_picture_services() {
    picture_services() = engine_picture_services();
}
