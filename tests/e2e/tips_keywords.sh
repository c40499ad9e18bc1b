#!/bin/bash
# Keywords of the message window open their tips: in the prologue's third message the
# pointer over 炭筆 selects it and a click opens its tip over the scene; inside the tip the
# keyword VAMERE opens that tip in a viewer of its own; Escape leaves the inner one, a right
# click leaves keyword mode and another the viewer; back at the message a right click leaves
# keyword mode and a click reads on. The two tips are then opened (and every keyword shown
# met) in save/sys.ini. Then 500 clicks at random places over the message window while the
# prologue runs: the game must go on presenting and polling and end when told to.
set -euo pipefail
: "${ORV_GAME:?ORV_GAME is not set}"
: "${ORV_GAMEDATA:?ORV_GAMEDATA is not set}"
: "${ORV_BUILD:?ORV_BUILD is not set}"
game="$ORV_BUILD/game"
fail() { echo "tips_keywords: $*" >&2; exit 1; }
[ -d "$game/MACRO" ] || { echo "tips_keywords: $game not built (make game-data), skipped"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp -r "$game" "$tmp/game"
rm -rf "$tmp/game/save"
mkdir -p "$tmp/out"

# Space skips the start screen; press start and New Game; the play screen starts at about 4.9 s, its first message at 6 s.
# The third message (with 炭筆 at column 38 of the first row) shows after two clicks.
cat > "$tmp/keyword.txt" <<'R'
0 key SPACE down
300 key SPACE up
2500 tap RETURN
4000 tap RETURN
10800 click 400 300
12800 click 400 300
14800 click 400 300
17900 move 610 470
18300 capture pointed.png
18400 click 610 470
19300 capture tip074.png
19400 move 100 160
19900 click 100 160
20800 capture tip009.png
20900 move 400 580
21100 tap ESCAPE
21800 capture back074.png
21900 click 400 580 right
22400 click 400 580 right
23000 capture message.png
23100 click 400 300 right
23800 click 400 300
24800 dump after.json
25300 end
R
status=0
"$ORV_GAME" --headless --game-dir "$tmp/game" --replay "$tmp/keyword.txt" --capture-dir "$tmp/out" \
    --trace "$tmp/trace.txt" --max-ms 60000 > /dev/null 2> "$tmp/stderr.txt" || status=$?
[ "$status" = 0 ] || fail "the keyword run ended with status $status: $(tail -3 "$tmp/stderr.txt")"
viewers=$(grep -E ' screen tips_viewer (start|end)' "$tmp/trace.txt" | awk '{print $4}' | tr '\n' ' ')
[ "$viewers" = "start start end end " ] || fail "the viewers ran as '$viewers', not one inside the other"
grep -qF 'line MACRO\big5\PR_01.CPP 23 ' "$tmp/trace.txt" || fail "the story did not read on after the tips"
for f in pointed tip074 tip009 back074 message; do
    [ -s "$tmp/out/$f.png" ] || fail "no capture $f.png"
done
# The tip covers the scene: the capture differs from the one before the click over the
# middle of the screen, and the inner tip differs from the outer.
differ() {
    local n
    n=$(compare -metric AE "$tmp/out/$1.png" "$tmp/out/$2.png" null: 2>&1 || true)
    [ "${n%% *}" -gt 20000 ] 2> /dev/null
}
differ pointed tip074 || fail "the tip of 炭筆 did not show"
differ tip074 tip009 || fail "the keyword inside the tip did not open the other tip"
differ tip009 back074 || fail "Escape did not leave the inner tip"
"$ORV_GAMEDATA" sys dump "$tmp/game/save/sys.ini" > "$tmp/sys.json" || fail "gamedata sys dump failed"
python3 - "$tmp/sys.json" <<'P' || fail "save/sys.ini does not hold the tips' marks"
import json, sys
m = json.load(open(sys.argv[1], encoding="utf-8"))["marks"]
# Opened: 炭筆 (74) and VAMERE (9). Met: at least the keywords of the two tips shown.
ok = m["tips_opened"] == 2 and m["tips_met"] >= 6
if not ok:
    print("tips_keywords: opened %d, met %d" % (m["tips_opened"], m["tips_met"]), file=sys.stderr)
sys.exit(0 if ok else 1)
P
if [ -n "${ORV_KEEP_CAPTURES:-}" ]; then cp "$tmp/out/"*.png "$ORV_KEEP_CAPTURES/"; fi

# 500 clicks over the message window, left and right, 80 to 240 ms apart, during the
# prologue, with a few T and Return keys among them; the run must reach its end.
python3 - "$tmp/soak.txt" <<'P'
import random, sys
rng = random.Random(19)
t = 1500
out = []
for i in range(500):
    t += rng.randint(80, 240)
    x, y = rng.randint(20, 780), rng.randint(440, 585)
    kind = rng.random()
    if kind < 0.05:
        out.append("%d tap T" % t)
    elif kind < 0.08:
        out.append("%d tap RETURN" % t)
    else:
        out.append("%d click %d %d%s" % (t, x, y, " right" if kind > 0.85 else ""))
out.append("%d dump soak.json" % (t + 500))
out.append("%d end" % (t + 1000))
open(sys.argv[1], "w").write("\n".join(out) + "\n")
P
status=0
"$ORV_GAME" --headless --game-dir "$tmp/game" --warp PR_01 --replay "$tmp/soak.txt" \
    --capture-dir "$tmp/out" --trace "$tmp/soak_trace.txt" --max-ms 200000 > /dev/null \
    2> "$tmp/stderr2.txt" || status=$?
[ "$status" = 0 ] || fail "the random clicks ended with status $status (3: the game stopped polling)"
[ -s "$tmp/out/soak.json" ] || fail "no dump at the end of the random clicks"
grep -q ' screen tips_viewer start' "$tmp/soak_trace.txt" || fail "the random clicks never opened a tip"
echo "tips_keywords: ok"
