#!/usr/bin/env bash
# Prints the project's C++ files (the tracked ones in a git checkout), one per line,
# relative to the repository root. Sourced by format.sh and check-format.sh.
cd "$(dirname "${BASH_SOURCE[0]}")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -- '*.cpp' '*.h'
else
  find src platform host backend wire tools tests bench fuzz -type f \( -name '*.cpp' -o -name '*.h' \) | sort
fi
