#!/usr/bin/env python3
"""Printer status: a stand-in ESC/POS printer on a loopback socket answers the real-time status
queries with "paper out" at first, then "paper back". The job waits while the paper is out and
then delivers vemprint's bytes; the status queries come before the job's data, never inside it.
A second stand-in answers garbage: the job prints anyway and the server keeps running.

Usage: printerapp_status_test.py BUILD_DIR SOURCE_DIR
"""
import os
import shutil
import socket
import sys
import tempfile
import threading
import time

sys.argv = sys.argv[:3]
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import printerapp_test as app  # noqa: E402

READY, PAPER_OUT, GARBAGE = b"\x12", b"\x72", b"\xff"
QUERY = b"\x10\x04"


class StandIn:
    """Answers each status query with `answer(n)` for the n-th query; keeps the rest as data."""

    def __init__(self, answer):
        self.answer = answer
        self.queries = 0
        self.data = b""
        self.query_inside_data = False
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
                        self.data += pending
                        pending = b""


def main():
    work = tempfile.mkdtemp(prefix="vem-printerapp-status-")
    server = app.Server(work)
    failures = []
    try:
        picture = app.png(64, 32, lambda x, y: (x * 4) & 0xFF)
        document = os.path.join(work, "page.png")
        open(document, "wb").write(picture)
        want = app.vemprint_bytes(work, document)

        # DLE EOT 2 then DLE EOT 4: the paper byte says out for the first three rounds.
        rounds = lambda n: READY if n % 2 else (PAPER_OUT if n <= 6 else READY)
        printer = StandIn(rounds)
        server.run("add", "-d", "Counter", "-m", app.DRIVER, "-v",
                   "socket://127.0.0.1:%d" % printer.port)
        server.run("submit", "-d", "Counter", document)
        saw_reason = False
        deadline = time.time() + 60
        while time.time() < deadline and printer.data != want:
            status = server.run("status", "-d", "Counter", check=False).stdout
            saw_reason = saw_reason or "media-empty" in status
            if printer.queries < 6 and printer.data:
                failures.append("the job's data went out while the paper was out")
                break
            time.sleep(0.2)
        app.wait_job_done(server, "Counter")
        if printer.data != want:
            failures.append("%d bytes reached the printer, vemprint gives %d"
                            % (len(printer.data), len(want)))
        if printer.queries < 8:
            failures.append("the printer was asked %d times; the job did not wait"
                            % printer.queries)
        if not saw_reason:
            failures.append("the printer's state never showed media-empty")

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
