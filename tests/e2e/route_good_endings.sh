#!/bin/bash
# The good endings of both routes, played by replays written from gamedata routes, on one
# game folder as a player would: the VAMERE good ending on a new folder, then, on the same
# folder (the ending's flag opening the second protagonist), the DORMEK route through its
# good ending on into the epilogue, which ends at the title. Then the extras on the sys.ini
# both plays left, against the same screens on a new folder with the extras open and
# nothing reached: the album shows the pictures the routes opened, the music room the
# pieces heard, the clear list the endings, the shortcut menu the shortcuts seen.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/title_keys.sh"
: "${ORV_GAME:?ORV_GAME is not set}"
: "${ORV_GAMEDATA:?ORV_GAMEDATA is not set}"
: "${ORV_BUILD:?ORV_BUILD is not set}"
fail() { echo "route_good_endings: $*" >&2; exit 1; }
[ -d "$ORV_BUILD/game/MACRO" ] || { echo "route_good_endings: game folder not built, skipped"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/lib/route_play.sh"

routes_json
route_folder played
route_play played SF_ED_VAMERE_GOOD
# The DORMEK good ending goes on into the epilogue: its route is the epilogue's first 70
# choices, and the play reaches the title after the epilogue's ending.
route_play played SF_ED_DORMEK_EPILOGUE SF_ED_DORMEK_GOOD SF_ED_VAMERE_GOOD

route_folder nothing SF_ALBUM_ENA=1 SF_MUSIC_ENA=1 SF_CLEARLIST_ENA=1 SF_SHORTCUT_ENA=1
# The title's extras menu (TO_EXTRAS), or the main menu's second button (whose third entry
# is the shortcut menu).
extras() {  # FOLDER: the album grid, the music room, the clear list, the shortcut menu
    local f=$1
    printf '%s\n5900 tap RETURN\n7800 tap RETURN\n9000 capture %s_album.png\n9500 end\n' \
        "$TO_EXTRAS" "$f" > "$tmp/album.txt"
    printf '%s\n5900 tap DOWN\n6300 tap RETURN\n7600 move 400 20\n7700 capture %s_music.png\n8200 end\n' \
        "$TO_EXTRAS" "$f" > "$tmp/music.txt"
    printf '%s\n5900 tap DOWN\n6300 tap DOWN\n6700 tap RETURN\n8000 capture %s_clear.png\n8100 tap RIGHT\n8600 capture %s_clear1.png\n9000 end\n' \
        "$TO_EXTRAS" "$f" "$f" > "$tmp/clear.txt"
    printf '0 key SPACE down\n300 key SPACE up\n2500 tap RETURN\n3500 tap DOWN\n3900 tap RETURN\n5000 tap DOWN\n5400 tap DOWN\n5800 tap RETURN\n7200 capture %s_shortcut.png\n7700 end\n' \
        "$f" > "$tmp/shortcut.txt"
    local r
    for r in album music clear shortcut; do
        "$ORV_GAME" --headless --game-dir "$tmp/$f" --replay "$tmp/$r.txt" --capture-dir "$tmp/out" \
            --trace "$tmp/${f}_$r.trace" --max-ms 30000 > /dev/null 2> "$tmp/extras.err" ||
            fail "the $r run on $f failed: $(tail -3 "$tmp/extras.err")"
    done
}
extras played
extras nothing
differ() {  # CAPTURE CROP: the played folder's capture differs from the other one there
    local n
    convert "$tmp/out/played_$1.png" -crop "$2" +repage "$tmp/a.png"
    convert "$tmp/out/nothing_$1.png" -crop "$2" +repage "$tmp/b.png"
    n=$(compare -metric AE "$tmp/a.png" "$tmp/b.png" null: 2>&1 || true)
    [ "${n%% *}" -gt 300 ] 2> /dev/null
}
same_screens=(album album music music_room clear clear_list shortcut shortcut_menu)
for ((i = 0; i < ${#same_screens[@]}; i += 2)); do
    for f in played nothing; do
        grep -q " screen ${same_screens[i + 1]} start" "$tmp/${f}_${same_screens[i]}.trace" ||
            fail "the ${same_screens[i + 1]} did not open on the $f folder"
    done
done
differ album 780x470+10+78 || fail "the album grid does not show the pictures the routes opened"
differ music 740x380+30+150 || fail "the music room does not name the pieces heard"
differ clear 320x460+390+100 || fail "the clear list does not count the endings reached"
differ clear1 560x36+100+160 || fail "the clear list does not name ending 1 (the VAMERE good one)"
differ clear1 560x36+100+200 && fail "the clear list names ending 2, which was not reached"
differ shortcut 750x190+25+65 || fail "the shortcut menu does not show the first shortcut seen"
differ shortcut 700x36+60+278 || fail "the shortcut menu does not name the first shortcut"
python3 - "$tmp/DORMEK_EPILOGUE.sys.json" <<'P' || fail "sys.ini does not hold what the routes reached"
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
f, m = d["flags"], d["marks"]
bad = [k for k in ("SF_ALBUM_ENA", "SF_MUSIC_ENA", "SF_CLEARLIST_ENA", "SF_SHORTCUT_ENA",
                   "SF_SC_VAMERE_1A", "SF_SC_DORMEK_1A") if f.get(k) != 1]
bad += [k for k in ("album_unlocked", "music_heard", "picture_seen") if m[k] == 0]
if bad:
    print("route_good_endings: not set: %s" % bad, file=sys.stderr)
sys.exit(1 if bad else 0)
P
if [ -n "${ORV_KEEP_CAPTURES:-}" ]; then cp "$tmp/out/"*.png "$ORV_KEEP_CAPTURES/"; fi
echo "route_good_endings: ok"
