#!/bin/bash
# A whole first play-through on the built game folder, by the game itself: the title,
# Return to the main menu, New Game, the prologue and its choice, VAMERE's first chapter
# where the second row leads out into the snow and the bad ending with its credits, and
# back at the title with its music. The ending's bookkeeping leaves the ending's flag, the
# carried-over knowledge and the four extras of the title menu in save/sys.ini.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/title_keys.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib/copy_game.sh"
: "${ORV_GAME:?ORV_GAME is not set}"
: "${ORV_GAMEDATA:?ORV_GAMEDATA is not set}"
: "${ORV_BUILD:?ORV_BUILD is not set}"
game="$ORV_BUILD/game"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "route_bad_ending: $*" >&2; exit 1; }

[ -d "$game/MACRO" ] || { echo "route_bad_ending: $game not built (make game-data), skipped"; exit 77; }
copy_game "$game" "$tmp/game"
rm -rf "$tmp/game/save"
mkdir -p "$tmp/out"

# Press start, New Game (the main menu's first button), then a click every 300 ms at one
# point: it advances the text, and at a choice it takes the row under it (rows start at
# y 200, 37 pixels apart: y 255 is row 1). The clicks stop well after the story has ended
# (about 230 s in), at the title screen, which a click there does not leave.
{
    printf '0 key SPACE down\n300 key SPACE up\n'
    echo "2500 tap RETURN"
    echo "4000 tap RETURN"
    for ((t = 7000; t < 300000; t += 300)); do echo "$t click 400 255"; done
    echo "305000 dump title.json"
    echo "306000 end"
} > "$tmp/replay.txt"

# First the extras menu on the fresh folder, for comparison after the ending.
printf '0 key SPACE down\n300 key SPACE up\n2500 tap RETURN\n3500 tap DOWN\n3800 tap DOWN\n4100 tap DOWN\n4400 tap RETURN\n6500 capture %s\n7000 end\n' \
    extras_locked.png > "$tmp/replay_locked.txt"
"$ORV_GAME" --headless --game-dir "$tmp/game" --replay "$tmp/replay_locked.txt" \
    --capture-dir "$tmp/out" --max-ms 20000 > /dev/null 2>&1 || fail "the first extras run failed"

status=0
"$ORV_GAME" --headless --game-dir "$tmp/game" --replay "$tmp/replay.txt" \
    --capture-dir "$tmp/out" --trace "$tmp/trace.txt" --max-ms 400000 \
    > "$tmp/stdout.txt" 2> "$tmp/stderr.txt" || status=$?
[ "$status" = 0 ] || fail "the run ended with status $status: $(tail -3 "$tmp/stderr.txt")"
trace="$tmp/trace.txt"

ran() {  # SCRIPT LINE-TEXT: the trace shows that line of that script executed
    grep -F " line MACRO\\big5\\$1.CPP " "$trace" | grep -qF "$2" || { grep -E " (screen|box) " "$trace" | tail -5 >&2; fail "$1 did not run $2"; }
}

[ "$(grep -c ' screen play start' "$trace")" = 1 ] || fail "the play screen did not start once"
for s in PR_01 PR_02 PR_03; do ran $s "EXT_GOTO"; done
ran PR_01 "暖暖包全部" # row 1 of the prologue's choice
ran VA1_01 "RSET,SF_ED_VAMERE_TOUSHI_1,1"
# The ending start, the credits and the ending end, in this order.
order=$(grep -E " request (0|26)\b| line data\\\\End_txt.txt " "$trace" |
    awk '{print ($2 == "request") ? "R" $3 : "C"}' | uniq | tr -d '\n')
[ "$order" = "R0CR26" ] || fail "ending start, credits and ending end ran as '$order'"

# Back at the title: the story's end starts the title music, and the title plays it on.
after_end=$(sed -n '/ screen play end/,$p' "$trace")
[ -n "$after_end" ] || fail "the story did not end"
grep -qi "music play bgm.bgm31" <<< "$after_end" || fail "no BGM31 after the story's end"
python3 - "$tmp/out/title.json" <<'P' || fail "the dump after the ending is not the title screen"
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
sys.exit(0 if d["screen"] == "title" else 1)
P

# The system data file, through the tool's reader.
[ -s "$tmp/game/save/sys.ini" ] || fail "no save/sys.ini"
"$ORV_GAMEDATA" sys dump "$tmp/game/save/sys.ini" > "$tmp/sys.json" ||
    fail "gamedata sys dump failed"
python3 - "$tmp/sys.json" <<'P' || fail "save/sys.ini does not hold the ending's bookkeeping"
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
f = d["flags"]
want = {
    "SF_ED_VAMERE_TOUSHI_1": 1,  # the ending's flag, set by its script
    "SR_BAD_VAMERE_TOUSI_VAMERE": 1,  # carried over from the play-through
    "SF_ALBUM_ENA": 1, "SF_MUSIC_ENA": 1, "SF_SHORTCUT_ENA": 1, "SF_CLEARLIST_ENA": 1,
    "SR_SHORTCUT": 0,
}
bad = {k: f.get(k) for k, v in want.items() if f.get(k) != v}
if bad:
    print("route_bad_ending: unexpected values %s" % bad, file=sys.stderr)
if d["marks"]["chosen"] != 3:
    print("route_bad_ending: %d choices marked, expected the three taken (PR_01, PR_02, VA1_01)"
          % d["marks"]["chosen"], file=sys.stderr)
    bad["chosen"] = d["marks"]["chosen"]
sys.exit(1 if bad else 0)
P
# Another run on the same folder opens the extras menu (press start, down three times to
# the main menu's fourth button, Return): its three buttons, locked ("????") on the fresh
# folder, are unlocked by the ending.
printf '0 key SPACE down\n300 key SPACE up\n2500 tap RETURN\n3500 tap DOWN\n3800 tap DOWN\n4100 tap DOWN\n4400 tap RETURN\n6500 capture %s\n7000 end\n' \
    extras_unlocked.png > "$tmp/replay_extras.txt"
"$ORV_GAME" --headless --game-dir "$tmp/game" --replay "$tmp/replay_extras.txt" \
    --capture-dir "$tmp/out" --max-ms 20000 > /dev/null 2> "$tmp/stderr2.txt" ||
    fail "the extras run failed: $(tail -3 "$tmp/stderr2.txt")"
for f in extras_locked extras_unlocked; do
    [ -s "$tmp/out/$f.png" ] || fail "no capture $f.png"
    convert "$tmp/out/$f.png" -crop 320x120+240+360 +repage "$tmp/out/${f}_buttons.png"
done
changed=$(compare -metric AE "$tmp/out/extras_locked_buttons.png" "$tmp/out/extras_unlocked_buttons.png" null: 2>&1 || true)
[ "${changed%% *}" -gt 2000 ] 2> /dev/null ||
    fail "the extras buttons look the same before and after the ending ($changed pixels differ)"

# The clear list after the ending (the extras menu's third button), against the same list
# on a folder with the extras open but nothing reached: the summary counts the ending, and
# page 2, scrolled by one row, names ending 11 where the other shows question marks.
printf '%s\n5900 tap DOWN\n6300 tap DOWN\n6700 tap RETURN\n8000 capture %s_summary.png\n8100 tap RIGHT\n8500 tap DOWN\n9000 capture %s_endings.png\n9500 end\n' \
    "$TO_EXTRAS" clear_after clear_after > "$tmp/replay_clear.txt"
"$ORV_GAME" --headless --game-dir "$tmp/game" --replay "$tmp/replay_clear.txt" \
    --capture-dir "$tmp/out" --max-ms 20000 > /dev/null 2>&1 || fail "the clear list run failed"
cp -r "$game" "$tmp/nothing"
rm -rf "$tmp/nothing/save"
mkdir -p "$tmp/nothing/save"
"$ORV_GAMEDATA" sys set "$tmp/nothing/save/sys.ini" SF_ALBUM_ENA=1 SF_MUSIC_ENA=1 \
    SF_CLEARLIST_ENA=1 SF_SHORTCUT_ENA=1 > /dev/null || fail "gamedata sys set failed"
sed 's/clear_after/clear_none/g' "$tmp/replay_clear.txt" > "$tmp/replay_none.txt"
"$ORV_GAME" --headless --game-dir "$tmp/nothing" --replay "$tmp/replay_none.txt" \
    --capture-dir "$tmp/out" --max-ms 20000 > /dev/null 2>&1 || fail "the second clear list run failed"
crop_differs() {  # CAPTURE CROP
    convert "$tmp/out/clear_after_$1.png" -crop "$2" +repage "$tmp/out/a.png"
    convert "$tmp/out/clear_none_$1.png" -crop "$2" +repage "$tmp/out/b.png"
    local n
    n=$(compare -metric AE "$tmp/out/a.png" "$tmp/out/b.png" null: 2>&1 || true)
    [ "${n%% *}" -gt 50 ] 2> /dev/null
}
crop_differs summary 200x50+440+103 || fail "the clear list does not count the ending"
crop_differs endings 560x36+100+522 || fail "the clear list does not name ending 11"
crop_differs endings 560x36+100+482 && fail "the clear list names an ending not reached"
if [ -n "${ORV_KEEP_CAPTURES:-}" ]; then cp "$tmp/out/extras_"*.png "$tmp/out/clear_"*.png "$ORV_KEEP_CAPTURES/"; fi
echo "route_bad_ending: ok"
