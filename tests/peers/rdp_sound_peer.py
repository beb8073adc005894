"""rdp_sound_peer.py - the server side of "rdpsnd" and of "AUDIO_INPUT" for rdp-scripted-server.py.

Written from the public audio output (MS-RDPEA, static-channel transport) and audio input
(MS-RDPEAI) documents.  The scripted server loads it and calls attach(server); it adds these
session steps (see tests/support/RDPScriptedServer.h for the others):

  {"step": "rdpsnd-formats", "formats": [[1, 2, 44100, 16], ...], "version": 6, "timeout": 10}
      Server Audio Formats and Version (default: PCM 44100 Hz stereo 16-bit, PCM 22050 Hz mono
      16-bit, tag 2 ADPCM), and waits for the client's formats.
  {"step": "rdpsnd-training", "timestamp": 4660, "pack-size": 0, "timeout": 10}
      Training PDU, and waits for its confirm.
  {"step": "rdpsnd-tone", "frequency": 440, "amplitude": 12000, "seconds": 2, "block-ms": 100}
      A sine in the first 16-bit PCM format the client accepted, as Wave Info + Wave pairs of
      block-ms each, sent in real time; then waits up to 5 s for the last confirm.
  {"step": "rdpsnd-close"}          SNDC_CLOSE.

  {"step": "audin-open", "id": 6, "formats": [[1, 2, 44100, 16]], "timeout": 10}
      On the dynamic channel `id` (opened before with dvc-caps and dvc-create "AUDIO_INPUT"):
      Version 1, the formats, and an open in the first format the client accepted, waiting for
      each answer.
  {"step": "audin-record", "id": 6, "seconds": 2, "file": "audin.raw"}
      Reads for that long and writes the audio bytes of every MSG_SNDIN_DATA to RUN/file.
  {"step": "audin-record", "id": 6, "until": "NAME", "then-bytes": N, "timeout": 60, "file": ...}
      Reads until the file RUN/NAME exists and N more audio bytes have come, then writes them
      as above; "audin-error what=recording-timed-out" when the timeout ends it first.

Its log lines: "rdpsnd client-formats count=N version=V formats=TAG/CH/RATE/BITS,...",
"rdpsnd quality-mode mode=Q", "rdpsnd training-confirm timestamp=T pack-size=P",
"rdpsnd wave-confirm block=N timestamp=T", "rdpsnd other type=0x..", "sent rdpsnd-formats",
"sent rdpsnd-tone blocks=N format=I", "sent rdpsnd-close"; "audin version version=V",
"audin formats count=N bytes=N formats=...", "audin format-change format=N",
"audin open-reply result=0x...", "audin other id=0x..", "audin recorded bytes=N messages=N
incoming=N", "audin-error what=TEXT".
"""

import math
import os
import struct
import time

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


def read_formats(data, at, count):
    formats = []
    for _ in range(count):
        if at + 18 > len(data):
            raise ValueError("format past the message")
        tag, channels, rate, _avg, _align, bits, cb = struct.unpack_from("<HHIIHHH", data, at)
        at += 18 + cb
        if at > len(data):
            raise ValueError("format extra data past the message")
        formats.append((tag, channels, rate, bits))
    return formats, at


class SoundPeer:
    def __init__(self, server):
        self.server = server
        self.message = b""
        self.total = 0
        self.client_formats = None
        self.confirms = []
        self.training_confirmed = False
        # Audio input.
        self.audin = {}
        self.audin_data = []
        self.audin_incoming = 0
        self.dvc_hooked = False

    def log(self, name, **fields):
        self.server.log.line(name, **fields)

    def read_until(self, done, deadline):
        """Reads what the client sends until done() or the deadline; False when it did not come."""
        while not done():
            try:
                self.server.read_one(deadline)
            except Exception as e:  # the server's own WaitOver, by name: it is not exported
                if type(e).__name__ != "WaitOver":
                    raise
                return done()
        return True

    # --- rdpsnd: CHANNEL_PDU_HEADER chunks ---------------------------------------------------

    def channel(self):
        return next((cid for name, cid in self.server.conn.channels if name == "rdpsnd"), None)

    def send(self, message):
        channel = self.channel()
        if channel is None:
            raise ValueError("the client offered no rdpsnd channel")
        for at in range(0, max(len(message), 1), CHUNK):
            flags = (CHANNEL_FLAG_FIRST if at == 0 else 0) | (CHANNEL_FLAG_LAST if at + CHUNK >= len(message) else 0)
            self.server.conn.send_channel(channel, struct.pack("<II", len(message), flags) + message[at:at + CHUNK])

    def on_channel_data(self, data):
        if len(data) < 8:
            self.log("rdpsnd other", type="chunk without its header")
            return
        total, flags = struct.unpack_from("<II", data)
        if flags & CHANNEL_FLAG_FIRST:
            self.message = b""
            self.total = total
        self.message += data[8:]
        if flags & CHANNEL_FLAG_LAST:
            message, self.message = self.message, b""
            if len(message) != self.total or len(message) < 4:
                self.log("rdpsnd other", type="message of %d bytes, %d announced" % (len(message), self.total))
                return
            self.on_message(message)

    def on_message(self, message):
        msg_type, _, body_size = struct.unpack_from("<BBH", message)
        if body_size != len(message) - 4:
            self.log("rdpsnd other", type="BodySize %d for %d bytes" % (body_size, len(message) - 4))
            return
        if msg_type == SNDC_FORMATS and len(message) >= 24:
            count = struct.unpack_from("<H", message, 18)[0]
            version = struct.unpack_from("<H", message, 21)[0]
            formats, _ = read_formats(message, 24, count)
            self.client_formats = formats
            self.log("rdpsnd client-formats", count=count, version=version,
                     formats=",".join("%d/%d/%d/%d" % f for f in formats) or "-")
        elif msg_type == SNDC_QUALITYMODE and len(message) >= 6:
            self.log("rdpsnd quality-mode", mode=struct.unpack_from("<H", message, 4)[0])
        elif msg_type == SNDC_TRAINING and len(message) >= 8:
            timestamp, pack_size = struct.unpack_from("<HH", message, 4)
            self.training_confirmed = True
            self.log("rdpsnd training-confirm", timestamp=timestamp, pack_size=pack_size)
        elif msg_type == SNDC_WAVECONFIRM and len(message) >= 7:
            timestamp, block = struct.unpack_from("<HB", message, 4)
            self.confirms.append((block, timestamp))
            self.log("rdpsnd wave-confirm", block=block, timestamp=timestamp)
        else:
            self.log("rdpsnd other", type="0x%02x" % msg_type)

    def step_formats(self, step):
        formats = step.get("formats", DEFAULT_FORMATS)
        version = int(step.get("version", 6))
        body = struct.pack("<IIIHHBHB", 0, 0, 0, 0, len(formats), 0, version, 0)
        body += b"".join(audio_format(*f) for f in formats)
        self.client_formats = None
        self.send(snd_pdu(SNDC_FORMATS, body))
        self.log("sent rdpsnd-formats", count=len(formats), version=version)
        if not self.read_until(lambda: self.client_formats is not None,
                               time.monotonic() + float(step.get("timeout", 10))):
            self.log("timeout", prefix="rdpsnd client-formats")

    def step_training(self, step):
        self.training_confirmed = False
        body = struct.pack("<HH", int(step.get("timestamp", 0x1234)), int(step.get("pack-size", 0)))
        self.send(snd_pdu(SNDC_TRAINING, body))
        if not self.read_until(lambda: self.training_confirmed, time.monotonic() + float(step.get("timeout", 10))):
            self.log("timeout", prefix="rdpsnd training-confirm")

    def step_tone(self, step):
        chosen = next((i for i, f in enumerate(self.client_formats or []) if f[0] == 1 and f[3] == 16), None)
        if chosen is None:
            self.log("error", what="no 16-bit PCM format accepted by the client")
            return
        _, channels, rate, _ = self.client_formats[chosen]
        frequency = float(step.get("frequency", 440))
        amplitude = float(step.get("amplitude", 12000))
        block_ms = int(step.get("block-ms", 100))
        frames = rate * block_ms // 1000
        blocks = int(round(float(step.get("seconds", 2)) * 1000 / block_ms))
        self.confirms = []
        start = time.monotonic()
        for number in range(blocks):
            first = number * frames
            samples = []
            for i in range(frames):
                v = int(round(amplitude * math.sin(2 * math.pi * frequency * (first + i) / rate)))
                samples.extend([v] * channels)
            wave = struct.pack("<%dh" % len(samples), *samples)
            timestamp = int((time.monotonic() - start) * 1000) & 0xFFFF
            info = struct.pack("<HHB3x", timestamp, chosen, number & 0xFF) + wave[:4]
            self.send(snd_pdu(SNDC_WAVE, info, 8 + len(wave)))
            self.send(b"\x00\x00\x00\x00" + wave[4:])
            # Real time: the next block goes when this one's time is over.
            self.read_until(lambda: False, start + (number + 1) * block_ms / 1000.0)
        self.log("sent rdpsnd-tone", blocks=blocks, format=chosen)
        self.read_until(lambda: len(self.confirms) >= blocks, time.monotonic() + 5)

    def step_close(self, step):
        self.send(snd_pdu(SNDC_CLOSE, b""))
        self.log("sent rdpsnd-close")

    # --- AUDIO_INPUT, on a dynamic channel of the drdynvc peer ---------------------------------

    def hook_dvc(self):
        """Sees the drdynvc peer's reassembled messages too (it is attached after this one)."""
        if self.dvc_hooked:
            return
        dvc = self.server.extra_steps["dvc-data"].__self__
        passed_on = dvc.on_message

        def on_message(cid, data, pdus):
            passed_on(cid, data, pdus)
            self.on_audin(cid, data)

        dvc.on_message = on_message
        self.dvc_hooked = True

    def dvc_send(self, cid, data):
        self.server.extra_steps["dvc-data"]({"id": cid, "hex": data.hex()})

    def on_audin(self, cid, data):
        if not data:
            return
        message_id = data[0]
        try:
            if message_id == 0x01:
                self.audin["version"] = struct.unpack_from("<I", data, 1)[0]
                self.log("audin version", version=self.audin["version"])
            elif message_id == 0x02:
                count, size = struct.unpack_from("<II", data, 1)
                formats, end = read_formats(data, 9, count)
                if size != len(data) or end != len(data):
                    self.log("audin-error", what="formats of %d bytes say %d" % (len(data), size))
                self.audin["formats"] = formats
                self.log("audin formats", count=count, bytes=size,
                         formats=",".join("%d/%d/%d/%d" % f for f in formats) or "-")
            elif message_id == 0x04:
                self.audin["open-reply"] = struct.unpack_from("<I", data, 1)[0]
                self.log("audin open-reply", result="0x%x" % self.audin["open-reply"])
            elif message_id == 0x05:
                self.audin_incoming += 1
            elif message_id == 0x06:
                self.audin_data.append(data[1:])
            elif message_id == 0x07:
                self.log("audin format-change", format=struct.unpack_from("<I", data, 1)[0])
            else:
                self.log("audin other", id="0x%02x" % message_id)
        except struct.error as e:
            self.log("audin-error", what="message 0x%02x: %s" % (message_id, e))

    def step_audin_open(self, step):
        self.hook_dvc()
        cid = int(step.get("id", 6))
        deadline = time.monotonic() + float(step.get("timeout", 10))
        self.audin = {}
        self.dvc_send(cid, struct.pack("<BI", 0x01, 1))
        if not self.read_until(lambda: "version" in self.audin, deadline):
            self.log("timeout", prefix="audin version")
            return
        formats = step.get("formats", [[1, 2, 44100, 16]])
        body = b"".join(audio_format(*f) for f in formats)
        self.dvc_send(cid, struct.pack("<BII", 0x02, len(formats), 9 + len(body)) + body)
        if not self.read_until(lambda: "formats" in self.audin, deadline):
            self.log("timeout", prefix="audin formats")
            return
        accepted = self.audin["formats"]
        if not accepted:
            self.log("audin-error", what="the client accepted no format")
            return
        tag, channels, rate, bits = accepted[0]
        align = channels * bits // 8
        wave = struct.pack("<HHIIHHH", tag, channels, rate, rate * align, align, bits, 0)
        self.audin_data = []
        self.audin_incoming = 0
        self.dvc_send(cid, struct.pack("<BII", 0x03, rate // 10, 0) + wave)
        if not self.read_until(lambda: "open-reply" in self.audin, deadline):
            self.log("timeout", prefix="audin open-reply")

    def step_audin_record(self, step):
        self.hook_dvc()
        until = step.get("until")
        if until is None:
            self.read_until(lambda: False, time.monotonic() + float(step.get("seconds", 2)))
        else:
            # Until the test has made RUN/until, then until then-bytes more audio bytes came.
            deadline = time.monotonic() + float(step.get("timeout", 60))
            marker = os.path.join(self.server.run_dir, until)
            received = lambda: sum(len(d) for d in self.audin_data)
            while not os.path.exists(marker) and time.monotonic() < deadline:
                self.read_until(lambda: False, min(deadline, time.monotonic() + 0.05))
            wanted = received() + int(step.get("then-bytes", 0))
            if not os.path.exists(marker) or not self.read_until(lambda: received() >= wanted, deadline):
                self.log("audin-error", what="recording-timed-out")
        data = b"".join(self.audin_data)
        with open(os.path.join(self.server.run_dir, step.get("file", "audin.raw")), "wb") as f:
            f.write(data)
        self.log("audin recorded", bytes=len(data), messages=len(self.audin_data), incoming=self.audin_incoming)


def attach(server):
    peer = SoundPeer(server)
    server.extra_steps.update({
        "rdpsnd-formats": peer.step_formats,
        "rdpsnd-training": peer.step_training,
        "rdpsnd-tone": peer.step_tone,
        "rdpsnd-close": peer.step_close,
        "audin-open": peer.step_audin_open,
        "audin-record": peer.step_audin_record,
    })
    server.channel_handlers["rdpsnd"] = peer.on_channel_data
