# Sourced by the e2e scripts: copy_game SRC DST makes a private copy of a built game folder
# for one run, fast and small. Files are hard links (the game replaces what it writes: the
# system data and saves by rename, the log and the music scratch copy after deleting them),
# the build's own work folder (.build) is left out, and save/ starts empty and is the copy's
# own.
copy_game() {
    mkdir -p "$2"
    local f
    for f in "$1"/*; do
        [ "$(basename "$f")" = save ] && continue
        cp -al "$f" "$2/"
    done
    rm -f "$2/log.txt" "$2/window.ini" "$2/interface/char/ka/ka09cs.mp3"
    mkdir -p "$2/save"
}
