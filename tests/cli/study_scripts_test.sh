#!/usr/bin/env bash
# A small study run as three shards through scripts/study-parallel.sh (GNU parallel on this
# machine) and through scripts/study-slurm.sh (with a stand-in sbatch that runs the array's tasks
# here, then the merge) must give the bytes one process gives: rows, their study file, the curves
# and the summary.
#   study_scripts_test.sh QUORVANE_CLI SCRIPTS_DIR
set -euo pipefail
cli=$1 scripts=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

cat > study.json <<'JSON'
{"params": "600 (Standard)", "random_pattern_length": 3, "noise": {"from": 0, "to": 300, "step": 150},
 "counts": ["known", "unknown"], "trials": 7, "seed": 2024}
JSON
"$cli" study study.json --csv one.csv --svg one.svg --threads 2 > one.json

same() {  # same LABEL DIR: the merged files in DIR equal the single process's
  local label=$1 dir=$2 status=0
  for pair in "study.csv one.csv" "study.csv.study.json one.csv.study.json" "study.svg one.svg" \
              "summary.json one.json"; do
    set -- $pair
    if ! cmp -s "$dir/$1" "$2"; then
      echo "FAIL ($label): $dir/$1 differs from the single-process $2" >&2
      status=1
    fi
  done
  return $status
}

"$scripts/study-parallel.sh" -c "$cli" -o par -j 3 study.json 3 > par.stdout
cmp -s par.stdout one.json || { echo "FAIL (parallel): printed summary differs" >&2; exit 1; }
same "GNU parallel" par

# A stand-in for Slurm's sbatch: runs every task of --array=0-M with its SLURM_ARRAY_TASK_ID, or
# the single job, at once and in order, which a dependency afterok allows.
mkdir bin
cat > bin/sbatch <<'SH'
#!/usr/bin/env bash
array="" wrap=""
for a in "$@"; do
  case "$a" in --array=*) array=${a#--array=} ;; --wrap=*) wrap=${a#--wrap=} ;; esac
done
if [ -n "$array" ]; then
  for i in $(seq "${array%-*}" "${array#*-}"); do SLURM_ARRAY_TASK_ID=$i sh -c "$wrap" || exit 1; done
else
  sh -c "$wrap" || exit 1
fi
echo $$
SH
chmod +x bin/sbatch
PATH=$PWD/bin:$PATH "$scripts/study-slurm.sh" -c "$cli" -o slurm study.json 3 > slurm.stdout
same "Slurm array" slurm
echo "study scripts: GNU parallel and Slurm shards merged equal the single process"
