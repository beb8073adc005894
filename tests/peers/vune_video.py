"""vune_video.py - the video channel ("VIDEO") of the tests' VUNE peer, imported by vune-peer.py.

The channel's messages are keyed binary records (field 0 the type). The peer answers the
client's hello with its server information (KVS only, screen lock available), the client
information with one display of --video-size, and the start of the video with the KVS media
type and a first frame that uses every tile type: fills (black, white, one colour), masks of
one and two colours, repeats of the left and upper tile, fresh DCT tiles, a refinement, a
cached block, a cache count and a skip run. It writes RUN/video-expected.rgb: the picture as
the peer means it (width x height RGB bytes, row by row), and RUN/video-dct.txt: the tiles whose
pixels are DCT-coded (lossy: "column row" per line). Log lines: video-hello version=..,
video-client-info codecs=.., video-start display=.. width=.. height=.., video-frame n=..,
video-ack timestamp=...
"""

import math
import os
import struct

# ---- Keyed binary records.


def _varint(v):
    out = bytearray()
    while True:
        b = v & 0x7F
        v >>= 7
        if v:
            out.append(b | 0x80)
        else:
            out.append(b)
            return bytes(out)


def _zz(v):
    return (v << 1) if v >= 0 else ((-v) << 1) - 1


def _key(field, kind):
    return _varint(_zz(field << 3 | kind))


def rec_int(field, v):
    return _key(field, 0) + _varint(_zz(v))


def rec_double(field, v):
    return _key(field, 2) + struct.pack("<d", v)


# Lengths, like every integer of the record, are written shifted left by one.
def rec_bytes(field, b):
    return _key(field, 3) + _varint(len(b) << 1) + b


def rec_nested(field, body):
    return _key(field, 6) + _varint(len(body) << 1) + body


def _read_varint(data, pos):
    v = shift = 0
    while pos < len(data) and shift < 70:
        b = data[pos]
        pos += 1
        v |= (b & 0x7F) << shift
        shift += 7
        if not b & 0x80:
            return v, pos
    raise ValueError("bad varint")


def parse_record(data):
    """field -> list of (kind, value); integers zig-zag decoded, nested records left as bytes."""
    fields = {}
    pos = 0
    while pos < len(data):
        k, pos = _read_varint(data, pos)
        k = (k >> 1) ^ -(k & 1)
        field, kind = k >> 3, k & 7
        if kind == 0:
            raw, pos = _read_varint(data, pos)
            value = (raw >> 1) ^ -(raw & 1)
        elif kind == 1:
            value = struct.unpack("<f", data[pos:pos + 4])[0]
            pos += 4
        elif kind == 2:
            value = struct.unpack("<d", data[pos:pos + 8])[0]
            pos += 8
        elif kind in (3, 4, 6):
            n, pos = _read_varint(data, pos)
            n >>= 1
            value = data[pos:pos + n]
            pos += n
        else:
            value = None
        fields.setdefault(field, []).append((kind, value))
    return fields


# ---- KVS.

ORDER = [0, 8, 1, 2, 9, 16, 24, 17, 10, 3, 4, 11, 18, 25, 32, 40, 33, 26, 19, 12, 5, 6, 13, 20, 27, 34, 41, 48,
         56, 49, 42, 35, 28, 21, 14, 7, 15, 22, 29, 36, 43, 50, 57, 58, 51, 44, 37, 30, 23, 31, 38, 45, 52, 59, 60,
         53, 46, 39, 47, 54, 61, 62, 55, 63]
LUMA = [16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24, 40, 57, 69, 56, 14, 17, 22,
        29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92, 49, 64, 78, 87, 103,
        121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99]
CHROMA = [17, 18, 24, 47] + [99] * 4 + [18, 21, 26, 66] + [99] * 4 + [24, 26, 56] + [99] * 5 + [47, 66] + [99] * 46
DC_LUMA_COUNTS = [0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0]
DC_CHROMA_COUNTS = [0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0]
AC_LUMA_COUNTS = [0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D]
AC_CHROMA_COUNTS = [0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77]
AC_LUMA_SYMBOLS = bytes.fromhex(
    "01020300041105122131410613516107227114328191a1082342b1c11552d1f024336272"
    "82090a161718191a25262728292a3435363738393a")
AC_CHROMA_SYMBOLS = bytes.fromhex(
    "00010203110405213106124151076171132232810814429"
    "1a1b1c109233352f0156272d10a162434e125f11718191a262728292a35363738393a")


def _ac_symbols(prefix, tails):
    out = list(prefix)
    for highs, low in tails:
        for h in highs:
            out.extend(h << 4 | lo for lo in range(low, 11))
    return out


AC_LUMA = _ac_symbols(AC_LUMA_SYMBOLS, [((4, 5, 6, 7, 8), 3), ((9, 10, 11, 12, 13), 2), ((14, 15), 1)])
AC_CHROMA = _ac_symbols(AC_CHROMA_SYMBOLS, [((4, 5, 6, 7), 3), ((8, 9, 10, 11, 12, 13, 14, 15), 2)])


def _codes(counts, symbols):
    table = {}
    code = k = 0
    for length in range(1, 17):
        for _ in range(counts[length - 1]):
            table[symbols[k]] = (code, length)
            code += 1
            k += 1
        code <<= 1
    return table


TABLES = [_codes(DC_LUMA_COUNTS, list(range(12))), _codes(AC_LUMA_COUNTS, AC_LUMA),
          _codes(DC_CHROMA_COUNTS, list(range(12))), _codes(AC_CHROMA_COUNTS, AC_CHROMA)]


def quant(table, q):
    return 2 * min(max(table // 2 * q, 16), 16384)


class Bits:
    def __init__(self):
        self.value = 0
        self.count = 0

    def put(self, v, n):
        self.value = (self.value << n) | (v & ((1 << n) - 1))
        self.count += n

    def data(self):
        pad = (-self.count) % 8
        return (self.value << pad).to_bytes((self.count + pad) // 8, "big")


def _category(v):
    return abs(v).bit_length()


def _put_value(bits, table, v):
    s = _category(v)
    code, length = table[s]
    bits.put(code, length)
    if s:
        bits.put(v if v >= 0 else v + (1 << s) - 1, s)


def _put_ac(bits, table, block, first, last):
    run = 0
    for p in range(first, last):
        v = block[ORDER[p]]
        if v == 0:
            run += 1
            continue
        while run >= 16:
            bits.put(*table[0xF0])
            run -= 16
        s = _category(v)
        bits.put(*table[run << 4 | s])
        bits.put(v if v >= 0 else v + (1 << s) - 1, s)
        run = 0
    if run:
        bits.put(*table[0])


def forward_dct(pixels, q):
    """192 coefficients (Y, Cb, Cr; index 8 x horizontal + vertical frequency) of 8x8 RGB tuples."""
    planes = [[], [], []]
    for (r, g, b) in pixels:
        planes[0].append(0.299 * r + 0.587 * g + 0.114 * b - 128)
        planes[1].append(-0.168736 * r - 0.331264 * g + 0.5 * b)
        planes[2].append(0.5 * r - 0.418688 * g - 0.081312 * b)
    out = []
    for c in range(3):
        table = LUMA if c == 0 else CHROMA
        for i in range(64):
            u, v = i // 8, i % 8
            s = 0.0
            for y in range(8):
                for x in range(8):
                    s += planes[c][8 * y + x] * math.cos((2 * x + 1) * u * math.pi / 16) * \
                        math.cos((2 * y + 1) * v * math.pi / 16)
            f = s * (math.sqrt(0.5) if u == 0 else 1) * (math.sqrt(0.5) if v == 0 else 1) / 4
            level = int(round(f * 16 / quant(table[i], q)))
            out.append(max(-1023, min(1023, level)))
    return out


def dct_tile(bits, fresh, store_back, block, first, last):
    bits.put(7, 4)
    bits.put(1 if fresh else 0, 1)
    bits.put(1 if store_back else 0, 1)
    for c in range(3):
        comp = block[64 * c:64 * c + 64]
        if fresh:
            _put_value(bits, TABLES[0 if c == 0 else 2], comp[0])
        if last > 1:
            _put_ac(bits, TABLES[1 if c == 0 else 3], comp, first, last)


class Picture:
    """The picture the peer means, and the KVS frame that paints it."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = [(0, 0, 0)] * (width * height)
        self.dct_tiles = []

    def fill_tile(self, tx, ty, colour_at):
        for y in range(8):
            for x in range(8):
                px, py = 8 * tx + x, 8 * ty + y
                if px < self.width and py < self.height:
                    self.pixels[py * self.width + px] = colour_at(x, y)

    def tile_pixels(self, tx, ty):
        return [self.pixels[min(8 * ty + y, self.height - 1) * self.width + min(8 * tx + x, self.width - 1)]
                for y in range(8) for x in range(8)]


def photo(x, y):
    return (int(128 + 100 * math.sin(x * 0.21)), (x * 7 + y * 3) & 0xFF, int(128 + 90 * math.cos(y * 0.17 + x * 0.05)))


def first_frame(width, height, q=2):
    """A KVS frame over the whole picture that uses every tile type, and the picture."""
    pic = Picture(width, height)
    bits = Bits()
    bits.put(0, 1)  # default tables
    bits.put(1, 1)  # quant factor
    bits.put(1, 1)  # invalidate cache
    bits.put(q, 6)
    columns, rows = (width + 7) // 8, (height + 7) // 8
    # First the whole picture black, so that skipped and undrawn tiles are known.
    for field, n in ((0, 2), (0, 13), (0, 13), (width, 16), (height, 16), (0, 6)):
        bits.put(field, n)
    for _ in range(columns * rows):
        bits.put(0, 4)
    bits.put(0, 2)
    bits.put(0, 13)
    bits.put(0, 13)
    bits.put(width, 16)
    bits.put(height, 16)
    bits.put(63, 6)  # 64 positions per DCT tile
    mask = [0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81]
    skip = 0
    cached = []
    for ty in range(rows):
        for tx in range(columns):
            if skip:
                skip -= 1
                continue
            kind = (tx + 3 * ty) % 11
            if kind == 0:
                bits.put(0, 4)
                pic.fill_tile(tx, ty, lambda x, y: (0, 0, 0))
            elif kind == 1:
                bits.put(1, 4)
                pic.fill_tile(tx, ty, lambda x, y: (255, 255, 255))
            elif kind == 2:
                colour = ((tx * 40) & 0xFF, (ty * 50) & 0xFF, 0x90)
                bits.put(2, 4)
                for c in colour:
                    bits.put(c, 8)
                pic.fill_tile(tx, ty, lambda x, y, c=colour: c)
            elif kind == 3:
                bits.put(3, 4)
                for m in mask:
                    bits.put(m, 8)
                pic.fill_tile(tx, ty, lambda x, y: (255, 255, 255) if mask[y] >> x & 1 else (0, 0, 0))
            elif kind == 4:
                a, b = (200, 30, 30), (30, 30, 200)
                bits.put(4, 4)
                for c in a + b:
                    bits.put(c, 8)
                for m in mask:
                    bits.put(m ^ 0xFF, 8)
                pic.fill_tile(tx, ty, lambda x, y: b if (mask[y] ^ 0xFF) >> x & 1 else a)
            elif kind == 5 and tx > 0:
                bits.put(5, 4)
                pic.fill_tile(tx, ty, lambda x, y: pic.pixels[(8 * ty + y) * width + 8 * tx - 8 + x])
                if (tx - 1, ty) in pic.dct_tiles:
                    pic.dct_tiles.append((tx, ty))
            elif kind == 6 and ty > 0:
                bits.put(6, 4)
                pic.fill_tile(tx, ty, lambda x, y: pic.pixels[(8 * ty - 8 + y) * width + 8 * tx + x])
                if (tx, ty - 1) in pic.dct_tiles:
                    pic.dct_tiles.append((tx, ty))
            elif kind in (7, 5, 6):
                pic.fill_tile(tx, ty, lambda x, y: photo(8 * tx + x, 8 * ty + y))
                block = forward_dct(pic.tile_pixels(tx, ty), q)
                dct_tile(bits, True, False, block, 1, 64)
                cached.append(pic.tile_pixels(tx, ty))
                pic.dct_tiles.append((tx, ty))
            elif kind == 8 and cached:
                bits.put(8, 4)
                bits.put(len(cached) - 1, 16)
                source = cached[-1]
                pic.fill_tile(tx, ty, lambda x, y: source[8 * y + x])
                pic.dct_tiles.append((tx, ty))
            elif kind == 10 and tx + 1 < columns:
                # A run of two: this tile and the next stay black, as the picture starts.
                bits.put(10, 4)
                bits.put(2, 16)
                skip = 1
            else:
                # A cache count, then white over it.
                bits.put(9, 4)
                pic.fill_tile(tx, ty, lambda x, y: (0, 0, 0))
    bits.put(2, 2)
    return bits.data(), pic


# ---- The channel.


class VideoChannel:
    def __init__(self, session, channel, run, log, width, height, media_format=414):
        self.session = session
        self.channel = channel
        self.run = run
        self.log = log
        self.width, self.height = width, height
        self.media_format = media_format
        self.pending = b""
        self.frames = 0

    def send(self, body):
        self.session.send_channel(self.channel, _varint(_zz(len(body))) + body)

    def feed(self, data):
        self.pending += data
        while True:
            try:
                n, pos = _read_varint(self.pending, 0)
            except ValueError:
                return
            n >>= 1  # the channel's lengths are zig-zag varints
            if pos + n > len(self.pending):
                return
            body, self.pending = self.pending[pos:pos + n], self.pending[pos + n:]
            self.handle(parse_record(body))

    def handle(self, fields):
        mtype = fields.get(0, [(0, -1)])[0][1]
        if mtype == 0:
            self.log(self.run, "video-hello version=%d" % fields[1][0][1])
            self.send(rec_int(0, 1) + rec_int(1, 1) + rec_int(2, 1) + rec_int(3, 1))
        elif mtype == 2:
            codecs = ",".join(str(v) for _, v in fields.get(1, []))
            self.log(self.run, "video-client-info codecs=%s" % codecs)
            w, h = self.width, self.height
            rect = rec_int(0, 0) + rec_int(1, 0) + rec_int(2, w) + rec_int(3, h)
            size = rec_int(0, w) + rec_int(1, h)
            mode = rec_int(0, 1) + rec_nested(1, size) + rec_nested(2, size) + rec_double(3, 1.0) + \
                rec_double(4, 60.0)
            display = rec_int(0, 1) + rec_nested(1, rect) + rec_nested(2, rect) + rec_int(3, 1) + rec_nested(4, mode)
            self.send(rec_int(0, 3) + rec_int(1, 1) + rec_nested(2, rect) + rec_nested(3, rect) +
                      rec_nested(4, display) + rec_int(5, 0) + rec_int(6, 0))
        elif mtype == 4:
            display = fields[1][0][1]
            size = parse_record(fields[3][0][1])
            self.log(self.run, "video-start display=%d width=%d height=%d" %
                     (display, size[0][0][1], size[1][0][1]))
            attributes = rec_int(1, self.width) + rec_int(2, self.height)
            media = rec_int(0, 2) + rec_int(1, self.media_format) + rec_nested(2, attributes)
            self.send(rec_int(0, 6) + rec_int(1, 0) + rec_nested(2, media))
            if self.media_format != 414:
                # Another stream (raw YUV, for one): the client must refuse it.
                self.log(self.run, "video-media format=%d" % self.media_format)
                return
            frame, pic = first_frame(self.width, self.height)
            with open(os.path.join(self.run, "video-expected.rgb.tmp"), "wb") as f:
                f.write(b"".join(bytes(p) for p in pic.pixels))
            with open(os.path.join(self.run, "video-dct.txt"), "w") as f:
                f.write("".join("%d %d\n" % t for t in pic.dct_tiles))
            os.rename(os.path.join(self.run, "video-expected.rgb.tmp"), os.path.join(self.run, "video-expected.rgb"))
            sample = rec_int(0, 8) + rec_double(1, 1.5) + rec_bytes(3, frame)
            self.frames += 1
            self.send(rec_int(0, 7) + rec_int(1, self.frames) + rec_int(2, 0) + rec_nested(3, sample) + rec_int(4, 1))
            self.log(self.run, "video-frame n=%d" % self.frames)
        elif mtype == 8:
            self.log(self.run, "video-ack timestamp=%g" % fields[1][0][1])
        else:
            self.log(self.run, "video-message type=%d" % mtype)
