#!/usr/bin/env python3
"""Reference answers from Python's codecs for the string codec tests.

Each input line is "<op> <codec> <errors> <hex>":
  D  decodes the bytes with the codec and answers the text as UTF-16LE units,
  E  reads the hex as UTF-16LE units (lone surrogates allowed) and encodes them.
Each output line is "OK <hex>" or "ERR".
"""
import sys


def answer(line):
    op, codec, errors, data = (line.split(" ") + [""])[:4]
    raw = bytes.fromhex(data)
    try:
        if op == "D":
            text = raw.decode(codec, errors)
            return "OK " + text.encode("utf-16-le", "surrogatepass").hex()
        if op == "E":
            text = raw.decode("utf-16-le", "surrogatepass")
            return "OK " + text.encode(codec, errors).hex()
    except (UnicodeError, ValueError):
        return "ERR"
    return "ERR"


def main():
    out = sys.stdout
    for line in sys.stdin:
        line = line.rstrip("\n")
        if line:
            out.write(answer(line) + "\n")


if __name__ == "__main__":
    main()
