#!/usr/bin/env python3
"""A loopback FTP server for the upload tests: serves ROOT for user "photo" with the
password given, prints its port on the first line, then runs until killed. With a third
argument the session log (connections, commands) goes to that file."""
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.log import config_logging
from pyftpdlib.servers import FTPServer

if len(sys.argv) > 3:
    logging.basicConfig(filename=sys.argv[3], level=logging.DEBUG)
else:
    config_logging(level=logging.WARNING)

root, password = sys.argv[1], sys.argv[2]
auth = DummyAuthorizer()
auth.add_user("photo", password, root, perm="elradfmwMT")
handler = FTPHandler
handler.authorizer = auth
handler.banner = "test server"
server = FTPServer(("127.0.0.1", 0), handler)
print(server.address[1], flush=True)
server.serve_forever(handle_exit=False)
