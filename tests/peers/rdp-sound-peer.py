#!/usr/bin/env python3
"""rdp-sound-peer.py - the scripted RDP server with the server side of the "rdpsnd" channel.

Written from the public audio output virtual channel document (MS-RDPEA, static-channel
transport).  It runs rdp-scripted-server.py (same arguments, same scenario steps, same log) and
adds these steps on the connection's "rdpsnd" channel:

  {"step": "rdpsnd-formats", "formats": [[1, 2, 44100, 16], ...], "version": 6, "timeout": 10}
      Server Audio Formats and Version (default: PCM 44100 Hz stereo 16-bit, then PCM 22050 Hz
      mono 16-bit, then tag 2 ADPCM), and waits for the client's formats.
  {"step": "rdpsnd-training", "timestamp": 4660, "pack-size": 0, "timeout": 10}
      Training PDU, and waits for its confirm.
  {"step": "rdpsnd-tone", "frequency": 440, "amplitude": 12000, "seconds": 2, "block-ms": 100}
      A sine in the first format the client accepted that is PCM 16-bit, as Wave Info + Wave
      pairs of block-ms each, sent in real time, then waits up to 5 s for the last confirm.
  {"step": "rdpsnd-close"}          SNDC_CLOSE.

Its log lines: "rdpsnd client-formats count=N version=V formats=TAG/CH/RATE/BITS,...",
"rdpsnd quality-mode mode=Q", "rdpsnd training-confirm timestamp=T pack-size=P",
"rdpsnd wave-confirm block=N timestamp=T", "rdpsnd other type=0x..", "sent rdpsnd-formats",
"sent rdpsnd-tone blocks=N format=I", "sent rdpsnd-close".
"""

import importlib.util
import math
import os
import struct
import sys
import time

_HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("rdp_scripted_server", os.path.join(_HERE, "rdp-scripted-server.py"))
base = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(base)

CHANNEL_FLAG_FIRST = 0x01
CHANNEL_FLAG_LAST = 0x02
CHUNK = 1600

SNDC_CLOSE = 0x01
SNDC_WAVE = 0x02
SNDC_WAVECONFIRM = 0x05
SNDC_TRAINING = 0x06
SNDC_FORMATS = 0x07
SNDC_QUALITYMODE = 0x0C

DEFAULT_FORMATS = [[1, 2, 44100, 16], [1, 1, 22050, 16], [2, 2, 22050, 4]]


def audio_format(tag, channels, rate, bits):
    align = max(1, channels * bits // 8)
    extra = b"\x00\x00" if tag == 2 else b""
    return struct.pack("<HHIIHHH", tag, channels, rate, rate * align, align, bits, len(extra)) + extra


def snd_pdu(msg_type, body, body_size=None):
    return struct.pack("<BBH", msg_type, 0, len(body) if body_size is None else body_size) + body


class ChannelLog(base.Log):
    """The server's log, taking a field called "name" too (its channel-data lines have one)."""

    def line(self, *args, **fields):
        parts = [args[0]] + ["%s=%s" % (k.replace("_", "-"), base.escape(v)) for k, v in fields.items()]
        self.file.write(" ".join(parts) + "\n")
        self.file.flush()


class SoundServer(base.Server):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.snd_message = b""
        self.snd_total = 0
        self.client_formats = []
        self.confirms = []
        self.training_confirmed = False

    def accept(self, step):
        super().accept(step)
        conn = self.conn
        if conn is None or conn.ended or getattr(conn, "snd_wrapped", False):
            return
        conn.snd_wrapped = True
        reading = conn.read_mcs

        def read_mcs(deadline):
            got = reading(deadline)
            if got[0] != "mcs" and got[0] == self.snd_channel():
                self.snd_chunk(got[1])
            return got

        conn.read_mcs = read_mcs

    def snd_channel(self):
        return next((cid for name, cid in self.conn.channels if name == "rdpsnd"), None)

    # --- the channel's transport: CHANNEL_PDU_HEADER chunks ---------------------------------

    def snd_send(self, message):
        channel = self.snd_channel()
        if channel is None:
            raise base.ProtocolError("the client offered no rdpsnd channel")
        for at in range(0, max(len(message), 1), CHUNK):
            flags = (CHANNEL_FLAG_FIRST if at == 0 else 0) | (CHANNEL_FLAG_LAST if at + CHUNK >= len(message) else 0)
            self.conn.send_channel(channel, struct.pack("<II", len(message), flags) + message[at:at + CHUNK])

    def snd_chunk(self, data):
        r = base.Reader(data, "channel PDU")
        total = r.u32()
        flags = r.u32()
        if flags & CHANNEL_FLAG_FIRST:
            self.snd_message = b""
            self.snd_total = total
        self.snd_message += r.rest()
        if flags & CHANNEL_FLAG_LAST:
            message, self.snd_message = self.snd_message, b""
            if len(message) != self.snd_total:
                raise base.ProtocolError("rdpsnd message of %d bytes, %d announced" % (len(message), self.snd_total))
            self.snd_received(message)

    def snd_received(self, message):
        r = base.Reader(message, "rdpsnd PDU")
        msg_type = r.u8()
        r.u8()
        body_size = r.u16()
        if body_size != len(message) - 4:
            raise base.ProtocolError("rdpsnd BodySize %d for %d bytes" % (body_size, len(message) - 4))
        if msg_type == SNDC_FORMATS:
            r.skip(14)
            count = r.u16()
            r.u8()
            version = r.u16()
            r.u8()
            formats = []
            for _ in range(count):
                tag, channels, rate, _avg, _align, bits, cb = struct.unpack("<HHIIHHH", r.take(18))
                r.take(cb)
                formats.append((tag, channels, rate, bits))
            self.client_formats = formats
            self.log.line("rdpsnd client-formats", count=count, version=version,
                          formats=",".join("%d/%d/%d/%d" % f for f in formats) or "-")
        elif msg_type == SNDC_QUALITYMODE:
            self.log.line("rdpsnd quality-mode", mode=r.u16())
        elif msg_type == SNDC_TRAINING:
            timestamp = r.u16()
            pack_size = r.u16()
            self.training_confirmed = True
            self.log.line("rdpsnd training-confirm", timestamp=timestamp, pack_size=pack_size)
        elif msg_type == SNDC_WAVECONFIRM:
            timestamp = r.u16()
            block = r.u8()
            self.confirms.append((block, timestamp))
            self.log.line("rdpsnd wave-confirm", block=block, timestamp=timestamp)
        else:
            self.log.line("rdpsnd other", type="0x%02x" % msg_type)

    # Reads what the client sends until `done()` or the deadline; False when it did not happen.
    def snd_read_until(self, done, deadline):
        while not done():
            try:
                self.read_one(deadline)
            except base.WaitOver:
                return done()
        return True

    # --- steps ---------------------------------------------------------------------------------

    def step_rdpsnd_formats(self, step):
        formats = step.get("formats", DEFAULT_FORMATS)
        version = int(step.get("version", 6))
        body = struct.pack("<IIIHHBHB", 0, 0, 0, 0, len(formats), 0, version, 0)
        body += b"".join(audio_format(*f) for f in formats)
        self.client_formats = None
        self.snd_send(snd_pdu(SNDC_FORMATS, body))
        self.log.line("sent rdpsnd-formats", count=len(formats), version=version)
        deadline = time.monotonic() + float(step.get("timeout", 10))
        if not self.snd_read_until(lambda: self.client_formats is not None, deadline):
            self.log.line("timeout", prefix="rdpsnd client-formats")

    def step_rdpsnd_training(self, step):
        self.training_confirmed = False
        body = struct.pack("<HH", int(step.get("timestamp", 0x1234)), int(step.get("pack-size", 0)))
        self.snd_send(snd_pdu(SNDC_TRAINING, body))
        deadline = time.monotonic() + float(step.get("timeout", 10))
        if not self.snd_read_until(lambda: self.training_confirmed, deadline):
            self.log.line("timeout", prefix="rdpsnd training-confirm")

    def step_rdpsnd_tone(self, step):
        chosen = next((i for i, f in enumerate(self.client_formats or []) if f[0] == 1 and f[3] == 16), None)
        if chosen is None:
            self.log.line("error", what="no 16-bit PCM format accepted by the client")
            return
        _, channels, rate, _ = self.client_formats[chosen]
        frequency = float(step.get("frequency", 440))
        amplitude = float(step.get("amplitude", 12000))
        block_ms = int(step.get("block-ms", 100))
        frames_per_block = rate * block_ms // 1000
        blocks = int(round(float(step.get("seconds", 2)) * 1000 / block_ms))
        self.confirms = []
        start = time.monotonic()
        frame = 0
        for number in range(blocks):
            samples = []
            for i in range(frames_per_block):
                v = int(round(amplitude * math.sin(2 * math.pi * frequency * (frame + i) / rate)))
                samples.extend([v] * channels)
            frame += frames_per_block
            wave = struct.pack("<%dh" % len(samples), *samples)
            timestamp = int((time.monotonic() - start) * 1000) & 0xFFFF
            block = number & 0xFF
            info = struct.pack("<HHB3x", timestamp, chosen, block) + wave[:4]
            self.snd_send(snd_pdu(SNDC_WAVE, info, 8 + len(wave)))
            self.snd_send(b"\x00\x00\x00\x00" + wave[4:])
            # Real time: the next block goes when this one's time is over.
            self.snd_read_until(lambda: False, start + (number + 1) * block_ms / 1000.0)
        self.log.line("sent rdpsnd-tone", blocks=blocks, format=chosen)
        self.snd_read_until(lambda: len(self.confirms) >= blocks, time.monotonic() + 5)

    def step_rdpsnd_close(self, step):
        self.snd_send(snd_pdu(SNDC_CLOSE, b""))
        self.log.line("sent rdpsnd-close")


if __name__ == "__main__":
    base.Server = SoundServer
    base.Log = ChannelLog
    sys.exit(base.main())
