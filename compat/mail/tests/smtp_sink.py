"""A mail server for the tests, on 127.0.0.1: keeps each message it accepts as msgN.eml in a folder, its
attachments as msgN.NAME, and refuses any recipient whose address begins with "refused".

Usage: smtp_sink.py FOLDER. It writes the port it listens on to FOLDER/port once it accepts connections, and
stops when FOLDER/stop appears, when FOLDER/port goes, or after two minutes."""
import email
import email.policy
import os
import socket
import sys
import time

from aiosmtpd.controller import Controller


class Keeper:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower().startswith("refused"):
            return "550 5.1.1 no such user here"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        path = os.path.join(self.folder, "msg%d.eml" % self.count)
        with open(path + ".part", "wb") as f:
            f.write(envelope.original_content)
        os.replace(path + ".part", path)
        # each attachment beside it as msgN.NAME, for the tests to compare with the file that was sent
        message = email.message_from_bytes(envelope.original_content, policy=email.policy.default)
        for part in message.iter_attachments():
            with open(os.path.join(self.folder, "msg%d.%s" % (self.count, part.get_filename())), "wb") as f:
                f.write(part.get_payload(decode=True))
        return "250 Message accepted"


def main():
    folder = sys.argv[1]
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    controller = Controller(Keeper(folder), hostname="127.0.0.1", port=port)
    controller.start()
    with open(os.path.join(folder, "port.part"), "w") as f:
        f.write(str(port))
    os.replace(os.path.join(folder, "port.part"), os.path.join(folder, "port"))
    end = time.time() + 120
    # also ends when its folder goes
    while (time.time() < end and not os.path.exists(os.path.join(folder, "stop"))
           and os.path.exists(os.path.join(folder, "port"))):
        time.sleep(0.1)
    controller.stop()


if __name__ == "__main__":
    main()
