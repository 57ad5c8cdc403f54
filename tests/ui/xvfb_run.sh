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
source "$(dirname "$0")/start_xvfb.sh"
xvfb=""
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; wait 2>/dev/null' EXIT
start_xvfb 1280x1024x24
export QT_QPA_PLATFORM=xcb

"$@"
