#!/usr/bin/env python3
"""A report through a form grouped by a field, ORBIT and sqlite3 side by
side.

For each size the script builds the same customer records (the demo
CUSTOMER screen: a 6-digit key in random order, six cities, credit limits
from 500 to 9,500) as an ORBIT file family, by `orbit file import`, and as
an sqlite3 database with an index on the key, and writes a form: a LARGE
title, a DOUBL heading, a HALF item in the header, a band of four fields
(one of them HALF) and a TOTAL of the credit limits. Then, in alternating
order, it runs each report as a whole command that opens the files and
writes the report to a file:

  grouped  orbit report CUSTOMER.SCR LIST.FRM    SELECT no, name, city, credit
           --sort 6 --group 6 --out out.prn      FROM customer ORDER BY city, no;
                                                 SELECT city, SUM(credit) ...
                                                 GROUP BY city ORDER BY city;
                                                 SELECT SUM(credit) ...;
  totals   the same with --totals-only           the two sums only

and prints the medians of the CPU time (user + system of the child) and,
from runs of their own under GNU time, of the peak resident size, the
ratios ORBIT / sqlite3 and how each grows from the smallest size to the
largest. The group totals and the grand total that
ORBIT prints are checked against sqlite3's sums.

usage: scripts/report_side_by_side.py [--build build] [--reps 7]
           [--sizes 4000,16000,32000] [--work DIR]
"""
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

from query_side_by_side import SCHEMA, write_csv
from timed_run import LIST_ITEMS, arguments, write_form

CITIES = ["BOSTON", "DENVER", "AUSTIN", "CHICAGO", "PORTLAND", "ATLANTA"]

SUMS = ("SELECT city, SUM(CAST(credit AS REAL)) FROM customer GROUP BY city ORDER BY city;\n"
        "SELECT SUM(CAST(credit AS REAL)) FROM customer;\n")
REPORTS = {
    "grouped": (["--sort", "6", "--group", "6"],
                "SELECT no, name, city, credit FROM customer ORDER BY city, no;\n" + SUMS),
    "totals": (["--sort", "6", "--group", "6", "--totals-only"], SUMS),
}


def run(cmd, cwd, stdin=None, stdout=subprocess.DEVNULL):
    """Runs a command; returns the CPU seconds (user + system) of the child."""
    proc = subprocess.Popen(cmd, cwd=cwd, stdin=subprocess.PIPE if stdin else None,
                            stdout=stdout, stderr=subprocess.PIPE)
    if stdin:
        proc.stdin.write(stdin.encode())
        proc.stdin.close()
    _, status, usage = os.wait4(proc.pid, 0)
    err = proc.stderr.read().decode()
    proc.stderr.close()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{' '.join(cmd)} failed: {err.strip()}")
    return usage.ru_utime + usage.ru_stime


def peak(cmd, cwd, stdout=subprocess.DEVNULL):
    """The peak resident size of a command in MiB, by GNU time: a child of
    this script would count the script's own pages as its peak (the
    kernel keeps the larger of the peaks before and after the exec)."""
    with tempfile.NamedTemporaryFile(mode="r") as f:
        run(["/usr/bin/time", "-f", "%M", "-o", f.name, *cmd], cwd, stdout=stdout)
        return int(f.read().split()[-1]) / 1024


def orbit_sums(path):
    """The group totals and the TOTAL item of ORBIT's printer text."""
    text = open(path, "rb").read().decode("latin-1")
    groups = {m.group(1): float(m.group(2))
              for m in re.finditer(r"^ TOTAL (\S+) +(-?[\d.]+)\r$", text, re.M)}
    grand = re.search(r"ALL +(-?[\d.]+)\r$", text, re.M)
    return groups, float(grand.group(1)) if grand else None


def sqlite_sums(path):
    lines = open(path).read().split("\n")
    groups = {}
    for line in lines:
        parts = line.split("|")
        if len(parts) == 2 and parts[0] in CITIES:
            groups[parts[0]] = float(parts[1])
    return groups, float([l for l in lines if l][-1])


def main():
    a, orbit, screen = arguments("4000,16000,32000")
    if not shutil.which("sqlite3"):
        sys.exit("sqlite3 is not installed")
    sizes = [int(s) for s in a.sizes.split(",")]
    work = a.work or tempfile.mkdtemp(prefix="orbit-report-side-")
    results = {}
    try:
        for n in sizes:
            folder = os.path.join(work, str(n))
            shutil.rmtree(folder, ignore_errors=True)
            os.makedirs(folder)
            shutil.copy(screen, os.path.join(folder, "CUSTOMER.SCR"))
            write_csv(os.path.join(folder, "data.csv"), n, CITIES)
            write_form(os.path.join(folder, "LIST.FRM"), LIST_ITEMS)
            run([orbit, "file", "import", "CUSTOMER.SCR", "data.csv"], folder)
            run(["sqlite3", "customer.db"], folder, stdin=SCHEMA)
            for name, (options, sql) in REPORTS.items():
                cpu = {"orbit": [], "sqlite3": []}
                rss = {"orbit": [], "sqlite3": []}
                for rep in range(a.reps):
                    order = ["orbit", "sqlite3"] if rep % 2 == 0 else ["sqlite3", "orbit"]
                    for side in order:
                        if side == "orbit":
                            cmd = [orbit, "report", "CUSTOMER.SCR", "LIST.FRM", *options,
                                   "--out", "out.prn"]
                            cpu[side].append(run(cmd, folder))
                            rss[side].append(peak(cmd, folder))
                        else:
                            cmd = ["sqlite3", "customer.db", sql]
                            with open(os.path.join(folder, "out.txt"), "w") as out:
                                cpu[side].append(run(cmd, folder, stdout=out))
                            with open(os.path.join(folder, "out.txt"), "w") as out:
                                rss[side].append(peak(cmd, folder, stdout=out))
                got = orbit_sums(os.path.join(folder, "out.prn"))
                want = sqlite_sums(os.path.join(folder, "out.txt"))
                if got != want:
                    sys.exit(f"{name} over {n}: ORBIT prints the sums {got}, sqlite3 {want}")
                results[(n, name)] = ({s: statistics.median(v) for s, v in cpu.items()},
                                      {s: statistics.median(v) for s, v in rss.items()})
    finally:
        if not a.work:
            shutil.rmtree(work, ignore_errors=True)

    print("medians of whole commands: CPU time (user + system) and peak resident size")
    print(f"{'records':>8} {'report':<8} {'orbit ms':>9} {'sqlite3 ms':>11} {'ratio':>6} "
          f"{'orbit MiB':>10} {'sqlite3 MiB':>12} {'ratio':>6}")
    for (n, name), (cpu, rss) in results.items():
        print(f"{n:>8} {name:<8} {cpu['orbit'] * 1000:>9.1f} {cpu['sqlite3'] * 1000:>11.1f} "
              f"{cpu['orbit'] / max(cpu['sqlite3'], 1e-6):>6.2f} {rss['orbit']:>10.1f} "
              f"{rss['sqlite3']:>12.1f} {rss['orbit'] / rss['sqlite3']:>6.2f}")
    lo, hi = sizes[0], sizes[-1]
    if lo != hi:
        print(f"\ngrowth from {lo} to {hi} records ({hi / lo:.0f}x the records), "
              "CPU orbit / sqlite3, memory orbit / sqlite3:")
        for name in REPORTS:
            c0, r0 = results[(lo, name)]
            c1, r1 = results[(hi, name)]
            print(f"  {name:<8} {c1['orbit'] / c0['orbit']:.1f}x / "
                  f"{c1['sqlite3'] / c0['sqlite3']:.1f}x, {r1['orbit'] / r0['orbit']:.2f}x / "
                  f"{r1['sqlite3'] / r0['sqlite3']:.2f}x")


if __name__ == "__main__":
    main()
