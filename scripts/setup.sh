#!/usr/bin/env bash
# Installs (or checks) what building ORBIT needs, then configures and builds
# it in build/. Debian or Ubuntu packages; run as root, or with sudo at hand,
# when something is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

# clang is for the fuzz targets (scripts/fuzz.sh); its fuzzer runtime is
# checked below. cairo, fontconfig, FreeType and the DejaVu fonts make the
# PDF and HTML printouts; libpq-dev is the PostgreSQL client of `orbit sql`;
# CLI11 reads the command lines.
packages=(cmake ninja-build g++ libncurses-dev libcrypt-dev libgtest-dev libbenchmark-dev tmux
          sqlite3 libsqlite3-dev libpq-dev python3 time clang pkg-config libcairo2-dev
          libfontconfig-dev libfreetype-dev fonts-dejavu-core libcli11-dev)
# --tests: also the outside readers the tests check printouts with, and a
# PostgreSQL server the tests start a throwaway cluster of
# (scripts/with_postgres.sh).
if [ "${1:-}" = --tests ]; then packages+=(poppler-utils chromium postgresql); fi
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
updated=0
install_packages() {
  echo "setup: installing $*"
  if [ "$(id -u)" = 0 ]; then sudo=""; elif command -v sudo >/dev/null; then sudo="sudo"; else
    echo "setup: cannot install $*: run this script as root or install them yourself" >&2
    exit 1
  fi
  if ! command -v apt-get >/dev/null; then
    echo "setup: apt-get not found; please install: $*" >&2
    exit 1
  fi
  if ((!updated)); then $sudo apt-get update -qq; updated=1; fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "$@" >/dev/null
}
missing=()
for p in "${packages[@]}"; do installed "$p" || missing+=("$p"); done
if ((${#missing[@]})); then install_packages "${missing[@]}"; fi

# libFuzzer comes with clang on older releases; newer Debian and Ubuntu ship
# it in libclang-rt-dev (or libclang-rt-N-dev for clang N).
if ! scripts/fuzz.sh --available; then
  major=$(clang --version 2>/dev/null | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -1)
  for p in libclang-rt-dev ${major:+libclang-rt-$major-dev}; do
    if ! installed "$p" && apt-cache show "$p" >/dev/null 2>&1; then
      install_packages "$p"
      break
    fi
  done
  scripts/fuzz.sh --available ||
    echo "setup: clang cannot build fuzzers here; scripts/fuzz.sh will not run" >&2
fi

build_type="${ORBIT_BUILD_TYPE:-RelWithDebInfo}"
# A build folder made with another generator cannot be reused.
if [ -f build/CMakeCache.txt ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' build/CMakeCache.txt; then
  rm -rf build
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$build_type" >/dev/null
cmake --build build
