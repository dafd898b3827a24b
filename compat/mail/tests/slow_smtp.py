"""A mail server for the tests, on 127.0.0.1, that never finishes its greeting: it sends one byte of it every
15 seconds, so that no single read waits long but the exchange never gets anywhere.

Usage: slow_smtp.py FOLDER. It writes the port it listens on to FOLDER/port once it accepts connections, and
stops when FOLDER/stop appears, when FOLDER/port goes, or after two minutes."""
import os
import select
import socket
import sys
import time

GREETING = b"220 slow.example ESMTP at its own pace\r\n"


def main():
    folder = sys.argv[1]
    server = socket.socket()
    server.bind(("127.0.0.1", 0))
    server.listen(5)
    with open(os.path.join(folder, "port.part"), "w") as f:
        f.write(str(server.getsockname()[1]))
    os.replace(os.path.join(folder, "port.part"), os.path.join(folder, "port"))
    clients = []   # [socket, bytes sent, time of the next byte]
    end = time.time() + 120
    while (time.time() < end and not os.path.exists(os.path.join(folder, "stop"))
           and os.path.exists(os.path.join(folder, "port"))):
        readable, _, _ = select.select([server], [], [], 0.1)
        if readable:
            client, _ = server.accept()
            clients.append([client, 0, time.time()])
        for c in clients:
            if c[1] < len(GREETING) and time.time() >= c[2]:
                try:
                    c[0].sendall(GREETING[c[1]:c[1] + 1])
                except OSError:
                    c[1] = len(GREETING)
                c[1] += 1
                c[2] = time.time() + 15
    for c in clients:
        c[0].close()
    server.close()


if __name__ == "__main__":
    main()
