// Background music and movies.
//
// Music is MP3 from "bgm\\%sadx.mp3", copied out of its archive (or plain file) into the
// scratch file "interface\\char\\ka\\ka09cs.mp3" and played from there by the music
// window: a small object with the operations of a media-control window (open, play, stop,
// close, pause, resume, seek to start, volume 0-1000, repeat flag, position and end).
// Movies are "mv\\%s.OVL", any container FFmpeg reads, played over the back buffer until
// they end or the player interrupts them.
#pragma once

#include <cstdint>

constexpr const char* MUSIC_SCRATCH_FILE = "interface\\char\\ka\\ka09cs.mp3";

// The music window. It stays "created" after the first piece even when that piece was
// closed: requests then address a closed window and have no effect.
struct MusicWindow {
    int created = 0; // a window was made at least once
    int open = 0;    // the window still has its file open

    // Media-control operations; each does nothing while the window is closed.
    int Open(const char* game_path); // opens the file (closing what was open); 1 or 0
    void Play();                     // from the position; from the start when at the end
    void Stop();
    void Close();
    void Pause();
    void Resume();
    void SeekStart();
    void SetVolume(int volume_0_1000);
    int GetVolume();
    void SetRepeat(int repeat);
    int GetRepeat();
    uint32_t GetPosition(); // milliseconds
    uint32_t GetEnd();      // milliseconds (the length)
};

extern MusicWindow g_music_window;

// The game marks a piece heard in its music register when it starts (the content tables
// sit above this library, so the game registers the marker at start-up).
using MusicHeardFn = void (*)(const char* name);
void set_music_heard_hook(MusicHeardFn fn);

// Starts a piece: music volume 0-100 (sent as x 10), repeat 1 to loop it.
void play_music(const char* name, int volume, int repeat);
void stop_music();    // stop, then close the window
void restart_music(); // stop, seek to the start, play
void pause_music();
void resume_music();
void set_music_volume(int volume); // 0-100, sent as x 10
// Called by every input poll: a repeating piece that reached its end is played again.
void music_repeat_check();

// Plays "mv\\%s.OVL" over the whole picture with any key as the end key at movie volume
// volume x 2, then sets the input cooldown so the ending key or click is not taken as
// input. Returns 1 when the player confirmed closing the window during the movie.
int play_movie(const char* name, int volume);
// Plays a movie file into the rectangle of the picture. end_key: a virtual-key code, or
// -2 for any key. volume: percent (20p - 2000 hundredths of a decibel). Returns the
// closed flag.
int play_movie_file(int x, int y, int width, int height, const char* path, int end_key, int volume);
// The movie volume in percent while a movie plays (for tests and the trace).
int movie_volume_percent();
