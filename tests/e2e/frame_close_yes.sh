#!/usr/bin/env bash
# The frame's first picture is white, and closing the window asks before leaving: with
# Yes the program ends normally.
set -u
fail() { echo "frame_close_yes: $*" >&2; exit 1; }
: "${ORV_GAME:?ORV_GAME is not set}"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/game" "$tmp/out"
cat > "$tmp/replay.txt" <<'R'
0 key SPACE down
300 key SPACE up
100 capture white.png
200 close
200 answer yes
R
"$ORV_GAME" --headless --game-dir "$tmp/game" --replay "$tmp/replay.txt" \
  --capture-dir "$tmp/out" --trace "$tmp/trace.txt" --max-ms 20000 2> "$tmp/stderr.txt"
status=$?
[ "$status" -eq 0 ] || { cat "$tmp/stderr.txt" >&2; fail "exit status $status, expected 0"; }

png="$tmp/out/white.png"
[ -s "$png" ] || fail "no capture at $png"
size=$(identify -format '%w %h' "$png") || fail "capture is not a picture"
[ "$size" = "800 600" ] || fail "capture is $size, expected 800 600"
# The darkest value of any channel anywhere must be full white.
darkest=$(convert "$png" -format '%[fx:int(255*minima)]' info:) || fail "cannot read $png"
[ "$darkest" = "255" ] || fail "capture is not white everywhere (darkest channel $darkest)"

grep -q ' box 是否要結束遊玩 \[離開\] -> yes$' "$tmp/trace.txt" ||
  { cat "$tmp/trace.txt" >&2; fail "no traced close prompt answered yes"; }
exit 0
