#!/bin/bash
# Kill -9 soak of the save files: a writer rewrites save/sys.ini and the slot file
# save/1.sav without end and is killed at a random moment, again and again (30 kills in
# the test run; `SOAK_KILLS=300 bash tests/e2e/save_kill_soak.sh` for the long run). After
# every kill both files must be whole, each the old or a newer save (the save number never
# goes back), and after the game's next start no temporary file may be left in save/.
set -euo pipefail
writer="$ORV_BUILD/bin/tests/save_writer"
game="$ORV_GAME"
kills_wanted=${SOAK_KILLS:-30}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "save_kill_soak: $*" >&2; exit 1; }

[ -x "$writer" ] || fail "the writer was not built ($writer)"
mkdir -p "$tmp/game/save"
echo "0 end" > "$tmp/end.txt"
start_game() {
    "$game" --headless --game-dir "$tmp/game" --replay "$tmp/end.txt" --max-ms 5000 \
        > /dev/null 2>&1 || fail "the game did not start and end cleanly"
}

start_game # creates sys.ini
kills=0 left_behind=0 last_sys=0 last_slot=0
while [ "$kills" -lt "$kills_wanted" ]; do
    "$writer" "$tmp/game" &
    pid=$!
    sleep "0.$(printf '%03d' $((RANDOM % 60 + 1)))"
    kill -9 "$pid" 2> /dev/null || fail "the writer ended by itself"
    wait "$pid" 2> /dev/null || true
    kills=$((kills + 1))
    read -r sys slot < <("$writer" --check "$tmp/game")
    [ "$sys" -ge 0 ] || fail "kill $kills left a torn save/sys.ini"
    [ "$slot" -ge 0 ] || fail "kill $kills left a torn save/1.sav"
    [ "$sys" -ge "$last_sys" ] || fail "kill $kills: sys.ini went back from save $last_sys to $sys"
    [ "$slot" -ge "$last_slot" ] || fail "kill $kills: 1.sav went back from save $last_slot to $slot"
    last_sys=$sys last_slot=$slot
    if compgen -G "$tmp/game/save/*.tmp*" > /dev/null; then left_behind=$((left_behind + 1)); fi
    start_game
    if compgen -G "$tmp/game/save/*.tmp*" > /dev/null; then
        fail "after kill $kills the game's start left $(ls "$tmp/game/save")"
    fi
    read -r sys slot < <("$writer" --check "$tmp/game")
    [ "$sys $slot" = "$last_sys $last_slot" ] || fail "after kill $kills the game's start changed the files"
done
echo "save_kill_soak: ok: $kills kills, $last_sys saves of sys.ini and $last_slot of 1.sav," \
    "$left_behind kills left a temporary (all removed by the next start), no torn file"
