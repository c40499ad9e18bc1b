#!/usr/bin/env bash
# The desktop backend under a virtual X display: the window shows the title picture, then
# (with --warp) a story scene, and a termination request ends the game normally each time.
# A third run switches to full screen and back, through the option menu and through
# Alt+Return, reading the window's size back each time; in the story scene F12 writes a
# screenshot equal to what the window shows. On a larger screen of its own the window opens
# at twice the picture's size, and it opens again where and as large as it was left.
# Skipped (77) without xvfb-run or without the built game folder.
set -u
fail() { echo "frame_desktop_smoke: $*" >&2; exit 1; }
: "${ORV_GAME:?ORV_GAME is not set}"
command -v xvfb-run > /dev/null || { echo "frame_desktop_smoke: xvfb-run missing, skipped"; exit 77; }
command -v import > /dev/null || fail "ImageMagick's import is missing (tools/deps.sh installs it)"
for tool in xdotool xwininfo; do
  command -v "$tool" > /dev/null || fail "$tool is missing (tools/deps.sh installs it)"
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The built game folder (make test builds it before the tests): on the desktop a missing
# picture would stop the run in a modal box.
game_dir="$ORV_BUILD/game"
[ -f "$game_dir/MACRO/big5.apkg" ] || { echo "frame_desktop_smoke: $game_dir not built, skipped"; exit 77; }
# The runs write (the system data, the log, the music scratch copy, the window's place): in a
# copy of their own, never in the build's game folder that other tests copy at the same time.
source "$(dirname "${BASH_SOURCE[0]}")/lib/copy_game.sh"
copy_game "$game_dir" "$tmp/built"
game_dir="$tmp/built"

# The game's window (the newest one: a mode switch replaces it), once it is mapped.
cat > "$tmp/window.sh" <<'S'
window() {
  local w=""
  for _ in $(seq 1 100); do
    w=$(xdotool search --onlyvisible --name '^Orvinel$' 2> /dev/null | tail -1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}
S

cat > "$tmp/inside.sh" <<'S'
set -u
tmp=$1
. "$tmp/window.sh"
# Keys go to the focused window; a key is held 80 ms, under the option menu's cooldown.
focus() { xdotool windowfocus --sync "$(window)" 2> /dev/null || true; sleep 0.2; }
tap() { xdotool keydown "$1"; sleep 0.08; xdotool keyup "$1"; sleep "${2:-0.4}"; }
size() { xwininfo -id "$(window)" | awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w "x" h }'; }
# Space held as the game starts skips the start screen.
skip_start() {
  window > /dev/null || return 1
  focus
  xdotool keydown space; sleep 0.5; xdotool keyup space
}
# Under the sanitizers: the display and D-Bus client libraries keep blocks until exit,
# which is not ours to report.
# SDL's disk audio driver stands in for a sound card: what the game sends to the device
# is written to a file, so the title music can be heard by numbers.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_AUDIODRIVER=disk \
  SDL_DISKAUDIOFILE="$tmp/device.raw" "$ORV_GAME" --game-dir "$game_dir" --trace "$tmp/trace.txt" \
  > "$tmp/game_out.txt" 2>&1 &
pid=$!
skip_start || { echo "no window"; kill "$pid"; exit 1; }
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
# F12: the screenshot is the picture the window shows (at 1x, pixel for pixel, but for the
# message window's blinking mark between the key and the window's capture).
sleep 2
focus
xdotool key F12
import -window "$(window)" "$tmp/window.png" 2> /dev/null
shot=""
for _ in $(seq 1 20); do
  shot=$(ls "$XDG_PICTURES_DIR"/Orvinel/Orvinel_*.png 2> /dev/null | head -1)
  [ -n "$shot" ] && break
  sleep 0.1
done
[ -n "$shot" ] || { echo "F12 wrote no screenshot"; kill "$pid"; exit 1; }
[ "$(identify -format '%wx%h' "$shot")" = 800x600 ] || { echo "the screenshot is not 800x600"; kill "$pid"; exit 1; }
off=$(compare -metric AE -fuzz 8% "$shot" "$tmp/window.png" null: 2>&1)
[ "${off%% *}" -lt 4800 ] 2> /dev/null ||
  { echo "the screenshot differs from the window in $off pixels"; kill "$pid"; exit 1; }
cp "$shot" "$ORV_BUILD/desktop_screenshot.png"
kill -TERM "$pid"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || { echo "game exit status $status after SIGTERM in the scene"; exit 1; }

# Display modes, in a copy of the game folder (the run writes save/sys.ini).
mkdir -p "$tmp/game" && cp -al "$game_dir"/* "$tmp/game/"  # links; the build work folder left out
rm -rf "$tmp/game/save" "$tmp/game/window.ini"
# The window may take a moment to change (a loaded machine): look for up to 8 s.
expect_size() {
  local got
  for _ in $(seq 1 40); do
    got=$(size)
    [ "$got" = "$1" ] && return 0
    sleep 0.2
  done
  echo "$2: the window is $got, expected $1"; kill "$pid"; exit 1
}
# Waits up to 15 s for a line of the run's trace, so keys go to the screen meant for them.
wait_trace() {
  for _ in $(seq 1 75); do
    grep -q "$1" "$tmp/trace3.txt" 2> /dev/null && return 0
    sleep 0.2
  done
  echo "the trace never showed '$1'"; kill "$pid"; exit 1
}
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_AUDIODRIVER=dummy "$ORV_GAME" \
  --game-dir "$tmp/game" --trace "$tmp/trace3.txt" > "$tmp/game_out3.txt" 2>&1 &
pid=$!
skip_start || { echo "no window in the display-mode run"; kill "$pid"; exit 1; }
expect_size 800x600 "at the start"
sleep 2.5                  # the title's white fade-in
tap Return 1.2             # press start; the main menu after the blink
tap Down; tap Down
tap Return 1.5             # 遊戲設定: the option menu
wait_trace ' screen option_menu start'
sleep 0.5
tap Return; tap Down; tap Return 1.5
focus
expect_size 1024x768 "full screen chosen in the menu"
tap Return; tap Up; tap Return 1.5
focus
expect_size 800x600 "the window chosen in the menu"
tap Escape 1.5             # back to the title's main menu
xdotool key alt+Return; sleep 1.5
focus
expect_size 1024x768 "full screen by Alt+Return"
xdotool key alt+Return; sleep 1.5
focus
expect_size 800x600 "the window by Alt+Return"
kill -TERM "$pid"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || { echo "game exit status $status after SIGTERM in the display-mode run"; exit 1; }
switches=$(grep -c ' screen display ' "$tmp/trace3.txt")
[ "$switches" = 4 ] || { echo "$switches display switches traced, expected 4"; exit 1; }
exit 0
S

# The window's size and place on a screen of 1700 x 1300: twice the picture; moved and
# resized by hand, the next run opens it there again (window.ini in the game folder, which
# is the write folder of this writable copy).
cat > "$tmp/sizes.sh" <<'S'
set -u
tmp=$1
. "$tmp/window.sh"
geometry() { xwininfo -id "$(window)" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } /^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w "x" h "+" x "+" y }'; }
start() {
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_AUDIODRIVER=dummy "$ORV_GAME" \
    --game-dir "$tmp/sized" > "$tmp/game_out4.txt" 2>&1 &
  pid=$!
  window > /dev/null || { echo "no window"; kill "$pid"; exit 1; }
  sleep 1
}
stop() {
  kill -TERM "$pid"
  wait "$pid" || { echo "exit status $? after SIGTERM"; exit 1; }
}
mkdir -p "$tmp/sized" && cp -al "$game_dir"/* "$tmp/sized/"
rm -rf "$tmp/sized/save" "$tmp/sized/window.ini"
start
got=$(geometry)
[ "${got%%+*}" = 1600x1200 ] || { echo "on 1700 x 1300 the window is $got, expected 1600x1200"; kill "$pid"; exit 1; }
xdotool windowsize "$(window)" 1000 750
xdotool windowmove "$(window)" 120 90
sleep 1
stop
grep -q '^w=1000$' "$tmp/sized/window.ini" || { echo "window.ini: $(cat "$tmp/sized/window.ini" 2>&1)"; exit 1; }
start
got=$(geometry)
[ "$got" = 1000x750+120+90 ] || { echo "the window came back as $got, expected 1000x750+120+90"; kill "$pid"; exit 1; }
stop
exit 0
S
export HOME="$tmp/home" XDG_PICTURES_DIR="$tmp/pictures"
mkdir -p "$HOME"
ORV_GAME="$ORV_GAME" ORV_BUILD="$ORV_BUILD" game_dir="$game_dir" timeout 180 xvfb-run -a -s "-screen 0 1024x768x24" bash "$tmp/inside.sh" "$tmp" \
  > "$tmp/inside_out.txt" 2>&1
status=$?
if [ "$status" -ne 0 ]; then
  cat "$tmp/inside_out.txt" "$tmp/game_out.txt" >&2 2> /dev/null
  fail "desktop run failed (status $status)"
fi
ORV_GAME="$ORV_GAME" game_dir="$game_dir" timeout 120 xvfb-run -a -s "-screen 0 1700x1300x24" bash "$tmp/sizes.sh" "$tmp" \
  > "$tmp/sizes_out.txt" 2>&1
status=$?
if [ "$status" -ne 0 ]; then
  cat "$tmp/sizes_out.txt" "$tmp/game_out4.txt" >&2 2> /dev/null
  fail "window size run failed (status $status)"
fi
exit 0
