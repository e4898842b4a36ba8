#!/usr/bin/python3
"""Logs in to the order desk in headless Chromium, waits for the first waiting order in the list,
approves it (or declines it with a message) on its page and prints its id. With --pictures it
saves the list, the order and the chart as desk-list.png, desk-order.png and desk-chart.png.

  decide_first_waiting.py DESK-URL --password-file FILE [--user NAME] [--decline MESSAGE [--keep]]
                          [--pictures FOLDER] [--wait SECONDS] [--pin DIGITS]

FILE's first line is the desk password (`orderd passwd` set it). A desk served over HTTPS with a
key no authority vouches for is trusted by the SHA-256 of its public key, --pin (64 hexadecimal
digits, as kdwcfg pin prints it). Exits 0 once the order shows
its decision, 1 when none came or the desk refused, 77 when Chromium is missing."""

import argparse
import base64
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desk_harness as h  # noqa: E402


def arguments():
    parser = argparse.ArgumentParser(description="Decide the order desk's first waiting order in a browser.")
    parser.add_argument("desk_url", help="the desk's address, as orderd logs it (http://127.0.0.1:N/)")
    parser.add_argument("--password-file", required=True, help="file whose first line is the desk password")
    parser.add_argument("--user", default="vendor")
    parser.add_argument("--decline", metavar="MESSAGE", help="decline with this message instead of approving")
    parser.add_argument("--keep", action="store_true", help="with --decline: the customer keeps the order")
    parser.add_argument("--pictures", metavar="FOLDER", help="save pictures of the list, the order and the chart")
    parser.add_argument("--wait", type=float, default=120, help="seconds to wait for a waiting order (default 120)")
    parser.add_argument("--pin", help="over HTTPS: the pin of the desk's key, 64 hexadecimal digits")
    return parser.parse_args()


def first_waiting(driver, seconds):
    from selenium.webdriver.common.by import By

    def waiting():
        for row in driver.find_elements(By.CSS_SELECTOR, "table#orders tr.order"):
            try:
                if row.find_element(By.CSS_SELECTOR, "td.status").text.strip() == "waiting":
                    return row.get_attribute("data-id")
            except Exception:  # a row the page's script replaced meanwhile
                continue
        return None

    # The list brings new orders in by itself; it is loaded once.
    return h.wait_until(waiting, seconds, 0.25, "a waiting order in the desk's list")


def decide(options, password):
    from selenium.webdriver.common.by import By

    extra = []
    if options.pin:
        # Chromium takes the pin in base64; only a key with this pin is let through.
        spki = base64.b64encode(bytes.fromhex(options.pin)).decode()
        extra.append(f"--ignore-certificate-errors-spki-list={spki}")
    driver = h.open_browser(extra)
    try:
        url = options.desk_url.rstrip("/")
        h.log_in(driver, url, options.user, password)
        h.wait_until(lambda: driver.find_elements(By.CSS_SELECTOR, "table#orders, #login-error"), 30, what="the list")
        if driver.find_elements(By.CSS_SELECTOR, "#login-error"):
            raise SystemExit("the desk refused the log-in: " + driver.find_element(By.CSS_SELECTOR, "#login-error").text)
        order = first_waiting(driver, options.wait)
        if options.pictures:
            h.save_picture(driver, os.path.join(options.pictures, "desk-list.png"))
            driver.get(url + "/chart")
            h.wait_until(lambda: driver.find_elements(By.CSS_SELECTOR, "#chart"), what="the chart")
            h.save_picture(driver, os.path.join(options.pictures, "desk-chart.png"))
        driver.get(f"{url}/orders/{order}")
        if options.pictures:
            h.save_picture(driver, os.path.join(options.pictures, "desk-order.png"))
        if options.decline is None:
            driver.find_element(By.CSS_SELECTOR, "form#approve #approve-button").click()
            expected = "approved"
        else:
            form = driver.find_element(By.CSS_SELECTOR, "form#decline")
            form.find_element(By.NAME, "message").send_keys(options.decline)
            if options.keep:
                form.find_element(By.NAME, "keep").click()
            form.find_element(By.CSS_SELECTOR, "#decline-button").click()
            expected = "declined"
        h.wait_until(lambda: driver.find_elements(By.CSS_SELECTOR, "#order-status")
                     and driver.find_element(By.CSS_SELECTOR, "#order-status").text.strip() == expected,
                     30, what=f"the order shown {expected}")
        return order
    finally:
        driver.quit()


def main():
    options = arguments()
    missing = h.browser_missing()
    if missing:
        print(f"decide_first_waiting.py: {missing}", file=sys.stderr)
        return h.SKIP_STATUS
    with open(options.password_file) as f:
        password = f.readline().rstrip("\r\n")
    try:
        print(decide(options, password), flush=True)
    except AssertionError as e:
        print(f"decide_first_waiting.py: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
