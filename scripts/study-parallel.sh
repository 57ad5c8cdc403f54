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
fail() { echo "study-parallel: $*" >&2; exit 2; }
# Every value is checked here: none reaches a command line but as an argument of its own.
case "$shards" in ''|*[!0-9]*|0*) fail "SHARDS must be a positive integer" ;; esac
case "$threads" in ''|*[!0-9]*|0*) fail "-t THREADS must be a positive integer" ;; esac
[ "$threads" -le 1024 ] || fail "-t THREADS must be at most 1024"
if [ -n "$jobs" ]; then
  case "$jobs" in ''|*[!0-9]*|0*) fail "-j JOBS must be a positive integer" ;; esac
fi
if [ -n "$hosts" ]; then
  # GNU parallel's --sshlogin list: [N/][user@]host[:port], comma-separated, or ":" for this machine.
  case "$hosts" in *[!A-Za-z0-9_.@:/,+-]*) fail "-S HOSTS may hold only [N/][user@]host[:port] entries separated by commas" ;; esac
fi
[ -f "$study" ] && [ -r "$study" ] || fail "no readable study file $study"
[ -z "$cli" ] || [ -x "$cli" ] || fail "-c $cli is not an executable program"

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

# The names reach each job as variables (--env carries them over ssh too) and the shard number as
# the one argument parallel puts in; -q passes the job's words as they are, so no name is ever
# read as shell code and none is looked at for parallel's {} either.
export QUORVANE_STUDY_CLI=$cli QUORVANE_STUDY_FILE=$study QUORVANE_STUDY_OUT=$out
export QUORVANE_STUDY_SHARDS=$shards QUORVANE_STUDY_THREADS=$threads
for name in CLI FILE OUT SHARDS THREADS; do options+=(--env "QUORVANE_STUDY_$name"); done
# shellcheck disable=SC2016  # expanded by the job's own shell
job='"$QUORVANE_STUDY_CLI" study "$QUORVANE_STUDY_FILE" --shard "$1/$QUORVANE_STUDY_SHARDS" --csv "$QUORVANE_STUDY_OUT/shard-$1.csv" --resume --threads "$QUORVANE_STUDY_THREADS" > "$QUORVANE_STUDY_OUT/shard-$1.json"'
parallel "${options[@]}" -q bash -c "$job" shard {} ::: $(seq 0 $((shards - 1)))

files=()
for i in $(seq 0 $((shards - 1))); do files+=("$out/shard-$i.csv"); done
"$cli" merge "${files[@]}" --csv "$out/study.csv" --svg "$out/study.svg" > "$out/summary.json"
cat "$out/summary.json"
