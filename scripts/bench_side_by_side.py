#!/usr/bin/env python3
"""ORBIT and sqlite3 side by side on the same generated data.

For each size (records of 82 bytes with a 10-character key, in random key
order) the script runs, in alternating order and several times:

  import   orbit file import            sqlite3 .import into a table with
                                        an index on the key
  find     look-ups by key in one open  look-ups with a prepared statement
           family (orbit_side_by_side)  inside one read transaction
  export   orbit file export            SELECT * ... ORDER BY key as CSV
  check    orbit file check             PRAGMA integrity_check

and prints the medians, the ratios ORBIT / sqlite3 and how each cost grows
from the smallest size to the largest. Times of whole commands are CPU time
(user + system) of the child process, look-ups the mean wall time of one
look-up; memory is the peak resident size of the import.

usage: scripts/bench_side_by_side.py [--build build] [--reps 7]
           [--sizes 4000,16000,32000] [--lookups 100000] [--work DIR]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

IMPORT_SQL = """CREATE TABLE t(account TEXT, name TEXT, city TEXT, state TEXT,
                balance TEXT, phone TEXT);
CREATE INDEX t_account ON t(account);
.import --csv --skip 1 data.csv t
"""


def run(cmd, cwd, stdin=None, stdout=subprocess.DEVNULL, env=None):
    """Runs a command; returns (CPU seconds, peak KiB as the kernel tells,
    its output)."""
    proc = subprocess.Popen(cmd, cwd=cwd, stdin=subprocess.PIPE if stdin else None,
                            stdout=stdout, stderr=subprocess.PIPE, text=True, env=env)
    if stdin:
        proc.stdin.write(stdin)
        proc.stdin.close()
    out = proc.stdout.read() if stdout == subprocess.PIPE else ""
    err = proc.stderr.read()
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        sys.exit(f"{' '.join(cmd)} failed ({proc.returncode}): {err.strip()}")
    return usage.ru_utime + usage.ru_stime, usage.ru_maxrss, out


def peak_memory(cmd, cwd, stdin=None):
    """Peak resident size of a command in MiB, measured by GNU time (a
    child's peak as the kernel reports it counts the parent's size at the
    fork, so the small time process starts it)."""
    with tempfile.NamedTemporaryFile("r") as f:
        run(["/usr/bin/time", "-f", "%M", "-o", f.name] + cmd, cwd, stdin=stdin)
        return int(f.read().split()[-1]) / 1024


def fresh(paths):
    for p in paths:
        if os.path.exists(p):
            os.remove(p)


def orbit_import(tools, d):
    family = [os.path.join(d, "BENCH." + ext) for ext in ("DAT", "IND", "CTL")]
    cmd = [tools["orbit"], "file", "import", "BENCH.SCR", "data.csv"]
    fresh(family)
    memory = peak_memory(cmd, d)
    fresh(family)
    began = time.monotonic()
    cpu, _, _ = run(cmd, d)
    wall = time.monotonic() - began
    # The same without syncing the files at the commit ([files] durable = no
    # in the ORBIT.INI of the home that ORBIT_HOME names).
    home = os.path.join(d, "nosync-home")
    os.makedirs(home, exist_ok=True)
    with open(os.path.join(home, "ORBIT.INI"), "w") as f:
        f.write("[files]\ndurable = no\n")
    fresh(family)
    began = time.monotonic()
    run(cmd, d, env=dict(os.environ, ORBIT_HOME=home))
    wall_nosync = time.monotonic() - began
    return {"import": cpu, "memory": memory, "wall": wall, "wall_nosync": wall_nosync}


def sqlite_import(tools, d):
    db = [os.path.join(d, "bench.db")]
    fresh(db)
    memory = peak_memory(["sqlite3", "bench.db"], d, stdin=IMPORT_SQL)
    fresh(db)
    cpu, _, _ = run(["sqlite3", "bench.db"], d, stdin=IMPORT_SQL)
    return {"import": cpu, "memory": memory}


def orbit_rest(tools, d, lookups):
    _, _, out = run([tools["helper"], "find-orbit", d, str(lookups)], d, stdout=subprocess.PIPE)
    export, _, _ = run([tools["orbit"], "file", "export", "BENCH.SCR", "out-orbit.csv"], d)
    check, _, _ = run([tools["orbit"], "file", "check", "BENCH.SCR"], d)
    return {"find": float(out), "export": export, "check": check}


def sqlite_rest(tools, d, lookups):
    _, _, out = run([tools["helper"], "find-sqlite", os.path.join(d, "bench.db"), d,
                     str(lookups)], d, stdout=subprocess.PIPE)
    with open(os.path.join(d, "out-sqlite.csv"), "w") as f:
        export, _, _ = run(["sqlite3", "-csv", "-header", "bench.db",
                            "SELECT * FROM t ORDER BY account"], d, stdout=f)
    check, _, _ = run(["sqlite3", "bench.db", "PRAGMA integrity_check"], d)
    return {"find": float(out), "export": export, "check": check}


WORK = [("import", "import, CPU s", 3), ("find", "find by key, µs", 2),
        ("export", "export in key order, CPU s", 3), ("check", "check / integrity_check, CPU s", 3),
        ("memory", "peak memory of the import, MiB", 1)]


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default="build")
    ap.add_argument("--reps", type=int, default=7)
    ap.add_argument("--sizes", default="4000,16000,32000")
    ap.add_argument("--lookups", type=int, default=100000)
    ap.add_argument("--work", default=None)
    a = ap.parse_args()
    build = os.path.abspath(a.build)
    tools = {"orbit": os.path.join(build, "orbit"),
             "helper": os.path.join(build, "orbit_side_by_side")}
    for t in tools.values():
        if not os.access(t, os.X_OK):
            sys.exit(f"{t} is missing: build it first (cmake --build {a.build})")
    for program in ("sqlite3", "/usr/bin/time"):
        if not shutil.which(program):
            sys.exit(f"{program} is missing: scripts/setup.sh installs it")
    sizes = [int(s) for s in a.sizes.split(",")]
    work = a.work or tempfile.mkdtemp(prefix="orbit-side-by-side-")
    version = subprocess.run(["sqlite3", "--version"], capture_output=True, text=True).stdout
    print(f"sqlite3 {version.split()[0]}; {a.reps} alternating runs per size; "
          f"{a.lookups} look-ups; medians")
    results = {}
    for n in sizes:
        d = os.path.join(work, str(n))
        run([tools["helper"], "gen", str(n), d], work)
        samples = {"orbit": [], "sqlite": []}
        for rep in range(a.reps):
            order = ["orbit", "sqlite"] if rep % 2 == 0 else ["sqlite", "orbit"]
            for who in order:
                if who == "orbit":
                    r = orbit_import(tools, d)
                    r.update(orbit_rest(tools, d, a.lookups))
                else:
                    r = sqlite_import(tools, d)
                    r.update(sqlite_rest(tools, d, a.lookups))
                samples[who].append(r)
            print(f"  {n} records: run {rep + 1} of {a.reps}", file=sys.stderr)
        results[n] = {who: {k: statistics.median(s[k] for s in samples[who]) for k, _, _ in WORK}
                      for who in samples}
        for k in ("wall", "wall_nosync"):
            results[n]["orbit"][k] = statistics.median(s[k] for s in samples["orbit"])
    print()
    print("| Work | Records | ORBIT | sqlite3 | ratio |")
    print("|---|---|---|---|---|")
    for key, label, digits in WORK:
        for n in sizes:
            o, s = results[n]["orbit"][key], results[n]["sqlite"][key]
            ratio = o / s if s else float("inf")
            print(f"| {label} | {n:,} | {o:.{digits}f} | {s:.{digits}f} | {ratio:.2f} |")
    print()
    print("What syncing the files at the commit costs (ORBIT import, wall time):")
    print()
    print("| Records | durable = yes, s | durable = no, s | difference, ms |")
    print("|---|---|---|---|")
    for n in sizes:
        o = results[n]["orbit"]
        print(f"| {n:,} | {o['wall']:.3f} | {o['wall_nosync']:.3f} | "
              f"{(o['wall'] - o['wall_nosync']) * 1000:.0f} |")
    if len(sizes) > 1:
        lo, hi = sizes[0], sizes[-1]
        print()
        print(f"Growth from {lo:,} to {hi:,} records ({hi / lo:.0f} times the records):")
        print()
        print("| Work | ORBIT | sqlite3 |")
        print("|---|---|---|")
        for key, label, _ in WORK:
            g = [results[hi][w][key] / results[lo][w][key] if results[lo][w][key] else float("inf")
                 for w in ("orbit", "sqlite")]
            print(f"| {label} | {g[0]:.1f} | {g[1]:.1f} |")
    if not a.work:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
