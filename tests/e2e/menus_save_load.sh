#!/bin/bash
# The save, load and quick-load menus on the built sample game, driven as a player drives
# them, with the saves they write checked on disk and in the captures:
#   save     Escape -> SAVE -> slot 1: save/1.sav, whose detail panel then shows the
#            thumbnail of the scene; Page Up saves into 92, Up into 99, eight Down into 9.
#   title    press start -> Continue -> Load -> slot 1 resumes at the saved line (script,
#            line and flags of the dump as when it was saved).
#   menu     a --warp game reads on, then LOAD from its system menu -> slot 1: the same,
#            and the loaded game plays (not the title's load menu).
#   quick    QUICK SAVE then QUICK LOAD restores the line and leaves no quick save; QUIT
#            then returns to the title.
#   choice   the same at a choice: afterwards exactly quick save 1 (the restored choice).
set -euo pipefail
: "${ORV_GAME:?ORV_GAME is not set}"
: "${ORV_GAMEDATA:?ORV_GAMEDATA is not set}"
: "${ORV_BUILD:?ORV_BUILD is not set}"
: "${ORV_SOURCE:?ORV_SOURCE is not set}"
game="$ORV_BUILD/game"
name=menus_save_load
fail() { echo "$name: $*" >&2; exit 1; }
[ -d "$game/MACRO" ] || { echo "$name: $game not built (make game-data), skipped"; exit 77; }
command -v compare > /dev/null || { echo "$name: no ImageMagick compare" >&2; exit 77; }
tmp=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$tmp"' EXIT
# shellcheck source=tests/e2e/lib/copy_game.sh
source "$ORV_SOURCE/tests/e2e/lib/copy_game.sh"
copy_game "$game" "$tmp/game"
out="$tmp/out"
mkdir -p "$out"

run() { # NAME [ARGS...]: the replay $tmp/NAME.txt, which ends with `end`
    local run_name=$1 status=0
    shift
    "$ORV_GAME" --headless --game-dir "$tmp/game" --replay "$tmp/$run_name.txt" \
        --capture-dir "$out" --trace "$tmp/$run_name.trace" --max-ms 120000 "$@" \
        > /dev/null 2> "$tmp/$run_name.err" || status=$?
    [ "$status" = 0 ] || fail "$run_name ended with status $status: $(tail -3 "$tmp/$run_name.err")"
    if grep ' box ' "$tmp/$run_name.trace"; then fail "$run_name showed a message box"; fi
}
saves() { (cd "$tmp/game/save" && ls -- *."$1" 2> /dev/null | sed 's/\..*//' | sort -n | tr '\n' ' '); }
pixels_differ() { compare -metric AE "$@" null: 2>&1 || true; }

# --- save: the first message of the prologue stands from about 1.5 s on.
{
    echo '3000 dump before.json'
    echo '3000 capture scene.png'
    echo '3100 tap ESCAPE'
    echo '3600 capture system_menu.png'
    echo '3700 tap RETURN' # SAVE
    echo '4300 tap RETURN' # slot 1
    echo '4900 tap RETURN' # SAVE again: slot 1 highlighted, now occupied
    echo '5500 capture detail.png'
    echo '5600 tap PRIOR'
    echo '6000 capture page_up.png'
    echo '6100 tap RETURN' # slot 92
    echo '6700 tap RETURN'
    echo '7300 tap UP'
    echo '7700 tap RETURN' # slot 99
    echo '8300 tap RETURN'
    t=8900
    for _ in 1 2 3 4 5 6 7 8; do
        echo "$t tap DOWN"
        t=$((t + 350))
    done
    echo "$((t + 100)) capture down8.png"
    echo "$((t + 200)) tap RETURN" # slot 9
    echo "$((t + 800)) tap ESCAPE"
    echo "$((t + 1400)) dump after_save.json"
    echo "$((t + 1500)) end"
} > "$tmp/save.txt"
run save --warp PR_01
[ "$(saves sav)" = "1 9 92 99 " ] || fail "the save menu wrote '$(saves sav)', not slots 1 9 92 99"
order=$(grep -o ' save save\\[0-9]*\.sav' "$tmp/save.trace" | grep -o '[0-9]*' | tr '\n' ' ')
[ "$order" = "1 92 99 9 " ] || fail "the saves went to '$order', not 1 92 99 9"
"$ORV_GAMEDATA" sav dump "$tmp/game/save/1.sav" --thumb "$out/thumb1.png" > "$out/sav1.json" ||
    fail "gamedata sav dump of save/1.sav failed"
# The panel shows the file's thumbnail pixel for pixel on its white frame, and the
# thumbnail is the scene: the still leaves out the chapter title and the clock at the top,
# the message window at the bottom and the lamp's veil, so only the middle is compared, and
# loosely (a black thumbnail is 0.23 away, this scene's about 0.07).
convert "$out/detail.png" -crop 200x150+540+85 +repage "$out/panel_thumb.png"
n=$(pixels_differ "$out/panel_thumb.png" "$out/thumb1.png")
[ "$n" = 0 ] || fail "the detail panel's thumbnail differs from the file's in $n pixels"
convert "$out/detail.png" -crop 210x5+535+80 +repage -format '%[fx:minima.r]' info: |
    grep -qx '1' || fail "the thumbnail has no white frame"
convert "$out/scene.png" -resize 200x150\! -crop 200x75+0+30 +repage "$out/scene_small.png"
convert "$out/thumb1.png" -crop 200x75+0+30 +repage "$out/thumb_top.png"
rmse=$(compare -metric RMSE "$out/scene_small.png" "$out/thumb_top.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/' || true)
python3 -c "import sys; sys.exit(0 if float('$rmse') < 0.12 else 1)" ||
    fail "the thumbnail does not show the scene (RMSE $rmse)"
# Page Up shows slots 92 ... 99 (the row numbers differ from the first page's); eight
# Down scroll the list by one.
[ "$(pixels_differ "$out/detail.png" "$out/page_up.png")" -gt 2000 ] ||
    fail "Page Up did not move the list"

# --- title: Space skips the start screen; press start; Down to Continue; Load; slot 1.
cat > "$tmp/title.txt" << 'R'
0 key SPACE down
300 key SPACE up
2500 tap RETURN
4000 tap DOWN
4400 tap RETURN
5600 tap RETURN
6800 capture load_menu.png
6900 tap RETURN
9500 dump title_load.json
9500 capture title_load.png
9600 end
R
run title
grep -q ' load save\\1.sav$' "$tmp/title.trace" || fail "the title's load menu loaded nothing"
grep -q ' screen load_menu start' "$tmp/title.trace" || fail "no load menu from the title"

# --- menu: a new --warp game reads on two messages, then loads slot 1 from its menu.
cat > "$tmp/menu.txt" << 'R'
3000 click 400 560
4200 click 400 560
7000 dump menu_before.json
7100 tap ESCAPE
7700 tap DOWN
8100 tap RETURN
8800 tap RETURN
11000 dump menu_load.json
11100 end
R
run menu --warp PR_01
grep -q ' load save\\1.sav$' "$tmp/menu.trace" || fail "LOAD from the system menu loaded nothing"

# --- quick: QUICK SAVE, QUICK LOAD of it, then QUIT.
cat > "$tmp/quick.txt" << 'R'
3000 click 400 560
4200 click 400 560
5400 dump quick_before.json
5500 tap ESCAPE
6100 tap DOWN
6500 tap DOWN
6900 tap RETURN
7500 tap DOWN
7900 capture quick_menu.png
8000 tap RETURN
8600 capture quick_load_menu.png
8700 tap RETURN
11000 dump quick_loaded.json
11000 capture quick_loaded.png
11100 tap ESCAPE
11700 tap UP
12100 tap RETURN
13000 dump quit.json
13100 end
R
run quick --warp PR_01
grep -q ' save save\\1.qsv$' "$tmp/quick.trace" || fail "QUICK SAVE wrote no save/1.qsv"
grep -q ' load save\\1.qsv$' "$tmp/quick.trace" || fail "QUICK LOAD loaded nothing"
[ -z "$(saves qsv)" ] || fail "quick saves left after the quick load: $(saves qsv)"

# --- choice: the prologue's first choice stands from about 60.5 s on.
{
    t=2000
    for _ in $(seq 62); do
        echo "$t click 400 560"
        t=$((t + 1100))
    done
    echo '70000 dump choice_before.json'
    echo '70100 tap ESCAPE'
    echo '70700 tap DOWN'
    echo '71100 tap DOWN'
    echo '71500 tap RETURN'
    echo '72100 tap DOWN'
    echo '72500 tap RETURN'
    echo '73100 tap RETURN'
    echo '76000 dump choice_loaded.json'
    echo '76100 end'
} > "$tmp/choice.txt"
run choice --warp PR_01
[ "$(saves qsv)" = "1 " ] || fail "after a quick load at a choice the series is '$(saves qsv)', not 1"
[ "$(grep -c ' save save\\1.qsv$' "$tmp/choice.trace")" = 2 ] ||
    fail "quick save 1 was not written twice (the menu's, then the restored choice's)"

# --- completion: the prologue's first chapter has 35 MES lines, of which the runs above
# read two; 17 more read marks (beyond its real lines, in the system data's read table from
# byte 2137) make 19 of 35, 54 %: the panel shows a tens digit it did not show at 2 %.
python3 -c '
import sys
with open(sys.argv[1], "r+b") as f:
    f.seek(2137 + 1000)
    f.write(b"\x01" * 17)
' "$tmp/game/save/sys.ini"
printf '%s\n' '3000 tap ESCAPE' '3600 capture completion.png' '3700 end' > "$tmp/completion.txt"
run completion --warp PR_01
convert "$out/system_menu.png" -crop 28x30+656+310 +repage "$out/tens_before.png"
convert "$out/completion.png" -crop 28x30+656+310 +repage "$out/tens_after.png"
[ "$(pixels_differ "$out/tens_before.png" "$out/tens_after.png")" -gt 40 ] ||
    fail "the completion shows no tens digit after 19 of 35 lines were read"

python3 - "$out" << 'P' || fail "the dumps do not match (see above)"
import json, sys
d = sys.argv[1]
def load(n):
    return json.load(open(f"{d}/{n}.json", encoding="utf-8"))

def same_game(saved, loaded, what):
    assert loaded["screen"] == "play", (what, loaded["screen"])
    assert loaded["script"] == saved["script"], (what, saved["script"], loaded["script"])
    assert loaded["line"] == saved["line"], (what, saved["line"], loaded["line"])
    # The locals as saved; LR_M02 and LR_MAX hold the play screen's values after a load.
    diff = {k: (v, loaded["flags"][k]) for k, v in saved["flags"].items()
            if k.startswith("L") and k not in ("LR_M02", "LR_MAX") and loaded["flags"][k] != v}
    assert not diff, (what, diff)

before = load("before")
assert before["screen"] == "play" and before["line"] > 0, before
same_game(before, load("title_load"), "title -> load")
same_game(before, load("menu_load"), "system menu -> load")
assert load("menu_before")["line"] > before["line"], "the game did not read on before the load"
same_game(load("quick_before"), load("quick_loaded"), "quick save -> quick load")
same_game(load("choice_before"), load("choice_loaded"), "quick load at a choice")
assert load("quit")["screen"] == "title" and load("quit")["selector"] == 0, load("quit")
assert load("after_save")["screen"] == "play", load("after_save")["screen"]
P
if [ -n "${ORV_KEEP_CAPTURES:-}" ]; then cp "$out/"*.png "$ORV_KEEP_CAPTURES/"; fi
echo "$name: ok"
