#!/bin/bash
# The screen effects in one scene, played by the game itself on a copy of the built game
# folder: a night background, a snowstorm, layered snow, a red colour filter and the memory
# filter, a quake, a flash, a calendar page, the clock, a pulsing veil and the sway, each
# under a message or between two, to the scene's END. The fixture scene takes the place of
# the script VA1_02 as a plain file, which is read before the archive. Captures taken while
# each effect runs are checked against the plain background capture and against the
# pictures the effects draw.
# ORV_SCREENSHOTS=DIR copies the captures there as well (the manual's screenshots).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/copy_game.sh"
: "${ORV_GAME:?ORV_GAME is not set}"
: "${ORV_GAMEDATA:?ORV_GAMEDATA is not set}"
: "${ORV_BUILD:?ORV_BUILD is not set}"
: "${ORV_FIXTURES:?ORV_FIXTURES is not set}"
game="$ORV_BUILD/game"
fixture="$ORV_FIXTURES/effects"
fail() { echo "effects_scene: $*" >&2; exit 1; }

[ -x "$ORV_GAME" ] || { echo "effects_scene: $ORV_GAME not built, skipped"; exit 77; }
[ -d "$game/MACRO" ] ||
    { echo "effects_scene: $game not built (make game-data), skipped"; exit 77; }
for tool in ffmpeg ffprobe python3; do
    command -v "$tool" > /dev/null || fail "$tool is missing (make deps)"
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The game folder without the build's own folders (CMake's object folders share its name)
# and without saves: a fresh player.
copy_game "$game" "$tmp/game"
mkdir -p "$tmp/game/MACRO/big5" "$tmp/out"
"$ORV_GAMEDATA" big5 "$fixture/effects_scene.txt" "$tmp/game/MACRO/big5/VA1_02.CPP" > /dev/null ||
    fail "the fixture scene does not convert to Big5"

# When each capture is taken, and the script line the scene is at by then (the last line the
# trace shows executed before that time). The times follow the trace of this replay: a
# message waits for its click; the clicks come every 2.5 s from 5.5 s on, and each one
# advances one message.
cat > "$tmp/schedule.txt" <<'S'
5000 plain MES,'夜裡的畫室
7800 storm MES,'風雪忽然
10300 snow MES,'風停了
12800 filter MES,'整個畫面染上了紅色
15300 memory MES,'像是很久以前的回憶
17800 unfiltered MES,'腳下的地面開始搖晃
18300 quake QUA2
20300 after_quake MES,'搖晃停了
21500 flash FADE_OUT_WAT
25000 after_flash MES,'白光過去了
26400 calendar CALEN_DSP,CAL_VAMERE,17
28700 clock MES,'九點四十五分
31700 veil MES,'藍色的光
33500 sway MES,'畫面輕輕地
37200 calm MES,'一切又恢復了平靜
S
{
    for ((t = 5500; t <= 40500; t += 2500)); do echo "$t click 400 300"; done
    while read -r t name _; do echo "$t capture $name.png"; done < "$tmp/schedule.txt"
    echo "43000 dump title.json"
    echo "43500 end"
} | sort -n > "$tmp/replay.txt"

status=0
"$ORV_GAME" --headless --game-dir "$tmp/game" --replay "$tmp/replay.txt" --capture-dir "$tmp/out" \
    --trace "$tmp/trace.txt" --max-ms 60000 --warp VA1_02 \
    > "$tmp/stdout.txt" 2> "$tmp/stderr.txt" || status=$?
[ "$status" = 0 ] || fail "the run ended with status $status: $(tail -3 "$tmp/stderr.txt")"
trace="$tmp/trace.txt"
grep -qF " line MACRO\\big5\\VA1_02.CPP 4 BG_DSP,BG_C02N" "$trace" ||
    fail "the fixture scene did not run in place of VA1_02"
end_line=$(grep -n '^END' "$fixture/effects_scene.txt" | cut -d: -f1)
last=$(grep -F " line MACRO\\big5\\VA1_02.CPP " "$trace" | tail -1 | cut -d' ' -f4-)
[ "$last" = "$end_line END" ] || fail "the scene's last line run was '$last', not its END"
awk -v end="VA1_02.CPP $end_line END" 'index($0, end) { seen = 1 }
    seen && / screen play end/ { found = 1 } END { exit !found }' "$trace" ||
    fail "the play screen did not end at the scene's END"
grep -q '"screen": "title"' "$tmp/out/title.json" || fail "the title screen did not follow the END"
for f in "$tmp/out"/*.png; do [ -s "$f" ] || fail "empty capture $f"; done

# The pictures the captures are compared with: the day's calendar page and the clock's
# digits, drawn by the tool as the game draws them.
"$ORV_GAMEDATA" unpack "$game/interface/cal.apkg" "$tmp/cal" > /dev/null
"$ORV_GAMEDATA" pic decode "$tmp/cal/cal_a07" "$tmp/cal_a07" > /dev/null
"$ORV_GAMEDATA" unpack "$game/interface/game.apkg" "$tmp/gm" > /dev/null
"$ORV_GAMEDATA" pic decode "$tmp/gm/time_num" "$tmp/time_num" > /dev/null

python3 "$fixture/check_captures.py" "$tmp/schedule.txt" "$tmp/out" "$trace" \
    "$tmp/cal_a07/0000.png" "$tmp/time_num" > "$tmp/check.txt" ||
    fail "$(cat "$tmp/check.txt")"

if [ -n "${ORV_SCREENSHOTS:-}" ]; then
    mkdir -p "$ORV_SCREENSHOTS"
    cp "$tmp/out"/*.png "$ORV_SCREENSHOTS/"
fi
echo "effects_scene: ok"
