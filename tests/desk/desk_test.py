"""The order desk in headless Chromium against a real orderd on 127.0.0.1: log-in, no page or
action without it, forged posts from another site, customers' texts shown as text, new orders
appearing in an open list, and each decision reaching the customer's next status request.
Run with /usr/bin/python3; ctest passes the programs in KDW_ORDERD and KDW_ORDERD_SEND. With
KDW_TEST_POSTGRES_URI set (tests/tools/with_postgres.sh) the store is PostgreSQL, else SQLite."""

import csv
import http.client
import http.server
import io
import os
import sys
import threading
import unittest
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desk_harness as h  # noqa: E402

USER = "vendor"
PASSWORD = "correct horse desk 7"
# A second site for forged posts: Chromium resolves this name to 127.0.0.1.
OTHER_SITE = "elsewhere.test"


class ForgedPostPage(http.server.BaseHTTPRequestHandler):
    """Serves a page that posts a form to the desk as soon as it loads."""

    target = ""

    def do_GET(self):
        page = (f'<!doctype html><title>Win a prize</title><body onload="document.forms[0].submit()">'
                f'<form method="post" action="{self.target}"><input type="hidden" name="csrf" value="guessed">'
                f'<input type="hidden" name="message" value="forged"></form>').encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(page)))
        self.end_headers()
        self.wfile.write(page)

    def log_message(self, *args):
        pass


class DeskInTheBrowser(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = h.Scratch()
        cls.orderd = h.Orderd(os.environ["KDW_ORDERD"], os.environ["KDW_ORDERD_SEND"], cls.scratch.path,
                              h.fresh_database(cls.scratch.path))
        cls.orderd.start()
        cls.orderd.set_desk_password(PASSWORD)
        cls.driver = h.open_browser([f"--host-resolver-rules=MAP {OTHER_SITE} 127.0.0.1"])
        cls.artifacts = os.environ.get("KDW_ARTIFACTS", os.path.join(cls.scratch.path, "artifacts"))

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.orderd.stop()
        cls.scratch.remove()

    def tearDown(self):
        # The page as the test left it, to look at when it failed.
        self.driver.save_screenshot(os.path.join(self.artifacts, f"desk-test-{h.store_name()}-{self._testMethodName}.png"))

    # -- helpers --------------------------------------------------------------------------------

    def by(self, selector, within=None):
        from selenium.webdriver.common.by import By
        return (within or self.driver).find_element(By.CSS_SELECTOR, selector)

    def all(self, selector, within=None):
        from selenium.webdriver.common.by import By
        return (within or self.driver).find_elements(By.CSS_SELECTOR, selector)

    def path(self):
        return urllib.parse.urlsplit(self.driver.current_url).path

    def log_in(self):
        if self.driver.get_cookie("desk_session") and self.path() != "/login":
            return
        h.log_in(self.driver, self.orderd.desk_url, USER, PASSWORD)
        h.wait_until(lambda: self.all("table#orders"), what="the list after logging in")

    def order_id(self, name_part):
        """The desk's id of the order whose name holds `name_part`, read from the list."""
        self.log_in()
        self.driver.get(self.orderd.url("/"))
        return h.wait_for_row(self.driver, name_part).get_attribute("data-id")

    def request(self, method, path, body=None, cookie=None):
        """A request without a browser; redirects are not followed."""
        connection = http.client.HTTPConnection("127.0.0.1", urllib.parse.urlsplit(self.orderd.desk_url).port, timeout=30)
        headers = {"Content-Type": "application/x-www-form-urlencoded"} if body is not None else {}
        if cookie:
            headers["Cookie"] = f"desk_session={cookie}"
        connection.request(method, path, body=body, headers=headers)
        response = connection.getresponse()
        text = response.read().decode("utf-8", "replace")
        connection.close()
        return response.status, response.getheader("Location") or "", text

    def no_alert(self):
        from selenium.common.exceptions import NoAlertPresentException
        try:
            text = self.driver.switch_to.alert.text
        except NoAlertPresentException:
            return
        self.driver.switch_to.alert.dismiss()
        self.fail(f"a customer's text ran as script (alert {text!r})")

    # -- tests ----------------------------------------------------------------------------------

    def test_log_in_with_the_right_password_only_and_log_out(self):
        self.driver.get(self.orderd.url("/login"))
        self.driver.delete_all_cookies()
        h.log_in(self.driver, self.orderd.desk_url, USER, "not the password")
        error = h.wait_until(lambda: self.all("#login-error"), what="#login-error")[0]
        self.assertTrue(error.is_displayed() and error.text.strip(), "the wrong password is told")
        self.driver.get(self.orderd.url("/"))
        self.assertEqual(self.path(), "/login", "a wrong password opens nothing")

        self.log_in()
        cookie = self.driver.get_cookie("desk_session")
        self.assertIsNotNone(cookie)
        self.assertTrue(cookie["httpOnly"], "no script reads the session")
        self.assertEqual(cookie.get("sameSite"), "Strict")
        self.assertEqual(cookie["path"], "/")

        self.by("form#logout button#logout").click()
        h.wait_until(lambda: self.path() == "/login", what="the log-in page after logging out")
        self.driver.get(self.orderd.url("/"))
        self.assertEqual(self.path(), "/login", "the session ended with the log-out")
        status, where, _ = self.request("GET", "/", cookie=cookie["value"])
        self.assertEqual((status, urllib.parse.urlsplit(where).path), (303, "/login"),
                         "the old cookie opens nothing after the log-out")

    def test_no_page_and_no_action_without_a_session(self):
        reply = self.orderd.send_order("Nosession", "Buyer")
        order = self.order_id("Nosession Buyer")
        pages = ["/", f"/orders/{order}", "/chart", "/orders.csv", "/?status=waiting&page=1"]
        actions = [f"/orders/{order}/approve", f"/orders/{order}/decline", f"/orders/{order}/error", "/logout"]
        for cookie in (None, "forged-session-value"):
            for path in pages:
                with self.subTest(cookie=cookie, get=path):
                    status, where, _ = self.request("GET", path, cookie=cookie)
                    self.assertEqual((status, urllib.parse.urlsplit(where).path), (303, "/login"))
            with self.subTest(cookie=cookie, get="/api/orders"):
                self.assertEqual(self.request("GET", "/api/orders", cookie=cookie)[0], 401)
            for path in actions:
                with self.subTest(cookie=cookie, post=path):
                    status, where, _ = self.request("POST", path, body="message=m&problem=p&csrf=x", cookie=cookie)
                    self.assertEqual((status, urllib.parse.urlsplit(where).path), (303, "/login"))
        self.assertEqual(self.orderd.stored_status(order), "waiting")
        self.assertEqual(self.orderd.ask_status(reply)["reply"], "wait")

    def test_action_without_the_sessions_csrf_token_is_refused(self):
        self.orderd.send_order("Nocsrf", "Buyer")
        order = self.order_id("Nocsrf Buyer")
        session = self.driver.get_cookie("desk_session")["value"]
        for body in ("", "csrf=", "csrf=guessed", "message=hello&csrf=0000"):
            for action in ("approve", "decline", "error"):
                with self.subTest(body=body, action=action):
                    status, _, _ = self.request("POST", f"/orders/{order}/{action}", body=body, cookie=session)
                    self.assertEqual(status, 403)
        self.assertEqual(self.orderd.stored_status(order), "waiting")

    def test_form_posted_from_another_site_changes_nothing(self):
        self.log_in()
        desk_port = urllib.parse.urlsplit(self.orderd.desk_url).port
        # Another site (the session cookie stays home), and the desk's own host on another port
        # (the cookie goes along, the csrf token is missing).
        for host, name in ((OTHER_SITE, "Crosssite"), ("127.0.0.1", "Otherport")):
            with self.subTest(host=host):
                self.orderd.send_order(name, "Buyer")
                order = self.order_id(f"{name} Buyer")
                handler = type("Page", (ForgedPostPage,), {"target": self.orderd.url(f"/orders/{order}/approve")})
                server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
                thread = threading.Thread(target=server.serve_forever, daemon=True)
                thread.start()
                try:
                    self.driver.get(f"http://{host}:{server.server_address[1]}/")
                    h.wait_until(lambda: urllib.parse.urlsplit(self.driver.current_url).port == desk_port,
                                 what="the forged post's answer")
                finally:
                    server.shutdown()
                    server.server_close()
                self.assertEqual(self.orderd.stored_status(order), "waiting")
                self.driver.get(self.orderd.url(f"/orders/{order}"))
                self.assertEqual(self.by("#order-status").text.strip(), "waiting")
                self.assertTrue(self.all("form#approve"), "the desk's own session still works")

    def test_customer_texts_with_markup_are_shown_as_text(self):
        self.log_in()
        self.driver.get(self.orderd.url("/"))
        first, last = "<b>Bold</b>", "<i>Ital</i>"
        email, address = "<img src=x onerror=alert(1)>@x.example", "<img src=x onerror=alert(2)>"
        # Sent while the list is open: the page's script inserts the row; then the server draws it.
        self.orderd.send_order(first, last, email=email, address=address, company="<script>alert(3)</script>")
        order = None
        for drawn_by in ("the page's script", "the server"):
            with self.subTest(drawn_by=drawn_by):
                row = h.wait_for_row(self.driver, first)
                self.no_alert()
                self.assertIn(f"{first} {last}", self.by("td.name", row).text)
                self.assertEqual(self.by("td.email", row).text.strip(), email)
                self.assertEqual(self.all("b, i, img, script", row), [], "no element made of a customer's text")
                order = row.get_attribute("data-id")
                self.driver.refresh()
        self.assertIsNotNone(order, "the order reached the list")
        self.driver.get(self.orderd.url(f"/orders/{order}"))
        self.no_alert()
        self.assertIn(f"{first} {last}", self.by("#customer-name").text)
        self.assertEqual(self.by("#customer-email").text.strip(), email)
        self.assertIn(address, self.by("#customer-address").text)
        self.assertEqual(self.all("b, i, img, script", self.by("#order")), [], "no element made of a customer's text")
        self.assertFalse(self.driver.execute_script("return document.querySelectorAll('img[src=x]').length"))

    def test_new_waiting_order_appears_in_the_open_list(self):
        self.log_in()
        self.driver.get(self.orderd.url("/"))
        self.driver.execute_script("window.keptSinceLoad = 'yes'")
        self.orderd.send_order("Arriving", "Buyer", email="arriving@example.com")
        row = h.wait_for_row(self.driver, "Arriving Buyer", status="waiting")
        self.assertEqual(self.by("td.email", row).text.strip(), "arriving@example.com")
        self.assertEqual(self.driver.execute_script("return window.keptSinceLoad"), "yes", "the page was not reloaded")
        rows = self.all("table#orders tr.order")
        statuses = [self.by("td.status", r).text.strip() for r in rows]
        self.assertEqual(statuses, sorted(statuses, key=lambda s: s != "waiting"), "waiting orders come first")
        h.save_picture(self.driver, os.path.join(self.artifacts, "desk-list.png"))

    def test_each_decision_on_the_order_page_reaches_the_customer(self):
        cases = [
            ("Approve", "approve", {}, "approved", {"reply": "approved"}),
            ("Decline", "decline", {"message": "Please call us on 555-0100."}, "declined",
             {"reply": "message", "text": "Please call us on 555-0100.", "keep": False}),
            ("Keep", "decline", {"message": "Send it again next week.", "keep": True}, "declined",
             {"reply": "message", "text": "Send it again next week.", "keep": True}),
            ("Error", "error-report", {"problem": "The card was refused.", "detail": "Code 51"}, "error",
             {"reply": "error", "problem": "The card was refused.", "detail": "Code 51"}),
        ]
        for name, form, fields, status, answer in cases:
            with self.subTest(decision=name):
                reply = self.orderd.send_order(name, "Decided")
                order = self.order_id(f"{name} Decided")
                self.driver.get(self.orderd.url(f"/orders/{order}"))
                self.assertEqual(self.by("#order-status").text.strip(), "waiting")
                if name == "Approve":
                    h.save_picture(self.driver, os.path.join(self.artifacts, "desk-order.png"))
                decision = self.by(f"form#{form}")
                for field, value in fields.items():
                    element = self.by(f"[name={field}]", decision)
                    if value is True:
                        element.click()
                    else:
                        element.clear()
                        element.send_keys(value)
                self.by("#" + form.split("-")[0] + "-button", decision).click()
                h.wait_until(lambda: self.all("#order-status") and self.by("#order-status").text.strip() == status,
                             what=f"status {status} on the order page")
                self.assertEqual(self.path(), f"/orders/{order}")
                self.assertEqual(self.all("form#approve"), [], "a decided order is decided once")
                history = self.by("ol#history").text
                self.assertIn(USER, history, "the history names who decided")
                got = self.orderd.ask_status(reply)
                self.assertEqual({k: got.get(k) for k in answer}, answer)
                self.assertEqual(self.orderd.stored_status(order), status)

    def test_csv_export_keeps_formulas_from_running(self):
        self.orderd.send_order("=1+2", "@SUM(A1)", email="+cmd@x.example")
        self.order_id("=1+2")
        status, _, text = self.request("GET", "/orders.csv", cookie=self.driver.get_cookie("desk_session")["value"])
        self.assertEqual(status, 200)
        rows = list(csv.reader(io.StringIO(text)))
        self.assertGreater(len(rows), 1, "a header row and the orders")
        cells = [cell for row in rows[1:] for cell in row]
        self.assertIn("'+cmd@x.example", cells)
        self.assertTrue(any(cell.startswith("'=1+2") for cell in cells), cells)
        self.assertEqual([c for c in cells if c[:1] in ("=", "+", "-", "@")], [], "no cell a spreadsheet would run")

    def test_chart_is_drawn(self):
        self.orderd.send_order("Charted", "Buyer")
        self.log_in()
        self.driver.get(self.orderd.url("/"))
        self.by("a#chart-link").click()
        h.wait_until(lambda: self.path() == "/chart", what="the chart page")
        chart = h.wait_until(lambda: self.all("#chart svg") or self.all("svg#chart"), what="the chart's drawing")[0]
        self.assertTrue(chart.is_displayed())
        self.assertTrue(self.all("form#chart-range"))
        h.save_picture(self.driver, os.path.join(self.artifacts, "desk-chart.png"))


if __name__ == "__main__":
    missing = h.browser_missing()
    if missing:
        print(f"SKIPPED: the order desk's browser tests need Chromium: {missing}")
        sys.exit(h.SKIP_STATUS)
    unittest.main(verbosity=2)
