#!/usr/bin/env python3
"""An SFTP subsystem for sshd that hands every packet on to OpenSSH's sftp-server and notes, in
the order they pass, each request and each reply that concern a file, with the file's path:
  request ID KIND PATH      (KIND: open, write, fstat, close, rename, lstat, opendir)
  reply ID PATH
Usage: sftp_tap.py LOG"""
import os
import select
import struct
import subprocess
import sys

KINDS = {3: "open", 4: "close", 6: "write", 7: "lstat", 8: "fstat", 11: "opendir", 200: "rename"}

server = subprocess.Popen(["/usr/lib/openssh/sftp-server"], stdin=subprocess.PIPE,
                          stdout=subprocess.PIPE, bufsize=0)
log = open(sys.argv[1], "a", buffering=1)
paths = {}    # request id -> path it concerns
handles = {}  # handle -> path


def string_at(data, at):
    (n,) = struct.unpack(">I", data[at:at + 4])
    return data[at + 4:at + 4 + n], at + 4 + n


def on_request(packet):
    kind = packet[0]
    if kind not in KINDS:
        return
    (rid,) = struct.unpack(">I", packet[1:5])
    first, at = string_at(packet, 5)
    if kind in (3, 7, 11):
        path = first
    elif kind == 200:
        if first != b"posix-rename@openssh.com":
            return
        _, at = string_at(packet, at)
        path, _ = string_at(packet, at)
    else:
        path = handles.get(first, b"?")
    paths[rid] = path
    log.write("request %d %s %s\n" % (rid, KINDS[kind], path.decode()))


def on_reply(packet):
    kind = packet[0]
    if kind == 2:
        return
    (rid,) = struct.unpack(">I", packet[1:5])
    if rid not in paths:
        return
    path = paths.pop(rid)
    if kind == 102:
        handle, _ = string_at(packet, 5)
        handles[handle] = path
    log.write("reply %d %s\n" % (rid, path.decode()))


def write_all(fd, data):
    while data:
        data = data[os.write(fd, data):]


def packets(buffer, handler):
    while len(buffer) >= 4:
        (n,) = struct.unpack(">I", buffer[:4])
        if len(buffer) < 4 + n:
            break
        handler(bytes(buffer[4:4 + n]))
        del buffer[:4 + n]


client_in, client_out = sys.stdin, sys.stdout
requests, replies = bytearray(), bytearray()
while True:
    ready, _, _ = select.select([client_in, server.stdout], [], [])
    if client_in in ready:
        data = os.read(client_in.fileno(), 65536)
        if not data:
            break
        requests += data
        packets(requests, on_request)
        write_all(server.stdin.fileno(), data)
    if server.stdout in ready:
        data = os.read(server.stdout.fileno(), 65536)
        if not data:
            break
        replies += data
        packets(replies, on_reply)
        write_all(client_out.fileno(), data)
