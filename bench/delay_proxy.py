#!/usr/bin/env python3
"""A TCP proxy on 127.0.0.1 that holds every chunk for half the round trip in each direction,
in order: a distant host on loopback. Usage: delay_proxy.py LISTEN_PORT TARGET_PORT RTT_MS
With DELAY_PROXY_LOG=FILE set, each chunk is noted there as it arrives (milliseconds since the
start, connection number and direction, bytes), which shows a run's round trips one by one."""
import asyncio
import itertools
import os
import sys
import time

listen_port, target_port = int(sys.argv[1]), int(sys.argv[2])
half = float(sys.argv[3]) / 2000
log = open(os.environ["DELAY_PROXY_LOG"], "a", buffering=1) if "DELAY_PROXY_LOG" in os.environ else None
started = time.monotonic()
connections = itertools.count(1)


async def carry(reader, writer, name):
    loop = asyncio.get_running_loop()
    queue = asyncio.Queue()

    async def receive():
        while True:
            data = await reader.read(65536)
            if log:
                log.write("%9.1f %s %d\n" % ((time.monotonic() - started) * 1000, name, len(data)))
            await queue.put((loop.time() + half, data))
            if not data:
                return

    async def deliver():
        while True:
            due, data = await queue.get()
            if due > loop.time():
                await asyncio.sleep(due - loop.time())
            if not data:
                if writer.can_write_eof():
                    writer.write_eof()
                return
            writer.write(data)
            await writer.drain()

    await asyncio.gather(receive(), deliver())


async def connection(client_reader, client_writer):
    number = next(connections)
    server_reader, server_writer = await asyncio.open_connection("127.0.0.1", target_port)
    await asyncio.gather(
        carry(client_reader, server_writer, "%d>" % number),
        carry(server_reader, client_writer, "%d<" % number),
        return_exceptions=True,
    )
    client_writer.close()
    server_writer.close()


async def main():
    server = await asyncio.start_server(connection, "127.0.0.1", listen_port)
    async with server:
        await server.serve_forever()


asyncio.run(main())
