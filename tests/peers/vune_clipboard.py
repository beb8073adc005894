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

Files travel as file contracts (the peer announces "fileContract"). A promise of the client that
names a contract (field 3) and carries "com.kestal.file-contract" (a binary property list of
{"paths": entries, "native_root": folder}) is fetched one block request at a time (at most
1 MiB) into RUN/clipboard-files-got/, each name checked as a plain component; then the peer asks
once for a block of an unknown contract and once for an index outside the contract, and closes
it: clipboard-contract-got id=.. files=.. bytes=.. unknown=STATUS outside=STATUS. Each time
RUN/clipboard-files-offer.json appears (it is removed as it is read: {"root": folder, "items":
[names in it], "extra": [raw entries], "broken": {"index": i, "mode": "status" | "oversize"},
"hold": true for an indexing that never ends})
the peer proposes its files (type 9); when the client accepts, it indexes them and promises
contract 5, then serves the client's block requests: clipboard-proposal, clipboard-accept,
clipboard-block file=.. offset=.. length=.., clipboard-contract-close id=...

With the fault clipboard-huge-field (--fault), the capabilities are followed by an offer whose
clipboard record declares 2^40 bytes and carries three: clipboard-fault huge-field.
"""

import datetime
import json
import os
import plistlib
import queue
import threading
import time

from vune_video import _key, _read_varint, _varint, _zz, parse_record, rec_bytes, rec_int, rec_nested

TEXT = "public.utf8-plain-text"
PNG = "public.png"
FILE_CONTRACT = "com.kestal.file-contract"
BLOCK = 1024 * 1024
SERVER_CONTRACT = 5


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
        self.blocks = queue.Queue()
        self.offer = None  # the contract this peer offers: (info, settings)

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
            if os.path.exists(os.path.join(self.run, "clipboard-silent")):
                # A server that opens the channel but never tells its own capabilities.
                self.log(self.run, "clipboard-silent")
                return
            body = rec_int(0, 1)
            for name, value in (("autoSyncAvailable", 1), ("getSetAvailable", 1), ("supportsPromises", 1),
                                ("fileContract", 1)) + ((("maxSize", self.max_size),) if self.max_size else ()):
                body += rec_string(1, name) + rec_int(2, value)
            self.send(body)
            if "clipboard-huge-field" in self.session.opts.fault.split(","):
                # An offer whose clipboard record declares 2^40 bytes and carries three.
                key = rec_nested(2, b"")[:-1]
                self.send(rec_int(0, 2) + rec_int(1, 99) + key + _varint((1 << 40) << 1) + b"abc")
                self.log(self.run, "clipboard-fault huge-field")
            if not self.offer_thread:
                self.offer_thread = threading.Thread(target=self.wait_for_offer, daemon=True)
                self.offer_thread.start()
                threading.Thread(target=self.wait_for_files_offer, daemon=True).start()
        elif mtype == 2:
            n = fields[1][0][1]
            items = clipboard_items(fields[2][0][1])
            contract = fields.get(3, [(0, -1)])[0][1]
            self.log(self.run, "clipboard-promises n=%d types=%s contract=%d" %
                     (n, ",".join(t for t, _ in items), contract))
            described = [d for t, d in items if t == FILE_CONTRACT and d]
            if contract >= 0 and described:
                threading.Thread(target=self.fetch_contract, args=(contract, described[0]), daemon=True).start()
                return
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
        elif mtype == 6:
            self.blocks.put(fields)
        elif mtype == 7:
            self.serve_block(fields)
        elif mtype == 8:
            self.log(self.run, "clipboard-contract-close id=%d" % fields.get(1, [(0, -1)])[0][1])
        elif mtype == 10:
            self.log(self.run, "clipboard-accept")
            self.promise_files()
        elif mtype == 11:
            self.log(self.run, "clipboard-cancel")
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

    # ---- Files the client offers.

    def request(self, tag, contract, index, offset, length):
        self.send(rec_int(0, 7) + rec_int(1, tag) + rec_int(2, contract) + rec_int(3, index) +
                  rec_int(4, length) + rec_int(5, offset))
        fields = self.blocks.get(timeout=30)
        status = fields.get(4, [(0, -1)])[0][1]
        data = fields.get(6, [(0, b"")])[0][1]
        return status, data, fields.get(5, [(0, -1)])[0][1]

    def fetch_contract(self, contract, described):
        got = os.path.join(self.run, "clipboard-files-got")
        os.makedirs(got, exist_ok=True)
        info = plistlib.loads(described)
        files = total = 0
        try:
            for index, entry in enumerate(info.get("paths", [])):
                names = entry["path"].split("/")[1:]
                if entry["path"][:1] != "/" or any(n in ("", ".", "..") for n in names):
                    self.log(self.run, "clipboard-contract-refused path=%r" % entry["path"])
                    continue
                target = os.path.join(got, *names)
                if entry.get("is_dir"):
                    os.makedirs(target, exist_ok=True)
                    continue
                if entry.get("is_sym"):
                    continue
                os.makedirs(os.path.dirname(target), exist_ok=True)
                with open(target + ".part", "wb") as out:
                    offset = 0
                    while True:
                        status, data, at = self.request(index, contract, index, offset, BLOCK)
                        if status != 0 or at != offset:
                            raise ValueError("block status %d at %d" % (status, at))
                        if not data:
                            break
                        out.write(data)
                        offset += len(data)
                if offset != entry.get("size", -1):
                    raise ValueError("%s: %d bytes of %d" % (entry["path"], offset, entry.get("size", -1)))
                os.rename(target + ".part", target)
                files += 1
                total += offset
            unknown = self.request(0, contract + 40, 0, 0, 16)[0]
            outside = self.request(0, contract, 1 << 20, 0, 16)[0]
            self.send(rec_int(0, 8) + rec_int(1, contract))
            self.log(self.run, "clipboard-contract-got id=%d files=%d bytes=%d unknown=%d outside=%d" %
                     (contract, files, total, unknown, outside))
        except (ValueError, KeyError, OSError, queue.Empty) as e:
            self.log(self.run, "clipboard-contract-failed id=%d %s" % (contract, e))

    # ---- Files this peer offers.

    def wait_for_files_offer(self):
        # Each offer file is taken (removed) as it is read; the test writes the next one later.
        path = os.path.join(self.run, "clipboard-files-offer.json")
        deadline = time.time() + 300
        while time.time() < deadline:
            if os.path.exists(path):
                with open(path) as f:
                    settings = json.load(f)
                os.remove(path)
                self.offer = (self.index(settings), settings)
                try:
                    self.send(rec_int(0, 9))
                except OSError:
                    return  # the client has gone
                self.log(self.run, "clipboard-proposal")
            time.sleep(0.05)

    @staticmethod
    def describe(root, relative):
        full = os.path.join(root, relative.lstrip("/"))
        st = os.lstat(full)
        if os.path.islink(full):
            return {"path": relative, "is_sym": True, "dest": os.readlink(full)}
        if os.path.isdir(full):
            return {"path": relative, "is_dir": True}
        return {"path": relative, "size": st.st_size, "kKFilePosixPermissions": st.st_mode & 0o7777,
                "kKFileManagerFileModificationDate":
                    datetime.datetime.fromtimestamp(int(st.st_mtime), datetime.timezone.utc).replace(tzinfo=None)}

    def index(self, settings):
        root = settings["root"]
        paths = []
        for item in settings.get("items", []):
            paths.append(self.describe(root, "/" + item))
            full = os.path.join(root, item)
            if os.path.isdir(full) and not os.path.islink(full):
                for top, dirs, names in os.walk(full):
                    dirs.sort()
                    for name in sorted(dirs) + sorted(names):
                        paths.append(self.describe(root, "/" + os.path.relpath(os.path.join(top, name), root)))
        paths.extend(settings.get("extra", []))
        return {"paths": paths, "native_root": root}

    def promise_files(self):
        if not self.offer:
            return
        info, settings = self.offer
        if settings.get("hold"):
            return  # an indexing that never ends: only a cancel follows
        self.transaction += 1
        data = plistlib.dumps(info, fmt=plistlib.FMT_BINARY)
        self.send(rec_int(0, 2) + rec_int(1, self.transaction) +
                  rec_nested(2, clipboard_record([(FILE_CONTRACT, data)])) + rec_int(3, SERVER_CONTRACT))

    def serve_block(self, fields):
        tag = fields.get(1, [(0, -1)])[0][1]
        contract = fields.get(2, [(0, -1)])[0][1]
        index = fields.get(3, [(0, -1)])[0][1]
        length = fields.get(4, [(0, 0)])[0][1]
        offset = fields.get(5, [(0, 0)])[0][1]
        self.log(self.run, "clipboard-block file=%d offset=%d length=%d" % (index, offset, length))
        head = rec_int(0, 6) + rec_int(1, tag) + rec_int(2, contract) + rec_int(3, index)
        if not self.offer or contract != SERVER_CONTRACT:
            self.send(head + rec_int(4, 1) + rec_int(5, offset))
            return
        info, settings = self.offer
        broken = settings.get("broken") or {}
        paths = info["paths"]
        data = None
        if 0 <= index < len(paths) and 0 < length <= BLOCK and offset >= 0 and "size" in paths[index]:
            try:
                with open(os.path.join(info["native_root"], paths[index]["path"].lstrip("/")), "rb") as f:
                    f.seek(offset)
                    data = f.read(length)
            except OSError:
                data = None
        if broken.get("index") == index and offset > 0:
            if broken.get("mode") == "oversize":
                data = (data or b"") + b"x" * (length + 1)
            else:
                data = None
        if data is None:
            self.send(head + rec_int(4, 3) + rec_int(5, offset))
        else:
            self.send(head + rec_int(4, 0) + rec_int(5, offset) + (rec_bytes(6, data) if data else b""))
