"""A mail submission server for the tests: aiosmtpd on 127.0.0.1 that takes mail only after
STARTTLS and a log-on (AUTH PLAIN or LOGIN) with one user and password, into a Maildir.

    smtp_submission_server.py PORT MAILDIR CERT KEY USER PASSWORD [--no-starttls] [--mechanism M]

--no-starttls leaves STARTTLS out of the server's offer (a server a client must refuse);
--mechanism offers only that log-on (PLAIN or LOGIN)."""
import argparse
import signal
import ssl
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.handlers import Mailbox
from aiosmtpd.smtp import AuthResult, LoginPassword


def main():
    parser = argparse.ArgumentParser()
    for name in ("port", "maildir", "cert", "key", "user", "password"):
        parser.add_argument(name)
    parser.add_argument("--no-starttls", action="store_true")
    parser.add_argument("--mechanism", choices=("PLAIN", "LOGIN"))
    args = parser.parse_args()

    def authenticate(server, session, envelope, mechanism, data):
        good = (isinstance(data, LoginPassword) and data.login == args.user.encode()
                and data.password == args.password.encode())
        return AuthResult(success=good, handled=False)

    context = None
    if not args.no_starttls:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.minimum_version = ssl.TLSVersion.TLSv1_2
        context.load_cert_chain(args.cert, args.key)
    excluded = [m for m in ("PLAIN", "LOGIN") if args.mechanism and m != args.mechanism]
    controller = Controller(Mailbox(args.maildir), hostname="127.0.0.1", port=int(args.port),
                            tls_context=context, require_starttls=True, auth_required=True,
                            auth_require_tls=True, authenticator=authenticate,
                            auth_exclude_mechanism=excluded)
    controller.start()
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    print("listening on", args.port, flush=True)
    stop.wait()
    controller.stop()


if __name__ == "__main__":
    main()
