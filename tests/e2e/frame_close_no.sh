#!/usr/bin/env bash
# Closing the window and answering No leaves the game running; a run that then reaches
# --max-ms without an `end` exits with status 3.
set -u
fail() { echo "frame_close_no: $*" >&2; exit 1; }
: "${ORV_GAME:?ORV_GAME is not set}"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The title's own pictures (the run-wide ones are missing and reported in boxes).
bash "$ORV_FIXTURES/title/make_title_folder.sh" "$ORV_GAMEDATA" "$tmp/game" ||
  fail "cannot build the fixture game folder"
cat > "$tmp/replay.txt" <<'R'
0 key SPACE down
300 key SPACE up
100 capture white.png
200 close
150 dump before.json
200 answer no
300 dump after.json
1500 capture later.png
R
"$ORV_GAME" --headless --game-dir "$tmp/game" --replay "$tmp/replay.txt" \
  --capture-dir "$tmp" --trace "$tmp/trace.txt" --max-ms 2000 2> "$tmp/stderr.txt"
status=$?
[ "$status" -eq 3 ] || { cat "$tmp/stderr.txt" >&2; fail "exit status $status, expected 3"; }
grep -q ' box 是否要結束遊玩 \[離開\] -> no$' "$tmp/trace.txt" ||
  { cat "$tmp/trace.txt" >&2; fail "no traced close prompt answered no"; }
[ "$(grep -c ' box 是否要結束遊玩' "$tmp/trace.txt")" -eq 1 ] || fail "the stop at --max-ms showed a prompt"
# The state dump names the screen and every flag, and keeps the last box's text.
grep -q '"screen": "title"' "$tmp/before.json" || fail "dump lacks the screen: $(cat "$tmp/before.json")"
grep -q '"SR_GAME_COUNT": 0' "$tmp/before.json" || fail "dump lacks the flags"
grep -q '"last_box": "是否要結束遊玩"' "$tmp/before.json" && fail "dump before the prompt already has it"
grep -q '"last_box": "是否要結束遊玩"}' "$tmp/after.json" || fail "dump after the prompt lacks it: $(cat "$tmp/after.json")"
# Still running after the No: frames were presented long after the prompt.
[ -s "$tmp/later.png" ] || fail "no frame was presented after answering no"
exit 0
