#!/usr/bin/env bash
# The launcher icons at the usual hicolor sizes, drawn from the title screen's night scene:
# a square around the lodge and the moon. Usage: make_icons.sh TITLE.svg OUT_DIR
set -eu
svg=$1
out=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Rendered at twice the picture's size so that the largest icon is drawn, not enlarged.
rsvg-convert -w 1600 -h 1200 "$svg" -o "$tmp/title.png"
convert "$tmp/title.png" -crop 1120x1120+360+40 +repage "$tmp/square.png"
for n in 16 22 24 32 48 64 128 256 512; do
  mkdir -p "$out/${n}x${n}/apps"
  convert "$tmp/square.png" -filter Lanczos -resize "${n}x${n}" -strip \
    "$out/${n}x${n}/apps/org.orvinel.Orvinel.png"
done
