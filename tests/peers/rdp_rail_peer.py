"""rdp_rail_peer.py - the server side of RemoteApp (MS-RDPERP) for rdp-scripted-server.py.

Written from MS-RDPERP.  The "rail" static channel carries the handshake and the client's
requests; the windows go to the client as window information orders (alternate secondary
order type 0x0B) in fast-path orders updates.  Steps:

  {"step": "rail-handshake", "build": 9600, "timeout": 20}
      HANDSHAKE, then waits for the client's EXEC (its handshake, status and system parameters
      come first) and logs each.
  {"step": "rail-exec-result", "result": 0}         EXEC_RESULT for the program the client asked for
  {"step": "rail-window", "id": 5, "title": "Notes", "x": 40, "y": 50, "width": 300, "height": 200,
   "style": 0x00C00000, "new": true}                 a window order (new, or an update)
  {"step": "rail-icon", "id": 5, "size": 16, "big": true}
      a 32-bit icon of rail_icon_pixel(x, y) (rows bottom up, as the order carries them)
  {"step": "rail-notify", "window": 5, "icon": 3, "tip": "Updates", "size": 16}  a new notify icon
  {"step": "rail-window-delete", "id": 5}

Its log lines: "rail handshake build=N", "rail client-status flags=0x..", "rail sysparam param=0x.." (with
left=N top=N right=N bottom=N for the work area, 0x2f),
"rail exec flags=0x.. program=TEXT dir=TEXT args=TEXT", "rail window-move id=N left=N top=N right=N
bottom=N", "rail syscommand id=N command=0x..", "rail activate id=N enabled=N", "rail notify-event
id=N icon=N message=0x..", "rail other type=0x..", "rail-error what=TEXT", "sent rail-...".
"""

import struct
import time

CHANNEL_FLAG_FIRST = 0x01
CHANNEL_FLAG_LAST = 0x02
CHUNK = 1600


def rail_icon_pixel(x, y):
    """The known picture of rail-icon (x, y from the top left): (b, g, r, a)."""
    return (x * 16) & 0xFF, (y * 16) & 0xFF, 0x80, 0xFF


def utf16(text):
    data = text.encode("utf-16-le")
    return struct.pack("<H", len(data)) + data


def window_order(fields, body):
    return struct.pack("<BHI", 0x2E, 1 + 2 + 4 + len(body), fields) + body


def icon_info(cache_entry, cache_id, size):
    rows = []
    for y in reversed(range(size)):
        rows.append(b"".join(bytes(rail_icon_pixel(x, y)) for x in range(size)))
    color = b"".join(rows)
    mask = b"\x00" * (((size + 31) // 32) * 4 * size)
    return struct.pack("<HBBHHHH", cache_entry, cache_id, 32, size, size, len(mask), len(color)) + mask + color


def text_of(data):
    return data.decode("utf-16-le", "replace").rstrip("\0")


class RailPeer:
    def __init__(self, server):
        self.server = server
        self.message = b""
        self.total = 0
        self.exec_seen = False

    def log(self, name, **fields):
        self.server.log.line(name, **fields)

    def channel(self):
        return next((cid for name, cid in self.server.conn.channels if name == "rail"), None)

    def send(self, order_type, body):
        channel = self.channel()
        if channel is None:
            raise ValueError("the client offered no rail channel")
        message = struct.pack("<HH", order_type, 4 + len(body)) + body
        self.server.conn.send_channel(channel, struct.pack("<II", len(message), CHANNEL_FLAG_FIRST | CHANNEL_FLAG_LAST)
                                      + message)

    def send_orders(self, *orders):
        self.server.send_fast_path(0x0, struct.pack("<H", len(orders)) + b"".join(orders))

    # --- steps -----------------------------------------------------------------------------

    def step_handshake(self, step):
        self.send(0x0005, struct.pack("<I", int(step.get("build", 9600))))
        self.log("sent rail-handshake")
        deadline = time.monotonic() + float(step.get("timeout", 20))
        try:
            while not self.exec_seen:
                self.server.read_one(deadline)
        except Exception as e:
            if type(e).__name__ != "WaitOver":
                raise
            self.log("rail-error", what="no execute request")

    def step_exec_result(self, step):
        name = "notes.exe".encode("utf-16-le")
        self.send(0x0080, struct.pack("<HHIHH", 0, int(step.get("result", 0)), int(step.get("raw", 0)), 0, len(name))
                  + name)
        self.log("sent rail-exec-result")

    def step_window(self, step):
        fields = 0x01000000 | (0x10000000 if step.get("new", True) else 0)
        body = struct.pack("<I", int(step.get("id", 1)))
        if "style" in step or step.get("new", True):
            fields |= 0x08
            body += struct.pack("<II", int(step.get("style", 0x00C00000)), int(step.get("exstyle", 0)))
        if step.get("new", True) or "show" in step:
            fields |= 0x10
            body += struct.pack("<B", int(step.get("show", 5)))
        if "title" in step:
            fields |= 0x04
            body += utf16(step["title"])
        if "x" in step:
            fields |= 0x800
            body += struct.pack("<ii", int(step["x"]), int(step["y"]))
        if "width" in step:
            fields |= 0x400
            body += struct.pack("<II", int(step["width"]), int(step["height"]))
        self.send_orders(window_order(fields, body))
        self.log("sent rail-window", id=step.get("id", 1))

    def step_icon(self, step):
        fields = 0x01000000 | 0x40000000 | (0x2000 if step.get("big", True) else 0)
        body = struct.pack("<I", int(step.get("id", 1))) + icon_info(0, 0, int(step.get("size", 16)))
        self.send_orders(window_order(fields, body))
        self.log("sent rail-icon", id=step.get("id", 1))

    def step_notify(self, step):
        fields = 0x02000000 | 0x10000000 | 0x40000000 | 0x01
        body = struct.pack("<II", int(step.get("window", 1)), int(step.get("icon", 1)))
        body += utf16(step.get("tip", ""))
        body += icon_info(1, 0, int(step.get("size", 16)))
        self.send_orders(window_order(fields, body))
        self.log("sent rail-notify", icon=step.get("icon", 1))

    def step_window_delete(self, step):
        self.send_orders(window_order(0x01000000 | 0x20000000, struct.pack("<I", int(step.get("id", 1)))))
        self.log("sent rail-window-delete", id=step.get("id", 1))

    # --- the client's PDUs -----------------------------------------------------------------

    def on_channel_data(self, data):
        if len(data) < 8:
            self.log("rail-error", what="chunk without its header")
            return
        total, flags = struct.unpack_from("<II", data)
        if flags & CHANNEL_FLAG_FIRST:
            self.message = b""
            self.total = total
        self.message += data[8:]
        if not flags & CHANNEL_FLAG_LAST:
            return
        message, self.message = self.message, b""
        if len(message) != self.total or len(message) < 4:
            self.log("rail-error", what="message of %d bytes, %d announced" % (len(message), self.total))
            return
        order_type, length = struct.unpack_from("<HH", message)
        if length != len(message):
            self.log("rail-error", what="orderLength %d of a %d-byte PDU" % (length, len(message)))
            return
        self.on_pdu(order_type, message[4:])

    def on_pdu(self, order_type, body):
        try:
            if order_type == 0x0005:
                self.log("rail handshake", build=struct.unpack_from("<I", body)[0])
            elif order_type == 0x000B:
                self.log("rail client-status", flags="0x%x" % struct.unpack_from("<I", body)[0])
            elif order_type == 0x0003:
                param = struct.unpack_from("<I", body)[0]
                if param == 0x2F and len(body) >= 12:
                    left, top, right, bottom = struct.unpack_from("<hhhh", body, 4)
                    self.log("rail sysparam", param="0x%x" % param, left=left, top=top, right=right, bottom=bottom)
                else:
                    self.log("rail sysparam", param="0x%x" % param)
            elif order_type == 0x0001:
                flags, exe, wd, args = struct.unpack_from("<HHHH", body)
                if 8 + exe + wd + args != len(body):
                    self.log("rail-error", what="EXEC lengths %d+%d+%d of %d bytes" % (exe, wd, args, len(body) - 8))
                at = 8
                strings = []
                for n in (exe, wd, args):
                    strings.append(text_of(body[at:at + n]))
                    at += n
                self.log("rail exec", flags="0x%x" % flags, program=strings[0] or "-", dir=strings[1] or "-",
                         args=strings[2] or "-")
                self.exec_seen = True
            elif order_type == 0x0008:
                wid, left, top, right, bottom = struct.unpack_from("<Ihhhh", body)
                self.log("rail window-move", id=wid, left=left, top=top, right=right, bottom=bottom)
            elif order_type == 0x0004:
                wid, command = struct.unpack_from("<IH", body)
                self.log("rail syscommand", id=wid, command="0x%x" % command)
            elif order_type == 0x0002:
                wid, enabled = struct.unpack_from("<IB", body)
                self.log("rail activate", id=wid, enabled=enabled)
            elif order_type == 0x0006:
                wid, icon, message = struct.unpack_from("<III", body)
                self.log("rail notify-event", id=wid, icon=icon, message="0x%x" % message)
            else:
                self.log("rail other", type="0x%x" % order_type)
        except struct.error:
            self.log("rail-error", what="PDU 0x%x of %d bytes" % (order_type, len(body)))


def attach(server):
    peer = RailPeer(server)
    server.extra_steps.update({
        "rail-handshake": peer.step_handshake,
        "rail-exec-result": peer.step_exec_result,
        "rail-window": peer.step_window,
        "rail-icon": peer.step_icon,
        "rail-notify": peer.step_notify,
        "rail-window-delete": peer.step_window_delete,
    })
    server.channel_handlers["rail"] = peer.on_channel_data
