#!/usr/bin/env python3
"""check-links.py BUILD_DIR: libraries that must stay free of OpenGL, Qt Gui, Qt Widgets or X11.

Builds nothing. For each library of PROBES it inspects the link probe of tests/links (an
executable that links that library alone and calls its registration): ldd gives the probe's
whole closure of shared libraries, readelf's NEEDED entries how each came in. Exits 1 naming every
denied library that a probe loads and the chain of libraries that brings it, or a probe that was
not built. The toolchain links shared libraries as needed, so a probe loads what the objects its
registration pulls in use, not every library named on the link line.

A library in PENDING is inspected and reported but does not fail the check yet; take its name out
of the set (or run with --strict) to enforce it.
"""
import os
import re
import subprocess
import sys

# What a deny list may name: a description and the file names (sonames) it covers.
DENIED = {
    "OpenGL": r"lib(GL|OpenGL|EGL|GLX|GLX_\w+|GLdispatch|GLESv\d|GLU|gbm)\.so",
    "Qt Gui": r"libQt5(Gui|OpenGL|X11Extras)\.so",
    "Qt Widgets": r"libQt5Widgets\.so",
    "X11": r"lib(X11|X11-xcb|X[a-z]+|xcb|xcb-[\w-]+|xkbcommon-x11|xshmfence)\.so",
}

# Library -> what its probe may not load. Qt Gui is listed beside OpenGL and X11: Qt Gui itself
# loads libGL and libX11, and naming it shows where they come from.
PROBES = {
    "KeImaging": ["OpenGL", "Qt Gui", "Qt Widgets", "X11"],
    "KeModules": ["OpenGL", "Qt Gui", "Qt Widgets", "X11"],
}
# The model's connection area and every protocol stack: sessions reach the screen through the
# renderer, never by drawing themselves.
for _library in ("ModelConnection", "vnc", "RDPCore", "RDPGateway", "RDPCodec", "rdp", "connectivity", "vune"):
    PROBES[_library] = ["OpenGL", "Qt Gui", "Qt Widgets", "X11"]

# Inspected and reported, not failed (a library on its way to its deny list); none today.
PENDING = set()


def probe_path(build, library):
    return os.path.join(build, "tests", "links", "links-probe-" + library)


def closure(path):
    """The probe's shared libraries as ldd resolves them: soname -> file (or None when not found)."""
    out = subprocess.run(["ldd", path], check=True, capture_output=True, text=True).stdout
    libs = {}
    for line in out.splitlines():
        m = re.match(r"\s*(\S+)\s+=>\s+(not found|\S+)", line)
        if m:
            libs[m.group(1)] = None if m.group(2) == "not found" else m.group(2)
    return libs


def needed(path):
    out = subprocess.run(["readelf", "-d", path], check=True, capture_output=True, text=True).stdout
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", out)


def chains(path, libs):
    """Soname -> the shortest chain of NEEDED entries from the probe to it."""
    first = {}
    todo = [(name, [name]) for name in needed(path)]
    while todo:
        name, chain = todo.pop(0)
        if name in first:
            continue
        first[name] = chain
        file = libs.get(name)
        if file:
            todo += [(n, chain + [n]) for n in needed(file) if n not in first]
    return first


def check(build, library, deny):
    path = probe_path(build, library)
    if not os.path.isfile(path):
        return [f"{library}: its probe {os.path.relpath(path, build)} is not built "
                f"(cmake --build {build} --target links-probe-{library})"], 0
    libs = closure(path)
    problems = [f"{library}: {name} is not found" for name, file in sorted(libs.items()) if file is None]
    how = chains(path, libs)
    for kind in deny:
        pattern = re.compile(r"^" + DENIED[kind])
        for name in sorted(libs):
            if pattern.match(name):
                chain = " -> ".join(how.get(name, [name]))
                problems.append(f"{library} links {kind}: {name} (probe -> {chain})")
    return problems, len(libs)


def main():
    args = [a for a in sys.argv[1:] if a != "--strict"]
    strict = "--strict" in sys.argv[1:]
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    build = os.path.abspath(args[0] if args else os.path.join(top, "build"))
    status = 0
    for library, deny in PROBES.items():
        problems, count = check(build, library, deny)
        pending = library in PENDING and not strict
        for p in problems:
            print(("links (pending, not enforced): " if pending else "links: ") + p)
        if problems and not pending:
            status = 1
        elif not problems:
            print(f"links: {library} loads {count} shared libraries, none of {', '.join(deny)}")
    return status


if __name__ == "__main__":
    sys.exit(main())
