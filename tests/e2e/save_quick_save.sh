#!/bin/bash
# A choice with the automatic quick save at its creation value (1: at choices) writes
# save/1.qsv: a 125 116-byte slot file whose bitmap part (from byte 5062) opens on its own
# in an image tool as 200x150, and which `gamedata sav check` / `sav dump` read. A second
# run writes number 2 beside it.
set -euo pipefail
fixture="$ORV_FIXTURES/play"
runner="$ORV_BUILD/bin/tests/play_runner"
gd="$ORV_GAMEDATA"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "save_quick_save: $*" >&2; exit 1; }

[ -x "$runner" ] || fail "the play runner was not built ($runner)"
command -v identify > /dev/null || { echo "save_quick_save: no ImageMagick identify" >&2; exit 77; }
bash "$fixture/build_fixture.sh" "$tmp/game"
# A plain script file is found before the archive's member of the same name.
mkdir -p "$tmp/game/MACRO/big5" "$tmp/out"
printf '%s\n' 'BG_DSP,BG_TEST' 'CHR_DSP0,CH_TEST,CHR_LEFT' 'SELECT,LR_SEL,2' \
    'SELDT,"雪停了嗎"' 'SELDT,"還沒有"' 'END' > "$tmp/choice.txt"
"$gd" big5 "$tmp/choice.txt" "$tmp/game/MACRO/big5/PR_01.CPP" > /dev/null
echo "1500 capture c1.png" > "$tmp/replay.txt"

run() { # the runner waits at the choice until --max-ms (status 3)
    local status=0
    "$runner" --game-dir "$tmp/game" --replay "$tmp/replay.txt" --capture-dir "$tmp/out" \
        --trace "$tmp/trace.txt" --max-ms 2000 --warp PR_01 || status=$?
    [ "$status" = 3 ] || [ "$status" = 0 ] || fail "the run ended with status $status"
}

run
save="$tmp/game/save/1.qsv"
[ -f "$save" ] || fail "no quick save written: $(ls "$tmp/game/save")"
grep -q ' save save\\1.qsv$' "$tmp/trace.txt" || fail "no trace line 'save save\\1.qsv'"
size=$(stat -c %s "$save")
[ "$size" = 125116 ] || fail "the quick save has $size bytes, not 125116"
tail -c +5063 "$save" > "$tmp/out/part.bmp"
geometry=$(identify -format '%m %wx%h' "$tmp/out/part.bmp") || fail "identify cannot read the bitmap part"
case "$geometry" in BMP*" 200x150") ;; *) fail "identify says '$geometry', not a 200x150 BMP" ;; esac

"$gd" sav check "$save" | grep -q "a readable slot file (125116 bytes), slot 1, thumbnail 200x150x32" ||
    fail "sav check: $("$gd" sav check "$save")"
"$gd" sav dump "$save" --thumb "$tmp/out/thumb.png" > "$tmp/out/dump.json" || fail "sav dump failed"
python3 - "$tmp/out/dump.json" <<'P' || fail "sav dump: $(head -c 600 "$tmp/out/dump.json")"
import json, sys
d = json.load(open(sys.argv[1]))
assert d["slot_number"] == 1, d["slot_number"]
assert d["thumbnail"] == {"width": 200, "height": 150, "bits": 32, "pixel_bytes": 120000,
                          "pixel_bytes_read": 120000}, d["thumbnail"]
assert len(d["local_registers"]) == 52 and "LR_MAX" in d["local_registers"]
assert len(d["local_flags"]) == 89 and "LF_15" in d["local_flags"]
assert len(d["layers"]) == 3 and len(d["message_lines"]) == 4
P
[ "$(identify -format '%wx%h' "$tmp/out/thumb.png")" = 200x150 ] || fail "the thumbnail PNG is not 200x150"
# The thumbnail is the scene reduced, the right way up: the sky (top) is darker than the
# snow (bottom) in the capture and in the thumbnail alike.
top=$(convert "$tmp/out/thumb.png" -crop 200x10+0+0 -colorspace gray -format '%[fx:mean]' info:)
bottom=$(convert "$tmp/out/thumb.png" -crop 40x10+160+140 -colorspace gray -format '%[fx:mean]' info:)
python3 -c "import sys; sys.exit(0 if $top < $bottom else 1)" ||
    fail "the thumbnail is upside down (top $top, bottom $bottom)"

run
[ -f "$tmp/game/save/2.qsv" ] || fail "the second quick save is not number 2: $(ls "$tmp/game/save")"
cmp -s <(head -c 2 "$tmp/game/save/2.qsv") <(printf '\002\000') || fail "2.qsv does not hold slot number 2"
echo "save_quick_save: ok"
