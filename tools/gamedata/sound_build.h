// The sounds, music and movies of the game folder, built from the recipes in
// CONTENT_DIR/sound/sounds.txt (see that file for the recipe lines and the .tune files for
// the music). Effects and voices come from sox and espeak-ng, music is rendered here from
// its tune and encoded to MP3 by ffmpeg, movies are generated pictures encoded by ffmpeg.
#pragma once

#include <string>
#include <vector>

// Builds every output that is missing or older than its recipe. 1, or 0 with "file:line:
// message" (or the failing program) in *error.
int build_sounds(const std::string& content_dir, const std::string& game_dir, std::string* error);

// A rendered tune: interleaved stereo float samples at 44.1 kHz, peak-normalised.
struct RenderedTune {
    std::vector<float> samples;
    int loop = 0;
};
// Reads and renders a tune file; with no_loop its loop mark is ignored and the last notes
// ring out at the end. 1, or 0 with "file:line: message" in *error.
int render_tune_file(const std::string& path, RenderedTune* out, std::string* error,
                     bool no_loop = false);
