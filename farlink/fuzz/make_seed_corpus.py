#!/usr/bin/env python3
"""Writes a few valid inputs for receive_fuzzer into the folder given."""
import os
import struct
import sys

MAGIC, OWN, PEER, START = 0x1234, 100, 9, 24576


def relay(body):
    return struct.pack(">BIHIHIHIH", 1, 0, 0, 0, PEER, 0x7F000001, 40000, 0, OWN) + body


def record(datagram, pause=10):
    return struct.pack(">HB", len(datagram), pause) + datagram


def status(channels=()):
    body = struct.pack(">IIIIIHHHHH", 10, 0, 5, 0, 0, 10000, 0, MAGIC, 1, len(channels))
    body += struct.pack(">II", 1000, 5000)
    for channel, expected in channels:
        body += struct.pack(">HH", channel, expected)
    return b"\xff\x57" + struct.pack(">H", len(body)) + body


def data(seq, payload, kind=0):
    return struct.pack(">IBHHHH", seq, kind, 0, MAGIC, 7, 7) + payload


def chunk(kind, channel, number, body=b""):
    return b"\xff" + kind + struct.pack(">HHH", len(body) + 4, channel, number) + body


def ack(expected, highest, first, bitmap):
    body = struct.pack(">BHIIHHII", 0, MAGIC, expected, highest, 7, 0, first, first + 8 * len(bitmap) - 1) + bitmap
    return b"\xff\x60" + struct.pack(">H", len(body)) + body


def rebuild_seed():
    """A group of 16 with packet 4 lost and the parity of the even positions."""
    blob = b"\0" + record(relay(status())) + record(relay(status([(1, 101)])))
    payloads = [chunk(b"q", 1, 101 + i, bytes([i]) * (20 + i)) for i in range(16)]
    for i, payload in enumerate(payloads):
        if i != 4:
            blob += record(relay(data(START + i, payload)), 1)
    parity = 0
    longest = max(len(payloads[i]) for i in range(0, 16, 2))
    for i in range(0, 16, 2):
        parity ^= int.from_bytes(payloads[i].ljust(longest, b"\0"), "big")
    blob += record(relay(data(START + 15, parity.to_bytes(longest, "big"), 0x13)), 1)
    return blob


def main(folder):
    os.makedirs(folder, exist_ok=True)
    seeds = {
        "status": b"\0" + record(relay(status())),
        "data": b"\0" + record(relay(status())) + record(relay(status([(1, 101)])))
        + record(relay(data(START, chunk(b"q", 1, 101, b"hello"))))
        + record(relay(data(START + 1, b"\xff\x58\x00\x08" + struct.pack(">II", START + 1, 15)))),
        "parity": b"\0" + record(relay(status())) + record(relay(status()))
        + record(relay(data(START + 15, chunk(b"q", 1, 102, b"x" * 40), 0x03))),
        "ack": b"\0" + record(relay(ack(START + 1, START + 3, START, b"\xb0"))) + record(relay(ack(START + 4, START + 3, START, b"")), 40),
        "crc": b"\1" + record(relay(status())),
        "rebuild": rebuild_seed(),
    }
    for name, blob in seeds.items():
        with open(os.path.join(folder, name), "wb") as handle:
            handle.write(blob)


if __name__ == "__main__":
    main(sys.argv[1])
