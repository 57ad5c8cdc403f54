#!/usr/bin/env bash
# Runs a test program on a virtual X server of its own with the toolkit's X11 platform, so it meets
# the window system's own requests (a window manager's close). Exit 77 (skipped) without one.
set -uo pipefail

for tool in Xvfb xdpyinfo; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is not installed (scripts/install-deps.sh installs it)"
    exit 77
  fi
done
display=""
for n in $(seq 141 190); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
if [ -z "$display" ]; then echo "SKIPPED: no free X display number"; exit 77; fi

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait 2>/dev/null' EXIT
export DISPLAY="$display" QT_QPA_PLATFORM=xcb
for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
if ! xdpyinfo >/dev/null 2>&1; then echo "SKIPPED: Xvfb could not be started on $display"; exit 77; fi

"$@"
