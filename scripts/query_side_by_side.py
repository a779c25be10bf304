#!/usr/bin/env python3
"""Queries over a file, ORBIT and sqlite3 side by side.

For each size the script builds the same customer records (the demo
CUSTOMER screen: a 6-digit key in random order, a third of them in BOSTON,
credit limits from 500 to 9500) as an ORBIT file family, by
`orbit file import`, and as an sqlite3 database with an index on the key.
Then, in alternating order, it runs each query as a whole command that
opens the files, selects, prints CSV with a title row, and ends:

  where   orbit file query CUSTOMER.SCR           SELECT * FROM customer
          --where '#6=BOSTON AND #10>1000'        WHERE city='BOSTON' AND
                                                  CAST(credit AS REAL)>1000
                                                  ORDER BY no
  sorted  the same with --sort 3-                 ... ORDER BY name DESC, no

Both sides print to a pipe that the script reads. It prints the medians of
the wall time and of the CPU time (user + system of the child, the figure
to compare on a shared machine), the ratios ORBIT / sqlite3, and checks
that both sides print the same rows in the same order.

usage: scripts/query_side_by_side.py [--build build] [--reps 7]
           [--sizes 4000,32000] [--work DIR]
"""
import csv
import io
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

WHERE = "city='BOSTON' AND CAST(credit AS REAL)>1000"
QUERIES = {
    "where": (["query", "CUSTOMER.SCR", "--where", "#6=BOSTON AND #10>1000"],
              f"SELECT * FROM customer WHERE {WHERE} ORDER BY no;"),
    "sorted": (["query", "CUSTOMER.SCR", "--where", "#6=BOSTON AND #10>1000", "--sort", "3-"],
               f"SELECT * FROM customer WHERE {WHERE} ORDER BY name DESC, no;"),
}


def write_csv(path, n, cities=CITIES):
    rng = random.Random(n)
    numbers = list(range(100000, 100000 + n))
    rng.shuffle(numbers)
    with open(path, "w", newline="") as f:
        f.write(",".join(COLUMNS) + "\r\n")
        for i, k in enumerate(numbers):
            name = f"CUSTOMER {rng.randrange(1000):03d}"
            f.write(f"{k},{name},CONTACT {i},{i % 9000} MAIN ST,{cities[k % len(cities)]},MA,"
                    f"02110,617-555-{i % 10000:04d},{500 + 500 * (i % 19)},01/01/90,\r\n")


def rows(text):
    return [tuple(r) for r in csv.reader(io.StringIO(text))][1:]


def main():
    a, orbit, screen = arguments("4000,32000")
    if not shutil.which("sqlite3"):
        sys.exit("sqlite3 is not installed")
    work = a.work or tempfile.mkdtemp(prefix="orbit-query-bench-")
    results = {}
    try:
        for n in [int(s) for s in a.sizes.split(",")]:
            folder = os.path.join(work, str(n))
            os.makedirs(folder)
            shutil.copy(screen, os.path.join(folder, "CUSTOMER.SCR"))
            write_csv(os.path.join(folder, "data.csv"), n)
            run([orbit, "file", "import", "CUSTOMER.SCR", "data.csv"], folder)
            run(["sqlite3", "customer.db"], folder, stdin=SCHEMA)
            for name, (args, sql) in QUERIES.items():
                times = {"orbit": [], "sqlite3": []}
                for rep in range(a.reps):
                    order = ["orbit", "sqlite3"] if rep % 2 == 0 else ["sqlite3", "orbit"]
                    out = {}
                    for side in order:
                        if side == "orbit":
                            wall, out[side] = run([orbit, "file"] + args, folder)
                        else:
                            wall, out[side] = run(["sqlite3", "-csv", "-header", "customer.db",
                                                   sql], folder)
                        times[side].append(wall)
                    if rows(out["orbit"]) != rows(out["sqlite3"]):
                        sys.exit(f"{name} over {n}: the two sides print different rows")
                results[(n, name)] = (statistics.median(t[0] for t in times["orbit"]),
                                      statistics.median(t[0] for t in times["sqlite3"]),
                                      statistics.median(t[1] for t in times["orbit"]),
                                      statistics.median(t[1] for t in times["sqlite3"]),
                                      len(rows(out["orbit"])))
    finally:
        if not a.work:
            shutil.rmtree(work, ignore_errors=True)

    print("medians of whole commands; wall time, and CPU time (user + system) of the process")
    print(f"{'records':>8} {'query':<7} {'selected':>9} {'orbit ms':>9} {'sqlite3 ms':>11} "
          f"{'ratio':>6} {'orbit cpu':>10} {'sqlite3 cpu':>12} {'ratio':>6}")
    for (n, name), (o, s, oc, sc, count) in results.items():
        print(f"{n:>8} {name:<7} {count:>9} {o * 1000:>9.1f} {s * 1000:>11.1f} {o / s:>6.2f} "
              f"{oc * 1000:>10.1f} {sc * 1000:>12.1f} {oc / max(sc, 1e-6):>6.2f}")


if __name__ == "__main__":
    main()
