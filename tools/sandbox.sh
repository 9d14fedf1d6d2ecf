#!/usr/bin/env bash
# The main job: installs what is missing, builds the sandbox and opens it on the
# display. Without a display (or with --tour [FOLDER]) it runs the sandbox's scripted
# tour on virtual desktops (tools/desktop.sh: Xvfb, a window manager, a compositing
# manager; two screens, two scale factors, one desktop without a compositor) with the
# real pointer and keyboard, and writes a screenshot of each stage and a summary per
# desktop into a folder it prints. Other arguments go to the sandbox.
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
echo "no display: running the sandbox's tour on virtual desktops (Xvfb, openbox, xcompmgr)"
passed=0
failed=0
# One desktop per set of stages: two screens side by side with a compositing manager;
# one screen at the scale factors 1.5 and 2 (the same 1920 x 1080 of logical pixels);
# one screen without a compositing manager.
desktop=$PWD/tools/desktop.sh
# From the tour's folder: nothing of the source tree is at hand.
cd "$folder"
run_tour() {
  local name=$1
  shift
  local log="$folder/run-$name.log"
  "$@" 2>&1 | tee "$log" || true
  local counts
  counts=$(grep -E '^tour: [0-9]+ passed, [0-9]+ failed$' "$log" | tail -n 1 || true)
  if [[ -z "$counts" ]]; then
    failed=$((failed + 1))
    return
  fi
  [[ "$counts" =~ ([0-9]+)\ passed,\ ([0-9]+)\ failed ]]
  passed=$((passed + BASH_REMATCH[1]))
  failed=$((failed + BASH_REMATCH[2]))
}
run_tour main bash "$desktop" --screens 1920x1080+0+0,1920x1080+1920+0 --logs "$folder/desktop-main" \
  -- "$sandbox" --tour "$folder" "$@"
run_tour scale-1.5 env QT_SCALE_FACTOR=1.5 bash "$desktop" --screens 2880x1620+0+0 --logs "$folder/desktop-scale-1.5" \
  -- "$sandbox" --tour "$folder" --tour-stages scale "$@"
run_tour scale-2 env QT_SCALE_FACTOR=2 bash "$desktop" --screens 3840x2160+0+0 --logs "$folder/desktop-scale-2" \
  -- "$sandbox" --tour "$folder" --tour-stages scale "$@"
run_tour no-compositor bash "$desktop" --no-compositor --logs "$folder/desktop-no-compositor" \
  -- "$sandbox" --tour "$folder" --tour-stages no-compositor "$@"
echo "tour: screenshots and summaries in $folder"
echo "tour: $passed passed, $failed failed"
((failed == 0))
