#!/usr/bin/python3
"""A throw-away FTP server for the update tests: one account on a folder,
listening on 127.0.0.1 only.

Usage: ftpserver.py PORT ROOT USER PASSWORD PASV_LOW PASV_HIGH [BYTES_PER_SECOND]
With BYTES_PER_SECOND the data connections send no faster than that, so that a
test can break a transfer while it runs.
Prints "ready" on standard output once it listens.
"""
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


def main():
    port, root, user, password, low, high = sys.argv[1:7]
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elr")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.passive_ports = range(int(low), int(high) + 1)
    handler.masquerade_address = "127.0.0.1"
    handler.auth_failed_timeout = 0
    handler.permit_foreign_addresses = False
    if len(sys.argv) > 7:
        dtp = ThrottledDTPHandler
        dtp.read_limit = int(sys.argv[7])
        dtp.write_limit = int(sys.argv[7])
        handler.dtp_handler = dtp
    server = FTPServer(("127.0.0.1", int(port)), handler)
    server.max_cons = 16
    print("ready", flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
