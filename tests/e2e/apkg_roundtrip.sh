#!/usr/bin/env bash
# gamedata pack then unpack gives every file back byte for byte; list shows every member;
# a damaged archive is refused with a message and unpacks nothing.
set -u
fail() { echo "apkg_roundtrip: $*" >&2; exit 1; }

GAMEDATA=${ORV_GAMEDATA:?ORV_GAMEDATA is not set}
work=$(mktemp -d) || fail "cannot make a temp folder"
trap 'rm -rf "$work"' EXIT

src="$work/src"
mkdir -p "$src"
printf 'MES "line one"\r\nMES "line two"\r\n' > "$src/PR_01.CPP"
printf '' > "$src/empty.txt"
head -c 700000 /dev/urandom > "$src/Movie.OVL"             # larger than one copy chunk
printf '\xa4\x40\xa4\x61' > "$src/$(printf 'tip\xa4\x61.txt')"  # a Big5 name
for i in $(seq 1 40); do printf 'entry %d\r\n' "$i" > "$src/n$i.txt"; done

"$GAMEDATA" pack "$src" "$work/a.apkg" || fail "pack failed"
[ -s "$work/a.apkg" ] || fail "pack wrote no archive"
[ "$(head -c 4 "$work/a.apkg")" = "APKG" ] || fail "archive has no APKG magic"
if grep -q "line one" "$work/a.apkg"; then fail "member data is stored unmasked"; fi

"$GAMEDATA" unpack "$work/a.apkg" "$work/out" || fail "unpack failed"
diff -r "$src" "$work/out" > "$work/diff.txt" || { cat "$work/diff.txt" >&2; fail "unpacked files differ"; }

listing=$("$GAMEDATA" list "$work/a.apkg") || fail "list failed"
echo "$listing" | grep -q "44 members" || fail "list does not count 44 members: $listing"
echo "$listing" | grep -Eq "^ +[0-9]+ +700000  Movie.OVL$" || fail "list misses Movie.OVL: $listing"

# Damaged: the entry count points past the end of the file.
cp "$work/a.apkg" "$work/bad.apkg"
printf '\xff\xff\xff\x00' | dd of="$work/bad.apkg" bs=1 seek=8 conv=notrunc status=none
if "$GAMEDATA" unpack "$work/bad.apkg" "$work/bad_out" 2> "$work/err.txt"; then
    fail "a damaged archive unpacked"
fi
grep -q "damaged" "$work/err.txt" || fail "no clear message for a damaged archive: $(cat "$work/err.txt")"
[ ! -e "$work/bad_out" ] || [ -z "$(ls -A "$work/bad_out")" ] || fail "a damaged archive wrote files"

# A sub-folder cannot go into an archive.
mkdir "$src/sub"
if "$GAMEDATA" pack "$src" "$work/b.apkg" 2> /dev/null; then fail "packed a folder with a sub-folder"; fi
[ ! -e "$work/b.apkg" ] || fail "a failed pack left an archive behind"

echo "apkg_roundtrip: ok"
