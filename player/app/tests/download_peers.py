#!/usr/bin/env python3
"""The peers of the exercise download and of the upload of lesson files, for the Wine tests: an FTP server and
a web server on 127.0.0.1, on ports the system picks, serving a folder of lessons made here, and a silent one
that accepts every connection and never answers, as a stuck web or FTP server does (it writes the first line of
each connection whose client ended it into <folder>/ended.txt). Started before the tests and stopped after
them by ctest; the Wine test reads the ports from <folder>/ports.txt.

  download_peers.py start <folder>    makes the files, starts both servers in the background, writes the ports
  download_peers.py stop <folder>     stops them
"""
import base64
import http.server
import os
import signal
import socket
import socketserver
import subprocess
import sys
import threading
import time
import urllib.parse

USER, PASSWORD = "teacher", "chalk"


def make_files(root):
    lessons = os.path.join(root, "lessons")
    os.makedirs(lessons, exist_ok=True)
    os.makedirs(os.path.join(root, "upload"), exist_ok=True)
    os.makedirs(os.path.join(root, "secret"), exist_ok=True)
    os.makedirs(os.path.join(root, "private"), exist_ok=True)
    files = {
        "lessons/Unit1.OVL": b"OVL lesson one " * 100,
        "lessons/unit2.zip": bytes(range(256)) * 40,
        "lessons/notes.txt": b"not a lesson",
        # names a hostile server may list: none of them may become a local file
        "lessons/..\\evil.zip": b"evil",
        "lessons/con.zip": b"device",
        "secret/private.zel": b"\xff\xfeO\x00V\x00private",
    }
    for name, data in files.items():
        with open(os.path.join(root, name), "wb") as f:
            f.write(data)


PAGE = (b"<html><body><h1>Lessons</h1>\n"
        b"<p><a href=\"Unit1.OVL\">one</a> and <A HREF=\"/lessons/unit2.zip\">two</A></p>\n"
        b"<p><a href=\"gone.zip\">missing</a></p>\n"
        b"<p><a href=\"..\\evil.zip\">evil</a><a href=\"late.zip\">late</a></p>\n"
        b"<p><a href=\"cut.zip\">cut</a></p>\n"
        b"</body></html>\n")


class Handler(http.server.BaseHTTPRequestHandler):
    root = "."
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send(self, status, body=b"", headers=()):
        self.send_response(status)
        for k, v in headers:
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def authorised(self):
        want = "Basic " + base64.b64encode(f"{USER}:{PASSWORD}".encode()).decode()
        return self.headers.get("Authorization") == want

    def do_GET(self):
        path = self.path.split("?")[0]
        if path.startswith("/secret/"):
            if not self.authorised():
                return self.send(401, b"denied", [("WWW-Authenticate", 'Basic realm="lessons"')])
            if path == "/secret/":
                return self.send(200, b"<a href=\"private.zel\">p</a>\n", [("Content-Type", "text/html")])
        if path == "/lessons/":
            return self.send(200, PAGE, [("Content-Type", "text/html")])
        if path == "/lessons/cut.zip":
            # promises more than it sends, then drops the connection
            self.send_response(200)
            self.send_header("Content-Length", "5000")
            self.end_headers()
            self.wfile.write(b"x" * 700)
            self.wfile.flush()
            self.close_connection = True
            return
        local = os.path.normpath(os.path.join(self.root, path.lstrip("/")))
        if not local.startswith(os.path.abspath(self.root)) or not os.path.isfile(local):
            return self.send(404, b"not found")
        with open(local, "rb") as f:
            self.send(200, f.read(), [("Content-Type", "application/octet-stream")])

    def do_PUT(self):
        # Files are taken into existing folders under upload/ (anyone) and private/ (the teacher only): 201 for
        # a new file, 200 for one replaced, 401 without the login private/ asks for, 404 for any other folder.
        path = urllib.parse.unquote(self.path.split("?")[0])
        length = int(self.headers.get("Content-Length", "0"))
        data = self.rfile.read(length)
        folder, _, name = path.lstrip("/").rpartition("/")
        top = folder.split("/")[0]
        if top == "private" and not self.authorised():
            return self.send(401, b"denied", [("WWW-Authenticate", 'Basic realm="lessons"')])
        target = os.path.normpath(os.path.join(self.root, folder))
        inside = os.path.commonpath([target, os.path.abspath(self.root)]) == os.path.abspath(self.root)
        if top not in ("upload", "private") or not inside or not os.path.isdir(target) or name in ("", ".", ".."):
            return self.send(404, b"no such folder")
        file = os.path.join(target, name)
        existed = os.path.exists(file)
        with open(file, "wb") as f:
            f.write(data)
        self.send(200 if existed else 201, b"stored")


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


ENDED_LOCK = threading.Lock()


def drain(connection, log):
    # Reads and drops everything, so that a client's request and body never fill the line; answers nothing.
    # When the client ends the connection, the first line it sent goes into the log: a test sees there that
    # its request's connection has ended.
    first = b""
    try:
        while True:
            data = connection.recv(65536)
            if not data:
                break
            if b"\n" not in first and len(first) < 4096:
                first += data
    except OSError:
        pass
    with ENDED_LOCK, open(log, "a", encoding="utf-8") as f:
        f.write("ended " + first.split(b"\r\n")[0][:300].decode("latin-1") + "\n")


def serve_silently(listener, log):
    held = []
    while True:
        connection, _ = listener.accept()
        held.append(connection)
        threading.Thread(target=drain, args=(connection, log), daemon=True).start()


def serve(folder):
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler
    from pyftpdlib.servers import FTPServer

    root = os.path.abspath(os.path.join(folder, "root"))
    authorizer = DummyAuthorizer()
    authorizer.add_anonymous(root)
    authorizer.add_user(USER, PASSWORD, root, perm="elradfmw")
    FTPHandler.authorizer = authorizer
    FTPHandler.permit_foreign_addresses = True
    ftp = FTPServer(("127.0.0.1", 0), FTPHandler)
    Handler.root = root
    web = Server(("127.0.0.1", 0), Handler)
    threading.Thread(target=web.serve_forever, daemon=True).start()
    silent = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    silent.bind(("127.0.0.1", 0))
    silent.listen(16)
    threading.Thread(target=serve_silently, args=(silent, os.path.join(folder, "ended.txt")), daemon=True).start()
    with open(os.path.join(folder, "ports.txt.new"), "w") as f:
        f.write(f"ftp={ftp.address[1]}\nhttp={web.server_address[1]}\nsilent={silent.getsockname()[1]}\n")
    os.replace(os.path.join(folder, "ports.txt.new"), os.path.join(folder, "ports.txt"))
    ftp.serve_forever()


def main():
    command, folder = sys.argv[1], os.path.abspath(sys.argv[2])
    pidfile = os.path.join(folder, "peers.pid")
    if command == "stop":
        try:
            with open(pidfile) as f:
                os.kill(int(f.read()), signal.SIGTERM)
        except (OSError, ValueError):
            pass
        return 0
    if command == "serve":
        serve(folder)
        return 0
    main_stop = [sys.executable, __file__, "stop", folder]
    subprocess.call(main_stop)
    os.makedirs(folder, exist_ok=True)
    for name in ("ports.txt", "ended.txt"):
        if os.path.exists(os.path.join(folder, name)):
            os.remove(os.path.join(folder, name))
    make_files(os.path.join(folder, "root"))
    child = subprocess.Popen([sys.executable, __file__, "serve", folder], stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=open(os.path.join(folder, "peers.log"), "w"),
                             start_new_session=True)
    with open(pidfile, "w") as f:
        f.write(str(child.pid))
    # Ten seconds on an idle machine, times the run's multiplier (as the tests' own waits).
    scale = os.environ.get("OV_TIME_SCALE", "1")
    scale = int(scale) if scale.isdigit() and 1 <= int(scale) <= 100 else 1
    for _ in range(200 * scale):
        if os.path.exists(os.path.join(folder, "ports.txt")):
            return 0
        time.sleep(0.05)
    print("the download peers did not start", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
