#!/bin/bash
# The clear list and the shortcut menu on copies of the built game folder. The clear list on
# a folder with nothing reached: its four pages, every ending a number and question marks.
# The shortcut menu with two points seen (VAMERE篇 day 1 and DORMEK篇 day 1, both open at
# level 0) and a third seen but not open (VAMERE篇 day 2, level 2): Return on the third does
# nothing; the DORMEK point starts play at DO1_01 with the second route's values.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/title_keys.sh"
: "${ORV_GAME:?ORV_GAME is not set}"
: "${ORV_GAMEDATA:?ORV_GAMEDATA is not set}"
: "${ORV_BUILD:?ORV_BUILD is not set}"
game="$ORV_BUILD/game"
fail() { echo "extras_clear_shortcut: $*" >&2; exit 1; }
[ -d "$game/MACRO" ] || { echo "extras_clear_shortcut: $game not built (make game-data), skipped"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/out"
fresh_folder() {  # NAME FLAG=VALUE...
    local dir="$tmp/$1"
    shift
    cp -r "$game" "$dir"
    rm -rf "$dir/save"
    mkdir -p "$dir/save"
    "$ORV_GAMEDATA" sys set "$dir/save/sys.ini" "$@" > /dev/null || fail "gamedata sys set failed"
}
differ() {  # A B CROP: the two captures differ inside the crop
    local n
    convert "$tmp/out/$1.png" -crop "$3" +repage "$tmp/a.png"
    convert "$tmp/out/$2.png" -crop "$3" +repage "$tmp/b.png"
    n=$(compare -metric AE "$tmp/a.png" "$tmp/b.png" null: 2>&1 || true)
    [ "${n%% *}" -gt 300 ] 2> /dev/null
}

# Space skips the start screen; press start, the main menu's fourth button (extras), its
# third (the clear list).
fresh_folder clear SF_CLEARLIST_ENA=1 SF_ALBUM_ENA=1 SF_MUSIC_ENA=1
cat > "$tmp/clear.txt" <<R
$TO_EXTRAS
5900 tap DOWN
6300 tap DOWN
6700 tap RETURN
8000 capture clear0.png
8100 tap RIGHT
8600 capture clear1.png
8700 tap RIGHT
9200 capture clear2.png
9300 tap RIGHT
9800 capture clear3.png
9900 tap RIGHT
10400 capture clear0_again.png
10500 tap ESCAPE
11500 dump title.json
12000 end
R
"$ORV_GAME" --headless --game-dir "$tmp/clear" --replay "$tmp/clear.txt" --capture-dir "$tmp/out" \
    --trace "$tmp/clear_trace.txt" --max-ms 30000 > /dev/null 2> "$tmp/stderr.txt" ||
    fail "the clear list run failed: $(tail -3 "$tmp/stderr.txt")"
grep -q ' screen clear_list start' "$tmp/clear_trace.txt" || fail "the clear list did not open"
grep -q ' screen clear_list end' "$tmp/clear_trace.txt" || fail "Escape did not leave the clear list"
for p in 1 2 3; do differ clear0 "clear$p" 800x470+0+90 || fail "page $((p + 1)) looks like page 1"; done
differ clear0 clear0_again 800x470+0+90 && fail "four pages on, the list is not back at page 1"

# Space skips the start screen; press start, the main menu's second button (continue),
# its third (the shortcut menu).
fresh_folder shortcut SF_SHORTCUT_ENA=1 SF_SC_VAMERE_1A=1 SF_SC_DORMEK_1A=1 SF_SC_VAMERE_2A=1
cat > "$tmp/shortcut.txt" <<'R'
0 key SPACE down
300 key SPACE up
2500 tap RETURN
3500 tap DOWN
3900 tap RETURN
5000 tap DOWN
5400 tap DOWN
5800 tap RETURN
7200 capture shortcut0.png
7300 tap DOWN
7700 tap DOWN
8100 capture shortcut2.png
8200 tap RETURN
8700 capture shortcut2_after.png
8800 tap UP
9200 tap UP
9600 tap NEXT
10000 tap DOWN
10400 tap DOWN
10800 tap DOWN
11200 tap DOWN
11600 tap DOWN
12000 tap DOWN
12400 tap DOWN
12800 capture shortcut15.png
12900 tap RETURN
15500 dump start.json
16000 end
R
"$ORV_GAME" --headless --game-dir "$tmp/shortcut" --replay "$tmp/shortcut.txt" \
    --capture-dir "$tmp/out" --trace "$tmp/sc_trace.txt" --max-ms 30000 > /dev/null \
    2> "$tmp/stderr2.txt" || fail "the shortcut run failed: $(tail -3 "$tmp/stderr2.txt")"
trace="$tmp/sc_trace.txt"
menu_end=$(awk '/ screen shortcut_menu end/ {print $1; exit}' "$trace")
[ -n "$menu_end" ] && [ "$menu_end" -gt 12800 ] ||
    fail "the menu ended at ${menu_end:-never}: Return on a point that is not open must do nothing"
first=$(grep -m1 ' line ' "$trace" | awk '{print $3, $4}')
[ "$first" = 'MACRO\big5\DO1_01.CPP 2' ] || fail "play started at '$first', not DO1_01"
[ "$(grep -c ' screen play start' "$trace")" = 1 ] || fail "the play screen did not start once"
python3 - "$tmp/out/start.json" <<'P' || fail "the shortcut start left the wrong values"
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
f = d["flags"]
want = {"LR_CHAPTER": 1, "LR_VAMERE": 10, "SF_SC_DORMEK_1A": 1}
bad = {k: f.get(k) for k, v in want.items() if f.get(k) != v}
if d["screen"] != "play" or "DO1_01" not in d["script"]:
    bad["screen"] = (d["screen"], d["script"])
if bad:
    print("extras_clear_shortcut: %s" % bad, file=sys.stderr)
sys.exit(1 if bad else 0)
P
# Rows 1 and 3 show names, row 2 asterisks; the upper box of a seen point shows its
# captions and picture, that of an unseen one "No  File".
differ shortcut0 shortcut2 750x190+25+65 || fail "the upper box did not change with the cursor"
differ shortcut0 shortcut15 750x190+25+65 || fail "the DORMEK point's captions did not show"
if [ -n "${ORV_KEEP_CAPTURES:-}" ]; then cp "$tmp/out/"*.png "$ORV_KEEP_CAPTURES/"; fi
echo "extras_clear_shortcut: ok"
