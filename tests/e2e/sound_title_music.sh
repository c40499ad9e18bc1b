#!/bin/bash
# The title music on the built game folder, measured in what the mixer produced: after the
# white fade-in the title plays "BGM31" at the music volume of save/sys.ini, a linear
# 0-100 option (sent to the music window as 0-1000). At 100 the mix is the piece at its own
# level, at 20 (a first start) a fifth of it, at 5 a twentieth, and 0 is silence. The
# option the run started with is still in the file when the title has rewritten it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/copy_game.sh"
: "${ORV_GAME:?ORV_GAME is not set}"
: "${ORV_GAMEDATA:?ORV_GAMEDATA is not set}"
: "${ORV_BUILD:?ORV_BUILD is not set}"
game="$ORV_BUILD/game"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "sound_title_music: $*" >&2; exit 1; }

[ -d "$game/MACRO" ] || { echo "sound_title_music: $game not built (make game-data), skipped"; exit 77; }
for tool in sox soxi ffmpeg python3; do
    command -v "$tool" > /dev/null || fail "$tool is not installed (tools/deps.sh)"
done
copy_game "$game" "$tmp/game"
# The game writes save/; a first start finds none.
rm -rf "$tmp/game/save"
sys="$tmp/game/save/sys.ini"

# The piece itself, decoded at the mixer's rate, is the reference level.
"$ORV_GAMEDATA" unpack "$tmp/game/bgm.apkg" "$tmp/bgm" > /dev/null || fail "cannot unpack bgm.apkg"
[ -s "$tmp/bgm/bgm31adx.mp3" ] || fail "bgm.apkg holds no bgm31adx.mp3"
ffmpeg -v error -nostdin -i "$tmp/bgm/bgm31adx.mp3" -ar 44100 -ac 2 -c:a pcm_s16le \
    "$tmp/source.wav" 2> "$tmp/ffmpeg.txt" ||
    fail "ffmpeg cannot decode bgm31adx.mp3: $(cat "$tmp/ffmpeg.txt")"

# The fade-in is over after 1.6 s; the run ends at 7.8 s.
from=2.0
length=5.5
printf '0 key SPACE down\n300 key SPACE up\n7800 end\n' > "$tmp/replay.txt"

# level WAV FIELD: one value of sox's statistics over the measured window.
level() {
    sox "$1" -n trim "$from" "$length" stat 2>&1 |
        awk -v f="$2" '$1 == f && $2 == "amplitude:" { print $3; found = 1 } END { exit !found }'
}
# Whether the awk condition holds of a and b.
holds() { awk -v a="$1" -v b="$2" "BEGIN { exit !($3) }"; }

source_rms=$(level "$tmp/source.wav" RMS) || fail "no statistics of the piece"
holds "$source_rms" 0 'a > 0.05' || fail "the piece itself is nearly silent (RMS $source_rms)"

# run NAME: one title run, its mix in NAME.wav and its trace in NAME.txt.
run() {
    local status=0
    "$ORV_GAME" --headless --game-dir "$tmp/game" --audio-out "$tmp/$1.wav" --max-ms 8000 \
        --replay "$tmp/replay.txt" --trace "$tmp/$1.txt" \
        > "$tmp/$1.out" 2> "$tmp/$1.err" || status=$?
    [ "$status" = 0 ] || fail "$1: the run ended with status $status: $(tail -3 "$tmp/$1.err")"
    [ -s "$tmp/$1.wav" ] || fail "$1: no audio written"
    local format
    format=$(soxi -r "$tmp/$1.wav")/$(soxi -c "$tmp/$1.wav")/$(soxi -b "$tmp/$1.wav")
    [ "$format" = 44100/2/16 ] || fail "$1: the mix is $format, not 44100 Hz stereo 16-bit"
    holds "$(soxi -D "$tmp/$1.wav")" 0 'a >= 7.5' ||
        fail "$1: only $(soxi -D "$tmp/$1.wav") s of audio for a 7.8 s run"
}
option() {
    python3 -c 'import struct,sys; print(struct.unpack_from("<h", open(sys.argv[1], "rb").read(), 10)[0])' "$sys"
}
set_option() {
    python3 - "$sys" "$1" <<'PY'
import struct, sys
data = bytearray(open(sys.argv[1], "rb").read())
struct.pack_into("<h", data, 10, int(sys.argv[2]))
open(sys.argv[1], "wb").write(data)
PY
}

# A first start: the new-file music volume 20, and the title music clearly audible.
run first
[ -f "$sys" ] || fail "no system data file after the first run"
[ "$(stat -c %s "$sys")" = 310137 ] || fail "system data file of $(stat -c %s "$sys") bytes"
[ "$(option)" = 20 ] || fail "a first start wrote music volume $(option), expected 20"
grep -q '^[0-9]* music play bgm\\bgm31adx\.mp3 vol=200 repeat=1$' "$tmp/first.txt" ||
    { cat "$tmp/first.txt" >&2; fail "first: the title music did not start at volume 200"; }
rms20=$(level "$tmp/first.wav" RMS) || fail "first: no statistics"
holds "$rms20" 0 'a > 0.01' || fail "first: the mix after the fade-in is silent (RMS $rms20)"
holds "$rms20" "$source_rms" 'a > 0.17 * b && a < 0.23 * b' ||
    fail "first: RMS $rms20 at volume 20 is not a fifth of the piece's $source_rms"

# OPTION EXPECTED-SHARE-OF-THE-PIECE
while read -r volume share; do
    set_option "$volume"
    run "vol$volume"
    grep -q "^[0-9]* music play bgm\\\\bgm31adx\\.mp3 vol=$((volume * 10)) repeat=1\$" \
        "$tmp/vol$volume.txt" ||
        { cat "$tmp/vol$volume.txt" >&2; fail "vol$volume: no music started at volume $((volume * 10))"; }
    [ "$(option)" = "$volume" ] || fail "vol$volume: the title rewrote the music volume as $(option)"
    rms=$(level "$tmp/vol$volume.wav" RMS) || fail "vol$volume: no statistics"
    if [ "$volume" = 0 ]; then
        peak=$(level "$tmp/vol$volume.wav" Maximum) || fail "vol0: no statistics"
        holds "$peak" "$rms" 'a < 0.0005 && b < 0.0001' ||
            fail "vol0: music volume 0 is not silent (peak $peak, RMS $rms)"
        continue
    fi
    low=$(awk -v s="$share" -v r="$source_rms" 'BEGIN { print 0.85 * s * r }')
    high=$(awk -v s="$share" -v r="$source_rms" 'BEGIN { print 1.15 * s * r }')
    holds "$rms" "$low" 'a >= b' && holds "$rms" "$high" 'a <= b' ||
        fail "vol$volume: RMS $rms, expected $share of the piece's $source_rms ($low-$high)"
    if [ "$volume" -lt 20 ]; then
        holds "$rms" "$rms20" 'a < 0.5 * b' ||
            fail "vol$volume: RMS $rms is not clearly below $rms20 at volume 20"
    fi
done <<'T'
5 0.05
100 1.0
0 0
T
echo "sound_title_music: ok (the piece $source_rms, volume 20 $rms20)"
