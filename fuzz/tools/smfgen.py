"""Small Standard MIDI File writer shared by the seed and worst-case scripts."""

import struct


def var_length(value):
    """Shortest variable-length form: 7 bits a byte, top bit on all but the last."""
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


class Track:
    """Events of one track; every event takes its delta time first."""

    def __init__(self):
        self.parts = []

    def raw(self, delta, data):
        self.parts.append(var_length(delta))
        self.parts.append(bytes(data))
        return self

    def note_on(self, delta, channel, key, velocity=100):
        return self.raw(delta, [0x90 | channel, key, velocity])

    def note_off(self, delta, channel, key):
        return self.raw(delta, [0x80 | channel, key, 0x40])

    def control(self, delta, channel, number, value):
        return self.raw(delta, [0xB0 | channel, number, value])

    def program(self, delta, channel, program):
        return self.raw(delta, [0xC0 | channel, program])

    def meta(self, delta, kind, data):
        data = bytes(data)
        return self.raw(delta, bytes([0xFF, kind]) + var_length(len(data)) + data)

    def tempo(self, delta, microseconds):
        return self.meta(delta, 0x51, microseconds.to_bytes(3, "big"))

    def end(self, delta=0):
        return self.meta(delta, 0x2F, b"")

    def data(self):
        return b"".join(self.parts)


def smf(tracks, division=480, fmt=1, declared_tracks=None):
    count = len(tracks) if declared_tracks is None else declared_tracks
    out = [b"MThd", struct.pack(">IHHH", 6, fmt, count, division)]
    for track in tracks:
        body = track.data() if isinstance(track, Track) else bytes(track)
        out.append(b"MTrk" + struct.pack(">I", len(body)) + body)
    return b"".join(out)
