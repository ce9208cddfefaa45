"""What the tests that reach the printer application from outside share: a server of its own
with the receipt printer "Receipt" on a file, and the end of a test (the failures with the logs
that explain them, the work folder kept only then). The server and the vemprint comparison are
the printer application tests' own (printerapp_test.py, which reads BUILD_DIR and SOURCE_DIR from
the arguments)."""
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import printerapp_test as app  # noqa: E402,F401  (re-exported for the tests)


def receipt_printer(work):
    """A server in `work`/app with the printer "Receipt" writing each job to a file; the server
    and that file's path."""
    server = app.Server(os.path.join(work, "app"))
    out = os.path.join(work, "app", "printer.prn")
    server.run("add", "-d", "Receipt", "-m", app.DRIVER, "-v", "prnfile://" + out)
    return server, out


def finish(work, failures, logs):
    """The exit status; on failure the failures and the tails of `logs` (name, object with
    tail()) are printed and `work` is kept for a look."""
    if failures:
        print("FAILED:\n  " + "\n  ".join(failures))
        for name, source in logs:
            if source:
                print("%s log tail:\n%s" % (name, source.tail()))
        print("kept: " + work)
        return 1
    shutil.rmtree(work, ignore_errors=True)
    return 0
