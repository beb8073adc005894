"""vune_sound.py - the sound channel ("SOUND") of the tests' VUNE peer, imported by vune-peer.py.

The peer answers the client's hello with its formats (PCM 48 kHz stereo 16 bit, Opus 48 kHz
stereo), sends a training message of 512 bytes once the client has chosen, and after the
training answer plays --sound-seconds of a --sound-frequency tone at --sound-amplitude in
20 ms samples, paced in real time, as PCM or (--sound-codec opus) Opus packets made by ffmpeg's
libopus encoder. With --sound-gap S the tone plays a second time after S seconds in which no
sample is sent (the time stamps go on across the gap). Log lines: sound-hello version=..,
sound-client-formats formats=.., sound-training-ack id=.. length=.., sound-sample n=..,
sound-ack n=.. buffered=.., sound-gap n=.. (the samples sent before the gap), sound-done n=...
"""

import math
import struct
import subprocess
import threading
import time

from vune_video import _read_varint, _varint, _zz, parse_record, rec_bytes, rec_double, rec_int, rec_nested

RATE = 48000
CHANNELS = 2
FRAME = RATE // 50  # 20 ms


def media_type(fmt, attributes):
    body = b"".join(rec_int(k, v) for k, v in attributes)
    return rec_int(0, 1) + rec_int(1, fmt) + rec_nested(2, body)


PCM = media_type(1000, [(18, RATE), (19, CHANNELS), (20, 16)])
OPUS = media_type(1106, [(18, RATE), (19, CHANNELS)])


def tone(frequency, amplitude, seconds):
    frames = int(RATE * seconds)
    out = bytearray()
    for i in range(frames):
        v = int(amplitude * math.sin(2 * math.pi * frequency * i / RATE))
        out += struct.pack("<hh", v, v)
    return bytes(out)


def opus_packets(pcm):
    """The Opus packets (20 ms each) of the PCM, taken out of ffmpeg's Ogg stream."""
    ogg = subprocess.run(["ffmpeg", "-loglevel", "error", "-f", "s16le", "-ar", str(RATE), "-ac", str(CHANNELS),
                          "-i", "-", "-c:a", "libopus", "-b:a", "128k", "-frame_duration", "20", "-f", "ogg", "-"],
                         input=pcm, stdout=subprocess.PIPE, check=True, timeout=60).stdout
    packets, current, pos = [], b"", 0
    while pos + 27 <= len(ogg) and ogg[pos:pos + 4] == b"OggS":
        count = ogg[pos + 26]
        lacing = ogg[pos + 27:pos + 27 + count]
        pos += 27 + count
        for n in lacing:
            current += ogg[pos:pos + n]
            pos += n
            if n < 255:
                packets.append(current)
                current = b""
    return packets[2:]  # after the identification and comment headers


class SoundChannel:
    def __init__(self, session, channel, run, log, codec="pcm", frequency=440, amplitude=12000, seconds=2.0,
                 gap=0.0):
        self.session = session
        self.channel = channel
        self.run = run
        self.log = log
        self.codec = codec
        self.frequency, self.amplitude, self.seconds = frequency, amplitude, seconds
        self.gap = gap
        self.pending = b""
        self.chosen = []
        self.acks = 0

    def send(self, body):
        self.session.send_channel(self.channel, _varint(_zz(len(body))) + body)

    def feed(self, data):
        self.pending += data
        while True:
            try:
                n, pos = _read_varint(self.pending, 0)
            except ValueError:
                return
            n >>= 1
            if pos + n > len(self.pending):
                return
            body, self.pending = self.pending[pos:pos + n], self.pending[pos + n:]
            self.handle(parse_record(body))

    def handle(self, fields):
        mtype = fields.get(0, [(0, -1)])[0][1]
        if mtype == 0:
            self.log(self.run, "sound-hello version=%d" % fields[1][0][1])
            self.send(rec_int(0, 1) + rec_int(1, 0) + rec_nested(2, PCM) + rec_nested(2, OPUS))
        elif mtype == 2:
            self.chosen = [parse_record(v)[1][0][1] for _, v in fields.get(2, [])]
            self.log(self.run, "sound-client-formats formats=%s" % ",".join(str(f) for f in self.chosen))
            self.send(rec_int(0, 5) + rec_int(1, 7) + rec_bytes(2, b"\x55" * 512))
        elif mtype == 6:
            self.log(self.run, "sound-training-ack id=%d length=%d" % (fields[1][0][1], fields[2][0][1]))
            threading.Thread(target=self.stream, daemon=True).start()
        elif mtype == 4:
            self.acks += 1
            self.log(self.run, "sound-ack n=%d buffered=%d" % (self.acks, fields[2][0][1]))
        else:
            self.log(self.run, "sound-message type=%d" % mtype)

    def stream(self):
        wanted = 1106 if self.codec == "opus" else 1000
        if wanted not in self.chosen:
            self.log(self.run, "sound-done n=0 format=%d not chosen" % wanted)
            return
        index = self.chosen.index(wanted)
        pcm = tone(self.frequency, self.amplitude, self.seconds)
        if wanted == 1000:
            step = FRAME * CHANNELS * 2
            units = [pcm[i:i + step] for i in range(0, len(pcm), step)]
        else:
            units = opus_packets(pcm)
        # Each unit with the time its 20 ms begin at, counted from the first; a second round
        # after the gap.
        first = len(units)
        timed = [(n * 0.02, unit) for n, unit in enumerate(units)]
        if self.gap > 0:
            resume = first * 0.02 + self.gap
            timed += [(resume + n * 0.02, unit) for n, unit in enumerate(units)]
        start = time.time()
        try:
            for n, (due, unit) in enumerate(timed):
                if n == first:
                    self.log(self.run, "sound-gap n=%d" % first)
                delay = start + due - time.time()
                if delay > 0:
                    time.sleep(delay)
                sample = rec_int(0, 8) + rec_double(1, due) + rec_bytes(3, unit)
                self.send(rec_int(0, 3) + rec_int(1, index) + rec_nested(2, sample) + rec_int(3, 1500))
            self.log(self.run, "sound-done n=%d" % len(timed))
        except OSError:
            pass  # the client has gone
