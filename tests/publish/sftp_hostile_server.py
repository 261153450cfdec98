#!/usr/bin/env python3
"""An SFTP server on standard input and output, as sshd runs a subsystem, that sends what no
sound server sends. Modes:
  endless-listing  every READDIR brings a thousand more names, never the end;
  huge-reply       OPENDIR is answered by a packet that says it is 64 MiB long.
Other requests get "OK"."""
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


served = 0
while True:
    (length,) = struct.unpack(">I", read(4))
    packet = read(length)
    kind, request = packet[0], packet[1:5]
    if kind == 1:  # INIT
        send(2, struct.pack(">I", 3))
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
