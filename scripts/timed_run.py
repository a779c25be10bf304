"""The timing shared by the side-by-side scripts of queries, multi-record
runs and reports, the programs they run, and the report forms they
write."""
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


# A form of the demo CUSTOMER screen: a LARGE title, a DOUBL heading, a
# HALF item in the header, a band of four fields one of them HALF, and a
# TOTAL of the credit limits (items as write_form takes them).
LIST_ITEMS = [
    (1, 2, 0, 0, 4, 0, "CUSTOMERS", ""),
    (2, 60, 0, 0, 2, 0, "BY NUMBER", ""),
    (3, 2, 30, 3, 3, 1, "FROM:", "NAME:"),
    (4, 2, 0, 0, 1, 0, "NO", ""), (4, 10, 0, 0, 1, 0, "NAME", ""),
    (4, 42, 0, 0, 1, 0, "CITY", ""), (4, 64, 0, 0, 1, 0, "LIMIT", ""),
    (5, 2, 6, 2, 1, 2, "", "CUSTOMER NO:"), (5, 10, 30, 3, 1, 2, "", "NAME:"),
    (5, 42, 20, 6, 3, 2, "", "CITY:"), (5, 64, 8, 10, 1, 2, "", "CREDIT LIMIT:"),
    (7, 50, 8, 10, 1, 3, "ALL:", "CREDIT LIMIT:"),
]


def write_form(path, items, base="C:CUSTOMER"):
    """Writes a report form of `base`: items of (row, column, length, linked
    entry, size (1 NORML, 2 DOUBL, 3 HALF, 4 LARGE), section (1 HEADER,
    2 COLUMN, 3 TOTAL), title, link text)."""
    with open(path, "w", newline="") as f:
        f.write(f'"FORM",1,"{base}",{len(items)}\r\n')
        for row, col, length, link, size, section, title, link_text in items:
            f.write(f'{row},{col},{length},{link},{size},{section},0,0,0,0,0,0,0,0,0,0,"{title}"\r\n'
                    f'"{link_text}","",""\r\n')
