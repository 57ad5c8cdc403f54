#!/usr/bin/env bash
# A small study run as three shards through scripts/study-parallel.sh (GNU parallel on this
# machine) and through scripts/study-slurm.sh (with a stand-in sbatch that runs the array's tasks
# here, then the merge; and as the commands it prints with -n, pasted into a shell) must give the
# bytes one process gives: rows, their study file, the curves and the summary. So must a longer
# study whose GNU parallel run lost a shard to a kill, once the script is run again. A refused
# sbatch leaves no folder behind, and without -c both scripts find the build tree's tool.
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
"$scripts/study-slurm.sh" -n -c "$cli" -o pasted study.json 3 > pasted.sh
[ ! -e pasted ] || { echo "FAIL (Slurm -n): the output folder was created" >&2; exit 1; }
PATH=$PWD/bin:$PATH bash -e pasted.sh
same "Slurm -n pasted" pasted

# Names holding quotes, blanks and shell code are only names, for either script; an option's bad
# value is refused before anything runs. Nothing here may run `touch PWNED`.
odd="it's \$(touch PWNED) a \"folder\""
mkdir "$odd"
cp study.json "$odd/st'udy \$(touch PWNED).json"
"$scripts/study-parallel.sh" -c "$cli" -o "q'\$(touch PWNED)'q" -j 3 "$odd/st'udy \$(touch PWNED).json" 3 > odd.stdout
cmp -s odd.stdout one.json || { echo "FAIL (parallel, odd names): printed summary differs" >&2; exit 1; }
same "GNU parallel, odd names" "q'\$(touch PWNED)'q"
PATH=$PWD/bin:$PATH "$scripts/study-slurm.sh" -c "$cli" -o "$odd/slurm" "$odd/st'udy \$(touch PWNED).json" 3 > /dev/null
same "Slurm array, odd names" "$odd/slurm"
for bad in "-t|1; touch PWNED" "-t|0" "-t|01" "-t|1025" "-j|3; touch PWNED" "-j|0" "-S|a b;touch PWNED" \
           "-c|$work/no-such-cli"; do
  option=${bad%%|*} value=${bad#*|}
  if "$scripts/study-parallel.sh" -c "$cli" -o refused "$option" "$value" study.json 3 > /dev/null 2> refused.err; then
    echo "FAIL (parallel): $option '$value' was taken" >&2; exit 1
  fi
  grep -q "^study-parallel: .*$option" refused.err || { echo "FAIL (parallel): $option '$value': $(cat refused.err)" >&2; exit 1; }
done
for bad in "-t|1; touch PWNED" "-c|$work/no-such-cli"; do
  option=${bad%%|*} value=${bad#*|}
  if PATH=$PWD/bin:$PATH "$scripts/study-slurm.sh" -c "$cli" -o refused "$option" "$value" study.json 3 > /dev/null 2>&1; then
    echo "FAIL (Slurm): $option '$value' was taken" >&2; exit 1
  fi
done
if "$scripts/study-parallel.sh" -c "$cli" -o refused study.json 08 > /dev/null 2>&1; then
  echo "FAIL (parallel): SHARDS 08 was taken" >&2; exit 1
fi
[ ! -e refused ] || { echo "FAIL: a refused run created its output folder" >&2; exit 1; }
if find "$work" -name PWNED | grep -q .; then
  echo "FAIL: a name was run as a command (PWNED exists)" >&2; exit 1
fi

# An sbatch that refuses (no cluster, a bad option): a new folder is taken back, an existing one
# is left as it was, and nothing says a job was submitted.
mkdir refusing existing
printf '#!/bin/sh\necho "sbatch: error: Batch job submission failed" >&2\nexit 1\n' > refusing/sbatch
chmod +x refusing/sbatch
for dir in fresh existing; do
  if PATH=$PWD/refusing:$PATH "$scripts/study-slurm.sh" -c "$cli" -o "$dir" study.json 3 > refused.out 2>&1; then
    echo "FAIL (Slurm refused, $dir): the script succeeded" >&2; exit 1
  fi
  grep -q "Batch job submission failed" refused.out || { echo "FAIL (Slurm refused, $dir): sbatch's reason not shown" >&2; exit 1; }
done
[ ! -e fresh ] || { echo "FAIL (Slurm refused): the new folder was left behind" >&2; exit 1; }
[ -z "$(ls -A existing)" ] || { echo "FAIL (Slurm refused): left in the existing folder: $(ls -A existing)" >&2; exit 1; }

# Without -c, both scripts take the tool of the build tree beside them.
mkdir -p tree/scripts tree/build/release/cli
cp "$scripts"/study-parallel.sh "$scripts"/study-slurm.sh tree/scripts/
ln -s "$cli" tree/build/release/cli/quorvane-cli
tree/scripts/study-slurm.sh -n -o found study.json 3 > found.sh
grep -qF "$work/tree/build/release/cli/quorvane-cli" found.sh ||
  { echo "FAIL (Slurm, no -c): the build tree's tool is not the one run" >&2; exit 1; }
tree/scripts/study-parallel.sh -o found study.json 3 > found.json
cmp -s found.json one.json || { echo "FAIL (parallel, no -c): the build tree's tool gave another summary" >&2; exit 1; }

# Shard 1 is stopped once it has kept a trial, then killed, so that it is cut short however fast
# this machine is; GNU parallel then ends the other shards too.
cat > long.json <<'JSON'
{"params": "Another", "geometry": {"AMid": 5000, "BMid": 10000, "BMax": 20000, "TMin": 40, "TMax": 400},
 "random_pattern_length": 5, "noise": [0, 100], "counts": ["known", "unknown"], "trials": 30, "seed": 11}
JSON
"$cli" study long.json --csv one.csv --svg one.svg > one.json
"$scripts/study-parallel.sh" -c "$cli" -o cut -j 3 long.json 3 > /dev/null 2>&1 &
runner=$!
pid=""
for _ in $(seq 600); do
  if [ -f cut/shard-1.csv ] && [ "$(wc -l < cut/shard-1.csv)" -ge 2 ]; then
    pid=$(pgrep -f -- "study $work/long.json --shard 1/3 ") && break
  fi
  sleep 0.1
done
[ -n "$pid" ] || { echo "FAIL (parallel cut short): shard 1 was never seen running with a trial kept" >&2; exit 1; }
kill -STOP "$pid" && kill -KILL "$pid" ||
  { echo "FAIL (parallel cut short): shard 1 ended before it could be killed" >&2; exit 1; }
if wait "$runner"; then echo "FAIL (parallel cut short): the run went on past a killed shard" >&2; exit 1; fi
[ ! -s cut/shard-1.json ] || { echo "FAIL (parallel cut short): shard 1 finished before it was stopped" >&2; exit 1; }
"$scripts/study-parallel.sh" -c "$cli" -o cut -j 3 long.json 3 > /dev/null
same "GNU parallel cut short, run again" cut
echo "study scripts: GNU parallel and Slurm shards merged equal the single process, also after a kill"
