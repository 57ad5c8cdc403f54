#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (address and undefined-behaviour sanitizers) and
# runs each for a bounded time on a copy of its seed corpus. Fails when any target finds a crash, a
# leak, a timeout or a broken promise; the input is then left in build/fuzz/crashes/<target>/.
#
#   FUZZ_SECONDS   seconds per target (default 60)
#   FUZZ_TARGETS   the targets to run, separated by blanks (default: all of them)
#   FUZZ_JOBS      targets run side by side (default 1; the machines have 2 cores)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-1}
build=$root/build/fuzz
cxx=${FUZZ_CXX:-clang++-14}

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" "${launcher[@]}" >/dev/null
read -r -a targets <<<"${FUZZ_TARGETS:-$(tr '\n' ' ' <"$build/targets.txt")}"
cmake --build "$build" -j 2 --target "${targets[@]/#/fuzz_}" >"$build/build.log" 2>&1 || {
  tail -40 "$build/build.log"
  exit 1
}

# Found inputs go to a working corpus, so the seeds in the repository stay the small ones reviewed.
export TMPDIR="$build/tmp"
mkdir -p "$TMPDIR"
run_one() {
  local target=$1 work=$build/corpus/$1 crashes=$build/crashes/$1
  mkdir -p "$work" "$crashes"
  local status=0
  "$build/fuzz_$target" "$work" "$root/fuzz/corpus/$target" -max_total_time="$seconds" -timeout=10 \
    -dict="$root/fuzz/quorvane.dict" -rss_limit_mb=2048 -malloc_limit_mb=256 -print_final_stats=1 -artifact_prefix="$crashes/" \
    >"$build/$target.log" 2>&1 || status=$?
  local runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/$target.log")
  printf '%-16s %10s executions  %6s inputs in its corpus  %s\n' "$target" "${runs:-?}" \
    "$(find "$work" -type f | wc -l)" "$([ "$status" -eq 0 ] && echo ok || echo "FAILED (see $build/$target.log)")"
  return "$status"
}
export -f run_one
export build root seconds

failed=0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}' || failed=1
rm -rf "$TMPDIR"
if [ "$failed" -ne 0 ]; then
  for t in "${targets[@]}"; do
    grep -h -A30 -m1 -E "^==[0-9]+==ERROR|runtime error|^fuzz: |Test unit written" "$build/$t.log" 2>/dev/null || true
  done
  exit 1
fi
