#!/usr/bin/env bash
# Kills multi-record runs (orbit file update and delete) at random moments
# and checks what they leave: either the family as it was before the run or
# as the whole run makes it, and `orbit file check` saying so. A family the
# check calls damaged must come back whole with `orbit file rebuild` and
# hold the records of before or after the run; a family the check calls
# sound while it holds anything else is a failure.
#
# usage: scripts/multi_kill_test.sh [TRIALS] [RECORDS]   (default 200, 8000)
#        ORBIT=build/orbit  the binary to test
#
# Each trial takes one of three runs: an update of a field that is not a
# key, an update of the key that moves a third of the index entries to its
# end (blocks split), and a delete of a third of the records. The moment of
# the kill is drawn between 0 and the run's own duration.
set -euo pipefail
cd "$(dirname "$0")/.."
trials=${1:-200}
records=${2:-8000}
orbit=$(realpath "${ORBIT:-build/orbit}")
screen=$(realpath build/default-home/C/PRODUCT.SCR)
[ -x "$orbit" ] && [ -f "$screen" ] || { echo "build first (cmake --build build)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/orbit-multi-kill.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/pristine"
cp "$screen" "$work/pristine/PRODUCT.SCR"
python3 - "$work/pristine/data.csv" "$records" <<'EOF'
import random, sys
path, n = sys.argv[1], int(sys.argv[2])
rng = random.Random(11)
items = rng.sample(range(10000, 99999), n)
cats = ["KITCHEN", "GARDEN", "HOUSEHOLD"]
with open(path, "w", newline="") as f:
    f.write("ITEM NO,DESCRIPTION,CATEGORY,UNIT PRICE,UNIT,ON HAND,REORDER AT\r\n")
    for i, k in enumerate(items):
        f.write(f"P{k},ITEM NUMBER {k},{cats[k % 3]},{k % 97}.95,EA,{k % 500},50\r\n")
EOF
(cd "$work/pristine" && "$orbit" file import PRODUCT.SCR data.csv >/dev/null)

runs=(
  "update PRODUCT.SCR --where #4=GARDEN --set 3=**CHANGED"
  "update PRODUCT.SCR --where #4=GARDEN --set 2=Z"
  "delete PRODUCT.SCR --where #4=GARDEN"
)

fresh() {
  rm -rf "$work/t"
  cp -r "$work/pristine" "$work/t"
}

# The export of the family before and after each uninterrupted run, and
# how long the run takes (microseconds).
fresh
(cd "$work/t" && "$orbit" file export PRODUCT.SCR before.csv)
mv "$work/t/before.csv" "$work/before.csv"
declare -a took
for r in 0 1 2; do
  fresh
  start=$(date +%s%N)
  (cd "$work/t" && $orbit file ${runs[$r]} >/dev/null)
  took[$r]=$(( ($(date +%s%N) - start) / 1000 ))
  (cd "$work/t" && "$orbit" file export PRODUCT.SCR "$work/after$r.csv")
done

failures=0
sound=0
damaged=0
for ((t = 1; t <= trials; t++)); do
  r=$((RANDOM % 3))
  fresh
  delay=$(( (RANDOM * 32768 + RANDOM) % (took[r] + 1) ))
  (cd "$work/t" && exec $orbit file ${runs[$r]} >/dev/null 2>&1) &
  pid=$!
  sleep "$(printf '0.%06d' "$delay")"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  cd "$work/t"
  if "$orbit" file check PRODUCT.SCR >check.txt 2>&1; then
    sound=$((sound + 1))
    "$orbit" file export PRODUCT.SCR now.csv 2>/dev/null || true
    if ! cmp -s now.csv "$work/before.csv" && ! cmp -s now.csv "$work/after$r.csv"; then
      echo "trial $t (${runs[$r]}, ${delay} us): sound, but neither before nor after the run"
      failures=$((failures + 1))
    fi
  else
    damaged=$((damaged + 1))
    if ! "$orbit" file rebuild PRODUCT.SCR >/dev/null 2>&1 || ! "$orbit" file check PRODUCT.SCR >/dev/null 2>&1; then
      echo "trial $t (${runs[$r]}, ${delay} us): the rebuild does not make it sound"
      failures=$((failures + 1))
    else
      "$orbit" file export PRODUCT.SCR now.csv 2>/dev/null || true
      if ! cmp -s <(sort now.csv) <(sort "$work/before.csv") &&
         ! cmp -s <(sort now.csv) <(sort "$work/after$r.csv"); then
        echo "trial $t (${runs[$r]}, ${delay} us): rebuilt, but records are lost or added"
        failures=$((failures + 1))
      fi
    fi
  fi
  cd - >/dev/null
done
echo "$trials trials: $sound sound, $damaged found damaged and rebuilt, $failures failures"
[ "$failures" -eq 0 ]
