"""vune_input.py - the input channel ("INPUT") of the tests' VUNE peer, imported by vune-peer.py.

The client's capabilities (type 0) are answered with the server's: the shortcuts in
SHORTCUTS, the types given (by default pen point (12), pen proximity (13) and fine wheel deltas
(14)), input allowed unless `allowed` is false. With `later_types`, a second capability message follows at once, with those
types and no shortcut names (logged as input-caps-again). Every input message the client sends is written to the log, one line each:
input-caps, input-mouse x=.. y=.. buttons=.. move=.. dx=.. dy=..,
input-key keysym=.. down=.., input-text text=.. (the text as hexadecimal UTF-8),
input-wheel x=.. y=.. dx=.. dy=.. flag=.., input-display id=.., input-shortcut name=..,
input-pen-point x=.. y=.. mask=.. kind=.. down=.. buttons=.. pressure=.. tag=.. tilt=..,..
rotation=.. global=..,.. timed=.. (1 when the point carries a time),
input-pen-proximity entering=.. mask=.. kind=.. x=.. y=.. global=..,.. tilt=..,..,
input-unknown type=...
"""

from vune_video import _key, _read_varint, _varint, _zz, parse_record, rec_int

SHORTCUTS = ["lock-screen", "task-manager"]


def rec_string(field, text):
    return _key(field, 4) + _varint(len(text) << 1) + text


def _value(fields, field, default=None):
    values = fields.get(field)
    return values[0][1] if values else default


def _real(v):
    return ("%.2f" % v).rstrip("0").rstrip(".") if isinstance(v, float) else str(v)


# Twelve significant digits: a value that went through a single-precision float on its way
# shows it (-0.1 as -0.100000001490).
def _fine(v):
    return ("%.12g" % v) if isinstance(v, float) else str(v)


class InputChannel:
    def __init__(self, session, channel, run, log, types=(12, 13, 14), later_types=None, allowed=True):
        self.session = session
        self.allowed = allowed
        self.types = types
        self.later_types = later_types
        self.channel = channel
        self.run = run
        self.log = log
        self.pending = b""

    def send(self, body):
        self.session.send_channel(self.channel, _varint(_zz(len(body))) + body)

    def feed(self, data):
        self.pending += data
        while True:
            try:
                n, pos = _read_varint(self.pending, 0)
            except ValueError:
                return
            n >>= 1
            if pos + n > len(self.pending):
                return
            body, self.pending = self.pending[pos:pos + n], self.pending[pos + n:]
            self.handle(parse_record(body))

    def handle(self, f):
        t = _value(f, 0, -1)
        log = lambda line: self.log(self.run, line)  # noqa: E731
        if t == 0:
            log("input-caps")
            caps = rec_int(0, 1) + rec_int(1, 1)
            for name in SHORTCUTS:
                caps += rec_string(2, name.encode())
            for value in self.types:
                caps += rec_int(3, value)
            self.send(caps + rec_int(4, 1 if self.allowed else 0))
            if self.later_types is not None:
                again = rec_int(0, 1) + rec_int(1, 1)
                for value in self.later_types:
                    again += rec_int(3, value)
                self.send(again + rec_int(4, 1 if self.allowed else 0))
                log("input-caps-again")
        elif t == 2:
            log("input-mouse x=%s y=%s buttons=%d move=%d dx=%s dy=%s" % (
                _real(_value(f, 2)), _real(_value(f, 3)), _value(f, 4), _value(f, 5), _real(_value(f, 6)),
                _real(_value(f, 7))))
        elif t == 3:
            log("input-key keysym=0x%x down=%d" % (_value(f, 2) & 0xFFFFFFFF, _value(f, 4)))
        elif t == 4:
            log("input-text text=%s" % _value(f, 2, b"").hex())
        elif t == 5:
            log("input-wheel x=%s y=%s dx=%s dy=%s flag=%d" % (
                _real(_value(f, 4)), _real(_value(f, 5)), _real(_value(f, 2)), _real(_value(f, 3)),
                _value(f, 6, 0)))
        elif t == 7:
            log("input-display id=%d" % _value(f, 1))
        elif t == 9:
            log("input-shortcut name=%s" % _value(f, 1, b"").decode("utf-8", "replace"))
        elif t == 12:
            log("input-pen-point x=%s y=%s mask=%d kind=%d down=%d buttons=%d pressure=%s tag=%d tilt=%s,%s "
                "rotation=%s global=%d,%d timed=%d" % (
                    _real(_value(f, 1)), _real(_value(f, 2)), _value(f, 5), _value(f, 6), _value(f, 7), _value(f, 8),
                    _real(_value(f, 11, 0.0)), _value(f, 4), _fine(_value(f, 9, 0.0)), _fine(_value(f, 10, 0.0)),
                    _real(_value(f, 13, 0.0)), _value(f, 14, 0), _value(f, 15, 0), int(_value(f, 3, 0.0) > 0)))
        elif t == 13:
            log("input-pen-proximity entering=%d mask=%d kind=%d x=%s y=%s global=%d,%d tilt=%s,%s" % (
                _value(f, 1), _value(f, 4), _value(f, 5), _real(_value(f, 6, 0.0)), _real(_value(f, 7, 0.0)),
                _value(f, 8, 0), _value(f, 9, 0), _fine(_value(f, 10, 0.0)), _fine(_value(f, 11, 0.0))))
        else:
            log("input-unknown type=%d" % t)
