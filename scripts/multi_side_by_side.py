#!/usr/bin/env python3
"""Multi-record update and delete, ORBIT and sqlite3 side by side.

For each size the script builds the same customer records (the demo
CUSTOMER screen: a 6-digit key in random order, 195-byte records, a third
of them in BOSTON) as an ORBIT file family, by `orbit file import`, and as
an sqlite3 database with an index on the key. Then, on a fresh copy of
each for every repetition and in alternating order:

  update  orbit file update CUSTOMER.SCR       BEGIN; UPDATE customer SET
          --where '#6=BOSTON'                  remarks='CALL FIRST' WHERE
          --set '12=CALL FIRST'                city='BOSTON'; COMMIT;
  delete  orbit file delete CUSTOMER.SCR       BEGIN; DELETE FROM customer
          --where '#6=BOSTON'                  WHERE city='BOSTON'; COMMIT;

Both sides are whole commands: a process that opens the files, does the
work in one run (one transaction) and ends. The script prints the medians
of the wall time, the ratios ORBIT / sqlite3, and how each grows from the
smallest size to the largest. Every ORBIT result is checked with
`orbit file check` and the counts of both sides are compared.

usage: scripts/multi_side_by_side.py [--build build] [--reps 7]
           [--sizes 4000,16000,32000] [--work DIR]
"""
import os
import random
import shutil
import statistics
import sys
import tempfile

from timed_run import arguments, run

COLUMNS = ["CUSTOMER NO", "NAME", "CONTACT", "STREET", "CITY", "STATE", "ZIP",
           "PHONE", "CREDIT LIMIT", "CUSTOMER SINCE", "REMARKS"]
CITIES = ["BOSTON", "DENVER", "AUSTIN"]

SCHEMA = """CREATE TABLE customer(no TEXT, name TEXT, contact TEXT, street TEXT,
  city TEXT, state TEXT, zip TEXT, phone TEXT, credit TEXT, since TEXT, remarks TEXT);
CREATE INDEX customer_no ON customer(no);
.import --csv --skip 1 data.csv customer
"""

OPERATIONS = {
    "update": (["update", "CUSTOMER.SCR", "--where", "#6=BOSTON", "--set", "12=CALL FIRST"],
               "BEGIN; UPDATE customer SET remarks='CALL FIRST' WHERE city='BOSTON'; COMMIT;"),
    "delete": (["delete", "CUSTOMER.SCR", "--where", "#6=BOSTON"],
               "BEGIN; DELETE FROM customer WHERE city='BOSTON'; COMMIT;"),
}


def write_csv(path, n):
    rng = random.Random(n)
    numbers = list(range(100000, 100000 + n))
    rng.shuffle(numbers)
    with open(path, "w", newline="") as f:
        f.write(",".join(COLUMNS) + "\r\n")
        for i, k in enumerate(numbers):
            f.write(f"{k},CUSTOMER {k},CONTACT {i},{i % 9000} MAIN ST,{CITIES[k % 3]},MA,"
                    f"02110,617-555-{i % 10000:04d},5000,01/01/90,\r\n")


def prepare(orbit, screen, work, n):
    """A folder with the pristine family and database of n records."""
    folder = os.path.join(work, str(n))
    os.makedirs(os.path.join(folder, "pristine"))
    pristine = os.path.join(folder, "pristine")
    shutil.copy(screen, os.path.join(pristine, "CUSTOMER.SCR"))
    write_csv(os.path.join(pristine, "data.csv"), n)
    run([orbit, "file", "import", "CUSTOMER.SCR", "data.csv"], pristine)
    run(["sqlite3", "customer.db"], pristine, stdin=SCHEMA)
    return folder


def fresh(folder):
    trial = os.path.join(folder, "trial")
    shutil.rmtree(trial, ignore_errors=True)
    shutil.copytree(os.path.join(folder, "pristine"), trial)
    return trial


def main():
    a, orbit, screen = arguments("4000,16000,32000")
    if not shutil.which("sqlite3"):
        sys.exit("sqlite3 is not installed")
    sizes = [int(s) for s in a.sizes.split(",")]
    work = a.work or tempfile.mkdtemp(prefix="orbit-multi-bench-")
    results = {}
    try:
        for n in sizes:
            folder = prepare(orbit, screen, work, n)
            for op, (args, sql) in OPERATIONS.items():
                times = {"orbit": [], "sqlite3": []}
                for rep in range(a.reps):
                    order = ["orbit", "sqlite3"] if rep % 2 == 0 else ["sqlite3", "orbit"]
                    for side in order:
                        trial = fresh(folder)
                        if side == "orbit":
                            wall, out = run([orbit, "file"] + args, trial)
                            count = int(out.split()[0])
                            run([orbit, "file", "check", "CUSTOMER.SCR"], trial)
                        else:
                            before = run(["sqlite3", "customer.db", "SELECT count(*) FROM customer "
                                          "WHERE city='BOSTON'"], trial)[1]
                            wall, _ = run(["sqlite3", "customer.db", sql], trial)
                            if count != int(before):
                                sys.exit(f"{op} of {n}: orbit changed {count}, sqlite3 {before}")
                        times[side].append(wall)
                results[(n, op)] = (
                    statistics.median(t[0] for t in times["orbit"]),
                    statistics.median(t[0] for t in times["sqlite3"]),
                    statistics.median(t[1] for t in times["orbit"]),
                    statistics.median(t[1] for t in times["sqlite3"]), count)
    finally:
        if not a.work:
            shutil.rmtree(work, ignore_errors=True)

    print("medians of whole commands; wall time, and CPU time (user + system) of the process")
    print(f"{'records':>8} {'operation':<9} {'changed':>8} {'orbit ms':>9} {'sqlite3 ms':>11} "
          f"{'ratio':>6} {'orbit cpu':>10} {'sqlite3 cpu':>12} {'ratio':>6}")
    for (n, op), (o, s, oc, sc, count) in results.items():
        print(f"{n:>8} {op:<9} {count:>8} {o * 1000:>9.1f} {s * 1000:>11.1f} {o / s:>6.2f} "
              f"{oc * 1000:>10.1f} {sc * 1000:>12.1f} {oc / max(sc, 1e-6):>6.2f}")
    lo, hi = sizes[0], sizes[-1]
    if lo != hi:
        print(f"\ngrowth from {lo} to {hi} records ({hi / lo:.0f}x the records), wall / cpu:")
        for op in OPERATIONS:
            o0, s0, oc0, sc0, _ = results[(lo, op)]
            o1, s1, oc1, sc1, _ = results[(hi, op)]
            print(f"  {op:<7} orbit {o1 / o0:.1f}x / {oc1 / max(oc0, 1e-6):.1f}x, "
                  f"sqlite3 {s1 / s0:.1f}x / {sc1 / max(sc0, 1e-6):.1f}x")

if __name__ == "__main__":
    main()
