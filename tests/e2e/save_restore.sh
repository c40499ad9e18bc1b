#!/bin/bash
# A game saved at a choice and loaded again. The first run plays to a choice over a
# character at CHR_LEFT with registers set; the automatic quick save (option 1) writes
# save/1.qsv. The second run starts from it with --load q1, as the quick-load menu loads:
# the series is deleted, the restored choice writes quick save 1 again, the scene shows
# as it did (capture compared pixel for pixel after the fade-in), the dump has the same
# script line and flags, and taking a row follows the saved choice's branch.
set -euo pipefail
fixture="$ORV_FIXTURES/play"
runner="$ORV_BUILD/bin/tests/play_runner"
gd="$ORV_GAMEDATA"
tmp=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$tmp"' EXIT
fail() { echo "save_restore: $*" >&2; exit 1; }

[ -x "$runner" ] || fail "the play runner was not built ($runner)"
command -v compare > /dev/null || { echo "save_restore: no ImageMagick compare" >&2; exit 77; }
bash "$fixture/build_fixture.sh" "$tmp/game"
mkdir -p "$tmp/game/MACRO/big5" "$tmp/out"
printf '%s\n' 'BG_DSP,BG_TEST' 'CHR_DSP0,CH_TEST,CHR_LEFT' 'RSET,LR_P00,42' 'RSET,LF_T01,1' \
    'SELECT,LR_SEL,2' 'SELDT,"雪停了嗎"' 'SELDT,"還沒有"' 'SWITCH,LR_SEL,2' 'CASE,0,LA' \
    'CASE,1,LB' 'LA:' 'RSET,LR_P01,10' 'EOS' 'LB:' 'RSET,LR_P01,11' "MES,'b%K'" 'END' \
    > "$tmp/choice.txt"
"$gd" big5 "$tmp/choice.txt" "$tmp/game/MACRO/big5/PR_01.CPP" > /dev/null

run() { # RUN-NAME ARGS...: the runner waits at the choice until --max-ms (status 3)
    local name=$1 status=0
    shift
    "$runner" --game-dir "$tmp/game" --replay "$tmp/$name.txt" --capture-dir "$tmp/out" \
        --trace "$tmp/$name.trace" --max-ms 3000 "$@" || status=$?
    [ "$status" = 3 ] || [ "$status" = 0 ] || fail "$name ended with status $status"
}

printf '%s\n' '1500 capture saved.png' '1500 dump saved.json' > "$tmp/first.txt"
run first --warp PR_01
[ -f "$tmp/game/save/1.qsv" ] || fail "no quick save at the choice: $(ls "$tmp/game/save")"
cp "$tmp/game/save/1.qsv" "$tmp/out/first.qsv"
touch "$tmp/game/save/2.qsv" "$tmp/game/save/5.qsv" # more of the series, deleted by the load

# Down highlights the first row, Down again the second, which Return takes at 2500 ms.
printf '%s\n' '1500 capture loaded.png' '1500 dump loaded.json' '1800 tap DOWN' '2100 tap DOWN' \
    '2400 move 0 0' '2500 tap SPACE' '2900 dump taken.json' > "$tmp/second.txt"
run second --load q1
grep -q ' load save\\1.qsv$' "$tmp/second.trace" || fail "no trace line 'load save\\1.qsv'"
grep -q ' save save\\1.qsv$' "$tmp/second.trace" || fail "the restored choice wrote no quick save"
[ "$(cd "$tmp/game/save" && ls ./*.qsv)" = "./1.qsv" ] ||
    fail "after the quick load the series is not just the new 1.qsv: $(ls "$tmp/game/save")"

diff_pixels=$(compare -metric AE "$tmp/out/saved.png" "$tmp/out/loaded.png" null: 2>&1 || true)
[ "$diff_pixels" = 0 ] || fail "the loaded scene differs from the saved one in $diff_pixels pixels"

python3 - "$tmp/out" <<'P' || fail "the dumps do not match: $(cat "$tmp/out/saved.json" "$tmp/out/loaded.json" | head -c 900)"
import json, sys
d = sys.argv[1]
saved, loaded, taken = (json.load(open(f"{d}/{n}.json")) for n in ("saved", "loaded", "taken"))
assert saved["line"] == loaded["line"] == 7, (saved["line"], loaded["line"])
assert loaded["script"] == saved["script"]
flags = dict(saved["flags"])
flags["LR_M02"] = loaded["flags"]["LR_M02"]  # the replaced words hold the play screen's values
flags["LR_MAX"] = 104
assert loaded["flags"] == flags, {k: (v, loaded["flags"][k]) for k, v in flags.items() if loaded["flags"][k] != v}
assert loaded["flags"]["LR_P00"] == 42 and loaded["flags"]["LF_T01"] == 1
assert taken["flags"]["LR_SEL"] == 1 and taken["flags"]["LR_P01"] == 11, (taken["flags"]["LR_SEL"], taken["flags"]["LR_P01"])
P
echo "save_restore: ok"
