#!/usr/bin/env python3
"""One table of every benchmark: its time, its ratio to the floor measured in the same run, the
target, the allocations it counts, its other limits, and whether it passes.

    bench_report.py [--targets FILE] [--readme FILE] [--smoke] RESULT.json...

Each RESULT.json is the --benchmark_format=json output of one executable, named after it
(bench_store.json). A file holding {"error": "..."} stands for an executable that failed.
Every benchmark must have a target (a ratio, an allocation count or a limit): one without fails.
With --readme, the table also replaces the lines between the file's two markers
"<!-- benchmark table -->" and "<!-- end of benchmark table -->", as Markdown.
With --smoke, targets are shown but not judged: only a benchmark that failed, or has no target,
fails the run (a check that every benchmark still runs, for machines whose timings mean nothing).
Exit status: 0 when nothing fails, 1 when a ratio, an allocation count or a limit misses its
target, a benchmark has none or an executable failed, 2 for bad input.
"""

import argparse
import json
import os
import re
import sys

STANDARD_FIELDS = {
    "name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
    "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit",
    "aggregate_name", "aggregate_unit", "error_occurred", "error_message", "label",
    "bytes_per_second", "items_per_second",
}
SLACK = 1e-9  # averaged allocation counts are compared with a hair of slack for rounding


README_START = "<!-- benchmark table -->"
README_END = "<!-- end of benchmark table -->"


def display_name(run_name):
    """The name without the run settings the library appends (/min_time:2.000, /manual_time)."""
    return re.sub(r"/(manual_time|real_time|min_time:[0-9.]+|iterations:[0-9]+|repeats:[0-9]+)(?=/|$)", "", run_name)


def spec_for(specs, name):
    """The entry whose key is the name or its longest prefix ending at a '/'."""
    best = None
    for key, spec in specs.items():
        if (name == key or name.startswith(key + "/")) and (best is None or len(key) > len(best[0])):
            best = (key, spec)
    return best[1] if best else {}


def pick_runs(benchmarks):
    """One row per benchmark: the median when repetitions were aggregated, else the run itself."""
    medians = {b["run_name"]: b for b in benchmarks
               if b.get("run_type") == "aggregate" and b.get("aggregate_name") == "median"}
    rows, seen = [], set()
    for b in benchmarks:
        name = b.get("run_name", b.get("name"))
        if name in seen or (b.get("run_type") == "aggregate" and name not in medians):
            continue
        seen.add(name)
        rows.append(medians.get(name, b))
    return rows


def fmt_time(b):
    value, unit = b.get("real_time"), b.get("time_unit", "ns")
    if value is None:
        return "-"
    return f"{value:.3g} {unit}" if value < 1000 else f"{value:,.0f} {unit}"


def fmt_number(x, digits=3):
    if x is None:
        return "-"
    if x == 0:
        return "0"
    return f"{x:.{digits}g}"


def rows_of(exe, result, specs, smoke=False):
    if "error" in result:
        return [{"name": f"{exe}: {result['error']}", "time": "-", "ratio": "-", "target": "-",
                 "allocs": "-", "limits": "-", "result": "FAIL"}]
    out = []
    for b in pick_runs(result.get("benchmarks", [])):
        name = display_name(b["run_name"])
        spec = spec_for(specs, name)
        counters = {k: v for k, v in b.items() if k not in STANDARD_FIELDS and isinstance(v, (int, float))}
        row = {"name": f"{exe} {name}", "time": fmt_time(b)}
        if b.get("error_occurred"):
            out.append(dict(row, ratio="-", target="-", allocs="-", limits="-",
                            result="FAIL: " + b.get("error_message", "error")))
            continue

        ratio = None
        if spec.get("ratio") in counters:
            ratio = counters[spec["ratio"]]
        else:
            named = [k for k in sorted(counters) if k == "ratio" or k.startswith("ratio_")]
            ratio = counters[named[0]] if named else None
        target = counters.get("target_ratio", spec.get("target"))

        allocs_name = spec.get("allocs")
        if allocs_name is None:
            named = [k for k in sorted(counters) if k.startswith("allocs_per_")]
            allocs_name = named[0] if named else None
        allocs = counters.get(allocs_name) if allocs_name else None
        allocs_target = counters.get("target_allocs", spec.get("allocs_target"))
        # Some benchmarks hold a part of their allocations to the target and show the whole.
        checked_name = spec.get("allocs_check", allocs_name)
        checked = counters.get(checked_name) if checked_name else None

        verdicts = []
        if ratio is not None and target is not None:
            verdicts.append(ratio <= target)
        if checked is not None and allocs_target is not None:
            verdicts.append(checked <= allocs_target + SLACK)
        limit_texts = []
        for counter, most in spec.get("limits", {}).items():
            value = counters.get(counter)
            verdicts.append(value is not None and value <= most)
            limit_texts.append(f"{counter} {fmt_number(value)} (<= {fmt_number(most)})")
        if not verdicts:
            result_text = "FAIL: no target"
        elif smoke:
            result_text = "ran"
        else:
            result_text = "pass" if all(verdicts) else "FAIL"

        allocs_text = "-"
        if allocs is not None:
            unit = allocs_name[len("allocs_per_"):] if allocs_name.startswith("allocs_per_") else allocs_name
            allocs_text = f"{fmt_number(allocs)}/{unit}"
            if checked_name != allocs_name and checked is not None:
                allocs_text += f", {checked_name} {fmt_number(checked)}"
            if allocs_target is not None:
                allocs_text += f" (<= {fmt_number(allocs_target)})"
        out.append(dict(row, ratio=fmt_number(ratio), target=f"<= {fmt_number(target)}" if target is not None else "-",
                        allocs=allocs_text, limits=", ".join(limit_texts) or "-", result=result_text))
    return out


HEADERS = {"name": "benchmark", "time": "time", "ratio": "ratio", "target": "target",
           "allocs": "allocations", "limits": "limits", "result": "result"}


def machine_line(context):
    if not context:
        return ""
    return (f"{context.get('date', '')}  {context.get('num_cpus', '?')} CPUs at {context.get('mhz_per_cpu', '?')} MHz"
            + ("  (benchmark library built as debug)" if context.get("library_build_type") == "debug" else ""))


def markdown(rows, context):
    lines = [f"Measured {machine_line(context)}:", ""] if context else []
    lines.append("| " + " | ".join(HEADERS.values()) + " |")
    lines.append("|" + "|".join("---:" if k in ("time", "ratio") else "---" for k in HEADERS) + "|")
    for r in rows:
        lines.append("| " + " | ".join(r[k].replace("|", "\\|") for k in HEADERS) + " |")
    return "\n".join(lines) + "\n"


def write_readme(path, table):
    try:
        with open(path) as f:
            text = f.read()
    except OSError as e:
        print(f"bench_report: cannot read {path}: {e}", file=sys.stderr)
        return False
    start, end = text.find(README_START), text.find(README_END)
    if start < 0 or end < start:
        print(f"bench_report: {path} has no '{README_START}' ... '{README_END}' block to fill", file=sys.stderr)
        return False
    text = text[: start + len(README_START)] + "\n" + table + text[end:]
    try:
        with open(path + ".tmp", "w") as f:
            f.write(text)
        os.replace(path + ".tmp", path)
    except OSError as e:
        print(f"bench_report: cannot write {path}: {e}", file=sys.stderr)
        return False
    return True


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--targets", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "targets.json"))
    parser.add_argument("--readme", help="a Markdown file whose benchmark table block is replaced")
    parser.add_argument("--smoke", action="store_true", help="show targets without judging them")
    parser.add_argument("results", nargs="+")
    args = parser.parse_args()
    try:
        with open(args.targets) as f:
            targets = json.load(f)
    except (OSError, ValueError) as e:
        print(f"bench_report: cannot read the targets file {args.targets}: {e}", file=sys.stderr)
        return 2

    rows, context = [], None
    for path in args.results:
        exe = os.path.splitext(os.path.basename(path))[0]
        try:
            with open(path) as f:
                result = json.load(f)
        except (OSError, ValueError) as e:
            result = {"error": f"no readable results in {path} ({e})"}
        context = context or result.get("context")
        rows.extend(rows_of(exe, result, targets.get(exe, {}), args.smoke))

    widths = {k: max(len(HEADERS[k]), *(len(r[k]) for r in rows)) if rows else len(HEADERS[k]) for k in HEADERS}
    right = {"time", "ratio"}

    def line(r):
        return "  ".join(r[k].rjust(widths[k]) if k in right else r[k].ljust(widths[k]) for k in HEADERS).rstrip()

    if context:
        print(machine_line(context))
    print(line(HEADERS))
    print("  ".join("-" * widths[k] for k in HEADERS))
    for r in rows:
        print(line(r))
    failed = [r for r in rows if r["result"].startswith("FAIL")]
    passed = sum(r["result"] == "pass" for r in rows)
    ran = sum(r["result"] == "ran" for r in rows)
    print(f"\n{passed} pass, {len(failed)} fail" + (f", {ran} ran (smoke run: targets not judged)" if args.smoke else ""))
    if args.readme and not write_readme(args.readme, markdown(rows, context)):
        return 2
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
