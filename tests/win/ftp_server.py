"""The tests' FTP server on pyftpdlib: serves one folder on 127.0.0.1, anonymously and to one
named user, read-only, in active and passive mode.
    ftp_server.py ROOT PORT USER PASSWORD"""
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

root, port, user, password = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
authorizer = DummyAuthorizer()
authorizer.add_anonymous(root)
authorizer.add_user(user, password, root, perm="elr")
handler = FTPHandler
handler.authorizer = authorizer
logging.basicConfig(level=logging.INFO, stream=sys.stderr)
server = FTPServer(("127.0.0.1", port), handler)
print(f"listening on {port}", flush=True)
server.serve_forever()
