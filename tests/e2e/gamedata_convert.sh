#!/bin/bash
# `gamedata big5` / `utf8`: strict conversion both ways. The game's special codes
# 0xC6A1-0xC8FE survive a round trip unchanged (written in UTF-8 as U+F6B1-U+F848), line
# ends become CR LF in Big5 and LF in UTF-8, and whatever does not convert fails with file,
# line and column and leaves no output.
set -euo pipefail
: "${ORV_GAMEDATA:?the gamedata program}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
G=$ORV_GAMEDATA
fail() { echo "FAIL: $*" >&2; exit 1; }
hex() { od -An -tx1 "$1" | tr -d ' \n'; }

# Big5 with the special name's first codes (C854, C86D), the first and last reserved codes,
# an ordinary character (A440) and an empty line, in CR LF.
printf 'MES,\xc8\x54\xa1\x40\xc8\x6d\r\n\r\n\xc6\xa1\xc8\xfe\xa4\x40\r\nEND\r\n' > in.b5
"$G" utf8 in.b5 out.u8
[ "$(hex out.u8)" = "4d45532cef9f80e38080ef9f990a0aef9ab1efa188e4b8800a454e440a" ] ||
    fail "utf8 gave $(hex out.u8)"
"$G" big5 out.u8 back.b5
cmp -s in.b5 back.b5 || fail "the round trip changed the bytes: $(hex back.b5)"

# LF sources, a byte-order mark and a last line without its LF all give CR LF lines.
printf '\xef\xbb\xbf\xe4\xb8\x80\nA\tB' > lf.txt
"$G" big5 lf.txt lf.b5
[ "$(hex lf.b5)" = "a4400d0a4109420d0a" ] || fail "big5 gave $(hex lf.b5)"

# Failures: file:line:column, non-zero, and no output file.
check_fails() {  # command input expected-message
    if "$G" "$1" "$2" bad.out 2> err.txt; then fail "$1 $2 passed"; fi
    grep -qF "$3" err.txt || fail "$1 $2: expected '$3', got: $(cat err.txt)"
    [ ! -e bad.out ] || fail "$1 $2 left an output file"
}
printf 'ok\n一二三ぁ\n' > kana.txt
check_fails big5 kana.txt 'kana.txt:2:4: the character "ぁ" has no Big5 code'
printf 'ok\xff\n' > badutf.txt
check_fails big5 badutf.txt 'badutf.txt:1:3: the byte 0xFF is not UTF-8'
printf 'a\rb\n' > cr.txt
check_fails big5 cr.txt 'cr.txt:1: a CR that ends no line'
printf 'A\r\n\xa4\x40\x80\x41\r\n' > lead.b5
check_fails utf8 lead.b5 'lead.b5:2:2: the byte 0x80 starts no Big5 character'
printf '\xa4\x40\xa3\xfe\r\n' > hole.b5
check_fails utf8 hole.b5 'hole.b5:1:2: the code 0xA3FE is not in Big5'
echo "gamedata big5/utf8: ok"
