#!/usr/bin/env python3
"""Scripted HTTP server for the tests, on 127.0.0.1 only.

Every reply is chosen by the request's path (the ROUTES table) and its query
knobs. A body's byte i is i % 251, so a client can check any offset of what
it received without stored files. Each request is logged (request line,
headers in order, body length, connection id) under the value of its `tag`
knob; tests read their own entries back with GET /_log?tag=NAME.

A request whose target is an absolute URI ("GET http://host/path HTTP/1.1")
is what a client sends to a proxy: it is logged with "proxy 1" and answered
from its path like any other, so the server doubles as the proxy.

Usage: test_server.py --port-file FILE [--port N]
The port (system-chosen unless --port is given) is written to FILE once the
server listens. The server stops on SIGTERM or SIGINT, or when its parent
process goes away.
"""

import argparse
import base64
import gzip
import http
import http.server
import itertools
import os
import select
import signal
import socket
import sys
import threading
import time
import urllib.parse

PATTERN_MODULUS = 251
STALL_LIMIT_SECONDS = 60
SEND_PIECE = 1024


def pattern(start, end):
    """Bytes start..end-1 of the endless body i % 251."""
    period = bytes(range(PATTERN_MODULUS))
    if end <= start:
        return b""
    first = start % PATTERN_MODULUS
    count = end - start
    repeats = (first + count) // PATTERN_MODULUS + 1
    return (period * repeats)[first:first + count]


class PatternBody:
    """The pattern from `start`, made piece by piece as it is sent, so that a
    large body never sits in memory whole."""

    def __init__(self, start, end):
        self.start, self.end = start, end

    def __len__(self):
        return self.end - self.start

    def __getitem__(self, piece):
        first, last, _ = piece.indices(len(self))
        return pattern(self.start + first, self.start + last)


class RequestLog:
    """Requests seen so far, kept in memory for /_log."""

    def __init__(self):
        self._lock = threading.Lock()
        self._entries = []  # (tag, text)
        self._numbers = itertools.count(1)
        self._sent = {}  # tag -> (request arrived, last body byte went out)

    def add(self, tag, connection, proxy, request_line, headers, body_length):
        lines = ["request %d" % next(self._numbers),
                 "connection %d" % connection,
                 "proxy %d" % (1 if proxy else 0),
                 "line " + request_line]
        lines += ["header %s: %s" % (name, value) for name, value in headers]
        lines += ["body %d" % body_length, "end", ""]
        with self._lock:
            self._entries.append((tag, "\n".join(lines)))

    def add_sent(self, tag, arrived, sent):
        with self._lock:
            self._sent.setdefault(tag, []).append((arrived, sent))

    def sent(self, tag):
        with self._lock:
            return list(self._sent.get(tag, []))

    def text(self, tag):
        with self._lock:
            return "".join(text for entry_tag, text in self._entries
                           if tag is None or entry_tag == tag)


class Knobs:
    """The query of one request: first value of each knob, with defaults."""

    def __init__(self, query):
        self.values = urllib.parse.parse_qs(query, keep_blank_values=True,
                                            encoding="latin-1")

    def has(self, name):
        return name in self.values

    def text(self, name, default=""):
        return self.values.get(name, [default])[0]

    def number(self, name, default=0):
        value = self.text(name, "")
        return int(value) if value else default

    def all(self, name):
        return self.values.get(name, [])


def parse_range(header, size):
    """(first, last) of a single "bytes=" range, None when there is none,
    or "unsatisfiable"."""
    if not header or not header.startswith("bytes=") or "," in header:
        return None
    first_text, _, last_text = header[len("bytes="):].strip().partition("-")
    given = [text for text in (first_text, last_text) if text]
    if not given or not all(text.isdigit() for text in given):
        return None
    if not first_text:
        length = int(last_text)
        if length == 0 or size == 0:
            return "unsatisfiable"
        return max(0, size - length), size - 1
    first = int(first_text)
    last = int(last_text) if last_text else size - 1
    if first >= size or last < first:
        return "unsatisfiable"
    return first, min(last, size - 1)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    connection_numbers = itertools.count(1)
    log = RequestLog()

    def setup(self):
        super().setup()
        self.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.connection_id = next(Handler.connection_numbers)

    def log_message(self, format, *args):
        sys.stdout.write("[%d] %s\n" % (self.connection_id, format % args))
        sys.stdout.flush()

    def do_GET(self):
        self.dispatch()

    do_POST = do_PUT = do_HEAD = do_DELETE = do_GET

    # --- request ---------------------------------------------------------

    def read_body(self):
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            body = b""
            while True:
                size = int(self.rfile.readline().split(b";")[0].strip() or b"0", 16)
                if size == 0:
                    while self.rfile.readline() not in (b"\r\n", b"\n", b""):
                        pass
                    return body
                body += self.rfile.read(size)
                self.rfile.readline()
        length = int(self.headers.get("Content-Length", "0") or "0")
        return self.rfile.read(length) if length else b""

    def dispatch(self):
        self.arrived = time.time()
        target = urllib.parse.urlsplit(self.path)
        proxy = bool(target.scheme)
        knobs = Knobs(target.query)
        self.request_body = self.read_body()
        if target.path not in ("/_log", "/_sent"):
            Handler.log.add(knobs.text("tag", None), self.connection_id, proxy,
                            self.requestline, self.headers.items(), len(self.request_body))
        route = ROUTES.get(target.path, Handler.route_unknown)
        route(self, knobs)

    # --- reply -----------------------------------------------------------

    def send_head(self, status, headers, knobs):
        """Status line and headers as given; knobs may change the reason,
        lower-case the names, add "Connection: VALUE" first and raw lines
        last."""
        try:
            reason = http.HTTPStatus(status).phrase
        except ValueError:
            reason = "Status"
        reason = knobs.text("reason", reason)
        head = ["HTTP/1.1 %d %s" % (status, reason) if reason else "HTTP/1.1 %d" % status]
        if knobs.has("close"):
            head.append("Connection: " + knobs.text("close"))
            self.close_connection = True
        lower = knobs.text("lower") == "1"
        head += ["%s: %s" % (name.lower() if lower else name, value) for name, value in headers]
        head += knobs.all("hdr")
        self.wfile.write(("\r\n".join(head) + "\r\n\r\n").encode("latin-1"))

    def send_body(self, body, knobs, chunk_size=0):
        """Body bytes, chunked when chunk_size > 0, paced by `rate`, cut by
        `cut` (close after that many body bytes) or `stall` (wait for the
        peer to go after that many)."""
        if self.command == "HEAD":
            return
        rate = knobs.number("rate")
        limit = len(body)
        if knobs.has("cut"):
            limit = min(limit, knobs.number("cut"))
        if knobs.has("stall"):
            limit = min(limit, knobs.number("stall"))
        started = time.monotonic()
        sent = 0
        piece = chunk_size or knobs.number("piece", SEND_PIECE)
        while sent < limit:
            block = body[sent:min(sent + piece, limit)]
            if chunk_size:
                whole = body[sent:sent + piece]
                data = b"%x\r\n" % len(whole) + block + (b"\r\n" if block == whole else b"")
            else:
                data = block
            self.wfile.write(data)
            self.wfile.flush()
            sent += len(block)
            if rate:
                delay = started + sent / rate - time.monotonic()
                if delay > 0:
                    time.sleep(delay)
        Handler.log.add_sent(knobs.text("tag", None), self.arrived, time.time())
        if knobs.has("stall"):
            self.wait_for_peer()
        elif knobs.has("cut"):
            self.close_connection = True
        elif chunk_size:
            self.wfile.write(b"0\r\n\r\n")

    def wait_for_peer(self):
        self.wfile.flush()
        deadline = time.monotonic() + STALL_LIMIT_SECONDS
        while time.monotonic() < deadline:
            readable, _, _ = select.select([self.connection], [], [], 0.2)
            if readable:
                try:
                    if not self.connection.recv(4096):
                        break
                except OSError:
                    break
        self.close_connection = True

    def send_pattern(self, status, knobs, size, extra_headers=()):
        """The pattern body of `size` bytes as a whole (or per the Range
        header), with every body knob."""
        headers = list(extra_headers)
        first, last = 0, size - 1
        requested = parse_range(self.headers.get("Range"), size)
        if requested == "unsatisfiable" and knobs.text("range") != "ignore":
            self.send_head(416, headers + [("Content-Range", "bytes */%d" % size),
                                           ("Content-Length", "0")], knobs)
            return
        if requested and requested != "unsatisfiable" and knobs.text("range") != "ignore" \
                and status == 200:
            first, last = requested
            status = 206
            content_range = knobs.text("crange", "bytes %d-%d/%d" % (first, last, size))
            if content_range != "omit":
                headers.append(("Content-Range", content_range))
        end = last + 1 + (knobs.number("extra") if status == 206 else 0)
        body = PatternBody(first, end)
        if knobs.text("gzip") == "1":
            body = gzip.compress(body[:])
            headers.append(("Content-Encoding", "gzip"))
        chunk_size = knobs.number("chunked")
        length = knobs.text("length")
        if chunk_size:
            headers.append(("Transfer-Encoding", "chunked"))
        elif length == "none":
            self.close_connection = True
        elif length:
            headers.append(("Content-Length", length))
            self.close_connection = True
        else:
            headers.append(("Content-Length", str(len(body))))
        headers.append(("Content-Type", "application/octet-stream"))
        self.send_head(status, headers, knobs)
        self.send_body(body, knobs, chunk_size)

    # --- routes ----------------------------------------------------------

    def route_data(self, knobs):
        self.send_pattern(knobs.number("status", 200), knobs, knobs.number("n", 1000))

    def route_redirect(self, knobs):
        hops = knobs.number("hops", 1)
        query = [(name, value) for name, values in knobs.values.items()
                 for value in values if name != "hops"]
        if hops > 1:
            location = "/redirect?" + urllib.parse.urlencode(
                [("hops", str(hops - 1))] + query, encoding="latin-1")
        else:
            location = knobs.text("to", "/data") + "?" + urllib.parse.urlencode(
                query, encoding="latin-1")
        page = pattern(0, knobs.number("page", 64))
        head = [("Location", location), ("Content-Length", str(len(page))),
                ("Content-Type", "application/octet-stream")]
        # Redirect pages take only the header knobs of the final reply, and
        # raw lines of their own.
        page_knobs = Knobs(urllib.parse.urlencode(
            [("lower", knobs.text("lower"))] + [("hdr", line) for line in knobs.all("pagehdr")],
            encoding="latin-1"))
        self.send_head(knobs.number("code", 302), head, page_knobs)
        self.wfile.write(page)

    def route_auth(self, knobs):
        expected = "Basic " + base64.b64encode(
            ("%s:%s" % (knobs.text("user"), knobs.text("pass"))).encode("latin-1")).decode()
        if self.headers.get("Authorization") == expected:
            self.send_pattern(200, knobs, knobs.number("n", 1000))
        else:
            self.send_pattern(401, knobs, knobs.number("n", 100),
                              [("WWW-Authenticate", 'Basic realm="tests"')])

    def route_echo(self, knobs):
        body = self.request_body
        self.send_head(200, [("Content-Length", str(len(body))),
                             ("Content-Type", "application/octet-stream")], knobs)
        if self.command != "HEAD":
            self.wfile.write(body)

    def route_raw(self, knobs):
        self.wfile.write(knobs.text("bytes").encode("latin-1"))
        self.close_connection = True

    def route_silent(self, knobs):
        self.wait_for_peer()

    def route_log(self, knobs):
        body = Handler.log.text(knobs.text("tag", None)).encode("utf-8", "replace")
        self.send_head(200, [("Content-Length", str(len(body))),
                             ("Content-Type", "text/plain; charset=utf-8")], Knobs(""))
        self.wfile.write(body)

    def route_sent(self, knobs):
        times = Handler.log.sent(knobs.text("tag", None))
        body = "".join("%.6f %.6f\n" % pair for pair in times).encode("ascii")
        self.send_head(200, [("Content-Length", str(len(body))),
                             ("Content-Type", "text/plain")], Knobs(""))
        self.wfile.write(body)

    def route_unknown(self, knobs):
        body = b"no such route\n"
        self.send_head(404, [("Content-Length", str(len(body)))], Knobs(""))
        self.wfile.write(body)


# Path -> handler. Knobs shared by every pattern reply (/data,
# /auth): n size; status, reason (empty: none); chunked=SIZE; length=none
# (no Content-Length, close) or length=K (announce K, close); lower=1;
# hdr=LINE (repeatable, sent last); close=VALUE ("Connection: VALUE" first);
# rate=BYTES_PER_S; stall=K; cut=K; gzip=1; range=ignore (200 for a Range);
# crange=omit or crange=TEXT (Content-Range of a 206); extra=K (K bytes past
# the range); piece=K (bytes per write). Every request may carry tag=NAME
# for the log.
ROUTES = {
    # The pattern body, honouring a single Range.
    "/data": Handler.route_data,
    # A chain of `hops` redirects (code=30x, page=K bytes of 3xx body,
    # pagehdr=LINE sent last on each 3xx, repeatable) to `to` (default
    # /data), passing the other knobs along.
    "/redirect": Handler.route_redirect,
    # 200 with the pattern when Basic credentials user:pass match, else 401.
    "/auth": Handler.route_auth,
    # The request body back, exactly.
    "/echo": Handler.route_echo,
    # bytes=TEXT written as they are (latin-1), then close; none: close at once.
    "/raw": Handler.route_raw,
    # Nothing at all: the connection is held until the peer goes.
    "/silent": Handler.route_silent,
    # The log entries of tag=NAME (all entries without a tag).
    "/_log": Handler.route_log,
    # For each reply of tag=NAME, one line: the wall-clock times (seconds
    # since 1970) at which its request arrived and its last body byte went out.
    "/_sent": Handler.route_sent,
}


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    request_queue_size = 128


def watch_parent(server):
    parent = os.getppid()
    while os.getppid() == parent:
        time.sleep(1)
    server.shutdown()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--port", type=int, default=0)
    arguments = parser.parse_args()

    server = Server(("127.0.0.1", arguments.port), Handler)
    port = server.server_address[1]
    temporary = arguments.port_file + ".tmp"
    with open(temporary, "w") as port_file:
        port_file.write("%d\n" % port)
    os.replace(temporary, arguments.port_file)
    print("listening on 127.0.0.1:%d" % port, flush=True)

    def stop(signum, frame):
        threading.Thread(target=server.shutdown, daemon=True).start()

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    threading.Thread(target=watch_parent, args=(server,), daemon=True).start()
    server.serve_forever(poll_interval=0.2)
    server.server_close()


if __name__ == "__main__":
    main()
