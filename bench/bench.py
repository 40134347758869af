#!/usr/bin/env python3
"""Download benchmark: the library's three ways to download against the curl
tool, side by side, in one Wine prefix, against the loopback test server;
and a plain socket reader of our own, for what one read costs under Wine.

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
# The socket reader's variants: block size, and whether each read is
# followed by the zero-time readiness check libcurl makes after every block.
READERS = [(4096, False), (4096, True), (102400, False), (102400, True)]
# The reader that pays what libcurl pays per 4096-byte block: its rate is the
# per-read limit of one transfer on this machine.
PER_READ = (4096, True)
BIN = r"C:\ardentwick\bin"
TARGET = r"C:\ardentwick\bench\download.bin"


def key_values(output, prefix):
    for line in output.splitlines():
        if line.startswith(prefix + " "):
            pairs = (item.split("=", 1) for item in line.split()[1:])
            return {k: (float(v) if v.replace(".", "", 1).lstrip("-").isdigit() else v) for k, v in pairs}
    raise RuntimeError("no '%s' line in:\n%s" % (prefix, output))


def wineserver_pid(prefix):
    """The prefix's wineserver: it runs in the server folder named after the
    prefix's device and inode."""
    info = os.stat(prefix)
    folder = "server-%x-%x" % (info.st_dev, info.st_ino)
    for entry in pathlib.Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            if (entry / "comm").read_text().startswith("wineserver") and \
                    os.readlink(entry / "cwd").endswith("/" + folder):
                return int(entry.name)
        except OSError:
            continue
    raise RuntimeError("no wineserver for " + prefix)


def cpu_seconds(pid):
    """User and system time of a running process."""
    fields = pathlib.Path("/proc/%d/stat" % pid).read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def measure(command, cwd, limit=900):
    """Runs a command and takes its process times from the kernel, and its
    peak resident size from /usr/bin/time: under Wine a Windows program is
    one Unix process, and Wine forgets a process's times once it has exited.
    A process forked from this one keeps this one's high-water mark through
    exec, so only the child of a small program like time has its own. The
    prefix's wineserver's CPU time over the run is taken too. A run over
    `limit` seconds is killed."""
    out = pathlib.Path(cwd) / "bench" / "stdout.txt"
    peak_file = pathlib.Path(cwd) / "bench" / "peak.txt"
    server = wineserver_pid(os.environ["WINEPREFIX"])
    server_before = cpu_seconds(server)
    with out.open("wb") as stdout:
        pid = os.fork()
        if pid == 0:
            os.setpgid(0, 0)
            os.chdir(cwd)
            os.dup2(stdout.fileno(), 1)
            os.execv("/usr/bin/time", ["time", "-f", "%M", "-o", str(peak_file)] + command)
        watchdog = threading.Timer(limit, os.killpg, (pid, signal.SIGKILL))
        watchdog.start()
        _, status, usage = os.wait4(pid, 0)
        watchdog.cancel()
    peak = peak_file.read_text().split()
    return {"stdout": out.read_text(errors="replace"), "exit": os.waitstatus_to_exitcode(status),
            "user": usage.ru_utime, "kernel": usage.ru_stime,
            "peak_ws": int(peak[-1]) * 1024 if peak and peak[-1].isdigit() else 0,
            "server_cpu": cpu_seconds(server) - server_before}


def arrival_time(port, tag):
    """When the server saw the request."""
    with urllib.request.urlopen("http://127.0.0.1:%s/_sent?tag=%s" % (port, tag)) as reply:
        return float(reply.read().decode().split()[0])


def check_file(path, size):
    """The file holds the pattern body: byte i is i % 251, every byte."""
    if path.stat().st_size != size:
        return False
    period = bytes(range(251))
    block = period * (4 * MIB // 251 + 2)
    offset = 0
    with path.open("rb") as f:
        while True:
            data = f.read(4 * MIB)
            if not data:
                return offset == size
            start = offset % 251
            if data != block[start:start + len(data)]:
                return False
            offset += len(data)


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
        "server_cpu": meter["server_cpu"],
        "peak_ws": meter["peak_ws"],
    }
    if "returned" in client_line:
        result["return_delay"] = client_line["returned"] - landed
    return result


def read_once(block, check, size, port, win_root):
    """One run of the socket reader."""
    program = [BIN + r"\bench_reader.exe", port, str(size), str(block)] + (["check"] if check else [])
    meter = measure(["wine"] + program, win_root)
    line = key_values(meter["stdout"], "client")
    return {"ok": meter["exit"] == 0 and line.get("status") == "ok", "seconds": line.get("seconds", 0.0),
            "us_per_read": line.get("us_per_read", 0.0), "reads": line.get("reads", 0)}


def reader_label(block, check):
    return "%d KiB%s" % (block // 1024, ", zero-time check after each" if check else "")


def pump_period(win_root):
    """The pump loop's real period under Wine, measured by the client."""
    run = measure(["wine", BIN + r"\bench_client.exe", "period"], win_root)
    return key_values(run["stdout"], "client")["period"]


def summary(values):
    return statistics.median(values), min(values), max(values)


def reader_speeds(runs, args):
    """MB/s of each good reader run."""
    return [args.reader_mib * MIB / 1e6 / r["seconds"] for r in runs if r["ok"]]


def limits(ceiling, reads, args):
    """The two limits of one pooled transfer (0.0 where not measured), and
    the name of the one that binds: the lower of those measured."""
    speeds = reader_speeds(reads.get(PER_READ, []), args)
    found = {"pump ceiling": ceiling, "per-read limit": statistics.median(speeds) if speeds else 0.0}
    measured = [name for name in found if found[name]]
    return found, min(measured, key=found.get) if measured else None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sizes", default="1,64,256", help="MiB, comma-separated")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--clients", default=",".join(CLIENTS), help="a subset of " + ",".join(CLIENTS))
    parser.add_argument("--reader-mib", type=int, default=64, help="MiB per socket reader run (0: none)")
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

    reads = {}  # (block, check) -> [run results]
    reader_size = args.reader_mib * MIB
    for round_ in range(args.runs + 1 if reader_size else 0):
        for block, check in READERS:
            result = read_once(block, check, reader_size, port, win_root)
            print("reader %-40s run %d: %s" % (reader_label(block, check), round_,
                  "ok" if result["ok"] else "FAILED"), file=sys.stderr, flush=True)
            if round_ > 0:
                reads.setdefault((block, check), []).append(result)

    write_report(results, sizes, clients, periods, reads, args)


def reader_report(reads, args):
    if not reads:
        return []
    rows = []
    for block, check in READERS:
        runs = [r for r in reads[(block, check)] if r["ok"]]
        failed = len(reads[(block, check)]) - len(runs)
        if not runs:
            rows.append("| %s | | | | %d of %d |" % (reader_label(block, check), failed, failed))
            continue
        speeds = reader_speeds(runs, args)
        rows.append("| %s | %.1f (%.1f-%.1f) | %.1f (%.1f-%.1f) | %d | %s |" % (
            reader_label(block, check), *summary(speeds), *summary([r["us_per_read"] for r in runs]),
            statistics.median(r["reads"] for r in runs),
            "%d of %d" % (failed, len(reads[(block, check)])) if failed else "none"))
    return [
        "Socket reader of our own under the same Wine: %d MiB per run over a plain blocking socket,"
        " every byte compared with the pattern; time from the request to the end of the body." % args.reader_mib,
        "",
        "| blocks per recv | MB/s | us per read | reads | failed |",
        "| --- | --- | --- | --- | --- |",
    ] + rows + [""]


def write_report(results, sizes, clients, periods, reads, args):
    rows = []
    period = statistics.median(periods)
    ceiling = BYTES_PER_CYCLE / period / 1e6 if period else 0.0
    found, binding = limits(ceiling, reads, args)
    bound = found[binding] if binding else 0.0
    figures = {}
    for size in sizes:
        for client in clients:
            runs = results[(client, size)]
            speeds = [size / 1e6 / r["transfer"] for r in runs]
            cpu = [r["cpu"] / (size / 1e8) for r in runs]
            server_cpu = [r["server_cpu"] / (size / 1e8) for r in runs]
            peak = [r["peak_ws"] / MIB for r in runs]
            speed = summary(speeds)
            figures[(client, size)] = {"speed": speed[0], "transfer": statistics.median(r["transfer"] for r in runs),
                                       "peak": statistics.median(peak)}
            delay = ""
            if client == "httpdownload":
                d = summary([r["return_delay"] * 1000 for r in runs])
                delay = "%.0f (%.0f-%.0f)" % d
            ratios = ["", ""]
            if client in ("pooled", "httpdownload"):
                ratios = ["%.2f" % (speed[0] / limit) if limit else "" for limit in (bound, ceiling)]
            failed = sum(1 for r in runs if not r["ok"])
            rows.append("| %s | %d | %.1f (%.1f-%.1f) | %s | %s | %.2f (%.2f-%.2f) | %.2f (%.2f-%.2f) | %.1f (%.1f-%.1f) | %s | %s |" % (
                LABELS[client], size // MIB, *speed, *ratios, *summary(cpu), *summary(server_cpu), *summary(peak),
                delay, "%d of %d" % (failed, len(runs)) if failed else "none"))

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
        limits_text(found, binding),
        "",
        "CPU is the client's own and, beside it, the prefix's wineserver's over the same run. The peak"
        " working set is the client process's own. The last byte to return is the time from the file's"
        " last write to HTTPDownload's return: it depends on where within the window's 2000 ms watch"
        " the transfer ends, not on the size.",
        "",
        "| client | MiB | MB/s | of binding limit | of pump ceiling | client CPU s per 100 MB"
        " | wineserver CPU s per 100 MB | peak working set MiB | last byte to return ms | failed |",
        "| --- | --- | --- | --- | --- | --- | --- | --- | --- | --- |",
    ] + rows + [""] + reader_report(reads, args)

    checks = []
    mine = [c for c in ("httpdownload", "pooled", "loner") if c in clients]
    for size in sizes if "pooled" in clients else []:
        speed = figures[("pooled", size)]["speed"]
        if bound:
            checks.append("pooled GET at %d MiB: %.2f of the binding limit (pump ceiling %s, per-read limit %s)" % (
                size // MIB, speed / bound, rate_text(ceiling), rate_text(found["per-read limit"])))
        if ceiling:
            checks.append("pooled GET at %d MiB: %.2f of the pump ceiling%s" % (
                size // MIB, speed / ceiling, " (target 0.9)" if size >= 64 * MIB else ""))
    for size in [s for s in sizes if s >= 64 * MIB] if {"httpdownload", "pooled"} <= set(clients) else []:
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
    plot(figures, sizes, clients, found, args.plot)


def rate_text(rate):
    return "%.1f MB/s" % rate if rate else "not measured"


def limits_text(found, binding):
    text = ("Limits of one pooled transfer in this run: the pump ceiling, %s, and the per-read limit, %s;"
            " the latter is the socket reader's rate in 4 KiB blocks with the zero-time check after each,"
            " which is what libcurl pays for each of its 4096-byte blocks. The lower of the two binds." % (
                rate_text(found["pump ceiling"]), rate_text(found["per-read limit"])))
    if binding is None:
        return text + " Neither was measured."
    if not all(found.values()):
        return text + " Only the %s was measured, so it is taken as binding." % binding
    return text + " Here the %s bound." % binding


def plot(figures, sizes, clients, found, path):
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
    for (name, rate), style in zip(found.items(), ("--", ":")):
        if rate:
            ax.axhline(rate, color="grey", linestyle=style, linewidth=1, label="%s (%.1f MB/s)" % (name, rate))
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
