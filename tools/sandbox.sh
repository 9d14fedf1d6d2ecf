#!/usr/bin/env bash
# The main job: installs what is missing, builds, and runs the host kit's smoke run,
# which loads the component, unloads it and prints every log line.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} ./build/default/host/glimmerix-host --smoke "$@"
