#!/usr/bin/env python3
"""The remote file service of a VUNE session, for the tests: the "FILE" channel's messages
(type byte, zig-zag varint job id, body) answered over a folder of the test.

Importable (FileService(root, fault).handle(message) -> list of reply messages) and runnable on its
own, where each connection carries the channel's messages with a zv length in front:

  vune_files.py --dir RUN --root FOLDER [--fault NAME]

listens on 127.0.0.1 (the port goes to RUN/port) and logs to RUN/log. Remote paths are mapped
beneath FOLDER ("/" and "\\" both separate). Faults of a hostile service:
  oversized-read   every read reply carries more bytes than were asked for
  evil-names       a receive session offers "..", "/abs", "a/b" and "sub\\..\\..\\x" as names
  evil-link        a receive session offers a link to / named "hop" and then a file "hop"
  short-file       a receive session announces more bytes for a file than it sends, then finishes
  no-shares        the shares request fails
  huge-read-length every read reply declares 2^40 bytes and carries four
  huge-file-size   a receive session announces 2^62 bytes for a file, sends its bytes, then finishes
The one share offered is the whole folder, "Test folder" at "/".
"""
import argparse
import os
import socket
import stat
import struct
import sys
import threading


def zv(value):
    u = ((value << 1) ^ (value >> 63)) & 0xFFFFFFFFFFFFFFFF
    out = bytearray()
    while u >= 0x80:
        out.append((u & 0x7F) | 0x80)
        u >>= 7
    out.append(u)
    return bytes(out)


def read_zv(data, pos):
    u = 0
    for i in range(10):
        b = data[pos + i]
        u |= (b & 0x7F) << (7 * i)
        if not b & 0x80:
            return (u >> 1) ^ -(u & 1), pos + i + 1
    raise ValueError("bad varint")


def string(text):
    raw = text.encode("utf-8") if isinstance(text, str) else text
    return zv(len(raw)) + raw


def read_string(data, pos):
    n, pos = read_zv(data, pos)
    if n <= 0:
        return None, pos
    return data[pos:pos + n].decode("utf-8", "surrogateescape"), pos + n


def i32(v):
    return struct.pack("<i", v)


def message(mtype, job, body=b""):
    return bytes([mtype]) + zv(job) + body


def status(job, code, text=None):
    return message(3, job, zv(code) + zv(2 if text else 0) + (string(text) if text else b""))


ERRNO_WIRE = {2: -9, 17: -8, 13: -4, 1: -4, 28: -11, 122: -10}


def wire(err):
    return ERRNO_WIRE.get(err.errno, -1)


class FileService:
    def __init__(self, root, fault="", log=None):
        self.root = os.path.realpath(root)
        self.fault = fault
        self.log = log or (lambda line: None)
        self.handles = {}
        self.next_handle = 1
        self.receiving = {}  # job -> [destination folder, current folder, open file]

    def local(self, path):
        parts = [p for p in (path or "").replace("\\", "/").split("/") if p not in ("", ".")]
        if ".." in parts:
            raise PermissionError(13, "outside the service's folder")
        return os.path.join(self.root, *parts)

    def handle(self, data):
        mtype = data[0]
        job, pos = read_zv(data, 1)
        try:
            return self.dispatch(mtype, job, data, pos)
        except OSError as err:
            self.log("error type=%d %s" % (mtype, err))
            if mtype == 11 or mtype in (10,):
                return [message(11, job, i32(wire(err)) + i32(0) + zv(0))]
            return [status(job, wire(err), str(err))]

    def dispatch(self, mtype, job, data, pos):
        if mtype == 1:
            return [message(2, 0, i32(1) + zv(1) + zv(1) + zv(0))]
        if mtype == 10:
            disposition, access = data[pos], data[pos + 1]
            path, _ = read_string(data, pos + 2)
            full = self.local(path)
            if access == 1:
                f = open(full, "rb")
            else:
                if disposition & 7 == 0 and os.path.exists(full):
                    return [message(11, job, i32(-8) + i32(0) + zv(0))]
                f = open(full, "r+b" if os.path.exists(full) else "w+b")
                f.truncate(0)
            h = self.next_handle
            self.next_handle += 1
            self.handles[h] = f
            size = os.fstat(f.fileno()).st_size
            return [message(11, job, i32(0) + i32(h) + zv(size))]
        if mtype == 12:
            h = struct.unpack_from("<i", data, pos)[0]
            offset, pos = read_zv(data, pos + 4)
            length, pos = read_zv(data, pos)
            f = self.handles.get(h)
            if f is None:
                return [message(13, job, i32(-3) + zv(0))]
            f.seek(offset)
            chunk = f.read(length)
            if self.fault == "oversized-read":
                chunk += b"X" * (length + 16)
            if self.fault == "huge-read-length":
                # A reply that declares a terabyte and carries a few bytes.
                return [message(13, job, i32(0) + zv(1 << 40) + chunk[:4])]
            return [message(13, job, i32(0 if chunk else -2) + zv(len(chunk)) + chunk)]
        if mtype == 14:
            h = struct.unpack_from("<i", data, pos)[0]
            offset, pos = read_zv(data, pos + 4)
            n, pos = read_zv(data, pos)
            f = self.handles[h]
            f.seek(offset)
            f.write(data[pos:pos + n])
            return [message(15, job, i32(0) + zv(n))]
        if mtype == 18:
            f = self.handles.pop(struct.unpack_from("<i", data, pos)[0], None)
            if f:
                f.close()
            return [status(job, 0 if f else -3)]
        if mtype == 30:
            path, _ = read_string(data, pos)
            names = sorted(os.listdir(self.local(path)))
            h = self.next_handle
            self.next_handle += 1
            self.handles[h] = (self.local(path), names)
            return [message(31, job, i32(0) + i32(h))]
        if mtype == 32:
            h = struct.unpack_from("<i", data, pos)[0]
            most, _ = read_zv(data, pos + 4)
            folder, names = self.handles[h]
            take, rest = names[:most], names[most:]
            self.handles[h] = (folder, rest)
            if not take:
                return [message(33, job, i32(-2))]
            body = i32(0) + i32(len(take))
            for name in take:
                st = os.lstat(os.path.join(folder, name))
                kind = 1 if stat.S_ISDIR(st.st_mode) else 3 if stat.S_ISLNK(st.st_mode) else 2
                entry = zv(1 | 64 | (2 if name.startswith(".") else 0)) + bytes([kind]) + string(name) + zv(st.st_size) + i32(int(st.st_mtime))
                body += zv(len(entry)) + entry
            return [message(33, job, body)]
        if mtype in (34,):
            self.handles.pop(struct.unpack_from("<i", data, pos)[0], None)
            return [status(job, 0)]
        if mtype == 36:
            path, pos = read_string(data, pos)
            full = self.local(path)
            if data[pos]:
                os.makedirs(full, exist_ok=True)
            else:
                os.mkdir(full)
            return [status(job, 0)]
        if mtype == 40:
            path, _ = read_string(data, pos)
            full = self.local(path)
            if os.path.isdir(full) and not os.path.islink(full):
                for top, dirs, files in os.walk(full, topdown=False):
                    for n in files:
                        os.unlink(os.path.join(top, n))
                    for n in dirs:
                        p = os.path.join(top, n)
                        os.unlink(p) if os.path.islink(p) else os.rmdir(p)
                os.rmdir(full)
            else:
                os.unlink(full)
            return [status(job, 0)]
        if mtype == 42:
            src, pos = read_string(data, pos)
            dst, _ = read_string(data, pos)
            os.rename(self.local(src), self.local(dst))
            return [status(job, 0)]
        if mtype == 61:
            count, pos = read_zv(data, pos)
            paths = []
            for _ in range(count):
                p, pos = read_string(data, pos)
                paths.append(p)
            return self.stream_tree(job, paths)
        if mtype == 60:
            folder, _ = read_string(data, pos)
            self.receiving[job] = [self.local(folder), "", None]
            return []
        if mtype in (65, 66, 67, 68, 62):
            return self.receive(mtype, job, data, pos)
        if mtype == 43:
            path, _ = read_string(data, pos)
            full = self.local(path)
            files = folders = links = size = 0
            for top, dirs, names in os.walk(full):
                folders += 1
                for n in dirs + names:
                    st = os.lstat(os.path.join(top, n))
                    if stat.S_ISLNK(st.st_mode):
                        links += 1
                    elif not stat.S_ISDIR(st.st_mode):
                        files += 1
                        size += st.st_size
            if not os.path.isdir(full):
                os.lstat(full)
                files, size = 1, os.lstat(full).st_size
            body = zv(size) + zv(files) + zv(0) + zv(folders) + zv(links)
            return [message(44, job, body + zv(0)), message(44, job, body + zv(1))]
        if mtype == 50:
            if self.fault == "no-shares":
                return [status(job, -4, "no shares")]
            record = string("Test folder") + string("/") + i32(3) + string("")
            return [message(51, job, zv(1) + zv(len(record)) + record)]
        if mtype == 3:
            # A status for a session this side receives ends it, as the sender's error or cancel.
            code, _ = read_zv(data, pos)
            state = self.receiving.pop(job, None)
            if state is not None:
                if state[2]:
                    state[2].close()
                self.log("session %d ended with status %d" % (job, code))
            return []
        if mtype == 64:
            self.log("cancel asked for session %d" % job)
            return [status(job, -14)]
        return [status(job, -7)]

    def stream_tree(self, job, paths):
        out = []
        if self.fault == "evil-names":
            for name in ("..", "/abs", "a/b", "sub\\..\\..\\x"):
                out.append(message(66, job, bytes([0]) + string(name) + zv(1) + zv(0)))
                out.append(message(67, job, zv(1) + b"!"))
            out.append(message(62, job))
            return out
        if self.fault == "evil-link":
            out.append(message(66, job, bytes([1]) + string("hop") + string("/") + zv(0)))
            out.append(message(66, job, bytes([0]) + string("hop") + zv(1) + zv(0)))
            out.append(message(67, job, zv(1) + b"!"))
            out.append(message(62, job))
            return out

        def item(full):
            st = os.lstat(full)
            name = os.path.basename(full)
            attrs = zv(2 | 32) + zv(int((st.st_mtime - 978307200) * 1000)) + zv(stat.S_IMODE(st.st_mode))
            block = zv(len(attrs)) + attrs
            if stat.S_ISLNK(st.st_mode):
                out.append(message(66, job, bytes([1]) + string(name) + string(os.readlink(full)) + block))
            elif stat.S_ISDIR(st.st_mode):
                out.append(message(66, job, bytes([2]) + string(name) + block))
                for child in sorted(os.listdir(full)):
                    item(os.path.join(full, child))
                out.append(message(68, job))
            else:
                size = st.st_size
                announced = size + 10 if self.fault == "short-file" else size
                if self.fault == "huge-file-size":
                    announced = 1 << 62
                out.append(message(66, job, bytes([0]) + string(name) + zv(announced) + block))
                with open(full, "rb") as f:
                    while True:
                        chunk = f.read(262144)
                        if not chunk:
                            break
                        out.append(message(67, job, zv(len(chunk)) + chunk))

        for p in paths:
            item(self.local(p))
        out.insert(0, message(65, job, zv(0) * 5))
        out.append(message(62, job))
        return out

    def receive(self, mtype, job, data, pos):
        state = self.receiving.get(job)
        if state is None:
            return [status(job, -12)]
        dest, current, f = state
        if mtype == 66:
            kind = data[pos]
            name, pos = read_string(data, pos + 1)
            if not name or "/" in name or name in (".", ".."):
                return [status(job, -5)]
            full = os.path.join(dest, current, name)
            if kind == 2:
                os.mkdir(full)
                state[1] = os.path.join(current, name)
            elif kind == 1:
                target, pos = read_string(data, pos)
                os.symlink(target, full)
            elif kind == 0:
                if f:
                    f.close()
                state[2] = open(full, "xb")
        elif mtype == 67:
            n, pos = read_zv(data, pos)
            f.write(data[pos:pos + n])
        elif mtype == 68:
            state[1] = os.path.dirname(current)
        elif mtype == 62:
            if f:
                f.close()
            del self.receiving[job]
            return [status(job, 0)]
        return []


class ChannelServer:
    """The service on one VUNE channel: feed it the channel's bytes as they arrive, send back what
    it returns (each reply already carries its zv length)."""

    def __init__(self, channel, root, fault="", log=None):
        self.channel = channel
        self.service = FileService(root, fault, log)
        self.buf = b""

    def feed(self, data):
        self.buf += data
        out = []
        while True:
            try:
                n, pos = read_zv(self.buf, 0)
            except IndexError:
                break
            if len(self.buf) < pos + n:
                break
            body, self.buf = self.buf[pos:pos + n], self.buf[pos + n:]
            out.extend(zv(len(r)) + r for r in self.service.handle(body))
        return out


def serve_connection(conn, service):
    buf = b""
    while True:
        data = conn.recv(1 << 20)
        if not data:
            return
        buf += data
        while True:
            try:
                n, pos = read_zv(buf, 0)
            except IndexError:
                break
            if len(buf) < pos + n:
                break
            body, buf = buf[pos:pos + n], buf[pos + n:]
            for reply in service.handle(body):
                conn.sendall(zv(len(reply)) + reply)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--dir", required=True)
    p.add_argument("--root", required=True)
    p.add_argument("--fault", default="")
    opts = p.parse_args()
    lock = threading.Lock()

    def log(line):
        with lock, open(os.path.join(opts.dir, "log"), "a") as f:
            f.write(line + "\n")

    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(4)
    with open(os.path.join(opts.dir, "port.tmp"), "w") as f:
        f.write("%d\n" % listener.getsockname()[1])
    os.rename(os.path.join(opts.dir, "port.tmp"), os.path.join(opts.dir, "port"))
    while True:
        conn, _ = listener.accept()
        service = FileService(opts.root, opts.fault, log)
        threading.Thread(target=serve_connection, args=(conn, service), daemon=True).start()


if __name__ == "__main__":
    sys.exit(main())
