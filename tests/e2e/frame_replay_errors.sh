#!/usr/bin/env bash
# Command-line and replay mistakes are reported with what and where, and nothing runs.
set -u
fail() { echo "frame_replay_errors: $*" >&2; exit 1; }
: "${ORV_GAME:?ORV_GAME is not set}"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/game"
printf '100 capture a.png\n150 fly away\n' > "$tmp/bad.txt"
"$ORV_GAME" --headless --game-dir "$tmp/game" --replay "$tmp/bad.txt" 2> "$tmp/err.txt"
[ $? -ne 0 ] || fail "a bad replay line was accepted"
grep -q 'bad.txt:2: unknown action' "$tmp/err.txt" || { cat "$tmp/err.txt" >&2; fail "no file:line message"; }

"$ORV_GAME" --headless --max-ms soon 2> "$tmp/err.txt"
[ $? -ne 0 ] || fail "--max-ms soon was accepted"
grep -q -- '--max-ms' "$tmp/err.txt" || fail "no message for --max-ms"

"$ORV_GAME" --headless --frobnicate 2> "$tmp/err.txt"
[ $? -ne 0 ] || fail "an unknown option was accepted"
grep -q "unknown option '--frobnicate'" "$tmp/err.txt" || fail "no message for an unknown option"

"$ORV_GAME" --headless --game-dir "$tmp/nowhere" 2> "$tmp/err.txt"
[ $? -ne 0 ] || fail "a missing game folder was accepted"
grep -q 'cannot enter the game folder' "$tmp/err.txt" || fail "no message for a missing game folder"
exit 0
