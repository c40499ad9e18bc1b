/*
 * Opens the audio device and plays sounds on eight channels, each owning one mixer buffer. play_se
 * and play_voice only build a path and pass it to play_sound, which either restarts the buffer its
 * channel already holds or loads a new one through SoundBuffer::Load. init_sound has to run first,
 * because play_sound does nothing while device_ok is 0. start_channel_fade only sets up a fade;
 * the volume moves when update_fades is called afterwards, and a new play_sound on the channel
 * cancels it.
 */
#include "a_lib/a_dsound.h"

#include <cstdio>
#include <cstring>

#include "a_lib/a_filepkg.h"
#include "a_lib/a_input.h"
#include "a_lib/wave.h"
#include "platform/audio/mixer.h"
#include "platform/media/media.h"
#include "platform/platform.h"

SoundManager g_sound_manager;

namespace {

int g_device_ok = 0;

// The path buffers of the engine hold this much; longer paths are no sound of ours.
constexpr size_t PATH_BUFFER = 256;

bool ends_with_wav(const char* s, size_t n) {
    return n >= 4 && std::strcmp(s + n - 4, ".WAV") == 0;
}

bool valid_channel(int channel) {
    return channel >= 0 && channel < SOUND_CHANNELS;
}

} // namespace

int init_sound_device() {
    // A repeated call succeeds without opening the device again; after a failure the flag is still
    // 0, so the next call tries afresh.
    if (g_device_ok) return 1;
    if (!plat::audio_open()) {
        plat::message_box("Init Direct Sound failed", "error", plat::MB_OK);
        return 0;
    }
    g_device_ok = 1;
    return 1;
}

void shutdown_sound_device() {
    if (!g_device_ok) return;
    // The music decoder feeds the device: it stops with it.
    plat::music_close();
    plat::audio_close();
    g_device_ok = 0;
}

int sound_device_ok() {
    return g_device_ok;
}

// ---------------------------------------------------------------------------------------
// SoundBuffer

int SoundBuffer::Load(const char* path) {
    // The old buffer goes first, so a failed load leaves this object empty and not holding the
    // previous sound.
    Release();
    if (!path) return 0;
    size_t n = std::strlen(path);
    if (n >= PATH_BUFFER) return 0;

    // The pre-parsed sound first: "SE\\ABC.WAV" is looked for as "SE\\ABC.WBV", which
    // may also be a member of an archive.
    WaveData wave;
    int loaded = 0;
    char folded[PATH_BUFFER];
    std::memcpy(folded, path, n + 1);
    fold_member_name(folded);
    if (ends_with_wav(folded, n)) {
        // Both extensions are four bytes long, so the name keeps its length and its terminating
        // NUL.
        std::memcpy(folded + n - 4, ".WBV", 4);
        loaded = load_wbv(folded, &wave);
    }
    // The fallback uses the path as given, not the folded copy.
    if (!loaded) loaded = load_riff_wave(path, &wave);
    if (!loaded) return 0;

    plat::PcmFormat format;
    format.format_tag = wave.format.format_tag;
    format.channels = wave.format.channels;
    format.rate = static_cast<int>(wave.format.samples_per_sec);
    format.bits = wave.format.bits_per_sample;
    format.block_align = wave.format.block_align;
    id_ = plat::effect_create(format, wave.data, wave.data_size);
    free_wave(&wave);
    return id_ >= 0 ? 1 : 0;
}

int SoundBuffer::Play(int rewind, int loop) {
    if (id_ < 0) return 0;
    plat::effect_stop(id_);
    plat::effect_play(id_, rewind, loop);
    return 1;
}

int SoundBuffer::Stop() {
    if (id_ < 0) return 0;
    plat::effect_stop(id_);
    return 1;
}

void SoundBuffer::Release() {
    if (id_ < 0) return;
    plat::effect_release(id_);
    id_ = -1;
}

int SoundBuffer::IsStopped() {
    return id_ < 0 || !plat::effect_is_playing(id_) ? 1 : 0;
}

int SoundBuffer::GetVolume() {
    return id_ < 0 ? 0 : plat::effect_get_volume(id_);
}

int SoundBuffer::GetVolumePercent() {
    return id_ < 0 ? 0 : sound_volume_to_percent(plat::effect_get_volume(id_));
}

int SoundBuffer::SetVolumePercent(int p) {
    if (id_ < 0) return 0;
    return plat::effect_set_volume(id_, sound_percent_to_volume(p));
}

// ---------------------------------------------------------------------------------------
// SoundManager

void SoundManager::init_sound() {
    device_ok = init_sound_device();
    for (SoundChannel& c : channels) {
        c.buffer.Release();  // a second start-up must not strand the first one's sounds
        c.loaded = 0;
        c.path[0] = 0;
    }
    sound_volume = 50;
    second_volume = 50;
}

void SoundManager::release_channels() {
    for (SoundChannel& c : channels) {
        if (!c.buffer.Exists()) continue;
        c.buffer.Stop();
        c.buffer.Release();
        c.loaded = 0;
    }
}

void SoundManager::play_sound(const char* path, int channel, int volume, int once) {
    if (!device_ok || !path || !valid_channel(channel)) return;
    SoundChannel& c = channels[channel];
    // A longer path would be cut when stored in c.path, and the comparison that detects a replay
    // would then fail.
    if (std::strlen(path) >= sizeof c.path) {
        plat::trace("sound", "refused ch=%d %s (path too long)", channel, path);
        return;
    }
    // Only a stopped buffer with the same path is reused. The same path still playing is left
    // alone for a one-shot request, but is released and loaded again for a looping one.
    bool reuse = false;
    if (c.loaded) {
        if (std::strcmp(c.path, path) == 0) {
            if (sound_volume <= 0) return;
            if (c.buffer.IsStopped()) {
                reuse = true;
            } else if (once) {
                return; // a one-shot sound is not restarted while it plays
            }
        }
        if (!reuse) {
            c.buffer.Stop();
            c.buffer.Release();
            c.loaded = 0;
        }
    }
    if (!reuse) {
        if (!c.buffer.Load(path)) {
            plat::trace("sound", "missing ch=%d %s", channel, path);
            return;
        }
        c.loaded = 1;
        std::snprintf(c.path, sizeof c.path, "%s", path);
        // With the volume option at 0 or below, a new sound is still loaded and remembered, so it
        // can start without loading once the option is raised.
        if (sound_volume <= 0) {
            plat::trace("sound", "silent ch=%d %s", channel, path);
            return;
        }
    }
    // The caller's volume is applied unscaled; sound_volume acts only as an on/off switch.
    c.buffer.SetVolumePercent(volume);
    // Zero steps make update_fades skip the channel, so an earlier fade cannot alter the new
    // sound's volume.
    c.fade_amount = 0;
    c.fade_steps = 0;
    c.steps_done = 0;
    c.fade_level = 0;
    c.fade_start = 0;
    c.buffer.Play(1, once ? 0 : 1);
    plat::trace("sound", "play ch=%d %s vol=%d loop=%d", channel, path, volume, once ? 0 : 1);
}

void SoundManager::play_se(const char* name, int volume, int channel) {
    if (!name) return;
    char folded[PATH_BUFFER];
    std::snprintf(folded, sizeof folded, "%s", name);
    int loop = 0;
    for (size_t i = 0; folded[i]; ++i) {
        unsigned char b = static_cast<unsigned char>(folded[i]);
        if (b >= 0x80) { // a Big5 character: its trail byte is no letter
            if (!folded[i + 1]) break;
            ++i;
            continue;
        }
        // Tested before the byte is folded, so only a lower-case letter in the given name counts:
        // "Bell" loops, while "BELL" plays once although both become "se\\bell.WAV".
        if (b == 'l') loop = 1;
        if (b >= 'A' && b <= 'Z') folded[i] = static_cast<char>(b - 'A' + 'a');
    }
    char path[PATH_BUFFER + 16];
    // Prefix and extension take 7 bytes, so names over 88 bytes are refused by play_sound's limit
    // of 95.
    std::snprintf(path, sizeof path, "se\\%s.WAV", folded);
    play_sound(path, channel, volume, loop ? 0 : 1);
}

void SoundManager::play_voice(const char* name, int volume, int channel) {
    if (!name) return;
    char path[PATH_BUFFER + 16];
    std::snprintf(path, sizeof path, "pica\\%s.WAV", name);
    play_sound(path, channel, volume, 1);
}

void SoundManager::stop_channel(int channel) {
    if (!valid_channel(channel) || !channels[channel].loaded) return;
    // The buffer stays loaded, so playing the same path again needs no file access.
    channels[channel].buffer.Stop();
    plat::trace("sound", "stop ch=%d", channel);
}

void SoundManager::start_channel_fade(int channel, int time, int level) {
    if (!valid_channel(channel) || !channels[channel].loaded) return;
    SoundChannel& c = channels[channel];
    c.fade_start = tick_clock();
    // Integer division: time 3 gives 50 steps and time 1 gives 16. Time 0 gives none, and the
    // volume then stays where it is.
    c.fade_steps = time * 50 / 3;
    c.steps_done = 0;
    // Negative when the fade rises, so the same formula in update_fades serves both directions.
    c.fade_amount = c.buffer.GetVolumePercent() - level;
    c.fade_level = level;
    plat::trace("sound", "fade ch=%d steps=%d from=%d to=%d", channel, c.fade_steps,
                c.buffer.GetVolumePercent(), level);
    c.buffer.Play(1, 0);
}

void SoundManager::update_fades() {
    uint32_t now = tick_clock();
    for (SoundChannel& c : channels) {
        // The step test also keeps fade_steps of 0 away from the division below.
        if (!c.loaded || c.buffer.IsStopped() || c.steps_done >= c.fade_steps) continue;
        // The unsigned difference stays correct when the 32-bit clock value wraps round.
        if (now - c.fade_start <= 50) continue;
        ++c.steps_done;
        // The volume walks from where the fade started to the level it names, landing on
        // it with the last step.
        int left = c.fade_steps - c.steps_done;
        // From 80 to 20 in 50 steps the amount is 60: after step 25 the volume is 20 + 60 * 25 /
        // 50 = 50, and after step 50 it is 20. Multiplying before dividing keeps the fraction from
        // being truncated to 0.
        c.buffer.SetVolumePercent(c.fade_level + c.fade_amount * left / c.fade_steps);
    }
}
