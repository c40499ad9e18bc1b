#!/usr/bin/env bash
# The desktop backend under a virtual X display: the window shows the white fade-in and
# then the title picture, and a termination request ends the game normally. Skipped (77)
# only without xvfb-run.
set -u
fail() { echo "frame_desktop_smoke: $*" >&2; exit 1; }
: "${ORV_GAME:?ORV_GAME is not set}"
command -v xvfb-run > /dev/null || { echo "frame_desktop_smoke: xvfb-run missing, skipped"; exit 77; }
command -v import > /dev/null || fail "ImageMagick's import is missing (tools/deps.sh installs it)"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The built game folder (make test builds it before the tests): on the desktop a missing
# picture would stop the run in a modal box.
game_dir="$ORV_BUILD/game"
[ -f "$game_dir/MACRO/big5.apkg" ] || { echo "frame_desktop_smoke: $game_dir not built, skipped"; exit 77; }

cat > "$tmp/inside.sh" <<'S'
set -u
tmp=$1
# Under the sanitizers: the display and D-Bus client libraries keep blocks until exit,
# which is not ours to report.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_AUDIODRIVER=dummy "$ORV_GAME" --game-dir "$game_dir" --trace "$tmp/trace.txt" \
  > "$tmp/game_out.txt" 2>&1 &
pid=$!
# Wait for the window to be mapped and painted: first white, then the title background.
white=0
title=0
for _ in $(seq 1 100); do
  sleep 0.2
  kill -0 "$pid" 2> /dev/null || { echo "game ended early"; exit 1; }
  import -window root "$tmp/shot.png" 2> /dev/null || continue
  centre=$(convert "$tmp/shot.png" -gravity center -crop 700x500+0+0 +repage \
           -format '%[fx:int(255*minima)]' info: 2> /dev/null)
  [ "$centre" = "255" ] && white=1
  # The title picture: neither white nor flat.
  spread=$(convert "$tmp/shot.png" -gravity center -crop 700x500+0+0 +repage \
           -colorspace gray -format '%[fx:int(1000*standard_deviation)]' info: 2> /dev/null)
  if [ "$white" = 1 ] && [ "${spread:-0}" -gt 40 ]; then title=1; cp "$tmp/shot.png" "$ORV_BUILD/desktop_title.png"; break; fi
done
[ "$white" = 1 ] || { echo "the window never showed the white picture"; kill "$pid"; exit 1; }
[ "$title" = 1 ] || { echo "the window never showed the title picture"; kill "$pid"; exit 1; }
kill -TERM "$pid"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || { echo "game exit status $status after SIGTERM"; exit 1; }
exit 0
S
ORV_GAME="$ORV_GAME" ORV_BUILD="$ORV_BUILD" game_dir="$game_dir" timeout 120 xvfb-run -a -s "-screen 0 1024x768x24" bash "$tmp/inside.sh" "$tmp" \
  > "$tmp/inside_out.txt" 2>&1
status=$?
if [ "$status" -ne 0 ]; then
  cat "$tmp/inside_out.txt" "$tmp/game_out.txt" >&2 2> /dev/null
  fail "desktop run failed (status $status)"
fi
exit 0
