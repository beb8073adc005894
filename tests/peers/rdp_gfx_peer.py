"""rdp_gfx_peer.py - the server side of the graphics pipeline (MS-RDPEGFX) for rdp-scripted-server.py.

Written from MS-RDPEGFX.  It rides on the "drdynvc" peer (rdp_dvc_peer.py, loaded before it):
the channel is opened with a "dvc-create" step for "Microsoft::Windows::RDS::Graphics", and each
step below sends its PDUs as one message, a single uncompressed ZGFX segment, on that channel:

  {"step": "gfx-caps-confirm", "id": 7, "version": 524292}   a CAPS_CONFIRM (flags 0)
  {"step": "gfx-reset", "id": 7, "width": 1024, "height": 768}  a RESET_GRAPHICS, one monitor
                                              ("monitors": [[left, top, right, bottom, flags]...]
                                              for others)
  {"step": "gfx-create-surface", "id": 7, "surface": 1, "width": 64, "height": 64}
                                              CREATE_SURFACE (XRGB) and MAP_SURFACE_TO_OUTPUT at 0,0
  {"step": "gfx-solid-fill", "id": 7, "surface": 1, "frame": 1, "rect": [0, 0, 32, 32],
   "pixel": "ff000000"}                       START_FRAME, SOLID_FILL, END_FRAME
  {"step": "gfx-frames", "id": 7, "first": 2, "count": 3}  empty frames (START_FRAME, END_FRAME)

gfx-create-surface also takes "x", "y" (the output origin) and "map": false (not mapped). These
send START_FRAME, the PDU and END_FRAME for their "frame":

  {"step": "gfx-surface-to-surface", "id": 7, "frame": 3, "src": 2, "dst": 1, "rect": [0, 0, 32, 32],
   "points": [[8, 8]]}
  {"step": "gfx-surface-to-cache", "id": 7, "frame": 4, "surface": 1, "slot": 5, "rect": [0, 0, 8, 8]}
  {"step": "gfx-cache-to-surface", "id": 7, "frame": 5, "surface": 1, "slot": 5, "points": [[0, 40]]}
  {"step": "gfx-planar", "id": 7, "frame": 6, "surface": 1, "rect": [40, 44, 56, 60]}
                                              WIRE_TO_SURFACE_1 with a raw planar picture
                                              (no alpha) of pattern_pixel(x, y) for x, y inside
                                              the rectangle, counted from its corner

  {"step": "gfx-avc444", "id": 7, "frame": 8, "surface": 1, "rect": [0, 0, 64, 64], "lc": 0,
   "v2": false, "frames": 1}
                                              one frame (START_FRAME, WIRE_TO_SURFACE_1, END_FRAME)
                                              for each of "frames" H.264 pictures of avc_pixel over
                                              the rectangle, encoded by ffmpeg's libx264 in
                                              full-range BT.709 as the pipeline's pictures are (every
                                              picture an IDR with its parameter sets), as AVC444
                                              (codec 14) or AVC444v2 (15) with layout code "lc": 0
                                              both pictures (the auxiliary one is the same stream),
                                              1 the main picture only, 2 one auxiliary picture;
                                              "frame" counts up from its value

  {"step": "gfx-avc420", "id": 7, "frame": 9, "surface": 1, "rect": [0, 0, 64, 64], "frames": 1}
                                              the same pictures as AVC420 (codec 11), coded in
                                              full-range BT.709 (the colours MS-RDPEGFX gives
                                              AVC420); the picture covers "rect" (its size), and
                                              "regions": [[left, top, right, bottom], ...] (in
                                              the surface; default the rectangle itself) are
                                              the metablock's region rectangles. With "phase": N
                                              the picture is phase_pixel(x, y, N) of the
                                              surface's x, y instead, so that pictures of other
                                              phases or places differ where they should;
                                              "profile": "main" codes them in the main profile;
                                              "files": [path, ...] sends those files' access units
                                              instead, one picture each (pictures recorded from
                                              another server)

  {"step": "gfx-wire", "id": 7, "frame": 10, "surface": 1, "codec": 8, "format": 32,
   "rect": [0, 0, 16, 16], "hex": "..."}      WIRE_TO_SURFACE_1 carrying the test's own bitmap data
  {"step": "gfx-wire2", "id": 7, "frame": 11, "surface": 1, "codec": 9, "context": 1,
   "format": 32, "hex": "..."}                WIRE_TO_SURFACE_2 likewise

  {"step": "gfx-map-window", "id": 7, "surface": 1, "window": 5, "width": 64, "height": 64}
                                              MAP_SURFACE_TO_WINDOW: the surface is shown in the
                                              RemoteApp window with that id

and logs, one line each, what the client sends on that channel:

  gfx-caps-advertise id=N sets=N versions=0x80004,...   (the sets' flags must all be 0 with
                                              capsDataLength 4, else gfx-error)
  gfx-frame-ack id=N frame=F total=T queue=Q
  gfx-error what=TEXT
"""

import struct
import subprocess

CHANNEL_NAME = "Microsoft::Windows::RDS::Graphics"


def pdu(cmd, body):
    return struct.pack("<HHI", cmd, 0, 8 + len(body)) + body


def start_frame(frame):
    return pdu(11, struct.pack("<II", 0, frame))


def end_frame(frame):
    return pdu(12, struct.pack("<I", frame))


def pattern_pixel(x, y):
    """The known picture of gfx-planar: (r, g, b) of the pixel at x, y of the rectangle."""
    return (x * 7) & 0xFF, (y * 13) & 0xFF, ((x + y) * 3) & 0xFF


def avc_pixel(x, y):
    """The known picture of gfx-avc444: smooth ramps that survive 4:2:0 and lossy coding."""
    return (x * 3 + 20) & 0xFF, (y * 3 + 40) & 0xFF, ((x + y) + 60) & 0xFF


def phase_pixel(x, y, phase):
    """The picture of a phased gfx-avc420 at the surface's x, y (below 128 x 96 every phase up to
    3 stays in range): smooth, with red and blue moving apart from one phase to the next."""
    return 10 + x + 35 * phase, 20 + 2 * y, 230 - (x + y) // 2 - 30 * phase


def h264_pictures(width, height, count, full_range_709=False, pixel=avc_pixel, profile="baseline"):
    """count H.264 access units (Annex B) of pixel(x, y), each an IDR with its SPS and PPS; in
    studio-range BT.601 unless full_range_709; "main" streams use CABAC, as screen servers'
    encoders do (the fastest preset alone would make them baseline)."""
    raw = bytes(c for _ in range(count) for y in range(height) for x in range(width) for c in pixel(x, y))
    colours = ["-pix_fmt", "yuv420p"]
    if full_range_709:
        colours = ["-vf", "scale=out_color_matrix=bt709:out_range=full", "-pix_fmt", "yuvj420p"]
    stream = subprocess.run(
        ["ffmpeg", "-hide_banner", "-loglevel", "error", "-f", "rawvideo", "-pix_fmt", "rgb24",
         "-s", "%dx%d" % (width, height), "-r", "30", "-i", "-", "-c:v", "libx264", "-profile:v", profile,
         "-preset", "ultrafast", "-tune", "zerolatency", "-qp", "8"] + colours +
        ["-x264-params", "keyint=1:repeat-headers=1" + (":cabac=1" if profile != "baseline" else ""), "-f", "h264", "-"],
        input=raw, stdout=subprocess.PIPE, check=True, timeout=60).stdout
    # Split before every SPS (NAL type 7): one access unit each.
    starts = []
    at = stream.find(b"\0\0\1")
    while at >= 0:
        begin = at - 1 if at > 0 and stream[at - 1] == 0 else at
        if stream[at + 3] & 0x1F == 7:
            starts.append(begin)
        at = stream.find(b"\0\0\1", at + 3)
    starts.append(len(stream))
    return [stream[starts[i]:starts[i + 1]] for i in range(len(starts) - 1)]


def metablock(rect, regions=None):
    """A metablock of the region rectangles (default the one rectangle), each at qp 22, quality 100."""
    regions = regions if regions is not None else [rect]
    return struct.pack("<I", len(regions)) + b"".join(
        struct.pack("<HHHH", *[int(v) for v in r]) for r in regions) + struct.pack("<BB", 22, 100) * len(regions)


def planar_raw(width, height):
    planes = [bytes(pattern_pixel(x, y)[c] for y in range(height) for x in range(width)) for c in range(3)]
    return b"\x20" + b"".join(planes) + b"\0"


def points(step):
    pts = step.get("points", [[0, 0]])
    return struct.pack("<H", len(pts)) + b"".join(struct.pack("<HH", int(x), int(y)) for x, y in pts)


class GfxPeer:
    def __init__(self, server, dvc):
        self.server = server
        self.dvc = dvc

    def send(self, step, pdus):
        # A single segment (0xE0) of the RDP8 type (0x04), not compressed.
        self.dvc.step_dvc_data({"id": int(step["id"]), "hex": (b"\xe0\x04" + pdus).hex()})

    def step_gfx_caps_confirm(self, step):
        self.send(step, pdu(19, struct.pack("<III", int(step.get("version", 0x80004)), 4, 0)))

    def step_gfx_reset(self, step):
        width, height = int(step.get("width", 1024)), int(step.get("height", 768))
        # Monitors as [left, top, right, bottom, flags]; one primary monitor over the desktop
        # unless given. The PDU is padded to 340 bytes.
        monitors = step.get("monitors", [[0, 0, width, height, 1]])
        body = struct.pack("<III", width, height, len(monitors))
        body += b"".join(struct.pack("<iiiiI", *[int(v) for v in m]) for m in monitors)
        self.send(step, pdu(14, body + b"\0" * (332 - len(body))))

    def step_gfx_create_surface(self, step):
        surface = int(step.get("surface", 1))
        body = struct.pack("<HHHB", surface, int(step.get("width", 64)), int(step.get("height", 64)), 0x20)
        mapping = b""
        if step.get("map", True):
            mapping = pdu(15, struct.pack("<HHII", surface, 0, int(step.get("x", 0)), int(step.get("y", 0))))
        self.send(step, pdu(9, body) + mapping)

    def framed(self, step, body):
        frame = int(step.get("frame", 1))
        self.send(step, start_frame(frame) + body + end_frame(frame))

    def step_gfx_surface_to_surface(self, step):
        rect = struct.pack("<HHHH", *[int(v) for v in step["rect"]])
        self.framed(step, pdu(5, struct.pack("<HH", int(step["src"]), int(step["dst"])) + rect + points(step)))

    def step_gfx_surface_to_cache(self, step):
        rect = struct.pack("<HHHH", *[int(v) for v in step["rect"]])
        body = struct.pack("<HQH", int(step.get("surface", 1)), 0x1234, int(step["slot"])) + rect
        self.framed(step, pdu(6, body))

    def step_gfx_cache_to_surface(self, step):
        body = struct.pack("<HH", int(step["slot"]), int(step.get("surface", 1))) + points(step)
        self.framed(step, pdu(7, body))

    def step_gfx_planar(self, step):
        left, top, right, bottom = [int(v) for v in step["rect"]]
        data = planar_raw(right - left, bottom - top)
        body = struct.pack("<HHBHHHHI", int(step.get("surface", 1)), 10, 0x20, left, top, right, bottom, len(data))
        self.framed(step, pdu(1, body + data))

    def step_gfx_avc444(self, step):
        left, top, right, bottom = [int(v) for v in step.get("rect", [0, 0, 64, 64])]
        lc = int(step.get("lc", 0))
        codec = 15 if step.get("v2", False) else 14
        frame = int(step.get("frame", 1))
        for picture in h264_pictures(right - left, bottom - top, int(step.get("frames", 1)), True):
            block = metablock((left, top, right, bottom))
            first = block + picture
            data = struct.pack("<I", len(first) | lc << 30) + first
            if lc == 0:
                data += block + picture
            body = struct.pack("<HHBHHHHI", int(step.get("surface", 1)), codec, 0x20, left, top, right, bottom,
                               len(data))
            self.send(step, start_frame(frame) + pdu(1, body + data) + end_frame(frame))
            frame += 1

    def step_gfx_avc420(self, step):
        left, top, right, bottom = [int(v) for v in step.get("rect", [0, 0, 64, 64])]
        frame = int(step.get("frame", 1))
        pixel = avc_pixel
        if "phase" in step:
            phase = int(step["phase"])
            pixel = lambda x, y: phase_pixel(left + x, top + y, phase)  # noqa: E731
        regions = step.get("regions")
        if "files" in step:
            # Pictures recorded from another server, one access unit (Annex B) a file.
            pictures = [open(path, "rb").read() for path in step["files"]]
        else:
            pictures = h264_pictures(right - left, bottom - top, int(step.get("frames", 1)), True, pixel,
                                     step.get("profile", "baseline"))
        for picture in pictures:
            data = metablock((left, top, right, bottom), regions) + picture
            body = struct.pack("<HHBHHHHI", int(step.get("surface", 1)), 11, 0x20, left, top, right, bottom,
                               len(data))
            self.send(step, start_frame(frame) + pdu(1, body + data) + end_frame(frame))
            frame += 1

    def step_gfx_wire(self, step):
        left, top, right, bottom = [int(v) for v in step["rect"]]
        data = bytes.fromhex(step["hex"])
        body = struct.pack("<HHBHHHHI", int(step.get("surface", 1)), int(step["codec"]), int(step.get("format", 0x20)),
                           left, top, right, bottom, len(data))
        self.framed(step, pdu(1, body + data))

    def step_gfx_wire2(self, step):
        data = bytes.fromhex(step["hex"])
        body = struct.pack("<HHIBI", int(step.get("surface", 1)), int(step.get("codec", 9)),
                           int(step.get("context", 1)), int(step.get("format", 0x20)), len(data))
        self.framed(step, pdu(2, body + data))

    def step_gfx_map_window(self, step):
        body = struct.pack("<HQII", int(step.get("surface", 1)), int(step["window"]), int(step.get("width", 64)),
                           int(step.get("height", 64)))
        self.send(step, pdu(21, body))

    def step_gfx_solid_fill(self, step):
        frame = int(step.get("frame", 1))
        left, top, right, bottom = [int(v) for v in step.get("rect", [0, 0, 16, 16])]
        pixel = bytes.fromhex(step.get("pixel", "ff000000"))
        fill = pdu(4, struct.pack("<H", int(step.get("surface", 1))) + pixel + struct.pack("<HHHHH", 1, left, top,
                                                                                         right, bottom))
        self.send(step, start_frame(frame) + fill + end_frame(frame))

    def step_gfx_frames(self, step):
        first = int(step.get("first", 1))
        pdus = b"".join(start_frame(f) + end_frame(f) for f in range(first, first + int(step.get("count", 1))))
        self.send(step, pdus)

    def on_message(self, cid, data):
        log = self.server.log
        at = 0
        while at + 8 <= len(data):
            cmd, _, length = struct.unpack_from("<HHI", data, at)
            if length < 8 or at + length > len(data):
                log.line("gfx-error", what="pduLength %d at %d of %d" % (length, at, len(data)))
                return
            body = data[at + 8:at + length]
            if cmd == 18:
                count = struct.unpack_from("<H", body)[0]
                if len(body) != 2 + 12 * count:
                    log.line("gfx-error", what="caps advertise of %d bytes for %d sets" % (len(body), count))
                    return
                sets = [struct.unpack_from("<III", body, 2 + 12 * i) for i in range(count)]
                if any(s[1] != 4 or s[2] != 0 for s in sets):
                    log.line("gfx-error", what="unexpected capability flags")
                log.line("gfx-caps-advertise", id=cid, sets=count, versions=",".join("0x%x" % s[0] for s in sets))
            elif cmd == 13:
                if len(body) != 12:
                    log.line("gfx-error", what="frame acknowledge of %d bytes" % len(body))
                    return
                queue, frame, total = struct.unpack_from("<III", body)
                log.line("gfx-frame-ack", id=cid, frame=frame, total=total, queue=queue)
            else:
                log.line("gfx-error", what="client sent cmdId %d" % cmd)
            at += length
        if at != len(data):
            log.line("gfx-error", what="%d bytes after the last PDU" % (len(data) - at))


def attach(server):
    dvc_step = server.extra_steps.get("dvc-data")
    if dvc_step is None:
        return  # no drdynvc peer: no graphics pipeline either
    dvc = dvc_step.__self__
    peer = GfxPeer(server, dvc)
    channel_ids = set()
    plain_create, plain_message = dvc.step_dvc_create, dvc.on_message

    # The dvc peer's own create and message handling stay as they are; the graphics channel's
    # messages are parsed as well.
    def create(step):
        if step.get("name") == CHANNEL_NAME:
            channel_ids.add(int(step["id"]))
        plain_create(step)

    def message(cid, data, pdus):
        plain_message(cid, data, pdus)
        if cid in channel_ids:
            peer.on_message(cid, data)

    dvc.on_message = message
    server.extra_steps["dvc-create"] = create
    server.extra_steps.update({
        "gfx-caps-confirm": peer.step_gfx_caps_confirm,
        "gfx-reset": peer.step_gfx_reset,
        "gfx-create-surface": peer.step_gfx_create_surface,
        "gfx-solid-fill": peer.step_gfx_solid_fill,
        "gfx-frames": peer.step_gfx_frames,
        "gfx-surface-to-surface": peer.step_gfx_surface_to_surface,
        "gfx-surface-to-cache": peer.step_gfx_surface_to_cache,
        "gfx-cache-to-surface": peer.step_gfx_cache_to_surface,
        "gfx-planar": peer.step_gfx_planar,
        "gfx-avc444": peer.step_gfx_avc444,
        "gfx-avc420": peer.step_gfx_avc420,
        "gfx-wire": peer.step_gfx_wire,
        "gfx-wire2": peer.step_gfx_wire2,
        "gfx-map-window": peer.step_gfx_map_window,
    })
