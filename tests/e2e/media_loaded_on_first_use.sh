#!/bin/bash
# FFmpeg is loaded when the first sound or piece of music needs it, not at start: the game
# names no FFmpeg library, the first present (the press-start screen) loads none of them,
# and the title's music, which starts when a key leaves that screen, loads them all.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/copy_game.sh"
: "${ORV_GAME:?ORV_GAME is not set}"
: "${ORV_BUILD:?ORV_BUILD is not set}"
game="$ORV_BUILD/game"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "media_loaded_on_first_use: $*" >&2; exit 1; }

[ -d "$game/MACRO" ] || { echo "media_loaded_on_first_use: $game not built (make game-data), skipped"; exit 77; }
ffmpeg_libs='lib(avformat|avcodec|avutil|swscale|swresample)\.so'

needed=$(readelf -d "$ORV_GAME" | grep NEEDED) || fail "readelf cannot read $ORV_GAME"
! grep -Eq "$ffmpeg_libs" <<< "$needed" || fail "the game links FFmpeg: $needed"

# run NAME REPLAY: a headless run from the title with the dynamic loader's file log.
run() {
    rm -rf "$tmp/game"
    copy_game "$game" "$tmp/game"
    printf "$2" > "$tmp/$1.replay"
    LD_DEBUG=files "$ORV_GAME" --headless --game-dir "$tmp/game" --replay "$tmp/$1.replay" \
        --capture-dir "$tmp" --trace "$tmp/$1.trace" --max-ms 20000 \
        > /dev/null 2> "$tmp/$1.log" || fail "$1: exit status $? ($(grep -v 'file=\|^ *[0-9]*:' "$tmp/$1.log"))"
    grep -q 'file=libSDL2' "$tmp/$1.log" || fail "$1: LD_DEBUG gave no file log"
}

run start '0 capture first.png\n0 end\n'
[ -s "$tmp/first.png" ] || fail "start: nothing was presented"
! grep -Eq "file=$ffmpeg_libs" "$tmp/start.log" ||
    fail "start: FFmpeg was loaded before the first present: $(grep -Eo "file=$ffmpeg_libs[^ ]*" "$tmp/start.log" | tr '\n' ' ')"

run music '0 key SPACE down\n300 key SPACE up\n3000 end\n'
grep -qi ' music play .*bgm31' "$tmp/music.trace" || fail "music: the title's music did not start: $(cat "$tmp/music.trace")"
for lib in avutil swresample avcodec avformat swscale; do
    grep -Eq "file=lib$lib\.so[^ ]* \[0\]; +dynamically loaded by" "$tmp/music.log" ||
        fail "music: lib$lib was not loaded with dlopen"
done
echo "media_loaded_on_first_use: ok"
