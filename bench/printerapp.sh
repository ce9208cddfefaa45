#!/usr/bin/env bash
# Whole jobs through the printer application against the same pages through vemprint, both
# measured in this run, alternating: the W1 receipt, a photo-like page of the same size, and a
# page of one row. A job reaches the application as a print dialog sends it, one IPP Print-Job
# on a connection of its own, and, apart, through the `submit` subcommand, whose own process is
# reported as the client's share. The one-row page's time through IPP is what a job costs beyond
# its page: the framework (IPP, queue, file device) and the engine's fixed costs. Reported:
# medians and ratios to vemprint.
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
import http.client, os, shutil, statistics, struct, subprocess, sys, tempfile, time, zlib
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


def ipp_print_job(port, printer, document):
    """One Print-Job request on a connection of its own; the response status."""
    def attr(tag, name, value):
        value = value.encode()
        return (struct.pack(">BH", tag, len(name)) + name.encode() +
                struct.pack(">H", len(value)) + value)
    uri = "ipp://localhost:%d/ipp/print/%s" % (port, printer)
    body = (struct.pack(">BBHI", 2, 0, 0x0002, 1) + b"\x01" +
            attr(0x47, "attributes-charset", "utf-8") +
            attr(0x48, "attributes-natural-language", "en") + attr(0x45, "printer-uri", uri) +
            attr(0x42, "requesting-user-name", "bench") +
            attr(0x49, "document-format", "image/png") + b"\x03" + open(document, "rb").read())
    conn = http.client.HTTPConnection("localhost", port)
    conn.request("POST", "/ipp/print/" + printer, body, {"Content-Type": "application/ipp"})
    status = struct.unpack(">H", conn.getresponse().read()[2:4])[0]
    conn.close()
    return status


def completed(server):
    return open(server.log, errors="replace").read().count("] Completed")


def through_app(server, send, out, want):
    """Seconds from sending the job to its completion; its bytes checked after."""
    if os.path.exists(out):
        os.remove(out)
    done = completed(server)
    t = time.perf_counter()
    send()
    deadline = time.time() + 120
    while completed(server) == done:
        if time.time() > deadline:
            # As root every server of the program shares one local socket: a client of another
            # server running at the same time may take the job.
            sys.exit("a job did not complete within 120 s; is another vemprinterapp running?")
        time.sleep(0.002)
    seconds = time.perf_counter() - t
    # The device's last buffer reaches the file when the device is closed, just after.
    deadline = time.time() + 5
    while open(out, "rb").read() != want and time.time() < deadline:
        time.sleep(0.01)
    if open(out, "rb").read() != want:
        sys.exit("the printer application's bytes differ from vemprint's")
    return seconds


# Logging at the level a user runs with: the debug log writes every job's raster header.
server = app.Server(os.path.join(work, "server"), log_level="info")
results = {}
try:
    out = os.path.join(work, "out.prn")
    server.run("add", "-d", "Bench", "-m", app.DRIVER, "-v", "prnfile://" + out)
    for name, png, size in pages:
        want = app.vemprint_bytes(work, png)  # sets up vemprint's own print system, warms caches
        direct, ipp, submit = [], [], []
        for _ in range(runs):
            t = time.perf_counter()
            if app.vemprint_bytes(work, png) != want:
                sys.exit("vemprint's bytes change from run to run")
            direct.append(time.perf_counter() - t)
            ipp.append(through_app(server, lambda: ipp_print_job(server.port, "Bench", png),
                                   out, want))
            submit.append(through_app(server, lambda: server.run("submit", "-d", "Bench", png),
                                      out, want))
        results[name] = (size, *(statistics.median(x) for x in (direct, ipp, submit)))
finally:
    server.stop()
print("%d runs each, medians: vemprint | through IPP (ratio) | through `submit` (ratio)" % runs)
for name, ((w, h), d, i, c) in results.items():
    print("  %-8s %4dx%-5d  %.3f s | %.3f s (%.2f) | %.3f s (%.2f)" % (name, w, h, d, i, i / d, c, c / d))
(_, d1, i1, c1) = results["one row"]
print("a one-row job through IPP (the framework's own time and the engine's fixed costs): %.3f s"
      % i1)
print("the submit client's own process and request: %.3f s" % (c1 - i1))
shutil.rmtree(work, ignore_errors=True)
PY
