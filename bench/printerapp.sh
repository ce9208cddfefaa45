#!/usr/bin/env bash
# The W1 receipt through the printer application against the same page through vemprint, both
# measured in this run. Reported: the median wall time of each, their ratio, and the printer
# application's own share (queueing, IPP, the file device: its time less vemprint's).
# Usage: bench/printerapp.sh [BUILD_DIR] [RUNS]   (default build/printerapp-bench, 10 runs)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/printerapp-bench}
runs=${2:-10}
if [[ ! -x $build/printerapp/vemprinterapp || ! -x $build/bench/bench_job_pictures ]]; then
    cmake --preset host -B "$build" -DCMAKE_BUILD_TYPE=Release -DVEM_BUILD_BENCH=ON >/dev/null
    cmake --build "$build" -j "${VEM_JOBS:-4}" --target vemprinterapp bench_job_pictures
fi
exec python3 - "$PWD/$build" "$runs" <<'PY'
import os, shutil, statistics, struct, subprocess, sys, tempfile, time, zlib
build, runs = sys.argv[1], int(sys.argv[2])
sys.argv = [sys.argv[0], build, os.getcwd()]
sys.path.insert(0, os.path.join(os.getcwd(), "tests", "printerapp"))
import printerapp_test as app

work = tempfile.mkdtemp(prefix="vem-bench-printerapp-")
subprocess.run([os.path.join(build, "bench", "bench_job_pictures"), work], check=True,
               capture_output=True)
# The W1 page as PNG, the picture format both take.
data = open(os.path.join(work, "w1.ppm"), "rb").read()
parts = data.split(b"\n", 3)
width, height = map(int, parts[1].split())
pixels = parts[3]
raw = b"".join(b"\0" + pixels[y * width * 3:(y + 1) * width * 3] for y in range(height))
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
w1 = os.path.join(work, "w1.png")
open(w1, "wb").write(b"\x89PNG\r\n\x1a\n" +
                     chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                     chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))

server = app.Server(os.path.join(work, "server"))
try:
    out = os.path.join(work, "out.prn")
    server.run("add", "-d", "Bench", "-m", app.DRIVER, "-v", "prnfile://" + out)
    app.vemprint_bytes(work, w1)  # sets up vemprint's own print system
    direct, through = [], []
    for _ in range(runs):
        t = time.perf_counter()
        want = app.vemprint_bytes(work, w1)
        direct.append(time.perf_counter() - t)
        if os.path.exists(out):
            os.remove(out)
        done = open(server.log, errors="replace").read().count("] Completed")
        t = time.perf_counter()
        server.run("submit", "-d", "Bench", w1)
        while open(server.log, errors="replace").read().count("] Completed") == done:
            time.sleep(0.005)
        through.append(time.perf_counter() - t)
        got = open(out, "rb").read()
        if got != want:
            sys.exit("the printer application's bytes differ from vemprint's")
finally:
    server.stop()
d, p = statistics.median(direct), statistics.median(through)
print("W1 (%dx%d), %d runs, medians:" % (width, height, runs))
print("  vemprint                 %.3f s" % d)
print("  printer application      %.3f s   (ratio %.2f)" % (p, p / d))
print("  its own share            %.3f s   (submit client, IPP, queue, file device)" % (p - d))
shutil.rmtree(work, ignore_errors=True)
PY
