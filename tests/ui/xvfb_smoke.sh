#!/usr/bin/env bash
# Drives the real program as a new user would: start it on a virtual X screen, find the window by
# its caption, click two letters, press "Create", take a screenshot, and look for the results view
# (the series bands are the only yellow the program paints). Exit 77 (skipped) without an X server.
set -uo pipefail

# A virtual X server on a shared machine can fail for reasons of its own; one fresh second attempt,
# after the first one's diagnostics are printed, keeps such a hiccup from failing the build.
if [ -z "${QUORVANE_SMOKE_ATTEMPT:-}" ]; then
  QUORVANE_SMOKE_ATTEMPT=1 bash "$0" "$@"
  status=$?
  if [ "$status" -eq 0 ] || [ "$status" -eq 77 ]; then exit "$status"; fi
  echo "the first attempt failed; trying once more on a fresh X server"
  QUORVANE_SMOKE_ATTEMPT=2 exec bash "$0" "$@"
fi

program="$1"
shot="${2:-${TMPDIR:-/tmp}/quorvane-smoke-$$.png}"
log="${shot%.png}.log"
caption="Обнаружение фрагментов и разбиение последовательности на серии идентичных фрагментов (образец задан)."

for tool in Xvfb xdotool import convert; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is not installed (scripts/install-deps.sh installs it)"
    exit 77
  fi
done

source "$(dirname "$0")/start_xvfb.sh"
xvfb=""
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT
start_xvfb 1280x1024x24

"$program" >"$log" 2>&1 &
app=$!
fail() {
  echo "FAIL: $*"
  if ! kill -0 "$app" 2>/dev/null; then
    wait "$app"; echo "the program has exited with status $?"
  fi
  echo "--- the program's output ($log):"; tail -n 30 "$log"
  exit 1
}

# A sanitizer build on a busy machine can take a while to show its window.
window=""
for _ in $(seq 1 300); do
  kill -0 "$app" 2>/dev/null || break
  # The program's windows are found by its process, and their captions read in a UTF-8 locale
  # of the test's own: in the C locale xdotool can neither match nor print a Cyrillic caption.
  for candidate in $(xdotool search --pid "$app" 2>/dev/null); do
    if [ "$(LC_ALL=C.UTF-8 xdotool getwindowname "$candidate" 2>/dev/null)" = "$caption" ]; then window=$candidate; break; fi
  done
  [ -n "$window" ] && break
  sleep 0.1
done
if [ -z "$window" ]; then fail "no window captioned as the program within 30 s"; fi
sleep 1

eval "$(xdotool getwindowgeometry --shell "$window")"
# Letter 1 is the top-left cell of the alphabet, letter 9 the second of the middle row: the pane spans
# the left part of the window (about 3/4 of its width) and the top 3/4 of its height.
cell_w=$(( WIDTH * 3 / 4 / 7 ))
cell_h=$(( HEIGHT * 3 / 4 / 3 ))
xdotool mousemove --sync $(( X + cell_w / 2 )) $(( Y + cell_h / 2 + 20 )) click 1
sleep 0.2
xdotool mousemove --sync $(( X + cell_w * 3 / 2 )) $(( Y + cell_h * 3 / 2 )) click 1
sleep 0.2
# "Create" is the first control of the panel's keyboard order and has the focus from the start.
xdotool key --window "$window" space

yellow=0
for _ in $(seq 1 40); do
  sleep 0.25
  import -display "$display" -window root "$shot" 2>/dev/null || continue
  yellow=$(convert "$shot" -fill black +opaque "rgb(255,255,55)" -fill white -opaque "rgb(255,255,55)" \
           -format "%[fx:round(mean*w*h)]" info: 2>/dev/null || echo 0)
  [ "${yellow:-0}" -gt 2000 ] && break
done
if [ "${yellow:-0}" -gt 2000 ]; then
  echo "PASS: the results view is on screen ($yellow pixels of series band); screenshot $shot"
  exit 0
fi
fail "no results view after Create (yellow pixels: ${yellow:-0}); screenshot $shot"
