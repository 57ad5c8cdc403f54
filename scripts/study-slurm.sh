#!/usr/bin/env bash
# Submits a study to Slurm as a job array of N shards (array task I runs --shard I/N) and a merge
# job that starts when every shard has succeeded. The results land in DIR: shard-I.csv per task,
# then study.csv (with study.csv.study.json), study.svg and summary.json from the merge.
#
#   scripts/study-slurm.sh [options] STUDY.json SHARDS
#     -o DIR       output folder on a file system every node sees (default: study-out)
#     -t THREADS   threads per shard, also asked of Slurm as --cpus-per-task (default: 1)
#     -c CLI       the quorvane-cli program, at a path every node sees (default: on PATH)
#     -a ARGS      more sbatch arguments for both jobs, e.g. "--partition=short --time=01:00:00"
#     -n           print the sbatch commands instead of submitting them
#
# A shard that was cut short (time limit, preemption) keeps its finished trials; submitting the
# same study again continues every shard where it stopped (--resume).
set -euo pipefail

usage() { sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }

out=study-out threads=1 cli="" extra="" dry=""
while getopts "o:t:c:a:nh" opt; do
  case "$opt" in
    o) out=$OPTARG ;; t) threads=$OPTARG ;; c) cli=$OPTARG ;; a) extra=$OPTARG ;; n) dry=1 ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
[ "$#" -eq 2 ] || usage
study=$1 shards=$2
case "$shards" in ''|*[!0-9]*|0) echo "study-slurm: SHARDS must be a positive integer" >&2; exit 2 ;; esac
if [ -z "$cli" ]; then
  cli=$(command -v quorvane-cli) || { echo "study-slurm: no quorvane-cli on PATH; give it with -c" >&2; exit 2; }
fi

mkdir -p "$out"
out=$(cd "$out" && pwd)
study=$(cd "$(dirname "$study")" && pwd)/$(basename "$study")
cli=$(cd "$(dirname "$cli")" && pwd)/$(basename "$cli")
read -r -a sbatch_extra <<< "$extra"

# SLURM_ARRAY_TASK_ID is expanded by each task's shell on its node, hence the dollar kept literal here.
id='${SLURM_ARRAY_TASK_ID}'
task="\"$cli\" study \"$study\" --shard $id/$shards --csv \"$out/shard-$id.csv\""
task+=" --resume --threads $threads > \"$out/shard-$id.json\""
files=""
for i in $(seq 0 $((shards - 1))); do files+=" '$out/shard-$i.csv'"; done
merge="'$cli' merge$files --csv '$out/study.csv' --svg '$out/study.svg' > '$out/summary.json'"

array=(sbatch --parsable --job-name=quorvane-study --array=0-$((shards - 1)) --cpus-per-task="$threads"
       --output="$out/slurm-%A_%a.out" "${sbatch_extra[@]}" --wrap="$task")
if [ -n "$dry" ]; then
  printf '%q ' "${array[@]}"; echo
  printf '%q ' sbatch --parsable --job-name=quorvane-merge --dependency=afterok:JOBID \
    --output="$out/slurm-merge-%j.out" "${sbatch_extra[@]}" --wrap="$merge"; echo
  exit 0
fi
command -v sbatch >/dev/null || { echo "study-slurm: sbatch not found (run this on the cluster's login node)" >&2; exit 2; }
jobid=$("${array[@]}")
jobid=${jobid%%;*}
mergeid=$(sbatch --parsable --job-name=quorvane-merge --dependency=afterok:"$jobid" \
  --output="$out/slurm-merge-%j.out" "${sbatch_extra[@]}" --wrap="$merge")
echo "study-slurm: shards in job array $jobid, merge in job ${mergeid%%;*}; results in $out"
