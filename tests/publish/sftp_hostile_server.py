#!/usr/bin/env python3
"""An SFTP server on standard input and output, as sshd runs a subsystem, that sends what no
sound server sends. Modes:
  endless-listing  every READDIR brings a thousand more names, never the end;
  huge-reply       OPENDIR is answered by a packet that says it is 64 MiB long;
  refuse-rename    lists index.html in the site's folders and refuses every rename, noting each
                   in the file named by the second argument;
  short-size       tells one byte less than each file received.
In the last two, the remote folder holds the site's folders and files can be written. Other
requests get "OK"."""
import struct
import sys

mode = sys.argv[1]
stdin, stdout = sys.stdin.buffer, sys.stdout.buffer


def read(n):
    data = b""
    while len(data) < n:
        chunk = stdin.read(n - len(data))
        if not chunk:
            sys.exit(0)
        data += chunk
    return data


def send(kind, payload):
    stdout.write(struct.pack(">IB", len(payload) + 1, kind) + payload)
    stdout.flush()


def string(data):
    return struct.pack(">I", len(data)) + data


def status(request, code):
    send(101, request + struct.pack(">I", code) + string(b"") + string(b""))


def entry(name, folder, size=0):
    if folder:
        return string(name) + string(name) + struct.pack(">II", 4, 0o40755)
    return string(name) + string(name) + struct.pack(">IQI", 5, size, 0o100644)


def listing(path):
    if path.endswith(b"www"):
        return [entry(b"Tarvomen", True), entry(b"tarvomen", True)]
    if path.lower().endswith(b"tarvomen"):
        return [entry(b"index.html", False, 1), entry(b"Data", True)]
    return []


served = 0
written = {}  # bytes received by handle
listed = set()
while True:
    (length,) = struct.unpack(">I", read(4))
    packet = read(length)
    kind, request = packet[0], packet[1:5]
    fields = packet[5:]
    if kind == 1:  # INIT
        send(2, struct.pack(">I", 3) + string(b"posix-rename@openssh.com") + string(b"1"))
    elif mode in ("refuse-rename", "short-size"):
        (n,) = struct.unpack(">I", fields[:4]) if len(fields) >= 4 else (0,)
        handle = fields[4 : 4 + n]
        if kind in (3, 11):  # OPEN, OPENDIR: the path is the handle
            written[handle] = 0
            send(102, request + string(handle))
        elif kind == 12 and handle not in listed:  # READDIR
            listed.add(handle)
            names = listing(handle)
            send(104, request + struct.pack(">I", len(names)) + b"".join(names))
        elif kind == 12:
            status(request, 1)
        elif kind == 6:  # WRITE: handle, offset, data
            written[handle] += len(fields) - (4 + n + 8 + 4)
            status(request, 0)
        elif kind == 8:  # FSTAT
            size = written[handle] - (mode == "short-size")
            send(105, request + struct.pack(">IQI", 5, size, 0o100644))
        elif kind == 200 and mode == "refuse-rename":  # EXTENDED: the renames
            (m,) = struct.unpack(">I", fields[:4])
            (f,) = struct.unpack(">I", fields[4 + m : 8 + m])
            target = fields[8 + m + f + 4 :]
            with open(sys.argv[2], "a") as note:
                note.write("rename to %s\n" % target.decode())
            status(request, 4)
        else:
            status(request, 0)
    elif kind == 11 and mode == "huge-reply":  # OPENDIR
        stdout.write(struct.pack(">IB", 64 * 1024 * 1024, 102) + request + b"\0" * 65536)
        stdout.flush()
    elif kind == 11:
        send(102, request + string(b"dir"))
    elif kind == 12:  # READDIR
        names = b"".join(
            string(b"f%d" % (served + i)) + string(b"") + struct.pack(">I", 0) for i in range(1000)
        )
        served += 1000
        send(104, request + struct.pack(">I", 1000) + names)
    else:
        send(101, request + struct.pack(">I", 0) + string(b"") + string(b""))
