#!/usr/bin/env bash
# Runs a command on a desktop of its own: a virtual X server (Xvfb), a window manager
# (openbox) and a compositing manager (xcompmgr), as people have them, so that focus,
# translucency and placement behave as on a real desktop.
#   tools/desktop.sh [--screens WxH+X+Y[,WxH+X+Y...]] [--no-compositor] [--logs FOLDER] -- COMMAND...
# Each screen is a monitor at its place on one desktop (the default: one 1920x1080 at
# 0,0). Xvfb lays the screens of its Xinerama all at 0,0, so the monitors are RandR
# monitors of one root window as large as they need, which Qt reads as its screens. The
# command runs with DISPLAY set and QT_QPA_PLATFORM=xcb; its exit status is the script's.
set -euo pipefail
screens=1920x1080+0+0
compositor=true
logs=""
while [[ $# -gt 0 ]]; do
  case "$1" in
    --screens) screens=$2; shift 2 ;;
    --no-compositor) compositor=false; shift ;;
    --logs) logs=$2; shift 2 ;;
    --) shift; break ;;
    *) echo "desktop.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
[[ $# -gt 0 ]] || { echo "usage: desktop.sh [--screens WxH,...] [--no-compositor] [--logs DIR] -- COMMAND..." >&2; exit 2; }
for tool in Xvfb openbox xcompmgr xprop xrandr; do
  command -v "$tool" >/dev/null || { echo "desktop.sh: $tool is missing (bash tools/install-deps.sh)" >&2; exit 1; }
done
if [[ -z "$logs" ]]; then
  logs=$(mktemp -d)
fi
mkdir -p "$logs"

IFS=, read -r -a monitors <<<"$screens"
width=0
height=0
for monitor in "${monitors[@]}"; do
  [[ "$monitor" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || { echo "desktop.sh: bad screen $monitor (WxH+X+Y)" >&2; exit 2; }
  right=$((BASH_REMATCH[1] + BASH_REMATCH[3]))
  bottom=$((BASH_REMATCH[2] + BASH_REMATCH[4]))
  ((right > width)) && width=$right
  ((bottom > height)) && height=$bottom
done
server=(-nolisten tcp -noreset -screen 0 "${width}x${height}x24")

pids=()
displayfile=$(mktemp)
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[$i]}" 2>/dev/null || true
    wait "${pids[$i]}" 2>/dev/null || true
  done
  rm -f "$displayfile"
}
trap cleanup EXIT

Xvfb -displayfd 3 "${server[@]}" 3>"$displayfile" 2>"$logs/xvfb.log" &
pids+=($!)
for _ in $(seq 200); do
  [[ -s "$displayfile" ]] && break
  kill -0 "${pids[0]}" 2>/dev/null || { cat "$logs/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
[[ -s "$displayfile" ]] || { echo "Xvfb did not tell its display" >&2; exit 1; }
export DISPLAY=:$(head -n 1 "$displayfile")

if ((${#monitors[@]} > 1)); then
  # The first monitor takes the server's one output, which then shows no monitor of its own.
  output=screen
  for i in "${!monitors[@]}"; do
    [[ "${monitors[$i]}" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]]
    # About 96 dots per inch: the physical size in millimetres.
    xrandr --setmonitor "monitor$i" "${BASH_REMATCH[1]}/$((BASH_REMATCH[1] * 254 / 960))x${BASH_REMATCH[2]}/$((BASH_REMATCH[2] * 254 / 960))+${BASH_REMATCH[3]}+${BASH_REMATCH[4]}" "$output" >/dev/null
    output=none
  done
fi

# The window manager is up once it has named itself on the root window.
openbox --sm-disable >"$logs/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || { echo "openbox did not start" >&2; exit 1; }

if $compositor; then
  xcompmgr >"$logs/xcompmgr.log" 2>&1 &
  pids+=($!)
  sleep 0.3
  kill -0 "${pids[-1]}" 2>/dev/null || { cat "$logs/xcompmgr.log" >&2; echo "xcompmgr did not start" >&2; exit 1; }
fi

status=0
QT_QPA_PLATFORM=xcb "$@" || status=$?
exit $status
