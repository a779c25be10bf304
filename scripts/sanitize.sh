#!/usr/bin/env bash
# Builds the whole suite with AddressSanitizer and UBSan (in build-asan/)
# and runs it. Any finding fails its test with the sanitizer's report.
#
#   scripts/sanitize.sh               build, then every test
#   scripts/sanitize.sh -R Files      build, then the tests matching Files
set -euo pipefail
cd "$(dirname "$0")/.."

flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
if [[ ! -f build-asan/CMakeCache.txt ]]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DORBIT_BUILD_BENCHMARKS=OFF >/dev/null
fi
cmake --build build-asan -j "${CMAKE_BUILD_PARALLEL_LEVEL:-4}"
cd build-asan
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --output-on-failure --timeout 600 -j "${ORBIT_TEST_JOBS:-4}" "$@"
