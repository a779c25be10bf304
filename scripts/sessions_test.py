#!/usr/bin/env python3
"""Runs data-entry sessions beside readers and writers of one family.

One family (BENCH.SCR of orbit_side_by_side, 82-byte records) is worked on
by several processes at once, trial after trial, every one of them with
`[files] lock-wait = 1` (milliseconds), so that they meet often:

  - data-entry sessions (`orbit --keys`, PANUPDT's add): each adds one to
    three records with new keys in the city NEWTOWN; an add counts as
    acknowledged when the screen shows the record stored (the command
    prompt with the new key, no message between);
  - readers: `orbit report` (through a form of the family), `orbit file
    query`, `orbit file export`;
  - writers: `orbit file update` (the state of one city's records).

A reader or writer either does its work (exit 0) or is refused with
"33-FILE ... IS IN USE BY ANOTHER SESSION"; anything else fails the test.
After each trial:

  - `orbit file check` must agree (else the family is counted damaged, and
    rebuilt to go on);
  - every record of before the trial and every acknowledged add must be
    there (else the missing ones are counted lost), and no other record;
  - each city whose state an acknowledged update set holds one of the
    states set for it in all its records; every other record is as before;
  - what a reader printed holds every record of before that it selected;
  - no add says "27-RECORD CANNOT BE WRITTEN" (no write fails here).

usage: scripts/sessions_test.py [--build build] [--trials 1000]
           [--records 3000] [--seed N] [--work DIR] [--quiet]
Exit status 0 when nothing was damaged or lost and every process ended as
it may.
"""
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kill_test  # noqa: E402

CITIES = kill_test.CITIES
NEW_CITY = "NEWTOWN"
STATES = [a + b for a in "ABCDEFGH" for b in "ABCDEFGH"]

# A form of BENCH: the account and city of each record, the count of
# balances at the end.
FORM = ('"FORM",1,"C:BENCH",3\r\n'
        '1,2,7,0,1,1,0,0,0,0,0,0,0,0,0,0,"ACCOUNTS"\r\n"","",""\r\n'
        '3,2,10,1,1,2,0,0,0,0,0,0,0,0,0,0,""\r\n"ACCOUNT:","",""\r\n'
        '3,14,20,3,1,2,0,0,0,0,0,0,0,0,0,0,""\r\n"CITY:","",""\r\n')


def make_home(orbit, home, folder):
    """A home whose drive C is the family's folder, BENCH registered for
    DEMO, and a lock wait of 1 ms."""
    kill_test.Session(orbit, home, folder)
    ini = os.path.join(home, "ORBIT.INI")
    with open(ini) as f:
        text = f.read()
    text = re.sub(r"(?m)^lock-wait = .*$", "lock-wait = 1", text)
    with open(ini, "w") as f:
        f.write(text)
    record = ("C:BENCH".ljust(10) + "C:BENCH".ljust(10) + "DEMO" + "SC" + "ACCOUNT:".ljust(12)
              + "  " + "BENCH".ljust(40))
    with open(os.path.join(home, "B", "SCREEN.ADM"), "ab") as f:
        f.write(record.encode("ascii"))


def entry_keys(keys):
    """A session that opens BENCH in data entry, adds a record of each key
    and ends."""
    adds = "".join("A%sNEW<Enter>%s<End>" % (k, NEW_CITY) for k in keys)
    return " ABENCH<Enter><Enter><Enter>" + adds + "EE"


def read_trace(folder):
    """The screens of a trace, in order: each a list of 25 lines."""
    screens = []
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            screens.append(f.read().split("\n")[:25])
    return screens


def acknowledged(screens):
    """Keys whose add the screen showed as stored, and the messages shown."""
    done, messages = [], []
    pending = None
    for s in screens:
        prompt = s[21] if len(s) > 21 else ""
        account = s[1][9:19] if len(s) > 1 else ""
        m = re.match(r"^ (\d\d-.*?)\s*$", prompt)
        if m:
            messages.append(m.group(1))
            pending = None
        elif "TYPE THE VALUES" in prompt:
            pending = account if re.match(r"^K\d{9}$", account) else None
        elif prompt.startswith("    ENTER =>") and pending and account == pending:
            done.append(pending)
            pending = None
    return done, messages


def by_key(rows):
    return {r.split(",", 1)[0]: r for r in rows}


def field(row, n):
    return row.split(",")[n - 1]


def main():
    a = kill_test.arguments(__doc__).parse_args()
    orbit, helper = kill_test.binaries(a.build)
    rng = random.Random(a.seed)
    work = a.work or tempfile.mkdtemp(prefix="orbit-sessions-test-")
    live = os.path.join(work, "family")
    serial = [0]
    family = kill_test.new_family(orbit, helper, live, rng, serial, a.records, work)
    with open(os.path.join(live, "LIST.FRM"), "w", newline="") as f:
        f.write(FORM)
    homes = []
    for i in range(2):
        home = os.path.join(work, "home%d" % i)
        make_home(orbit, home, live)
        homes.append(home)
    env = dict(os.environ, ORBIT_HOME=homes[0])
    scr = os.path.join(live, "BENCH.SCR")
    frm = os.path.join(live, "LIST.FRM")

    counts = {"trials": 0, "damaged": 0, "lost": 0, "adds": 0, "acknowledged": 0,
              "refused": 0, "done": 0, "not written": 0}
    failures = []
    state = by_key(family.records())
    shown = {}  # messages the sessions showed, by number
    for trial in range(a.trials):
        procs = []  # (kind, detail, Popen, extra)
        sessions = rng.randint(1, 2)
        for i in range(sessions):
            keys = []
            for _ in range(rng.randint(1, 3)):
                serial[0] += 1
                keys.append("K%09d" % serial[0])
            trace = os.path.join(work, "trace%d" % i)
            shutil.rmtree(trace, ignore_errors=True)
            os.makedirs(trace)
            keys_file = os.path.join(work, "entry%d.keys" % i)
            with open(keys_file, "w") as f:
                f.write(entry_keys(keys))
            procs.append(("entry", keys, [orbit, "--home", homes[i], "--keys", keys_file,
                                          "--trace", trace], trace))
        for _ in range(rng.randint(1, 3)):
            kind = rng.choice(["report", "query", "export", "update"])
            city = rng.choice(CITIES)
            if kind == "report":
                out = os.path.join(work, "report%d.prn" % len(procs))
                cmd = [orbit, "report", scr, frm, "--where", "#3=" + city, "--out", out]
                procs.append((kind, city, cmd, out))
            elif kind == "query":
                procs.append((kind, city, [orbit, "file", "query", scr, "--where", "#3=" + city],
                              None))
            elif kind == "export":
                procs.append((kind, None, [orbit, "file", "export", scr], None))
            else:
                st = rng.choice(STATES)
                procs.append((kind, (city, st), [orbit, "file", "update", scr, "--where",
                                                 "#3=" + city, "--set", "4=" + st], None))
        rng.shuffle(procs)
        running = []
        for kind, detail, cmd, extra in procs:
            time.sleep(rng.uniform(0, 0.004))
            proc = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, env=env)
            running.append((kind, detail, proc, extra))
        acked, updates, fault = set(), {}, ""
        for kind, detail, proc, extra in running:
            out, err = proc.communicate()
            out = out.decode("utf-8", "replace")
            err = err.decode("utf-8", "replace")
            if kind == "entry":
                counts["adds"] += len(detail)
                done, messages = acknowledged(read_trace(extra))
                acked.update(done)
                counts["acknowledged"] += len(done)
                not_written = sum(1 for m in messages if m.startswith("27-"))
                counts["not written"] += not_written
                if not_written:  # no write fails here: another session got in its way
                    fault = f"{not_written} adds said 27-RECORD CANNOT BE WRITTEN"
                for m in messages:
                    shown[m[:2]] = shown.get(m[:2], 0) + 1
                if proc.returncode != 0:
                    fault = f"a data-entry session ended with {proc.returncode}: {err.strip()}"
                continue
            if proc.returncode != 0:
                if "33-FILE " in err:
                    counts["refused"] += 1
                    continue
                fault = f"{kind} failed: {err.strip()}"
                continue
            counts["done"] += 1
            if kind == "update":
                updates.setdefault(detail[0], set()).add(detail[1])
                continue
            if kind == "report":
                with open(extra, encoding="utf-8", errors="replace") as f:
                    out = f.read()
            wanted = [k for k, row in state.items()
                      if kind == "export" or field(row, 3) == detail]
            missing = [k for k in wanted if k not in out]
            if missing:
                fault = f"{kind} printed {len(wanted) - len(missing)} of the {len(wanted)} records it selected"
        counts["trials"] += 1
        if not family.check():
            counts["damaged"] += 1
            family.run("rebuild")
        seen = by_key(family.records() or [])
        lost = [k for k in list(state) + sorted(acked) if k not in seen]
        counts["lost"] += len(lost)
        extra_keys = [k for k in seen if k not in state and k not in acked]
        if lost:
            fault = fault or f"{len(lost)} records lost"
        if extra_keys and not fault:
            fault = f"{len(extra_keys)} records stored without being acknowledged"
        for k, row in seen.items():
            if fault or k not in state:
                continue
            old = state[k]
            city = field(old, 3)
            if row.split(",")[:3] + row.split(",")[4:] != old.split(",")[:3] + old.split(",")[4:]:
                fault = f"record {k} changed beyond its state"
            elif city in updates:
                if field(row, 4) not in updates[city]:
                    fault = f"record {k} of {city} has the state {field(row, 4)}, not one set"
            elif field(row, 4) != field(old, 4):
                fault = f"record {k} changed its state without an update"
        if not fault:
            for city in updates:
                states = {field(r, 4) for r in seen.values() if field(r, 3) == city}
                if len(states) > 1:
                    fault = f"the records of {city} hold {len(states)} states after its updates"
        if fault:
            failures.append(f"trial {trial}: {fault}")
        state = seen
        if len(state) > a.records * 2:
            family.run("delete", "--where", "#3=" + NEW_CITY)
            state = by_key(family.records())
        if not a.quiet and (trial + 1) % 100 == 0:
            print(f"{trial + 1} trials: {counts}, {len(failures)} failed", flush=True)
    print(f"sessions test, seed {a.seed}: {counts['trials']} trials; {counts['damaged']} damaged, "
          f"{counts['lost']} records lost; {counts['acknowledged']} of {counts['adds']} adds "
          f"acknowledged ({counts['not written']} said 27-), readers and writers "
          f"{counts['done']} done, {counts['refused']} refused with 33; messages shown in the "
          f"sessions: " + (", ".join(f"{n}- {c}" for n, c in sorted(shown.items())) or "none"))
    for f in failures[:20]:
        print("FAIL: " + f)
    if len(failures) > 20:
        print(f"... and {len(failures) - 20} more")
    if not a.work:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures or counts["damaged"] or counts["lost"] else 0


if __name__ == "__main__":
    sys.exit(main())
