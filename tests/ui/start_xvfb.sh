# Sourced by the scripts that drive a program on a virtual X server. start_xvfb GEOMETRY [LOG]
# starts Xvfb on a display number the server itself picks (-displayfd), so tests running side by
# side, in this tree or another on the same machine, never share or race for a display; it sets
# `display`, DISPLAY and `xvfb` (the server's process), or exits 77 (skipped) when none starts.
start_xvfb() {
  local geometry=$1 log=${2:-/dev/null}
  local numberfile
  numberfile=$(mktemp "${TMPDIR:-/tmp}/quorvane-xvfb-XXXXXX")
  # -noreset: the server would otherwise start over when its last client leaves, so a program
  # connecting just after the readiness probe below could find no server.
  Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp -noreset 3>"$numberfile" >"$log" 2>&1 &
  xvfb=$!
  for _ in $(seq 1 100); do
    [ -s "$numberfile" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  display=":$(head -n 1 "$numberfile" 2>/dev/null)"
  rm -f "$numberfile"
  if [ "$display" = ":" ]; then echo "SKIPPED: Xvfb could not be started"; exit 77; fi
  export DISPLAY="$display"
  for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  if ! xdpyinfo >/dev/null 2>&1; then echo "SKIPPED: Xvfb could not be started on $display"; exit 77; fi
}
