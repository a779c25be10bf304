#!/usr/bin/env bash
# Sets up and builds ORBIT (with poppler-utils and Chromium, which the
# tests read printouts with), then runs every test, then every fuzz target
# for a few seconds (ORBIT_FUZZ_SECONDS, 0 to skip).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --tests
# The printout tests fail, rather than skip, without their outside readers.
export ORBIT_REQUIRE_READERS=1
(cd build && ctest --output-on-failure --timeout 300 -j2)
# Every fuzz target for a few seconds, when clang can build fuzzers; a fixed
# random seed keeps the run repeatable (scripts/fuzz.sh for longer runs).
seconds=${ORBIT_FUZZ_SECONDS:-3}
if [ "$seconds" != 0 ] && scripts/fuzz.sh --available; then
  scripts/fuzz.sh -s 1 -t "$seconds" -j 2
fi
