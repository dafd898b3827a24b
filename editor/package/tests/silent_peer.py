#!/usr/bin/env python3
"""A server on 127.0.0.1 that accepts every connection and never answers: it reads what a client sends and
writes nothing, as a stuck web or FTP server does. Started before the upload tests and stopped after them by
ctest; the Wine test reads its port from <folder>/silent.txt.

  silent_peer.py start <folder>    starts it in the background and writes the port
  silent_peer.py stop <folder>     stops it
"""
import os
import signal
import socket
import subprocess
import sys
import threading
import time


def drain(connection):
    # Reads and drops everything, so that a client's request and body never fill the line; answers nothing.
    try:
        while connection.recv(65536):
            pass
    except OSError:
        pass


def serve(folder):
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    with open(os.path.join(folder, "silent.txt.new"), "w") as f:
        f.write(f"silent={listener.getsockname()[1]}\n")
    os.replace(os.path.join(folder, "silent.txt.new"), os.path.join(folder, "silent.txt"))
    held = []
    while True:
        connection, _ = listener.accept()
        held.append(connection)
        threading.Thread(target=drain, args=(connection,), daemon=True).start()


def main():
    command, folder = sys.argv[1], os.path.abspath(sys.argv[2])
    pidfile = os.path.join(folder, "silent.pid")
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
    subprocess.call([sys.executable, __file__, "stop", folder])
    os.makedirs(folder, exist_ok=True)
    if os.path.exists(os.path.join(folder, "silent.txt")):
        os.remove(os.path.join(folder, "silent.txt"))
    child = subprocess.Popen([sys.executable, __file__, "serve", folder], stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=open(os.path.join(folder, "silent.log"), "w"),
                             start_new_session=True)
    with open(pidfile, "w") as f:
        f.write(str(child.pid))
    for _ in range(200):
        if os.path.exists(os.path.join(folder, "silent.txt")):
            return 0
        time.sleep(0.05)
    print("the silent server did not start", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
