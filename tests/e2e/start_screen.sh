#!/bin/bash
# The start screen on the built game folder: its first frame is white only; the two cards
# rise and fall on white, and 500 ms after the second has gone the "SDR" movie plays, then
# the title. Space held in the middle ends it at once without the movie; Space held as the
# game starts skips it before anything is shown.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/copy_game.sh"
: "${ORV_GAME:?ORV_GAME is not set}"
: "${ORV_BUILD:?ORV_BUILD is not set}"
game="$ORV_BUILD/game"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "start_screen: $*" >&2; exit 1; }
[ -d "$game/MACRO" ] || { echo "start_screen: $game not built (make game-data), skipped"; exit 77; }
copy_game "$game" "$tmp/game"
rm -rf "$tmp/game/save"
mkdir -p "$tmp/out"

run() {
    "$ORV_GAME" --headless --game-dir "$tmp/game" --replay "$tmp/$1.txt" --capture-dir "$tmp/out" \
        --trace "$tmp/$1.trace" --max-ms 30000 2> "$tmp/$1.err" ||
        { cat "$tmp/$1.err" >&2; fail "$1: exit status $?"; }
}
# time KIND TEXT TRACE: the time of the first trace line of that kind holding the text.
time_of() {
    awk -v k="$1" -v t="$2" '$2 == k && index($0, t) { print $1; exit }' "$3"
}
# The darkest channel value of a capture, 0-255.
darkest() {
    convert "$tmp/out/$1" -format '%[fx:int(255*min(minima.r,min(minima.g,minima.b)))]' info:
}

printf '60 capture first.png\n2700 capture card0.png\n7200 capture card1.png\n13500 end\n' \
    > "$tmp/untouched.txt"
run untouched
[ "$(darkest first.png)" = 255 ] || fail "the first frame is not white only"
[ "$(darkest card0.png)" -lt 128 ] || fail "the first card is not shown at 2.7 s"
[ "$(darkest card1.png)" -lt 128 ] || fail "the second card is not shown at 7.2 s"
movie=$(time_of movie "start mv\\SDR.OVL" "$tmp/untouched.trace")
[ -n "$movie" ] || fail "the SDR movie did not play"
# Two cards of 15 rising steps, 1 s held and 14 falling steps, each step a frame past
# 100 ms, then 500 ms.
[ "$movie" -ge 9000 ] && [ "$movie" -le 10000 ] || fail "SDR started at $movie ms"
title=$(time_of music "bgm31" "$tmp/untouched.trace")
[ -n "$title" ] && [ "$title" -ge "$movie" ] || fail "the title music did not follow the movie"

printf '3000 key SPACE down\n3300 key SPACE up\n8000 end\n' > "$tmp/space.txt"
run space
ended=$(time_of screen "start end" "$tmp/space.trace")
[ -n "$ended" ] && [ "$ended" -ge 3000 ] && [ "$ended" -le 3060 ] ||
    fail "Space at 3 s ended the start screen at ${ended:-never}"
! grep -q ' movie ' "$tmp/space.trace" || fail "the movie played after Space"

printf '0 key SPACE down\n300 key SPACE up\n3000 end\n' > "$tmp/held.txt"
run held
! grep -q ' screen start start' "$tmp/held.trace" || fail "Space held at the start showed the start screen"
! grep -q ' movie ' "$tmp/held.trace" || fail "the movie played with Space held at the start"
exit 0
