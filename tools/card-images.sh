#!/usr/bin/env bash
# Renders the cards of docs/images through the real hover flow: the host kit loads the
# component, the embedded backend simulator answers, and the scenario saves each open
# card as it is drawn. Builds the default preset first when needed.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ ! -x build/default/host/glimmerix-host ]]; then
  cmake --preset default
  cmake --build --preset default --target glimmerix-host entglimmerix
fi
build/default/host/glimmerix-host --scenario docs/scenarios/card-images.jsonl --save-dir docs/images > /dev/null
ls -1 docs/images/*.png
