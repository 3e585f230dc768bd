#!/usr/bin/env python3
"""Prints the performance table from the benchmarks' JSON output.

    bench_table.py DIR [DIR ...]

Each DIR holds one engine's run: ENGINE (its name on one line) and one <bench>.json per benchmark
program. Every desk action is shown next to the floor the engine sets for the same work, measured
in the same run, with the ratio and the target where there is one (judged on the wall-clock time),
and the same for the processor time, which a busy machine distorts less.
"""
import json
import os
import sys

# action, program, benchmark, floor benchmark, floor's description, target ratio, target time (ms)
ROWS = [
    ("save a line, new patient", "admission_bench", "BM_SaveLineWithNewPatient",
     "BM_BareSaveTransactionWithNewPatient", "bare insert transaction", 2.0, None),
    ("save a line, returning patient", "admission_bench", "BM_SaveLineForExistingPatient",
     "BM_BareSaveTransaction", "bare insert transaction", 2.0, None),
    ("load a file with totals", "admission_bench", "BM_LoadFileWithTotals",
     "BM_BareFileReads", "bare indexed reads", None, None),
    ("reception screen: file number to totals", "reception_form_bench", "BM_EnterOnFileNumberToTotals",
     "BM_BareFileReads", "bare indexed reads", None, None),
    ("patient search, name from its start", "search_bench", "BM_SearchFromTheStart",
     "BM_IndexLookupFromTheStart", "name index lookup", None, 20.0),
    ("patient search, a part of the name", "search_bench", "BM_SearchAPart",
     "BM_IndexLookupAPart", "name index lookup", None, 20.0),
    ("claim file, one insurer, a month", "claims_bench", "BM_TagClaimFile",
     "BM_BareClaimQueries", "bare queries and write", None, None),
    ("income list, a month, to PDF", "report_bench", "BM_IncomeListToPdf",
     "BM_BareIncomeQuery", "bare query and write", None, None),
    ("backup", "backup_bench", "BM_Backup",
     {"sqlite": "BM_PlainFileCopy", "postgres": "BM_BarePgDump"},
     {"sqlite": "plain file copy", "postgres": "pg_dump"}, None, None),
    ("start to the log-in window", "startup_bench", "BM_StartToLogInWindow",
     "BM_StartToBareWindow", "bare Qt window", None, 500.0),
]

TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def load(folder):
    """{(program, benchmark): milliseconds or None for a skipped one}"""
    times = {}
    for name in os.listdir(folder):
        if not name.endswith(".json"):
            continue
        program = name[:-5]
        try:
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                data = json.load(f)
        except (OSError, ValueError):
            continue
        for b in data.get("benchmarks", []):
            key = (program, b["name"].split("/")[0])
            if b.get("error_occurred"):
                times[key] = None
                continue
            unit = TO_MS[b.get("time_unit", "ns")]
            # Processor time: the program's own, or for a started program the one it reports.
            cpu = b["cpu_ms"] if "cpu_ms" in b else b["cpu_time"] * unit
            times[key] = (b["real_time"] * unit, cpu)
    return times


def shown(ms):
    if ms is None:
        return "-"
    if ms >= 100:
        return "%.0f ms" % ms
    if ms >= 1:
        return "%.1f ms" % ms
    return "%.0f us" % (ms * 1000)


def main(folders):
    lines = []
    header = ("engine", "desk action", "time", "floor", "floor time", "ratio", "cpu", "floor cpu", "cpu ratio",
              "target")
    for folder in folders:
        with open(os.path.join(folder, "ENGINE"), encoding="utf-8") as f:
            engine = f.read().strip()
        times = load(folder)
        for action, program, bench, floor, floor_name, ratio_target, time_target in ROWS:
            if isinstance(floor, dict):
                floor, floor_name = floor[engine], floor_name[engine]
            if (program, bench) not in times:
                continue
            t, c = times[(program, bench)] or (None, None)
            ft, fc = times.get((program, floor)) or (None, None)
            ratio = "%.1fx" % (t / ft) if t is not None and ft else "-"
            cpu_ratio = "%.1fx" % (c / fc) if c is not None and fc else "-"
            target = ""
            if ratio_target is not None:
                ok = t is not None and ft and t / ft <= ratio_target
                target = "<= %.0fx %s" % (ratio_target, "met" if ok else "missed")
            elif time_target is not None:
                ok = t is not None and t < time_target
                target = "< %s %s" % (shown(time_target), "met" if ok else "missed")
            lines.append((engine, action, shown(t), floor_name, shown(ft), ratio, shown(c), shown(fc), cpu_ratio,
                          target))
    widths = [max(len(r[i]) for r in [header] + lines) for i in range(len(header))]
    fmt = " | ".join("%%-%ds" % w for w in widths)
    print(fmt % header)
    print("-+-".join("-" * w for w in widths))
    for r in lines:
        print(fmt % r)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: bench_table.py DIR [DIR ...]")
    main(sys.argv[1:])
