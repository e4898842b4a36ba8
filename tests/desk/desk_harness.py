"""The order desk's test harness: a real orderd with its desk on free ports of 127.0.0.1 (a SQLite
file, or a fresh database on the PostgreSQL server of KDW_TEST_POSTGRES_URI), desk passwords set
with `orderd passwd`, orders put in with orderd_send, and headless Chromium driven by Selenium."""

import json
import os
import re
import shutil
import socket
import subprocess
import tempfile
import time
import uuid

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
# Exit status that ctest reports as a skip (SKIP_RETURN_CODE).
SKIP_STATUS = 77
# The products' transaction password of the harness's orderd.
TRANSACTION_PASSWORD = "tr4nsact!on"


def browser_missing():
    """Why the browser tests cannot run here, or None when Chromium, its driver and Selenium are there."""
    for path in (CHROMIUM, CHROMEDRIVER):
        if not os.access(path, os.X_OK):
            return f"{path} is missing: scripts/install-deps.sh installs chromium and chromium-driver"
    try:
        import selenium  # noqa: F401
    except ImportError:
        return "Selenium is missing: scripts/install-deps.sh installs python3-selenium (run with /usr/bin/python3)"
    return None


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_until(condition, seconds=20, step=0.1, what="the condition"):
    """Polls `condition` until it returns something true; raises naming `what` when it never does."""
    end = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError(f"{what} did not come within {seconds} s")
        time.sleep(step)


def fresh_database(folder):
    """A database no test used before: a new database on the PostgreSQL test server when
    KDW_TEST_POSTGRES_URI names one, else a SQLite file in `folder`."""
    server = os.environ.get("KDW_TEST_POSTGRES_URI")
    if not server:
        return os.path.join(folder, "orders.db")
    name = "kdw_desk_" + uuid.uuid4().hex[:12]
    subprocess.run(["psql", "-q", "-v", "ON_ERROR_STOP=1", server, "-c", f"CREATE DATABASE {name}"],
                   check=True, stdout=subprocess.DEVNULL)
    return server[: server.rfind("/") + 1] + name


def store_name():
    return "postgres" if os.environ.get("KDW_TEST_POSTGRES_URI") else "sqlite"


class Orderd:
    """orderd with its order desk, holding every order for a person's decision."""

    def __init__(self, program, sender, folder, database, extra=()):
        self.program, self.sender, self.folder, self.database = program, sender, folder, database
        self.password_file = os.path.join(folder, "transaction-password")
        with open(self.password_file, "w") as f:
            f.write(TRANSACTION_PASSWORD + "\n")
        self.log_path = os.path.join(folder, "orderd.log")
        self.process = None
        self.port = None
        self.desk_url = None
        self.extra = list(extra)

    def set_desk_password(self, password, user=None):
        args = [self.program, "passwd", "--db", self.database] + (["--user", user] if user else [])
        done = subprocess.run(args, input=password + "\n", text=True, capture_output=True, timeout=60)
        if done.returncode != 0:
            raise RuntimeError(f"orderd passwd failed ({done.returncode}): {done.stdout}{done.stderr}")

    def start(self):
        with open(self.log_path, "w") as log:
            self.process = subprocess.Popen(
                [self.program, "--port", "0", "--db", self.database, "--password-file", self.password_file,
                 "--reply", "hold", "--desk-port", str(free_port())] + self.extra,
                stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)

        def started():
            text = self.log()
            port = re.search(r"orderd listening on 127\.0\.0\.1:(\d+)$", text, re.M)
            desk = re.search(r"order desk at (https?://127\.0\.0\.1:\d+/)$", text, re.M)
            if self.process.poll() is not None:
                raise RuntimeError(f"orderd ended with status {self.process.returncode}:\n{text}")
            return port and desk and (int(port.group(1)), desk.group(1))

        self.port, self.desk_url = wait_until(started, 30, what="orderd and its desk")
        return self

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process = None

    def log(self):
        with open(self.log_path, errors="replace") as f:
            return f.read()

    def url(self, path):
        return self.desk_url.rstrip("/") + path

    def _send(self, args):
        done = subprocess.run([self.sender] + args + ["--port", str(self.port), "--password-file", self.password_file],
                              capture_output=True, text=True, timeout=60)
        if done.returncode != 0:
            raise RuntimeError(f"orderd_send {' '.join(args)} failed: {done.stderr}")
        return json.loads(done.stdout)

    def send_order(self, first, last, email="buyer@example.com", address=None, company=None):
        """Places one card order; returns the server's first reply (waiting, with its references)."""
        args = ["order", "--first", first, "--last", last, "--email", email]
        if address is not None:
            args += ["--address", address]
        if company is not None:
            args += ["--company", company]
        reply = self._send(args)
        if reply.get("reply") != "waiting":
            raise AssertionError(f"the order was not held for a decision: {reply}")
        return reply

    def ask_status(self, order_reply):
        """The customer's next status request for the order, as a reconnecting wizard asks it."""
        r1, r2, text = order_reply["reference"]
        return self._send(["status", "--reference", str(r1), str(r2), text])

    def stored_status(self, order_id):
        """The order's status as the store has it, read by orderd's own command, not the desk."""
        done = subprocess.run([self.program, "list", "--json", "--db", self.database],
                              capture_output=True, text=True, timeout=60, check=True)
        for order in json.loads(done.stdout):
            if int(order["order"]) == int(order_id):
                return order["status"]
        raise AssertionError(f"order {order_id} is not stored")


def open_browser(extra_arguments=()):
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service

    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    arguments = ["--headless=new", "--disable-dev-shm-usage", "--window-size=1280,1000", "--lang=en-US"]
    if os.geteuid() == 0:
        arguments.append("--no-sandbox")
    for a in arguments + list(extra_arguments):
        options.add_argument(a)
    return webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)


def log_in(driver, desk_url, user, password):
    """Fills in and sends the log-in form."""
    from selenium.webdriver.common.by import By

    driver.get(desk_url.rstrip("/") + "/login")
    form = driver.find_element(By.CSS_SELECTOR, "form#login")
    form.find_element(By.NAME, "user").clear()
    form.find_element(By.NAME, "user").send_keys(user)
    form.find_element(By.NAME, "password").send_keys(password)
    driver.find_element(By.CSS_SELECTOR, "button#login-button").click()


def order_row(driver, name_part):
    """The list's row whose name cell holds `name_part`, or None."""
    from selenium.webdriver.common.by import By

    for row in driver.find_elements(By.CSS_SELECTOR, "table#orders tr.order"):
        try:
            if name_part in row.find_element(By.CSS_SELECTOR, "td.name").text:
                return row
        except Exception:  # a row the page's script replaced meanwhile
            continue
    return None


def wait_for_row(driver, name_part, seconds=20, status=None):
    """Waits, without reloading, for the row of `name_part` (with `status` when given)."""
    from selenium.webdriver.common.by import By

    def found():
        row = order_row(driver, name_part)
        if row is None:
            return None
        if status and row.find_element(By.CSS_SELECTOR, "td.status").text.strip() != status:
            return None
        return row

    return wait_until(found, seconds, 0.2, f"the list's row of {name_part!r}")


def save_picture(driver, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    # The whole page, not only the window: a long list or history is pictured whole.
    height = driver.execute_script("return Math.max(document.body.scrollHeight, 600)")
    driver.set_window_size(1280, min(int(height) + 140, 4000))
    driver.save_screenshot(path)
    driver.set_window_size(1280, 1000)


class Scratch:
    """A temporary folder removed at the end."""

    def __init__(self):
        self.path = tempfile.mkdtemp(prefix="kdw-desk.")

    def remove(self):
        shutil.rmtree(self.path, ignore_errors=True)
