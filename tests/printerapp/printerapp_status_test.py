#!/usr/bin/env python3
"""Printer status: a stand-in ESC/POS printer on a loopback socket answers the real-time status
queries with "paper out" at first, then "paper back". The job waits while the paper is out and
then delivers vemprint's bytes; the status queries come before the job's data, never inside it.
A second stand-in answers garbage: the job prints anyway and the server keeps running.
`vemspool status` asks stand-ins of each language and says what they answered.

Usage: printerapp_status_test.py BUILD_DIR SOURCE_DIR
"""
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

sys.argv = sys.argv[:3]
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import printerapp_test as app  # noqa: E402

READY, PAPER_OUT, GARBAGE = b"\x12", b"\x72", b"\xff"
QUERY = b"\x10\x04"


class LoopbackPrinter:
    """A printer on a loopback socket: `talk(conn)` handles each connection in turn."""

    def __init__(self):
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(4)
        self.port = self.sock.getsockname()[1]
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        while True:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            with conn:
                self.talk(conn)


class StandIn(LoopbackPrinter):
    """Answers each status query with `answer(n)` for the n-th query; keeps the rest as data."""

    def __init__(self, answer):
        self.answer = answer
        self.queries = 0
        self.queries_before_data = None
        self.data = b""
        super().__init__()

    def talk(self, conn):
        pending = b""
        while True:
            chunk = conn.recv(65536)
            if not chunk:
                break
            pending += chunk
            # Queries lead the connection; anything else is the job's data.
            while not self.data and pending[:2] == QUERY and len(pending) >= 3:
                self.queries += 1
                conn.sendall(self.answer(self.queries))
                pending = pending[3:]
            if pending and (self.data or pending[:2] != QUERY):
                if not self.data:
                    self.queries_before_data = self.queries
                self.data += pending
                pending = b""


class OneAnswer(LoopbackPrinter):
    """Answers the first bytes of every connection with `reply` (None: says nothing)."""

    def __init__(self, reply):
        self.reply = reply
        self.asked = b""
        super().__init__()

    def talk(self, conn):
        self.asked = conn.recv(64)
        if self.reply is not None:
            conn.sendall(self.reply)
        conn.settimeout(5)
        try:
            conn.recv(1)
        except OSError:
            pass


def zpl_answer(paper_out, paused, head_up):
    return (b"\x02030,%s,%s,1245,000,0,0,0,000,0,0,0\x03\r\n" % (paper_out, paused) +
            b"\x02001,0,%s,0,1,2,6,0,00000000,1,000\x03\r\n" % head_up +
            b"\x021234,0\x03\r\n")


def check_vemspool_status(work, failures):
    """vemspool status on printers of each language, each on a stand-in of its own."""
    root = os.path.join(work, "spool-status")
    env = dict(os.environ, VEM_STATUS_TIMEOUT_MS="500")
    vemspool = lambda *a: subprocess.run([app.VEMSPOOL, "--root", root, *a], env=env,
                                         capture_output=True, text=True, timeout=30)
    drivers = {"escpos": app.VEM_DRIVER, "zpl": "Generic 4in ZPL Label 203dpi",
               "tspl": "Generic 2in TSPL Label 203dpi"}
    queries = {"escpos": b"\x10\x04\x02\x10\x04\x04", "zpl": b"~HS\r\n", "tspl": b"\x1b!?"}
    for driver in drivers.values():
        vemspool("install-driver", driver, "--driver", app.LIBRARY, "--data", app.DATA,
                 "--config", app.UI_LIBRARY)
    cases = [
        ("escpos", b"\x12\x12", "ready"),
        ("escpos", b"\x12\x72", "paper out"),
        ("escpos", b"\x16\x12", "cover open"),
        ("escpos", b"\xff\xff", "no answer"),
        ("escpos", None, "no answer"),
        ("zpl", zpl_answer(b"0", b"1", b"1"), "cover open, paused"),
        ("zpl", zpl_answer(b"1", b"0", b"0"), "paper out"),
        ("tspl", b"\x00", "ready"),
        ("tspl", b"\x80", "error"),
    ]
    for n, (language, reply, want) in enumerate(cases):
        printer = OneAnswer(reply)
        name = "P%d" % n
        vemspool("add-printer", name, "--driver", drivers[language], "--port",
                 "socket://127.0.0.1:%d" % printer.port)
        r = vemspool("status", name)
        got = r.stdout.strip()
        if got != want or (r.returncode == 0) != (want != "no answer"):
            failures.append("vemspool status, %s answering %r: %r (exit %d), expected %r"
                            % (language, reply, got, r.returncode, want))
        if printer.asked != queries[language]:
            failures.append("vemspool status asked the %s printer %r" % (language, printer.asked))
    vemspool("add-printer", "File", "--driver", app.VEM_DRIVER, "--port",
             os.path.join(work, "file.prn"))
    if vemspool("status", "File").stdout.strip() != "no answer":
        failures.append("vemspool status on a file port is not 'no answer'")


def main():
    work = tempfile.mkdtemp(prefix="vem-printerapp-status-")
    failures = []
    check_vemspool_status(work, failures)
    server = app.Server(work)
    try:
        picture = app.png(64, 32, lambda x, y: (x * 4) & 0xFF)
        document = os.path.join(work, "page.png")
        open(document, "wb").write(picture)
        want = app.vemprint_bytes(work, document)

        # DLE EOT 2 then DLE EOT 4 in each round. The paper byte says out for three rounds at
        # least, and on until the printer's state has been seen to show it (or the wait for it
        # gives up): a slow build's status reads cannot fall between the printer's answers.
        seen = threading.Event()
        paper_out = []

        def rounds(n):
            if n % 2:
                return READY
            if n <= 6 or not seen.is_set():
                paper_out.append(n)
                return PAPER_OUT
            return READY

        printer = StandIn(rounds)
        server.run("add", "-d", "Counter", "-m", app.DRIVER, "-v",
                   "socket://127.0.0.1:%d" % printer.port)
        server.run("submit", "-d", "Counter", document)
        deadline = time.time() + 60
        while time.time() < deadline and not seen.is_set() and not printer.data:
            if "media-empty" in server.run("status", "-d", "Counter").stdout:
                seen.set()
            else:
                time.sleep(0.2)
        saw_reason = seen.is_set()
        seen.set()
        app.wait_job_done(server, "Counter")
        if printer.data != want:
            failures.append("%d bytes reached the printer, vemprint gives %d"
                            % (len(printer.data), len(want)))
        # The data follows a whole round that said ready, after the last one that said out.
        if printer.queries_before_data is not None and paper_out and \
                printer.queries_before_data < paper_out[-1] + 2:
            failures.append("the job's data went out while the paper was out")
        if printer.queries < 8:
            failures.append("the printer was asked %d times; the job did not wait"
                            % printer.queries)
        if not saw_reason:
            failures.append("the printer's state never showed media-empty")
        elif "media-empty" in server.run("status", "-d", "Counter").stdout:
            failures.append("media-empty stayed in the printer's state after the paper came back")

        # A printer that answers garbage: the job prints, the server runs on.
        noisy = StandIn(lambda n: GARBAGE)
        server.run("add", "-d", "Noisy", "-m", app.DRIVER, "-v",
                   "socket://127.0.0.1:%d" % noisy.port)
        server.run("submit", "-d", "Noisy", document)
        app.wait_job_done(server, "Noisy")
        deadline = time.time() + 10
        while time.time() < deadline and noisy.data != want:
            time.sleep(0.1)
        if noisy.data != want:
            failures.append("the job on the printer that answers garbage did not print")
        if "no status" not in open(server.log, errors="replace").read():
            failures.append("the garbage answer is not in the log")
        if server.proc.poll() is not None:
            failures.append("the server stopped")
    finally:
        server.stop()
    if failures:
        print("FAILED:\n  " + "\n  ".join(failures))
        print(server.tail())
        return 1
    shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
