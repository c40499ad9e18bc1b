#!/bin/bash
# The CG album and the music room on a copy of the built game folder whose save/sys.ini is
# set up as after several endings (the extras open, some pictures seen, movies seen, pieces
# heard): the category menu, a grid page with locked and unlocked cells, an entry of two
# pictures in the viewer, a plate wider than the screen panned by dragging, a movie played
# from the last page; then the music room's list of heard and unheard pieces, a piece
# played, paused and resumed, the next one, and the slideshow fading in its picture.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/title_keys.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib/copy_game.sh"
: "${ORV_GAME:?ORV_GAME is not set}"
: "${ORV_GAMEDATA:?ORV_GAMEDATA is not set}"
: "${ORV_BUILD:?ORV_BUILD is not set}"
game="$ORV_BUILD/game"
fail() { echo "extras_album_music: $*" >&2; exit 1; }
[ -d "$game/MACRO" ] || { echo "extras_album_music: $game not built (make game-data), skipped"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
copy_game "$game" "$tmp/game"
rm -rf "$tmp/game/save"
mkdir -p "$tmp/game/save" "$tmp/out"
"$ORV_GAMEDATA" sys set "$tmp/game/save/sys.ini" SF_ALBUM_ENA=1 SF_MUSIC_ENA=1 \
    picture:EV_PR01A=1 picture:EV_PR03A=1 picture:EV_VA01A=1 picture:EV_VA01B=1 \
    picture:EV_DO01A=1 picture:ORVN01=1 picture:ORVN02=1 picture:MOV_OP=1 picture:MV01=1 \
    viewed:0=1 music:BGM01=1 music:BGM02=1 music:BGM05=1 music:BGM31=1 > /dev/null ||
    fail "gamedata sys set failed"

# The title's extras menu (TO_EXTRAS), its first button (the album).
cat > "$tmp/album.txt" <<R
$TO_EXTRAS
5900 tap RETURN
7200 capture menu.png
7800 tap RETURN
9000 capture grid0.png
9100 tap RIGHT
9500 tap RETURN
10200 capture viewer_a.png
10400 tap NEXT
10900 capture viewer_b.png
11000 tap ESCAPE
11500 tap ESCAPE
12000 tap DOWN
12400 tap DOWN
12800 tap RETURN
13400 capture grid4.png
13500 tap DOWN
13900 tap RETURN
14500 capture pan0.png
14600 move 600 300
14700 press left
14800 move 400 300
14900 move 200 300
15000 capture pan_drag.png
15100 release left
15300 capture pan_after.png
15350 move 790 590
15400 tap ESCAPE
15800 tap NEXT
16300 capture grid5.png
16400 tap RETURN
24000 tap ESCAPE
24500 tap ESCAPE
25000 tap ESCAPE
26000 dump after_album.json
26500 end
R
"$ORV_GAME" --headless --game-dir "$tmp/game" --replay "$tmp/album.txt" --capture-dir "$tmp/out" \
    --trace "$tmp/album_trace.txt" --max-ms 60000 > /dev/null 2> "$tmp/album_err.txt" ||
    fail "the album run failed: $(tail -3 "$tmp/album_err.txt")"
# The viewed mark survives: the title writes the marks back when it ends.
"$ORV_GAMEDATA" sys dump "$tmp/game/save/sys.ini" > "$tmp/after_album.json"

# The music room: the extras menu's second button. The view mode goes to the list alone
# (two presses) for the buttons, then back to the slideshow of the viewed entries.
cat > "$tmp/music.txt" <<R
$TO_EXTRAS
5900 tap DOWN
6300 tap RETURN
7600 move 400 20
7700 capture room.png
7800 click 660 570
8200 click 660 570
8700 tap RETURN
11000 capture playing.png
11100 click 110 570
12500 capture paused.png
13000 click 110 570
14000 capture resumed.png
14100 click 350 570
14600 click 660 570
14700 move 400 20
14800 capture slide_start.png
15000 capture slide_fading.png
17000 capture slide_shown.png
22000 tap ESCAPE
22500 capture stopped.png
22600 tap ESCAPE
24000 dump after_music.json
24500 end
R
"$ORV_GAME" --headless --game-dir "$tmp/game" --replay "$tmp/music.txt" --capture-dir "$tmp/out" \
    --trace "$tmp/music_trace.txt" --max-ms 60000 > /dev/null 2> "$tmp/music_err.txt" ||
    fail "the music run failed: $(tail -3 "$tmp/music_err.txt")"

for f in menu grid0 viewer_a viewer_b grid4 pan0 pan_drag pan_after grid5 room playing paused \
    resumed slide_start slide_fading slide_shown stopped; do
    [ -s "$tmp/out/$f.png" ] || fail "no capture $f.png"
done
if [ -n "${ORV_KEEP_CAPTURES:-}" ]; then cp "$tmp/out/"*.png "$ORV_KEEP_CAPTURES/"; fi

# Mean brightness (0-255) of a region WxH+X+Y of a capture, and the pixels two differ by.
mean() { convert "$tmp/out/$1" -crop "$2" +repage -colorspace gray -format "%[fx:int(255*mean+0.5)]" info:; }
differ() { compare -metric AE "$tmp/out/$1" "$tmp/out/$2" null: 2>&1 | cut -d' ' -f1 || true; }
amber() { # the padlock of a locked cell is lamp amber: red high, blue low
    convert "$tmp/out/$1" -format "%[fx:(p{$2,$3}.r>0.7 && p{$2,$3}.b<0.5)?1:0]" info:
}

# Album: page 1's first two cells are unlocked thumbnails, the third is locked.
[ "$(amber grid0.png 390 150)" = 1 ] || fail "grid0.png: the third cell is not the locked cell"
[ "$(amber grid0.png 76 150)" = 0 ] || fail "grid0.png: the first cell shows the locked cell"
[ "$(amber grid0.png 233 150)" = 0 ] || fail "grid0.png: the second cell shows the locked cell"
# The thumbnails are the entries' pictures scaled down, not the plain card of a picture
# still to be drawn (night blue, brightness about 25).
[ "$(mean grid0.png 140x100+16+84)" -gt 60 ] || fail "grid0.png: the first thumbnail is a plain card"
[ "$(differ viewer_a.png viewer_b.png)" -gt 5000 ] || fail "Page Down showed the same picture"
[ "$(differ pan0.png pan_after.png)" -gt 50000 ] || fail "dragging did not pan the wide plate"
[ "$(differ pan_drag.png pan_after.png)" -lt 2000 ] || fail "the pan did not stay where the drag left it"
grep -q "movie start mv.MOV_OP.OVL" "$tmp/album_trace.txt" || fail "no movie from the last page"
grep -A3 "movie end" "$tmp/album_trace.txt" | grep -qi "music play bgm.bgm31adx.mp3" ||
    fail "the title music does not follow the movie"
grep -q "screen album end" "$tmp/album_trace.txt" || fail "the album did not end"
# No picture was missing and nothing leaked (both would ask with a message box).
grep -h " box " "$tmp/album_trace.txt" "$tmp/music_trace.txt" && fail "a message box above"
grep -q '"album_viewed": 1,' "$tmp/after_album.json" || fail "the viewed mark was not kept"

# Music room: the heard pieces play, the rest do not.
trace="$tmp/music_trace.txt"
order=$(grep -oE "music (play bgm.bgm[0-9]+|pause|resume)" "$trace" | sed -e 's/music play bgm.//' -e 's/^music //' | tr '\n' ' ')
[ "$order" = "bgm31 bgm01 pause resume bgm02 bgm31 " ] || fail "music ran as '$order'"
[ "$(differ playing.png paused.png)" -gt 100 ] || fail "pausing changed nothing on the screen"
# The slideshow fades the viewed entry's picture in from black.
start=$(mean slide_start.png 400x300+200+100)
fading=$(mean slide_fading.png 400x300+200+100)
shown=$(mean slide_shown.png 400x300+200+100)
[ "$start" -lt "$fading" ] && [ "$fading" -lt "$shown" ] ||
    fail "no cross-fade: brightness $start, $fading, $shown"
grep -q "screen music_room end" "$trace" || fail "the music room did not end"
echo "extras_album_music: ok"
