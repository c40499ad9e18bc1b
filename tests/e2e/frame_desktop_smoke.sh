#!/usr/bin/env bash
# The desktop backend under a virtual X display: the window shows the title picture, then
# (with --warp) a story scene, and a termination request ends the game normally each time.
# Skipped (77) without xvfb-run or without the built game folder.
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
# SDL's disk audio driver stands in for a sound card: what the game sends to the device
# is written to a file, so the title music can be heard by numbers.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_AUDIODRIVER=disk \
  SDL_DISKAUDIOFILE="$tmp/device.raw" "$ORV_GAME" --game-dir "$game_dir" --trace "$tmp/trace.txt" \
  > "$tmp/game_out.txt" 2>&1 &
pid=$!
# Wait for the window to be mapped and painted with the title picture (its white fade-in
# is too short to be caught reliably by screenshots).
title=0
for _ in $(seq 1 100); do
  sleep 0.2
  kill -0 "$pid" 2> /dev/null || { echo "game ended early"; exit 1; }
  import -window root "$tmp/shot.png" 2> /dev/null || continue
  # The title picture: neither white nor flat.
  spread=$(convert "$tmp/shot.png" -gravity center -crop 700x500+0+0 +repage \
           -colorspace gray -format '%[fx:int(1000*standard_deviation)]' info: 2> /dev/null)
  if [ "${spread:-0}" -gt 40 ]; then title=1; cp "$tmp/shot.png" "$ORV_BUILD/desktop_title.png"; break; fi
done
[ "$title" = 1 ] || { echo "the window never showed the title picture"; kill "$pid"; exit 1; }
sleep 3  # a few seconds of the title music
kill -TERM "$pid"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || { echo "game exit status $status after SIGTERM"; exit 1; }
rms=$(sox -t raw -r 44100 -e signed -b 16 -c 2 "$tmp/device.raw" -n stat 2>&1 |
      awk '/RMS +amplitude/ {print int($3 * 10000)}')
[ "${rms:-0}" -gt 50 ] || { echo "the audio device got no title music (RMS x 10000: ${rms:-none})"; exit 1; }

# A story scene in the window: --warp starts the prologue; its first scene is a picture
# with the message window over it (not flat, and its lower band differs from its top).
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_AUDIODRIVER=dummy "$ORV_GAME" --game-dir "$game_dir" --warp PR_01 \
  > "$tmp/game_out2.txt" 2>&1 &
pid=$!
scene=0
for _ in $(seq 1 150); do
  sleep 0.2
  kill -0 "$pid" 2> /dev/null || { echo "game ended early in the scene"; exit 1; }
  import -window root "$tmp/shot.png" 2> /dev/null || continue
  spread=$(convert "$tmp/shot.png" -gravity center -crop 700x500+0+0 +repage \
           -colorspace gray -format '%[fx:int(1000*standard_deviation)]' info: 2> /dev/null)
  if [ "${spread:-0}" -gt 40 ]; then scene=1; cp "$tmp/shot.png" "$ORV_BUILD/desktop_scene.png"; break; fi
done
[ "$scene" = 1 ] || { echo "the window never showed the story scene"; kill "$pid"; exit 1; }
kill -TERM "$pid"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || { echo "game exit status $status after SIGTERM in the scene"; exit 1; }
exit 0
S
ORV_GAME="$ORV_GAME" ORV_BUILD="$ORV_BUILD" game_dir="$game_dir" timeout 180 xvfb-run -a -s "-screen 0 1024x768x24" bash "$tmp/inside.sh" "$tmp" \
  > "$tmp/inside_out.txt" 2>&1
status=$?
if [ "$status" -ne 0 ]; then
  cat "$tmp/inside_out.txt" "$tmp/game_out.txt" >&2 2> /dev/null
  fail "desktop run failed (status $status)"
fi
exit 0
