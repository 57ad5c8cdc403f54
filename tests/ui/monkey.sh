#!/usr/bin/env bash
# The desktop program under seeded random input on a virtual X screen (tests/ui/monkey/).
#   monkey.sh PROGRAM DRIVER OUT_DIR
# OUT_DIR receives steps.log (every action, replayable) and program.log (the program's output).
# QUORVANE_MONKEY_SECONDS (default 60) and QUORVANE_MONKEY_SEED (default 1) choose the run;
# QUORVANE_MONKEY_REPLAY=path/to/steps.log repeats a logged run's actions instead of drawing new ones;
# QUORVANE_MONKEY_FREEZE_MS (default 5000) is how long the event loop may leave a ping unanswered.
# The program runs with HOME, the working folder and TMPDIR in a fresh temporary folder, so what
# it writes (settings, a study's rows) stays there; file dialogs are closed as soon as they show.
# Exit 77 (skipped) without Xvfb.
set -uo pipefail

here="$(dirname "$(realpath "$0")")"
program="$(realpath "$1")"
driver="$(realpath "$2")"
out="$(realpath -m "$3")"
mkdir -p "$out"

if ! command -v Xvfb >/dev/null 2>&1; then
  echo "SKIPPED: Xvfb is not installed (scripts/install-deps.sh installs it)"
  exit 77
fi

source "$(dirname "$0")/start_xvfb.sh"
work="$(mktemp -d "${TMPDIR:-/tmp}/quorvane-monkey.XXXXXX")"
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  [ -n "$xvfb" ] && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
start_xvfb 1280x1024x24 "$out/xvfb.log"

mkdir -p "$work/home" "$work/cwd" "$work/tmp" "$work/run"
chmod 700 "$work/run"
: >"$out/program.log"
cd "$work/cwd" || exit 1
export HOME="$work/home" TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/home/.config"
export QT_QPA_PLATFORM=xcb
# Runs the random parameters ask for stay small: a refusal is as good a test as a long run.
export QUORVANE_MEMORY_BUDGET_MIB="${QUORVANE_MEMORY_BUDGET_MIB:-512}"
# Leaks are looked for at every clean exit; an abort prints the stack of the thread that took it.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:handle_abort=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$here/monkey_lsan.supp"

args=(--program "$program" --log "$out/program.log" --steps "$out/steps.log"
      --seed "${QUORVANE_MONKEY_SEED:-1}" --seconds "${QUORVANE_MONKEY_SECONDS:-60}"
      --freeze-ms "${QUORVANE_MONKEY_FREEZE_MS:-5000}")
if [ -n "${QUORVANE_MONKEY_REPLAY:-}" ]; then
  cp "$QUORVANE_MONKEY_REPLAY" "$work/replay.log"
  args+=(--replay "$work/replay.log" --seconds 100000)
fi
"$driver" "${args[@]}"
status=$?
if [ -n "$(find "$work/home" "$work/cwd" -type f ! -path '*/.config/*' ! -path '*/.cache/*' ! -path '*/.local/*' | head -n 1)" ]; then
  echo "note: files the program wrote in its temporary home or working folder:"
  find "$work/home" "$work/cwd" -type f ! -path '*/.config/*' ! -path '*/.cache/*' ! -path '*/.local/*' | head -n 20
fi
exit "$status"
