#!/usr/bin/env python3
"""A report through a form as printer text, as a PDF file and as an HTML
page, side by side.

For each size the script imports the same customer records (the demo
CUSTOMER screen, keys in random order) with `orbit file import` and writes
a form: a LARGE title, a DOUBL heading, a HALF item in the header, a band
of four fields one of them HALF, and a total. Then it runs, in turn and in
an order that alternates between repetitions,

  orbit report CUSTOMER.SCR LIST.FRM --format text --out out.prn
  orbit report CUSTOMER.SCR LIST.FRM --format pdf  --out out.pdf
  orbit report CUSTOMER.SCR LIST.FRM --format html --out out.html

and prints the medians of their CPU time (user + system) and of their peak
resident size, the ratios to the printer text, and how each grows from the
smallest size to the largest. A last run prints the largest size on pages
of 20 lines (ten times the pages) to show that the memory of a printout
does not grow with its pages. Every PDF is checked with pdfinfo
when poppler-utils is installed. The glyph file of the build's default
installation (SYMBOLW.LOG) goes beside the screen, so that the LARGE title
prints as large symbols.

When the build has orbit_pdf_writer_alone, the script also times the PDF
writer alone on the report's printer text, read into pages beforehand: the
glyphs placed and cairo's work, which is what a PDF costs on top of the
report itself ("writer ms"; "writer / text" is its ratio to the whole
printer-text command).

usage: tests/bench/side_by_side/report_formats.py [--build build] [--reps 7]
           [--sizes 4000,16000,32000] [--work DIR]
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "scripts"))
from multi_side_by_side import write_csv  # noqa: E402  the same customer records
from timed_run import LIST_ITEMS as ITEMS, arguments, write_form  # noqa: E402

FORMATS = ["text", "pdf", "html"]


def run(cmd, cwd):
    """Runs a command; returns (CPU seconds, peak resident MiB) of the child."""
    proc = subprocess.Popen(cmd, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    err = proc.stderr.read().decode()
    proc.stderr.close()
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        sys.exit(f"{' '.join(cmd)} failed ({proc.returncode}): {err.strip()}")
    return usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024


def measure(orbit, writer_alone, folder, reps, extra=()):
    """Medians of CPU time and peak memory of each format."""
    cpu = {f: [] for f in FORMATS}
    rss = {f: [] for f in FORMATS}
    for rep in range(reps):
        order = FORMATS if rep % 2 == 0 else FORMATS[::-1]
        for f in order:
            c, m = run([orbit, "report", "CUSTOMER.SCR", "LIST.FRM", "--format", f,
                        "--out", "out." + f, *extra], folder)
            cpu[f].append(c)
            rss[f].append(m)
    pages = None
    if shutil.which("pdfinfo"):
        info = subprocess.run(["pdfinfo", "out.pdf"], cwd=folder, capture_output=True, text=True)
        if info.returncode != 0:
            sys.exit(f"pdfinfo cannot read the PDF: {info.stderr.strip()}")
        pages = next(int(l.split()[1]) for l in info.stdout.splitlines() if l.startswith("Pages:"))
    writer = None
    if os.path.exists(writer_alone):
        lines = extra[1] if extra else "57"
        out = subprocess.run([writer_alone, "out.text", lines, str(reps)], cwd=folder,
                             capture_output=True, text=True)
        if out.returncode != 0:
            sys.exit(f"{writer_alone} failed: {out.stderr.strip()}")
        writer = float(out.stdout) / 1000
    return ({f: statistics.median(cpu[f]) for f in FORMATS},
            {f: statistics.median(rss[f]) for f in FORMATS}, pages,
            {f: os.path.getsize(os.path.join(folder, "out." + f)) for f in FORMATS}, writer)


def main():
    a, orbit, screen = arguments("4000,16000,32000")
    writer_alone = os.path.abspath(os.path.join(a.build, "orbit_pdf_writer_alone"))
    symbols = os.path.join(os.path.dirname(screen), "..", "A", "SYMBOLW.LOG")
    sizes = [int(s) for s in a.sizes.split(",")]
    work = a.work or tempfile.mkdtemp(prefix="orbit-report-bench-")
    results = {}
    try:
        for n in sizes:
            folder = os.path.join(work, str(n))
            os.makedirs(folder, exist_ok=True)
            shutil.copy(screen, os.path.join(folder, "CUSTOMER.SCR"))
            if os.path.exists(symbols):
                shutil.copy(symbols, os.path.join(folder, "SYMBOLW.LOG"))
            write_csv(os.path.join(folder, "data.csv"), n)
            write_form(os.path.join(folder, "LIST.FRM"), ITEMS)
            run([orbit, "file", "import", "CUSTOMER.SCR", "data.csv"], folder)
            results[(n, 57)] = measure(orbit, writer_alone, folder, a.reps)
        results[(sizes[-1], 20)] = measure(orbit, writer_alone, folder, a.reps, ("--lines", "20"))
    finally:
        if not a.work:
            shutil.rmtree(work, ignore_errors=True)

    print("medians of whole commands: CPU time (user + system) and peak resident size")
    print(f"{'records':>8} {'lines':>5} {'pages':>6} {'text ms':>8} {'pdf ms':>7} {'ratio':>6} "
          f"{'html ms':>8} {'ratio':>6} {'text MiB':>9} {'pdf MiB':>8} {'html MiB':>9} "
          f"{'pdf KB':>8} {'html KB':>8} {'writer ms':>10} {'writer / text':>14}")
    for (n, lines), (cpu, rss, pages, size, writer) in results.items():
        alone = (f"{writer * 1000:>10.1f} {writer / cpu['text']:>14.2f}" if writer is not None
                 else f"{'?':>10} {'?':>14}")
        print(f"{n:>8} {lines:>5} {pages if pages else '?':>6} {cpu['text'] * 1000:>8.1f} "
              f"{cpu['pdf'] * 1000:>7.1f} {cpu['pdf'] / cpu['text']:>6.2f} "
              f"{cpu['html'] * 1000:>8.1f} {cpu['html'] / cpu['text']:>6.2f} "
              f"{rss['text']:>9.1f} {rss['pdf']:>8.1f} {rss['html']:>9.1f} "
              f"{size['pdf'] / 1024:>8.0f} {size['html'] / 1024:>8.0f} {alone}")
    lo, hi = sizes[0], sizes[-1]
    if lo != hi:
        print(f"\ngrowth from {lo} to {hi} records ({hi / lo:.0f}x the records), CPU / memory:")
        for f in FORMATS:
            c0, r0 = results[(lo, 57)][0][f], results[(lo, 57)][1][f]
            c1, r1 = results[(hi, 57)][0][f], results[(hi, 57)][1][f]
            print(f"  {f:<5} {c1 / c0:.1f}x / {r1 / r0:.2f}x")


if __name__ == "__main__":
    main()
