#!/usr/bin/env python3
"""Start-up to the main menu and the end of the session, ORBIT and sqlite3
side by side.

ORBIT: `orbit --home HOME --keys KEYS`, a whole session on the headless
console of a home made from the shipped installation: STARTUP, ORBIT1's
start-up (PARM.SYS, the frame, the welcome screen, the keyword list), a key
that ends the welcome pause, the short main menu, E (END OF SESSION) and a
key after "SESSION COMPLETED". sqlite3: `sqlite3 :memory: .quit`, the
shell started on an empty database and ended. Both are run many times in
alternating order; the script prints the medians of the CPU time (user +
system of the child) and of the wall time, the ratio ORBIT / sqlite3, and,
from runs of their own under GNU time, the peak resident size.

usage: scripts/startup_side_by_side.py [--build build] [--reps 41] [--work DIR]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

KEYS = " E "


def run(cmd):
    """Runs a command; returns (wall seconds, CPU seconds of the child)."""
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    err = proc.stderr.read().decode()
    proc.stderr.close()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{' '.join(cmd)} failed: {err.strip()}")
    return wall, usage.ru_utime + usage.ru_stime


def peak(cmd):
    """The peak resident size in MiB, by GNU time (a child of this script
    would count the script's own pages as its peak)."""
    with tempfile.NamedTemporaryFile(mode="r") as f:
        run(["/usr/bin/time", "-f", "%M", "-o", f.name, *cmd])
        return int(f.read().split()[-1]) / 1024


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build")
    ap.add_argument("--reps", type=int, default=41)
    ap.add_argument("--work")
    a = ap.parse_args()
    orbit = os.path.abspath(os.path.join(a.build, "orbit"))
    if not os.path.exists(orbit):
        sys.exit(f"{orbit} is missing: build first (cmake --build {a.build})")
    if not shutil.which("sqlite3"):
        sys.exit("sqlite3 is not installed")
    work = a.work or tempfile.mkdtemp(prefix="orbit-startup-side-")
    os.makedirs(work, exist_ok=True)
    try:
        home = os.path.join(work, "home")
        shutil.rmtree(home, ignore_errors=True)
        keys = os.path.join(work, "keys")
        with open(keys, "w") as f:
            f.write(KEYS)
        sides = {"orbit": [orbit, "--home", home, "--keys", keys],
                 "sqlite3": ["sqlite3", ":memory:", ".quit"]}
        run(sides["orbit"])  # makes the home from the shipped installation
        trace = os.path.join(work, "trace")
        os.makedirs(trace, exist_ok=True)
        run(sides["orbit"] + ["--trace", trace])
        screens = [open(os.path.join(trace, f), encoding="utf-8").read()
                   for f in sorted(os.listdir(trace))]
        if not screens or "SESSION COMPLETED" not in screens[-1]:
            sys.exit("orbit did not reach the end of the session")
        times = {s: [] for s in sides}
        rss = {s: [] for s in sides}
        for rep in range(a.reps):
            order = list(sides) if rep % 2 == 0 else list(sides)[::-1]
            for s in order:
                times[s].append(run(sides[s]))
        for rep in range(5):
            for s in sides:
                rss[s].append(peak(sides[s]))
    finally:
        if not a.work:
            shutil.rmtree(work, ignore_errors=True)
    cpu = {s: statistics.median(t[1] for t in times[s]) for s in sides}
    wall = {s: statistics.median(t[0] for t in times[s]) for s in sides}
    mem = {s: statistics.median(rss[s]) for s in sides}
    print(f"medians of {a.reps} alternating runs; CPU time (user + system), wall time, "
          "peak resident size")
    print(f"{'':8} {'CPU ms':>7} {'wall ms':>8} {'MiB':>6}")
    for s in sides:
        print(f"{s:8} {cpu[s] * 1000:>7.2f} {wall[s] * 1000:>8.2f} {mem[s]:>6.1f}")
    print(f"{'ratio':8} {cpu['orbit'] / cpu['sqlite3']:>7.2f} {wall['orbit'] / wall['sqlite3']:>8.2f} "
          f"{mem['orbit'] / mem['sqlite3']:>6.2f}")


if __name__ == "__main__":
    main()
