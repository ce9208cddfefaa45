#!/usr/bin/env python3
"""The printer application behind CUPS: a scheduler of the test's own (cupsd -f on a free
loopback port, every folder and log in a temporary folder) adds an IPP Everywhere queue for the
application's printer, and lp prints the sample receipt through it.

CUPS turns the PDF into the page it sends (pdftopdf places it on the queue's paper), so the
printer's bytes are compared with vemprint's for that page: a second queue with the same PPD on
a file device keeps what CUPS makes of the document.

Usage: printerapp_cups_test.py BUILD_DIR SOURCE_DIR
"""
import grp
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from receipt_printer_fixture import app, finish, receipt_printer  # noqa: E402

CUPSD = shutil.which("cupsd", path=os.environ.get("PATH", "") + ":/usr/sbin:/sbin")
LPADMIN = shutil.which("lpadmin", path=os.environ.get("PATH", "") + ":/usr/sbin:/sbin")
RECEIPT = os.path.join(app.SOURCE, "samples", "receipt.pdf")
VENDOR_OPTION = ("dither-method", "2", "ditherMethod=2")
WIDEST_PAPER_MM = 80  # the receipt printer's custom size range ends there


class Cupsd:
    """A private scheduler: loopback only, no browsing, no authentication, nothing outside
    `work` written."""

    def __init__(self, work):
        self.work = work
        self.port = app.free_port()
        self.server = "127.0.0.1:%d" % self.port
        for d in ("root", "spool", "cache", "state", "log", "tmp", "out"):
            os.makedirs(os.path.join(work, d))
        # Run as root, cupsd runs filters and backends as User, which must reach the spool and
        # the output folder.
        for d in ("root", "spool", "cache", "state", "log", "out"):
            os.chmod(os.path.join(work, d), 0o755)
        os.chmod(os.path.join(work, "tmp"), 0o1777)
        os.chmod(work, 0o755)
        files = [
            "ServerRoot %s/root" % work, "RequestRoot %s/spool" % work,
            "CacheDir %s/cache" % work, "StateDir %s/state" % work, "TempDir %s/tmp" % work,
            "AccessLog %s/log/access_log" % work, "ErrorLog %s/log/error_log" % work,
            "PageLog %s/log/page_log" % work, "Printcap %s/printcap" % work,
            "ServerKeychain %s/ssl" % work,
            # The second queue keeps CUPS's output in a file.
            "FileDevice Yes",
        ]
        if os.geteuid() == 0:
            files += ["User lp", "Group lp", "SystemGroup root"]
        else:
            files += ["SystemGroup %s" % grp.getgrgid(os.getegid()).gr_name]
        open(os.path.join(work, "cups-files.conf"), "w").write("\n".join(files) + "\n")
        open(os.path.join(work, "cupsd.conf"), "w").write(
            "Listen %s\nBrowsing No\nBrowseLocalProtocols none\nWebInterface No\n"
            "LogLevel debug\nDefaultAuthType None\nDefaultPolicy open\n"
            "<Policy open>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n"
            "</Policy>\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n" % self.server)
        self.proc = subprocess.Popen(
            [CUPSD, "-f", "-c", os.path.join(work, "cupsd.conf"), "-s",
             os.path.join(work, "cups-files.conf")],
            stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
        deadline = time.time() + 20
        while time.time() < deadline:
            if self.proc.poll() is not None:
                raise SystemExit("cupsd exited: " + self.tail())
            try:
                socket.create_connection(("127.0.0.1", self.port), 0.2).close()
                return
            except OSError:
                time.sleep(0.1)
        raise SystemExit("cupsd did not listen: " + self.tail())

    def tail(self):
        try:
            return open(os.path.join(self.work, "log", "error_log"), errors="replace").read()[-3000:]
        except OSError:
            return "(no log)"

    def run(self, *args):
        r = subprocess.run(list(args), capture_output=True, text=True, timeout=60)
        if r.returncode != 0:
            raise SystemExit("%s failed: %s%s\n%s" % (args, r.stdout, r.stderr, self.tail()))
        return r.stdout

    def lpadmin(self, *args):
        return self.run(LPADMIN, "-h", self.server, *args)

    def lp(self, queue, *args):
        return self.run("lp", "-h", self.server, "-d", queue, *args)

    def ppd(self, queue):
        """The queue's PPD, once the scheduler has written it (after lpadmin returns)."""
        path = os.path.join(self.work, "root", "ppd", queue + ".ppd")
        deadline = time.time() + 30
        while not os.path.exists(path) and time.time() < deadline:
            time.sleep(0.1)
        return path

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


def print_and_compare(cupsd, queue, out, options, want, failures):
    """lp to `queue`; the bytes that reach the printer file, checked against `want` unless None."""
    if os.path.exists(out):
        os.remove(out)
    cupsd.lp(queue, *options, RECEIPT)
    got = app.wait_output(out, b"", timeout=60)
    title = " ".join(["lp -d", queue] + options)
    if not got:
        failures.append("%s: nothing reached the printer" % title)
    elif want is not None and got != want:
        failures.append("%s: %d bytes at the printer, vemprint gives %d" % (title, len(got), len(want)))
    print("%-40s %d bytes %s" % (title, len(got),
                                 "" if want is None else "ok" if got == want else "DIFFERENT"))
    return got


def main():
    if not CUPSD or not LPADMIN or not shutil.which("lp"):
        print("cupsd, lpadmin or lp missing (Debian packages cups, cups-client)")
        return 1
    work = tempfile.mkdtemp(prefix="vem-printerapp-cups-")
    # cupsd's filters run as its User, which must reach the scheduler's folders inside.
    os.chmod(work, 0o755)
    failures = []
    server = cupsd = None
    try:
        server, out = receipt_printer(work)
        cupsd = Cupsd(os.path.join(work, "cups"))
        uri = "ipp://127.0.0.1:%d/ipp/print/Receipt" % server.port
        cupsd.lpadmin("-p", "Receipt", "-E", "-v", uri, "-m", "everywhere")
        # What CUPS makes of the receipt for this queue: the same PPD on a file device.
        page = os.path.join(cupsd.work, "out", "page.pdf")
        cupsd.lpadmin("-p", "Kept", "-E", "-v", "file://" + page, "-P", cupsd.ppd("Receipt"))
        cupsd.lp("Kept", RECEIPT)
        page_bytes = app.wait_output(page, b"", timeout=60)
        if not page_bytes.startswith(b"%PDF"):
            raise SystemExit("CUPS kept no PDF page for the queue:\n" + cupsd.tail())
        # The paper CUPS put the receipt on: a default paper the queue does not know (its
        # borderless sizes are named apart from its default) falls back to Letter, and the
        # receipt prints shrunk.
        box = re.search(rb"/MediaBox\s*\[\s*([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)", page_bytes)
        if box:
            width_mm = (float(box.group(3)) - float(box.group(1))) * 25.4 / 72
            print("NOTE: CUPS puts the receipt on a page %.0f mm wide%s" %
                  (width_mm, "" if width_mm <= WIDEST_PAPER_MM else " (wider than any paper of "
                   "the printer: the receipt prints shrunk)"))

        # The generated queue: the page CUPS makes, printed as vemprint prints it.
        plain = print_and_compare(cupsd, "Receipt", out, [], app.vemprint_bytes(work, page),
                                  failures)
        # A vendor option: CUPS's IPP backend sends a queue with a PPD only the standard job
        # attributes (and the printer's printer-mandatory-job-attributes, which CUPS then demands
        # of every job), so on the generated queue it is dropped; shown, not asserted.
        name, value, setting = VENDOR_OPTION
        option = "%s=%s" % (name, value)
        dropped = print_and_compare(cupsd, "Receipt", out, ["-o", option], None, failures) == plain
        print("NOTE: on the IPP Everywhere queue -o %s %s" %
              (option, "is dropped by CUPS" if dropped else "reaches the printer"))
        # A queue without a driver forwards every option and the document as it is.
        cupsd.lpadmin("-p", "Direct", "-E", "-v", uri, "-m", "raw")
        want = app.vemprint_bytes(work, RECEIPT, [setting])
        if want == app.vemprint_bytes(work, RECEIPT):
            failures.append("%s changes nothing in vemprint; the case proves nothing" % setting)
        print_and_compare(cupsd, "Direct", out, ["-o", option], want, failures)
    finally:
        if cupsd:
            cupsd.stop()
        if server:
            server.stop()
    return finish(work, failures, [("cupsd", cupsd), ("server", server)])


if __name__ == "__main__":
    sys.exit(main())
