#!/bin/bash
# The CG album and the music room with nothing seen and nothing heard (only the extras
# opened): every cell of every page is locked and no piece plays, and both close cleanly
# back to the title's extras menu.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/title_keys.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib/copy_game.sh"
: "${ORV_GAME:?ORV_GAME is not set}"
: "${ORV_GAMEDATA:?ORV_GAMEDATA is not set}"
: "${ORV_BUILD:?ORV_BUILD is not set}"
game="$ORV_BUILD/game"
fail() { echo "extras_fresh: $*" >&2; exit 1; }
[ -d "$game/MACRO" ] || { echo "extras_fresh: $game not built (make game-data), skipped"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
copy_game "$game" "$tmp/game"
rm -rf "$tmp/game/save"
mkdir -p "$tmp/game/save" "$tmp/out"
"$ORV_GAMEDATA" sys set "$tmp/game/save/sys.ini" SF_ALBUM_ENA=1 > /dev/null ||
    fail "gamedata sys set failed"
# A name the tables do not know changes nothing.
cp "$tmp/game/save/sys.ini" "$tmp/sys.before"
for bad in SF_NO_SUCH_FLAG=1 picture:NO_SUCH=1 viewed:120=1 SF_ALBUM_ENA=yes; do
    "$ORV_GAMEDATA" sys set "$tmp/game/save/sys.ini" picture:EV_PR01A=1 "$bad" 2> /dev/null &&
        fail "gamedata sys set took $bad"
done
cmp -s "$tmp/sys.before" "$tmp/game/save/sys.ini" || fail "a refused sys set changed the file"

{
    echo "$TO_EXTRAS"
    # The album: the first page, Return on a locked cell, Page Down on to the movie page.
    printf '5900 tap RETURN\n7200 tap RETURN\n8000 capture grid_a.png\n8100 tap RETURN\n'
    printf '8600 tap NEXT\n9100 tap NEXT\n9600 tap NEXT\n10100 tap NEXT\n10600 tap NEXT\n'
    printf '11100 capture grid_movies.png\n11200 tap RETURN\n11800 tap ESCAPE\n12300 tap ESCAPE\n'
    printf '13000 dump title_after_album.json\n'
    # The music room: Return and a click on the first piece, then the stop button, which
    # leaves when nothing plays.
    printf '15000 tap DOWN\n15400 tap RETURN\n16800 capture room.png\n16900 tap RETURN\n'
    printf '17400 click 400 175\n17800 move 190 570\n18000 click 190 570\n19500 dump title_after_music.json\n20000 end\n'
} > "$tmp/replay.txt"
"$ORV_GAME" --headless --game-dir "$tmp/game" --replay "$tmp/replay.txt" --capture-dir "$tmp/out" \
    --trace "$tmp/trace.txt" --max-ms 40000 > /dev/null 2> "$tmp/err.txt" ||
    fail "the run failed: $(tail -3 "$tmp/err.txt")"
if [ -n "${ORV_KEEP_CAPTURES:-}" ]; then cp "$tmp/out/"*.png "$ORV_KEEP_CAPTURES/"; fi
trace="$tmp/trace.txt"

for s in album music_room; do
    grep -q "screen $s start" "$trace" || fail "the $s did not open"
    grep -q "screen $s end" "$trace" || fail "the $s did not close"
done
grep -q " box " "$trace" && fail "a message box: $(grep ' box ' "$trace" | head -1)"
grep -q "movie start" "$trace" && fail "a locked movie played"
# Only the title music: nothing of the list was playable.
grep -oE "music play bgm.bgm[0-9]+" "$trace" | grep -v bgm31 && fail "an unheard piece played"
for d in title_after_album title_after_music; do
    python3 - "$tmp/out/$d.json" <<'P' || fail "$d.json: not back at the title's extras menu"
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
sys.exit(0 if d["screen"] == "title" and d["selector"] == 5 else 1)
P
done
# Every cell of the first and the last page is the locked cell: the padlock's amber.
for f in grid_a grid_movies; do
    for cell in 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14; do
        x=$((12 + 157 * (cell % 5) + 64)); y=$((80 + 117 * (cell / 5) + 70))
        v=$(convert "$tmp/out/$f.png" -format "%[fx:(p{$x,$y}.r>0.7 && p{$x,$y}.b<0.5)?1:0]" info:)
        [ "$v" = 1 ] || fail "$f.png: cell $cell is not locked"
    done
done
echo "extras_fresh: ok"
