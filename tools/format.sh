#!/usr/bin/env bash
# Formats every C++ file of the project in place with .clang-format (clang-format 14).
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=$(command -v clang-format-14 || command -v clang-format)
bash tools/cxx-files.sh | xargs -r -d '\n' "$clang_format" -i --style=file
