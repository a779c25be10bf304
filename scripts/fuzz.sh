#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and UBSan
# (in build-fuzz/) and runs each for a given time or number of inputs.
#
#   scripts/fuzz.sh                      every target, 5 seconds each
#   scripts/fuzz.sh -t 300 family query  two targets, 5 minutes each
#   scripts/fuzz.sh -r 10000000 -j 4     10 million inputs per target,
#                                        four targets at a time
#   scripts/fuzz.sh -r 4000000 -w 4 family
#                                        one target as four processes that
#                                        share its corpus, 1 million
#                                        inputs each
#   scripts/fuzz.sh -s 1 -t 3            every target 3 seconds from random
#                                        seed 1 (the test command's run)
#   scripts/fuzz.sh --available          exit 0 when clang and its fuzzer
#                                        runtime are installed
#   scripts/fuzz.sh --list               the targets
#
# Each target starts from its seeds in fuzz/corpus/<target>/ and keeps
# what it finds in build-fuzz/corpus/<target>/. A crash, a broken promise
# or a hang (an input that takes longer than 10 seconds) is kept in
# build-fuzz/findings/<target>/; mend its cause, then add the input to the
# seeds so that the suite runs it from then on. Exit status: 0 when every
# target ran clean, 1 when any found something, 2 when clang or its fuzzer
# runtime is missing (scripts/setup.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=5
runs=""
seed=""
jobs=1
workers=1
targets=()
while (($#)); do
  case $1 in
    -t) seconds=$2; shift 2 ;;
    -r) runs=$2; shift 2 ;;
    -j) jobs=$2; shift 2 ;;
    -w) workers=$2; shift 2 ;;
    -s) seed=$2; shift 2 ;;
    --available | --list) mode=$1; shift ;;
    -h | --help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    -*) echo "fuzz: unknown option $1 (scripts/fuzz.sh --help)" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done

[[ $workers =~ ^[1-9][0-9]*$ ]] || { echo "fuzz: -w takes a number of processes" >&2; exit 2; }

all_targets() { for d in fuzz/corpus/*/; do basename "$d"; done; }
if [[ ${mode:-} == --list ]]; then all_targets; exit 0; fi

cc=${ORBIT_FUZZ_CC:-clang}
cxx=${ORBIT_FUZZ_CXX:-clang++}
# clang can build a fuzzer when it links a trivial one.
fuzzer_available() {
  command -v "$cxx" >/dev/null || return 1
  local dir
  dir=$(mktemp -d)
  printf '#include <cstdint>\n#include <cstddef>\nextern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n' \
    >"$dir/probe.cpp"
  "$cxx" -fsanitize=fuzzer,address,undefined "$dir/probe.cpp" -o "$dir/probe" >/dev/null 2>&1
  local ok=$?
  rm -rf "$dir"
  return $ok
}
if ! fuzzer_available; then
  [[ ${mode:-} == --available ]] && exit 1
  echo "fuzz: $cxx with its fuzzer runtime is not installed (scripts/setup.sh installs it)" >&2
  exit 2
fi
[[ ${mode:-} == --available ]] && exit 0

((${#targets[@]})) || mapfile -t targets < <(all_targets)
for t in "${targets[@]}"; do
  [[ -d fuzz/corpus/$t ]] || { echo "fuzz: no target $t (scripts/fuzz.sh --list)" >&2; exit 2; }
done

if [[ ! -f build-fuzz/CMakeCache.txt ]]; then
  CC=$cc CXX=$cxx cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORBIT_FUZZ=ON -DORBIT_BUILD_TESTS=OFF -DORBIT_BUILD_BENCHMARKS=OFF >/dev/null
else
  # Configured again, so that a seed folder added since has its fuzzer.
  cmake -S . -B build-fuzz >/dev/null
fi
build_targets=()
for t in "${targets[@]}"; do build_targets+=("fuzz_$t"); done
echo "fuzz: building ${#targets[@]} target(s) in build-fuzz/"
cmake --build build-fuzz -j "${CMAKE_BUILD_PARALLEL_LEVEL:-4}" --target "${build_targets[@]}" >build-fuzz/build.log 2>&1 ||
  { tail -30 build-fuzz/build.log; echo "fuzz: the build failed (build-fuzz/build.log)" >&2; exit 2; }

# The targets' temporary homes go to memory where the system has it: the
# import target writes host files, which a disk makes wait.
if [[ -z ${TMPDIR:-} && -d /dev/shm && -w /dev/shm ]]; then export TMPDIR=/dev/shm; fi

# One process of target $1: worker $2 of $workers, its log $3.
run_worker() {
  local t=$1 k=$2 log=$3 work=build-fuzz/corpus/$1 found=build-fuzz/findings/$1
  local limit=(-max_total_time="$seconds")
  # The inputs are shared out; the first workers take what does not divide.
  [[ -n $runs ]] && limit=(-runs="$((runs / workers + (k < runs % workers ? 1 : 0)))")
  [[ -n $seed ]] && limit+=(-seed="$((seed + k))")
  # Leaks are not what a short-lived reader's fuzzing looks for. Workers
  # take up each other's finds from the corpus folder as they go.
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "build-fuzz/fuzz_$t" "${limit[@]}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$found/" "$work" "fuzz/corpus/$t" >"$log" 2>&1
}

run_one() {
  local t=$1 found=build-fuzz/findings/$1
  mkdir -p "build-fuzz/corpus/$t" "$found" build-fuzz/logs
  local logs=() wpids=() k status=0
  for ((k = 0; k < workers; ++k)); do
    if ((workers == 1)); then logs+=("build-fuzz/logs/$t.log"); else logs+=("build-fuzz/logs/$t.$k.log"); fi
    run_worker "$t" "$k" "${logs[k]}" &
    wpids+=($!)
  done
  for k in "${!wpids[@]}"; do wait "${wpids[k]}" || status=1; done
  local inputs=0 n log
  for log in "${logs[@]}"; do
    n=$(grep -a -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
    inputs=$((inputs + n))
  done
  if ((status == 0)); then
    echo "fuzz: $t: clean, $inputs inputs"
  else
    echo "fuzz: $t: FOUND SOMETHING: $(ls -t "$found" | head -1) (log: ${logs[*]})"
    for log in "${logs[@]}"; do
      grep -a -m3 -E 'ERROR:|runtime error|broken promise|timeout' "$log" | sed 's/^/    /' || true
    done
    return 1
  fi
}

failed=0
running=0
pids=()
for t in "${targets[@]}"; do
  run_one "$t" &
  pids+=($!)
  running=$((running + 1))
  if ((running >= jobs)); then
    wait "${pids[0]}" || failed=1
    pids=("${pids[@]:1}")
    running=$((running - 1))
  fi
done
for p in "${pids[@]}"; do wait "$p" || failed=1; done
exit $failed
