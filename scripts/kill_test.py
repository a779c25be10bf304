#!/usr/bin/env python3
"""Kills orbit file commands at random moments and checks what is left.

One family (BENCH.SCR of orbit_side_by_side, 82-byte records) goes through
trials of import, rebuild, update and delete. Each trial first runs the
command to its end on a copy of the family, which gives the state the
command makes; then runs it on the family and kills it (SIGKILL) at a
random moment within the time the copy took (a little past it, too, so
that some runs end before the kill). Afterwards:

  - `orbit file check` must agree, or else the family is damaged: then
    `orbit file rebuild` must give a family that agrees;
  - the records (`orbit file export`) must be those before the command or
    those after it, never anything else: a command that said it was done
    (exit 0) has all its records there, none lost and none duplicated;
  - a family that checks clean but holds neither state is damage the check
    did not detect: the trial fails.

At the end a last rebuild must leave no staged file, commit or undo record
of a killed run behind.

With --writers, each trial instead starts two imports into the family at
once (new keys each, one of them with a short lock wait): every import
that says it was done must have all its records in the family, one that
was refused must say "33-FILE ... IS IN USE BY ANOTHER SESSION", and the
family must check clean.

usage: scripts/kill_test.py [--build build] [--trials 1000] [--records 3000]
           [--seed N] [--work DIR] [--quiet] [--writers]
Exit status 0 when every trial passed.
"""
import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

CITIES = ["SPRINGFIELD", "RIVERSIDE", "FRANKLIN", "GREENVILLE", "CLINTON",
          "FAIRVIEW", "SALEM", "MADISON", "GEORGETOWN", "ARLINGTON"]
TITLES = "ACCOUNT,NAME,CITY,STATE,BALANCE,PHONE\r\n"


class Family:
    def __init__(self, orbit, folder):
        self.orbit = orbit
        self.folder = folder

    def cmd(self, *args):
        return [self.orbit, "file", args[0], os.path.join(self.folder, "BENCH.SCR")] + list(args[1:])

    def run(self, *args):
        return subprocess.run(self.cmd(*args), capture_output=True, text=True)

    def records(self):
        """The exported rows (without the title row), or None."""
        r = subprocess.run(self.cmd("export"), capture_output=True, text=True)
        if r.returncode != 0:
            return None
        rows = r.stdout.splitlines()[1:]
        return sorted(rows)

    def check(self):
        return self.run("check").returncode == 0

    def leftovers(self):
        return sorted(n for n in os.listdir(self.folder) if "$" in n)


def rows(rng, serial, n):
    out = []
    for _ in range(n):
        serial[0] += 1
        key = "K%09d" % serial[0]
        out.append("%s,CUSTOMER %s AND SONS,%s,%s,%d.%02d,555%d" % (
            key, key[:6], rng.choice(CITIES), rng.choice("ABCDEFGH") + rng.choice("ABCDEFGH"),
            rng.randrange(100000), rng.randrange(100), rng.randrange(10000000)))
    return out


def operation(rng, serial, work, batch, grown):
    """One command line (after `orbit file`, without the screen), by kind;
    a family that has `grown` much gets no import and loses whole cities."""
    kind = rng.choices(["import", "rebuild", "update", "delete"],
                       [0 if grown else 35, 20, 25, 20 + (15 if grown else 0)])[0]
    if kind == "import":
        csv = os.path.join(work, "batch.csv")
        with open(csv, "w", newline="") as f:
            f.write(TITLES + "\r\n".join(rows(rng, serial, rng.randrange(1, batch))) + "\r\n")
        return kind, ["import", csv]
    if kind == "rebuild":
        return kind, ["rebuild"]
    where = "#3=%s" % rng.choice(CITIES)
    if kind == "update":
        return kind, ["update", "--where", where, "--set",
                      "4=" + rng.choice("ABCDEFGH") + rng.choice("ABCDEFGH")]
    if grown:
        return kind, ["delete", "--where", where]
    return kind, ["delete", "--where", "%s AND #5<%d" % (where, rng.randrange(5000, 40000))]


def writers(a, rng, family, work, serial, state):
    """Two imports at once, trial after trial; returns the failures."""
    homes = []
    for i, wait in enumerate(("2000", "1")):
        home = os.path.join(work, "home%d" % i)
        os.makedirs(home, exist_ok=True)
        with open(os.path.join(home, "ORBIT.INI"), "w") as f:
            f.write("[files]\nlock-wait = %s\n" % wait)
        homes.append(home)
    counts = {"done": 0, "refused": 0}
    present = set(state)
    for trial in range(a.trials):
        procs = []
        for i in range(2):
            csv = os.path.join(work, "writer%d.csv" % i)
            batch = rows(rng, serial, rng.randrange(1, max(2, a.records // 3)))
            with open(csv, "w", newline="") as f:
                f.write(TITLES + "\r\n".join(batch) + "\r\n")
            procs.append((batch, subprocess.Popen(
                family.cmd("import", csv), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                text=True, env=dict(os.environ, ORBIT_HOME=homes[i]))))
        for batch, proc in procs:
            _, err = proc.communicate()
            if proc.returncode == 0:
                counts["done"] += 1
                present.update(batch)
            elif "33-FILE " in err:
                counts["refused"] += 1
            else:
                return counts, [f"trial {trial}: an import failed: {err.strip()}"]
        if not family.check():
            return counts, [f"trial {trial}: the family does not check clean"]
        seen = family.records()
        if seen is None or len(set(seen)) != len(seen):
            return counts, [f"trial {trial}: records cannot be read or are duplicated"]
        if set(seen) != present:
            lost = len(present - set(seen))
            return counts, [f"trial {trial}: {lost} acknowledged records lost, "
                            f"{len(set(seen) - present)} records not acknowledged"]
        if len(seen) > 20000:  # stay below the record limit
            family.run("delete", "--where", "#3=" + rng.choice(CITIES))
            present = set(family.records())
        if not a.quiet and (trial + 1) % 100 == 0:
            print(f"{trial + 1} trials: {counts}", flush=True)
    print(f"two writers, seed {a.seed}: {a.trials} trials, {counts['done']} imports done, "
          f"{counts['refused']} refused with 33; no acknowledged record lost, the family "
          f"checked clean after every trial")
    return counts, []


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--build", default="build")
    p.add_argument("--trials", type=int, default=1000)
    p.add_argument("--records", type=int, default=3000)
    p.add_argument("--seed", type=int, default=int(time.time()))
    p.add_argument("--work")
    p.add_argument("--quiet", action="store_true")
    p.add_argument("--writers", action="store_true")
    a = p.parse_args()
    build = os.path.abspath(a.build)
    orbit = os.path.join(build, "orbit")
    helper = os.path.join(build, "orbit_side_by_side")
    for t in (orbit, helper):
        if not os.access(t, os.X_OK):
            sys.exit(f"{t} is missing: build it first (cmake --build {a.build})")
    rng = random.Random(a.seed)
    work = a.work or tempfile.mkdtemp(prefix="orbit-kill-test-")
    live, ref = os.path.join(work, "family"), os.path.join(work, "reference")
    shutil.rmtree(live, ignore_errors=True)
    subprocess.run([helper, "gen", "1", live], check=True, stdout=subprocess.DEVNULL)
    for n in ("data.csv", "keys.txt"):
        os.remove(os.path.join(live, n))
    family = Family(orbit, live)
    serial = [0]
    start = os.path.join(work, "start.csv")
    with open(start, "w", newline="") as f:
        f.write(TITLES + "\r\n".join(rows(rng, serial, a.records)) + "\r\n")
    r = family.run("import", start)
    if r.returncode != 0:
        sys.exit("the first import failed: " + r.stderr)
    state = family.records()
    if a.writers:
        _, failures = writers(a, rng, family, work, serial, state)
        for f in failures:
            print("FAIL: " + f)
        if not a.work:
            shutil.rmtree(work, ignore_errors=True)
        return 1 if failures else 0

    counts = {"killed": 0, "finished": 0, "damaged": 0, "rebuilt": 0, "old": 0, "new": 0}
    failures = []
    batch = max(2, a.records // 3)
    for trial in range(a.trials):
        kind, args = operation(rng, serial, work, batch, len(state) > 3 * a.records)
        # The state the command makes, on a copy.
        shutil.rmtree(ref, ignore_errors=True)
        shutil.copytree(live, ref)
        began = time.monotonic()
        done = Family(orbit, ref).run(*args)
        took = time.monotonic() - began
        if done.returncode != 0:
            failures.append(f"trial {trial}: {kind} failed on the copy: {done.stderr.strip()}")
            break
        after = Family(orbit, ref).records()

        proc = subprocess.Popen(family.cmd(*args), stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        time.sleep(rng.uniform(0, took * 1.1))
        proc.send_signal(signal.SIGKILL)
        code = proc.wait()
        acknowledged = code == 0
        counts["finished" if acknowledged else "killed"] += 1
        if code not in (0, -signal.SIGKILL):
            failures.append(f"trial {trial}: {kind} ended with {code}")

        fault = ""
        if not family.check():
            counts["damaged"] += 1
            r = family.run("rebuild")
            if r.returncode != 0 or not family.check():
                fault = "the rebuild did not give a family that agrees: " + r.stderr.strip()
            else:
                counts["rebuilt"] += 1
        seen = family.records()
        if not fault:
            if seen is None:
                fault = "the records cannot be exported"
            elif len(set(seen)) != len(seen):
                fault = "records are duplicated"
            elif acknowledged and seen != after:
                fault = f"{kind} said it was done, yet its records are not all there"
            elif seen == after:
                counts["new"] += 1
                state = after
            elif seen == state:
                counts["old"] += 1
            else:
                lost = len(set(state) - set(seen))
                fault = (f"the family holds neither the records before ({len(state)}) nor after "
                         f"({len(after)}) the {kind}: {len(seen)} records, {lost} of before missing")
        if fault:
            failures.append(f"trial {trial} ({kind} {' '.join(args[1:])}, "
                            f"{'finished' if acknowledged else 'killed'}): {fault}")
            break
        if not a.quiet and (trial + 1) % 100 == 0:
            print(f"{trial + 1} trials: {counts}", flush=True)

    if not failures:
        r = family.run("rebuild")
        left = family.leftovers()
        if r.returncode != 0:
            failures.append("the last rebuild failed: " + r.stderr.strip())
        elif left:
            failures.append("files of killed runs were left behind: " + " ".join(left))
    print(f"kill test, seed {a.seed}: {a.trials if not failures else trial + 1} trials, "
          f"{counts['killed']} killed, {counts['finished']} finished before the kill; "
          f"{counts['old']} left as before, {counts['new']} as after; "
          f"{counts['damaged']} damaged (found by check), {counts['rebuilt']} rebuilt; "
          f"{len(state)} records at the end")
    for f in failures:
        print("FAIL: " + f)
    if not a.work:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
