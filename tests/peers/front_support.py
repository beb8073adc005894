"""What the tests' TLS fronts (credssp-front.py, rdg-http-front.py) share: a self-signed
certificate and TLS server context in the run directory, the run's log, and the listener on
127.0.0.1 that takes the first free port from --port-from on (0: one of the kernel's choosing),
writes it to RUN/port once it listens and serves each connection in a thread of its own.

The fronts are run as scripts from this folder, so they import this module by its name."""

import os
import socket
import ssl
import subprocess
import sys
import threading


class RunLog:
    """The log file RUN/log, written one whole line at a time."""

    def __init__(self, run_dir):
        self.lock = threading.Lock()
        self.file = open(os.path.join(run_dir, "log"), "a", buffering=1)

    def write(self, line):
        with self.lock:
            self.file.write(line + "\n")


class TLSIdentity:
    """A self-signed certificate (made once per run directory) and a TLS server context for it."""

    def __init__(self, run_dir, common_name):
        self.cert = os.path.join(run_dir, "cert.pem")
        self.key = os.path.join(run_dir, "key.pem")
        if not os.path.exists(self.cert):
            subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", self.key, "-out",
                            self.cert, "-days", "2", "-subj", "/CN=" + common_name], check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(self.cert, encoding="ascii") as f:
            self.cert_der = ssl.PEM_cert_to_DER_cert(f.read())
        self.context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        self.context.load_cert_chain(self.cert, self.key)


def serve_forever(run_dir, port_from, serve):
    """Listens on the first free port from `port_from` on (0: one of the kernel's choosing), writes
    it to RUN/port and calls serve(client, number) in a thread for each connection."""
    listener = None
    for port in range(port_from, 32768):
        try:
            listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            listener.bind(("127.0.0.1", port))
            listener.listen(8)
            break
        except OSError:
            listener.close()
            listener = None
    if listener is None:
        sys.exit("no free port")
    with open(os.path.join(run_dir, "port.tmp"), "w") as f:
        f.write(str(listener.getsockname()[1]))
    os.rename(os.path.join(run_dir, "port.tmp"), os.path.join(run_dir, "port"))
    number = 0
    while True:
        client, _ = listener.accept()
        number += 1
        threading.Thread(target=serve, args=(client, number), daemon=True).start()
