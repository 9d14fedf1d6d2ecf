#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test (the default preset).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset default
cmake --build --preset default
ctest --preset default
