#!/bin/bash
# The game-folder build over a small content folder (one picture set, one character, a
# script, a data text, a voice): what lands in the archives (Big5 with CR LF), that a
# second build makes nothing, that an edit remakes only its own asset, that a broken script
# or set (an unknown label, a character Big5 lacks, a choice whose SWITCH does not match, a
# missing picture or frame) fails the build and the check with the author's file and line,
# and that what leaves content/ leaves the game folder.
set -euo pipefail
: "${ORV_GAMEDATA:?the gamedata program}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
G=$ORV_GAMEDATA
fail() { echo "FAIL: $*" >&2; exit 1; }

svg() {  # svg FILE W H COLOUR
    printf '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d"><rect width="%d" height="%d" fill="%s"/></svg>\n' \
        "$2" "$3" "$2" "$3" "$4" > "$1"
}
mkdir -p content/art/interface/bg/bg_t01a content/art/interface/char/mr/mr01a content/scripts content/data
svg content/art/interface/bg/bg_t01a/day.svg 80 60 '#204060'
printf 'day.svg 0 0 opaque\n' > content/art/interface/bg/bg_t01a/manifest.txt
for f in 0 1 2 3 4; do svg content/art/interface/char/mr/mr01a/f$f.svg 20 40 "#80${f}0${f}0"; done
printf 'f%d.svg 10 5 alpha\n' 0 1 2 3 4 > content/art/interface/char/mr/mr01a/manifest.txt

write_script() {
    printf '%s\n' 'TITLE_SET,TITLE_PR_01' 'BG_DSP,BG_T01A' 'CHR_DSP,mr01a' \
        "MES,'VAMERE','一段文字%K'" 'GOTO,LATER' 'MES,錯過' 'LATER:' "$@" 'END' > content/scripts/PR_01.txt
}
write_script 'MES,結束%K'
printf '一\t二\n三\t四\n' > content/data/Tips.txt
mkdir -p content/sound
printf 'sox pica\\VAMERE.WAV synth 0.05 sine 440\n' > content/sound/sounds.txt

build() { "$G" build --font-text '一二三' --check scripts content game; }

# 1. From scratch.
build > out1.txt 2> err1.txt || { cat out1.txt err1.txt; fail "the first build failed"; }
for a in MACRO/big5.apkg interface/bg.apkg interface/char/mr.apkg data.apkg font.apkg pica.apkg; do
    [ -f "game/$a" ] || fail "game/$a was not written"
done
[ ! -e game/MACRO/big5/PR_01.CPP ] || fail "the script was left as a plain file beside its archive"
"$G" list game/interface/bg.apkg | grep -q ' bg_t01a.idx1$' || fail "bg.apkg lacks bg_t01a.idx1"
"$G" list game/font.apkg | grep -q ' circle20_5.fts$' || fail "font.apkg lacks circle20_5.fts"
"$G" unpack game/MACRO/big5.apkg scripts > /dev/null
"$G" unpack game/data.apkg data > /dev/null
# "MES,'VAMERE','" then 一 (A4 40) and 段 (AC71); every line ends with CR LF.
grep -c $'\r$' scripts/PR_01.CPP | grep -qx 9 || fail "the script's lines do not all end with CR LF"
od -An -tx1 scripts/PR_01.CPP | tr -d ' \n' | grep -q '4d45532c2756414d455245272c27a440ac71' ||
    fail "the message is not the Big5 of its text"
od -An -tx1 data/Tips.txt | tr -d ' \n' | grep -qx 'a44009a4470d0aa45409a57c0d0a' ||
    fail "Tips.txt is not Big5 with tabs and CR LF: $(od -An -tx1 data/Tips.txt)"
grep -q 'gamedata check: .* 0 errors' out1.txt || fail "the build's check did not pass: $(cat out1.txt err1.txt)"

# 2. Nothing changed: nothing is made, no archive is written.
build > out2.txt 2> err2.txt || fail "the second build failed"
grep -q ' 0 made, 0 archives written' out2.txt || fail "a no-change build made something: $(cat out2.txt)"

# 3. One script edited: that script alone, and its archive alone.
before=$(stat -c %Y.%y game/interface/bg.apkg)
write_script 'MES,結束了%K'
build > out3.txt 2>&1 || fail "the build after an edit failed"
grep -q ' 1 made, 1 archives written' out3.txt || fail "an edit remade more than its script: $(cat out3.txt)"
grep -q 'text MACRO\\big5\\PR_01.CPP' out3.txt || fail "the edited script was not remade"
[ "$before" = "$(stat -c %Y.%y game/interface/bg.apkg)" ] || fail "an untouched archive was rewritten"

# 4. A jump to a label that is not there: the build and the check name the line.
write_script 'GOTO,NOWHERE'
if build > out4.txt 2> err4.txt; then fail "a build with an unknown label passed"; fi
grep -q 'content/scripts/PR_01.txt:8: GOTO: the label NOWHERE is not in' err4.txt ||
    fail "the unknown label was not reported at PR_01.txt:8: $(cat err4.txt)"
if "$G" check --scripts-only game > out4c.txt 2> err4c.txt; then fail "check passed an unknown label"; fi
grep -q 'MACRO\\big5\\PR_01.CPP:8: GOTO: the label NOWHERE' err4c.txt ||
    fail "check did not name MACRO\\big5\\PR_01.CPP:8: $(cat err4c.txt)"

# 4b. The label search runs forward to the next END, then once from the top: a label
# above the jump is found, one after a mid-file END never is.
printf '%s\n' 'TITLE_SET,TITLE_PR_02' 'TOP:' 'MES,a%K' 'IF_EQ,LR_SEL,1,TOP' 'IF_EQ,LR_SEL,2,AFTER' \
    'END' 'AFTER:' 'END' > content/scripts/PR_02.txt
write_script 'MES,結束%K'
if build > out4b.txt 2> err4b.txt; then fail "a build with an unreachable label passed"; fi
grep -q 'PR_02.txt:5: IF_EQ: the label AFTER is not in' err4b.txt ||
    fail "the label after END was not reported: $(cat err4b.txt)"
! grep -q 'PR_02.txt:4:' err4b.txt || fail "the label above the jump was reported: $(cat err4b.txt)"
rm content/scripts/PR_02.txt

# 5. A character Big5 cannot hold: file, line and column, and the old output stays.
write_script 'MES,假名ぁ%K'
if build > out5.txt 2> err5.txt; then fail "a build with an unencodable character passed"; fi
grep -q 'content/scripts/PR_01.txt:8:7: the character "ぁ" has no Big5 code' err5.txt ||
    fail "the unencodable character was not reported at 8:7: $(cat err5.txt)"

# 6. A choice block whose SWITCH does not match its SELECT, and a CASE row missing.
write_script 'SELECT,LR_SEL,2' 'SELDT,"甲"' 'SELDT,"乙"' 'SWITCH,LR_SEL,3' 'CASE,0,LATER' 'CASE,1,LATER' 'MES,x%K'
if build > out6.txt 2> err6.txt; then fail "a build with a broken choice passed"; fi
grep -q 'PR_01.txt:11: SWITCH of 3 after a SELECT of 2 (line 8)' err6.txt ||
    fail "the SWITCH count was not reported: $(cat err6.txt)"
grep -q 'PR_01.txt:14: row 3 of the SWITCH must be a CASE line' err6.txt ||
    fail "the missing CASE row was not reported: $(cat err6.txt)"

# 6a. The rows a choice executor reads, whatever they hold: a SELECT of 7 (an error) takes
# its 7 lines as rows all the same, so the SELDT lines among them are not reported again; a
# row that is no SELDT line; a SWITCH with no SELECT before it.
write_script 'SELECT,LR_SEL,7' 'SELDT,"丙"' 'SELDT,"丙"' 'SELDT,"丙"' 'SELDT,"丙"' 'SELDT,"丙"' \
    'SELDT,"丙"' 'SELDT,"丙"' 'SELECT,LR_SEL,2' 'SELDT,"甲"' 'MES,x%K' 'SWITCH,LR_SEL,2' \
    'CASE,0,LATER' 'CASE,1,LATER' 'SWITCH,LR_SEL,1' 'CASE,0,LATER'
if build > out6a.txt 2> err6a.txt; then fail "a build with broken choices passed"; fi
for want in 'PR_01.txt:8: a choice has 1 to 4 rows, not 7' \
    'PR_01.txt:18: row 2 of the SELECT of 2 must be a SELDT line' \
    'PR_01.txt:22: a SWITCH without a SELECT before it'; do
    grep -qF "$want" err6a.txt || fail "not reported: $want: $(cat err6a.txt)"
done
! grep -q 'a SELDT line outside a SELECT block' err6a.txt ||
    fail "the rows of the SELECT of 7 were taken as commands: $(cat err6a.txt)"

# 6b. What a script names but the folder lacks: a script, a picture, a frame of a set; and
# a keyword whose tip number is past the tips table.
printf 'f0.svg 10 5 alpha\nf1.svg 10 5 alpha\n' > content/art/interface/char/mr/mr01a/manifest.txt
write_script 'CHR_DSP,mr01b' 'EXT_GOTO,VA1_01' 'MES,%TS200詞%TE%K'
if build > out6b.txt 2> err6b.txt; then fail "a build naming missing files passed"; fi
for want in 'PR_01.txt:3: character mr01a: interface\char\mr\mr01a has no picture 2 (5 are used, the set holds 2)' \
            'PR_01.txt:8: character mr01b: the picture set interface\char\mr\mr01b is missing' \
            'PR_01.txt:9: EXT_GOTO VA1_01: the script MACRO\big5\VA1_01.CPP is missing' \
            'PR_01.txt:10: %TS200: tips are numbered 000 to 109'; do
    grep -qF "$want" err6b.txt || fail "expected '$want', got: $(cat err6b.txt)"
done
printf 'f%d.svg 10 5 alpha\n' 0 1 2 3 4 > content/art/interface/char/mr/mr01a/manifest.txt

# 6c. A manifest naming a picture that is not there, and an SVG that does not parse.
printf 'day.svg 0 0 opaque\nnight.svg 0 0 opaque\n' > content/art/interface/bg/bg_t01a/manifest.txt
if build > out6c.txt 2> err6c.txt; then fail "a build with a missing picture passed"; fi
grep -qF 'interface/bg/bg_t01a/manifest.txt:2: night.svg: no such file' err6c.txt ||
    fail "the missing picture was not reported at manifest.txt:2: $(cat err6c.txt)"
echo '<svg' > content/art/interface/bg/bg_t01a/night.svg
if build > out6c.txt 2> err6c.txt; then fail "a build with a broken SVG passed"; fi
grep -qF 'manifest.txt:2: night.svg: rsvg-convert failed' err6c.txt ||
    fail "the broken SVG was not reported: $(cat err6c.txt)"
rm content/art/interface/bg/bg_t01a/night.svg
printf 'day.svg 0 0 opaque\n' > content/art/interface/bg/bg_t01a/manifest.txt

# 7. Fixed again: the check is clean and says so in one line.
write_script 'MES,結束%K'
build > /dev/null 2>&1 || fail "the repaired build failed"
"$G" check --scripts-only game > out7.txt 2> err7.txt || fail "check of a clean folder failed: $(cat err7.txt)"
[ "$(wc -l < out7.txt)" -eq 1 ] && [ ! -s err7.txt ] || fail "a clean check is not one line: $(cat out7.txt err7.txt)"

# 7b. A Big5 character that would straddle byte 50 of the window's rows is warned about:
# on a line of its own (ending its page), and after a line that left the row at column 30;
# a line that ends a character exactly at byte 50, or starts a fresh row after %N, is clean.
a30=$(printf 'a%.0s' $(seq 30)); a19=$(printf 'a%.0s' $(seq 19))
a48=$(printf 'a%.0s' $(seq 48)); a49=$(printf 'a%.0s' $(seq 49))
write_script "MES,${a49}一%K%O" "MES,${a30}" "MES,${a19}一%K" "MES,${a30}%N" "MES,${a48}一一%K"
build > /dev/null 2>&1 || fail "a build with straddling lines failed"
"$G" check --scripts-only game > out7b.txt 2> err7b.txt || fail "a straddle is not an error: $(cat err7b.txt)"
for n in 8 10; do
    grep -qF "MACRO\\big5\\PR_01.CPP:$n: warning: a Big5 character of the message straddles byte 50" err7b.txt ||
        fail "the straddle of line $n was not warned about: $(cat err7b.txt)"
done
[ "$(grep -c straddles err7b.txt)" -eq 2 ] || fail "clean lines were warned about: $(cat err7b.txt)"

# A set or a recipe removed from content/ leaves the game folder with it.
rm -r content/art/interface/char/mr
printf 'sox pica\\EZA.WAV synth 0.05 sine 440\n' > content/sound/sounds.txt
write_script 'MES,結束%K'
build > /dev/null 2>&1 || true
[ ! -e game/interface/char/mr.apkg ] || fail "the archive of a removed set stayed"
"$G" list game/pica.apkg > pica.txt
grep -q ' EZA.WBV$' pica.txt && ! grep -q 'VAMERE' pica.txt ||
    fail "pica.apkg does not follow its recipes: $(cat pica.txt)"
echo "gamedata build: ok"
