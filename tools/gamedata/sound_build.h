// The sounds, music and movies of the game folder, built from the recipes in
// CONTENT_DIR/sound/sounds.txt (see that file for the recipe lines and the .tune files for
// the music). Effects and voices come from sox and espeak-ng, music is rendered here from
// its tune and encoded to MP3 by ffmpeg, movies are generated pictures or the game's own art
// (drawn by rsvg-convert, panned and cross-faded here) encoded by ffmpeg.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One piece of work of the sound build: the outputs of one recipe line, or both versions of
// a tune (looping and no-loop) from one render. Jobs share no files and may run at the same
// time, in threads or forked workers.
struct SoundJob {
    int line = 0;                     // the recipe line, for reporting
    std::vector<std::string> outputs; // game paths ("bgm\bgm01adx.mp3")
    double cost = 0;                  // rough seconds of work, longest first
    // 1, or 0 with "file:line: message" in *error and the job's outputs removed.
    std::function<int(std::string* error)> run;
};

// The jobs for every output that is missing or older than its recipe file or its tune,
// longest first. 0 with "file:line: message" in *error when a recipe line is wrong.
int plan_sound_jobs(const std::string& content_dir, const std::string& game_dir,
                    std::vector<SoundJob>* jobs, std::string* error);

// Builds every output that is missing or older than its recipe, `workers` jobs at a time
// (0: as many as the CPUs this process may use). 1, or 0 with "file:line: message" (or the
// failing program) in *error; after a failure no further job starts.
int build_sounds(const std::string& content_dir, const std::string& game_dir, std::string* error,
                 int workers = 0);

// A RIFF wave file turned into the .WBV the game reads (8- or 16-bit PCM, 1 to 8 channels).
// 1, or 0 with the reason in *why.
int riff_to_wbv(const std::vector<uint8_t>& riff, std::vector<uint8_t>* wbv, std::string* why);

// The file a sound recipe's output becomes in the game folder: effects and voices named
// "X.WAV" are stored pre-parsed as "X.WBV" (the game reads a RIFF wave only as a plain file,
// and these go into archives); other outputs are stored as named.
std::string built_sound_path(const std::string& game_path);

// A rendered tune: interleaved stereo float samples at `rate` frames a second,
// peak-normalised.
struct RenderedTune {
    std::vector<float> samples;
    int loop = 0;
    int rate = 44100;
};
// Reads and renders a tune file at `rate` (8000-192000) frames a second; with no_loop its
// loop mark is ignored and the last notes ring out at the end. 1, or 0 with "file:line:
// message" in *error. The game folder's music is rendered at 22050.
int render_tune_file(const std::string& path, RenderedTune* out, std::string* error,
                     bool no_loop = false, int rate = 44100);
// Both versions of a tune from one render of its notes: the same samples as
// render_tune_file with and without no_loop. A tune without a loop mark gives the same
// samples twice.
int render_tune_versions(const std::string& path, RenderedTune* looping, RenderedTune* no_loop,
                         std::string* error, int rate = 44100);
