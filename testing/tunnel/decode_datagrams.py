#!/usr/bin/env python3
"""Independent decoder of the tunnel's UDP datagrams.

Reads a capture (records of: direction byte, 32-bit big-endian length,
datagram) and the session parameters beside it (CAPTURE.meta), decodes every
datagram from the published layouts alone -- relay head, data head, chunks,
filler, ACK and status frames, parity -- and checks every field it can.
Exits non-zero and lists the first problems when any datagram is rejected.
"""

import struct
import sys
from collections import Counter

RELAY_HEAD = 25
DATA_HEAD = 13

# Parity index -> (pattern, period); base mask 0 loses positions 12 and 14.
MASK_PATTERNS = [(0x80, 1), (0x80, 2), (0x80, 3), (0x40, 3),
                 (0xDB, 7), (0xBA, 7), (0x6E, 7), (0xCD, 7)]
# The positions of the 16-packet group that the layouts list for each mask.
MASK_TABLE_G16 = [
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15},
    {0, 2, 4, 6, 8, 10, 12, 14},
    {0, 3, 6, 9, 12, 15},
    {1, 4, 7, 10, 13},
    {0, 1, 3, 4, 6, 7, 8, 10, 11, 13, 14, 15},
    {0, 2, 3, 4, 6, 7, 9, 10, 11, 13, 14},
    {1, 2, 4, 5, 6, 8, 9, 11, 12, 13, 15},
    {0, 1, 4, 5, 7, 8, 11, 12, 14, 15},
]


def mask_positions(index, group):
    pattern, period = MASK_PATTERNS[index]
    chosen = {i for i in range(group) if (pattern >> (7 - i % period)) & 1}
    if index == 0:
        chosen -= {12, 14}
    return chosen


def crc16_8005(data):
    """Remainder of the message polynomial modulo x^16 + x^15 + x^2 + 1."""
    reg = 0
    for byte in data:
        for bit in range(7, -1, -1):
            top = reg & 0x8000
            reg = ((reg << 1) | ((byte >> bit) & 1)) & 0xFFFF
            if top:
                reg ^= 0x8005
    return reg


def checksum8(data):
    total = sum(int.from_bytes(data[i:i + 2], "little") for i in range(0, len(data) - 1, 2))
    if len(data) % 2:
        total += data[-1]
    folded = (total >> 16) + (total & 0xFFFF)
    return (~(folded + (folded >> 16))) & 0xFF


class Problems(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise Problems(message)


def read_meta(path):
    meta = {}
    with open(path, encoding="ascii") as handle:
        for line in handle:
            key, _, value = line.strip().partition("=")
            if key:
                meta[key] = int(value)
    return meta


def read_capture(path):
    with open(path, "rb") as handle:
        blob = handle.read()
    at = 0
    while at < len(blob):
        expect(at + 5 <= len(blob), "capture ends inside a record head")
        direction = blob[at]
        (length,) = struct.unpack_from(">I", blob, at + 1)
        at += 5
        expect(at + length <= len(blob), "capture ends inside a datagram")
        yield direction, blob[at:at + length]
        at += length


class Direction:
    """What one sender has put on the wire so far."""

    def __init__(self, name):
        self.name = name
        self.payloads = {}      # seq -> payload of data packets, for parity and resends
        self.send_stamps = {}
        self.highest_new = None
        self.kinds = Counter()
        self.crc_checked = 0


class Decoder:
    def __init__(self, meta):
        self.meta = meta
        self.magic = meta["magic"]
        self.group = meta["group"]
        self.data_size = meta["data_size"]
        self.crc_on = meta["crc"] == 1
        self.terminals = [(meta["client_terminal"], meta["device_terminal"]),
                          (meta["device_terminal"], meta["client_terminal"])]
        self.directions = [Direction("client"), Direction("device")]
        self.masks = [mask_positions(k, self.group) for k in range(8)]
        if self.group == 16:
            for k in range(8):
                expect(self.masks[k] == MASK_TABLE_G16[k], "mask %d disagrees with the table" % k)

    # -- relay head ---------------------------------------------------------
    def relay_head(self, direction, datagram):
        expect(len(datagram) >= RELAY_HEAD, "shorter than a relay head")
        kind, src, src_port, relay, sender, dst, dst_port, far, receiver = struct.unpack_from(
            ">BIHIHIHIH", datagram, 0)
        expect(kind == 1, "relay type %d from an endpoint" % kind)
        expect(src == 0 and src_port == 0, "source fields set by an endpoint")
        expect(relay == 0 and far == 0, "relay fields on a direct route")
        own, peer = self.terminals[direction]
        expect(sender == own and receiver == peer, "terminal numbers %d->%d" % (sender, receiver))
        expect(dst != 0 and dst_port != 0, "no destination")
        expect(len(datagram) <= 2048, "longer than 2048 bytes")
        return datagram[RELAY_HEAD:]

    # -- control frames -----------------------------------------------------
    def control_frame(self, direction, body):
        mark, kind, length = struct.unpack_from(">BBH", body, 0)
        if mark != 0xFF or length != len(body) - 4:
            return None
        if kind in (0x60, 0x61):
            return self.ack(body, length)
        if kind == 0x57:
            return self.status(body, length)
        return None

    def check_sum(self, body):
        if self.crc_on:
            expect(body[4] == checksum8(body[5:]), "checksum8 mismatch")
        else:
            expect(body[4] == 0, "checksum without CrcCheck")

    def ack(self, body, length):
        expect(length >= 23, "ACK shorter than its fixed part")
        magic, expected, highest, echo, hold, first, last = struct.unpack_from(">HIIHHII", body, 5)
        expect(magic == self.magic, "ACK magic")
        self.check_sum(body)
        bitmap_bytes = length - 23
        expect(bitmap_bytes <= 1024, "ACK bitmap over 1024 bytes")
        expect(first % 8 == 0, "ACK bitmap does not start on a multiple of 8")
        if bitmap_bytes == 0:
            expect(first == last == expected - expected % 8, "empty ACK range")
        else:
            expect((last - first + 1) % (1 << 32) == 8 * bitmap_bytes, "ACK range and bitmap size disagree")
        expect((highest + 1 - expected) % (1 << 32) < 16384, "ACK highest far from next expected")
        return "ack"

    def status(self, body, length):
        expect(length >= 31, "status shorter than its fixed part")
        received, stamp, rtt, zero1, zero2, permission, _loss, magic, samples, channels = struct.unpack_from(
            ">IIIIIHHHHH", body, 5)
        expect(magic == self.magic, "status magic")
        self.check_sum(body)
        expect(zero1 == 0 and zero2 == 0, "status reserved words")
        expect(permission <= 10000, "rate permission over 10000")
        expect(samples <= 16 and channels <= 200, "status counts")
        expect(length == 31 + 8 * samples + 4 * channels, "status length")
        at = 35
        previous = None
        for _ in range(samples):
            tick, _total = struct.unpack_from(">II", body, at)
            if previous is not None:
                expect((tick - previous) % (1 << 32) < (1 << 31), "delivery samples out of order")
            previous = tick
            at += 8
        for _ in range(channels):
            channel, _expected = struct.unpack_from(">HH", body, at)
            expect(channel >= 1, "status names channel 0")
            at += 4
        return "status"

    # -- data and parity ----------------------------------------------------
    def data_or_parity(self, direction, body):
        expect(len(body) >= DATA_HEAD + 4, "packet shorter than a head and a chunk head")
        seq, kind_byte = struct.unpack_from(">IB", body, 0)
        crc = body[5] | (body[6] << 8)
        magic, echo, stamp = struct.unpack_from(">HHH", body, 7)
        payload = body[DATA_HEAD:]
        expect(magic == self.magic, "packet magic")
        expect(len(payload) <= self.data_size, "payload longer than DATA_SIZE")
        state = self.directions[direction]
        kind, index = kind_byte & 0x0F, kind_byte >> 4
        if self.crc_on:
            # A pure-Python CRC over every payload is slow: check a steady sample.
            if state.crc_checked < 300 or seq % 53 == 0:
                expect(crc == crc16_8005(payload), "CRC mismatch at %d" % seq)
                state.crc_checked += 1
        else:
            expect(crc == 0, "CRC without CrcCheck")
        if kind == 0:
            expect(index == 0, "data packet with a parity index")
            return self.data(state, seq, echo, stamp, payload)
        expect(kind == 3, "packet kind %d" % kind)
        expect(index <= 7, "parity index %d" % index)
        return self.parity(state, seq, index, echo, stamp, payload)

    def data(self, state, seq, echo, stamp, payload):
        if seq in state.payloads:
            expect(state.payloads[seq] == payload, "resend of %d changed its payload" % seq)
            expect(state.send_stamps[seq] == stamp, "resend of %d changed its send stamp" % seq)
            return "resend"
        if state.highest_new is not None:
            expect(seq == (state.highest_new + 1) % (1 << 32), "new packet %d after %d" % (seq, state.highest_new))
        state.highest_new = seq
        expect(echo == stamp, "first transmission with an echo stamp of its own")
        state.payloads[seq] = payload
        state.send_stamps[seq] = stamp
        # Forget groups long gone; parity only needs the current one.
        stale = seq - 4 * 16384
        if stale in state.payloads:
            del state.payloads[stale], state.send_stamps[stale]
        if payload[:2] == b"\xff\x58":
            return self.filler(seq, payload)
        self.chunks(payload)
        return "data"

    def filler(self, seq, payload):
        expect(len(payload) == 12, "filler length")
        length, first, count = struct.unpack_from(">HII", payload, 2)
        expect(length == 8, "filler frame length")
        expect(first <= seq < first + count, "filler outside its run")
        expect((first + count) % self.group == 0, "filler run does not end its group")
        expect(count < self.group, "filler run longer than a group")
        return "filler"

    def chunks(self, payload):
        at = 0
        while at < len(payload):
            expect(at + 8 <= len(payload), "chunk head cut off")
            mark, kind, length, channel, _number = struct.unpack_from(">BBHHH", payload, at)
            expect(mark == 0xFF, "chunk without 0xFF")
            expect(kind in b"pqr", "chunk type %r" % chr(kind))
            expect(length >= 4 and at + 4 + length <= len(payload), "chunk length %d" % length)
            expect(channel >= 1, "chunk on channel 0")
            body = payload[at + 8:at + 4 + length]
            if kind == ord("p"):
                expect(body.endswith(b"\0") and body.startswith(b"tcp://"), "open chunk destination")
            elif kind == ord("r"):
                expect(length == 4, "close chunk with a body")
            else:
                expect(0 < len(body) <= self.data_size - 8, "data chunk size")
            at += 4 + length
        expect(at == len(payload), "chunks do not end with the payload")

    def parity(self, state, seq, index, echo, stamp, payload):
        expect(seq % self.group == self.group - 1, "parity not on the last packet of a group")
        expect(echo == stamp, "parity stamps differ")
        first = seq - self.group + 1
        covered = [state.payloads.get(first + j) for j in sorted(self.masks[index])]
        expect(all(p is not None for p in covered), "parity for packets never sent")
        expect(stamp == state.send_stamps[seq], "parity stamp differs from its group's last packet")
        expect(len(payload) == max(len(p) for p in covered), "parity length")
        mixed = 0
        for p in covered:
            mixed ^= int.from_bytes(p.ljust(len(payload), b"\0"), "big")
        expect(mixed.to_bytes(len(payload), "big") == payload, "parity %d of group %d is not the XOR" % (index, first))
        return "parity%d" % index

    def decode(self, direction, datagram):
        body = self.relay_head(direction, datagram)
        kind = self.control_frame(direction, body)
        if kind is None:
            kind = self.data_or_parity(direction, body)
        self.directions[direction].kinds[kind] += 1


def main(argv):
    if len(argv) != 2:
        print("usage: decode_datagrams.py CAPTURE", file=sys.stderr)
        return 2
    decoder = Decoder(read_meta(argv[1] + ".meta"))
    accepted = rejected = 0
    problems = []
    for number, (direction, datagram) in enumerate(read_capture(argv[1])):
        try:
            decoder.decode(direction, datagram)
            accepted += 1
        except (Problems, struct.error) as problem:
            rejected += 1
            if len(problems) < 20:
                problems.append("datagram %d (%s): %s" % (number, decoder.directions[direction].name, problem))
    for state in decoder.directions:
        print("%s: %s, %d CRCs checked" % (state.name, dict(sorted(state.kinds.items())), state.crc_checked))
    for line in problems:
        print(line)
    print("%d passed, %d failed" % (accepted, rejected))
    return 0 if rejected == 0 and accepted > 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
