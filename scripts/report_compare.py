#!/usr/bin/env python3
"""The printer text of `orbit report` from two builds, compared byte for byte
on random families.

Each trial imports random customer records (the demo CUSTOMER screen: a
few cities, credit limits with and without decimals and written in several
ways) with the build's `orbit file import`, writes some cities of the data
file in lower case (which the import would not let in), and runs the same
report with both builds: a random query, sort and grouping (on the sort's
fields alone, on parts of them, or with more sort fields), totals only or
not, headings once or on every page, pages of 8 to 60 lines. Any
difference stops the script with the command and the first differing
line.

usage: scripts/report_compare.py --baseline OTHER/orbit [--build build]
           [--trials 200] [--records 2000] [--seed N]
"""
import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile

from timed_run import write_form

COLUMNS = ["CUSTOMER NO", "NAME", "CONTACT", "STREET", "CITY", "STATE", "ZIP",
           "PHONE", "CREDIT LIMIT", "CUSTOMER SINCE", "REMARKS"]
CITIES = ["BOSTON", "DENVER", "AUSTIN", "ELY", "CORK", "BATH"]
LIMITS = ["500", "1000", "250.5", "12.25", "0100", "100", "100.00", "3.1415", "9500", "0.5"]
# the items of timed_run.write_form
ITEMS = [
    (1, 2, 0, 0, 4, 0, "LIST", ""),
    (2, 40, 0, 0, 2, 0, "BY GROUP", ""),
    (3, 2, 20, 6, 3, 1, "FROM:", "CITY:"),
    (4, 2, 6, 2, 1, 2, "", "CUSTOMER NO:"), (4, 10, 30, 3, 1, 2, "", "NAME:"),
    (4, 42, 20, 6, 3, 2, "", "CITY:"), (4, 64, 8, 10, 1, 2, "", "CREDIT LIMIT:"),
    (5, 2, 0, 0, 1, 2, "SKIP", ""),
    (7, 50, 8, 10, 2, 3, "ALL:", "CREDIT LIMIT:"),
    (8, 2, 20, 6, 1, 3, "LAST:", "CITY:"),
]
SORTS = [  # (--sort, --group)
    ("6", "6"), ("6-", "6+"), ("10", "10"), ("6,10-", "6,10"), ("10,6", "10,6"),
    ("6,3", "6"), ("7,6", "6"), ("3", ""), ("6", ""), ("6,2", "6,2"),
]
QUERIES = ["", "#10>1000", "#6=BOSTON OR #6=DENVER", "#3=CUSTOMER 1*"]


def family(orbit, screen, folder, rng, n):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    shutil.copy(screen, os.path.join(folder, "CUSTOMER.SCR"))
    numbers = rng.sample(range(100000, 999999), n)
    cities = rng.sample(CITIES, rng.randint(1, len(CITIES)))
    with open(os.path.join(folder, "data.csv"), "w", newline="") as f:
        f.write(",".join(COLUMNS) + "\r\n")
        for i, k in enumerate(numbers):
            f.write(f"{k},CUSTOMER {rng.randrange(300)},C {i},{i} MAIN ST,{rng.choice(cities)},"
                    f"MA,02110,617-555-0000,{rng.choice(LIMITS)},01/01/90,\r\n")
    subprocess.run([orbit, "file", "import", "CUSTOMER.SCR", "data.csv"], cwd=folder, check=True,
                   capture_output=True)
    data = bytearray(open(os.path.join(folder, "CUSTOMER.DAT"), "rb").read())
    length = len(data) // n
    if rng.random() < 0.5:  # cities that differ from others only in case
        for r in rng.sample(range(n), n // 20):
            record = data[r * length:(r + 1) * length]
            for city in CITIES:
                at = record.find(city.encode())
                if at >= 0:
                    data[r * length + at + 1:r * length + at + len(city)] = city[1:].lower().encode()
                    break
        open(os.path.join(folder, "CUSTOMER.DAT"), "wb").write(data)
    write_form(os.path.join(folder, "LIST.FRM"), ITEMS)


def report(orbit, folder, options):
    out = os.path.join(folder, "out.prn")
    r = subprocess.run([orbit, "report", "CUSTOMER.SCR", "LIST.FRM", *options, "--out", out],
                       cwd=folder, capture_output=True)
    return r.returncode, open(out, "rb").read() if r.returncode == 0 else r.stderr


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--baseline", required=True)
    ap.add_argument("--build", default="build")
    ap.add_argument("--trials", type=int, default=200)
    ap.add_argument("--records", type=int, default=2000)
    ap.add_argument("--seed", type=int, default=20)
    a = ap.parse_args()
    orbit = os.path.abspath(os.path.join(a.build, "orbit"))
    screen = os.path.abspath(os.path.join(a.build, "default-home", "C", "CUSTOMER.SCR"))
    rng = random.Random(a.seed)
    work = tempfile.mkdtemp(prefix="orbit-report-compare-")
    try:
        folder = os.path.join(work, "f")
        printed = 0
        for trial in range(a.trials):
            if trial % 10 == 0:
                family(orbit, screen, folder, rng, rng.randint(1, a.records))
            sort, group = rng.choice(SORTS)
            options = ["--sort", sort] + (["--group", group] if group else [])
            if q := rng.choice(QUERIES):
                options += ["--where", q]
            if rng.random() < 0.5:
                options.append("--totals-only")
            if rng.random() < 0.3:
                options.append("--headings-once")
            options += ["--lines", str(rng.randint(8, 60)), "--printer", rng.choice(["OKI", "EPS"])]
            want = report(os.path.abspath(a.baseline), folder, options)
            got = report(orbit, folder, options)
            if want != got:
                lines = zip(want[1].split(b"\n"), got[1].split(b"\n"))
                first = next((i for i, (x, y) in enumerate(lines) if x != y), None)
                sys.exit(f"trial {trial}: orbit report {' '.join(options)} differs "
                         f"(status {want[0]} / {got[0]}, line {first})")
            printed += want[0] == 0
        print(f"{a.trials} reports alike ({printed} printed, {a.trials - printed} refused alike)")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
