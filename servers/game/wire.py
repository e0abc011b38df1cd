"""Frames of the game protocol on a TCP stream.

A frame is a big-endian header followed by the packet data. L = len(data) + 2. When L <= 254 the
header is L (1 byte) and the opcode (2 bytes); otherwise 0xFF, L as 4 bytes (the high two are 0)
and the opcode.
"""

import struct

MAX_DATA = 65533


class BrokenStream(Exception):
    """The peer closed the connection or sent a frame that cannot exist."""


def encode_frame(opcode, data=b""):
    length = len(data) + 2
    if length > MAX_DATA + 2:
        raise ValueError("%d data bytes do not fit in a frame" % len(data))
    if length <= 254:
        return struct.pack(">BH", length, opcode) + data
    return struct.pack(">BIH", 0xFF, length, opcode) + data


def recv_exact(sock, n):
    parts = []
    while n > 0:
        chunk = sock.recv(n)
        if not chunk:
            raise BrokenStream("end of stream")
        parts.append(chunk)
        n -= len(chunk)
    return b"".join(parts)


def read_frame(sock):
    """Returns (opcode, data) of the next frame."""
    first = recv_exact(sock, 1)[0]
    if first == 0xFF:
        length, opcode = struct.unpack(">IH", recv_exact(sock, 6))
        length &= 0xFFFF
    else:
        length = first
        (opcode,) = struct.unpack(">H", recv_exact(sock, 2))
    if length < 2:
        raise BrokenStream("frame length %d" % length)
    return opcode, recv_exact(sock, length - 2)
