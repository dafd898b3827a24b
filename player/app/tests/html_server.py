"""A web server for the HTML view's tests, on 127.0.0.1: serves the files of a folder as python's http.server
does (404 for a file that is not there), and two pages that do not end: /slow sends the start of a page and
then nothing more, /endless sends text without end. A POST to any address is answered with a page titled
"Fields received"; its type and body go to FOLDER/posted (the type, a line break, the body).

Usage: html_server.py FOLDER. It writes the port it listens on to FOLDER/port, and stops when FOLDER/stop
appears, when FOLDER/port goes, or after two minutes."""
import functools
import http.server
import os
import sys
import threading
import time

folder = sys.argv[1]
stopping = threading.Event()


class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        if self.path in ("/slow", "/endless"):
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.end_headers()
            try:
                self.wfile.write(b"<html><head><title>Slow page</title></head><body><p>The start")
                self.wfile.flush()
                while not stopping.is_set():
                    if self.path == "/endless":
                        self.wfile.write(b"<p>more and more text " * 64)
                        self.wfile.flush()
                    time.sleep(0.05)
            except OSError:
                pass
            return
        super().do_GET()

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        part = os.path.join(folder, "posted.part")
        with open(part, "wb") as f:
            f.write(self.headers.get("Content-Type", "").encode() + b"\n" + body)
        os.replace(part, os.path.join(folder, "posted"))
        page = b"<html><head><title>Fields received</title></head><body>Thank you.</body></html>"
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(page)))
        self.end_headers()
        self.wfile.write(page)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=folder))
server.daemon_threads = True
threading.Thread(target=server.serve_forever, daemon=True).start()
with open(os.path.join(folder, "port.part"), "w") as f:
    f.write(str(server.server_address[1]))
os.replace(os.path.join(folder, "port.part"), os.path.join(folder, "port"))
start = time.time()
port = os.path.join(folder, "port")
while os.path.exists(port) and not os.path.exists(os.path.join(folder, "stop")) and time.time() - start < 120:
    time.sleep(0.1)
stopping.set()
server.shutdown()
