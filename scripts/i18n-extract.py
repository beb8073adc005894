#!/usr/bin/env python3
"""Collects the interface's texts and keeps the translation sources in translations/ up to date.

Every text the program shows goes through klocalize() or klocalizeQString() (KeFoundation's
KLocalize.h) under the one context "klocalize", with a note for the translators as the second
argument. This script reads those calls from the sources, together with the tables whose rows
carry texts that reach klocalize through a variable (the setting titles and error sentences of
VLKeyStrings, menu and action tables, the form providers), and writes one Qt translation source
per language: one message per source text (equal texts share one translation), the notes as its
<extracomment>. Translations already written are kept when texts are added, and a text that
changed loses its translation (it is marked unfinished).

  i18n-extract.py [--root DIR]           rewrite translations/velmora_*.ts
  i18n-extract.py --check [--root DIR]   fail when a source is stale against the code, when a
                                         shipped language misses a translation, or when a
                                         translation drops or adds a placeholder or accelerator
  i18n-extract.py --list                 print the collected texts
"""

import argparse
import os
import re
import sys
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape

# The languages the program ships: each has a complete translation, compiled into the program as
# the resource ":/translations/<code>".
SHIPPED = ["de", "es", "fr", "it", "ja"]
CONTEXT = "klocalize"
SOURCE_DIRS = ["KeFoundation", "KeModules", "KeWidgets", "model", "vnc", "rdp", "rdpcore", "vune",
               "connectivity", "renderer", "app", "ui", "main"]
CALLS = {"klocalize": (0, 1), "klocalizeQString": (0, 1), "klocalizeWithComment": (0, 1)}

# Tables whose rows hold a text (and its note) that reaches klocalize through a variable. Each
# entry: the file, the table's name, the field of the text in a row, and the field of its note or
# the note's fixed text (a name of a constant of the file is resolved). A field is an index into the
# row, or a tuple of indexes into nested braces.
TABLES = [
    ("model/forms/VLKeyStringsErrors.cpp", "kErrors", 1, 2),
    ("model/forms/VLKeyStringsTitles.cpp", "kTitles", 1, 2),
    ("model/entries/RDPSettingsForm.cpp", "kSizeProfiles", 1, 2),
    ("model/entries/RDPSettingsForm.cpp", "kScaleProfiles", 1, 2),
    ("model/entries/RDPSettingsForm.cpp", "kPerformanceProfiles", 1, 2),
    ("model/entries/RDPSettingsForm.cpp", "kSoundModes", 1, 2),
    ("model/entries/RDPSettingsForm.cpp", "kFileModes", 1, 2),
    ("model/entries/RDPSettingsForm.cpp", "kRemoteFXModes", 1, 2),
]

# Calls whose argument holds the texts: the function, the argument, and the fields of a text and of
# its note in each of its rows (None: the argument is one row).
ARGUMENT_TABLES = {
    "localizedArray": (0, (0, 1), None),
    "addVLPCredentialItems": (2, None, [(0, 1), (2, 3), (4, 5), (6, 7)]),
}

# Setters of a session's request (app/requesters' VLSessionRequest) that keep a literal text the
# init dialog shows later through klocalize: the method, the argument of the text, and the
# argument of its note or its fixed note. Only calls whose text is a literal (or ?: of literals)
# count, so other classes' setters of the same name are left alone.
REQUEST_TEXTS = {
    "setTitle": (0, 1, None),
    "setActionText": (0, None, "[qt] Init Dialog - button"),
    "setProgressText": (0, None, "[Desktop] MultiViewer - item status string"),
}

# Functions whose returned literals (`return "..."`, `return {"...", ...}`, `Type{"...", ...}`) are
# shown through a variable: the file, the function, and the note their callers give.
RETURNED_TEXTS = [
    ("KeFoundation/core/KResult.cpp", "resultDescription", "[Desktop] MultiViewer - item status string"),
    ("app/requesters/VLSessionRequest.cpp", "progressText", "[Desktop] MultiViewer - item status string"),
    ("app/dispatcher/VLRFBRequestAdapter.cpp", "securityTypeRequest", "[Desktop] MultiViewer - item status string"),
    ("app/dispatcher/VLVLPRequestAdapter.cpp", "authRequest", "[Desktop] MultiViewer - item status string"),
    ("ui/preferences/VLAppSettingsDialogSync.cpp", "keychainBlockForState", "[qt] App Settings Dialog - label"),
    ("ui/preferences/VLAppSettingsDialogSync.cpp", "updateCloudKeychainState", "[qt] App Settings Dialog - label"),
]

# ---------------------------------------------------------------------------------------------
# A small C++ tokenizer: comments dropped, adjacent string literals joined.

TOKEN = re.compile(r'''
    (?P<ws>\s+)
  | (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<pre>\#[^\n]*)
  | (?P<raw>(?:u8|u|U|L)?R"(?P<delim>[^(\s]*)\((?P<rawbody>.*?)\)(?P=delim)")
  | (?P<str>(?:u8|u|U|L)?"(?:[^"\\\n]|\\.)*")
  | (?P<chr>(?:u8|u|U|L)?'(?:[^'\\\n]|\\.)*')
  | (?P<num>\.?\d(?:[\w.']|[eEpP][+-])*)
  | (?P<id>[A-Za-z_]\w*)
  | (?P<op>::|->|&&|\|\||[-+*/%<>=!&|^]=|<<|>>|\+\+|--|.)
''', re.S | re.X)

ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "\\": "\\", '"': '"', "'": "'", "?": "?", "0": "\0",
           "a": "\a", "b": "\b", "f": "\f", "v": "\v"}


def unescape(body):
    out = bytearray()
    i = 0
    raw = body.encode("utf-8")
    while i < len(raw):
        c = raw[i:i + 1]
        if c != b"\\":
            out += c
            i += 1
            continue
        n = chr(raw[i + 1])
        if n == "x":
            m = re.match(rb"[0-9a-fA-F]+", raw[i + 2:])
            out.append(int(m.group(0), 16) & 0xFF)
            i += 2 + len(m.group(0))
        elif n in "01234567":
            m = re.match(rb"[0-7]{1,3}", raw[i + 1:])
            out.append(int(m.group(0), 8) & 0xFF)
            i += 1 + len(m.group(0))
        elif n == "u" or n == "U":
            size = 4 if n == "u" else 8
            out += chr(int(raw[i + 2:i + 2 + size], 16)).encode("utf-8")
            i += 2 + size
        else:
            out += ESCAPES.get(n, n).encode("utf-8")
            i += 2
    return out.decode("utf-8", "replace")


class Tok:
    __slots__ = ("kind", "text", "line")

    def __init__(self, kind, text, line):
        self.kind, self.text, self.line = kind, text, line

    def __repr__(self):
        return "%s:%r" % (self.kind, self.text)


def tokenize(source):
    toks = []
    line = 1
    for m in TOKEN.finditer(source):
        kind = m.lastgroup
        if kind == "delim" or kind == "rawbody":
            kind = "raw"
        text = m.group(0)
        if kind in ("ws", "comment", "pre"):
            line += text.count("\n")
            continue
        if kind == "raw":
            value = m.group("rawbody")
        elif kind == "str":
            value = unescape(text[text.index('"') + 1:-1])
        else:
            value = text
        if kind in ("raw", "str"):
            if toks and toks[-1].kind == "str":
                toks[-1].text += value
            else:
                toks.append(Tok("str", value, line))
        else:
            toks.append(Tok(kind, value, line))
        line += text.count("\n")
    return toks


def split_args(toks, start):
    """toks[start] is '('; returns the argument token lists and the index after ')'."""
    depth = 0
    args = [[]]
    i = start
    while i < len(toks):
        t = toks[i]
        if t.kind == "op" and t.text in "([{":
            depth += 1
            if depth > 1:
                args[-1].append(t)
        elif t.kind == "op" and t.text in ")]}":
            depth -= 1
            if depth == 0:
                return args, i + 1
            args[-1].append(t)
        elif t.kind == "op" and t.text == "," and depth == 1:
            args.append([])
        else:
            args[-1].append(t)
        i += 1
    return args, i


def string_constants(toks):
    """Named texts of a file: `const char kName[] = "..."`, `constexpr char kName[] = "..."`,
    `const char* kName = "..."`, `constexpr const char* kName = "..."`."""
    consts = {}
    for i, t in enumerate(toks):
        if t.kind != "op" or t.text != "=" or i + 1 >= len(toks) or toks[i + 1].kind != "str":
            continue
        if i + 2 < len(toks) and not (toks[i + 2].kind == "op" and toks[i + 2].text in ";,"):
            continue
        j = i - 1
        if toks[j].kind == "op" and toks[j].text == "]":
            j -= 2 if toks[j - 1].text == "[" else 3
        if toks[j].kind == "id" and any(x.text == "char" for x in toks[max(0, j - 4):j]):
            consts[toks[j].text] = toks[i + 1].text
    return consts


def literal_texts(arg, consts):
    """The texts an argument can take: a literal, a named text, or the branches of ?: made of
    them; None when the argument is something else (a variable)."""
    if not arg:
        return None
    if len(arg) == 1:
        if arg[0].kind == "str":
            return [arg[0].text]
        if arg[0].kind == "id" and arg[0].text in consts:
            return [consts[arg[0].text]]
        if arg[0].kind == "id" and arg[0].text in ("nullptr", "NULL"):
            return []
        return None
    # cond ? a : (cond2 ? b : c) ...
    depth = 0
    for k, t in enumerate(arg):
        if t.kind == "op" and t.text in "([{":
            depth += 1
        elif t.kind == "op" and t.text in ")]}":
            depth -= 1
        elif depth == 0 and t.kind == "op" and t.text == "?":
            rest = arg[k + 1:]
            d = 0
            for c, u in enumerate(rest):
                if u.kind == "op" and u.text in "([{":
                    d += 1
                elif u.kind == "op" and u.text in ")]}":
                    d -= 1
                elif d == 0 and u.kind == "op" and u.text == "?":
                    d += 100  # a nested ?: in the first branch
                elif u.kind == "op" and u.text == ":" and d >= 100:
                    d -= 100
                elif d == 0 and u.kind == "op" and u.text == ":":
                    a = literal_texts(strip_parens(rest[:c]), consts)
                    b = literal_texts(strip_parens(rest[c + 1:]), consts)
                    if a is None or b is None:
                        return None
                    return a + b
            return None
    return None


def strip_parens(arg):
    while len(arg) >= 2 and arg[0].text == "(" and arg[-1].text == ")":
        arg = arg[1:-1]
    return arg


def note_text(arg, consts):
    texts = literal_texts(strip_parens(arg), consts) if arg else []
    if texts is None or not texts:
        return ""
    return texts[0]


def find_wrappers(toks):
    """Helpers that pass their text on to klocalize, directly or through another helper of the
    file, until no new one turns up."""
    found = {}
    while True:
        calls = {k: [(t, n, [], False)] for k, (t, n) in CALLS.items()}
        for k, entries in found.items():
            calls.setdefault(k, []).extend(entries)
        more = find_wrappers_once(toks, calls)
        new = {k: [e for e in v if e not in found.get(k, [])] for k, v in more.items()}
        new = {k: v for k, v in new.items() if v}
        if not new:
            return found
        for k, v in new.items():
            found.setdefault(k, []).extend(v)


def find_wrappers_once(toks, calls):
    """Small helpers of a file that pass their text (and note) on to klocalize, such as
    `KSmartPtr<KString> tr(const char* text, const char* note) { return klocalize(text, note); }`
    or `auto label = [](const char* text) { return klocalizeQString(text, kNote); };`:
    name -> (index of the text parameter, index of the note parameter or None, fixed note arg)."""
    wrappers = {}
    for i, t in enumerate(toks):
        if t.kind != "id" or t.text not in calls or i + 1 >= len(toks) or toks[i + 1].text != "(":
            continue
        all_args, _ = split_args(toks, i + 1)
        for text_at, note_at, _, _ in calls[t.text]:
            if text_at < len(all_args) and len(all_args[text_at]) == 1 and all_args[text_at][0].kind == "id":
                break
        else:
            continue
        args = [all_args[text_at], all_args[note_at] if note_at is not None and note_at < len(all_args) else []]
        # Walk back to the enclosing function's parameter list: "name(params) {" or "[...](params) {".
        j = i - 1
        depth = 0
        while j > 0:
            u = toks[j]
            if u.text == "}":
                depth += 1
            elif u.text == "{":
                if depth == 0:
                    break
                depth -= 1
            j -= 1
        if j <= 0 or toks[j - 1].text != ")":
            continue
        k = j - 1
        d = 0
        while k > 0:
            if toks[k].text == ")":
                d += 1
            elif toks[k].text == "(":
                d -= 1
                if d == 0:
                    break
            k -= 1
        params, _ = split_args(toks, k)
        names = [p[-1].text if p else "" for p in params]
        if args[0][0].text not in names:
            continue
        if toks[k - 1].text == "]":
            m = k - 2
            while m > 0 and toks[m].text != "[":
                m -= 1
            if toks[m - 1].text != "=" or toks[m - 2].kind != "id":
                continue
            name = toks[m - 2].text
        elif toks[k - 1].kind == "id":
            name = toks[k - 1].text
        else:
            continue
        if name in CALLS or name == t.text:
            continue
        text_index = names.index(args[0][0].text)
        note_arg = args[1] if len(args) > 1 else []
        note_index = None
        if len(note_arg) == 1 and note_arg[0].kind == "id" and note_arg[0].text in names:
            note_index = names.index(note_arg[0].text)
        method = toks[k - 2].text == "::" if k >= 2 else False
        entry = (text_index, note_index, note_arg, method)
        if entry not in wrappers.setdefault(name, []):
            wrappers[name].append(entry)
    return wrappers


def function_body(toks, name):
    """(start, end) token indexes of the body of the function `name` (its definition)."""
    for i, t in enumerate(toks):
        if t.kind != "id" or t.text != name or toks[i + 1].text != "(":
            continue
        _, j = split_args(toks, i + 1)
        while j < len(toks) and toks[j].text in ("const", "override", "noexcept"):
            j += 1
        if j < len(toks) and toks[j].text == "{":
            _, end = split_args(toks, j)
            return j, end
    return None


def member_path(members, path, rows):
    """Indexes of a member path (label.text) into the rows, by the struct that has the members."""
    index = []
    candidates = list(members.values())
    for n, name in enumerate(path):
        hit = None
        for fields in candidates:
            names = [f[0] for f in fields]
            if name in names:
                hit = (names.index(name), fields[names.index(name)][1])
                break
        if hit is None:
            return None
        index.append(hit[0])
        kind = hit[1]
        candidates = [members[kind]] if kind in members else list(members.values())
    return index[0] if len(index) == 1 else tuple(index)


def table_rows(toks, name, last=False):
    """The rows of `name[] = { {..}, {..} }` (or `name = {...}`) as lists of field token lists."""
    order = range(len(toks) - 1, -1, -1) if last else range(len(toks))
    for i in order:
        t = toks[i]
        if t.kind != "id" or t.text != name:
            continue
        j = i + 1
        while j < len(toks) and toks[j].text in ("[", "]") or (j < len(toks) and toks[j].kind == "num"
                                                               and toks[j - 1].text == "["):
            j += 1
        if j >= len(toks) or toks[j].text != "=" or toks[j + 1].text != "{":
            continue
        rows, _ = split_args(toks, j + 1)
        result = []
        for row in rows:
            if row and row[0].text == "{":
                fields, _ = split_args(row, 0)
                result.append(fields)
            elif row:
                result.append(row)
        return result
    return None


def field(row, index):
    if isinstance(index, int):
        return row[index] if index < len(row) else []
    cur = row
    for n, k in enumerate(index):
        if k >= len(cur):
            return []
        if n == len(index) - 1:
            return cur[k]
        sub = cur[k]
        if not sub or sub[0].text != "{":
            return []
        cur, _ = split_args(sub, 0)
    return []


def function_start(toks, i):
    """The index of the '{' that opens the function (or lambda) around toks[i]."""
    depth = 0
    j = i - 1
    outer = None
    while j > 0:
        u = toks[j]
        if u.text == "}":
            depth += 1
        elif u.text == "{":
            if depth == 0:
                outer = j
                # A block of a statement (if, for, lambda ...) goes on outward; a function body
                # is a '{' after ')' (or after "const"/"override") at file level.
            else:
                depth -= 1
        j -= 1
    return 0 if outer is None else 0


def struct_members(toks):
    """struct name -> member names, and every member name -> (struct, index)."""
    members = {}
    for i, t in enumerate(toks):
        if t.text != "struct" or i + 2 >= len(toks):
            continue
        j = i + 1
        name = toks[j].text if toks[j].kind == "id" else None
        if name:
            j += 1
        if toks[j].text != "{":
            continue
        body, _ = split_args(toks, j)
        # split_args splits on commas; members are split on ';'
        flat = [x for part in body for x in part + [Tok("op", ",", 0)]]
        fields = []
        cur = []
        depth = 0
        for u in flat:
            if u.text in "([{<":
                depth += 1
            elif u.text in ")]}>":
                depth -= 1
            if u.text == ";" and depth == 0:
                ids = [x.text for x in cur if x.kind == "id"]
                if ids:
                    fields.append((ids[-1], ids[0] if len(ids) > 1 else None))
                cur = []
            else:
                cur.append(u)
        key = name or "@%d" % i
        members[key] = fields
    return members


class Collector:
    def __init__(self, root):
        self.root = root
        self.methods = {}
        self.messages = {}  # source text -> {"notes": [..], "locations": [(file, line)]}
        self.unresolved = []

    def add(self, text, note, path, line):
        if not text:
            return
        entry = self.messages.setdefault(text, {"notes": [], "locations": []})
        if note not in entry["notes"]:
            entry["notes"].append(note)
        entry["locations"].append((path, line))

    def scan(self):
        files = []
        for d in SOURCE_DIRS:
            for base, _, names in os.walk(os.path.join(self.root, d)):
                for n in names:
                    if n.endswith((".cpp", ".h")):
                        files.append(os.path.join(base, n))
        # Methods that pass a text on (VLFormProvider::addPlainHeader ...) are called from other
        # files too.
        self.methods = {}
        sources = {}
        for path in sorted(files):
            with open(path, encoding="utf-8", errors="replace") as f:
                sources[path] = f.read()
            if "klocalize" in sources[path]:
                for name, entries in find_wrappers(tokenize(sources[path])).items():
                    for entry in entries:
                        if entry[3] and entry not in self.methods.get(name, []):
                            self.methods.setdefault(name, []).append(entry)
        for path in sorted(files):
            rel = os.path.relpath(path, self.root)
            source = sources[path]
            if "klocalize" not in source and rel not in {t[0] for t in TABLES + RETURNED_TEXTS} \
                    and not any(name + "(" in source
                                for name in list(ARGUMENT_TABLES) + list(self.methods) + list(REQUEST_TEXTS)):
                continue
            self.scan_file(rel, tokenize(source))

    def is_parameter(self, toks, i, name):
        """Whether name is a parameter of the function around toks[i] (its callers pass the text)."""
        j = i - 1
        depth = 0
        while j > 0:
            u = toks[j]
            if u.text == "}":
                depth += 1
            elif u.text == "{":
                if depth == 0 and toks[j - 1].text in (")", "const", "override", "mutable"):
                    k = j - 1
                    while toks[k].text != ")":
                        k -= 1
                    d = 0
                    while k > 0:
                        if toks[k].text == ")":
                            d += 1
                        elif toks[k].text == "(":
                            d -= 1
                            if d == 0:
                                break
                        k -= 1
                    params, _ = split_args(toks, k)
                    if any(p and p[-1].text == name for p in params):
                        return True
                    if toks[k - 1].text == "]":
                        depth = 0  # a lambda: its captures may name the text further out
                    else:
                        return False
                elif depth > 0:
                    depth -= 1
            j -= 1
        return False

    def add_request_text(self, rel, toks, i, consts):
        text_at, note_at, fixed = REQUEST_TEXTS[toks[i].text]
        args, _ = split_args(toks, i + 1)
        texts = literal_texts(strip_parens(args[text_at]), consts) if text_at < len(args) else None
        if not texts:
            return
        note = fixed if note_at is None else (note_text(args[note_at], consts) if note_at < len(args) else None)
        for text in texts:
            self.add(text, note, rel, toks[i].line)

    def resolve(self, toks, i, text_arg, note_arg, consts):
        """(text, note) pairs the call at toks[i] can see, or None."""
        note = note_text(note_arg, consts)
        texts = literal_texts(text_arg, consts)
        if texts is not None:
            return [(x, note) for x in texts]
        if len(text_arg) == 1 and text_arg[0].kind == "id":
            found = self.assigned(toks, i, text_arg[0].text, consts)
            if found is not None:
                return [(x, self.note_for(toks, i, note_arg, consts)) for x in found]
            return None
        # array[i] of literals
        if len(text_arg) >= 3 and text_arg[0].kind == "id" and text_arg[1].text == "[":
            rows = table_rows(toks[:i], text_arg[0].text, last=True)
            if rows is not None:
                texts = []
                for row in rows:
                    texts += literal_texts(row, consts) or []
                return [(x, self.note_for(toks, i, note_arg, consts)) for x in texts]
            return None
        # variable.field (.field ...) of a table's row
        if len(text_arg) >= 3 and text_arg[0].kind == "id" and text_arg[1].text in (".", "->"):
            var = text_arg[0].text
            path = [x.text for x in text_arg[2::2]]
            table = self.table_of(toks, i, var)
            if table is None:
                return None
            rows = table_rows(toks, table)
            members = struct_members(toks)
            if rows is None:
                return None
            text_index = member_path(members, path, rows)
            note_index = None
            if len(note_arg) >= 3 and note_arg[0].text == var and note_arg[1].text in (".", "->"):
                note_index = member_path(members, [x.text for x in note_arg[2::2]], rows)
            pairs = []
            for row in rows:
                value = literal_texts(strip_parens(field(row, text_index)), consts) if text_index else None
                if not value:
                    continue
                if note_index is not None:
                    nf = strip_parens(field(row, note_index))
                    nt = literal_texts(nf, consts)
                    if nt == []:
                        continue  # a row without note is shown as it stands
                    n = nt[0] if nt else ""
                else:
                    n = note
                pairs += [(x, n) for x in value]
            return pairs
        return None

    def note_for(self, toks, i, note_arg, consts):
        if len(note_arg) == 1 and note_arg[0].kind == "id" and note_arg[0].text not in consts:
            found = self.assigned(toks, i, note_arg[0].text, consts)
            if found:
                return found[0]
        return note_text(note_arg, consts)

    def assigned(self, toks, i, name, consts):
        """Every literal text the local variable `name` is given before toks[i], or None."""
        texts = []
        seen = False
        j = i - 1
        while j > 0 and i - j < 1500:
            u = toks[j]
            if u.kind == "id" and u.text == name:
                nxt = toks[j + 1]
                if nxt.text == "=" and toks[j - 1].text not in (".", "->", "::"):
                    k = j + 2
                    expr = []
                    depth = 0
                    while k < len(toks) and not (depth == 0 and toks[k].text in (";", ",", ")")):
                        if toks[k].text in "([{":
                            depth += 1
                        elif toks[k].text in ")]}":
                            depth -= 1
                        expr.append(toks[k])
                        k += 1
                    value = literal_texts(strip_parens(expr), consts)
                    if value is None:
                        return None
                    texts += value
                    seen = True
                    if toks[j - 1].text in ("*", "char", "auto") or toks[j - 2].text == "const":
                        break  # its declaration
                elif nxt.text == ":" and toks[j - 1].text in ("*", "auto", "&"):
                    # for (const char* name : {"a", "b"})
                    if toks[j + 2].text == "{":
                        items, _ = split_args(toks, j + 2)
                        for item in items:
                            texts += literal_texts(item, consts) or []
                        return texts
                    return None
            j -= 1
        return texts if seen else None

    def table_of(self, toks, i, var):
        """The table whose rows `var` walks: `for (... var : table)`, `var = table[..]`."""
        j = i - 1
        while j > 0 and i - j < 2000:
            if toks[j].kind == "id" and toks[j].text == var:
                nxt = toks[j + 1]
                if nxt.text == ":" and toks[j + 2].kind == "id":
                    return toks[j + 2].text
                if nxt.text == "=" and toks[j + 2].kind == "id" and toks[j + 3].text == "[":
                    return toks[j + 2].text
            j -= 1
        return None

    def scan_file(self, rel, toks):
        consts = string_constants(toks)
        wrappers = {k: list(v) for k, v in self.methods.items()}
        for k, v in find_wrappers(toks).items():
            wrappers.setdefault(k, []).extend(e for e in v if e not in wrappers.get(k, []))
        for i, t in enumerate(toks):
            if t.kind != "id" or i + 1 >= len(toks) or toks[i + 1].text != "(":
                continue
            if i > 0 and toks[i - 1].text in (".", "->") and t.text in REQUEST_TEXTS:
                self.add_request_text(rel, toks, i, consts)
                continue
            if i > 0 and toks[i - 1].text in ("::", ".", "->") and t.text not in CALLS:
                continue
            if t.text in CALLS:
                uses = [(CALLS[t.text][0], CALLS[t.text][1], None)]
            elif t.text in wrappers:
                if any(e[1] is None and e[0] == 0 for e in wrappers[t.text]) and toks[i - 1].text in (".", "->") \
                        and not any(e[3] for e in wrappers[t.text]):
                    continue  # a free helper's name called on an object is another function
                uses = [(e[0], e[1], e[2]) for e in wrappers[t.text]]
            else:
                continue
            args, _ = split_args(toks, i + 1)
            for text_i, note_i, fixed in uses:
                text_arg = strip_parens(args[text_i]) if text_i < len(args) else []
                note_arg = args[note_i] if note_i is not None and note_i < len(args) else (fixed or [])
                pairs = self.resolve(toks, i, text_arg, note_arg, consts)
                if pairs is None:
                    if t.text in CALLS and not (len(text_arg) == 1 and text_arg[0].kind == "id"
                                                and self.is_parameter(toks, i, text_arg[0].text)):
                        self.unresolved.append((rel, t.line, " ".join(x.text for x in text_arg)))
                    continue
                for text, note in pairs:
                    self.add(text, note, rel, t.line)
        for i, t in enumerate(toks):
            if t.kind != "id" or t.text not in ARGUMENT_TABLES or toks[i + 1].text != "(":
                continue
            if toks[i - 1].kind == "id" and toks[i - 2].text not in (",", "(", ";", "{", "}", "=", "return"):
                continue  # a declaration
            arg_i, row_fields, fields = ARGUMENT_TABLES[t.text]
            args, _ = split_args(toks, i + 1)
            if arg_i >= len(args) or not args[arg_i] or args[arg_i][0].text != "{":
                continue
            items, _ = split_args(args[arg_i], 0)
            rows = []
            if row_fields:
                for item in items:
                    if item and item[0].text == "{":
                        sub, _ = split_args(item, 0)
                        rows.append((sub, [row_fields]))
            else:
                rows.append((items, fields))
            for row, pairs in rows:
                for text_field, note_field in pairs:
                    texts = literal_texts(strip_parens(field(row, text_field)), consts) or []
                    note = note_text(field(row, note_field), consts)
                    for text in texts:
                        self.add(text, note, rel, t.line)
        if {"LocalizedLabel", "selectFormItem", "localizedArray"} & {x.text for x in toks} or any(
                toks[k].text == "using" and toks[k + 1].text == "Label" for k in range(len(toks) - 1)):
            # {"text", "note"}: the labels of choices; a note has words, a list of two keys has not.
            for k in range(1, len(toks) - 4):
                if (toks[k].text == "{" and toks[k + 1].kind == "str" and toks[k + 2].text == ","
                        and toks[k + 3].kind == "str" and toks[k + 4].text == "}"
                        and toks[k - 1].text in ("{", ",", "(") and " " in toks[k + 3].text):
                    self.add(toks[k + 1].text, toks[k + 3].text, rel, toks[k].line)
        for path, function, note in RETURNED_TEXTS:
            if path != rel:
                continue
            body = function_body(toks, function)
            if body is None:
                raise SystemExit("i18n-extract: function %s not found in %s" % (function, rel))
            for k in range(body[0], body[1]):
                u = toks[k]
                if u.kind == "str" and (toks[k - 1].text == "return" or
                                        (toks[k - 1].text == "{" and toks[k - 2].text in ("return", "block")
                                         or toks[k - 1].text == "{" and toks[k - 2].kind == "id")):
                    self.add(u.text, note, rel, u.line)
                elif u.kind == "id" and u.text in consts and toks[k - 1].text == "{":
                    self.add(consts[u.text], note, rel, u.line)
        for path, table, text_field, note_field in TABLES:
            if path != rel:
                continue
            rows = table_rows(toks, table)
            if rows is None:
                raise SystemExit("i18n-extract: table %s not found in %s" % (table, rel))
            for row in rows:
                texts = literal_texts(strip_parens(field(row, text_field)), consts) or []
                if isinstance(note_field, str):
                    note = consts.get(note_field, note_field)
                else:
                    note = note_text(field(row, note_field), consts)
                line = row[0][0].line if row and row[0] else 0
                for text in texts:
                    self.add(text, note, rel, line)


# ---------------------------------------------------------------------------------------------
# Translation sources.

def read_ts(path):
    """source text -> (translation, finished)"""
    if not os.path.exists(path):
        return {}
    result = {}
    for message in ET.parse(path).getroot().iter("message"):
        source = message.findtext("source") or ""
        tr = message.find("translation")
        text = (tr.text or "") if tr is not None else ""
        finished = tr is not None and tr.get("type") not in ("unfinished", "obsolete", "vanished")
        result[source] = (text, finished and bool(text))
    return result


def xml_text(text):
    return escape(text, {'"': "&quot;", "'": "&apos;"})


def write_ts(path, language, messages, old):
    out = ['<?xml version="1.0" encoding="utf-8"?>', "<!DOCTYPE TS>",
           '<TS version="2.1" language="%s">' % language, "<context>",
           "    <name>%s</name>" % CONTEXT]
    for source in sorted(messages):
        entry = messages[source]
        notes = [n for n in entry["notes"] if n]
        out.append("    <message>")
        # Files only: a line number would make every edit above a call a change of the sources.
        for file in sorted({file for file, _ in entry["locations"]})[:4]:
            out.append('        <location filename="../%s"/>' % file)
        out.append("        <source>%s</source>" % xml_text(source))
        if notes:
            out.append("        <extracomment>%s</extracomment>" % xml_text(" | ".join(notes)))
        text, finished = old.get(source, ("", False))
        if source not in old:
            # A changed text starts from the translation of the text it replaced, unfinished.
            text = similar_translation(source, old, messages)
        if finished:
            out.append("        <translation>%s</translation>" % xml_text(text))
        else:
            out.append('        <translation type="unfinished">%s</translation>' % xml_text(text))
        out.append("    </message>")
    out += ["</context>", "</TS>", ""]
    return "\n".join(out)


def similar_translation(source, old, messages):
    """The translation of the text that `source` most likely replaced: a translated text the code
    no longer has, close to it; "" when there is none."""
    import difflib
    best, best_ratio = "", 0.8
    for candidate, (text, finished) in old.items():
        if candidate in messages or not finished:
            continue
        ratio = difflib.SequenceMatcher(None, candidate, source).ratio()
        if ratio > best_ratio:
            best, best_ratio = text, ratio
    return best


PLACEHOLDER = re.compile(r"%(?:\d+|[-+ #0]*\d*(?:\.\d+)?(?:ll|l|h|z)?[KdiusfxX@p]|%)")


def placeholders(text):
    return sorted(PLACEHOLDER.findall(text))


def accelerators(text):
    return len(re.findall(r"&(?!&)\S", text.replace("&&", "")))


def problems(source, translation):
    found = []
    if placeholders(source) != placeholders(translation):
        found.append("placeholders %s became %s" % (placeholders(source), placeholders(translation)))
    if accelerators(source) != accelerators(translation):
        found.append("accelerator count %d became %d" % (accelerators(source), accelerators(translation)))
    if source.count("\n") and not translation.count("\n") and source.strip("\n") != source:
        found.append("line breaks dropped")
    return found


def self_test():
    """The checker finds a missing translation, a stale source, a dropped placeholder or accelerator,
    and passes a complete one; texts reached through tables and helpers are collected."""
    import subprocess
    import tempfile
    code = r'''
namespace {
const char kNote[] = "[qt] Test - label";
KSmartPtr<KString> tr(const char* text, const char* note) { return klocalize(text, note); }
}
void f(bool on) {
    klocalizeQString("Open %1", "[qt] menu");
    klocalizeQString(on ? "&Quit" : "Stop", kNote);
    const char* label = on ? "Set master password" : "Change master password";
    klocalizeQString(label, kNote);
    tr("Host", "VL settings " "host");
    struct Row { const char* key; const char* title; };
    const Row rows[] = {{"a", "Issued to:"}, {"b", "Issued by:"}};
    for (const Row& row : rows)
        klocalize(row.title, kNote);
    // klocalize("Commented out", "");
}
void h(VLSessionRequest* request, Panel* panel, KString* name, bool on) {
    request->setTitle(on ? "Certificate" : "RDP Certificate", "[qt] Init Dialog - windows title");
    request->setActionText("Accept");
    request->setProgressText("Proceeding with SSH password...");
    panel->setTitle(name);
}
'''
    failures = []
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "app"))
        with open(os.path.join(root, "app", "T.cpp"), "w") as f:
            f.write(code)
        collector = Collector(root)
        collector.scan()
        want = {"Open %1", "&Quit", "Stop", "Set master password", "Change master password", "Host",
                "Issued to:", "Issued by:", "Certificate", "RDP Certificate", "Accept",
                "Proceeding with SSH password..."}
        if set(collector.messages) != want:
            failures.append("collected %s" % sorted(collector.messages))
        if collector.messages.get("Host", {}).get("notes") != ["VL settings host"]:
            failures.append("note of Host: %s" % collector.messages.get("Host"))
        if collector.messages.get("Accept", {}).get("notes") != ["[qt] Init Dialog - button"]:
            failures.append("note of Accept: %s" % collector.messages.get("Accept"))
        script = os.path.abspath(__file__)

        def run(*args):
            return subprocess.run([sys.executable, script, "--root", root, "--languages", "de"] + list(args),
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, universal_newlines=True)

        ts = os.path.join(root, "translations", "velmora_de.ts")
        run()
        if run("--check").returncode == 0:
            failures.append("untranslated texts passed the check")
        done = {"Open %1": "%1 öffnen", "&Quit": "&Beenden", "Stop": "Anhalten",
                "Set master password": "Master-Passwort festlegen",
                "Change master password": "Master-Passwort ändern", "Host": "Host",
                "Issued to:": "Ausgestellt für:", "Issued by:": "Ausgestellt von:",
                "Certificate": "Zertifikat", "RDP Certificate": "RDP-Zertifikat", "Accept": "Annehmen",
                "Proceeding with SSH password...": "SSH-Passwort wird verwendet..."}

        def fill(table):
            tree = ET.parse(ts)
            for message in tree.getroot().iter("message"):
                tr = message.find("translation")
                tr.text = table[message.findtext("source")]
                tr.attrib.pop("type", None)
            tree.write(ts, encoding="utf-8", xml_declaration=True)
            run()  # back to the written form

        fill(done)
        result = run("--check")
        if result.returncode != 0:
            failures.append("a complete translation failed: " + result.stdout)
        for source, bad in (("Open %1", "Öffnen"), ("&Quit", "Beenden")):
            fill(dict(done, **{source: bad}))
            if run("--check").returncode == 0:
                failures.append("%r as %r passed the check" % (source, bad))
        fill(done)
        with open(os.path.join(root, "app", "T.cpp"), "a") as f:
            f.write('void g() { klocalizeQString("New text", ""); }\n')
        if run("--check").returncode == 0:
            failures.append("a stale source passed the check")
        run()
        if read_ts(ts).get("Open %1") != ("%1 öffnen", True):
            failures.append("an update lost a translation")
        with open(os.path.join(root, "app", "T.cpp")) as f:
            changed = f.read().replace('"Set master password"', '"Set the master password"')
        with open(os.path.join(root, "app", "T.cpp"), "w") as f:
            f.write(changed)
        run()
        if read_ts(ts).get("Set the master password") != ("Master-Passwort festlegen", False):
            failures.append("a changed text did not start from its old translation: %r"
                            % (read_ts(ts).get("Set the master password"),))
    for line in failures:
        print("i18n-extract self-test: " + line, file=sys.stderr)
    print("i18n-extract self-test: %s" % ("FAILED" if failures else "passed"))
    return 1 if failures else 0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--list", action="store_true")
    ap.add_argument("--self-test", action="store_true", help="run the checker's own cases")
    ap.add_argument("--languages", help="comma-separated languages instead of the shipped ones")
    ap.add_argument("--unresolved", action="store_true", help="list klocalize calls with variable texts")
    opts = ap.parse_args()

    if opts.self_test:
        return self_test()
    languages = opts.languages.split(",") if opts.languages else SHIPPED
    collector = Collector(opts.root)
    collector.scan()
    messages = collector.messages
    if opts.list:
        for source in sorted(messages):
            print(repr(source), "|", " | ".join(messages[source]["notes"]))
        print(len(messages), "texts", file=sys.stderr)
        return 0
    if opts.unresolved:
        for rel, line, arg in collector.unresolved:
            print("%s:%d: %s" % (rel, line, arg))
        return 0

    failures = []
    for language in languages:
        path = os.path.join(opts.root, "translations", "velmora_%s.ts" % language)
        old = read_ts(path)
        text = write_ts(path, language, messages, old)
        if opts.check:
            current = open(path, encoding="utf-8").read() if os.path.exists(path) else ""
            if current != text:
                failures.append("%s is stale against the code: run scripts/i18n-extract.py"
                                % os.path.relpath(path, opts.root))
            missing = [s for s in messages if not old.get(s, ("", False))[1]]
            for s in sorted(missing):
                failures.append("%s: no translation of %r" % (language, s))
            for s in sorted(messages):
                tr, finished = old.get(s, ("", False))
                if finished:
                    for p in problems(s, tr):
                        failures.append("%s: %r: %s" % (language, s, p))
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
    if opts.check:
        for line in failures:
            print("i18n-extract: " + line, file=sys.stderr)
        if failures:
            print("i18n-extract: %d problems in the translations" % len(failures), file=sys.stderr)
            return 1
        print("i18n-extract: %d texts, translated in %s" % (len(messages), ", ".join(languages)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
