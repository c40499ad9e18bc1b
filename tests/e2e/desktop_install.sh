#!/usr/bin/env bash
# An installed game: `cmake --install` into a fresh prefix gives bin/orvinel, the game folder
# under share/orvinel, the launcher entry, its icons and the metainfo (checked by the
# validators when they are installed). With the prefix read-only, the installed program
# finds its game folder by itself and plays up to the prologue's first choice; the quick
# save, the system data, the picture size caches and the music scratch copy all land in the
# player's folder under XDG_DATA_HOME, and nothing under the prefix or in the working
# directory changes. (The log follows the same rule; the file layer's tests write it.)
set -u
fail() { echo "desktop_install: $*" >&2; exit 1; }
: "${ORV_BUILD:?ORV_BUILD is not set}"
[ -f "$ORV_BUILD/game/MACRO/big5.apkg" ] || { echo "desktop_install: game folder not built, skipped"; exit 77; }
tmp=$(mktemp -d)
trap 'chmod -R u+w "$tmp" 2> /dev/null; rm -rf "$tmp"' EXIT
prefix="$tmp/prefix"
cmake --install "$ORV_BUILD" --prefix "$prefix" > "$tmp/install.txt" 2>&1 ||
    fail "cmake --install failed: $(tail -3 "$tmp/install.txt")"
orvinel="$prefix/bin/orvinel"
[ -x "$orvinel" ] || fail "no $orvinel"
[ -f "$prefix/share/orvinel/MACRO/big5.apkg" ] || fail "no game folder under share/orvinel"
for leftover in save log.txt window.ini .build; do
    [ -e "$prefix/share/orvinel/$leftover" ] && fail "the build tree's $leftover was installed"
done
desktop="$prefix/share/applications/org.orvinel.Orvinel.desktop"
metainfo="$prefix/share/metainfo/org.orvinel.Orvinel.metainfo.xml"
[ -f "$desktop" ] || fail "no .desktop file"
[ -f "$metainfo" ] || fail "no metainfo file"
for n in 16 22 24 32 48 64 128 256 512; do
    icon="$prefix/share/icons/hicolor/${n}x${n}/apps/org.orvinel.Orvinel.png"
    [ "$(identify -format '%wx%h' "$icon" 2> /dev/null)" = "${n}x${n}" ] || fail "icon ${n}x${n} missing or wrong"
done
if command -v desktop-file-validate > /dev/null; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate refuses the .desktop file"
else
    echo "desktop_install: desktop-file-validate not installed, .desktop check skipped"
fi
if command -v appstreamcli > /dev/null; then
    appstreamcli validate --no-net "$metainfo" > "$tmp/validate.txt" 2>&1 ||
        fail "appstreamcli refuses the metainfo: $(cat "$tmp/validate.txt")"
else
    echo "desktop_install: appstreamcli not installed, metainfo check skipped"
fi

# Read-only, as a system-wide install is (the superuser included: the mode says so).
chmod -R a-w "$prefix"
find "$prefix" -printf '%p %s %T@ %m\n' | sort > "$tmp/before.txt"
mkdir -p "$tmp/cwd" "$tmp/home"
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/data" XDG_PICTURES_DIR="$tmp/pictures"
own="$tmp/data/orvinel"
cd "$tmp/cwd"
"$orvinel" --print-paths > "$tmp/paths.txt" || fail "--print-paths failed"
grep -qx "game folder: $(realpath "$prefix/share/orvinel")" "$tmp/paths.txt" ||
    fail "the installed program did not find its game folder: $(cat "$tmp/paths.txt")"
grep -qx "write folder: $own" "$tmp/paths.txt" || fail "the write folder is not $own: $(cat "$tmp/paths.txt")"
grep -qx "screenshots: $tmp/pictures/Orvinel" "$tmp/paths.txt" || fail "screenshots: $(cat "$tmp/paths.txt")"

{
    for ((t = 1000; t <= 60000; t += 700)); do echo "$t click 400 300"; done
    echo "61000 end"
} > "$tmp/replay.txt"
status=0
"$orvinel" --headless --warp PR_01 --replay "$tmp/replay.txt" --trace "$tmp/trace.txt" \
    --max-ms 90000 > /dev/null 2> "$tmp/stderr.txt" || status=$?
[ "$status" = 0 ] || fail "the installed game ended with status $status: $(tail -3 "$tmp/stderr.txt")"
grep -q ' save save\\1.qsv$' "$tmp/trace.txt" || fail "no quick save at the choice"

for f in save/sys.ini save/1.qsv font/circle24_5.ch1 interface/char/ka/ka09cs.mp3; do
    [ -s "$own/$f" ] || fail "$f is not in the player's folder: $(cd "$own" && find . -type f)"
done
find "$prefix" -printf '%p %s %T@ %m\n' | sort > "$tmp/after.txt"
diff "$tmp/before.txt" "$tmp/after.txt" > "$tmp/changes.txt" || fail "the prefix changed: $(head "$tmp/changes.txt")"
[ -z "$(ls -A "$tmp/cwd")" ] || fail "files written in the working directory: $(ls -A "$tmp/cwd")"

# A second run starts from the player's own files and still writes nothing under the prefix.
status=0
"$orvinel" --headless --max-ms 3000 > /dev/null 2>&1 || status=$?
[ "$status" = 3 ] || fail "the title run ended with status $status"
find "$prefix" -printf '%p %s %T@ %m\n' | sort | diff "$tmp/before.txt" - > /dev/null ||
    fail "the second run changed the prefix"
# --game-dir still wins over the installed folder: a writable copy keeps its files inside.
chmod -R u+w "$prefix"
cp -r "$prefix/share/orvinel" "$tmp/copy"
"$orvinel" --game-dir "$tmp/copy" --print-paths | grep -qx "write folder: $tmp/copy" ||
    fail "--game-dir does not override: $("$orvinel" --game-dir "$tmp/copy" --print-paths)"
exit 0
