#!/bin/bash
# A warp to a label passes the lines before it unseen; F3 switches auto mode on, which
# reads the rest of the story without a click (each line 1000 ms after its reveal at auto
# speed 1), with the auto icon in the corner.
set -euo pipefail
fixture="$ORV_FIXTURES/play"
runner="$ORV_BUILD/bin/tests/play_runner"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "play_modes: $*" >&2; exit 1; }

[ -x "$runner" ] || fail "the play runner was not built ($runner)"
bash "$fixture/build_fixture.sh" "$tmp/game"
mkdir -p "$tmp/out"
cat > "$tmp/replay.txt" <<'R'
300 key F3 down
360 key F3 up
1500 capture m1.png
R
status=0
"$runner" --game-dir "$tmp/game" --replay "$tmp/replay.txt" --capture-dir "$tmp/out" \
    --trace "$tmp/trace.txt" --max-ms 20000 --warp MODES:LATER || status=$?
[ "$status" = 0 ] || fail "the run ended with status $status (3: the story never ended)"

messages=$(grep -c " request 17 " "$tmp/trace.txt" || true)
[ "$messages" = 3 ] || fail "$messages messages were shown, not the 3 after the label"
grep -q "request 3 a0=BG_TEST" "$tmp/trace.txt" || fail "the background after the label was not shown"
end=$(awk '$2 == "screen" && $3 == "play" && $4 == "end" { print $1 }' "$tmp/trace.txt")
[ -n "$end" ] || fail "the story did not end"
[ "$end" -lt 10000 ] || fail "auto mode took until $end ms"

[ -s "$tmp/out/m1.png" ] || fail "no capture m1.png"
if [ "${ORV_UPDATE_GOLDEN:-0}" = 1 ]; then
    cp "$tmp/out/m1.png" "$fixture/golden/m1.png"
else
    d=$(python3 "$fixture/png_diff.py" "$tmp/out/m1.png" "$fixture/golden/m1.png") ||
        fail "m1.png: $d"
    [ "$d" = 0 ] || fail "m1.png differs from its golden in $d pixels"
fi
echo "play_modes: ok"
