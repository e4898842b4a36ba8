"""The tests' FTP server on pyftpdlib: serves one folder on 127.0.0.1, anonymously and to two
named users, read-only, in active and passive mode. Its subfolder "members" (made here) is for
the named users only: a download from it shows that the client logged on as the user it was
given. The second user, "kdwslow" with password "slow-pass", gets its downloads at about
10 MB/s, so that a test can act while a file is coming (on 127.0.0.1 the others arrive whole
within a tenth of a second). Two more users show servers of other kinds: "kdwnosize" with
password "nosize-pass" gets SIZE refused as by a server that does not know it, and "kdwrouter"
with "router-pass" gets PORT accepted while the data connection never comes, as when a router
in between drops it (passive mode works for it). Given a certificate and its key, it speaks
explicit TLS and demands it for the log-on and every data connection (the slow user's
transfers then come at full speed). Every command it receives is logged.
    ftp_server.py ROOT PORT USER PASSWORD [CERT KEY]"""
import logging
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler, ThrottledDTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer

SLOW_USER, SLOW_PASSWORD, SLOW_BYTES_PER_SECOND = "kdwslow", "slow-pass", 10 * 1000 * 1000
NO_SIZE_USER, NO_SIZE_PASSWORD = "kdwnosize", "nosize-pass"
ROUTER_USER, ROUTER_PASSWORD = "kdwrouter", "router-pass"


class DataHandler(ThrottledDTPHandler):
    """Unlimited, with the system's sendfile, except for the slow user's transfers."""

    def __init__(self, sock, cmd_channel):
        if cmd_channel.username == SLOW_USER:
            self.write_limit = SLOW_BYTES_PER_SECOND
        super().__init__(sock, cmd_channel)

    def use_sendfile(self):
        return not self.write_limit and DTPHandler.use_sendfile(self)


class Customs:
    """SIZE and active mode taken away from the users that show it."""

    def ftp_SIZE(self, path):
        if self.username == NO_SIZE_USER:
            self.respond("502 Command not implemented.")
            return
        return super().ftp_SIZE(path)

    def ftp_PORT(self, line):
        if self.username == ROUTER_USER:
            # Accepted, never connected: RETR then waits for a connection that does not come.
            self.respond("200 Active data connection established.")
            return
        return super().ftp_PORT(line)


class Handler(Customs, FTPHandler):
    pass


class TlsHandler(Customs, TLS_FTPHandler):
    tls_control_required = True
    tls_data_required = True


root, port, user, password = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
authorizer = DummyAuthorizer()
authorizer.add_anonymous(root)
members = os.path.join(root, "members")
os.makedirs(members, exist_ok=True)
authorizer.override_perm("anonymous", members, "", recursive=True)
authorizer.add_user(user, password, root, perm="elr")
authorizer.add_user(SLOW_USER, SLOW_PASSWORD, root, perm="elr")
authorizer.add_user(NO_SIZE_USER, NO_SIZE_PASSWORD, root, perm="elr")
authorizer.add_user(ROUTER_USER, ROUTER_PASSWORD, root, perm="elr")
if len(sys.argv) > 6:
    handler = TlsHandler
    handler.certfile, handler.keyfile = sys.argv[5], sys.argv[6]
else:
    handler = Handler
    handler.dtp_handler = DataHandler
handler.authorizer = authorizer
logging.basicConfig(level=logging.DEBUG, stream=sys.stderr)
server = FTPServer(("127.0.0.1", port), handler)
print(f"listening on {port}", flush=True)
server.serve_forever()
