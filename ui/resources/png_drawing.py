"""What the folders' make_images.py scripts share: an RGBA PNG writer and the coverage of a shape
sampled on a grid inside each pixel."""
import struct
import zlib


def png(path, width, height, pixel):
    """Writes path from pixel(x, y) -> (r, g, b, a), asked at each pixel's centre."""
    rows = b""
    for y in range(height):
        rows += b"\0" + b"".join(bytes(pixel(x + 0.5, y + 0.5)) for x in range(width))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def coverage(inside, x, y, samples=4):
    """The share of samples x samples points of the pixel around (x, y) that inside(x, y) accepts."""
    hits = 0
    for i in range(samples):
        for j in range(samples):
            if inside(x - 0.5 + (i + 0.5) / samples, y - 0.5 + (j + 0.5) / samples):
                hits += 1
    return hits / (samples * samples)


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r
