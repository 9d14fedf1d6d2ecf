#!/usr/bin/env bash
# Renders the cards of docs/images through the real hover flow: the host kit loads the
# component, the embedded backend simulator answers, and the scenario saves each open
# card as it is drawn; once in the default language (Chinese) and once in English, whose
# cards are saved beside the others as NAME-en.png. Builds the default preset first when
# needed. The fonts are those of tools/render-fonts.conf.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ ! -x build/default/host/glimmerix-host ]]; then
  cmake --preset default
  cmake --build --preset default --target glimmerix-host entglimmerix
fi
host=build/default/host/glimmerix-host
# Drawn with the fonts of the committed pictures, whatever else the machine has.
export FONTCONFIG_FILE=$PWD/tools/render-fonts.conf
scenario=docs/scenarios/card-images.jsonl
GLIMMERIX_LANGUAGE=zh_CN "$host" --scenario "$scenario" --save-dir docs/images > /dev/null
english=$(mktemp -d)
trap 'rm -rf "$english"' EXIT
GLIMMERIX_LANGUAGE=en "$host" --scenario "$scenario" --save-dir "$english" > /dev/null
for card in "$english"/*.png; do
  name=$(basename "$card" .png)
  cp "$card" "docs/images/$name-en.png"
done
ls -1 docs/images/*.png
