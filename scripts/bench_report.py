#!/usr/bin/python3
"""Puts the benchmark figures of one run side by side: prints the table, writes it as CSV and
writes the data and script of a bar chart of the ratios for gnuplot.

usage: bench_report.py ARTIFACTS_DIR
reads  cipher.json (Google Benchmark), net.txt (kdw_net_bench), download.txt and download_tls.txt
       (bench_download.sh),
       startup.txt ("wizard MS" and "empty MS" lines, one per run), orderd_load.txt (orderd_load),
       orderd_load_postgres1.txt and orderd_load_postgres2.txt (orderd_load on PostgreSQL, one and two instances),
       order.txt (bench_order.sh)
writes bench.csv, ratios.dat, ratios.gp
"""
import csv
import json
import os
import statistics
import sys

out_dir = sys.argv[1]
rows = []  # (row, size, ours, reference name, reference value, unit, ratio)


def size_text(num_bytes):
    if num_bytes >= 1 << 20:
        return f"{num_bytes >> 20} MB"
    return f"{num_bytes >> 10} KB"


def add(row, size, ours, ref_name, ref, unit, higher_is_better=True):
    """The ratio is always 'how we fare': above 1 means better than the reference."""
    ratio = None
    if ours is not None and ref is not None and ours > 0 and ref > 0:
        ratio = ours / ref if higher_is_better else ref / ours
    rows.append((row, size, ours, ref_name, ref, unit, ratio))


# Cipher: bytes per second (CPU time) for each benchmark and size.
with open(os.path.join(out_dir, "cipher.json")) as f:
    cipher = {}
    for b in json.load(f)["benchmarks"]:
        name, _, size = b["name"].partition("/")
        cipher[(name, int(size))] = None if b.get("error_occurred") else b["bytes_per_second"] / 1e6
sizes = sorted({size for _, size in cipher})
for row, ours, ref, ref_name in (
    ("MD5", "Md5Ours", "Md5OpenSSL", "OpenSSL MD5"),
    ("RC4", "Rc4Ours", "Rc4OpenSSL", "OpenSSL RC4 (legacy)"),
    ("XOR stream", "XorOurs", "Rc4Ours", "our RC4"),
):
    for size in sizes:
        add(row, size_text(size), cipher.get((ours, size)), ref_name, cipher.get((ref, size)), "MB/s")

# Transport: "csv:MB,ours MB/s,plain MB/s,ours CPU ms/MB,plain CPU ms/MB".
with open(os.path.join(out_dir, "net.txt")) as f:
    for line in f:
        if line.startswith("csv:"):
            mb, ours, plain, ours_cpu, plain_cpu = line[4:].strip().split(",")
            add("transport", f"{mb} MB", float(ours), "blocking sockets", float(plain), "MB/s")
            add("transport CPU", f"{mb} MB", float(ours_cpu), "blocking sockets", float(plain_cpu), "ms/MB",
                higher_is_better=False)

# Start-up: medians of the runs.
runs = {"wizard": [], "empty": []}
with open(os.path.join(out_dir, "startup.txt")) as f:
    for line in f:
        parts = line.split()
        if len(parts) == 2 and parts[0] in runs:
            try:
                runs[parts[0]].append(float(parts[1]))
            except ValueError:
                pass
add("start-up to first paint", "-", statistics.median(runs["wizard"]) if runs["wizard"] else None,
    "empty DLL and dialog", statistics.median(runs["empty"]) if runs["empty"] else None, "ms",
    higher_is_better=False)

# The order round trip: "plain|tls SECONDS" per order; the first of each (libraries loaded, the
# server's database made) is left out, the median of the others counts.
order_runs = {"plain": [], "tls": []}
with open(os.path.join(out_dir, "order.txt")) as f:
    for line in f:
        parts = line.split()
        if len(parts) == 2 and parts[0] in order_runs:
            order_runs[parts[0]].append(float(parts[1]) * 1e3)
add("order round trip over TLS", "-", statistics.median(order_runs["tls"][1:]) if order_runs["tls"][1:] else None,
    "plain", statistics.median(order_runs["plain"][1:]) if order_runs["plain"][1:] else None, "ms",
    higher_is_better=False)

# FTP download with the shipped reads and with reads of 256 bytes per notification: "curl|shipped|256 MB
# WALL_S CPU_S" per download; the run of median time counts.
downloads = {}
for name in ("download.txt", "download_tls.txt"):
    with open(os.path.join(out_dir, name)) as f:
        for line in f:
            parts = line.split()
            if len(parts) == 4:
                downloads.setdefault((parts[0], int(parts[1])), []).append((float(parts[2]), float(parts[3])))


def download_figures(who, mb):
    """MB/s and CPU ms per MB of the median run, or (None, None) when there was none."""
    runs = sorted(downloads.get((who, mb), []))
    if not runs:
        return None, None
    wall, cpu = runs[len(runs) // 2]
    return mb / wall, cpu * 1e3 / mb


for who, label, ref, ref_name in (("shipped", "FTP shipped reads", "curl", "curl to disk"),
                                  ("256", "FTP 256 B reads", "curl", "curl to disk"),
                                  ("tls", "FTP passive TLS", "curl-tls", "curl --ssl-reqd to disk")):
    for mb in sorted({mb for _, mb in downloads}):
        ours, ours_cpu = download_figures(who, mb)
        curl, curl_cpu = download_figures(ref, mb)
        add(label, f"{mb} MB", ours, ref_name, curl, "MB/s")
        add(label + " CPU", f"{mb} MB", ours_cpu, ref_name, curl_cpu, "ms/MB", higher_is_better=False)

# orderd under load: "csv:connections,orders,seconds,orders/s,p50,p99,p99.9,max ms,VmRSS kB x5" per
# run of orderd_load; the run of 50 connections and 5,000 orders is compared with one connection
# (throughput) and with 10,000 orders (VmRSS at the end: flat memory gives a ratio near 1).
load = {}
with open(os.path.join(out_dir, "orderd_load.txt")) as f:
    for line in f:
        if line.startswith("csv:"):
            fields = line[4:].strip().split(",")
            load[(int(fields[0]), int(fields[1]))] = [float(v) for v in fields[2:]]
many, one, double = load.get((50, 5000)), load.get((1, 5000)), load.get((50, 10000))
add("orderd throughput", "50 conn, 5000 orders", many and many[1], "1 connection", one and one[1], "orders/s")
add("orderd p99 latency", "50 conn, 5000 orders", many and many[3], "-", None, "ms", higher_is_better=False)
add("orderd VmRSS at end", "50 conn, 10000 orders", double and double[-1], "5000 orders", many and many[-1], "kB",
    higher_is_better=False)


# orderd on PostgreSQL, 50 connections and 5,000 orders: one instance against SQLite (the run above),
# two instances on the one database against one.
def load_run(name):
    """The figures of the one run in NAME, or None when it is missing or failed before its csv line."""
    try:
        with open(os.path.join(out_dir, name)) as f:
            for line in f:
                if line.startswith("csv:"):
                    return [float(v) for v in line[4:].strip().split(",")[2:]]
    except FileNotFoundError:
        pass
    return None


pg1, pg2 = load_run("orderd_load_postgres1.txt"), load_run("orderd_load_postgres2.txt")
add("orderd PostgreSQL throughput", "1 instance, 50 conn", pg1 and pg1[1], "SQLite", many and many[1], "orders/s")
add("orderd PostgreSQL throughput", "2 instances, 50 conn", pg2 and pg2[1], "1 instance", pg1 and pg1[1], "orders/s")
add("orderd PostgreSQL p99 latency", "1 instance, 50 conn", pg1 and pg1[3], "SQLite", many and many[3], "ms",
    higher_is_better=False)
add("orderd PostgreSQL p99 latency", "2 instances, 50 conn", pg2 and pg2[3], "1 instance", pg1 and pg1[3], "ms",
    higher_is_better=False)


def figure(value):
    if value is None:
        return "-"
    return f"{value:.0f}" if value >= 100 else f"{value:.1f}" if value >= 10 else f"{value:.2f}"


def ratio_text(ratio):
    """Two decimals; two significant digits below 0.1, so that a far-off ratio does not read 0."""
    if ratio is None:
        return "-"
    return f"{ratio:.2f}" if ratio >= 0.1 else f"{ratio:.2g}"


header = ("row", "size", "ours", "reference", "ref", "unit", "ratio")
table = [header] + [
    (r, s, figure(o), n, figure(v), u, ratio_text(q)) for r, s, o, n, v, u, q in rows
]
widths = [max(len(line[i]) for line in table) for i in range(len(header))]
for line in table:
    print("  ".join(cell.rjust(w) if i in (2, 4, 6) else cell.ljust(w) for i, (cell, w) in enumerate(zip(line, widths))))
print("ratio: ours against the reference, above 1 is better (throughput ours/ref; time and CPU ref/ours)")

with open(os.path.join(out_dir, "bench.csv"), "w", newline="") as f:
    w = csv.writer(f)
    w.writerow(header)
    for r, s, o, n, v, u, q in rows:
        w.writerow((r, s, "" if o is None else f"{o:.3f}", n, "" if v is None else f"{v:.3f}", u,
                    "" if q is None else f"{q:.3f}"))

with open(os.path.join(out_dir, "ratios.dat"), "w") as f:
    for r, s, o, n, v, u, q in rows:
        if q is not None:
            label = r if s == "-" else f"{r} {s}"
            f.write(f'"{label}" {q:.3f}\n')

with open(os.path.join(out_dir, "ratios.gp"), "w") as f:
    f.write(f"""set terminal pngcairo size 1600,700 font ",9"
set output "{os.path.join(out_dir, 'bench.png')}"
set title "Kdw32 against its references (above 1 is better)"
set style data histograms
set style fill solid 0.8 border -1
set boxwidth 0.8
set yrange [0:*]
set ylabel "ratio"
set xtics rotate by -45 scale 0
set bmargin 11
set rmargin 16
set grid ytics
unset key
plot "{os.path.join(out_dir, 'ratios.dat')}" using 2:xtic(1) linecolor rgb "#4477aa", 1 with lines dashtype 2 linecolor rgb "#cc3311"
""")
