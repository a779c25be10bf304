#!/usr/bin/env bash
# Installs (or checks) what building ORBIT needs, then configures and builds
# it in build/. Debian or Ubuntu packages; run as root, or with sudo at hand,
# when something is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ libncurses-dev libcrypt-dev libgtest-dev libbenchmark-dev tmux
          sqlite3 libsqlite3-dev python3 time)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  if [ "$(id -u)" = 0 ]; then sudo=""; elif command -v sudo >/dev/null; then sudo="sudo"; else
    echo "setup: cannot install ${missing[*]}: run this script as root or install them yourself" >&2
    exit 1
  fi
  if ! command -v apt-get >/dev/null; then
    echo "setup: apt-get not found; please install: ${missing[*]}" >&2
    exit 1
  fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi

build_type="${ORBIT_BUILD_TYPE:-RelWithDebInfo}"
# A build folder made with another generator cannot be reused.
if [ -f build/CMakeCache.txt ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' build/CMakeCache.txt; then
  rm -rf build
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$build_type" >/dev/null
cmake --build build
