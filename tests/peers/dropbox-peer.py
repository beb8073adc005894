#!/usr/bin/env python3
"""A small cloud folder service of our own that speaks the Dropbox HTTP API v2 calls the cloud
file storage uses, in both dialects: the Dropbox one (paths under /2/files/, "Dropbox-API-Arg",
"dropbox-api-result", errors as HTTP codes) and the program's own storage service (paths ending
in storage/<call>, "Velmora-API-Arg", "velmora-api-result", errors as "status" in the reply).

Calls: list_folder (recursive, include_deleted, pages of --page-size entries with cursors),
list_folder/continue, list_folder/longpoll (held until a change or --longpoll-seconds), upload,
upload_session/start, append_v2 and finish, download, delete, create_folder. Files carry the
Dropbox content hash. HTTPS on 127.0.0.1 with the certificate given; the bearer token is checked
in the Dropbox dialect (never for the long poll).

A second, plain listener on 127.0.0.1 takes the test's orders as JSON posts: /state (the files
and their hashes), /put and /remove (a change made by someone else), /fail (the next calls of
one kind answer with a status, drop the connection halfway, or are held until /release),
/entry (an extra listing entry, such as a hostile path), /requests (what was asked so far). It
writes "port" and "control-port" into --dir and one line per call into "log".
"""
import argparse
import base64
import hashlib
import json
import os
import plistlib
import socket
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

BLOCK = 4 * 1024 * 1024


def content_hash(data):
    outer = hashlib.sha256()
    for offset in range(0, len(data), BLOCK):
        outer.update(hashlib.sha256(data[offset:offset + BLOCK]).digest())
    return outer.hexdigest()


class Store:
    def __init__(self, page_size):
        self.lock = threading.Condition()
        self.files = {}      # lower path -> (display path, bytes)
        self.folders = {}    # lower path -> display path
        self.log = []        # (sequence, entry dictionary)
        self.sequence = 0
        self.page_size = page_size
        self.failures = []   # {"op", "status" or "drop", "count"}
        self.extra = []      # entries added to every listing
        self.requests = []
        self.sessions = {}

    def entry(self, lower):
        if lower in self.files:
            display, data = self.files[lower]
            return {".tag": "file", "name": display.rsplit("/", 1)[-1], "path_display": display,
                    "path_lower": lower, "id": "id:" + lower, "size": len(data),
                    "content_hash": content_hash(data), "rev": "%09x" % self.sequence}
        if lower in self.folders:
            display = self.folders[lower]
            return {".tag": "folder", "name": display.rsplit("/", 1)[-1], "path_display": display,
                    "path_lower": lower, "id": "id:" + lower}
        return None

    def changed(self, entry):
        self.sequence += 1
        self.log.append((self.sequence, entry))
        self.lock.notify_all()

    def make_parents(self, display):
        parts = display.strip("/").split("/")[:-1]
        path = ""
        for part in parts:
            path += "/" + part
            if path.lower() not in self.folders:
                self.folders[path.lower()] = path
                self.changed(self.entry(path.lower()))

    def put(self, display, data):
        with self.lock:
            self.make_parents(display)
            self.files[display.lower()] = (display, data)
            self.changed(self.entry(display.lower()))
            return self.entry(display.lower())

    def remove(self, display):
        with self.lock:
            lower = display.lower()
            if lower not in self.files and lower not in self.folders:
                return None
            gone = [p for p in list(self.files) + list(self.folders) if p == lower or p.startswith(lower + "/")]
            result = self.entry(lower)
            for path in gone:
                shown = self.files[path][0] if path in self.files else self.folders[path]
                self.files.pop(path, None)
                self.folders.pop(path, None)
                self.changed({".tag": "deleted", "name": shown.rsplit("/", 1)[-1], "path_display": shown,
                              "path_lower": path})
            return result

    def take_failure(self, op):
        with self.lock:
            for failure in self.failures:
                if failure["op"] == op and failure.get("count", 1) > 0:
                    failure["count"] = failure.get("count", 1) - 1
                    return failure
        return None


def run(arguments):
    store = Store(arguments.page_size)
    store.release = threading.Event()
    token = None
    if arguments.token_file:
        with open(arguments.token_file) as f:
            token = f.read().strip()
    log_file = open(os.path.join(arguments.dir, "log"), "a", buffering=1)

    def note(text):
        log_file.write(text + "\n")

    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def reply(self, status, body=b"", fields=()):
            self.send_response(status)
            for name, value in fields:
                self.send_header(name, value)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def reply_json(self, own, value, status=200, error_status=None):
            if own:
                value = dict(value)
                value.setdefault("status", error_status if error_status is not None else 0)
                status = 200
            self.reply(status, json.dumps(value).encode(), [("Content-Type", "application/json")])

        def fail(self, own, http_status, own_status, summary):
            if own:
                self.reply_json(True, {"error_summary": summary}, error_status=own_status)
            else:
                self.reply_json(False, {"error_summary": summary, "error": {".tag": summary.split("/")[0]}},
                                status=http_status)

        def do_POST(self):
            path = self.path.split("?", 1)[0]
            account_call = path.rsplit("/", 1)[-1]
            if account_call in ("machinelist", "machinelistupdate") and "storage/" not in path:
                # An account without computers, for clients that list them beside the folder.
                self.rfile.read(int(self.headers.get("Content-Length") or 0))
                reply = {"status": 0, "machines": []}
                if account_call == "machinelistupdate":
                    time.sleep(arguments.longpoll_seconds)
                    reply["msgtype"] = "timeout"
                self.reply(200, plistlib.dumps(reply, fmt=plistlib.FMT_BINARY),
                           [("Content-Type", "application/x-plist")])
                return
            if account_call in ("register", "ping", "logout") and "storage/" not in path:
                # The account service's sign-in, enough for the own dialect's tests.
                self.rfile.read(int(self.headers.get("Content-Length") or 0))
                reply = {"status": 0}
                if path.endswith("register"):
                    reply.update({"session_id": "S1", "machineuid": "machine-1", "machine_name": "Test Box",
                                  "login_status": 1})
                self.reply(200, plistlib.dumps(reply, fmt=plistlib.FMT_BINARY),
                           [("Content-Type", "application/x-plist")])
                return
            own = "/2/files/" not in path
            call = path.split("/2/files/", 1)[1] if not own else path.split("storage/", 1)[-1]
            length = int(self.headers.get("Content-Length") or 0)
            failure = store.take_failure(call)
            if failure and failure.get("drop"):
                # Half of the body read, then the connection goes.
                self.rfile.read(length // 2)
                note("drop " + call)
                self.close_connection = True
                try:
                    self.connection.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
                return
            body = self.rfile.read(length) if length else b""
            header_argument = self.headers.get("Velmora-API-Arg" if own else "Dropbox-API-Arg")
            try:
                args = json.loads(header_argument) if header_argument else (json.loads(body) if body else {})
            except ValueError:
                self.reply(400, b"bad arguments")
                return
            authorization = self.headers.get("Authorization")
            with store.lock:
                store.requests.append({"call": call, "own": own, "authorization": authorization is not None})
            note("%s %s %s" % ("own" if own else "dropbox", call, args.get("path", "")))
            if failure and failure.get("hold"):
                # Held until the test releases it, so that the test can act while the call is
                # in flight; then answered as usual.
                store.release.wait(timeout=30)
                failure = None
            if failure:
                self.reply(failure["status"], b"failure by order", [("Content-Type", "text/plain")])
                return
            if not own and call != "list_folder/longpoll" and token and authorization != "Bearer " + token:
                self.reply(401, b'{"error_summary": "invalid_access_token/"}', [("Content-Type", "application/json")])
                return
            handler = getattr(self, "call_" + call.replace("/", "_"), None)
            if not handler:
                self.reply(404, b"no such call")
                return
            handler(own, args, body)

        def listing(self, entries, start_sequence, offset):
            page = entries[offset:offset + store.page_size]
            more = offset + store.page_size < len(entries)
            cursor = "%d:%d" % (start_sequence, offset + store.page_size) if more else "%d:0" % start_sequence
            return {"entries": page, "cursor": cursor, "has_more": more}

        def call_list_folder(self, own, args, body):
            with store.lock:
                entries = [store.entry(p) for p in sorted(store.folders)] + \
                          [store.entry(p) for p in sorted(store.files)] + list(store.extra)
                self.snapshot = entries
                store.snapshots = getattr(store, "snapshots", {})
                store.snapshots[store.sequence] = entries
                result = self.listing(entries, store.sequence, 0)
            self.reply_json(own, result)

        def call_list_folder_continue(self, own, args, body):
            try:
                sequence, offset = (int(x) for x in args.get("cursor", "").split(":"))
            except ValueError:
                self.fail(own, 409, -40003, "reset/")
                return
            with store.lock:
                if offset:
                    entries = store.snapshots.get(sequence, [])
                    result = self.listing(entries, sequence, offset)
                else:
                    entries = [e for s, e in store.log if s > sequence] + list(store.extra)
                    store.extra = []
                    result = self.listing(entries, store.sequence, 0)
                    if result["has_more"]:
                        store.snapshots[store.sequence] = entries
            self.reply_json(own, result)

        def call_list_folder_longpoll(self, own, args, body):
            try:
                sequence = int(args.get("cursor", "").split(":")[0])
            except ValueError:
                self.fail(own, 400, -603, "bad cursor")
                return
            with store.lock:
                store.lock.wait_for(lambda: store.sequence > sequence or store.extra,
                                    timeout=arguments.longpoll_seconds)
                changes = store.sequence > sequence or bool(store.extra)
            self.reply_json(own, {"changes": changes})

        def call_upload(self, own, args, body):
            self.reply_json(own, store.put(args["path"], body))

        def call_upload_session_start(self, own, args, body):
            with store.lock:
                session = "s%d" % (len(store.sessions) + 1)
                store.sessions[session] = bytearray(body)
            self.reply_json(own, {"session_id": session})

        def call_upload_session_append_v2(self, own, args, body):
            cursor = args.get("cursor", {})
            with store.lock:
                data = store.sessions.get(cursor.get("session_id"))
                if data is None or len(data) != cursor.get("offset"):
                    self.fail(own, 409, -40004, "incorrect_offset/")
                    return
                data.extend(body)
            self.reply_json(own, {})

        def call_upload_session_finish(self, own, args, body):
            cursor = args.get("cursor", {})
            with store.lock:
                data = store.sessions.pop(cursor.get("session_id"), None)
            if data is None or len(data) != cursor.get("offset"):
                self.fail(own, 409, -40004, "incorrect_offset/")
                return
            data.extend(body)
            self.reply_json(own, store.put(args["commit"]["path"], bytes(data)))

        def call_download(self, own, args, body):
            with store.lock:
                lower = args.get("path", "").lower()
                entry = store.entry(lower) if lower in store.files else None
                data = store.files[lower][1] if entry else b""
                lie = getattr(store, "download_path", None)
            if not entry:
                self.fail(own, 409, -40001, "path/not_found/")
                return
            if lie:
                entry = dict(entry, path_display=lie)
            result = json.dumps(entry)
            self.reply(200, data, [("Content-Type", "application/octet-stream"),
                                   ("velmora-api-result" if own else "dropbox-api-result", result)])

        def call_delete(self, own, args, body):
            removed = store.remove(args.get("path", ""))
            if removed is None:
                self.fail(own, 409, -40001, "path_lookup/not_found/")
                return
            self.reply_json(own, {"metadata": removed})

        def call_create_folder(self, own, args, body):
            display = args.get("path", "")
            with store.lock:
                store.make_parents(display + "/x")
            self.reply_json(own, {"metadata": {"name": display.rsplit("/", 1)[-1], "path_display": display}})

    class Control(BaseHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def do_POST(self):
            length = int(self.headers.get("Content-Length") or 0)
            order = json.loads(self.rfile.read(length) or b"{}")
            answer = {}
            if self.path == "/state":
                with store.lock:
                    answer = {"files": {d: content_hash(b) for d, b in store.files.values()},
                              "folders": sorted(store.folders.values())}
            elif self.path == "/put":
                store.put(order["path"], base64.b64decode(order.get("data", "")))
            elif self.path == "/bulk":
                for i in range(order["count"]):
                    store.put("%s%d" % (order["prefix"], i), (b"%d " % i) * order.get("repeat", 10))
            elif self.path == "/remove":
                store.remove(order["path"])
            elif self.path == "/fail":
                with store.lock:
                    if order.get("hold"):
                        store.release.clear()
                    store.failures.append(order)
            elif self.path == "/release":
                store.release.set()
            elif self.path == "/entry":
                with store.lock:
                    store.extra.append(order)
                    store.changed_extra = True
                    store.lock.notify_all()
            elif self.path == "/download-path":
                with store.lock:
                    store.download_path = order.get("path")
            elif self.path == "/requests":
                with store.lock:
                    answer = {"requests": list(store.requests)}
            body = json.dumps(answer).encode()
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(body)

    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(arguments.cert, arguments.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    control = ThreadingHTTPServer(("127.0.0.1", 0), Control)
    control.daemon_threads = True
    threading.Thread(target=control.serve_forever, daemon=True).start()
    with open(os.path.join(arguments.dir, "control-port"), "w") as f:
        f.write("%d\n" % control.server_address[1])
    with open(os.path.join(arguments.dir, "port"), "w") as f:
        f.write("%d\n" % server.server_address[1])
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--token-file")
    parser.add_argument("--page-size", type=int, default=100)
    parser.add_argument("--longpoll-seconds", type=float, default=2.0)
    arguments = parser.parse_args()
    import signal
    signal.signal(signal.SIGTERM, lambda *a: sys.exit(0))
    run(arguments)


if __name__ == "__main__":
    main()
