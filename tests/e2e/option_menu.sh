#!/bin/bash
# The option menu on the built game folder, opened from the title's 遊戲設定 button and
# checked against save/sys.ini field by field (gamedata sys dump):
#  run 1: text speed one step up and automatic quick save "at script changes" confirmed;
#         the voice volume moved by five Right presses and confirmed; an opacity edit
#         cancelled with Escape; full screen chosen; Escape leaves and applies.
#  run 2: the settings of run 1 are still there; Alt+Return goes back to the window and
#         again to full screen; category 10 -> 是 restores the defaults and the window.
# Captures of every category at rest and one mid-turn go to $ORV_BUILD/option_menu/.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/copy_game.sh"
: "${ORV_GAME:?ORV_GAME is not set}"
: "${ORV_GAMEDATA:?ORV_GAMEDATA is not set}"
: "${ORV_BUILD:?ORV_BUILD is not set}"
game="$ORV_BUILD/game"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "option_menu: $*" >&2; exit 1; }
[ -d "$game/MACRO" ] || { echo "option_menu: $game not built (make game-data), skipped"; exit 77; }
copy_game "$game" "$tmp/game"
rm -rf "$tmp/game/save"
sys="$tmp/game/save/sys.ini"
shots="$ORV_BUILD/option_menu"
rm -rf "$shots"
mkdir -p "$shots" "$tmp/out"

# From the start to the open option menu: Space skips the start screen, the white fade-in
# ends at 1.6 s, press start, Down Down to 遊戲設定 and Return; the chosen button blinks
# for 0.7 s. The menu is open from about 4.9 s.
open_menu() {
    cat <<'R'
0 key SPACE down
200 key SPACE up
2500 tap RETURN
3500 tap DOWN
3800 tap DOWN
4100 tap RETURN
R
}

# run REPLAY_FILE NAME: one headless run with trace and dumps in $tmp/out.
run() {
    "$ORV_GAME" --headless --game-dir "$tmp/game" --replay "$1" --capture-dir "$tmp/out" \
        --trace "$tmp/$2.trace" --max-ms 60000 2> "$tmp/$2.err" ||
        { cat "$tmp/$2.err" >&2; fail "$2: exit status $?"; }
}
# option FIELD: one option of save/sys.ini; flag NAME: one system flag.
option() {
    "$ORV_GAMEDATA" sys dump "$sys" | python3 -c 'import json,sys; print(json.load(sys.stdin)["options"][sys.argv[1]])' "$1"
}
flag() {
    "$ORV_GAMEDATA" sys dump "$sys" | python3 -c 'import json,sys; print(json.load(sys.stdin)["flags"][sys.argv[1]])' "$1"
}
expect_option() {
    local got
    got=$(option "$1")
    [ "$got" = "$2" ] || fail "$3: $1 is $got, expected $2"
}
dump_flag() {
    python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["flags"][sys.argv[2]])' \
        "$tmp/out/$1" "$2"
}
dump_screen() {
    python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["screen"])' "$tmp/out/$1"
}

# Run 1. Categories are 600 ms apart (a turn takes ten steps of at least 30 ms).
{
    open_menu
    cat <<'R'
5400 dump open.json
5500 tap DOWN
6100 tap DOWN
6700 tap DOWN
7300 tap DOWN
7900 tap RETURN
8200 tap RIGHT
8500 tap RETURN
9000 tap DOWN
9600 tap DOWN
10200 tap DOWN
10800 tap DOWN
11400 tap DOWN
12000 tap RETURN
12300 tap DOWN
12600 tap RETURN
13000 tap UP
13600 tap UP
14200 tap UP
14800 tap UP
15400 tap UP
16000 tap UP
16600 tap RETURN
16900 tap RIGHT
17200 tap RIGHT
17500 tap RIGHT
17800 tap RIGHT
18100 tap RIGHT
18400 tap RETURN
18800 tap UP
19400 tap RETURN
19700 tap DOWN
20000 tap ESCAPE
20400 tap UP
21000 tap UP
21600 tap RETURN
21900 tap DOWN
22200 tap RETURN
22600 dump full.json
22800 tap ESCAPE
23500 dump title.json
24000 end
R
} > "$tmp/run1.txt"
run "$tmp/run1.txt" run1

[ "$(dump_screen open.json)" = "option_menu" ] || fail "run 1: the option menu did not open"
[ "$(dump_flag full.json SF_GAME_START)" = "1" ] || fail "run 1: full screen was not chosen"
[ "$(dump_screen title.json)" = "title" ] || fail "run 1: Escape did not leave the menu"
grep -q "screen display full_screen" "$tmp/run1.trace" || fail "run 1: no switch to full screen"
expect_option message_speed 3 "text speed one step up"
expect_option auto_quick_save 2 "quick save at script changes"
expect_option voice_volume 40 "five Right presses on the voice volume (30)"
expect_option window_opacity 2 "the cancelled opacity edit"
expect_option se_volume 40 "untouched"
expect_option music_volume 20 "untouched"
expect_option start_mode 0 "untouched"
[ "$(flag SF_GAME_START)" = "1" ] || fail "run 1: full screen not kept in sys.ini"

# The speaker-name voices play at the voice volume the menu set (40), not at the
# sound-effect volume (made 10 here): the prologue's first voice.
python3 - "$sys" <<'PY'
import struct, sys
data = bytearray(open(sys.argv[1], "rb").read())
struct.pack_into("<h", data, 8, 10)
open(sys.argv[1], "wb").write(data)
PY
{ for ((t = 1000; t < 16000; t += 400)); do echo "$t click 400 300"; done; echo "16000 end"; } \
    > "$tmp/voice.txt"
"$ORV_GAME" --headless --game-dir "$tmp/game" --replay "$tmp/voice.txt" --trace "$tmp/voice.trace" \
    --max-ms 30000 --warp PR_01 2> "$tmp/voice.err" || fail "the voice run failed"
voice=$(grep -m1 ' sound play ch=3 pica' "$tmp/voice.trace" || true)
[ -n "$voice" ] || fail "no speaker-name voice in the prologue's first 16 s"
case $voice in *" vol=40 "*) ;; *) fail "the voice played as: $voice (expected vol=40)" ;; esac

# Run 2: the same folder. The display starts in full screen; Alt+Return twice on the
# title, then in the menu category 10 (Up Up from 0) -> 是.
{
    open_menu
    cat <<'R'
900 dump start.json
1000 key MENU down
1050 tap RETURN
1200 key MENU up
1300 dump alt1.json
1500 key MENU down
1550 tap RETURN
1700 key MENU up
1800 dump alt2.json
5500 tap UP
6100 tap UP
6700 tap RETURN
7000 tap UP
7300 tap RETURN
8300 dump back.json
9000 end
R
} > "$tmp/run2.txt"
run "$tmp/run2.txt" run2
[ "$(dump_flag start.json SF_GAME_START)" = "1" ] || fail "run 2: did not start in full screen"
[ "$(dump_flag alt1.json SF_GAME_START)" = "0" ] || fail "run 2: Alt+Return did not go windowed"
[ "$(dump_flag alt2.json SF_GAME_START)" = "1" ] || fail "run 2: Alt+Return did not go back"
[ "$(dump_screen back.json)" = "title" ] || fail "run 2: category 10 did not leave the menu"
# Alt+Return's Return is not the title's Return: the press-start state stays.
grep -c "screen display" "$tmp/run2.trace" | grep -qx 3 || fail "run 2: expected three switches"
for f in window_offset_x:0 window_offset_y:0 window_opacity:2 voice_volume:50 se_volume:50 \
    music_volume:50 operation_volume:50 message_speed:2 auto_speed:1 mark_read_text:1 \
    skip_unread:0 start_mode:2 auto_quick_save:1; do
    expect_option "${f%%:*}" "${f##*:}" "the defaults of category 10"
done
[ "$(flag SF_GAME_START)" = "0" ] || fail "run 2: the defaults did not restore the window"

# Run 3: captures of every category at rest, one mid-turn and the editing states.
{
    open_menu
    t=5600
    echo "$t capture cat00.png"
    for c in 01 02 03 04 05 06 07 08 09 10 11; do
        echo "$((t + 100)) tap DOWN"
        [ "$c" = 01 ] && echo "$((t + 200)) capture turning.png"
        t=$((t + 700))
        echo "$t capture cat$c.png"
    done
    # Back round to category 1 and edit the position; then the volumes.
    cat <<R
$((t + 100)) tap DOWN
$((t + 800)) tap DOWN
$((t + 1500)) tap RETURN
$((t + 1800)) key UP down
$((t + 2400)) key UP up
$((t + 2500)) key RIGHT down
$((t + 3200)) key RIGHT up
$((t + 3400)) capture position_edit.png
$((t + 3500)) tap RETURN
$((t + 3800)) tap DOWN
$((t + 4400)) tap DOWN
$((t + 5000)) tap RETURN
$((t + 5300)) tap DOWN
$((t + 5600)) capture volumes_edit.png
$((t + 5700)) move 500 215
$((t + 5800)) press left
$((t + 6000)) move 420 215
$((t + 6100)) capture volumes_drag.png
$((t + 6200)) release left
$((t + 6500)) dump end.json
$((t + 7000)) end
R
} > "$tmp/run3.txt"
run "$tmp/run3.txt" run3
for c in 00 01 02 03 04 05 06 07 08 09 10 11 turning position_edit volumes_edit volumes_drag; do
    f="cat$c.png"
    case $c in turning | position_edit | volumes_edit | volumes_drag) f="$c.png" ;; esac
    [ -s "$tmp/out/$f" ] || fail "run 3: no capture $f"
    cp "$tmp/out/$f" "$shots/"
done
exit 0
