#!/usr/bin/env bash
# The main job: installs what is missing, builds the sandbox and opens it on the
# display. Without a display (or with --tour [FOLDER]) it runs the sandbox's scripted
# tour on a virtual X server (Xvfb) with the real pointer, and writes a screenshot of
# each stage and a summary into a folder it prints. Other arguments go to the sandbox.
#   SANDBOX_PRESET=asan   use the ASan build (as CI does for the tour)
#   SANDBOX_PROGRAM=PATH  run this sandbox (an installed one) instead of building one
#   GLIMMERIX_TOUR_DIR    the tour's folder (default: build/tour)
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${SANDBOX_PRESET:-default}
bash tools/install-deps.sh
if [[ -n "${SANDBOX_PROGRAM:-}" ]]; then
  sandbox=$SANDBOX_PROGRAM
else
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target glimmerix-sandbox
  sandbox=$PWD/build/$preset/host/sandbox/glimmerix-sandbox
fi
if [[ "$preset" == asan ]]; then
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tools/lsan-suppressions.txt:print_suppressions=0}
fi

# Qt wants a private runtime folder; without one (as root, in a container) every Qt
# program warns about it. One in the build folder, kept for the next run.
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
  export XDG_RUNTIME_DIR=$PWD/build/$preset/xdg-runtime
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
fi

# A display is there when DISPLAY names one whose socket exists (or a remote one).
has_display() {
  [[ -n "${DISPLAY:-}" ]] || return 1
  local host=${DISPLAY%%:*} number=${DISPLAY#*:}
  number=${number%%.*}
  [[ -n "$host" && "$host" != unix ]] || [[ -S /tmp/.X11-unix/X$number ]]
}

tour=false
folder=${GLIMMERIX_TOUR_DIR:-$PWD/build/tour}
if [[ "${1:-}" == "--tour" ]]; then
  tour=true
  shift
  if [[ $# -gt 0 && "$1" != --* ]]; then
    folder=$1
    shift
  fi
fi
if ! $tour && has_display; then
  exec "$sandbox" "$@"
fi


rm -rf "$folder"
mkdir -p "$folder"
folder=$(cd "$folder" && pwd)
echo "no display: running the sandbox's tour on a virtual X server (Xvfb)"
displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$displayfile" 2>"$folder/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -f "$displayfile"' EXIT
for _ in $(seq 200); do
  [[ -s "$displayfile" ]] && break
  kill -0 "$xvfb" 2>/dev/null || { cat "$folder/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
[[ -s "$displayfile" ]] || { echo "Xvfb did not tell its display" >&2; exit 1; }
display=:$(head -n 1 "$displayfile")
# From the tour's folder: nothing of the source tree is at hand.
cd "$folder"
DISPLAY=$display QT_QPA_PLATFORM=xcb "$sandbox" --tour "$folder" "$@"
