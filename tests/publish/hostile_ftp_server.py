#!/usr/bin/python3
"""A small plain-FTP server for the publishing tests that misbehaves on purpose, on 127.0.0.1.

Serves ROOT to any user and password on PORT, and writes every command line it receives to
LOG (Python's repr of each, so that a CR inside a command shows). Each --fault makes it
misbehave one way:
  names          every listing also shows names that are no plain names ("../x", "a/b",
                 "a\\b", a CR or a control character inside, ".", ".."), all ending in
                 ".tarvomen-upload", the suffix of the client's temporary files
  no-replace     RNTO onto an existing file is refused (553), as some servers do
  endless-list   STAT of a folder is refused; LIST sends listing lines until the client leaves
  endless-line   as endless-list, but one line that never ends
  endless-stat   STAT of a folder answers with a multi-line reply that never ends
  long-line      STAT of a folder answers with a reply line that never ends
  drop-third     every third STOR is answered 226 without storing anything
"""

import argparse
import itertools
import os
import socket
import socketserver
import threading
import time

ARGS = None
LOG_LOCK = threading.Lock()
STORES = itertools.count(1)
EVIL_NAMES = [
    "../escape.tarvomen-upload",
    "../../root.tarvomen-upload",
    "..\\windows.tarvomen-upload",
    "/etc/passwd.tarvomen-upload",
    "sub/inner.tarvomen-upload",
    "cr\rinside.tarvomen-upload",
    "bell\x07inside.tarvomen-upload",
]


def log(line):
    with LOG_LOCK, open(ARGS.log, "a", encoding="utf-8") as out:
        out.write(repr(line) + "\n")


def listing_line(name, size, mtime, folder=False):
    stamp = time.strftime("%b %d %H:%M", time.localtime(mtime))
    mode = "drwxr-xr-x" if folder else "-rw-r--r--"
    return "%s    1 owner    group %12d %s %s" % (mode, size, stamp, name)


class Handler(socketserver.StreamRequestHandler):
    def setup(self):
        super().setup()
        self.passive = None
        self.rename_from = None

    def reply(self, text):
        self.wfile.write((text + "\r\n").encode("latin-1"))
        self.wfile.flush()

    def local(self, path):
        """The host path of a client path, or None where it leaves the root."""
        root = os.path.realpath(ARGS.root)
        full = os.path.normpath(os.path.join(root, path.lstrip("/")))
        return full if full == root or full.startswith(root + os.sep) else None

    def listing(self, path):
        folder = self.local(path)
        if folder is None or not os.path.isdir(folder):
            return None
        dots = [".", ".."] if "names" in ARGS.fault else []
        lines = [listing_line(name, 0, time.time(), True) for name in dots]
        for name in sorted(os.listdir(folder)):
            info = os.stat(os.path.join(folder, name))
            is_folder = os.path.isdir(os.path.join(folder, name))
            lines.append(listing_line(name, info.st_size, info.st_mtime, is_folder))
        if "names" in ARGS.fault:
            lines += [listing_line(name, 4, time.time()) for name in EVIL_NAMES]
        return lines

    def accept_data(self):
        listener, self.passive = self.passive, None
        if listener is None:
            return None
        listener.settimeout(10)
        try:
            data, _ = listener.accept()
        finally:
            listener.close()
        return data

    def handle(self):
        self.reply("220 Hostile test server ready.")
        while True:
            raw = self.rfile.readline(1 << 20)
            if not raw:
                return
            line = raw.decode("latin-1")
            if line.endswith("\r\n"):
                line = line[:-2]
            elif line.endswith("\n"):
                line = line[:-1]
            log(line)
            verb, _, argument = line.partition(" ")
            verb = verb.upper()
            handler = getattr(self, "ftp_" + verb, None)
            try:
                if handler is None:
                    self.reply("502 Command not implemented.")
                elif handler(argument) is False:
                    return
            except (BrokenPipeError, ConnectionResetError):
                return

    def ftp_USER(self, _):
        self.reply("331 Password required.")

    def ftp_PASS(self, _):
        self.reply("230 Logged in.")

    def ftp_PWD(self, _):
        self.reply('257 "/" is the current folder.')

    def ftp_TYPE(self, _):
        self.reply("200 Type set.")

    def ftp_QUIT(self, _):
        self.reply("221 Goodbye.")
        return False

    def open_passive(self):
        if self.passive is not None:
            self.passive.close()
        self.passive = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.passive.bind(("127.0.0.1", 0))
        self.passive.listen(1)
        return self.passive.getsockname()[1]

    def ftp_EPSV(self, _):
        self.reply("229 Entering Extended Passive Mode (|||%d|)" % self.open_passive())

    def ftp_PASV(self, _):
        port = self.open_passive()
        self.reply("227 Entering Passive Mode (127,0,0,1,%d,%d)" % (port // 256, port % 256))

    def ftp_MKD(self, path):
        target = self.local(path)
        try:
            os.mkdir(target)
            self.reply('257 "%s" created.' % path)
        except (OSError, TypeError):
            self.reply("550 Cannot create the folder.")

    def ftp_STAT(self, path):
        if not path:
            self.reply("211 Hostile test server.")
            return
        if ARGS.fault & {"endless-list", "endless-line"}:
            self.reply("500 STAT with a path not understood.")
            return
        if "endless-stat" in ARGS.fault:
            self.reply("213-Status follows:")
            line = (listing_line("page.html", 10, time.time()) + "\r\n").encode() * 512
            while True:
                self.wfile.write(line)
        if "long-line" in ARGS.fault:
            self.wfile.write(b"213-Status follows: ")
            while True:
                self.wfile.write(b"x" * 65536)
        lines = self.listing(path)
        if lines is None:
            self.reply("450 No such folder.")
            return
        self.reply("\r\n".join(["213-Status follows:"] + lines + ["213 End of status."]))

    def ftp_LIST(self, path):
        data = self.accept_data()
        if data is None:
            self.reply("425 Use EPSV first.")
            return
        with data:
            self.reply("150 Here comes the listing.")
            try:
                if "endless-list" in ARGS.fault:
                    line = (listing_line("page.html", 10, time.time()) + "\r\n").encode() * 512
                    while True:
                        data.sendall(line)
                if "endless-line" in ARGS.fault:
                    while True:
                        data.sendall(b"x" * 65536)
            except OSError:
                self.reply("426 The client left.")
                return
            lines = self.listing(path) or []
            data.sendall("".join(l + "\r\n" for l in lines).encode("latin-1"))
        self.reply("226 Listing sent.")

    def ftp_STOR(self, path):
        target = self.local(path)
        data = self.accept_data()
        if data is None or target is None:
            self.reply("553 Not allowed.")
            return
        drop = "drop-third" in ARGS.fault and next(STORES) % 3 == 0
        self.reply("150 Send the file.")
        with data:
            chunks = []
            while True:
                chunk = data.recv(65536)
                if not chunk:
                    break
                chunks.append(chunk)
        if not drop:
            with open(target, "wb") as out:
                out.write(b"".join(chunks))
        self.reply("226 Stored.")

    def ftp_SIZE(self, path):
        target = self.local(path)
        if target and os.path.isfile(target):
            self.reply("213 %d" % os.path.getsize(target))
        else:
            self.reply("550 No such file.")

    def ftp_RNFR(self, path):
        target = self.local(path)
        if target and os.path.exists(target):
            self.rename_from = target
            self.reply("350 Ready for RNTO.")
        else:
            self.reply("550 No such file.")

    def ftp_RNTO(self, path):
        source, self.rename_from = self.rename_from, None
        target = self.local(path)
        if source is None or target is None:
            self.reply("503 RNFR first.")
        elif "no-replace" in ARGS.fault and os.path.exists(target):
            self.reply("553 The name is taken.")
        else:
            os.rename(source, target)
            self.reply("250 Renamed.")

    def ftp_DELE(self, path):
        target = self.local(path)
        if target and os.path.isfile(target):
            os.remove(target)
            self.reply("250 Deleted.")
        else:
            self.reply("550 No such file.")


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--fault", action="append", default=[])
    ARGS = parser.parse_args()
    ARGS.fault = set(ARGS.fault)
    with Server(("127.0.0.1", ARGS.port), Handler) as server:
        server.serve_forever()


if __name__ == "__main__":
    main()
