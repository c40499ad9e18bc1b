#!/bin/bash
# The play screen reads the fixture story by clicks: background, character, named lines
# with their voices played once per name, a keyword, a line continued on the same row,
# a caption and the end of the story. Frames are compared with the golden captures.
# ORV_UPDATE_GOLDEN=1 writes the captures as the new goldens instead.
set -euo pipefail
fixture="$ORV_FIXTURES/play"
runner="$ORV_BUILD/bin/tests/play_runner"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "play_story: $*" >&2; exit 1; }

[ -x "$runner" ] || fail "the play runner was not built ($runner)"
bash "$fixture/build_fixture.sh" "$tmp/game"
mkdir -p "$tmp/out"
cat > "$tmp/replay.txt" <<'R'
1500 capture p1.png
2000 click 400 500
4500 capture p2.png
5000 click 400 500
6500 click 400 500
7000 capture p3.png
10000 capture p4.png
10000 dump d1.json
10500 click 400 500
R
status=0
"$runner" --game-dir "$tmp/game" --replay "$tmp/replay.txt" --capture-dir "$tmp/out" \
    --trace "$tmp/trace.txt" --max-ms 30000 --warp PR_01 || status=$?
[ "$status" = 0 ] || fail "the run ended with status $status"

grep -q "screen play start" "$tmp/trace.txt" || fail "the play screen did not start"
grep -q "screen play end" "$tmp/trace.txt" || fail "the story did not end"
for voice in VOICE01 VOICE02; do
    n=$(grep -c "sound .*ch=3 pica\\\\$voice.WAV" "$tmp/trace.txt" || true)
    [ "$n" = 1 ] || fail "the name sound $voice was played $n times, not once"
done
grep -q '"screen": "play"' "$tmp/out/d1.json" || fail "the dump does not name the play screen"
grep -q '"script": "MACRO\\\\big5\\\\PR_01.CPP"' "$tmp/out/d1.json" ||
    fail "the dump does not name the script: $(cat "$tmp/out/d1.json")"
grep -q '"line": 10,' "$tmp/out/d1.json" || fail "the dump's line is not 10: $(cat "$tmp/out/d1.json")"

for p in p1 p2 p3 p4; do
    [ -s "$tmp/out/$p.png" ] || fail "no capture $p.png"
    if [ "${ORV_UPDATE_GOLDEN:-0}" = 1 ]; then
        cp "$tmp/out/$p.png" "$fixture/golden/$p.png"
        continue
    fi
    d=$(python3 "$fixture/png_diff.py" "$tmp/out/$p.png" "$fixture/golden/$p.png") ||
        fail "$p.png: $d"
    [ "$d" = 0 ] || fail "$p.png differs from its golden in $d pixels"
done
echo "play_story: ok"
