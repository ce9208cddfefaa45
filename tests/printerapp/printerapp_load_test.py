#!/usr/bin/env python3
"""One server with 8 printers and 100 queued jobs: every job is printed once, on its printer.
Each printer's device is a folder that keeps a file per job, named by the job.

Usage: printerapp_load_test.py BUILD_DIR SOURCE_DIR
"""
import os
import shutil
import sys
import tempfile
import time

sys.argv = sys.argv[:3]
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import printerapp_test as app  # noqa: E402

PRINTERS = 8
JOBS = 100


def main():
    work = tempfile.mkdtemp(prefix="vem-printerapp-load-")
    server = app.Server(work)
    failures = []
    started = time.time()
    try:
        folders = []
        for p in range(PRINTERS):
            folder = os.path.join(work, "out%d" % p)
            os.makedirs(folder)
            folders.append(folder)
            server.run("add", "-d", "P%d" % p, "-m", app.DRIVER, "-v", "prnfile://" + folder)
        picture = app.png(64, 32, lambda x, y: (x * 4) & 0xFF)
        for j in range(JOBS):
            document = os.path.join(work, "job%03d.png" % j)
            open(document, "wb").write(picture)
            server.run("submit", "-d", "P%d" % (j % PRINTERS), document)
        for p in range(PRINTERS):
            app.wait_job_done(server, "P%d" % p, timeout=240)
        want = app.vemprint_bytes(os.path.join(work, "ref"), os.path.join(work, "job000.png")) \
            if os.makedirs(os.path.join(work, "ref")) is None else b""
        for p, folder in enumerate(folders):
            files = sorted(os.listdir(folder))
            expected = sorted("job%03d.png.1.prn" % j for j in range(p, JOBS, PRINTERS))
            if files != expected:
                failures.append("printer P%d printed %s, expected %s" % (p, files, expected))
            for f in files:
                if open(os.path.join(folder, f), "rb").read() != want:
                    failures.append("%s on P%d differs from vemprint's bytes" % (f, p))
    finally:
        server.stop()
    print("%d jobs on %d printers in %.1f s" % (JOBS, PRINTERS, time.time() - started))
    if failures:
        print("FAILED:\n  " + "\n  ".join(failures[:20]))
        print(server.tail())
        return 1
    shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
