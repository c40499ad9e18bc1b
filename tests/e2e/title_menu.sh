#!/usr/bin/env bash
# The title screen on a fixture folder: the white fade-in, press start, the main menu and
# the continue menu by keys, Back, the Escape prompt answered No, and leaving, which writes
# the system data file and deletes the quick saves.
set -u
fail() { echo "title_menu: $*" >&2; exit 1; }
: "${ORV_GAME:?ORV_GAME is not set}"
: "${ORV_GAMEDATA:?ORV_GAMEDATA is not set}"
: "${ORV_FIXTURES:?ORV_FIXTURES is not set}"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/out"
bash "$ORV_FIXTURES/title/make_title_folder.sh" "$ORV_GAMEDATA" "$tmp/game" ||
  fail "cannot build the fixture folder"
touch "$tmp/game/save/7.qsv" "$tmp/game/save/2.sav"

cat > "$tmp/replay.txt" <<'R'
0 key SPACE down
300 key SPACE up
300 capture fading.png
1000 dump fading.json
2500 tap RETURN
3800 capture main.png
3900 tap DOWN
4200 tap RETURN
5400 dump continue.json
5500 tap BACK
5800 capture back.png
5990 answer no
6000 key ESCAPE down
6060 key ESCAPE up
7000 end
R
"$ORV_GAME" --headless --game-dir "$tmp/game" --replay "$tmp/replay.txt" \
  --capture-dir "$tmp/out" --trace "$tmp/trace.txt" --max-ms 30000 2> "$tmp/stderr.txt"
status=$?
[ "$status" -eq 0 ] || { cat "$tmp/stderr.txt" >&2; fail "exit status $status, expected 0"; }

# blue PNG X Y: the blue channel of one pixel of a capture.
blue() {
  [ -s "$tmp/out/$1" ] || fail "no capture $1"
  convert "$tmp/out/$1" -format "%[fx:int(255*p{$2,$3}.b+0.5)]" info:
}
expect_blue() {
  local got
  got=$(blue "$1" "$2" "$3") || fail "cannot read $1"
  [ "$got" = "$4" ] || fail "$1 at $2,$3: blue $got, expected $4 ($5)"
}
# Selector and screen of a dump.
dump_field() {
  [ -s "$tmp/out/$1" ] || fail "no dump $1"
  python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print(d[sys.argv[2]])' \
    "$tmp/out/$1" "$2"
}

# 300 ms into the fade-in the background is still mostly white.
fade=$(blue fading.png 20 20)
[ "$fade" -gt 230 ] || fail "fading.png: blue $fade at 20,20, expected the white fade-in"
[ "$(dump_field fading.json screen)" = "title" ] || fail "fading.json: screen is not title"
[ "$(dump_field fading.json selector)" = "0" ] || fail "fading.json: not press start"

# Main menu: button 0 highlighted (29), the others plain (1, 23, 4); variant 0 behind.
expect_blue main.png 250 370 29 "main menu button 0 highlighted"
expect_blue main.png 250 410 1 "main menu button 1"
expect_blue main.png 250 450 23 "main menu button 2"
expect_blue main.png 250 490 4 "main menu button 3"
expect_blue main.png 20 20 200 "title background, variant 0"

[ "$(dump_field continue.json selector)" = "3" ] || fail "continue.json: not the continue menu"
# Back from the continue menu: the main menu with its cursor on Continue.
expect_blue back.png 250 370 0 "main menu button 0 plain"
expect_blue back.png 250 410 30 "main menu button 1 highlighted"

grep -q 'screen title start$' "$tmp/trace.txt" || fail "no traced title start"
grep -q 'screen title end$' "$tmp/trace.txt" || fail "no traced title end"
grep -q ' box 是否要結束遊玩 \[離開\] -> no$' "$tmp/trace.txt" ||
  { cat "$tmp/trace.txt" >&2; fail "no Escape prompt answered no"; }

[ -e "$tmp/game/save/7.qsv" ] && fail "the quick save was not deleted"
[ -e "$tmp/game/save/2.sav" ] || fail "a slot file was deleted"
size=$(stat -c %s "$tmp/game/save/sys.ini" 2>/dev/null) || fail "no system data file"
[ "$size" = "310137" ] || fail "system data file of $size bytes"
exit 0
