#!/usr/bin/env python3
"""Kills orbit file commands at random moments and checks what is left.

One family (BENCH.SCR of orbit_side_by_side, 82-byte records) goes through
trials of import, rebuild, update, delete and screen changes. A screen
change is a whole session (orbit --keys) that opens BENCH in DESIGN, moves
the PHONE field above ACCOUNT (or back below BALANCE) and stores the
screen: every record is carried over to the new field order, the index
built for the new first field, and the four files change at one commit
point. Each trial first runs the command to its end on a copy of the
family, which gives the state the command makes; then runs it on the
family and kills it (SIGKILL) at a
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
           [--seed N] [--work DIR] [--quiet] [--writers] [--no-screens]
           [--keep DIR]
Exit status 0 when every trial passed.
"""
import argparse
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

CITIES = ["SPRINGFIELD", "RIVERSIDE", "FRANKLIN", "GREENVILLE", "CLINTON",
          "FAIRVIEW", "SALEM", "MADISON", "GEORGETOWN", "ARLINGTON"]
FIELDS = ["ACCOUNT", "NAME", "CITY", "STATE", "BALANCE", "PHONE"]
# The screen's field order: PHONE last (as generated) or first (after a
# screen change moved it up).
LAYOUTS = {"last": FIELDS, "first": FIELDS[-1:] + FIELDS[:-1]}
TITLES = ",".join(FIELDS) + "\r\n"


def titles(layout):
    return ",".join(LAYOUTS[layout]) + "\r\n"


def number(layout, field):
    """The field's number in queries and --set under the layout."""
    return LAYOUTS[layout].index(field) + 1


class Family:
    def __init__(self, orbit, folder):
        self.orbit = orbit
        self.folder = folder

    def cmd(self, *args):
        return [self.orbit, "file", args[0], os.path.join(self.folder, "BENCH.SCR")] + list(args[1:])

    def run(self, *args):
        return subprocess.run(self.cmd(*args), capture_output=True, text=True, errors="replace")

    def records(self):
        """The exported rows (without the title row), or None."""
        r = subprocess.run(self.cmd("export"), capture_output=True, text=True, errors="replace")
        if r.returncode != 0:
            return None
        rows = r.stdout.splitlines()[1:]
        return sorted(rows)

    def check(self):
        return self.run("check").returncode == 0

    def leftovers(self):
        return sorted(n for n in os.listdir(self.folder) if "$" in n)


def rows(rng, serial, n, layout="last"):
    out = []
    for _ in range(n):
        serial[0] += 1
        key = "K%09d" % serial[0]
        values = dict(zip(FIELDS, [
            key, "CUSTOMER %s AND SONS" % key[:6], rng.choice(CITIES),
            rng.choice("ABCDEFGH") + rng.choice("ABCDEFGH"),
            "%d.%02d" % (rng.randrange(100000), rng.randrange(100)),
            "555%d" % rng.randrange(10000000)]))
        out.append(",".join(values[f] for f in LAYOUTS[layout]))
    return out


def design_keys(layout):
    """Keys of a session that moves PHONE to the other end of the screen
    (rows 2 to 7 hold the fields; the editor starts on row 20) and stores
    it; the session ends at the note of the stored screen."""
    up, down = "<Up>", "<Down>"
    if layout == "last":  # PHONE from row 7 to row 1
        move = up * 13 + ">" + up * 6 + ">"
    else:  # PHONE from row 1 back to row 7
        move = up * 19 + ">" + down * 6 + ">"
    return " ~DEMO<Enter>11BENCH<Enter>Y" + move + "<End>RY<F2>"


class Session:
    """A home whose drive C is the family's folder, for DESIGN sessions."""
    def __init__(self, orbit, home, folder):
        self.orbit, self.home = orbit, home
        if not os.path.isdir(home):
            subprocess.run([orbit, "--home", home, "--keys", "-"], input=" ", text=True,
                           capture_output=True, check=True)
        ini = os.path.join(home, "ORBIT.INI")
        with open(ini) as f:
            text = f.read()
        text = re.sub(r"(?m)^C = .*\n", "", text).replace("[drives]\n", "[drives]\nC = %s\n" % folder, 1)
        with open(ini, "w") as f:
            f.write(text)

    def cmd(self, keys_file, dump):
        return [self.orbit, "--home", self.home, "--keys", keys_file, "--dump", dump]

    @staticmethod
    def stored(dump):
        try:
            with open(dump, encoding="utf-8") as f:
                return "RECORDS CARRIED OVER" in f.read()
        except OSError:
            return False


def operation(rng, serial, work, batch, grown, layout, screens):
    """One command line (after `orbit file`, without the screen), by kind;
    a family that has `grown` much gets no import and loses whole cities.
    A screen change gives the keys of its session instead."""
    kind = rng.choices(["import", "rebuild", "update", "delete", "screen"],
                       [0 if grown else 35, 20, 25, 20 + (15 if grown else 0),
                        15 if screens else 0])[0]
    if kind == "screen":
        return kind, design_keys(layout)
    if kind == "import":
        csv = os.path.join(work, "batch.csv")
        with open(csv, "w", newline="") as f:
            f.write(titles(layout) + "\r\n".join(rows(rng, serial, rng.randrange(1, batch), layout))
                    + "\r\n")
        return kind, ["import", csv]
    if kind == "rebuild":
        return kind, ["rebuild"]
    where = "#%d=%s" % (number(layout, "CITY"), rng.choice(CITIES))
    if kind == "update":
        return kind, ["update", "--where", where, "--set",
                      "%d=" % number(layout, "STATE") + rng.choice("ABCDEFGH") + rng.choice("ABCDEFGH")]
    if grown:
        return kind, ["delete", "--where", where]
    return kind, ["delete", "--where", "%s AND #%d<%d" % (where, number(layout, "BALANCE"),
                                                          rng.randrange(5000, 40000))]


def binaries(build_dir):
    """The orbit command and the benchmark helper of a build."""
    build = os.path.abspath(build_dir)
    orbit = os.path.join(build, "orbit")
    helper = os.path.join(build, "orbit_side_by_side")
    for t in (orbit, helper):
        if not os.access(t, os.X_OK):
            sys.exit(f"{t} is missing: build it first (cmake --build {build_dir})")
    return orbit, helper


def new_family(orbit, helper, folder, rng, serial, records, work):
    """The BENCH family made anew in `folder` with `records` records."""
    shutil.rmtree(folder, ignore_errors=True)
    subprocess.run([helper, "gen", "1", folder], check=True, stdout=subprocess.DEVNULL)
    for n in ("data.csv", "keys.txt"):
        os.remove(os.path.join(folder, n))
    family = Family(orbit, folder)
    start = os.path.join(work, "start.csv")
    with open(start, "w", newline="") as f:
        f.write(TITLES + "\r\n".join(rows(rng, serial, records)) + "\r\n")
    r = family.run("import", start)
    if r.returncode != 0:
        sys.exit("the first import failed: " + r.stderr)
    return family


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


def arguments(doc):
    """The options every trial script of a family takes."""
    p = argparse.ArgumentParser(description=doc.split("\n")[0])
    p.add_argument("--build", default="build")
    p.add_argument("--trials", type=int, default=1000)
    p.add_argument("--records", type=int, default=3000)
    p.add_argument("--seed", type=int, default=int(time.time()))
    p.add_argument("--work")
    p.add_argument("--quiet", action="store_true")
    return p


def main():
    p = arguments(__doc__)
    p.add_argument("--writers", action="store_true")
    p.add_argument("--keep", help="folder to copy each damaged family into")
    p.add_argument("--no-screens", action="store_true",
                   help="no screen changes among the trials")
    a = p.parse_args()
    orbit, helper = binaries(a.build)
    rng = random.Random(a.seed)
    work = a.work or tempfile.mkdtemp(prefix="orbit-kill-test-")
    live, ref = os.path.join(work, "family"), os.path.join(work, "reference")
    serial = [0]
    family = new_family(orbit, helper, live, rng, serial, a.records, work)
    state = family.records()
    if a.writers:
        _, failures = writers(a, rng, family, work, serial, state)
        for f in failures:
            print("FAIL: " + f)
        if not a.work:
            shutil.rmtree(work, ignore_errors=True)
        return 1 if failures else 0

    counts = {"killed": 0, "finished": 0, "damaged": 0, "rebuilt": 0, "old": 0, "new": 0}
    kinds = {}
    failures = []
    batch = max(2, a.records // 3)
    layout = "last"
    sessions = None
    if not a.no_screens:
        sessions = {"live": Session(orbit, os.path.join(work, "home-live"), live),
                    "ref": Session(orbit, os.path.join(work, "home-reference"), ref)}
    keys_file = os.path.join(work, "design.keys")
    for trial in range(a.trials):
        kind, args = operation(rng, serial, work, batch, len(state) > 3 * a.records, layout,
                               sessions is not None)
        kinds.setdefault(kind, [0, 0, 0])[0] += 1
        if kind == "screen":
            with open(keys_file, "w") as f:
                f.write(args)
            dumps = {w: os.path.join(work, "dump-%s.txt" % w) for w in ("live", "ref")}
            for d in dumps.values():
                if os.path.exists(d):
                    os.remove(d)
            commands = {w: sessions[w].cmd(keys_file, dumps[w]) for w in ("live", "ref")}
        else:
            commands = {"live": family.cmd(*args), "ref": Family(orbit, ref).cmd(*args)}
        # The state the command makes, on a copy.
        shutil.rmtree(ref, ignore_errors=True)
        shutil.copytree(live, ref)
        began = time.monotonic()
        done = subprocess.run(commands["ref"], capture_output=True, text=True, errors="replace")
        took = time.monotonic() - began
        if done.returncode != 0 or (kind == "screen" and not Session.stored(dumps["ref"])):
            failures.append(f"trial {trial}: {kind} failed on the copy: {done.stderr.strip()}")
            break
        after = Family(orbit, ref).records()

        proc = subprocess.Popen(commands["live"], stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        time.sleep(rng.uniform(0, took * 1.1))
        proc.send_signal(signal.SIGKILL)
        code = proc.wait()
        acknowledged = code == 0
        if kind == "screen" and acknowledged and not Session.stored(dumps["live"]):
            failures.append(f"trial {trial}: the screen change ended without storing the screen")
            break
        counts["finished" if acknowledged else "killed"] += 1
        if code not in (0, -signal.SIGKILL):
            failures.append(f"trial {trial}: {kind} ended with {code}")

        fault = ""
        if not family.check():
            counts["damaged"] += 1
            kinds[kind][2] += 1
            if a.keep:  # the damaged family and its check, for a look
                keep = os.path.join(a.keep, "%d-%s" % (trial, kind))
                shutil.copytree(live, keep)
                with open(os.path.join(keep, "check.txt"), "w") as f:
                    f.write(family.run("check").stdout)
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
                kinds[kind][1] += 1
                state = after
                if kind == "screen":
                    layout = "first" if layout == "last" else "last"
            elif seen == state:
                counts["old"] += 1
            else:
                lost = len(set(state) - set(seen))
                fault = (f"the family holds neither the records before ({len(state)}) nor after "
                         f"({len(after)}) the {kind}: {len(seen)} records, {lost} of before missing")
        if fault:
            what = "" if kind == "screen" else " " + " ".join(args[1:])
            failures.append(f"trial {trial} ({kind}{what}, "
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
          f"{len(state)} records at the end; by kind (trials/left as after/damaged): "
          + ", ".join(f"{k} {n[0]}/{n[1]}/{n[2]}" for k, n in sorted(kinds.items())))
    for f in failures:
        print("FAIL: " + f)
    if not a.work:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
