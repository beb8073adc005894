#!/usr/bin/env python3
# Writes the PNG fixtures of the decoder tests: every colour type and bit depth, palettes with
# and without tRNS, grey and RGB with tRNS, and Adam7-interlaced files, 13 x 7 pixels (an odd
# width, so packed rows end in a partial byte), rows filtered with all five filter types.
# The tests compare our decode of each file with ImageMagick's; run this only to remake them.
import os
import struct
import zlib

W, H = 13, 7
HERE = os.path.dirname(os.path.abspath(__file__))

CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}
ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)


def pack_row(samples, depth):
    if depth == 8:
        return bytes(samples)
    if depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    out = bytearray()
    per_byte = 8 // depth
    for i in range(0, len(samples), per_byte):
        byte = 0
        group = samples[i:i + per_byte]
        for j, s in enumerate(group):
            byte |= s << (8 - depth * (j + 1))
        out.append(byte)
    return bytes(out)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filter_rows(rows, bpp):
    out = bytearray()
    prev = bytes(len(rows[0])) if rows else b""
    for n, row in enumerate(rows):
        kind = n % 5
        out.append(kind)
        for i, x in enumerate(row):
            a = row[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            predictor = [0, a, b, (a + b) // 2, paeth(a, b, c)][kind]
            out.append((x - predictor) & 0xff)
        prev = row
    return bytes(out)


def write_png(name, color_type, depth, pixels, palette=None, trns=None, interlace=False):
    # pixels[y][x]: a tuple of samples (a palette index for type 3).
    bpp = max(1, CHANNELS[color_type] * depth // 8)
    data = bytearray()
    passes = ADAM7 if interlace else [(0, 0, 1, 1)]
    for x0, y0, dx, dy in passes:
        xs = list(range(x0, W, dx))
        ys = list(range(y0, H, dy))
        if not xs or not ys:
            continue
        rows = [pack_row([s for x in xs for s in pixels[y][x]], depth) for y in ys]
        data += filter_rows(rows, bpp)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, depth, color_type, 0, 0, 1 if interlace else 0))
    if palette:
        png += chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    if trns is not None:
        png += chunk(b"tRNS", trns)
    png += chunk(b"IDAT", zlib.compress(bytes(data), 9))
    png += chunk(b"IEND", b"")
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(png)


def wide(v8, salt):
    # A 16-bit sample whose low byte differs from its high byte, but is at most 128 above it,
    # so that dropping the low byte, rounding and truncating to 8 bits all agree.
    return (v8 << 8) | min(255, v8 + 1 + salt % 60)


def exact(v8):
    # Alpha samples: ImageMagick keeps opacity and rounds it the other way, so the low byte
    # repeats the high byte and every way of narrowing agrees.
    return v8 * 257


def main():
    grid = [(x, y) for y in range(H) for x in range(W)]

    def image(fn):
        return [[fn(x, y) for x in range(W)] for y in range(H)]

    for depth in (1, 2, 4, 8):
        top = (1 << depth) - 1
        write_png("grey%d.png" % depth, 0, depth, image(lambda x, y: ((x * 3 + y * 5) % (top + 1),)))
    write_png("grey16.png", 0, 16, image(lambda x, y: (wide((x * 19 + y * 23) % 256, x + y),)))
    write_png("greyalpha8.png", 4, 8, image(lambda x, y: ((x * 19 + y * 23) % 256, (x * 41 + y * 13) % 256)))
    write_png("greyalpha16.png", 4, 16, image(lambda x, y: (wide((x * 19 + y * 23) % 256, x),
                                                             exact((x * 41 + y * 13) % 256))))
    write_png("rgb8.png", 2, 8, image(lambda x, y: ((x * 19) % 256, (y * 37) % 256, (x * y * 7) % 256)))
    write_png("rgb16.png", 2, 16, image(lambda x, y: (wide((x * 19) % 256, x), wide((y * 37) % 256, y),
                                                       wide((x * y * 7) % 256, x * y))))
    write_png("rgba8.png", 6, 8, image(lambda x, y: ((x * 19) % 256, (y * 37) % 256, (x * y * 7) % 256,
                                                      255 if (x + y) % 3 else (x * 20 + y * 9) % 256)))
    write_png("rgba16.png", 6, 16, image(lambda x, y: (wide((x * 19) % 256, x), wide((y * 37) % 256, y),
                                                        wide((x * y * 7) % 256, x * y),
                                                        exact(255 if (x + y) % 3 else (x * 20 + y * 9) % 256))))
    for depth in (1, 2, 4, 8):
        count = min(1 << depth, 40)
        palette = [((i * 67) % 256, (i * 131 + 20) % 256, (i * 29 + 200) % 256) for i in range(count)]
        indices = image(lambda x, y: ((x * 7 + y * 3) % count,))
        write_png("palette%d.png" % depth, 3, depth, indices, palette=palette)
        # Fewer alpha entries than colours: the rest stay opaque.
        alphas = bytes([0, 128, 255, 64, 200][:max(1, min(count - 1, 5))])
        write_png("palette%dtrns.png" % depth, 3, depth, indices, palette=palette, trns=alphas)
    write_png("grey8trns.png", 0, 8, image(lambda x, y: ((x * 40 + y) % 256,)), trns=struct.pack(">H", 40))
    write_png("rgb8trns.png", 2, 8, image(lambda x, y: ((x % 3) * 100, 50, (y % 2) * 100)),
              trns=struct.pack(">HHH", 100, 50, 100))
    write_png("interlaced_rgba8.png", 6, 8, image(lambda x, y: ((x * 19) % 256, (y * 37) % 256, (x * y * 7) % 256,
                                                                 255 if (x + y) % 3 else 90)), interlace=True)
    write_png("interlaced_grey2.png", 0, 2, image(lambda x, y: ((x + 2 * y) % 4,)), interlace=True)
    write_png("interlaced_palette4trns.png", 3, 4, image(lambda x, y: ((x * 5 + y) % 12,)),
              palette=[(i * 20, 255 - i * 20, i * 7) for i in range(12)], trns=bytes([255, 0, 77]), interlace=True)
    write_png("interlaced_rgb16.png", 2, 16, image(lambda x, y: (wide((x * 19) % 256, x), wide((y * 37) % 256, y),
                                                                  wide((x * y * 7) % 256, 3))), interlace=True)


if __name__ == "__main__":
    main()
