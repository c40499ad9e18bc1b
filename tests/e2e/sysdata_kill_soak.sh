#!/bin/bash
# Kill -9 soak of the system data file: a writer saves save/sys.ini without end and is
# killed at a random moment, again and again, until SAVES saves (default 30 kills' worth
# in the test run; `SOAK_SAVES=300 SOAK_KILLS=150 bash tests/e2e/sysdata_kill_soak.sh` for
# the long run). After every kill the file must be whole (310 137 bytes, every read-table
# byte the low byte of the save number in SR register 0, the number never going back),
# and after the game's next start no temporary file may be left in save/.
set -euo pipefail
writer="$ORV_BUILD/bin/tests/sysdata_writer"
game="$ORV_GAME"
kills_wanted=${SOAK_KILLS:-30}
saves_wanted=${SOAK_SAVES:-0}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "sysdata_kill_soak: $*" >&2; exit 1; }

[ -x "$writer" ] || fail "the writer was not built ($writer)"
mkdir -p "$tmp/game/save"
echo "0 end" > "$tmp/end.txt"
start_game() {
    "$game" --headless --game-dir "$tmp/game" --replay "$tmp/end.txt" --max-ms 5000 \
        > /dev/null 2>&1 || fail "the game did not start and end cleanly"
}
# The save number in the file, after checking that the file is whole; -1 when it is torn.
check_file() { "$writer" --check "$tmp/game/save/sys.ini"; }

start_game # creates the file
kills=0 saves=0 left_behind=0 last=0
while [ "$kills" -lt "$kills_wanted" ] || [ "$saves" -lt "$saves_wanted" ]; do
    "$writer" "$tmp/game" &
    pid=$!
    sleep "0.$(printf '%03d' $((RANDOM % 60 + 1)))"
    kill -9 "$pid" 2> /dev/null || fail "the writer ended by itself"
    wait "$pid" 2> /dev/null || true
    kills=$((kills + 1))
    n=$(check_file)
    [ "$n" -ge 0 ] || fail "kill $kills left a torn save/sys.ini"
    [ "$n" -ge "$last" ] || fail "kill $kills: the save number went back from $last to $n"
    last=$n
    saves=$n
    if compgen -G "$tmp/game/save/*.tmp*" > /dev/null; then left_behind=$((left_behind + 1)); fi
    start_game
    if compgen -G "$tmp/game/save/*.tmp*" > /dev/null; then
        fail "after kill $kills the game's start left $(ls "$tmp/game/save")"
    fi
    n=$(check_file)
    [ "$n" = "$last" ] || fail "after kill $kills the game's start changed the file ($last -> $n)"
done
echo "sysdata_kill_soak: ok: $kills kills, $saves saves, $left_behind kills left a temporary" \
    "(all removed by the next start), no torn file"
