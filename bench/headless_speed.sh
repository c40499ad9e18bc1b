#!/bin/bash
# Headless speed: virtual milliseconds played per wall millisecond, over fixed runs.
#
#   bench/headless_speed.sh [GAME_BINARY [GAME_DIR [GAMEDATA_BINARY]]]
#
# Defaults: build/bin/game, build/game, build/bin/gamedata. Three runs on a private copy of
# the game folder, each timed from start to exit:
#   skip-story  Control held with "skip unread" on, from PR_01 to the end of VA1_01 (its
#               EXT_GOTO; a first run finds when it runs, the timed run stops there);
#   skip-night  the same over bench/scripts/night_scene.txt (a tinted night background,
#               three characters, a snowstorm, 300 messages with a keyword each), played in
#               place of VA1_02;
#   read        the prologue read with a click a second for 240 s (--warp PR_01).
# Each line printed: run, virtual ms (the trace's last time stamp), wall ms, their ratio.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
game=${1:-build/bin/game}
dir=${2:-build/game}
gamedata=${3:-build/bin/gamedata}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
source "$here/../tests/e2e/lib/copy_game.sh"
copy_game "$dir" "$tmp/game"
mkdir -p "$tmp/game/MACRO/big5"

# A first run writes the system data file; then "skip unread" (byte 19) is switched on.
printf '0 end\n' > "$tmp/first.txt"
"$game" --headless --game-dir "$tmp/game" --replay "$tmp/first.txt" --max-ms 5000 \
    > /dev/null 2>&1 || true
printf '\001' | dd of="$tmp/game/save/sys.ini" bs=1 seek=19 conv=notrunc status=none

# run NAME WARP REPLAY: prints NAME virtual_ms wall_ms ratio
run() {
    local name=$1 warp=$2 replay=$3 start end virtual wall
    start=$(date +%s%N)
    "$game" --headless --game-dir "$tmp/game" --warp "$warp" --replay "$replay" \
        --trace "$tmp/$name.trace" --max-ms 300000 > /dev/null 2> "$tmp/$name.err" || true
    end=$(date +%s%N)
    virtual=$(tail -1 "$tmp/$name.trace" | cut -d' ' -f1)
    wall=$(((end - start) / 1000000))
    echo "$name virtual_ms=$virtual wall_ms=$wall ratio=$(awk -v v="$virtual" -v w="$wall" \
        'BEGIN { printf "%.0f", v / (w > 0 ? w : 1) }')"
}

# skip NAME WARP SCRIPT: Control held from 100 ms on, and a click every 250 ms on the first
# row of a choice (a choice stops the skip until one is taken). A first run finds when the
# last line of SCRIPT runs (its END, or the EXT_GOTO that leaves it); the timed run ends the
# game there (the runs are deterministic).
skip() {
    local name=$1 warp=$2 script=$3 at
    {
        echo "100 key CONTROL down"
        for ((t = 300; t < 120000; t += 250)); do echo "$t click 400 213"; done
    } > "$tmp/$name.clicks"
    { cat "$tmp/$name.clicks"; echo "120000 end"; } > "$tmp/$name.find.txt"
    "$game" --headless --game-dir "$tmp/game" --warp "$warp" --replay "$tmp/$name.find.txt" \
        --trace "$tmp/$name.find.trace" --max-ms 130000 > /dev/null 2>&1 || true
    at=$(grep -F " line MACRO\\big5\\$script " "$tmp/$name.find.trace" | tail -1 | cut -d' ' -f1)
    [ -n "$at" ] || { echo "$name: $script was not reached" >&2; return 1; }
    { awk -v at="$at" '$1 < at' "$tmp/$name.clicks"; echo "$at end"; } > "$tmp/$name.txt"
    run "$name" "$warp" "$tmp/$name.txt"
    echo "$name: the last line of $script ran at $at ms"
}

skip skip-story PR_01 VA1_01.CPP
"$gamedata" big5 "$here/scripts/night_scene.txt" "$tmp/game/MACRO/big5/VA1_02.CPP" > /dev/null
skip skip-night VA1_02 VA1_02.CPP
rm -f "$tmp/game/MACRO/big5/VA1_02.CPP"

{
    for ((t = 1000; t <= 240000; t += 1000)); do echo "$t click 400 300"; done
    echo "241000 end"
} > "$tmp/read.txt"
run read PR_01 "$tmp/read.txt"
