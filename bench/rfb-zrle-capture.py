#!/usr/bin/env python3
"""rfb-zrle-capture.py PCAP OUT: the ZRLE rectangles a VNC server sent in a captured session.

Reads a tcpdump capture (classic pcap, Ethernet or Linux cooked framing, IPv4) of one session
without encryption (security type None or VNC authentication), takes the direction that the
server wrote, walks its messages from the handshake on and writes every FramebufferUpdate's ZRLE
rectangles, in order, for RFBDecoderBench (RFBDECODERBENCH_CAPTURE): the magic "VLZRLE1\\n",
the desktop's width and height (u16, big-endian), the pixel format in force (16 bytes, as on the
wire), then the updates as the server sent them with only their ZRLE rectangles. The walk ends
at the first message or rectangle it cannot size; what came before is kept.

    nsenter -t BENCH_PID -n tcpdump -i lo -w session.pcap 'tcp'   # while the session runs
    bench/rfb-zrle-capture.py session.pcap session.zrle
"""
import struct
import sys
import zlib


def packets(path):
    data = open(path, 'rb').read()
    magic = data[:4]
    if magic in (b'\xd4\xc3\xb2\xa1', b'\x4d\x3c\xb2\xa1'):
        endian = '<'
    elif magic in (b'\xa1\xb2\xc3\xd4', b'\xa1\xb2\x3c\x4d'):
        endian = '>'
    else:
        sys.exit('not a classic pcap file (write it with tcpdump -w)')
    link = struct.unpack(endian + 'I', data[20:24])[0]
    framing = {1: 14, 113: 16, 276: 20}.get(link)
    if framing is None:
        sys.exit('link type %d is not read here' % link)
    at = 24
    while at + 16 <= len(data):
        _, _, caught, _ = struct.unpack(endian + 'IIII', data[at:at + 16])
        frame = data[at + 16:at + 16 + caught]
        at += 16 + caught
        ip = frame[framing:]
        if len(ip) < 20 or ip[0] >> 4 != 4 or ip[9] != 6:
            continue
        header = (ip[0] & 15) * 4
        total = struct.unpack('>H', ip[2:4])[0]
        tcp = ip[header:total]
        if len(tcp) < 20:
            continue
        source_port, destination_port, seq = struct.unpack('>HHI', tcp[:8])
        payload = tcp[(tcp[12] >> 4) * 4:]
        flags = tcp[13]
        yield (ip[12:16], source_port, ip[16:20], destination_port), seq, flags, payload


def streams(path):
    """Each direction's bytes in order, from its SYN (or its first segment)."""
    segments, start = {}, {}
    for key, seq, flags, payload in packets(path):
        if flags & 0x02:
            start[key] = (seq + 1) & 0xFFFFFFFF
        if payload:
            segments.setdefault(key, []).append((seq, payload))
    out = {}
    for key, parts in segments.items():
        base = start.get(key, parts[0][0])
        ordered = sorted(((s - base) & 0xFFFFFFFF, p) for s, p in parts)
        buf = bytearray()
        for offset, p in ordered:
            if offset + len(p) <= len(buf):
                continue
            if offset > len(buf):
                break  # a hole: the capture lost a segment
            buf += p[len(buf) - offset:]
        out[key] = bytes(buf)
    return out


class Reader:
    def __init__(self, data):
        self.data, self.at = data, 0

    def take(self, n):
        if self.at + n > len(self.data):
            raise EOFError
        piece = self.data[self.at:self.at + n]
        self.at += n
        return piece

    def u8(self):
        return self.take(1)[0]

    def u16(self):
        return struct.unpack('>H', self.take(2))[0]

    def u32(self):
        return struct.unpack('>I', self.take(4))[0]

    def s32(self):
        return struct.unpack('>i', self.take(4))[0]


def client_choices(client):
    """The security type the client chose and the last pixel format it set."""
    r = Reader(client)
    r.take(12)
    chosen = r.u8()
    pixel_format = None
    try:
        if chosen == 2:
            r.take(16)
        r.u8()  # ClientInit's shared flag
        while True:
            kind = r.u8()
            if kind == 0:
                r.take(3)
                pixel_format = r.take(16)
            elif kind == 2:
                r.take(1)
                r.take(4 * r.u16())
            elif kind == 3:
                r.take(9)
            elif kind == 4:
                r.take(7)
            elif kind == 5:
                r.take(5)
            elif kind == 6:
                r.take(3)
                r.take(abs(r.s32()))
            else:
                break
    except EOFError:
        pass
    return chosen, pixel_format


def compact_length(r):
    n = 0
    for shift in (0, 7, 14):
        b = r.u8()
        n |= (b & (0x7F if shift < 14 else 0xFF)) << shift
        if shift < 14 and not b & 0x80:
            break
    return n


def skip_tight(r, w, h, pixel_format):
    """Steps over a Tight rectangle (servers send their solid areas so beside ZRLE)."""
    bpp = pixel_format[0] // 8
    depth = pixel_format[1]
    tpixel = 3 if bpp == 4 and depth == 24 else bpp
    control = r.u8() >> 4
    if control == 8:
        r.take(tpixel)
        return
    if control == 9:
        r.take(compact_length(r))
        return
    if control > 9:
        raise ValueError('Tight rectangle of control %d' % control)
    size = w * h * tpixel
    if control & 4:
        kind = r.u8()
        if kind == 1:
            colours = r.u8() + 1
            r.take(colours * tpixel)
            size = (w + 7) // 8 * h if colours == 2 else w * h
        elif kind != 0 and kind != 2:
            raise ValueError('Tight filter %d' % kind)
    if size < 12:
        r.take(size)
    else:
        r.take(compact_length(r))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    flows = streams(sys.argv[1])
    sessions = [(key, data) for key, data in flows.items() if data.startswith(b'RFB ')]
    if not sessions:
        sys.exit('no VNC session in the capture')
    # The server's direction of the session that carried the most.
    key, server = max(sessions, key=lambda item: len(item[1]))
    reverse = (key[2], key[3], key[0], key[1])
    chosen, pixel_format = client_choices(flows.get(reverse, b''))
    r = Reader(server)
    r.take(12)
    r.take(r.u8())
    if chosen == 2:
        r.take(16)
    elif chosen != 1:
        sys.exit('security type %d is not read here' % chosen)
    if r.u32() != 0:
        sys.exit('the server refused the session')
    width, height = r.u16(), r.u16()
    server_format = r.take(16)
    r.take(r.u32())
    pixel_format = pixel_format or server_format
    bpp = pixel_format[0] // 8
    out = bytearray(b'VLZRLE1\n' + struct.pack('>HH', width, height) + pixel_format)
    updates = rectangles = 0
    inflater = zlib.decompressobj()
    try:
        while True:
            kind = r.u8()
            if kind == 0:
                r.take(1)
                count = r.u16()
                kept = []
                index = 0
                while count == 0xFFFF or index < count:
                    index += 1
                    head = r.take(12)
                    x, y, w, h, encoding = struct.unpack('>HHHHi', head)
                    if encoding == 16:
                        payload = r.take(r.u32())
                        inflater.decompress(payload)
                        kept.append(head + struct.pack('>I', len(payload)) + payload)
                    elif encoding == 0:
                        r.take(w * h * bpp)
                    elif encoding == 7:
                        skip_tight(r, w, h, pixel_format)
                    elif encoding == 1:
                        r.take(4)
                    elif encoding == -239:
                        r.take(w * h * bpp + (w + 7) // 8 * h)
                    elif encoding == -240:
                        if w * h:
                            r.take(6 + 2 * ((w + 7) // 8) * h)
                    elif encoding in (-223, -232):
                        pass
                    elif encoding == -224:
                        break
                    elif encoding == -308:
                        screens = r.u8()
                        r.take(3 + 16 * screens)
                    elif encoding == -307:
                        r.take(r.u32())
                    else:
                        raise ValueError('rectangle of encoding %d' % encoding)
                if kept:
                    out += struct.pack('>BBH', 0, 0, len(kept)) + b''.join(kept)
                    updates += 1
                    rectangles += len(kept)
            elif kind == 1:
                r.take(3)
                r.take(6 * r.u16())
            elif kind == 2:
                pass
            elif kind == 3:
                r.take(3)
                r.take(abs(r.s32()))
            else:
                raise ValueError('server message %d' % kind)
    except EOFError:
        pass
    except ValueError as why:
        print('stopped at a %s' % why, file=sys.stderr)
    open(sys.argv[2], 'wb').write(out)
    print('%d updates, %d ZRLE rectangles, %d bytes, %d x %d at %d bits a pixel' %
          (updates, rectangles, len(out), width, height, 8 * bpp))


if __name__ == '__main__':
    main()
