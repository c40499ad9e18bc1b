// The sound device, static sound buffers and the game's sound manager.
//
// Effects and voices are short PCM sounds loaded whole into a static buffer of the mixer
// (platform/audio/mixer.h). A sound is looked up first as a pre-parsed ".WBV" file (which
// the file layer also finds inside package archives), then parsed as a RIFF wave file
// (a_lib/wave.h). The sound manager owns eight numbered channels, each remembering which
// file it holds so that replaying the same sound does not load it again.
//
// Volumes are percentages p; a buffer's volume is kept as 20p - 2000 hundredths of a
// decibel (100 is full, 0 is -20 dB), read back as (volume + 2000) / 20.
#pragma once

#include <cstdint>

// Starts the audio device. 1, or 0 after the message box "Init Direct Sound failed".
int init_sound_device();
// Stops every buffer and closes the audio device.
void shutdown_sound_device();
// 1 while the device runs (music and movies test it too).
int sound_device_ok();

constexpr int32_t sound_percent_to_volume(int p) {
    return 20 * p - 2000;
}
constexpr int sound_volume_to_percent(int32_t volume) {
    return (volume + 2000) / 20;
}

class SoundBuffer {
  public:
    int Load(const char* path);     // a new static buffer from the sound file; 1 or 0
    int Play(int rewind, int loop); // stop, optionally rewind, play once or looping
    int Stop();
    void Release();              // stop, free the buffer, clear
    int IsStopped();             // 1 when not playing (also when there is no buffer)
    int GetVolumePercent();      // 0 when there is no buffer
    int SetVolumePercent(int p); // 0 when the volume is out of range (it then stays)
    int GetVolume();             // hundredths of a decibel (0 when there is no buffer)
    bool Exists() const { return id_ >= 0; }
    int Id() const { return id_; } // the mixer's effect channel, or -1

  private:
    int id_ = -1; // mixer effect buffer, or -1
};

constexpr int SOUND_CHANNELS = 8;
constexpr int SOUND_CHANNEL_VOICE = 3; // the message window's speaker-name sounds
constexpr int SOUND_PATH_MAX = 96;     // 95 characters and the NUL

struct SoundChannel {
    SoundBuffer buffer;
    int loaded = 0;
    char path[SOUND_PATH_MAX] = {};
    int32_t fade_amount = 0; // signed percent: the volume at the start minus the level
    int32_t fade_level = 0;  // the volume percent the fade ends at
    int32_t fade_steps = 0;
    int32_t steps_done = 0;
    uint32_t fade_start = 0; // tick clock
};

class SoundManager {
  public:
    // Starts the device, clears every channel's loaded flag, both volumes = 50.
    void init_sound();
    // Stops and frees every channel's buffer (shut-down).
    void release_channels();
    // Plays a sound file on a channel; `once` 1 plays it once, 0 loops it.
    void play_sound(const char* path, int channel, int volume, int once);
    // "se\\%s.WAV" of the name folded to lower case; loops when the name as given holds a
    // lower-case "l".
    void play_se(const char* name, int volume, int channel);
    // "pica\\%s.WAV" of the name as given, once.
    void play_voice(const char* name, int volume, int channel);
    void stop_channel(int channel);
    // Restarts the channel once and walks its volume to `level` percent in time x 50 / 3
    // steps (one per frame after the first 50 ms).
    void start_channel_fade(int channel, int time, int level);
    // Once per frame: one fade step for every channel that is due.
    void update_fades();

    int32_t sound_volume = 50;  // the sound-effect volume option; <= 0 plays nothing
    int32_t second_volume = 50; // kept, read by nothing here
    int device_ok = 0;
    SoundChannel channels[SOUND_CHANNELS];
};

// The one sound manager of the process.
extern SoundManager g_sound_manager;
