"""vune_video.py - the video channel ("VIDEO") of the tests' VUNE peer, imported by vune-peer.py.

The channel's messages are keyed binary records (field 0 the type). The peer answers the
client's hello with its server information (KVS only, screen lock available), the client
information with one display of --video-size, and the start of the video with the KVS media
type and a first frame that uses every tile type: fills (black, white, one colour), masks of
one and two colours, repeats of the left and upper tile, fresh DCT tiles, a refinement, a
cached block, a cache count and a skip run. It writes RUN/video-expected.rgb: the picture as
the peer means it (width x height RGB bytes, row by row), and RUN/video-dct.txt: the tiles whose
pixels are DCT-coded (lossy: "column row" per line). Log lines: video-hello version=..,
video-client-info codecs=.. options=.. channel=.., video-start display=.. width=.. height=.. channel=..,
video-frame n=.., video-display-mode display=.. mode=.. channel=..,
video-ack timestamp=..., video-lock locked=.. message=.. channel=..,
video-screen-size width=.. height=.. channel=.., video-events sent=.. channel=...
"""

import math
import os
import struct
import subprocess
import threading
import time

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


def rec_float(field, v):
    return _key(field, 1) + struct.pack("<f", v)


# Lengths, like every integer of the record, are written shifted left by one.
def rec_bytes(field, b):
    return _key(field, 3) + _varint(len(b) << 1) + b


def rec_string(field, text):
    data = text.encode("utf-8")
    return _key(field, 4) + _varint(len(data) << 1) + data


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


def _frame_header(bits, q):
    """A KVS frame's header: the default tables, quant factor `q`, the cache invalidated."""
    bits.put(0, 1)  # default tables
    bits.put(1, 1)  # quant factor
    bits.put(1, 1)  # invalidate cache
    bits.put(q, 6)


def _rect_header(bits, width, height, last_position=0):
    """The header of a rectangle over the whole `width` x `height` picture, its tiles after it;
    `last_position`: the last coefficient position its DCT tiles carry."""
    for field, n in ((0, 2), (0, 13), (0, 13), (width, 16), (height, 16), (last_position, 6)):
        bits.put(field, n)


def first_frame(width, height, q=2, outside=False):
    """A KVS frame over the whole picture that uses every tile type, and the picture. With
    `outside`, two rectangles follow whose tiles lie outside the picture: one of 3 x 3 tiles from
    the picture's last tile on, of which only that tile's part inside is drawn, and one wholly
    right of the picture; a client draws the part inside and nothing else."""
    pic = Picture(width, height)
    bits = Bits()
    _frame_header(bits, q)
    columns, rows = (width + 7) // 8, (height + 7) // 8
    # First the whole picture black, so that skipped and undrawn tiles are known.
    _rect_header(bits, width, height)
    for _ in range(columns * rows):
        bits.put(0, 4)
    _rect_header(bits, width, height, 63)  # 64 positions per DCT tile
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
    if outside:
        for field, n in ((0, 2), (columns - 1, 13), (rows - 1, 13), (24, 16), (24, 16), (63, 6)):
            bits.put(field, n)
        for i in range(9):
            bits.put(2, 4)
            for c in ((10 + 20 * i) & 0xFF, (200 - 15 * i) & 0xFF, 77):
                bits.put(c, 8)
        pic.fill_tile(columns - 1, rows - 1, lambda x, y: (10, 200, 77))
        if (columns - 1, rows - 1) in pic.dct_tiles:
            pic.dct_tiles.remove((columns - 1, rows - 1))
        for field, n in ((0, 2), (columns + 4, 13), (0, 13), (16, 16), (8, 16), (63, 6)):
            bits.put(field, n)
        block = forward_dct([photo(x, y) for y in range(8) for x in range(8)], q)
        dct_tile(bits, True, False, block, 1, 64)
        bits.put(5, 4)  # a repeat of the tile on its left, outside too
    bits.put(2, 2)
    return bits.data(), pic


def fill_frame(width, height, colour):
    """A KVS frame that paints the whole picture in one colour: the first tile filled, the rest of
    its row repeating the tile on the left, every further row repeating the one above."""
    bits = Bits()
    _frame_header(bits, 2)
    columns, rows = (width + 7) // 8, (height + 7) // 8
    _rect_header(bits, width, height)
    bits.put(2, 4)
    for shift in (16, 8, 0):
        bits.put(colour >> shift & 0xFF, 8)
    for _ in range(columns - 1):
        bits.put(5, 4)
    for _ in range(columns * (rows - 1)):
        bits.put(6, 4)
    bits.put(2, 2)
    return bits.data()


def colour_frame(width, height):
    """A KVS frame that fills every tile with one colour that depends on its place."""
    bits = Bits()
    _frame_header(bits, 2)
    columns, rows = (width + 7) // 8, (height + 7) // 8
    _rect_header(bits, width, height)
    for ty in range(rows):
        for tx in range(columns):
            bits.put(2, 4)
            for c in ((tx * 29 + 11) & 0xFF, (ty * 37 + 5) & 0xFF, (tx * ty * 13) & 0xFF):
                bits.put(c, 8)
    bits.put(2, 2)
    return bits.data()


# ---- H.264.


def h264_picture(width, height, second, display=1):
    """RGB bytes of picture 1 or 2: a smooth photo-like field with bars and blocks of flat
    colour; the second moves the blocks and inverts a band, so a viewer that keeps showing the
    first is seen. Displays other than the first get the field's colours turned and the
    blocks moved, so that each display's picture is told from the others'."""
    if display != 1:
        base = h264_picture(width, height, second)
        pic = bytearray(len(base))
        pic[0::3], pic[1::3], pic[2::3] = base[2::3], base[0::3], base[1::3]
        for y in range(height // 4, height // 4 + min(24, height // 2)):
            for x in range(width // 2, min(width // 2 + 40, width)):
                pic[3 * (y * width + x):3 * (y * width + x) + 3] = bytes((255, 200, 0))
        return bytes(pic)
    pic = bytearray(width * height * 3)
    for y in range(height):
        g = int(128 + 90 * math.cos(y * 0.04))
        for x in range(width):
            i = 3 * (y * width + x)
            pic[i] = int(128 + 90 * math.sin(x * 0.05 + y * 0.02))
            pic[i + 1] = g
            pic[i + 2] = x * 255 // max(width - 1, 1)
    shift = width // 3 if second else 0
    for n, colour in enumerate(((230, 40, 40), (40, 200, 60), (250, 250, 250), (20, 20, 20))):
        x0 = (16 + n * 56 + shift) % max(width - 48, 1)
        for y in range(16 + 8 * n, min(64 + 8 * n, height)):
            for x in range(x0, min(x0 + 48, width)):
                pic[3 * (y * width + x):3 * (y * width + x) + 3] = bytes(colour)
    if second:
        for i in range(3 * width * (height // 2), 3 * width * min(height // 2 + 32, height)):
            pic[i] = 255 - pic[i]
    return bytes(pic)


def h264_encode(rgb_frames, width, height):
    """The access units (Annex B, each led by an access unit delimiter) of the frames, in
    constrained baseline profile at a high quality."""
    out = subprocess.run(
        ["ffmpeg", "-loglevel", "error", "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", "%dx%d" % (width, height),
         "-r", "10", "-i", "-", "-c:v", "libx264", "-profile:v", "baseline", "-preset", "veryfast", "-tune",
         "zerolatency", "-qp", "8", "-pix_fmt", "yuv420p", "-bsf:v", "h264_metadata=aud=insert", "-f", "h264",
         "-"], input=b"".join(rgb_frames), stdout=subprocess.PIPE, check=True, timeout=60).stdout
    units, start = [], None
    i = 0
    while True:
        i = out.find(b"\x00\x00\x01\x09", i)
        if i < 0:
            break
        begin = i - 1 if i > 0 and out[i - 1] == 0 else i
        if start is not None:
            units.append(out[start:begin])
        start = begin
        i += 4
    if start is not None:
        units.append(out[start:])
    return out, units


def h264_decode_last(stream, width, height):
    """ffmpeg's own decoding of the stream's last picture, RGB."""
    out = subprocess.run(["ffmpeg", "-loglevel", "error", "-f", "h264", "-i", "-", "-f", "rawvideo", "-pix_fmt",
                          "rgb24", "-"], input=stream, stdout=subprocess.PIPE, check=True, timeout=60).stdout
    size = width * height * 3
    return out[-size:] if len(out) >= size else b""


def write_atomically(path, data):
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.rename(path + ".tmp", path)


def give_back(path, text):
    """Puts a request file that was taken back where it was, unless the test has written a new one
    meanwhile, which then stands for both."""
    spare = "%s.back-%d" % (path, threading.get_ident())
    with open(spare, "w") as f:
        f.write(text)
    try:
        os.link(spare, path)
    except FileExistsError:
        pass
    finally:
        os.unlink(spare)


# ---- The channel.


class VideoChannel:
    latest = None  # the channel that started video last, of any connection
    def __init__(self, session, channel, run, log, width, height, media_format=414, codec="kvs", fills=False,
                 displays=1, hidpi=False, honour_size=False, custom="", picture="", events=""):
        self.session = session
        # The reports after each stream's first frame: "cursor", "resizeable", "lock".
        self.events = set(e for e in events.split(",") if e)
        # A server that makes its desktop at the viewer's size (hasCustom): its streams have the
        # size of the desktop it made, "WxH".
        self.custom = tuple(int(v) for v in custom.split("x")) if custom else None
        # The picture size every stream announces, without sending a frame ("WxH"; a hostile peer).
        self.picture = tuple(int(v) for v in picture.split("x")) if picture else None
        # With honour_size the stream has the size a start of video asks for (as a server that
        # scales its screen down); the displays keep the screen's own size.
        self.honour_size = honour_size
        self.displays = displays
        self.hidpi = hidpi  # two pixels to the point: the logical rectangles are half the screen's
        self.fills = fills
        self.channel = channel
        self.run = run
        self.log = log
        self.width, self.height = width, height
        self.screen = (width, height)
        self.media_format = media_format
        self.pending = b""
        self.frames = 0
        self.codec = codec
        self.display = 1  # the display whose video this channel carries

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
            codecs = rec_int(2, 1) + (rec_int(2, 2) if self.codec == "h264" else b"")
            self.send(rec_int(0, 1) + rec_int(1, 1) + codecs + rec_int(3, 1))
        elif mtype == 2:
            codecs = ",".join(str(v) for _, v in fields.get(1, []))
            options = ",".join(str(v) for _, v in fields.get(6, []))
            self.log(self.run, "video-client-info codecs=%s options=%s channel=%d" % (codecs, options, self.channel))
            self.send_display_info()
        elif mtype == 4:
            self.start_video(fields)
        elif mtype == 8:
            if self.codec == "h264":
                self.log(self.run, "video-ack n=%d" % round(fields[1][0][1]))
            self.log(self.run, "video-ack timestamp=%g" % fields[1][0][1])
        elif mtype == 12:
            locked = fields.get(1, [(0, 0)])[0][1] & 0xFF
            message = fields[2][0][1].decode("utf-8", "replace") if 2 in fields else ""
            self.log(self.run, "video-lock locked=%d message=%s channel=%d" % (locked, message, self.channel))
            if "lock" in self.events:
                self.send_lock_status(locked, True)
        elif mtype == 21:
            width, height = fields.get(1, [(0, 0)])[0][1], fields.get(2, [(0, 0)])[0][1]
            self.log(self.run, "video-screen-size width=%d height=%d channel=%d" % (width, height, self.channel))
            if "resizeable" in self.events and width > 0 and height > 0:
                # The screen takes the size: its displays change, and the client starts the video again.
                self.screen = (width, height)
                self.width, self.height = width, height
                self.send_display_info()
        elif mtype == 30:
            self.log(self.run, "video-display-mode display=%d mode=%d channel=%d" % (
                fields.get(1, [(0, -1)])[0][1] & 0xFFFFFFFF, fields.get(2, [(0, -1)])[0][1] & 0xFFFFFFFF,
                self.channel))
        else:
            self.log(self.run, "video-message type=%d" % mtype)

    def send_lock_status(self, locked, available):
        self.send(rec_int(0, 13) + rec_int(1, 1 if locked else 0) + rec_int(2, 1 if available else 0))

    # The pointer shape of "cursor": 16x16, a frame of one colour around a square of another, opaque
    # except its last column.
    CURSOR_SIZE = 16

    @staticmethod
    def cursor_pixels():
        n = VideoChannel.CURSOR_SIZE
        out = bytearray()
        for y in range(n):
            for x in range(n):
                if x == n - 1:
                    out += bytes((0, 0, 0, 0))
                elif x < 3 or y < 3 or x > n - 5 or y > n - 4:
                    out += bytes((250, 40, 20, 255))
                else:
                    out += bytes((20, 60, 240, 255))
        return bytes(out)

    def send_events(self):
        sent = []
        if "cursor" in self.events:
            n = VideoChannel.CURSOR_SIZE
            pixels = VideoChannel.cursor_pixels()
            write_atomically(os.path.join(self.run, "video-cursor.rgba"), pixels)
            bitmap = rec_int(0, n) + rec_int(1, n) + rec_int(2, 0) + rec_bytes(3, pixels)  # RGBA32
            self.send(rec_int(0, 16) + rec_nested(1, bitmap) + rec_int(2, 2) + rec_int(3, 3) + rec_int(4, 0) +
                      rec_double(5, 1.0))
            self.send(rec_int(0, 17) + rec_int(1, 0))
            self.send(rec_int(0, 15) + rec_float(1, 10.5) + rec_float(2, 7.25))
            self.send(rec_int(0, 18) + rec_int(1, 1))
            sent.append("cursor")
        if "resizeable" in self.events:
            self.send(rec_int(0, 20) + rec_int(1, 1))
            sent.append("resizeable")
        if sent:
            self.log(self.run, "video-events sent=%s channel=%d" % (",".join(sent), self.channel))

    def send_faults(self):
        """The video faults of --fault after a stream's first KVS frame: cursor-too-large (a pointer
        shape of 1025 x 1025, past the client's 1024), cursor-short (a 64 x 64 shape with ten bytes
        of pixels), each followed by a frame of timestamp 6.5, kvs-huge-rect (a frame of one rectangle of 65,535 x 65,535 pixels from the
        largest corner, 67 million tiles passed by 1,024 skip runs, timestamp 4.5), repeat-bad-frame
        (a frame whose one tile has the unknown type 11, after every first frame)."""
        faults = self.session.opts.fault.split(",")
        if "cursor-too-large" in faults or "cursor-short" in faults:
            n = 1025 if "cursor-too-large" in faults else 64
            pixels = b"\xff" * (4 * n * n) if n == 1025 else b"\xff" * 10
            bitmap = rec_int(0, n) + rec_int(1, n) + rec_int(2, 0) + rec_bytes(3, pixels)
            self.send(rec_int(0, 16) + rec_nested(1, bitmap) + rec_int(2, 2) + rec_int(3, 3) + rec_int(4, 0) +
                      rec_double(5, 1.0))
            self.log(self.run, "video-fault cursor=%d" % n)
            self.send_frame(fill_frame(self.width, self.height, 0x102030), 6.5)
        if "kvs-huge-rect" in faults:
            bits = Bits()
            _frame_header(bits, 2)
            for field, width in ((0, 2), (8191, 13), (8191, 13), (65535, 16), (65535, 16), (63, 6)):
                bits.put(field, width)
            for _ in range(1024):
                bits.put(10, 4)
                bits.put(0, 16)
            bits.put(2, 2)
            self.send_frame(bits.data(), 4.5)
            self.log(self.run, "video-fault huge-rect")
        if "repeat-bad-frame" in faults:
            bits = Bits()
            _frame_header(bits, 2)
            for field, width in ((0, 2), (0, 13), (0, 13), (8, 16), (8, 16), (63, 6)):
                bits.put(field, width)
            bits.put(11, 4)
            bits.put(2, 2)
            self.send_frame(bits.data(), 5.5)
            self.log(self.run, "video-fault bad-frame")

    def send_display_info(self):
        w, h = self.screen
        displays = b""
        for n in range(self.displays):
            # Side by side, display n + 1 at n screen widths; the second of each display's
            # two modes is half its size; odd displays are in mode 1, even ones in mode 2.
            rect = rec_int(0, n * w) + rec_int(1, 0) + rec_int(2, w) + rec_int(3, h)
            points = (rec_int(0, n * w // 2) + rec_int(1, 0) + rec_int(2, w // 2) + rec_int(3, h // 2)
                      if self.hidpi else rect)
            modes = b""
            for mode_id, (mw, mh) in ((1, (w, h)), (2, (w // 2, h // 2))):
                size = rec_int(0, mw) + rec_int(1, mh)
                modes += rec_nested(4, rec_int(0, mode_id) + rec_nested(1, size) + rec_nested(2, size) +
                                    rec_double(3, 1.0) + rec_double(4, 60.0))
                if self.displays == 1:
                    break
            displays += rec_nested(4, rec_int(0, n + 1) + rec_nested(1, rect) + rec_nested(2, points) +
                                   rec_int(3, 1 + n % 2 if self.displays > 1 else 1) + modes)
        desktop = rec_int(0, 0) + rec_int(1, 0) + rec_int(2, w * self.displays) + rec_int(3, h)
        desktop_points = (rec_int(0, 0) + rec_int(1, 0) + rec_int(2, w * self.displays // 2) + rec_int(3, h // 2)
                          if self.hidpi else desktop)
        self.send(rec_int(0, 3) + rec_int(1, 1) + rec_nested(2, desktop) + rec_nested(3, desktop_points) +
                  displays + rec_int(5, 1 if self.custom else 0) + rec_int(6, 0))

    def start_video(self, fields):
        display = fields[1][0][1]
        self.display = display
        size = parse_record(fields[3][0][1])
        self.log(self.run, "video-start display=%d width=%d height=%d channel=%d" %
                 (display, size[0][0][1], size[1][0][1], self.channel))
        self.log(self.run, "video-quality level=%d channel=%d" % (fields.get(4, [(0, -1)])[0][1], self.channel))
        if "no-frames" in self.session.opts.fault.split(","):
            # The channel has told its displays; no picture ever follows.
            self.log(self.run, "silent")
            return
        offered = [v for _, v in fields.get(5, [])]
        if self.honour_size and size[0][0][1] > 0 and size[1][0][1] > 0:
            self.width, self.height = size[0][0][1], size[1][0][1]
        if self.custom:
            self.width, self.height = self.custom
        if self.picture:
            attributes = rec_int(1, self.picture[0]) + rec_int(2, self.picture[1])
            media = rec_int(0, 2) + rec_int(1, self.media_format) + rec_nested(2, attributes)
            self.send(rec_int(0, 6) + rec_int(1, 0) + rec_nested(2, media))
            self.log(self.run, "video-media picture=%dx%d" % self.picture)
            return
        attributes = rec_int(1, self.width) + rec_int(2, self.height)
        if self.codec == "h264" and 2 in offered:
            media = rec_int(0, 2) + rec_int(1, 400) + rec_nested(2, attributes)
            self.send(rec_int(0, 6) + rec_int(1, 0) + rec_nested(2, media))
            self.log(self.run, "video-media format=400")
            self.send_h264_picture(1)
            threading.Thread(target=self.second_h264_picture, daemon=True).start()
            return
        media = rec_int(0, 2) + rec_int(1, self.media_format) + rec_nested(2, attributes)
        self.send(rec_int(0, 6) + rec_int(1, 0) + rec_nested(2, media))
        if self.media_format != 414:
            # Another stream (raw YUV, for one): the client must refuse it.
            self.log(self.run, "video-media format=%d" % self.media_format)
            return
        if "lock" in self.events:
            # The lock state comes before the stream's first frame.
            self.send_lock_status(False, True)
            self.log(self.run, "video-events sent=lock channel=%d" % self.channel)
        frame, pic = first_frame(self.width, self.height,
                                 outside="kvs-outside" in self.session.opts.fault.split(","))
        with open(os.path.join(self.run, "video-expected.rgb.tmp"), "wb") as f:
            f.write(b"".join(bytes(p) for p in pic.pixels))
        with open(os.path.join(self.run, "video-dct.txt"), "w") as f:
            f.write("".join("%d %d\n" % t for t in pic.dct_tiles))
        os.rename(os.path.join(self.run, "video-expected.rgb.tmp"), os.path.join(self.run, "video-expected.rgb"))
        write_atomically(os.path.join(self.run, "video-expected-d%d.rgb" % self.display),
                         b"".join(bytes(p) for p in pic.pixels))
        sample = rec_int(0, 8) + rec_double(1, 1.5) + rec_bytes(3, frame)
        self.frames += 1
        self.send(rec_int(0, 7) + rec_int(1, self.frames) + rec_int(2, 0) + rec_nested(3, sample) + rec_int(4, 1))
        self.log(self.run, "video-frame n=%d" % self.frames)
        VideoChannel.latest = self
        self.send_events()
        self.send_faults()
        threading.Thread(target=self.second_kvs_frame, daemon=True).start()
        if self.fills:
            threading.Thread(target=self.fill_on_request, daemon=True).start()

    # The sender's figures of the second KVS frame: capture and encoding delays (microseconds),
    # quality, encoder, the encoder's frame delay, capture input, rate and a further value.
    STATISTICS = (rec_int(5, 4200) + rec_int(6, 7300) + rec_double(7, 0.75) + rec_string(8, "peer-kvs") +
                  rec_int(9, 2) + rec_string(10, "peer-screen") + rec_int(11, 30) + rec_int(12, 9))

    def send_frame(self, data, timestamp, statistics=b""):
        sample = rec_int(0, 8) + rec_double(1, timestamp) + rec_bytes(3, data)
        self.frames += 1
        self.send(rec_int(0, 7) + rec_int(1, self.frames) + rec_int(2, 0) + rec_nested(3, sample) + rec_int(4, 1) +
                  statistics)
        self.log(self.run, "video-frame n=%d" % self.frames)

    def send_h264_picture(self, n):
        """Picture n as two access units (a key frame and a refinement of it); the timestamps
        count the frames, so each acknowledgement names its frame."""
        picture = h264_picture(self.width, self.height, n == 2, self.display)
        stream, units = h264_encode([picture, picture], self.width, self.height)
        decoded = h264_decode_last(stream, self.width, self.height)
        if self.display == 1:
            write_atomically(os.path.join(self.run, "video-h264-%d.rgb" % n), decoded)
            write_atomically(os.path.join(self.run, "video-expected.rgb"), picture)
        write_atomically(os.path.join(self.run, "video-h264-d%d-%d.rgb" % (self.display, n)), decoded)
        write_atomically(os.path.join(self.run, "video-expected-d%d-%d.rgb" % (self.display, n)), picture)
        self.log(self.run, "video-h264 picture=%d units=%d display=%d" % (n, len(units), self.display))
        for unit in units:
            self.send_frame(unit, float(self.frames + 1))

    def second_kvs_frame(self):
        """On the trigger file "video-next", a second KVS frame that paints every tile in a colour
        of its own, taken by the channel that started video last and is still open; with the fault
        unknown-format-later, a new media type of format 999 instead."""
        trigger = os.path.join(self.run, "video-next")
        deadline = time.time() + 120
        while time.time() < deadline:
            if not self.live():
                return
            if self.take_request(trigger) is not None:
                try:
                    if "unknown-format-later" in self.session.opts.fault.split(","):
                        # A new stream in a format no client decodes.
                        attributes = rec_int(1, self.width) + rec_int(2, self.height)
                        media = rec_int(0, 2) + rec_int(1, 999) + rec_nested(2, attributes)
                        self.send(rec_int(0, 6) + rec_int(1, 0) + rec_nested(2, media))
                        self.log(self.run, "video-media format=999")
                    else:
                        self.send_frame(colour_frame(self.width, self.height), 2.5, VideoChannel.STATISTICS)
                except OSError:
                    # The connection ended meanwhile: the next one's channel sends it.
                    give_back(trigger, "")
                return
            time.sleep(0.05)

    def live(self):
        """Whether this channel carries the video of the peer: its connection is still open, the
        channel is still its connection's, and it started video last."""
        return not self.session.ended and self.session.channels.get(self.channel) is self and \
            VideoChannel.latest is self

    def take_request(self, path):
        """The text of the request file `path`, which is taken away; None when there is none or this
        channel is not live. A connection that was dropped keeps its channels' threads polling until
        they see that it ended, while the client already plays on a new connection: a request one
        of them took then is put back for the new connection's channel, never lost."""
        if not self.live():
            return None
        try:
            with open(path) as f:
                text = f.read()
            os.unlink(path)
        except OSError:
            return None
        if not self.live():
            give_back(path, text)
            return None
        return text

    def fill_on_request(self):
        """With --video-fills: each time RUN/video-fill appears, holding a colour as six hex digits,
        a KVS frame that paints the whole screen in it, logged with the monotonic time (seconds,
        CLOCK_MONOTONIC) just before it went to the socket: "video-fill colour=RRGGBB sent=..".
        For the benchmark of the time from the send to the viewer's screen."""
        trigger = os.path.join(self.run, "video-fill")
        while self.live():
            text = self.take_request(trigger)
            if text is None:
                time.sleep(0.002)
                continue
            colour = int(text.strip(), 16) & 0xFFFFFF
            data = fill_frame(self.width, self.height, colour)
            sent = time.monotonic()
            try:
                self.send_frame(data, 3.0 + self.frames)
            except OSError:
                # The connection ended meanwhile: the next one's channel paints it.
                give_back(trigger, text)
                return
            self.log(self.run, "video-fill colour=%06x sent=%.6f" % (colour, sent))

    def second_h264_picture(self):
        trigger = os.path.join(self.run, "video-next")
        deadline = time.time() + 120
        while time.time() < deadline:
            if os.path.exists(trigger):
                try:
                    self.send_h264_picture(2)
                except OSError:
                    pass  # the client has gone
                return
            time.sleep(0.05)
