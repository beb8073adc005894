#!/usr/bin/env python3
"""Property-list oracle for KPropertyListOracleTest, on top of Python's plistlib.

Both sides describe a tree in the same canonical text, so the test compares strings:
  b0 / b1            booleans
  i<decimal>         integers (any width or signedness)
  r<16 hex digits>   reals, by the bits of their double value
  s<hex of UTF-8>    strings
  x<hex>             data
  d<microseconds>    dates, counted from 2001-01-01 00:00:00 UTC
  [a,b,...]          arrays
  {k:v,...}          dictionaries, entries sorted by their text

  plist_oracle.py check DIR
      reads every DIR/NAME with plistlib (binary or XML) and compares it with DIR/NAME.desc;
      prints one line per mismatch, then "checked COUNT".
  plist_oracle.py generate DIR COUNT SEED
      writes COUNT random trees in both forms as DIR/py_I.bin and DIR/py_I.xml, each with its
      .desc, and prints "generated COUNT".
  plist_oracle.py time FILE NUMBER
      prints the seconds plistlib takes per load and per dump of FILE (best of five repeats).
"""
import datetime
import os
import plistlib
import random
import struct
import sys
import timeit

EPOCH = datetime.datetime(2001, 1, 1)
MICROSECOND = datetime.timedelta(microseconds=1)


def describe(value):
    if isinstance(value, bool):
        return "b1" if value else "b0"
    if isinstance(value, int):
        return "i%d" % value
    if isinstance(value, float):
        return "r" + struct.pack(">d", value).hex()
    if isinstance(value, str):
        return "s" + value.encode("utf-8").hex()
    if isinstance(value, (bytes, bytearray)):
        return "x" + bytes(value).hex()
    if isinstance(value, datetime.datetime):
        return "d%d" % ((value - EPOCH) // MICROSECOND)
    if isinstance(value, list):
        return "[" + ",".join(describe(v) for v in value) + "]"
    if isinstance(value, dict):
        return "{" + ",".join(sorted(describe(k) + ":" + describe(v) for k, v in value.items())) + "}"
    raise TypeError("cannot describe %r" % (value,))


def check(directory):
    count = 0
    for name in sorted(os.listdir(directory)):
        if not name.endswith(".desc"):
            continue
        base = os.path.join(directory, name[:-5])
        with open(os.path.join(directory, name)) as f:
            expected = f.read().strip()
        try:
            with open(base, "rb") as f:
                got = describe(plistlib.load(f))
        except Exception as e:  # a list plistlib refuses is a mismatch too
            got = "plistlib refused it: %r" % (e,)
        if got != expected:
            print("MISMATCH %s\n  expected %s\n  got      %s" % (name[:-5], expected, got))
        count += 1
    print("checked %d" % count)


INTEGERS = [0, 1, 2, 14, 15, 127, 128, 255, 256, 65535, 65536, 2**31 - 1, 2**31, 2**32 - 1, 2**32,
            2**53 + 1, 2**63 - 1, 2**63, 2**64 - 1, -1, -2, -255, -256, -2**31, -2**31 - 1, -2**63]
REALS = [0.0, -0.0, 0.5, 0.1, 1 / 3, 1e-300, 5e-324, 1.7976931348623157e308, -2.5, 123456.789,
         float("inf"), float("-inf")]
CHARACTERS = (list("abcXYZ019 _-<>&\"'") + ["\t", "\n", "\u00e9", "\u00df", "\u20ac", "\u4e2d",
              "\ufffd", "\U0001d11e", "\U0001f600"])
# plistlib's XML writer turns carriage returns into line feeds and refuses other controls.
BINARY_ONLY = ["\r", "\x00", "\x01", "\x7f"]


NODES = 3000


class Generator:
    def __init__(self, seed, xml):
        self.r = random.Random(seed)
        self.xml = xml
        self.containers = []
        self.budget = NODES

    def string(self):
        pool = CHARACTERS if self.xml else CHARACTERS + BINARY_ONLY
        text = "".join(self.r.choice(pool) for _ in range(self.r.choice([0, 1, 3, 8, 20])))
        # The reader trims keys and strings, as the format's readers in the program always have.
        return text.strip(" \t\n\r") if self.xml else text

    def scalar(self):
        kind = self.r.randrange(7)
        if kind == 0:
            return self.r.random() < 0.5
        if kind == 1:
            if self.r.random() < 0.3:
                return self.r.randrange(-2**63, 2**64)
            return self.r.choice(INTEGERS)
        if kind == 2:
            if self.r.random() < 0.5:
                value = struct.unpack(">d", self.r.getrandbits(64).to_bytes(8, "big"))[0]
                if value == value and (self.xml or value != 0.0):
                    return value
            value = self.r.choice(REALS)
            # plistlib's binary writer stores equal values once, and 0.0 == -0.0 in Python.
            return value if self.xml or value != 0.0 else 0.0
        if kind == 3:
            seconds = self.r.randrange(-3 * 10**9, 3 * 10**9)
            micro = 0 if self.xml else self.r.randrange(10**6)
            return EPOCH + datetime.timedelta(seconds=seconds, microseconds=micro)
        if kind == 4:
            length = self.r.choice([0, 1, 2, 3, 15, 57, 200])
            return bytes(self.r.getrandbits(8) for _ in range(length))
        return self.string()

    def tree(self, depth=0):
        # Unfolded, a tree holds at most about NODES values, shared containers counted each time.
        if self.containers and self.r.random() < 0.1:
            shared, nodes = self.r.choice(self.containers)
            if nodes <= self.budget:
                self.budget -= nodes
                return shared  # the binary writer stores it once
        if depth >= 4 or self.budget <= 0 or self.r.random() < 0.3:
            self.budget -= 1
            return self.scalar()
        size = self.r.choice([0, 1, 2, 5, 16]) if self.r.random() > 0.05 else 300
        before = self.budget
        self.budget -= 1
        if self.r.random() < 0.5:
            value = []
            while len(value) < size and self.budget > 0:
                value.append(self.tree(depth + 1))
        else:
            value = {}
            for _ in range(size):
                if self.budget <= 0:
                    break
                value[self.string()] = self.tree(depth + 1)
        self.containers.append((value, before - self.budget))
        return value


def generate(directory, count, seed):
    for i in range(count):
        for form, suffix in ((plistlib.FMT_BINARY, "bin"), (plistlib.FMT_XML, "xml")):
            generator = Generator(seed * 1000 + i, form == plistlib.FMT_XML)
            root = generator.tree() if i % 5 else generator.scalar()
            path = os.path.join(directory, "py_%d.%s" % (i, suffix))
            with open(path, "wb") as f:
                plistlib.dump(root, f, fmt=form)
            with open(path + ".desc", "w") as f:
                f.write(describe(root) + "\n")
    print("generated %d" % count)


def time_file(path, number):
    with open(path, "rb") as f:
        raw = f.read()
    value = plistlib.loads(raw)
    form = plistlib.FMT_BINARY if raw.startswith(b"bplist") else plistlib.FMT_XML
    load = min(timeit.repeat(lambda: plistlib.loads(raw), number=number, repeat=5)) / number
    dump = min(timeit.repeat(lambda: plistlib.dumps(value, fmt=form), number=number, repeat=5)) / number
    print("load %.9f dump %.9f" % (load, dump))


def main():
    if sys.argv[1] == "check":
        check(sys.argv[2])
    elif sys.argv[1] == "generate":
        generate(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
    elif sys.argv[1] == "time":
        time_file(sys.argv[2], int(sys.argv[3]))


if __name__ == "__main__":
    main()
