#!/usr/bin/env python3
"""`orbit sql export` against the shells' own loading, side by side.

For each size the script builds the same customer records (the demo
CUSTOMER screen: 11 fields, keyed by CUSTOMER NO; the records of
scripts/query_side_by_side.py) as the one file
of an application BNCH in a home made from the default installation
(`orbit file import`), and as a CSV file. Then, in alternating order, it
runs as whole commands:

  SQLite      orbit sql export --home H --access BNCH --sqlite NEW.db
              sqlite3 NEW.db: CREATE TABLE (text columns); .import --csv of
              the records; CREATE INDEX on the key column; in one
              transaction
  PostgreSQL  orbit sql export --home H --access BNCH --postgres CONNINFO
              psql -1 (the program itself, not Debian's wrapper): DROP TABLE
              IF EXISTS; CREATE TABLE; \\copy of the CSV file; CREATE INDEX on
              the key column

PostgreSQL is measured against psql itself and, where /usr/bin/psql is
Debian's wrapper script, against that command as a user types it too
("psql cmd").

The SQLite figures are the CPU time (user + system) of the command, which
does all the work; the PostgreSQL ones the wall time, as most of the work
is the server's (the client's CPU time is shown too). Each side's table is
checked to hold every record.

The PostgreSQL server is the one of scripts/with_postgres.sh (a throwaway
cluster; the script runs itself under it when ORBIT_TEST_PG is not set).

usage: tests/bench/side_by_side/sql_side_by_side.py [--build build] [--reps 9]
           [--sizes 4000,16000,32000] [--work DIR] [--no-postgres]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "scripts"))
from query_side_by_side import COLUMNS, write_csv  # noqa: E402  (the same records)
from timed_run import run  # noqa: E402

TABLE = "BCUST"


def quoted(name):
    return '"' + name.replace('"', '""') + '"'


def shell_schema():
    cols = ", ".join(f"{quoted(c)} TEXT" for c in COLUMNS)
    return (f"DROP TABLE IF EXISTS {quoted(TABLE)};\n"
            f"CREATE TABLE {quoted(TABLE)} ({cols});\n")


def shell_index():
    return f"CREATE INDEX {quoted(TABLE + ' key')} ON {quoted(TABLE)} ({quoted('CUSTOMER NO')});\n"


def make_home(orbit, template, folder, n):
    home = os.path.join(folder, "home")
    shutil.copytree(template, home)
    write_csv(os.path.join(folder, "data.csv"), n)
    screen = os.path.join(home, "C", TABLE + ".SCR")
    shutil.copy(os.path.join(home, "C", "CUSTOMER.SCR"), screen)
    run([orbit, "file", "import", screen, os.path.join(folder, "data.csv")], folder)
    # The application BNCH: that screen alone.
    name = ("C:" + TABLE).ljust(10)
    record = (name + name + "BNCH" + "SC" + "CUSTOMER NO:".ljust(12) + "  " +
              "CUSTOMERS OF THE BENCHMARK".ljust(40))
    with open(os.path.join(home, "B", "SCREEN.ADM"), "ab") as f:
        f.write(record.encode("ascii"))
    return home


def psql_binary():
    """psql itself: Debian's /usr/bin/psql is a Perl wrapper that costs some
    20 ms of CPU time at every start."""
    import glob
    found = sorted(glob.glob("/usr/lib/postgresql/*/bin/psql"))
    return found[-1] if found else shutil.which("psql")


def psql_wrapper():
    """The psql command a Debian user types, when it is the wrapper."""
    command = shutil.which("psql")
    if not command:
        return None
    with open(command, "rb") as f:
        return command if f.read(2) == b"#!" else None


def median(xs):
    return statistics.median(xs)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--reps", type=int, default=9)
    ap.add_argument("--sizes", default="4000,16000,32000")
    ap.add_argument("--work")
    ap.add_argument("--no-postgres", action="store_true")
    a = ap.parse_args()
    if not a.no_postgres and not os.environ.get("ORBIT_TEST_PG"):
        os.execv(os.path.join(ROOT, "scripts", "with_postgres.sh"),
                 [os.path.join(ROOT, "scripts", "with_postgres.sh"), sys.executable] + sys.argv)
    orbit = os.path.abspath(os.path.join(a.build, "orbit"))
    template = os.path.abspath(os.path.join(a.build, "default-home"))
    for path in (orbit, template):
        if not os.path.exists(path):
            sys.exit(f"{path} is missing: build first (cmake --build {a.build})")
    for tool in ["sqlite3"] + ([] if a.no_postgres else ["psql"]):
        if not shutil.which(tool):
            sys.exit(f"{tool} is not installed (scripts/setup.sh installs it)")
    pg = os.environ.get("ORBIT_TEST_PG", "")
    work = a.work or tempfile.mkdtemp(prefix="orbit-sql-bench-")
    results = []
    try:
        for n in [int(s) for s in a.sizes.split(",")]:
            folder = os.path.join(work, str(n))
            os.makedirs(folder)
            home = make_home(orbit, template, folder, n)
            db = os.path.join(folder, "new.db")
            sides = {
                ("sqlite", "orbit"): [orbit, "sql", "export", "--home", home, "--access", "BNCH",
                                      "--sqlite", db],
                ("sqlite", "shell"): ["sqlite3", db],
            }
            shell_sqlite = ("BEGIN;\n" + shell_schema() +
                            f".import --csv --skip 1 data.csv {TABLE}\n" + shell_index() + "COMMIT;\n")
            if pg:
                sides[("postgres", "orbit")] = [orbit, "sql", "export", "--home", home, "--access",
                                                "BNCH", "--postgres", pg]
                psql_args = ["-X", "-q", "-1", "-v", "ON_ERROR_STOP=1", "-f", "side.sql", pg]
                sides[("postgres", "shell")] = [psql_binary()] + psql_args
                if psql_wrapper():
                    sides[("postgres", "command")] = [psql_wrapper()] + psql_args
                with open(os.path.join(folder, "side.sql"), "w") as f:
                    f.write("SET client_min_messages = warning;\n" + shell_schema() +
                            f"\\copy {quoted(TABLE)} FROM 'data.csv' WITH (FORMAT csv, HEADER true)\n" +
                            shell_index())
            times = {k: [] for k in sides}
            for rep in range(a.reps):
                for engine in ["sqlite", "postgres"]:
                    if (engine, "orbit") not in sides:
                        continue
                    order = [w for (e, w) in sides if e == engine]
                    if rep % 2:
                        order.reverse()
                    for who in order:
                        if engine == "sqlite" and os.path.exists(db):
                            os.remove(db)
                        stdin = shell_sqlite if (engine, who) == ("sqlite", "shell") else None
                        t, _ = run(sides[(engine, who)], folder, stdin=stdin)
                        times[(engine, who)].append(t)
                        # Both sides hold every record.
                        if engine == "sqlite":
                            count = subprocess.run(["sqlite3", db, f"SELECT count(*) FROM {quoted(TABLE)}"],
                                                   capture_output=True, text=True).stdout.strip()
                        else:
                            count = subprocess.run(["psql", "-X", "-A", "-t", "-c",
                                                    f"SELECT count(*) FROM {quoted(TABLE)}", pg],
                                                   capture_output=True, text=True).stdout.strip()
                        if count != str(n):
                            sys.exit(f"{engine} {who} over {n}: {count} rows, not {n}")
            for engine in ["sqlite", "postgres"]:
                if (engine, "orbit") not in times:
                    continue
                o = times[(engine, "orbit")]
                for who in ("shell", "command"):
                    if (engine, who) not in times:
                        continue
                    s = times[(engine, who)]
                    label = engine if who == "shell" else "psql cmd"
                    results.append((label, n, median(x[0] for x in o), median(x[0] for x in s),
                                    median(x[1] for x in o), median(x[1] for x in s)))
    finally:
        if not a.work:
            shutil.rmtree(work, ignore_errors=True)

    print(f"medians of {a.reps} alternating runs of whole commands; seconds")
    print(f"{'engine':<9} {'records':>8} {'orbit wall':>11} {'shell wall':>11} {'ratio':>6} "
          f"{'orbit cpu':>10} {'shell cpu':>10} {'ratio':>6}")
    for engine, n, ow, sw, oc, sc in results:
        print(f"{engine:<9} {n:>8} {ow:>11.3f} {sw:>11.3f} {ow / sw:>6.2f} {oc:>10.3f} {sc:>10.3f} "
              f"{oc / max(sc, 1e-6):>6.2f}")


if __name__ == "__main__":
    main()
