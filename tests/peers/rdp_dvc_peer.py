"""rdp_dvc_peer.py - the server side of "drdynvc" (MS-RDPEDYC) for rdp-scripted-server.py.

Written from MS-RDPEDYC and MS-RDPEDISP.  The scripted server loads it and calls attach(server);
it adds these session steps (see tests/support/RDPScriptedServer.h for the others):

  {"step": "dvc-caps", "version": 1}          a capabilities request (versions 2 and 3 carry
                                              four priority charges 1, 2, 3, 4)
  {"step": "dvc-create", "id": 5, "name": "Microsoft::Windows::RDS::DisplayControl"}
                                              a create request (the id is written in the
                                              smallest field that holds it)
  {"step": "dvc-data", "id": 5, "hex": "05000000...", "chunk": 8}
                                              the bytes as one DATA PDU, or, when "chunk" is
                                              smaller than the data, as DATA_FIRST and DATA PDUs
                                              of at most "chunk" data bytes each
  {"step": "dvc-close", "id": 5}              a close request

and logs, one line each, what the client sends on "drdynvc":

  dvc-caps-response version=N
  dvc-create-response id=N status=0x0|0xffffffff
  dvc-data id=N bytes=N pdus=N hex=...         a reassembled message (hex of at most 64 bytes)
  disp-layout id=N monitors=N width=W height=H primary=F (a DISPLAYCONTROL_MONITOR_LAYOUT; the
                                              first monitor's size)
  disp-monitor id=N index=I flags=F left=L top=T width=W height=H physical=WxH orientation=O
               scale=DESKTOP/DEVICE               each monitor of that layout, after it
  dvc-error what=TEXT
  sent dvc-caps version=N | sent dvc-create id=N channel=NAME | sent dvc-data id=N bytes=N pdus=N |
  sent dvc-close id=N
"""

import struct

CHANNEL_FLAG_FIRST = 0x01
CHANNEL_FLAG_LAST = 0x02
CHUNK = 1600


def id_field(value):
    if value <= 0xFF:
        return 0, struct.pack("<B", value)
    if value <= 0xFFFF:
        return 1, struct.pack("<H", value)
    return 2, struct.pack("<I", value)


def read_field(data, at, code):
    size = {0: 1, 1: 2}.get(code, 4)
    if at + size > len(data):
        raise ValueError("field past the PDU")
    fmt = {1: "<B", 2: "<H", 4: "<I"}[size]
    return struct.unpack_from(fmt, data, at)[0], at + size


class DynVCPeer:
    def __init__(self, server):
        self.server = server
        self.inbound = b""          # the static channel message being reassembled
        self.messages = {}          # channel id -> [total, bytes, pdus]

    # --- the server side, sending

    def channel_id(self):
        conn = self.server.conn
        return next((cid for name, cid in conn.channels if name == "drdynvc"), 0)

    def send_pdu(self, pdu):
        cid = self.channel_id()
        if not cid:
            self.server.log.line("dvc-error", what="the client offered no drdynvc channel")
            return
        for at in range(0, len(pdu), CHUNK):
            flags = (CHANNEL_FLAG_FIRST if at == 0 else 0) | (CHANNEL_FLAG_LAST if at + CHUNK >= len(pdu) else 0)
            self.server.conn.send_channel(cid, struct.pack("<II", len(pdu), flags) + pdu[at:at + CHUNK])

    def step_dvc_caps(self, step):
        version = int(step.get("version", 1))
        pdu = struct.pack("<BBH", 0x50, 0, version)
        if version in (2, 3):
            pdu += struct.pack("<HHHH", 1, 2, 3, 4)
        self.send_pdu(pdu)
        self.server.log.line("sent dvc-caps", version=version)

    def step_dvc_create(self, step):
        code, field = id_field(int(step["id"]))
        self.send_pdu(bytes([0x10 | code]) + field + step["name"].encode("ascii") + b"\0")
        self.server.log.line("sent dvc-create", id=int(step["id"]), channel=step["name"])

    def step_dvc_data(self, step):
        cid = int(step["id"])
        data = bytes.fromhex(step.get("hex", ""))
        chunk = int(step.get("chunk", 1590))
        code, field = id_field(cid)
        pdus = 0
        if len(data) <= chunk:
            self.send_pdu(bytes([0x30 | code]) + field + data)
            pdus = 1
        else:
            sp, length = id_field(len(data))
            self.send_pdu(bytes([0x20 | sp << 2 | code]) + field + length + data[:chunk])
            pdus = 1
            for at in range(chunk, len(data), chunk):
                self.send_pdu(bytes([0x30 | code]) + field + data[at:at + chunk])
                pdus += 1
        self.server.log.line("sent dvc-data", id=cid, bytes=len(data), pdus=pdus)

    def step_dvc_close(self, step):
        code, field = id_field(int(step["id"]))
        self.send_pdu(bytes([0x40 | code]) + field)
        self.server.log.line("sent dvc-close", id=int(step["id"]))

    # --- the client's PDUs

    def on_channel_data(self, data):
        if len(data) < 8:
            self.server.log.line("dvc-error", what="channel chunk without its header")
            return
        total, flags = struct.unpack_from("<II", data)
        if flags & CHANNEL_FLAG_FIRST:
            self.inbound = b""
        self.inbound += data[8:]
        if not flags & CHANNEL_FLAG_LAST:
            return
        pdu, self.inbound = self.inbound, b""
        if len(pdu) != total:
            self.server.log.line("dvc-error", what="message of %d bytes announced as %d" % (len(pdu), total))
        try:
            self.on_pdu(pdu)
        except (ValueError, struct.error) as e:
            self.server.log.line("dvc-error", what=str(e))

    def on_pdu(self, pdu):
        if not pdu:
            raise ValueError("empty drdynvc PDU")
        header = pdu[0]
        cmd, sp, code = header >> 4, (header >> 2) & 3, header & 3
        log = self.server.log
        if cmd == 0x05:
            if len(pdu) != 4:
                raise ValueError("capabilities response of %d bytes" % len(pdu))
            log.line("dvc-caps-response", version=struct.unpack_from("<H", pdu, 2)[0])
            return
        cid, at = read_field(pdu, 1, code)
        if cmd == 0x01:
            if len(pdu) != at + 4:
                raise ValueError("create response of %d bytes" % len(pdu))
            log.line("dvc-create-response", id=cid, status="0x%x" % struct.unpack_from("<I", pdu, at)[0])
        elif cmd == 0x02:
            total, at = read_field(pdu, at, sp)
            if len(pdu) > 1600:
                raise ValueError("DATA_FIRST of %d bytes" % len(pdu))
            self.messages[cid] = [total, pdu[at:], 1]
            self.check_message(cid)
        elif cmd == 0x03:
            if cid in self.messages:
                self.messages[cid][1] += pdu[at:]
                self.messages[cid][2] += 1
                self.check_message(cid)
            else:
                self.on_message(cid, pdu[at:], 1)
        else:
            raise ValueError("client sent drdynvc command %d" % cmd)

    def check_message(self, cid):
        total, data, pdus = self.messages[cid]
        if len(data) > total:
            del self.messages[cid]
            raise ValueError("channel %d: %d bytes past the announced %d" % (cid, len(data), total))
        if len(data) == total:
            del self.messages[cid]
            self.on_message(cid, data, pdus)

    def on_message(self, cid, data, pdus):
        log = self.server.log
        log.line("dvc-data", id=cid, bytes=len(data), pdus=pdus, hex=data[:64].hex())
        # A display control monitor layout (MS-RDPEDISP 2.2.2.2).
        if len(data) >= 16 and struct.unpack_from("<I", data)[0] == 2:
            pdu_type, length, size, count = struct.unpack_from("<IIII", data)
            if length != len(data) or size != 40 or length != 16 + 40 * count or count == 0:
                raise ValueError("bad monitor layout: length %d size %d count %d" % (length, size, count))
            flags, _, _, width, height = struct.unpack_from("<IIIII", data, 16)
            log.line("disp-layout", id=cid, monitors=count, width=width, height=height, primary=flags)
            for index in range(count):
                fields = struct.unpack_from("<IiiIIIIIII", data, 16 + 40 * index)
                log.line("disp-monitor", id=cid, index=index, flags=fields[0], left=fields[1], top=fields[2],
                         width=fields[3], height=fields[4], physical="%dx%d" % (fields[5], fields[6]),
                         orientation=fields[7], scale="%d/%d" % (fields[8], fields[9]))


def attach(server):
    peer = DynVCPeer(server)
    server.extra_steps.update({
        "dvc-caps": peer.step_dvc_caps,
        "dvc-create": peer.step_dvc_create,
        "dvc-data": peer.step_dvc_data,
        "dvc-close": peer.step_dvc_close,
    })
    server.channel_handlers["drdynvc"] = peer.on_channel_data
