#!/usr/bin/env python3
"""The printer application's web interface in a real browser: headless Chromium, driven through
chromedriver, opens the printer's Printing Defaults page, finds the driver's options there,
changes the dither method and saves; the next job, which names no options, prints with it.

Usage: printerapp_web_test.py BUILD_DIR SOURCE_DIR   (Debian packages chromium, chromium-driver,
python3-selenium; run with the system's python3)
"""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from receipt_printer_fixture import app, finish, receipt_printer  # noqa: E402

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
except ImportError:
    print("python3-selenium missing (run with /usr/bin/python3 after scripts/install-deps.sh browser)")
    sys.exit(1)

# The driver's choices the page must offer, as the printer lists them.
VENDOR_OPTIONS = ["dither-method", "contrast", "brightness", "cutter", "cash-drawer", "buzzer",
                  "paper-saving", "feed-before", "feed-after"]


def browser(work):
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    # Containers often give /dev/shm a few megabytes, too few for the browser's renderer.
    for flag in ("--headless", "--disable-dev-shm-usage", "--no-sandbox", "--disable-gpu", "--disable-quic",
                 "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--window-size=1280,2400",
                 "--user-data-dir=" + os.path.join(work, "chromium")):
        options.add_argument(flag)
    service = Service(shutil.which("chromedriver") or "/usr/bin/chromedriver")
    driver = webdriver.Chrome(service=service, options=options)
    driver.set_page_load_timeout(30)
    return driver


def print_picture(server, out, picture):
    if os.path.exists(out):
        os.remove(out)
    server.run("submit", "-d", "Receipt", picture)
    return app.wait_output(out, b"")


def main():
    work = tempfile.mkdtemp(prefix="vem-printerapp-web-")
    failures = []
    server = driver = None
    try:
        server, out = receipt_printer(work)
        # Greys, so that each dither method gives other dots.
        picture = os.path.join(work, "ramp.png")
        open(picture, "wb").write(app.png(160, 120, lambda x, y: x * 255 // 159))
        before = print_picture(server, out, picture)

        driver = browser(work)
        page = "http://127.0.0.1:%d/Receipt/printing" % server.port
        driver.get(page)
        fields = {e.get_attribute("name"): e for e in driver.find_elements(By.CSS_SELECTOR, "form input")}
        missing = [o for o in VENDOR_OPTIONS if o not in fields]
        if missing:
            failures.append("the Printing Defaults page lacks " + ", ".join(missing))
        if "dither-method" not in fields:
            raise SystemExit("no dither method on the page:\n" + driver.page_source[-3000:])
        old = int(fields["dither-method"].get_attribute("value"))
        new = 7 if old != 7 else 2
        fields["dither-method"].clear()
        fields["dither-method"].send_keys(str(new))
        save = driver.find_element(By.CSS_SELECTOR, "form input[type=submit]")
        driver.execute_script("arguments[0].scrollIntoView({block: 'center'});", save)
        save.click()
        if "Changes saved." not in driver.page_source:
            failures.append("saving the defaults showed no 'Changes saved.'")
        driver.get(page)
        shown = driver.find_element(By.NAME, "dither-method").get_attribute("value")
        if shown != str(new):
            failures.append("the page shows dither method %s after saving %d" % (shown, new))

        after = print_picture(server, out, picture)
        want = app.vemprint_bytes(work, picture, ["ditherMethod=%d" % new])
        if after != want:
            failures.append("the job after the change: %d bytes, vemprint with ditherMethod=%d "
                            "gives %d" % (len(after), new, len(want)))
        if after == before:
            failures.append("changing the dither method from %d to %d changed nothing" % (old, new))
        print("dither method %d -> %d: %d bytes before, %d after, %s" %
              (old, new, len(before), len(after), "ok" if after == want else "DIFFERENT"))
    finally:
        if driver:
            driver.quit()
        if server:
            server.stop()
    return finish(work, failures, [("server", server)])


if __name__ == "__main__":
    sys.exit(main())
