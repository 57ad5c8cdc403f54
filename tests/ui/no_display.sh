#!/usr/bin/env bash
# The program started where no display can be opened: exit 1 with one line that names xvfb-run,
# both when no display is named and when the named X server does not exist.
set -uo pipefail
program="$1"
status=0
check() {
  local what="$1"; shift
  local out rc
  out=$("$@" 2>&1 >/dev/null); rc=$?
  if [ "$rc" -ne 1 ] || [ "$(printf '%s\n' "$out" | wc -l)" -ne 1 ] || ! grep -q "xvfb-run" <<<"$out"; then
    echo "FAIL ($what): exit $rc, stderr:"; printf '%s\n' "$out"; status=1
  else
    echo "ok ($what): $out"
  fi
}
check "no display named" env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program"
check "absent X server" env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:4711 XDG_RUNTIME_DIR=/nonexistent "$program"
exit $status
