#!/usr/bin/env bash
# Runs a study as N shards with GNU parallel, on this machine's cores or over ssh hosts, then
# merges them into what one process would have given: DIR/study.csv (with study.csv.study.json),
# DIR/study.svg and the summary DIR/summary.json (also printed).
#
#   scripts/study-parallel.sh [options] STUDY.json SHARDS
#     -o DIR       output folder (default: study-out)
#     -j JOBS      shards run at once on each host (default: one per core)
#     -t THREADS   threads per shard (default: 1, as GNU parallel already fills the cores)
#     -S HOSTS     run the shards on these hosts (GNU parallel's --sshlogin, e.g. "8/node1,8/node2");
#                  the folder, the study file and the tool must be at the same paths on every host
#                  (a shared file system, as clusters have)
#     -c CLI       the quorvane-cli program (default: quorvane-cli beside this script's build,
#                  else on PATH)
#
# Running it again after an interruption continues every shard where it stopped (--resume).
set -euo pipefail

usage() { sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }

out=study-out jobs="" threads=1 hosts="" cli=""
while getopts "o:j:t:S:c:h" opt; do
  case "$opt" in
    o) out=$OPTARG ;; j) jobs=$OPTARG ;; t) threads=$OPTARG ;; S) hosts=$OPTARG ;; c) cli=$OPTARG ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
[ "$#" -eq 2 ] || usage
study=$1 shards=$2
case "$shards" in ''|*[!0-9]*|0) echo "study-parallel: SHARDS must be a positive integer" >&2; exit 2 ;; esac

if [ -z "$cli" ]; then
  here=$(cd "$(dirname "$0")/.." && pwd)
  if [ -x "$here/build/release/cli/quorvane-cli" ]; then
    cli=$here/build/release/cli/quorvane-cli
  else
    cli=$(command -v quorvane-cli) || { echo "study-parallel: no quorvane-cli found; give it with -c" >&2; exit 2; }
  fi
fi
command -v parallel >/dev/null || { echo "study-parallel: GNU parallel is missing (scripts/install-deps.sh)" >&2; exit 2; }

mkdir -p "$out"
# Absolute paths, so the jobs find the files wherever parallel starts them.
out=$(cd "$out" && pwd)
study=$(cd "$(dirname "$study")" && pwd)/$(basename "$study")
cli=$(cd "$(dirname "$cli")" && pwd)/$(basename "$cli")

options=(--halt now,fail=1)
[ -n "$jobs" ] && options+=(-j "$jobs")
[ -n "$hosts" ] && options+=(-S "$hosts")

seq 0 $((shards - 1)) | parallel "${options[@]}" \
  "'$cli' study '$study' --shard {}/$shards --csv '$out/shard-{}.csv' --resume --threads $threads > '$out/shard-{}.json'"

files=()
for i in $(seq 0 $((shards - 1))); do files+=("$out/shard-$i.csv"); done
"$cli" merge "${files[@]}" --csv "$out/study.csv" --svg "$out/study.svg" > "$out/summary.json"
cat "$out/summary.json"
