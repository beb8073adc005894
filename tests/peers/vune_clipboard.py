"""vune_clipboard.py - the clipboard channel ("CLIPBOARD") of the tests' VUNE peer, imported by
vune-peer.py.

The channel's messages are keyed binary records (field 0 the type); a clipboard is a nested
record of type names (field 0) and their bytes (field 1, empty for a promise). The peer answers
the client's capabilities with its own (automatic sync, get and set, promises, --clipboard-max
as "maxSize" when above 0), asks for the data of every offer it gets, keeps what arrives in
RUN/clipboard-got-N.TYPE files and answers with a success status. Once RUN/clipboard-offer
exists (written whole by the test, renamed into place) it offers its text as a promise and
answers the client's data request with it; an image type rides along when
RUN/clipboard-offer.png exists. Log lines: clipboard-client-caps autoSync=.. fileContract=..,
clipboard-promises n=.. types=.., clipboard-data n=.. types=.. lengths=..,
clipboard-request n=.. types=.., clipboard-status n=.., clipboard-offer n=...
"""

import os
import threading
import time

from vune_video import _key, _read_varint, _varint, _zz, parse_record, rec_bytes, rec_int, rec_nested

TEXT = "public.utf8-plain-text"
PNG = "public.png"


def rec_string(field, text):
    data = text.encode("utf-8")
    return _key(field, 4) + _varint(len(data) << 1) + data


def clipboard_record(items):
    """items: list of (type name, bytes or None)."""
    body = b""
    for name, data in items:
        body += rec_string(0, name) + rec_bytes(1, data or b"")
    return body


def clipboard_items(record):
    fields = parse_record(record)
    names = [v.decode("utf-8") for _, v in fields.get(0, [])]
    datas = [v for _, v in fields.get(1, [])]
    return list(zip(names, datas))


class ClipboardChannel:
    def __init__(self, session, channel, run, log, max_size=0):
        self.session = session
        self.channel = channel
        self.run = run
        self.log = log
        self.max_size = max_size
        self.pending = b""
        self.transaction = 100
        self.received = 0
        self.offer_thread = None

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

    def offered_items(self, with_data):
        items = []
        text_path = os.path.join(self.run, "clipboard-offer")
        with open(text_path, "rb") as f:
            items.append((TEXT, f.read() if with_data else None))
        png_path = os.path.join(self.run, "clipboard-offer.png")
        if os.path.exists(png_path):
            with open(png_path, "rb") as f:
                items.append((PNG, f.read() if with_data else None))
        return items

    def handle(self, fields):
        mtype = fields.get(0, [(0, -1)])[0][1]
        if mtype == 0:
            caps = dict(zip([v.decode() for _, v in fields.get(1, [])], [v for _, v in fields.get(2, [])]))
            self.log(self.run, "clipboard-client-caps autoSync=%d fileContract=%d" %
                     (caps.get("autoSyncAvailable", -1), caps.get("fileContract", -1)))
            body = rec_int(0, 1)
            for name, value in (("autoSyncAvailable", 1), ("getSetAvailable", 1), ("supportsPromises", 1),
                                ("fileContract", 0)) + ((("maxSize", self.max_size),) if self.max_size else ()):
                body += rec_string(1, name) + rec_int(2, value)
            self.send(body)
            if not self.offer_thread:
                self.offer_thread = threading.Thread(target=self.wait_for_offer, daemon=True)
                self.offer_thread.start()
        elif mtype == 2:
            n = fields[1][0][1]
            items = clipboard_items(fields[2][0][1])
            self.log(self.run, "clipboard-promises n=%d types=%s" % (n, ",".join(t for t, _ in items)))
            wanted = clipboard_record([(t, None) for t, _ in items])
            self.send(rec_int(0, 3) + rec_int(1, n) + rec_nested(2, wanted))
        elif mtype == 4:
            n = fields[1][0][1]
            items = clipboard_items(fields[2][0][1])
            self.received += 1
            for name, data in items:
                path = os.path.join(self.run, "clipboard-got-%d.%s" % (self.received, name))
                with open(path + ".tmp", "wb") as f:
                    f.write(data)
                os.rename(path + ".tmp", path)
            self.log(self.run, "clipboard-data n=%d types=%s lengths=%s" %
                     (n, ",".join(t for t, _ in items), ",".join(str(len(d)) for _, d in items)))
            self.send(rec_int(0, 5) + rec_int(1, n) + rec_int(2, 0))
        elif mtype == 3:
            n = fields[1][0][1]
            items = clipboard_items(fields[2][0][1])
            self.log(self.run, "clipboard-request n=%d types=%s" % (n, ",".join(t for t, _ in items)))
            try:
                offer = self.offered_items(True)
            except OSError:
                offer = []
            self.send(rec_int(0, 4) + rec_int(1, n) + rec_nested(2, clipboard_record(offer)))
        elif mtype == 5:
            self.log(self.run, "clipboard-status n=%d" % fields[1][0][1])
        else:
            self.log(self.run, "clipboard-message type=%d" % mtype)

    def wait_for_offer(self):
        path = os.path.join(self.run, "clipboard-offer")
        deadline = time.time() + 120
        while time.time() < deadline:
            if os.path.exists(path):
                self.transaction += 1
                try:
                    items = self.offered_items(False)
                    self.send(rec_int(0, 2) + rec_int(1, self.transaction) +
                              rec_nested(2, clipboard_record(items)) + rec_int(3, -1))
                    self.log(self.run, "clipboard-offer n=%d" % self.transaction)
                except OSError:
                    pass  # the client has gone
                return
            time.sleep(0.05)
