#!/bin/bash
# Every in-game menu survives mashing: a --warp game opens the system menu, the save menu,
# the load menu (over a save made first), the quick-load menu (over a quick save) or the
# message log, and then 2 000 random keys, clicks and wheel turns go in, 20 to 120 ms
# apart. Escape, right clicks and the close box are left out, so that the input stays
# mostly inside the menu (Return and clicks still choose, and may leave it). Each run must
# reach its `end` (no hang: --max-ms), show no message box and leave no file open or
# memory unfreed (the exit report boxes are in the trace too).
set -euo pipefail
: "${ORV_GAME:?ORV_GAME is not set}"
: "${ORV_BUILD:?ORV_BUILD is not set}"
: "${ORV_SOURCE:?ORV_SOURCE is not set}"
game="$ORV_BUILD/game"
name=menus_mashing
fail() { echo "$name: $*" >&2; exit 1; }
[ -d "$game/MACRO" ] || { echo "$name: $game not built (make game-data), skipped"; exit 77; }
tmp=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$tmp"' EXIT
# shellcheck source=tests/e2e/lib/copy_game.sh
source "$ORV_SOURCE/tests/e2e/lib/copy_game.sh"

# MENU SEED START PREFIX...: the replay for one menu.
replay() {
    python3 - "$@" << 'P'
import random, sys
menu, seed, start = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
print("\n".join(sys.argv[4:]))
rng = random.Random(seed)
keys = ["RETURN", "SPACE", "UP", "DOWN", "LEFT", "RIGHT", "PRIOR", "NEXT", "DELETE", "BACK",
        "T", "ADD", "SUBTRACT"]
t = start
for _ in range(2000):
    t += rng.randint(20, 120)
    r = rng.random()
    if r < 0.45:
        print("%d tap %s" % (t, rng.choice(keys)))
    elif r < 0.75:
        print("%d click %d %d" % (t, rng.randrange(0, 800), rng.randrange(0, 600)))
    elif r < 0.9:
        print("%d wheel %d" % (t, rng.choice([120, 65416])))
    else:
        print("%d move %d %d" % (t, rng.randrange(0, 800), rng.randrange(0, 600)))
print("%d dump %s.json" % (t + 1000, menu))
print("%d end" % (t + 1100))
P
}

mash() { # MENU SCREEN START PREFIX...
    local menu=$1 screen=$2 start=$3 status=0
    shift 3
    rm -rf "$tmp/game"
    copy_game "$game" "$tmp/game"
    replay "$menu" "${#menu}7" "$start" "$@" > "$tmp/$menu.txt"
    "$ORV_GAME" --headless --game-dir "$tmp/game" --warp PR_01 --replay "$tmp/$menu.txt" \
        --capture-dir "$tmp" --trace "$tmp/$menu.trace" --max-ms 400000 > /dev/null \
        2> "$tmp/$menu.err" || status=$?
    [ "$status" = 0 ] || fail "$menu: status $status (3: a hang): $(tail -3 "$tmp/$menu.err")"
    grep -q " screen $screen start" "$tmp/$menu.trace" || fail "$menu: the menu never opened"
    if grep ' box ' "$tmp/$menu.trace"; then fail "$menu: a message box showed"; fi
    [ -s "$tmp/$menu.json" ] || fail "$menu: no dump at the end"
}

mash system_menu system_menu 3700 '3100 tap ESCAPE'
mash save_menu save_menu 4300 '3100 tap ESCAPE' '3700 tap RETURN'
mash load_menu load_menu 5900 '3100 tap ESCAPE' '3700 tap RETURN' '4300 tap RETURN' \
    '4900 tap DOWN' '5300 tap RETURN'
mash quick_load_menu quick_load_menu 6100 '3100 tap ESCAPE' '3700 tap DOWN' '4100 tap DOWN' \
    '4500 tap RETURN' '5100 tap DOWN' '5500 tap RETURN'
mash log_viewer log_viewer 3600 '3000 tap RETURN'
echo "$name: ok"
