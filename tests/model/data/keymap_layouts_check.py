#!/usr/bin/env python3
"""Checks the keymap's layout tables against the system's XKB layout data, and writes them.

Every layout row names the keys, as keysyms of the US key positions plus modifiers, that type one
character on that layout. This script rebuilds the character each row types from
/usr/share/X11/xkb/symbols (includes resolved, group 1 only) and /usr/include/X11/keysymdef.h, and
reports rows that type something else and characters the layout has that no row reaches.

  keymap_layouts_check.py check DUMP      compare a dump of the compiled tables (exit 1 on faults)
  keymap_layouts_check.py write CPP       rewrite the layout tables of CPP from the XKB data,
                                          keeping rows XKB cannot judge

A dump line is: layout TAB name as UTF-8 hex TAB "S" or "L" (one chord or a list of chords) TAB the
chords, separated by ";", each a space-separated list of hex keysyms.

Exit status 77 means the XKB data or the keysym names are missing on this system.

Only the base and shifted levels of every layout and the AltGr levels of the PC layouts decide. The
XKB "mac" variants fill their Option levels from the PC layout they include or leave them marked
as guesses, which is not what a Mac types, so Option rows are kept as they are and only listed
when VELMORA_KEYMAP_VERBOSE=1.
"""

import os
import re
import sys
import unicodedata

XKB = os.environ.get("VELMORA_XKB_ROOT", "/usr/share/X11/xkb")
KEYSYMDEF = os.environ.get("VELMORA_KEYSYMDEF", "/usr/include/X11/keysymdef.h")

SHIFT = 0xFFE1
SHIFT_R = 0xFFE2
OPTION = 0xFFE7
COMMAND = 0xFFE9
ALTGR = (0xFFE4, 0xFFEA)
ISO = 0xA4  # the 102nd key of a PC keyboard, the section key of a Mac ISO keyboard

# US key positions in keyboard order and the XKB key of each.
ROWS = [("TLDE", "`")] + [("AE%02d" % (i + 1), c) for i, c in enumerate("1234567890-=")] + \
       [("AD%02d" % (i + 1), c) for i, c in enumerate("qwertyuiop[]")] + [("BKSL", "\\")] + \
       [("AC%02d" % (i + 1), c) for i, c in enumerate("asdfghjkl;'")] + \
       [("AB%02d" % (i + 1), c) for i, c in enumerate("zxcvbnm,./")]
US_SHIFTED = dict(zip("`1234567890-=[]\\;',./", "~!@#$%^&*()_+{}|:\"<>?"))
US_SHIFTED.update({c: c.upper() for c in "abcdefghijklmnopqrstuvwxyz"})
US_UNSHIFTED = {v: k for k, v in US_SHIFTED.items()}

DEAD = {"dead_grave": "\u0300", "dead_acute": "\u0301", "dead_circumflex": "\u0302", "dead_tilde": "\u0303",
        "dead_macron": "\u0304", "dead_breve": "\u0306", "dead_abovedot": "\u0307", "dead_diaeresis": "\u0308",
        "dead_abovering": "\u030A", "dead_doubleacute": "\u030B", "dead_caron": "\u030C",
        "dead_cedilla": "\u0327", "dead_ogonek": "\u0328"}
# Dead keys on the AltGr and Option levels only compose the accents every layout shares.
COMMON_DEAD = {"dead_grave", "dead_acute", "dead_circumflex", "dead_tilde", "dead_diaeresis"}
# What a dead key followed by space types, where every system agrees.
DEAD_SPACE = {"dead_grave": "`", "dead_circumflex": "^", "dead_tilde": "~"}
DEAD_SPACE_ANY = {"dead_acute": ("\u00B4", "'"), "dead_diaeresis": ("\u00A8", '"'), "dead_cedilla": ("\u00B8",)}


def composable(ch):
    """Accented letters of the Latin-1, Latin Extended-A, Greek and Cyrillic blocks, which the
    compose tables of every system agree on."""
    return unicodedata.category(ch)[0] == "L" and (0xC0 <= ord(ch) <= 0x17F or 0x370 <= ord(ch) <= 0x4FF)


class Layout:
    def __init__(self, name, xkb, kind, mode="full", fallbacks=(), own_notation=False, note=None):
        self.name = name
        self.xkb = xkb            # "file(variant)" or None when XKB has no counterpart
        self.kind = kind          # "pc", "mac" (ISO) or "mac_ansi"
        self.mode = mode          # "full" or "diff" (only what its fallbacks do not already type)
        self.fallbacks = fallbacks
        self.own_notation = own_notation  # US shifted characters written as Shift with their own keysym
        self.note = note

    @property
    def mac(self):
        return self.kind != "pc"


LAYOUTS = [
    Layout("ar_AR", "ara(basic)", "pc"),
    Layout("cs_CZ", "cz(basic)", "pc"),
    Layout("da_DK", "dk(mac)", "mac"),
    Layout("de_CH", "ch(basic)", "pc"),
    Layout("de_DE_mac", "de(mac)", "mac"),
    Layout("de_DE_win", "de(basic)", "pc", "diff", ("de_DE_mac", "de_DE", "en_US")),
    Layout("el_GR", "gr(basic)", "pc"),
    Layout("en_DV", "us(dvorak)", "pc"),
    Layout("en_GB", "gb(mac)", "mac", "diff", ("en_US",)),
    Layout("en_GB_win", "gb(basic)", "pc", "diff", ("en_GB_mac", "en_GB", "en_US")),
    Layout("en_IE_mac", None, "mac", note="XKB has no Mac variant of the Irish layout"),
    Layout("en_US", "us(mac)", "mac_ansi", own_notation=True),
    Layout("es_ES_mac", "es(mac)", "mac"),
    Layout("es_ES_win", "es(basic)", "pc", "diff", ("es_ES_mac", "es_ES", "en_US")),
    Layout("fi_FI", "fi(basic)", "pc"),
    Layout("fr_BE", "be(basic)", "pc"),
    Layout("fr_CA_mac", None, "mac", note="XKB has no Mac variant of the Canadian French layout"),
    Layout("fr_CA_win", "ca(fr)", "pc", "diff", ("fr_CA_mac", "fr_CA", "en_US")),
    Layout("fr_CH_mac", "ch(fr_mac)", "mac"),
    Layout("fr_CH_win", "ch(fr)", "pc", "diff", ("fr_CH_mac", "fr_CH", "en_US")),
    Layout("fr_FR_mac", "fr(mac)", "mac"),
    Layout("fr_FR_win", "fr(basic)", "pc", "diff", ("fr_FR_mac", "fr_FR", "en_US")),
    Layout("he_IL", "il(basic)", "pc"),
    Layout("hu_HU", "hu(basic)", "pc"),
    Layout("it_IT_mac", "it(mac)", "mac"),
    Layout("it_IT_win", "it(basic)", "pc", "diff", ("it_IT_mac", "it_IT", "en_US")),
    Layout("jp_JP", "jp(106)", "pc"),
    Layout("ko_KO", None, "pc", note="XKB types Latin letters on the Korean keyboard; the jamo come from an input method"),
    Layout("nb_NO_mac", "no(mac)", "mac"),
    Layout("nb_NO_win", "no(basic)", "pc"),
    Layout("nl_NL", "nl(basic)", "pc"),
    Layout("ru_RU", "ru(basic)", "pc"),
    Layout("sv_SE_mac", "se(mac)", "mac"),
    Layout("sv_SE_win", "se(basic)", "pc", "diff", ("sv_SE_mac", "sv_SE", "en_US")),
    Layout("tr_TR", "tr(f)", "pc"),
]
BY_NAME = {l.name: l for l in LAYOUTS}

# Rows the keymap's users rely on exactly as they stand, whatever XKB says.
FIXED = {
    ("en_US", "!"): ("S", ((SHIFT, 0x21),)),
    ("en_US", "\u00E9"): ("L", ((OPTION, 0x65), (0x65,))),
    ("de_DE_mac", "@"): ("S", ((OPTION, 0x6C),)),
    ("de_DE_mac", "\u00E4"): ("S", ((0x27,),)),
    ("de_DE_win", "@"): ("S", ((0xFFE4, 0xFFEA, 0x40),)),
    ("en_GB_win", "#"): ("S", ((0x23,),)),
    ("ru_RU", "\u0430"): ("S", ((0x66,),)),
    ("tr_TR", "\u011F"): ("S", ((0x65,),)),
}
NAMED_KEYS = {"space": ("S", ((0x20,),)), "tab": ("S", ((0xFF09,),))}


# ---- Keysym names.

def load_keysyms(path):
    names = {}
    pattern = re.compile(r"^#define XK_(\w+)\s+0x([0-9a-fA-F]+)\s*(?:/\*(.*?)\*/)?")
    with open(path, encoding="latin-1") as f:
        for line in f:
            m = pattern.match(line)
            if not m:
                continue
            u = re.search(r"U\+([0-9A-Fa-f]{4,6})", m.group(3) or "")
            names[m.group(1)] = chr(int(u.group(1), 16)) if u else None
    return names


def keysym_char(name, names):
    """The character a keysym name types, the name itself for dead keys, None for anything else."""
    if name in DEAD or name.startswith("dead_"):
        return name
    m = re.fullmatch(r"U([0-9A-Fa-f]{4,6})", name)
    if m:
        return chr(int(m.group(1), 16))
    m = re.fullmatch(r"0x0*1([0-9A-Fa-f]{6})", name)
    if m:
        return chr(int(m.group(1), 16))
    if re.fullmatch(r"[0-9]", name):
        return name
    return names.get(name)


# ---- XKB symbols.

class Xkb:
    def __init__(self, root):
        self.root = root
        self.files = {}

    def blocks(self, fname):
        if fname not in self.files:
            path = os.path.join(self.root, "symbols", fname)
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
            text = re.sub(r"//[^\n]*", "", text)
            blocks, default = {}, None
            for m in re.finditer(r'((?:\w+\s+)*)xkb_symbols\s+"([^"]+)"\s*\{', text):
                depth, i = 1, m.end()
                while depth and i < len(text):
                    depth += {"{": 1, "}": -1}.get(text[i], 0)
                    i += 1
                blocks[m.group(2)] = text[m.end():i - 1]
                if default is None or "default" in m.group(1).split():
                    default = m.group(2)
            self.files[fname] = (blocks, default)
        return self.files[fname]

    def resolve(self, spec, keys=None, merge="override", depth=0):
        """Key name -> list of keysym names per level for "file(variant)"."""
        keys = {} if keys is None else keys
        m = re.fullmatch(r"([\w\-/]+)(?:\(([^)]+)\))?(?::(\d+))?", spec.strip())
        if not m or (m.group(3) and m.group(3) != "1") or depth > 20:
            return keys
        try:
            blocks, default = self.blocks(m.group(1))
        except OSError:
            return keys
        # A file without the variant asked for ("ru(basic)") answers with its default block.
        body = blocks.get(m.group(2) or default, blocks.get(default))
        if body is None:
            return keys
        for statement in split_statements(body):
            inc = re.match(r'(include|augment|override|replace)\s+"([^"]+)"', statement)
            if inc:
                mode = "augment" if inc.group(1) == "augment" else "override"
                for sep, part in re.findall(r"(^|[+|])([^+|]+)", inc.group(2)):
                    self.resolve(part, keys, "augment" if sep == "|" else mode, depth + 1)
                continue
            k = re.match(r"(?:(replace|override|augment)\s+)?key\s+<(\w+)>\s*\{(.*)\}", statement, re.S)
            if not k:
                continue
            body_k = re.sub(r"\w+\s*\[\s*Group\d+\s*\]", "", k.group(3))
            sym = re.search(r"\[([^\]]*)\]", body_k)
            if not sym:
                continue
            levels = [s.strip() for s in sym.group(1).split(",")]
            mode = k.group(1) or merge
            old = keys.get(k.group(2), [])
            if mode == "replace":
                old = []
            new = list(old) + [None] * max(0, len(levels) - len(old))
            for i, s in enumerate(levels):
                if not s or s == "NoSymbol":
                    continue
                if mode == "augment" and i < len(old) and old[i] is not None:
                    continue
                new[i] = s
            keys[k.group(2)] = new
        return keys


def split_statements(body):
    out, depth, start = [], 0, 0
    for i, ch in enumerate(body):
        if ch in "{[":
            depth += 1
        elif ch in "}]":
            depth -= 1
        elif ch == ";" and depth == 0:
            out.append(body[start:i].strip())
            start = i + 1
    # An include may stand last without its semicolon.
    if body[start:].strip():
        out.append(body[start:].strip())
    return out


# ---- What a layout types.

def positions(layout):
    """(XKB key, position keysym) in keyboard order."""
    out = []
    for key, ch in ROWS:
        if key == "TLDE":
            out.append((key, ISO if layout.kind == "mac" else ord(ch)))
        else:
            out.append((key, ord(ch)))
    if layout.kind == "pc":
        out.append(("LSGT", ISO))
    elif layout.kind == "mac":
        out.append(("LSGT", ord("`")))
    if layout.name == "jp_JP":
        out.append(("AB11", ISO))  # the JIS key left of right Shift is the PC's 102nd key
    return out


class Model:
    """The characters of one layout at its US key positions, from XKB."""

    def __init__(self, layout, xkb, names):
        self.layout = layout
        full = xkb.resolve(layout.xkb)
        self.at = {}        # (position keysym, level) -> character or dead key name
        self.decides = {}   # (position keysym, level) -> whether XKB decides it
        for key, pos in positions(layout):
            levels = [keysym_char(s, names) if s and s != "VoidSymbol" else None for s in full.get(key, [])][:4]
            levels += [None] * (4 - len(levels))
            if levels[0] and levels[1] is None and len(levels[0]) == 1 and levels[0].lower() != levels[0].upper():
                levels[1] = levels[0].upper()
            for lv, c in enumerate(levels):
                self.at[(pos, lv)] = c
                decided = lv < 2 or not layout.mac
                self.decides[(pos, lv)] = decided

    def mods(self, level):
        alt = [OPTION] if self.layout.mac else list(ALTGR)
        return [[], [SHIFT], alt, alt + [SHIFT]][level]

    def chord(self, pos, level, ch):
        if self.layout.own_notation and level == 1 and ch in US_UNSHIFTED and ord(ch) < 0x80:
            return tuple([SHIFT, ord(ch)])
        return tuple(self.mods(level) + [pos])

    def expected(self):
        """Character -> ("S"|"L", chords) for everything XKB decides, the simplest way first."""
        out = {}
        for level in range(4):
            for (pos, lv), ch in self.at.items():
                if lv != level or ch is None or not self.decides[(pos, lv)] or ch.startswith("dead_"):
                    continue
                if len(ch) == 1 and unicodedata.category(ch)[0] not in "CZ" and ch not in out:
                    out[ch] = ("S", (self.chord(pos, lv, ch),))
        letters = dict(out)
        for level in range(4):
            for (pos, lv), dead in sorted(self.at.items(), key=lambda kv: (kv[0][1], kv[0][0])):
                if lv != level or not dead or not dead.startswith("dead_") or not self.decides[(pos, lv)]:
                    continue
                if dead not in DEAD or (lv >= 2 and dead not in COMMON_DEAD):
                    continue
                arm = self.chord(pos, lv, dead)
                for base, (_, chords) in letters.items():
                    if not base.isalpha() or len(unicodedata.normalize("NFD", base)) != 1 or len(chords[0]) > 2:
                        continue
                    composed = unicodedata.normalize("NFC", base + DEAD[dead])
                    if len(composed) == 1 and composed not in out and composable(composed):
                        out[composed] = ("L", (arm,) + chords)
                spacing = DEAD_SPACE.get(dead)
                if spacing and spacing not in out:
                    out[spacing] = ("L", (arm, (0x20,)))
        return out

    def decode_chord(self, chord):
        """(position, level) a chord presses, or None when it is not one key with known modifiers."""
        mods = set(c for c in chord if c in (SHIFT, SHIFT_R, OPTION, COMMAND) + ALTGR)
        keys = [c for c in chord if c not in mods]
        if len(keys) != 1:
            return None
        key = keys[0]
        shift = bool(mods & {SHIFT, SHIFT_R})
        if self.layout.mac:
            if mods - {SHIFT, SHIFT_R, OPTION}:
                return None
            alt = OPTION in mods
        else:
            if mods - {SHIFT, SHIFT_R} - set(ALTGR) or (bool(mods & set(ALTGR)) and not set(ALTGR) <= mods):
                return None
            alt = set(ALTGR) <= mods
        if key < 0x80 and chr(key) in US_UNSHIFTED:
            key, shift = ord(US_UNSHIFTED[chr(key)]), True
        if key in (0x20, 0xFF09):
            return ("special", key)
        if (key, 0) not in self.at:
            return None
        return (key, (2 if alt else 0) + (1 if shift else 0))

    def judge(self, name, value):
        """("ok"|"wrong"|"unknown", what the row types)."""
        kind, chords = value
        if name in NAMED_KEYS:
            return ("ok" if value == NAMED_KEYS[name] else "wrong", "")
        if kind == "S" and len(chords) == 1:
            d = self.decode_chord(chords[0])
            if d is None:
                return ("unknown", "?")
            if d[0] == "special":
                ok = (d[1] == 0x20 and name == " ") or (d[1] == 0xFF09 and name == "\t")
                return ("ok" if ok else "wrong", chr(d[1]) if d[1] == 0x20 else "tab")
            ch = self.at.get(d)
            if not self.decides.get(d):
                return ("ok" if ch == name else "unknown", ch)
            return ("ok" if ch == name else "wrong", ch)
        if kind == "L" and len(chords) == 2:
            first, second = self.decode_chord(chords[0]), self.decode_chord(chords[1])
            if first is None or second is None:
                return ("unknown", "?")
            dead = self.at.get(first)
            decided = self.decides.get(first)
            if not dead or not dead.startswith("dead_"):
                return ("wrong" if decided else "unknown", dead)
            if second[0] == "special":
                typed = DEAD_SPACE.get(dead)
                ok = name == typed or name in DEAD_SPACE_ANY.get(dead, ())
                return ("ok" if ok else ("wrong" if decided else "unknown"), typed)
            base = self.at.get(second)
            if not base or dead not in DEAD:
                return ("unknown", "?")
            composed = unicodedata.normalize("NFC", base + DEAD[dead])
            if composed == name:
                return ("ok", composed)
            return ("wrong" if decided and self.decides.get(second) else "unknown", composed)
        return ("unknown", "?")


# ---- Tables: the dump, the source file.

def parse_dump(path):
    tables = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            layout, name, kind, chords = line.split("\t")
            name = bytes.fromhex(name).decode("utf-8")
            value = (kind, tuple(tuple(int(c, 16) for c in ch.split()) for ch in chords.split(";")))
            tables.setdefault(layout, {})[name] = value
    return tables


def value_from_codes(codes):
    chords, chord, lists = [], [], False
    for c in codes:
        if c == 0:
            break
        if c == -1:
            lists = True
            chords.append(tuple(chord))
            chord = []
        else:
            chord.append(c)
    if not lists:
        return ("S", (tuple(chord),))
    if chord:
        chords.append(tuple(chord))
    return ("L", tuple(chords))


def codes_from_value(value):
    kind, chords = value
    if kind == "S":
        return list(chords[0])
    codes = []
    for ch in chords:
        codes += list(ch) + [-1]
    return codes[:-1] if len(chords) > 1 else codes


def c_string_literal(text):
    out, hex_before = "", False
    for b in text.encode("utf-8"):
        if b in (0x22, 0x5C):
            piece = "\\" + chr(b)
        elif 0x20 <= b < 0x7F:
            piece = chr(b)
            if hex_before and piece in "0123456789abcdefABCDEF":
                piece = '" "' + piece
        else:
            piece = "\\x%02x" % b
        hex_before = piece.startswith("\\x")
        out += piece
    return '"' + out + '"'


def c_string_value(literal):
    data = bytearray()
    for part in re.findall(r'"((?:[^"\\]|\\.)*)"', literal):
        i = 0
        while i < len(part):
            if part[i] == "\\":
                if part[i + 1] == "x":
                    m = re.match(r"[0-9a-fA-F]+", part[i + 2:])
                    data.append(int(m.group(0), 16))
                    i += 2 + len(m.group(0))
                else:
                    data += part[i + 1].encode()
                    i += 2
            else:
                data += part[i].encode()
                i += 1
    return data.decode("utf-8")


def parse_source(text):
    """Layout name -> rows [(name, value)] in source order."""
    tables = {}
    for m in re.finditer(r"const VLKeymapTableEntry k_(\w+)\[\] = \{\n(.*?)\n\};", text, re.S):
        rows = []
        for line in m.group(2).split("\n"):
            r = re.match(r'\s*\{((?:"(?:[^"\\]|\\.)*"\s*)+), \{([^}]*)\}\},', line)
            if r:
                codes = [int(c, 0) for c in r.group(2).split(",")]
                rows.append((c_string_value(r.group(1)), value_from_codes(codes)))
        tables[m.group(1)] = rows
    return tables


# ---- Checking and writing.

def effective(tables, chain, name):
    for t in chain:
        if name in tables.get(t, {}):
            return tables[t][name]
    return None


def review(tables, xkb, names, verbose=False, report=print):
    """Faults of the tables (layout -> {name: value}); the returned list is empty when they are sound."""
    faults = []
    for layout in LAYOUTS:
        table = tables.get(layout.name, {})
        for (lname, name), value in FIXED.items():
            if lname == layout.name and table.get(name) != value:
                faults.append("%s %r: %s, not the fixed row %s" % (lname, name, table.get(name), value))
        if layout.xkb is None:
            continue
        model = Model(layout, xkb, names)
        for name, value in sorted(table.items()):
            if (layout.name, name) in FIXED:
                continue
            verdict, typed = model.judge(name, value)
            if verdict == "wrong":
                faults.append("%s %r = %s types %r" % (layout.name, name, codes_from_value(value), typed))
            elif verdict == "unknown" and verbose:
                report("unjudged %s %r = %s (XKB: %r)" % (layout.name, name, codes_from_value(value), typed))
        # Every lookup ends in "en_US", so a row a table leaves out may come from there.
        chain = [layout.name] + list(layout.fallbacks if layout.mode == "diff" else ()) + ["en_US"]
        for name, want in model.expected().items():
            if (layout.name, name) in FIXED:
                continue
            have = effective(tables, chain, name)
            if have is None or model.judge(name, have)[0] != "ok":
                faults.append("%s %r: no row types it (XKB: %s)" % (layout.name, name, codes_from_value(want)))
    return faults


def rebuild(rows_by_layout, xkb, names):
    """New rows per layout: fixed rows, then what XKB decides, then the old rows XKB cannot judge."""
    result = {}
    for layout in sorted(LAYOUTS, key=lambda l: l.mode == "diff"):
        old = rows_by_layout.get(layout.name, [])
        if layout.xkb is None:
            result[layout.name] = old
            continue
        model = Model(layout, xkb, names)
        rows, seen = [], set()

        def add(name, value):
            if name not in seen:
                seen.add(name)
                rows.append((name, value))

        for (lname, name), value in FIXED.items():
            if lname == layout.name:
                add(name, value)
        old_dict = dict(old)
        chain_tables = {k: dict(v) for k, v in result.items()}
        for name, value in model.expected().items():
            if name in old_dict and model.judge(name, old_dict[name])[0] == "ok":
                value = old_dict[name]
            if layout.mode == "diff":
                have = effective(chain_tables, layout.fallbacks, name)
                if have is not None and model.judge(name, have)[0] == "ok" and name not in old_dict:
                    continue
            add(name, value)
        for name, value in old:
            if model.judge(name, value)[0] != "wrong":
                add(name, value)
        result[layout.name] = rows
    return result


def emit(rows_by_layout, source):
    body = []
    for layout in LAYOUTS:
        lines = ["const VLKeymapTableEntry k_%s[] = {" % layout.name]
        for name, value in rows_by_layout[layout.name]:
            codes = codes_from_value(value)
            assert len(codes) <= 10, (layout.name, name, codes)
            lines.append("    {%s, {%s}}," % (c_string_literal(name),
                                           ", ".join(("0x%04X" % c) if c > 0 else str(c) for c in codes)))
        lines.append("    {nullptr, {0}},")
        lines.append("};")
        body.append("\n".join(lines) + "\n")
    head = source[:source.index("const VLKeymapTableEntry k_")]
    tail = source[source.index("} // namespace"):]
    return head + "\n".join(body) + "\n" + tail


def main(argv):
    if len(argv) != 3 or argv[1] not in ("check", "write"):
        print(__doc__)
        return 2
    if not os.path.isdir(os.path.join(XKB, "symbols")) or not os.path.isfile(KEYSYMDEF):
        print("skipped: no XKB layout data at %s or no keysym names at %s" % (XKB, KEYSYMDEF))
        return 77
    names = load_keysyms(KEYSYMDEF)
    xkb = Xkb(XKB)
    verbose = os.environ.get("VELMORA_KEYMAP_VERBOSE") == "1"
    if argv[1] == "check":
        faults = review(parse_dump(argv[2]), xkb, names, verbose)
        for f in faults:
            print(f)
        print("%d faults in %d layouts" % (len(faults), len(LAYOUTS)))
        return 1 if faults else 0
    with open(argv[2], encoding="utf-8") as f:
        source = f.read()
    rows = rebuild(parse_source(source), xkb, names)
    with open(argv[2], "w", encoding="utf-8") as f:
        f.write(emit(rows, source))
    for layout in LAYOUTS:
        print(layout.name, len(rows[layout.name]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
