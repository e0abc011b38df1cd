#!/usr/bin/env python3
"""Reference update service for the client's update manager, on 127.0.0.1 only.

Serves the files of one folder (new-version information, update lists, zip packs) over HTTP GET,
answers the guest-registration report, keeps a log of the requests it saw, and has fault modes that
tests reach through the path:

  /<file>                       the file from the served folder
  /guest?...                    the guest-registration report; answers "ok"
  /_log                         one line per earlier request: the request target as received
  /_fault/error/<file>          status 500 with the file as body (an error page that looks valid)
  /_fault/empty/<file>          status 200 with an empty body
  /_fault/stall/<file>          half the file, then no more bytes until the client gives up
  /_fault/truncate/<file>       the first half of the file, complete as far as HTTP is concerned
  /_fault/redirect/<file>       a redirect to /<file>
  /_fault/loop/<name>           a redirect to itself, for ever
  /_fault/hostile/<kind>/<name> a zip with one harmless entry and one hostile entry of the given
                                kind: parent, absolute, backslash, link, nested-parent

The port is given with --port (0 picks a free one); the chosen port is printed on the first line of
standard output as "port <n>".
"""

import argparse
import http.server
import io
import os
import stat
import sys
import threading
import time
import urllib.parse
import zipfile

STALL_SECONDS = 600


def hostile_zip(kind):
    """A zip whose second entry tries to leave the folder it is unpacked into."""
    names = {
        "parent": "../escaped.txt",
        "nested-parent": "ok/../../escaped.txt",
        "absolute": "/tmp/escaped-absolute.txt",
        "backslash": "..\\escaped.txt",
        "link": "innocent-link",
    }
    if kind not in names:
        return None
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as archive:
        archive.writestr("harmless.txt", b"harmless\n")
        info = zipfile.ZipInfo(names[kind])
        info.create_system = 3  # Unix, so the mode bits in the external attributes count
        if kind == "link":
            info.external_attr = (stat.S_IFLNK | 0o777) << 16
            archive.writestr(info, b"/etc/passwd")
        else:
            info.external_attr = (stat.S_IFREG | 0o644) << 16
            archive.writestr(info, b"escaped\n")
    return buffer.getvalue()


class UpdateHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):  # quiet: tests read /_log instead
        pass

    def send_body(self, status, body, content_type="application/octet-stream"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def read_served(self, relative):
        root = self.server.root
        path = os.path.realpath(os.path.join(root, urllib.parse.unquote(relative)))
        if not path.startswith(root + os.sep) or not os.path.isfile(path):
            return None
        with open(path, "rb") as handle:
            return handle.read()

    def do_GET(self):
        target = self.path
        with self.server.log_lock:
            if target != "/_log":
                self.server.requests.append(target)
        parsed = urllib.parse.urlsplit(target)
        parts = parsed.path.lstrip("/").split("/")
        if parsed.path == "/_log":
            with self.server.log_lock:
                lines = "".join(line + "\n" for line in self.server.requests)
            return self.send_body(200, lines.encode("utf-8"), "text/plain")
        if parsed.path == "/guest":
            return self.send_body(200, b"ok", "text/plain")
        if parts[0] == "_fault" and len(parts) >= 3:
            return self.fault(parts[1], parts[2:])
        body = self.read_served(parsed.path.lstrip("/"))
        if body is None:
            return self.send_body(404, b"<html><body>not found</body></html>", "text/html")
        return self.send_body(200, body)

    def redirect(self, location):
        self.send_response(302)
        self.send_header("Location", location)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def fault(self, mode, rest):
        if mode == "redirect":
            return self.redirect("/" + "/".join(rest))
        if mode == "loop":
            return self.redirect(self.path)
        if mode == "hostile":
            body = hostile_zip(rest[0])
            if body is None:
                return self.send_body(404, b"unknown hostile kind", "text/plain")
            return self.send_body(200, body, "application/zip")
        body = self.read_served("/".join(rest))
        if body is None:
            return self.send_body(404, b"not found", "text/plain")
        if mode == "error":
            return self.send_body(500, body, "text/plain")
        if mode == "empty":
            return self.send_body(200, b"", "text/plain")
        if mode == "truncate":
            return self.send_body(200, body[: len(body) // 2])
        if mode == "stall":
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body[: len(body) // 2])
            self.wfile.flush()
            # Hold the connection open without sending; a client that gives up closes it.
            deadline = time.monotonic() + STALL_SECONDS
            while time.monotonic() < deadline and not self.server.stopping.is_set():
                time.sleep(0.1)
            return None
        return self.send_body(404, b"unknown fault", "text/plain")


class UpdateServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, root, port):
        super().__init__(("127.0.0.1", port), UpdateHandler)
        self.root = os.path.realpath(root)
        self.requests = []
        self.log_lock = threading.Lock()  # guards requests
        self.stopping = threading.Event()

    def handle_error(self, request, client_address):
        # A client that gives up on a stalled or large transfer resets the connection; that is expected.
        pass


def main():
    parser = argparse.ArgumentParser(description="Reference update service on 127.0.0.1.")
    parser.add_argument("--root", required=True, help="folder whose files are served")
    parser.add_argument("--port", type=int, default=0, help="port to listen on; 0 picks a free one")
    args = parser.parse_args()
    if not os.path.isdir(args.root):
        print("update_server: no such folder: %s" % args.root, file=sys.stderr)
        return 1
    server = UpdateServer(args.root, args.port)
    print("port %d" % server.server_address[1], flush=True)
    try:
        server.serve_forever(poll_interval=0.1)
    except KeyboardInterrupt:
        pass
    finally:
        server.stopping.set()
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
