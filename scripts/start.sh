#!/usr/bin/env bash
# Sets up and builds ORBIT, then starts it in this terminal on the default
# installation (~/.orbit, or $ORBIT_HOME). Arguments go to the orbit command.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh >/dev/null
exec build/orbit "$@"
