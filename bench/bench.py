#!/usr/bin/env python3
"""Download benchmark: the library's three ways to download against the curl
tool, side by side, in one Wine prefix, against the loopback test server.

Run inside the test environment (bench/run.sh sets it up): needs WINEPREFIX,
WIN_ROOT and ARDENTWICK_TEST_PORT. Runs are interleaved (A B C D A B C D ...)
after one warm-up round per size; medians and ranges are reported, never a
pass or fail.
"""
import argparse
import datetime
import os
import pathlib
import signal
import statistics
import sys
import threading
import urllib.request

MIB = 1 << 20
CLIENTS = ["httpdownload", "pooled", "loner", "curl"]
LABELS = {
    "httpdownload": "HTTPDownload (DLL, window)",
    "pooled": "pooled GET",
    "loner": "loner GET",
    "curl": "curl tool",
}
# The design's ceiling for one pooled transfer: libcurl reads at most 101
# buffers of 4096 bytes per transfer in one multi perform, once per cycle.
BYTES_PER_CYCLE = 101 * 4096
BIN = r"C:\ardentwick\bin"
TARGET = r"C:\ardentwick\bench\download.bin"


def key_values(output, prefix):
    for line in output.splitlines():
        if line.startswith(prefix + " "):
            pairs = (item.split("=", 1) for item in line.split()[1:])
            return {k: (float(v) if v.replace(".", "", 1).lstrip("-").isdigit() else v) for k, v in pairs}
    raise RuntimeError("no '%s' line in:\n%s" % (prefix, output))


def measure(command, cwd, limit=900):
    """Runs a command and takes its process times and peak resident size from
    the kernel: under Wine a Windows program is one Unix process, and Wine
    forgets a process's times once it has exited. A run over `limit`
    seconds is killed."""
    out = pathlib.Path(cwd) / "bench" / "stdout.txt"
    with out.open("wb") as stdout:
        pid = os.fork()
        if pid == 0:
            os.chdir(cwd)
            os.dup2(stdout.fileno(), 1)
            os.execvp(command[0], command)
        watchdog = threading.Timer(limit, os.kill, (pid, signal.SIGKILL))
        watchdog.start()
        _, status, usage = os.wait4(pid, 0)
        watchdog.cancel()
    return {"stdout": out.read_text(errors="replace"), "exit": os.waitstatus_to_exitcode(status),
            "user": usage.ru_utime, "kernel": usage.ru_stime, "peak_ws": usage.ru_maxrss * 1024}


def arrival_time(port, tag):
    """When the server saw the request."""
    with urllib.request.urlopen("http://127.0.0.1:%s/_sent?tag=%s" % (port, tag)) as reply:
        return float(reply.read().decode().split()[0])


def check_file(path, size):
    """The file holds the pattern body: byte i is i % 251 (spot checks)."""
    if path.stat().st_size != size:
        return False
    with path.open("rb") as f:
        for offset in (0, size // 3, size - 1):
            f.seek(offset)
            if f.read(1) != bytes([offset % 251]):
                return False
    return True


def run_once(client, size, tag, port, win_root):
    url = "http://127.0.0.1:%s/data?n=%d&piece=65536&tag=%s" % (port, size, tag)
    if client == "curl":
        program = [BIN + r"\curl.exe", "-s", "-o", TARGET, url]
    else:
        program = [BIN + r"\bench_client.exe", client, url, TARGET]
    meter = measure(["wine"] + program, win_root)
    client_line = key_values(meter["stdout"], "client") if client != "curl" else {}
    arrived = arrival_time(port, tag)
    target = pathlib.Path(win_root) / "bench" / "download.bin"
    intact = meter["exit"] == 0 and check_file(target, size)
    # The file's last write is when the last byte landed, for every client.
    landed = target.stat().st_mtime_ns / 1e9 if target.exists() else arrived
    target.unlink(missing_ok=True)
    result = {
        "ok": intact,
        "transfer": landed - arrived,
        "cpu": meter["user"] + meter["kernel"],
        "peak_ws": meter["peak_ws"],
    }
    if "returned" in client_line:
        result["return_delay"] = client_line["returned"] - landed
    return result


def pump_period(win_root):
    """The pump loop's real period under Wine, measured by the client."""
    run = measure(["wine", BIN + r"\bench_client.exe", "period"], win_root)
    return key_values(run["stdout"], "client")["period"]


def summary(values):
    return statistics.median(values), min(values), max(values)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sizes", default="1,64,256", help="MiB, comma-separated")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--clients", default=",".join(CLIENTS), help="a subset of " + ",".join(CLIENTS))
    parser.add_argument("--out", default=str(pathlib.Path(__file__).with_name("RESULTS.md")))
    parser.add_argument("--plot", default=str(pathlib.Path(__file__).with_name("throughput.png")))
    args = parser.parse_args()

    port = os.environ["ARDENTWICK_TEST_PORT"]
    win_root = os.environ["WIN_ROOT"]
    (pathlib.Path(win_root) / "bench").mkdir(exist_ok=True)
    sizes = [int(s) * MIB for s in args.sizes.split(",")]
    clients = [c for c in CLIENTS if c in args.clients.split(",")]

    results = {}  # (client, size) -> [run results]
    periods = []
    serial = 0
    for size in sizes:
        for round_ in range(args.runs + 1):  # round 0 warms up
            periods.append(pump_period(win_root))
            for client in clients:
                serial += 1
                tag = "bench-%s-%d-%d" % (client, size // MIB, serial)
                result = run_once(client, size, tag, port, win_root)
                print("%-13s %4d MiB run %d: %s" % (client, size // MIB, round_, 
                      "ok" if result["ok"] else "FAILED"), file=sys.stderr, flush=True)
                if round_ > 0:
                    results.setdefault((client, size), []).append(result)

    write_report(results, sizes, clients, periods, args)


def write_report(results, sizes, clients, periods, args):
    rows = []
    period = statistics.median(periods)
    ceiling = BYTES_PER_CYCLE / period / 1e6 if period else 0.0
    figures = {}
    for size in sizes:
        for client in clients:
            runs = results[(client, size)]
            speeds = [size / 1e6 / r["transfer"] for r in runs]
            cpu = [r["cpu"] / (size / 1e8) for r in runs]
            peak = [r["peak_ws"] / MIB for r in runs]
            speed = summary(speeds)
            figures[(client, size)] = {"speed": speed[0], "transfer": statistics.median(r["transfer"] for r in runs),
                                       "peak": statistics.median(peak)}
            delay = ""
            if client == "httpdownload":
                d = summary([r["return_delay"] * 1000 for r in runs])
                delay = "%.0f (%.0f-%.0f)" % d
            ratio = ""
            if client in ("pooled", "httpdownload") and ceiling:
                ratio = "%.2f" % (speed[0] / ceiling)
            failed = sum(1 for r in runs if not r["ok"])
            rows.append("| %s | %d | %.1f (%.1f-%.1f) | %s | %.2f (%.2f-%.2f) | %.1f (%.1f-%.1f) | %s | %s |" % (
                LABELS[client], size // MIB, *speed, ratio, *summary(cpu), *summary(peak), delay,
                "%d of %d" % (failed, len(runs)) if failed else "none"))

    lines = [
        "# Download benchmark",
        "",
        "%s, %d cores, Wine prefix drive, loopback test server; %d runs per cell after one warm-up"
        " round, interleaved. Median (min-max)." % (datetime.date.today().isoformat(), os.cpu_count(), args.runs),
        "",
        "Pump period measured in the same run (%d times, 200 cycles each): %.2f ms (%.2f-%.2f);"
        " ceiling of one pooled transfer (101 x 4096 bytes per cycle): %.1f MB/s." % (
            len(periods), period * 1000, min(periods) * 1000, max(periods) * 1000, ceiling),
        "",
        "| client | MiB | MB/s | of ceiling | CPU s per 100 MB | peak working set MiB | last byte to return ms | failed |",
        "| --- | --- | --- | --- | --- | --- | --- | --- |",
    ] + rows + [""]

    big = [s for s in sizes if s >= 64 * MIB]
    checks = []
    mine = [c for c in ("httpdownload", "pooled", "loner") if c in clients]
    for size in big if {"httpdownload", "pooled"} <= set(clients) else []:
        if ceiling:
            checks.append("pooled GET at %d MiB: %.2f of the ceiling (target 0.9)" % (
                size // MIB, figures[("pooled", size)]["speed"] / ceiling))
        checks.append("HTTPDownload transfer phase at %d MiB: %.2f of the pooled GET's time (target 1.10)" % (
            size // MIB, figures[("httpdownload", size)]["transfer"] / figures[("pooled", size)]["transfer"]))
    if len(sizes) > 1:
        for client in mine:
            checks.append("%s peak working set, %d MiB minus %d MiB: %.1f MiB (target 4)" % (
                LABELS[client], sizes[-1] // MIB, sizes[0] // MIB,
                figures[(client, sizes[-1])]["peak"] - figures[(client, sizes[0])]["peak"]))
    lines += ["Ratios:", ""] + ["- " + c for c in checks] + [""]
    pathlib.Path(args.out).write_text("\n".join(lines))
    print("\n".join(lines))
    plot(figures, sizes, clients, ceiling, args.plot)


def plot(figures, sizes, clients, ceiling, path):
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        print("matplotlib missing: no plot", file=sys.stderr)
        return
    fig, ax = plt.subplots(figsize=(7, 4))
    width = 0.2
    for i, client in enumerate(clients):
        xs = [j + (i - (len(clients) - 1) / 2) * width for j in range(len(sizes))]
        ax.bar(xs, [figures[(client, s)]["speed"] for s in sizes], width, label=LABELS[client])
    if ceiling:
        ax.axhline(ceiling, color="grey", linestyle="--", linewidth=1,
                   label="pooled ceiling (%.1f MB/s)" % ceiling)
    ax.set_yscale("log")
    ax.set_xticks(range(len(sizes)))
    ax.set_xticklabels(["%d MiB" % (s // MIB) for s in sizes])
    ax.set_ylabel("MB/s (median, log scale)")
    ax.set_title("Download throughput under Wine, loopback server")
    ax.legend()
    fig.tight_layout()
    fig.savefig(path, dpi=100)


if __name__ == "__main__":
    main()
