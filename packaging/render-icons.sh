#!/usr/bin/env bash
# Renders packaging/dravlin.svg to the PNG sizes installed under hicolor. Run after
# changing the SVG (needs rsvg-convert: apt-get install librsvg2-bin); the PNGs are kept
# in the repository so that building and packaging need no SVG renderer.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 32 48 128 256; do
    mkdir -p "icons/$size"
    rsvg-convert -w "$size" -h "$size" dravlin.svg -o "icons/$size/dravlin.png"
done
