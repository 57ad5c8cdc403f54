#!/usr/bin/env bash
# Submits a study to Slurm as a job array of N shards (array task I runs --shard I/N) and a merge
# job that runs once the shards have ended, however they ended. The results land in DIR:
# shard-I.csv per task, then study.csv (with study.csv.study.json), study.svg and summary.json from
# the merge. A merge that finds a shard cut short says in its log which shards to continue.
#
#   scripts/study-slurm.sh [options] STUDY.json SHARDS [-- SBATCH_OPTION...]
#     -o DIR       output folder on a file system every node sees (default: study-out)
#     -t THREADS   threads per shard, also asked of Slurm as --cpus-per-task (default: 1)
#     -c CLI       the quorvane-cli program, at a path every node sees (default: quorvane-cli
#                  beside this script's build, else on PATH)
#     -a OPTION    one more sbatch option for both jobs, passed as it is (repeatable), e.g.
#                  -a --partition=short -a --time=01:00:00; the words after -- are passed too
#     -n           print the commands (paste-able) instead of running them; creates nothing
#
# Running it again with the same arguments continues the study: it submits only the shards that
# are neither finished nor still in the queue (each resumes where it stopped), and a new merge in
# place of the one it submitted before, if that one still waits. DIR/slurm-jobs lists the jobs
# submitted for DIR.
set -euo pipefail

usage() { sed -n '2,19p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
fail() { echo "study-slurm: $*" >&2; exit 2; }

out=study-out threads=1 cli="" dry=""
extra=()
while getopts "o:t:c:a:nh" opt; do
  case "$opt" in
    o) out=$OPTARG ;; t) threads=$OPTARG ;; c) cli=$OPTARG ;; a) extra+=("$OPTARG") ;; n) dry=1 ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
[ "$#" -ge 2 ] || usage
study=$1 shards=$2
shift 2
if [ "$#" -gt 0 ]; then
  [ "$1" = "--" ] || usage
  shift
  extra+=("$@")
fi
case "$shards" in ''|*[!0-9]*|0*) fail "SHARDS must be a positive integer" ;; esac
case "$threads" in ''|*[!0-9]*|0*) fail "-t THREADS must be a positive integer" ;; esac
[ "$threads" -le 1024 ] || fail "-t THREADS must be at most 1024"
[ -f "$study" ] || fail "no study file $study"
if [ -z "$cli" ]; then
  here=$(cd "$(dirname "$0")/.." && pwd)
  if [ -x "$here/build/release/cli/quorvane-cli" ]; then
    cli=$here/build/release/cli/quorvane-cli
  else
    cli=$(command -v quorvane-cli) || fail "no quorvane-cli found; give it with -c"
  fi
elif [ -z "$dry" ] && [ ! -x "$cli" ]; then
  fail "-c $cli is not an executable program"
fi

# Absolute paths, so the jobs find the files from wherever Slurm starts them; the folder may not
# exist yet (and -n does not create it).
absolute() { case "$1" in /*) printf '%s' "$1" ;; *) printf '%s/%s' "$PWD" "$1" ;; esac; }
out=$(absolute "$out") study=$(absolute "$study") cli=$(absolute "$cli")
jobs_file=$out/slurm-jobs study_copy=$out/slurm-study.json

# Array task ids run from 0 to MaxArraySize - 1.
if command -v scontrol >/dev/null; then
  max=$(scontrol show config 2>/dev/null | awk '$1 == "MaxArraySize" { print $3 }') || max=""
  if [ -n "$max" ] && [ "$shards" -gt "$max" ]; then
    fail "$shards shards, but this cluster's MaxArraySize is $max (array task ids 0 to $((max - 1))); ask for at most $max shards"
  fi
fi

# A folder started for one study and shard count continues only that one.
if [ -f "$jobs_file" ]; then
  if [ "$(head -n 1 "$jobs_file")" != "shards $shards" ] || ! cmp -s "$study" "$study_copy"; then
    fail "$out holds the shards of another study or shard count ($study_copy, $jobs_file); give another -o"
  fi
fi

# What the jobs recorded for this folder are doing: shards still in the queue are left to run,
# a merge still waiting is replaced.
declare -A queued=()
waiting_arrays=() stale_merges=()
if [ -f "$jobs_file" ]; then
  command -v squeue >/dev/null || fail "squeue not found (run this on the cluster's login node)"
  declare -A mine=()
  while read -r kind id; do
    case "$kind" in array|merge) mine[$id]=$kind ;; esac
  done < "$jobs_file"
  queue=$(squeue --noheader --array --user="$(id -un)" --format='%F %K %T') || fail "squeue failed"
  declare -A array_in_queue=()
  while read -r id task state; do
    [ -n "$id" ] || continue
    case "${mine[$id]:-}" in
      array) queued[$task]=1 array_in_queue[$id]=1 ;;
      merge)
        [ "$state" = PENDING ] || fail "merge job $id of $out is $state; run this again once it has ended"
        stale_merges+=("$id") ;;
    esac
  done <<< "$queue"
  waiting_arrays=("${!array_in_queue[@]}")
fi

todo=()
for i in $(seq 0 $((shards - 1))); do
  [ -s "$out/shard-$i.json" ] || [ -n "${queued[$i]:-}" ] || todo+=("$i")
done

# "0,2-5,9": the array indices of the shards to run.
ranges() {
  local spec="" from=$1 to=$1 i
  shift
  for i in "$@" ""; do
    if [ -n "$i" ] && [ "$i" -eq $((to + 1)) ]; then to=$i; continue; fi
    spec+=${spec:+,}$from
    [ "$to" -gt "$from" ] && spec+=-$to
    from=$i to=$i
  done
  printf '%s' "$spec"
}

# Quoting for sh, kept readable: a word as it is where that is safe, else in quotes.
sq() { printf "'%s'" "${1//\'/\'\\\'\'}"; }
dq() { case "$1" in *[\"\$\`\\]*) sq "$1" ;; *) printf '"%s"' "$1" ;; esac; }
words() {
  local w sep=""
  for w in "$@"; do
    case "$w" in
      *[!A-Za-z0-9_./=:,%+@-]*|'') printf '%s' "$sep"; sq "$w" ;;
      *) printf '%s%s' "$sep" "$w" ;;
    esac
    sep=" "
  done
}
# What this run created before its first job was accepted: taken back if no job is, so a refused
# submission leaves the folder as it was.
made_out="" made_jobs_file=""
undo() {
  [ -z "$shards_job$merge_job" ] || return 0
  if [ -n "$made_jobs_file" ]; then rm -f "$jobs_file" "$study_copy"; fi
  if [ -n "$made_out" ]; then rmdir "$out" 2>/dev/null || true; fi
}
# Each step is a line of shell: printed with -n, run otherwise, so what is printed is what runs.
step() {
  if [ -n "$dry" ]; then
    printf '%s\n' "$1"
  else
    eval "$1" || { undo; fail "failed: $1"; }
  fi
}

if [ "${#todo[@]}" -eq 0 ] && [ "${#waiting_arrays[@]}" -eq 0 ] && [ "${#stale_merges[@]}" -eq 0 ] &&
   [ -s "$out/summary.json" ]; then
  echo "study-slurm: every shard finished and merged; results in $out"
  exit 0
fi

[ -n "$dry" ] || command -v sbatch >/dev/null || fail "sbatch not found (run this on the cluster's login node)"
shards_job="" merge_job=""  # set by the steps that submit them
if [ ! -f "$jobs_file" ]; then
  [ -e "$out" ] || made_out=1
  made_jobs_file=1
  step "mkdir -p $(words "$out") && cp $(words "$study" "$study_copy") && echo 'shards $shards' > $(words "$jobs_file")"
fi
for id in "${stale_merges[@]}"; do
  step "scancel $id"
done

after=("${waiting_arrays[@]}")
if [ "${#todo[@]}" -gt 0 ]; then
  # The task's shell expands SLURM_ARRAY_TASK_ID on its node. The shard's JSON stays empty until
  # the shard has finished, which is how a later run and the merge tell the finished ones.
  id='$SLURM_ARRAY_TASK_ID'
  task="cd $(dq "$out") && exec $(dq "$cli") study $(dq "$study_copy") --shard $id/$shards --csv shard-$id.csv"
  task+=" --resume --threads $threads > shard-$id.json"
  step "shards_job=\$($(words sbatch --parsable --job-name=quorvane-study --array="$(ranges "${todo[@]}")" \
    --cpus-per-task="$threads" --output="$out/slurm-%A_%a.out" "${extra[@]}" --wrap="$task")) &&
shards_job=\${shards_job%%;*} && echo \"array \$shards_job\" >> $(words "$jobs_file")"
  after+=('$shards_job')
fi

merge="cd $(dq "$out") || exit 1; i=0; left=; set --"
merge+="; while [ \$i -lt $shards ]; do set -- \"\$@\" shard-\$i.csv; [ -s shard-\$i.json ] || left=\"\$left \$i\"; i=\$((i + 1)); done"
merge+="; if $(dq "$cli") merge \"\$@\" --csv study.csv --svg study.svg > summary.json.part"
merge+="; then mv -f summary.json.part summary.json; else rm -f summary.json.part"
merge+="; [ -z \"\$left\" ] || echo \"quorvane-merge: shards not finished:\$left (run the same study-slurm.sh command again to continue them)\" >&2"
merge+="; exit 1; fi"
dependency=()
if [ "${#after[@]}" -gt 0 ]; then
  dependency=(--dependency="afterany$(printf ':%s' "${after[@]}")")
fi
# The dependency may name $shards_job, so it stays outside the quoting of the other words.
step "merge_job=\$(sbatch ${dependency[*]:-} $(words --parsable --job-name=quorvane-merge \
  --output="$out/slurm-merge-%j.out" "${extra[@]}" --wrap="$merge")) &&
merge_job=\${merge_job%%;*} && echo \"merge \$merge_job\" >> $(words "$jobs_file")"

if [ -z "$dry" ]; then
  said="study-slurm:"
  [ "${#todo[@]}" -eq 0 ] || said+=" shards $(ranges "${todo[@]}") in job array $shards_job;"
  [ "${#waiting_arrays[@]}" -eq 0 ] || said+=" shards still queued in job ${waiting_arrays[*]};"
  echo "$said merge in job $merge_job; results in $out"
fi
