#!/bin/sh
# Copies the page's two open fonts (latin subset, variable weight) from their npm packages into
# plugin/ui/fonts/, where the plug-in build embeds them. Run after `npm ci` in the repo root.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
src="$root/node_modules/@fontsource-variable"
dst="$root/plugin/ui/fonts"
mkdir -p "$dst"
# Only a font that differs is copied: the test command runs this while the plug-in builds,
# and a file rewritten under the build would be embedded half-written or rebuilt for nothing.
copyIfChanged() { cmp -s "$1" "$2" || cp "$1" "$2"; }
copyIfChanged "$src/cinzel/files/cinzel-latin-wght-normal.woff2" "$dst/cinzel.woff2"
copyIfChanged "$src/eb-garamond/files/eb-garamond-latin-wght-normal.woff2" "$dst/eb-garamond.woff2"
