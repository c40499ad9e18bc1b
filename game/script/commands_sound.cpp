// Sound effects, music and movies started by the script.
#include <cstring>

#include "game/script/command_handlers.h"
#include "game/script/script_services.h"
#include "game/state/content_tables.h"
#include "game/state/save_record.h"
#include "game/state/system_data.h"

namespace {

constexpr int MOVIE_VOLUME = 20;

// Effects are skipped while fast forwarding, so that skipped scenes stay quiet.
void sound_effect(PlayScreen& ps, const ParsedLine& line, int channel, int divisor) {
    if (ps.fast_forward || !line.given(1)) return;
    int volume = line.given(2) ? line.num(2) : 100;
    int level =
        static_cast<int>(static_cast<int64_t>(volume) * option_settings.se_volume / divisor);
    script_services().play_se(line.arg(1), level, channel);
}

void channel_fade(PlayScreen& ps, const ParsedLine& line, int channel) {
    if (ps.fast_forward) return;
    int level =
        static_cast<int>(static_cast<int64_t>(line.num(1)) * option_settings.se_volume / 128);
    script_services().start_channel_fade(channel, line.num(2), level);
}

// A full-screen movie holds the script until it ends; the key or click that ended it
// must not reach the play screen.
void full_screen_movie(const char* name) {
    ScriptServices& svc = script_services();
    if (svc.play_movie(name, MOVIE_VOLUME)) svc.set_quit_flag();
    svc.accept_input();
}

void reload(PictureSet* set, const char* base) {
    ScriptServices& svc = script_services();
    if (set->pictures) svc.free_pictures(set);
    svc.load_pictures(set, base);
}

} // namespace

// Effect channel fixed[0]: SE_STA plays (the volume scaled by fixed[1]), SE_STP stops,
// SE_VOL_STA fades.
SCRIPT_COMMAND(cmd_se_sta) {
    sound_effect(ps, line, cmd.fixed[0], cmd.fixed[1]);
}
SCRIPT_COMMAND(cmd_se_stp) {
    script_services().stop_channel(cmd.fixed[0]);
}
SCRIPT_COMMAND(cmd_se_vol_sta) {
    channel_fade(ps, line, cmd.fixed[0]);
}

SCRIPT_COMMAND(cmd_bgm_sta) {
    if (!line.given(1)) return;
    copy_big5(ps.music_name, sizeof(ps.music_name), line.arg(1));
    ps.music_volume = option_settings.music_volume;
    ps.music_playing = 1;
    SaveRecord& record = current_save_record;
    copy_big5(record.music_name, sizeof(record.music_name), line.arg(1));
    record.music_volume = option_settings.music_volume;
    record.music_playing = 1;
    script_services().play_music(line.arg(1), option_settings.music_volume, 1);
}

SCRIPT_COMMAND(cmd_bgm_stp) {
    ps.music_playing = 0;
    current_save_record.music_playing = 0;
    script_services().stop_music();
}

SCRIPT_COMMAND(cmd_mov_ply) {
    if (!line.given(1)) return;
    script_services().stop_music();
    picture_seen(line.arg(1), 1, 1);
    full_screen_movie(line.arg(1));
}

SCRIPT_COMMAND(cmd_mov_sta) {
    if (line.given(1)) picture_seen(line.arg(1), 1, 1);
    ScriptServices& svc = script_services();
    if (ps.movie_picture.pictures) svc.free_pictures(&ps.movie_picture);
    svc.reserve_pictures(&ps.movie_picture, MOVIE_PICTURE_BASE);
    ps.picture_movie = 1;
    ps.movie_start_time = script_services().now();
    ps.movie_frame = 0;
}

SCRIPT_COMMAND(cmd_mov_stp) {
    ps.picture_movie = 0;
    if (ps.movie_picture.pictures) script_services().free_pictures(&ps.movie_picture);
}

SCRIPT_COMMAND(cmd_lantern_ply) {
    for (SceneLayer& layer : ps.layers)
        layer.visible = 0;
    reload(&ps.background_picture, "interface\\bg\\bg_black");
    picture_seen("MV08", 1, 1);
    ps.effects[0].active = 0;
    script_services().play_music("BGM35", option_settings.music_volume, 1);
    full_screen_movie("MV08");
}
