#!/usr/bin/env bash
# scripts/study-slurm.sh on a real one-node Slurm started here: munged, slurmctld and slurmd from
# Debian's packages, on a configuration made in a temporary folder (processes tracked through
# /proc, no task plugin, no accounting: it runs as root without systemd or cgroups).
#  - Three shards merge to one process's bytes; running the script again while they are held in
#    the queue submits no shard twice and leaves one merge job, not two.
#  - A longer study with one array task cancelled while it runs: the merge still runs, fails and
#    names the shard to continue; the script run again runs only that shard, the merge gives one
#    process's bytes, and the queue is left empty.
#  - More shards than the cluster's MaxArraySize are refused.
# Every wait is bounded and checks that the three daemons still run, so a daemon that dies fails
# the test within seconds, naming it, with the daemons' logs.
# Skips (status 77) where it cannot run: not root, or no Slurm or munge programs.
#   slurm_cluster_test.sh QUORVANE_CLI SCRIPTS_DIR
set -euo pipefail
cli=$1 scripts=$2
PATH=$PATH:/usr/sbin:/sbin

skip() { echo "SKIP: $*"; exit 77; }
[ "$EUID" -eq 0 ] || skip "starting munged, slurmctld and slurmd needs root"
for p in munged slurmctld slurmd sbatch squeue scancel scontrol sinfo; do
  command -v "$p" >/dev/null || skip "no $p (scripts/install-deps.sh installs slurm-wlm and munge)"
done

fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
# munged wants every folder above its socket open to all.
chmod 755 "$work"
daemons=()
names=()
cleanup() {
  local status=$? pid
  # Jobs are cancelled, and their end awaited for at most half a minute, only while every daemon
  # runs: without its controller or its node a job never leaves the queue.
  local running=${#daemons[@]}
  for pid in "${daemons[@]}"; do kill -0 "$pid" 2>/dev/null || running=0; done
  if [ "$running" -eq 3 ]; then
    timeout 10 scancel --user=root 2>/dev/null || true
    local deadline=$((SECONDS + 30))
    while [ "$SECONDS" -lt "$deadline" ] && [ -n "$(timeout 5 squeue --noheader 2>/dev/null)" ]; do sleep 1; done
  fi
  for pid in "${daemons[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${daemons[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
  done
  if [ "$status" -ne 0 ]; then
    for log in "$work"/*.log; do echo "--- $log" >&2; tail -n 40 "$log" >&2; done
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# started NAME: records the daemon just started in the background.
started() { daemons+=($!); names+=("$1"); }
# Fails naming the first daemon that is no longer running.
alive() {
  local i
  for i in "${!daemons[@]}"; do
    kill -0 "${daemons[$i]}" 2>/dev/null || fail "${names[$i]} is no longer running${1:+ ($1)}"
  done
}
# A client command given at most `seconds`: with a controller gone, Slurm's clients retry for long.
bounded() { local seconds=$1; shift; timeout --kill-after=5 "$seconds" "$@"; }

# Two free ports: nothing answers on them.
port() {
  local p
  for _ in $(seq 100); do
    p=$((20000 + RANDOM % 30000))
    (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null || { echo "$p"; return; }
  done
  fail "no free port"
}
ctld_port=$(port) slurmd_port=$(port)
[ "$ctld_port" != "$slurmd_port" ] || slurmd_port=$((ctld_port + 1))

mkdir -m 755 "$work/munge"
mkdir "$work/state" "$work/spool"
dd if=/dev/urandom of="$work/munge/munge.key" bs=1024 count=1 status=none
chown root:root "$work/munge/munge.key"
chmod 0400 "$work/munge/munge.key"
socket=$work/munge/munge.socket

cat > "$work/slurm.conf" <<CONF
ClusterName=quorvane-test
SlurmctldHost=localhost
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$socket
SlurmUser=root
SlurmdUser=root
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
SwitchType=switch/none
MailProg=/bin/true
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
ReturnToService=2
KillWait=5
MaxArraySize=8
NodeName=localhost NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=test Nodes=localhost Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF=$work/slurm.conf

munged --foreground --key-file="$work/munge/munge.key" --socket="$socket" --pid-file="$work/munged.pid" \
  --seed-file="$work/munged.seed" --log-file="$work/munged.log" 2>>"$work/munged.log" &
started munged
for _ in $(seq 50); do [ -S "$socket" ] && break; alive "starting"; sleep 0.1; done
[ -S "$socket" ] || fail "munged made no socket within 5 s"
slurmctld -D -i >>"$work/slurmctld.log" 2>&1 &
started slurmctld
slurmd -D -N localhost >>"$work/slurmd.log" 2>&1 &
started slurmd
node_state() { bounded 10 sinfo --noheader --nodes=localhost --format=%T 2>/dev/null || true; }
deadline=$((SECONDS + 60))
until [ "$(node_state)" = idle ]; do
  alive "waiting for the node"
  [ "$SECONDS" -lt "$deadline" ] || fail "the node never became idle within 60 s"
  sleep 1
done

# Waits for the queue to empty; a job that would wait for good fails the test.
drained() {
  local what=$1 deadline=$((SECONDS + $2)) queue
  while [ "$SECONDS" -lt "$deadline" ]; do
    alive "$what"
    queue=$(bounded 10 squeue --noheader --format=%r) || fail "$what: squeue did not answer"
    [ -z "$queue" ] && return 0
    ! grep -q DependencyNeverSatisfied <<<"$queue" || break
    sleep 1
  done
  bounded 10 squeue --format='%i %j %T %r' >&2 || true
  fail "$what: jobs still in the queue, or waiting for good"
}

same() {  # same LABEL DIR ONE: DIR's merged files equal the single process's ONE.*
  local label=$1 dir=$2 one=$3
  cmp "$dir/study.csv" "$one.csv" && cmp "$dir/study.csv.study.json" "$one.csv.study.json" &&
    cmp "$dir/study.svg" "$one.svg" && cmp "$dir/summary.json" "$one.json" ||
    fail "$label: the merge differs from one process"
}

cd "$work"
submit() { alive "submitting"; bounded 120 "$scripts/study-slurm.sh" -c "$cli" "$@" > /dev/null || fail "submitting $*"; }
array_job() { bounded 10 squeue --noheader --name=quorvane-study --format=%F | sort -u; }
in_queue() { bounded 10 squeue --noheader --array --name="$1" | wc -l; }
task_logs() { find "$1" -name 'slurm-*_*.out' | wc -l; }

cat > small.json <<'JSON'
{"params": "600 (Standard)", "random_pattern_length": 3, "noise": {"from": 0, "to": 300, "step": 150},
 "counts": ["known", "unknown"], "trials": 7, "seed": 2024}
JSON
"$cli" study small.json --csv one_small.csv --svg one_small.svg > one_small.json
# Held, so that the second run surely finds them waiting.
submit -o small -a "--comment=two words" small.json 3 -- --hold
[ "$(bounded 10 squeue --noheader --format=%k | sort -u)" = "two words" ] || fail "an sbatch option was not passed as given"
submit -o small small.json 3
[ "$(in_queue quorvane-study)" -eq 3 ] || fail "three shards: the second run submitted waiting shards again"
[ "$(in_queue quorvane-merge)" -eq 1 ] || fail "three shards: the second run left the first merge job waiting"
bounded 10 scontrol release "$(array_job)"
drained "three shards" 120
same "three shards" small one_small

cat > long.json <<'JSON'
{"params": "Another", "geometry": {"AMid": 5000, "BMid": 10000, "BMax": 20000, "TMin": 40, "TMax": 400},
 "random_pattern_length": 5, "noise": [0, 100], "counts": ["known", "unknown"], "trials": 30, "seed": 11}
JSON
"$cli" study long.json --csv one_long.csv --svg one_long.svg > one_long.json
submit -o long long.json 3
task="$(array_job)_1"
# Task 1 is stopped once it has kept a trial, so that the cancel finds it mid-study however fast
# this machine is (Slurm wakes a stopped task before it signals it to end).
pids=""
deadline=$((SECONDS + 60))
while [ "$SECONDS" -lt "$deadline" ]; do
  alive "waiting for task $task"
  if [ -f long/shard-1.csv ] && [ "$(wc -l < long/shard-1.csv)" -ge 2 ]; then
    pids=$(bounded 10 scontrol listpids "$(bounded 10 squeue --noheader --jobs="$task" --format=%A)" 2>/dev/null |
           awk 'NR > 1 { print $1 }') || pids=""
    [ -n "$pids" ] && break
  fi
  sleep 0.1
done
[ -n "$pids" ] || fail "task $task was never seen running with a trial kept"
kill -STOP $pids || fail "task $task ended before it could be stopped"
bounded 10 scancel "$task"
# The merge runs whatever became of the shards, so the queue empties by itself.
drained "a cancelled shard" 300
[ ! -s long/shard-1.json ] || fail "shard 1 finished before it was stopped: the study is too short here"
grep -q "shards not finished: 1 (" long/slurm-merge-*.out || fail "the merge's log does not name shard 1 to continue"
submit -o long long.json 3
drained "the cancelled shard continued" 300
[ "$(task_logs long)" -eq 4 ] || fail "the second run did not submit exactly the unfinished shard"
same "a cancelled shard continued" long one_long

! bounded 60 "$scripts/study-slurm.sh" -c "$cli" -o big small.json 9 2> big.err || fail "9 shards were submitted past MaxArraySize 8"
grep -q "MaxArraySize is 8" big.err || fail "the refusal does not say the limit: $(cat big.err)"
[ ! -e big ] || fail "a refused study left its folder"
[ -z "$(bounded 10 squeue --noheader)" ] || fail "jobs left in the queue"
echo "slurm cluster: shards merged equal one process, a cancelled shard continued, the limit refused"
