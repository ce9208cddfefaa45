#!/usr/bin/env bash
# Whole jobs through the printer application against the same pages through vemprint, both
# measured in this run, alternating: the W1 receipt, a photo-like page of the same size, and a
# page of one row, whose time through the application is nearly all the framework's own (submit
# client, IPP, queue, file device). Reported: medians, the ratio of each page, and that overhead.
# Usage: bench/printerapp.sh [BUILD_DIR] [RUNS]   (default build/printerapp-bench, 10 runs)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/printerapp-bench}
runs=${2:-10}
targets=(vemprinterapp vemprint vemprint_pdf bench_job_pictures bench_make_photo_page)
if [[ ! -x $build/printerapp/vemprinterapp || ! -x $build/bench/bench_make_photo_page ]]; then
    cmake --preset host -B "$build" -DCMAKE_BUILD_TYPE=Release -DVEM_BUILD_BENCH=ON >/dev/null
fi
cmake --build "$build" -j "${VEM_JOBS:-4}" --target "${targets[@]}" >/dev/null
exec python3 - "$PWD/$build" "$runs" <<'PY'
import os, shutil, statistics, struct, subprocess, sys, tempfile, time, zlib
build, runs = sys.argv[1], int(sys.argv[2])
sys.argv = [sys.argv[0], build, os.getcwd()]
sys.path.insert(0, os.path.join(os.getcwd(), "tests", "printerapp"))
import printerapp_test as app

work = tempfile.mkdtemp(prefix="vem-bench-printerapp-")


def png_from_ppm(ppm, out):
    """The PPM page as an RGB PNG, the picture format both take."""
    data = open(ppm, "rb").read()
    parts = data.split(b"\n", 3)
    width, height = map(int, parts[1].split())
    pixels = parts[3]
    raw = b"".join(b"\0" + pixels[y * width * 3:(y + 1) * width * 3] for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    open(out, "wb").write(b"\x89PNG\r\n\x1a\n" +
                          chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                          chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
    return width, height


subprocess.run([os.path.join(build, "bench", "bench_job_pictures"), work], check=True,
               capture_output=True)
subprocess.run([os.path.join(build, "bench", "bench_make_photo_page"),
                os.path.join(work, "photo.ppm")], check=True, capture_output=True)
pages = []
for name, ppm in (("W1", "w1.ppm"), ("photo", "photo.ppm")):
    png = os.path.join(work, name + ".png")
    pages.append((name, png, png_from_ppm(os.path.join(work, ppm), png)))
row = os.path.join(work, "row.png")
open(row, "wb").write(app.png(576, 1, lambda x, y: 0 if x % 2 else 255))
pages.append(("one row", row, (576, 1)))

# Logging at the level a user runs with: the debug log writes every job's raster header.
server = app.Server(os.path.join(work, "server"), log_level="info")
results = {}
try:
    out = os.path.join(work, "out.prn")
    server.run("add", "-d", "Bench", "-m", app.DRIVER, "-v", "prnfile://" + out)
    for name, png, size in pages:
        app.vemprint_bytes(work, png)  # sets up vemprint's own print system, warms the caches
        direct, through = [], []
        for _ in range(runs):
            t = time.perf_counter()
            want = app.vemprint_bytes(work, png)
            direct.append(time.perf_counter() - t)
            if os.path.exists(out):
                os.remove(out)
            done = open(server.log, errors="replace").read().count("] Completed")
            t = time.perf_counter()
            server.run("submit", "-d", "Bench", png)
            while open(server.log, errors="replace").read().count("] Completed") == done:
                time.sleep(0.002)
            through.append(time.perf_counter() - t)
            # The device's last buffer reaches the file when the device is closed, just after.
            deadline = time.time() + 5
            while open(out, "rb").read() != want and time.time() < deadline:
                time.sleep(0.01)
            if open(out, "rb").read() != want:
                sys.exit("%s: the printer application's bytes differ from vemprint's" % name)
        results[name] = (size, statistics.median(direct), statistics.median(through))
finally:
    server.stop()
print("%d runs each, medians (vemprint | printer application | ratio):" % runs)
for name, ((w, h), d, p) in results.items():
    print("  %-8s %4dx%-5d  %.3f s | %.3f s | %.2f" % (name, w, h, d, p, p / d))
(_, d1, p1) = results["one row"]
print("framework's own time per job (one-row page through the application): %.3f s" % p1)
for name in ("W1", "photo"):
    (_, d, p) = results[name]
    print("  %-6s without it: %.3f s, ratio %.2f" % (name, p - p1, (p - p1) / d))
shutil.rmtree(work, ignore_errors=True)
PY
