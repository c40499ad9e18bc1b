// The picture loads a scene command asks for, as one table of functions: bound to the
// engine's picture sets at start-up. Tests replace entries to watch what a command loads.
#pragma once

struct PictureSet;

struct PictureServices {
    // Every picture of the base loaded into the set.
    void (*load_pictures)(PictureSet* set, const char* base);
    // A record for every picture of the base, none loaded: the scene loads each when it
    // shows it (the picture movie).
    void (*reserve_pictures)(PictureSet* set, const char* base);
    void (*free_pictures)(PictureSet* set);
};

// The table in use. Starts bound to the engine.
PictureServices& picture_services();
// Binds every engine entry again (tests).
void reset_picture_services();
