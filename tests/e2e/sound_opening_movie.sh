#!/bin/bash
# The opening movie on the built game folder: left on press start for 15 s after the white
# fade-in, the title stops its music and plays "MOV_OP" over the whole picture to its end,
# then the title comes back with its music. The captures taken 2, 6 and 10 s into it are the
# movie's own frames at that moment (compared with what ffmpeg decodes there), not the
# title picture, and each looks most like the picture of the recipe's shot of that moment:
# the title logo first, then the scenes of the game. Its sound reaches the mix at the
# movie's own volume, so with the music volume at 0 only the movie is heard.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/copy_game.sh"
: "${ORV_GAME:?ORV_GAME is not set}"
: "${ORV_BUILD:?ORV_BUILD is not set}"
: "${ORV_SOURCE:?ORV_SOURCE is not set}"
game="$ORV_BUILD/game"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "sound_opening_movie: $*" >&2; exit 1; }

[ -d "$game/MACRO" ] || { echo "sound_opening_movie: $game not built (make game-data), skipped"; exit 77; }
for tool in sox ffmpeg ffprobe compare convert rsvg-convert python3; do
    command -v "$tool" > /dev/null || fail "$tool is not installed (tools/deps.sh)"
done
copy_game "$game" "$tmp/game"
rm -rf "$tmp/game/save"
movie="$tmp/game/mv/MOV_OP.OVL"
[ -s "$movie" ] || fail "the game folder has no mv/MOV_OP.OVL"
mkdir -p "$tmp/out1" "$tmp/out2" "$tmp/ref"

holds() { awk -v a="$1" -v b="$2" "BEGIN { exit !($3) }"; }
# rms WAV FROM-MS TO-MS: the RMS level of the mix between two times of the game's clock.
rms() {
    sox "$1" -n trim "$(awk -v t="$2" 'BEGIN { print t / 1000 }')" \
        "=$(awk -v t="$3" 'BEGIN { print t / 1000 }')" stat 2>&1 |
        awk '$1 == "RMS" && $2 == "amplitude:" { print $3; found = 1 } END { exit !found }'
}
# diff A B: the normalised RMS difference of two 800 x 600 pictures (0 same, 1 opposite).
diff_of() {
    local out status=0
    out=$(compare -metric RMSE "$1" "$2" null: 2>&1) || status=$?
    [ "$status" -le 1 ] || fail "cannot compare $(basename "$1") with $(basename "$2"): $out"
    echo "$out" | sed -n 's/.*(\([0-9.e-]*\)).*/\1/p'
}
# run N REPLAY: a 50 s run on press start; trace N.txt, mix N.wav, captures in outN/.
run() {
    local status=0
    "$ORV_GAME" --headless --game-dir "$tmp/game" --replay "$tmp/replay$1.txt" \
        --capture-dir "$tmp/out$1" --trace "$tmp/$1.txt" --audio-out "$tmp/$1.wav" \
        --max-ms 50000 > "$tmp/$1.out" 2> "$tmp/$1.err" || status=$?
    [ "$status" = 0 ] || fail "run $1 ended with status $status: $(tail -3 "$tmp/$1.err")"
}
# at N PATTERN: the time of the first trace line of run N with that kind and details.
at() {
    P="$2" awk 'substr($0, index($0, " ") + 1) == ENVIRON["P"] { print $1; exit }' "$tmp/$1.txt"
}

# Run 1, a first start with the music at its new-file volume: when the movie starts and ends.
printf '0 key SPACE down\n300 key SPACE up\n49000 end\n' > "$tmp/replay1.txt"
run 1
start=$(at 1 'movie start mv\MOV_OP.OVL')
end=$(at 1 'movie end mv\MOV_OP.OVL reason=end')
[ -n "$start" ] || { cat "$tmp/1.txt" >&2; fail "the opening movie never started"; }
[ -n "$end" ] || { cat "$tmp/1.txt" >&2; fail "the opening movie did not play to its end"; }
# The fade-in takes 1.6 s, then 15 s of idle press start.
[ "$start" -ge 16000 ] && [ "$start" -le 18500 ] ||
    fail "the movie started at $start ms, not 15 s after the fade-in"
length=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$movie" |
    awk '{ printf "%d", $1 * 1000 }')
played=$((end - start))
[ "$played" -ge $((length - 300)) ] && [ "$played" -le $((length + 500)) ] ||
    fail "the movie played $played ms, its length is $length ms"
awk -v s="$start" -v e="$end" '
    $2 == "music" && $3 == "play" && $1 < s { before = 1 }
    $2 == "music" && $3 == "stop" && $1 <= s { stopped = $1 }
    $2 == "music" && $3 == "play" && $1 >= e && $4 == "bgm\\bgm31adx.mp3" { again = 1 }
    $2 == "music" && $1 > s && $1 < e { during = 1 }
    END { exit !(before && stopped != "" && again && !during) }' "$tmp/1.txt" ||
    { cat "$tmp/1.txt" >&2; fail "the trace does not show the music stop for the movie and start again after it"; }
level=$(rms "$tmp/1.wav" $((end + 1000)) 48000) || fail "run 1: no statistics of the mix"
holds "$level" 0 'a > 0.01' || fail "run 1: the music after the movie is silent (RMS $level)"

# Run 2, with the music volume at 0: captures while the movie plays and after it.
python3 - "$tmp/game/save/sys.ini" <<'PY' || fail "cannot set the music volume"
import struct, sys
data = bytearray(open(sys.argv[1], "rb").read())
struct.pack_into("<h", data, 10, 0)
open(sys.argv[1], "wb").write(data)
PY
m1=$((start + 2000)) m2=$((start + 6000)) m3=$((start + 10000)) after=$((end + 1500))
{
    printf '0 key SPACE down\n300 key SPACE up\n'
    echo "10000 capture title.png"
    echo "$m1 capture m1.png"
    echo "$m2 capture m2.png"
    echo "$m3 capture m3.png"
    echo "$after capture after.png"
    echo "49000 end"
} > "$tmp/replay2.txt"
run 2
[ "$(at 2 'movie start mv\MOV_OP.OVL')" = "$start" ] &&
    [ "$(at 2 'movie end mv\MOV_OP.OVL reason=end')" = "$end" ] ||
    { cat "$tmp/2.txt" >&2; fail "run 2 played the movie at other times than run 1 ($start-$end)"; }
grep -q "^[0-9]* music play bgm\\\\bgm31adx\\.mp3 vol=0 repeat=1\$" "$tmp/2.txt" ||
    fail "run 2 did not start the music at volume 0"
for c in title m1 m2 m3 after; do
    [ -s "$tmp/out2/$c.png" ] || fail "no capture $c.png"
done

# Each capture during the movie is the movie's frame at that moment, scaled to the picture.
# The movie presents only when a new frame is due, so a capture shows the first frame due
# at or after its time.
rate=$(ffprobe -v error -select_streams v:0 -show_entries stream=avg_frame_rate -of csv=p=0 \
    "$movie")
[[ "$rate" =~ ^[1-9][0-9]*/[1-9][0-9]*$ ]] || fail "the movie has no frame rate ($rate)"
title="$tmp/out2/title.png"
for c in m1 m2 m3; do
    t=$(( ${!c} - start ))
    due=$(awk -v t="$t" -v r="$rate" 'BEGIN {
        split(r, f, "/"); n = t * f[1] / (1000 * f[2]); k = int(n); if (k < n - 1e-9) k++
        printf "%.6f", k * f[2] / f[1] }')
    ffmpeg -v error -nostdin -ss "$due" -i "$movie" -frames:v 1 -vf scale=800:600 \
        "$tmp/ref/$c.png" || fail "ffmpeg cannot decode the frame at $due s"
    d=$(diff_of "$tmp/out2/$c.png" "$tmp/ref/$c.png")
    holds "$d" 0 'a < 0.03' || fail "$c.png is not the movie's frame at $t ms (difference $d)"
    d=$(diff_of "$tmp/out2/$c.png" "$title")
    holds "$d" 0 'a > 0.2' || fail "$c.png looks like the title picture (difference $d)"
done
d=$(diff_of "$tmp/out2/m1.png" "$tmp/out2/m3.png")
holds "$d" 0 'a > 0.05' || fail "the movie stood still from m1 to m3 (difference $d)"
# What the captures show: the recipe's pictures, each shot composed as the movie composes
# it (its layers at their places on the 800 x 600 screen), each capture nearest to the shot
# that holds its moment (the shots hold equal parts of the movie) among all of them. The
# pans and zooms keep a capture from being the picture pixel for pixel.
python3 - "$ORV_SOURCE/content" "$tmp" "$m1,$m2,$m3" "$start" <<'PY' ||
import re, subprocess, sys
content, tmp, times, start = sys.argv[1], sys.argv[2], sys.argv[3].split(','), int(sys.argv[4])
line = next(l.split() for l in open(content + '/sound/sounds.txt')
            if re.match(r'movie\s+mv\\MOV_OP\.OVL\s', l))
assert line[2] == 'pictures', 'MOV_OP is no movie of pictures: %s' % ' '.join(line)
seconds, shots = float(line[3]), line[5:]
assert 'menu\\logo' in shots[0], 'the movie does not open on the title logo: ' + shots[0]
def source(layer):
    m = re.fullmatch(r'([^#@]+)(?:#(\d+))?(?:@(-?\d+),(-?\d+))?', layer)
    folder = content + '/art/interface/' + m.group(1).replace('\\', '/')
    files = [l.split()[0] for l in open(folder + '/manifest.txt')
             if l.split() and not l.startswith('#')]
    return folder + '/' + files[int(m.group(2) or 0)], int(m.group(3) or 0), int(m.group(4) or 0)
refs = []
for n, shot in enumerate(shots):
    out = '%s/shot%d.png' % (tmp, n)
    args = ['convert', '-size', '800x600', 'xc:black']
    for k, layer in enumerate(shot.split(':')[0].split('+')):
        svg, x, y = source(layer)
        png = '%s/shot%d_%d.png' % (tmp, n, k)
        subprocess.run(['rsvg-convert', '-o', png, svg], check=True)
        args += [png, '-geometry', '%+d%+d' % (x, y), '-composite']
    subprocess.run(args + ['-alpha', 'off', out], check=True)
    refs.append(out)
def rmse(a, b):
    r = subprocess.run(['compare', '-metric', 'RMSE', a, b, 'null:'], capture_output=True, text=True)
    return float(re.search(r'\(([0-9.e-]+)\)', r.stderr).group(1))
for c, at in zip(('m1', 'm2', 'm3'), times):
    t = (int(at) - start) / 1000
    want = min(int(t / (seconds / len(shots))), len(shots) - 1)
    d = [rmse('%s/out2/%s.png' % (tmp, c), r) for r in refs]
    best = d.index(min(d))
    print('%s.png at %.1f s: nearest shot %d (%s), difference %.3f; shot %d wanted' %
          (c, t, best, shots[best], d[best], want))
    if best != want:
        sys.exit('%s.png does not show shot %d (%s): differences %s' %
                 (c, want, shots[want], ' '.join('%.3f' % v for v in d)))
PY
    fail "the captures do not show the recipe's pictures"
# Afterwards the title is back (its snow falls at random, so not pixel for pixel).
d=$(diff_of "$tmp/out2/after.png" "$title")
holds "$d" 0 'a < 0.15' || fail "after.png is not the title picture again (difference $d)"

# The movie's sound is in the mix; the title music at volume 0 is not, before or after.
level=$(rms "$tmp/2.wav" 2000 $((start - 500))) || fail "run 2: no statistics"
holds "$level" 0 'a < 0.0001' || fail "run 2: music at volume 0 is heard before the movie (RMS $level)"
level=$(rms "$tmp/2.wav" $((start + 500)) $((end - 500))) || fail "run 2: no statistics"
holds "$level" 0 'a > 0.01' || fail "run 2: the movie's sound is not in the mix (RMS $level)"
level=$(rms "$tmp/2.wav" $((end + 500)) 48000) || fail "run 2: no statistics"
holds "$level" 0 'a < 0.0001' || fail "run 2: music at volume 0 is heard after the movie (RMS $level)"
echo "sound_opening_movie: ok (the movie from $start to $end ms)"
