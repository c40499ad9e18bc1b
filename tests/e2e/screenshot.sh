#!/usr/bin/env bash
# Screenshots in a headless run: F12 and the pad's right stick each write a PNG named by the
# date and time into $XDG_PICTURES_DIR/Orvinel (~/Pictures/Orvinel without it), equal to the
# capture of the same frame, with a trace line; the game goes on exactly as without them.
source "$(dirname "${BASH_SOURCE[0]}")/lib/copy_game.sh"
set -u
fail() { echo "screenshot: $*" >&2; exit 1; }
: "${ORV_GAME:?ORV_GAME is not set}"
: "${ORV_BUILD:?ORV_BUILD is not set}"
game="$ORV_BUILD/game"
[ -d "$game/MACRO" ] || { echo "screenshot: $game not built (make game-data), skipped"; exit 77; }
command -v compare > /dev/null || fail "ImageMagick's compare is missing"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
copy_game "$game" "$tmp/game"
mkdir -p "$tmp/out" "$tmp/home"

run() { # REPLAY TRACE, with HOME and XDG_PICTURES_DIR as the caller exports them
    rm -rf "$tmp/game/save"
    local status=0
    "$ORV_GAME" --headless --game-dir "$tmp/game" --warp PR_01 --replay "$1" --capture-dir "$tmp/out" \
        --trace "$2" --max-ms 20000 > /dev/null 2> "$tmp/err.txt" || status=$?
    [ "$status" = 0 ] || fail "exit status $status: $(tail -3 "$tmp/err.txt")"
}
cat > "$tmp/plain.txt" <<'R'
3000 click 400 300
4000 capture a.png
6000 capture b.png
8000 dump state.json
8500 end
R
{ cat "$tmp/plain.txt"; echo "4000 tap F12"; echo "6000 pad RIGHTSTICK down"; echo "6100 pad RIGHTSTICK up"; } |
    sort -n -s > "$tmp/shots.txt"

export HOME="$tmp/home"
export XDG_PICTURES_DIR="$tmp/pictures"
run "$tmp/plain.txt" "$tmp/plain_trace.txt"
cp "$tmp/out/state.json" "$tmp/plain_state.json"
run "$tmp/shots.txt" "$tmp/trace.txt"
mapfile -t shots < <(ls "$tmp/pictures/Orvinel" 2> /dev/null)
[ "${#shots[@]}" = 2 ] || fail "expected 2 screenshots, found: ${shots[*]:-none}"
for s in "${shots[@]}"; do
    [[ "$s" =~ ^Orvinel_[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}(_[0-9]+)?\.png$ ]] ||
        fail "screenshot name $s"
done
first=$(grep ' screenshot ' "$tmp/trace.txt" | head -1 | cut -d' ' -f3-)
second=$(grep ' screenshot ' "$tmp/trace.txt" | sed -n 2p | cut -d' ' -f3-)
[ -f "$first" ] && [ -f "$second" ] || fail "the trace does not name the screenshots: $(grep screenshot "$tmp/trace.txt")"
[ "$(compare -metric AE "$first" "$tmp/out/a.png" null: 2>&1)" = 0 ] || fail "the F12 screenshot differs from its frame"
[ "$(compare -metric AE "$second" "$tmp/out/b.png" null: 2>&1)" = 0 ] ||
    fail "the right stick's screenshot differs from its frame"
# Nothing else changed: the same lines ran and the same state was left.
diff <(grep -v ' screenshot ' "$tmp/trace.txt") "$tmp/plain_trace.txt" > /dev/null ||
    fail "the screenshots changed the run"
cmp -s "$tmp/out/state.json" "$tmp/plain_state.json" || fail "the screenshots changed the state"

# Without XDG_PICTURES_DIR: ~/Pictures/Orvinel.
unset XDG_PICTURES_DIR
run "$tmp/shots.txt" "$tmp/trace2.txt"
[ "$(ls "$tmp/home/Pictures/Orvinel" | wc -l)" = 2 ] || fail "no screenshots in ~/Pictures/Orvinel"
exit 0
