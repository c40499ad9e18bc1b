#!/bin/bash
# The credits of the built game are seen: a scene that goes straight into the end text
# (in place of VA1_02, as a plain file read before the archive) is captured while each of
# the first pages stands, and every capture must show text on the black screen; after the
# end text the story goes on at the line after END_TXT.
set -euo pipefail
: "${ORV_GAME:?ORV_GAME is not set}"
: "${ORV_GAMEDATA:?ORV_GAMEDATA is not set}"
: "${ORV_BUILD:?ORV_BUILD is not set}"
game="$ORV_BUILD/game"
fail() { echo "end_text_credits: $*" >&2; exit 1; }
[ -x "$ORV_GAME" ] || { echo "end_text_credits: $ORV_GAME not built, skipped"; exit 77; }
[ -d "$game/MACRO" ] || { echo "end_text_credits: $game not built, skipped"; exit 77; }
command -v convert > /dev/null || fail "ImageMagick is missing (make deps)"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

cp -al "$game" "$tmp/game"
rm -rf "$tmp/game/save"
mkdir -p "$tmp/game/save" "$tmp/game/MACRO/big5" "$tmp/out"
cat > "$tmp/scene.txt" <<'S'
TITLE_SET,TITLE_VA1_02
BG_DSP,BG_A01A
FADE_IN,30
MES,'片尾之前。%K%P'
OVL_INIT
END_TXT
OVL_EXIT
MES,'片尾之後。%K%P'
END
S
"$ORV_GAMEDATA" big5 "$tmp/scene.txt" "$tmp/game/MACRO/big5/VA1_02.CPP" > /dev/null

# The end text's pages stand 4 or 5 s each; one capture in each of the first four.
{
    echo "2500 click 400 500"
    for t in 6000 10000 14000 18000; do echo "$t capture page_$t.png"; done
    echo "150000 end"
} > "$tmp/replay.txt"
"$ORV_GAME" --headless --game-dir "$tmp/game" --warp VA1_02 --replay "$tmp/replay.txt" \
    --capture-dir "$tmp/out" --trace "$tmp/trace.txt" --max-ms 200000 > /dev/null 2>&1 ||
    fail "the run failed"
grep -q 'line data\\End_txt.txt' "$tmp/trace.txt" || fail "the end text did not run"
grep -qF "MES,'片尾之後。%K%P'" "$tmp/trace.txt" || fail "the story did not go on after the end text"

# Text is light on black: count the pixels above half grey.
for f in "$tmp/out"/page_*.png; do
    lit=$(convert "$f" -colorspace Gray -threshold 50% -format '%[fx:round(mean*w*h)]' info:)
    [ "$lit" -ge 200 ] || fail "$(basename "$f"): only $lit light pixels, the page is not seen"
done
echo "end_text_credits: ok"
