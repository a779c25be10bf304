"""The timing shared by the side-by-side scripts of queries, multi-record
runs and reports, and the programs they run."""
import argparse
import os
import resource
import subprocess
import sys
import time


def run(cmd, cwd, stdin=None):
    """Runs a command; returns ((wall seconds, CPU seconds of the child), its
    output)."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    proc = subprocess.run(cmd, cwd=cwd, input=stdin, capture_output=True, text=True)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if proc.returncode != 0:
        sys.exit(f"{' '.join(cmd)} failed ({proc.returncode}): {proc.stderr.strip()}")
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return (wall, cpu), proc.stdout


def arguments(sizes):
    """The options of a side-by-side script (--build, --reps, --sizes,
    --work), the orbit command of the build and the demo CUSTOMER screen of
    its default installation; ends the script when they are not built."""
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build")
    ap.add_argument("--reps", type=int, default=7)
    ap.add_argument("--sizes", default=sizes)
    ap.add_argument("--work")
    a = ap.parse_args()
    orbit = os.path.abspath(os.path.join(a.build, "orbit"))
    screen = os.path.abspath(os.path.join(a.build, "default-home", "C", "CUSTOMER.SCR"))
    for path in (orbit, screen):
        if not os.path.exists(path):
            sys.exit(f"{path} is missing: build first (cmake --build {a.build})")
    return a, orbit, screen
