#!/usr/bin/env python3
"""The printer application end to end: a server on a free loopback port with its own data folder,
a printer on a file device, documents submitted with the program's own client subcommands. Each
job's bytes must be the bytes vemprint gives for the same page and settings on a host print
system of the test's own.

Usage: printerapp_test.py BUILD_DIR SOURCE_DIR [case...]
"""
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time
import zlib

BUILD, SOURCE = sys.argv[1], sys.argv[2]
APP = os.path.join(BUILD, "printerapp", "vemprinterapp")
VEMPRINT = os.path.join(BUILD, "tools", "vemprint", "vemprint")
VEMSPOOL = os.path.join(BUILD, "tools", "vemspool", "vemspool")
LIBRARY = os.path.join(BUILD, "render", "libvemrend6.so")
UI_LIBRARY = os.path.join(BUILD, "ui", "libvemrend6ui.so")
DATA = os.path.join(BUILD, "resources", "vemrend6.dat")
DRIVER = "kalto_ktl-pr100"
VEM_DRIVER = "Kalto KTL-PR100"
LABEL_DRIVER = "generic_4in_zpl_label_203dpi"
LABEL_VEM_DRIVER = "Generic 4in ZPL Label 203dpi"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def png(width, height, pixel):
    """A grey PNG whose pixel (x, y) is pixel(x, y)."""
    raw = b"".join(b"\0" + bytes(pixel(x, y) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(
            ">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def pwg_raster(width, height, pixel, dpi=203, lines=None, bytes_per_line=None):
    """A one-page 8-bit grey PWG raster stream; `lines` and `bytes_per_line` can make it lie."""
    header = bytearray(1796)
    header[0:10] = b"PwgRaster\0"
    struct.pack_into(">II", header, 276, dpi, dpi)          # HWResolution
    struct.pack_into(">II", header, 372, width, height)     # cupsWidth, cupsHeight
    struct.pack_into(">I", header, 384, 8)                   # cupsBitsPerColor
    struct.pack_into(">I", header, 388, 8)                   # cupsBitsPerPixel
    struct.pack_into(">I", header, 392, bytes_per_line or width)
    struct.pack_into(">I", header, 396, 0)                   # cupsColorOrder: chunky
    struct.pack_into(">I", header, 400, 18)                  # cupsColorSpace: sGray
    struct.pack_into(">I", header, 420, 1)                   # cupsNumColors
    body = bytearray()
    for y in range(height if lines is None else lines):
        # Each line: repeat count 0 (once), then literal runs of up to 128 pixels.
        row = bytes(pixel(x, y) for x in range(width))
        body.append(0)
        for i in range(0, width, 128):
            part = row[i:i + 128]
            body.append(257 - len(part) if len(part) > 1 else 0)
            body += part
    return b"RaS2" + bytes(header) + bytes(body)


class Server:
    def __init__(self, work, log_level="debug"):
        self.work = work
        self.port = free_port()
        self.env = dict(os.environ, VEM_PRINTERAPP_DATA=os.path.join(work, "app"),
                        TMPDIR=work, XDG_RUNTIME_DIR=work, HOME=work)
        # A client subcommand lives briefly: under AddressSanitizer it records whole allocation
        # stacks (the fast unwinder stops in CUPS, built without frame pointers), so a leak
        # suppression can name the PAPPL function a leak comes from instead of all of CUPS.
        self.client_env = dict(self.env, ASAN_OPTIONS=":".join(
            filter(None, [os.environ.get("ASAN_OPTIONS"), "fast_unwind_on_malloc=0"])))
        os.makedirs(os.path.join(work, "app"))
        self.log = os.path.join(work, "server.log")
        self.proc = subprocess.Popen(
            [APP, "server", "-o", "server-port=%d" % self.port, "-o", "dns-sd=off",
             "-o", "log-file=" + self.log, "-o", "log-level=" + log_level],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
        deadline = time.time() + 20
        while time.time() < deadline:
            if self.proc.poll() is not None:
                raise SystemExit("server exited: " + self.tail())
            try:
                socket.create_connection(("127.0.0.1", self.port), 0.2).close()
                return
            except OSError:
                time.sleep(0.1)
        raise SystemExit("server did not listen: " + self.tail())

    def tail(self):
        try:
            return open(self.log, errors="replace").read()[-3000:]
        except OSError:
            return "(no log)"

    def run(self, *args, check=True):
        r = subprocess.run([APP, *args], env=self.client_env, capture_output=True, text=True,
                           timeout=60)
        if check and r.returncode != 0:
            raise SystemExit("%s failed: %s%s\n%s" % (args, r.stdout, r.stderr, self.tail()))
        return r

    def stop(self):
        self.run("shutdown", check=False)
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


def wait_job_done(server, printer, timeout=60):
    deadline = time.time() + timeout
    while time.time() < deadline:
        r = server.run("jobs", "-d", printer, check=False)
        states = [line.split()[1] for line in r.stdout.splitlines() if line.strip()]
        if r.returncode == 0 and all(s in ("completed", "aborted", "canceled") for s in states):
            return
        time.sleep(0.2)
    raise SystemExit("jobs still pending: " + server.run("jobs", "-d", printer, check=False).stdout)


def vemprint_bytes(work, document, settings=(), driver=VEM_DRIVER):
    """What vemprint makes of the document on a printer of the driver, on a root of the test's."""
    root = os.path.join(work, "vem-" + driver.replace(" ", "-"))
    port = os.path.join(root, "vemprint.prn")
    if not os.path.isdir(root):
        subprocess.run([VEMSPOOL, "--root", root, "install-driver", driver, "--driver",
                        LIBRARY, "--data", DATA, "--config", UI_LIBRARY], check=True,
                       capture_output=True)
        subprocess.run([VEMSPOOL, "--root", root, "add-printer", "P", "--driver", driver,
                        "--port", port], check=True, capture_output=True)
    args = [VEMPRINT, "--root", root, "-p", "P"]
    for s in settings:
        args += ["--set", s]
    subprocess.run(args + [document], check=True, capture_output=True)
    return open(port, "rb").read()


IPP_PRINT_TEST = """{
  OPERATION Print-Job
  GROUP operation-attributes-tag
  ATTR charset attributes-charset utf-8
  ATTR naturalLanguage attributes-natural-language en
  ATTR uri printer-uri $uri
  ATTR name requesting-user-name test
  ATTR mimeMediaType document-format image/png
  GROUP job-attributes-tag
  ATTR collection media-col {
    MEMBER collection media-size {
      MEMBER integer x-dimension $width
      MEMBER integer y-dimension $length
    }
  }
  FILE $filename
}
"""


def media_col(width_mm, length_mm):
    """A media-col of a custom size, which the client subcommands cannot send: through ipptool."""
    return ["ipptool", "width=%d" % (width_mm * 100), "length=%d" % (length_mm * 100)]


def ipp_print(server, printer, document, variables):
    """Print-Job with a media-col; ipptool's account of the response."""
    test = os.path.join(server.work, "print.test")
    open(test, "w").write(IPP_PRINT_TEST)
    args = ["ipptool", "-tv", "-f", document]
    for v in variables:
        args += ["-d", v]
    args += ["ipp://localhost:%d/ipp/print/%s" % (server.port, printer), test]
    r = subprocess.run(args, capture_output=True, text=True, timeout=60)
    return r.stdout + r.stderr


def wait_output(path, before, timeout=60):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if os.path.exists(path):
            data = open(path, "rb").read()
            if data and data != before:
                time.sleep(0.3)
                return open(path, "rb").read()
        time.sleep(0.1)
    return b""


def main():
    work = tempfile.mkdtemp(prefix="vem-printerapp-")
    failures = []
    server = None
    try:
        server = Server(work)
        out = os.path.join(work, "printer.prn")
        server.run("add", "-d", "Receipt", "-m", DRIVER, "-v", "prnfile://" + out)

        picture = png(160, 120, lambda x, y: 0 if (x // 16 + y // 16) % 2 else 255)
        png_file = os.path.join(work, "page.png")
        open(png_file, "wb").write(picture)
        pwg_file = os.path.join(work, "page.pwg")
        checker = lambda x, y: 0 if (x // 16 + y // 16) % 2 else 255
        open(pwg_file, "wb").write(pwg_raster(160, 120, checker))
        pdf_file = os.path.join(SOURCE, "samples", "receipt.pdf")

        # Each document, and a vendor option, gives vemprint's bytes for the same page.
        cases = [
            ("PNG", png_file, [], png_file, []),
            ("PDF", pdf_file, [], pdf_file, []),
            ("PWG raster", pwg_file, [], png_file, []),
            ("PNG, dither-method=2", png_file, ["-o", "dither-method=2"], png_file, ["ditherMethod=2"]),
            ("PNG, landscape", png_file, ["-o", "orientation-requested=4"], png_file,
             ["dmOrientation=2"]),
            ("PNG, top-logo=2", png_file, ["-o", "top-logo=2"], png_file, ["topLogoId=2"]),
        ]
        for name, document, options, reference, settings in cases:
            before = open(out, "rb").read() if os.path.exists(out) else b""
            if os.path.exists(out):
                os.remove(out)
            server.run("submit", "-d", "Receipt", *options, document)
            got = wait_output(out, b"")
            want = vemprint_bytes(work, reference, settings)
            if got != want:
                failures.append("%s: %d bytes from the printer application, %d from vemprint"
                                % (name, len(got), len(want)))
            print("%-24s %d bytes %s" % (name, len(got), "ok" if got == want else "DIFFERENT"))
        # A label printer of the model database: its own language and raw format, and its
        # papers, custom sizes, darkness and speed as IPP attributes.
        label_out = os.path.join(work, "label.prn")
        server.run("add", "-d", "Label", "-m", LABEL_DRIVER, "-v", "prnfile://" + label_out)
        label_plain = vemprint_bytes(work, png_file, driver=LABEL_VEM_DRIVER)
        label_cases = [
            ("label PNG", [], []),
            ("label stock", ["-o", "media=om_2in-x-1in-label_50.8x25.4mm"],
             ["dmFormName=2in x 1in Label"]),
            ("label darkness", ["-o", "print-darkness=50"], ["printDensity=12"]),
            ("label speed", ["-o", "print-speed=%d" % (4 * 2540)], ["printSpeed=400"]),
            ("label custom size", media_col(60, 40),
             ["dmPaperSize=256", "dmPaperWidth=600", "dmPaperLength=400"]),
        ]
        for name, options, settings in label_cases:
            if os.path.exists(label_out):
                os.remove(label_out)
            if options and options[0] == "ipptool":
                ipp_print(server, "Label", png_file, options[1:])
            else:
                server.run("submit", "-d", "Label", *options, png_file)
            got = wait_output(label_out, b"")
            want = vemprint_bytes(work, png_file, settings, driver=LABEL_VEM_DRIVER)
            if got != want or b"^GFA" not in got:
                failures.append("%s: bytes differ from vemprint's ZPL" % name)
            if settings and want == label_plain:
                failures.append("%s: the setting changes nothing; the case proves nothing" % name)
            print("%-24s %d bytes %s" % (name, len(got), "ok" if got == want else "DIFFERENT"))
        # Out of the model's range: refused, not printed.
        too_wide = ipp_print(server, "Label", png_file, media_col(600, 40)[1:])
        if "successful-ok-ignored-or-substituted-attributes" not in too_wide:
            failures.append("a custom size wider than the printer was not refused")
        wait_job_done(server, "Label")
        if os.path.exists(label_out):
            os.remove(label_out)
        raw_zpl = os.path.join(work, "label.zpl")
        open(raw_zpl, "wb").write(b"^XA^FO20,20^GB100,100,4^FS^XZ\r\n")
        server.run("submit", "-d", "Label", "-o", "document-format=application/vnd.zebra-zpl",
                   raw_zpl)
        if wait_output(label_out, b"") != open(raw_zpl, "rb").read():
            failures.append("label printer: raw ZPL did not pass through unchanged")

        # A printer's default for a vendor attribute, as its web page sets it, reaches its jobs.
        defaults_out = os.path.join(work, "defaults.prn")
        server.run("add", "-d", "Defaults", "-m", DRIVER, "-v", "prnfile://" + defaults_out)
        server.run("modify", "-d", "Defaults", "-o", "dither-method-default=2")
        server.run("submit", "-d", "Defaults", png_file)
        if wait_output(defaults_out, b"") != vemprint_bytes(work, png_file, ["ditherMethod=2"]):
            failures.append("the printer's default dither method did not reach its job")

        dithered = vemprint_bytes(work, png_file, ["ditherMethod=2"])
        if dithered == vemprint_bytes(work, png_file):
            failures.append("dither-method changes nothing; the vendor option case proves nothing")

        # Bad documents fail with a reason; the server keeps printing.
        bad = [
            ("lying raster header", pwg_raster(160, 120, checker, bytes_per_line=999)),
            ("truncated raster", pwg_raster(160, 120, checker, lines=30)),
            ("huge raster page", pwg_raster(100000, 100000, checker, lines=0)),
            ("truncated PDF", open(pdf_file, "rb").read()[:300]),
        ]
        for name, data in bad:
            path = os.path.join(work, "bad" + (".pdf" if "PDF" in name else ".pwg"))
            open(path, "wb").write(data)
            server.run("submit", "-d", "Receipt", path, check=False)
            wait_job_done(server, "Receipt")
        if server.proc.poll() is not None:
            failures.append("the server stopped after the bad documents")
        if os.path.exists(out):
            os.remove(out)
        server.run("submit", "-d", "Receipt", png_file)
        if wait_output(out, b"") != vemprint_bytes(work, png_file):
            failures.append("a good job after the bad ones did not print")
        for reason in ("raster document is unusable", "out of range"):
            if reason not in open(server.log, errors="replace").read():
                failures.append("the log does not give the reason '%s'" % reason)
    finally:
        if server:
            server.stop()
    if failures:
        print("FAILED:\n  " + "\n  ".join(failures))
        print("server log tail:\n" + server.tail() if server else "")
        return 1
    shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
