#!/usr/bin/env python3
"""check-layers.py BUILD_DIR: the layers of the source tree point downward only.

Reads the link graph of the project's own libraries from CMake (--graphviz) and checks that
  - the graph has no cycle,
  - every quoted #include in a library's folder names a header of the same library or of one it
    links, directly or through the libraries below it, and
  - no folder includes a header of a library that DENY forbids it, whatever it links, nor names a
    class that such a library's headers declare (a forward declaration or a cast is as much a tie
    as an include): the application and its windows reach the protocol stacks only through the
    model's connection area, so that a new protocol adds no casts of its own above it.
Every folder that holds sources must belong to a library in FOLDERS below, and every area folder of
app/ and ui/ that holds sources must be named there itself (else its files would count as app's or
ui's, and its library would escape the link and deny checks). Exits 1 and names each offending
include or folder when a check fails.

check-layers.py --self-test runs the include check over a small tree of its own in which app/
includes a header of vnc/, and fails unless the check refuses it.
"""
import os
import re
import subprocess
import sys

# Folder (relative to the source tree) -> the CMake target built from it. A folder not named here
# belongs to the nearest named folder above it.
FOLDERS = {
    "KeFoundation": "KeFoundation",
    "KeFoundation/core": "KeCore",
    "KeFoundation/system": "KeSystem",
    "KeFoundation/streams": "KeStreams",
    "KeFoundation/crypto": "KeCrypto",
    "KeFoundation/serialization": "KeSerialization",
    "KeFoundation/net": "KeNet",
    "KeFoundation/imaging": "KeImaging",
    "KeFoundation/imagingqt": "KeImagingQt",
    "KeFoundation/application": "KeApplication",
    "KeFoundation/widgets": "KeWidgets",
    "KeFoundation/scene": "KeScene",
    "KeFoundation/media": "KeMedia",
    "KeFoundation/gl": "KeGL",
    "KeFoundation/controls": "KeControls",
    "KeFoundation/video": "KeVideo",
    "KeModules": "KeModules",
    "model": "model",
    "model/entries": "ModelEntries",
    "model/connection": "ModelConnection",
    "model/keyboard": "ModelKeyboard",
    "model/serverlist": "ModelServerList",
    "model/forms": "ModelForms",
    "vnc": "vnc",
    "rdpcore/core": "RDPCore",
    "rdpcore/core/gateway": "RDPGateway",
    "rdpcore/codec": "RDPCodec",
    "rdp": "rdp",
    "connectivity": "connectivity",
    "vune": "vune",
    "renderer": "renderer",
    "app": "app",
    "app/widgets": "AppWidgets",
    "app/shell": "AppShell",
    "app/webapi": "AppWebAPI",
    "app/requesters": "AppRequesters",
    "app/dispatcher": "AppDispatcher",
    "app/chat": "AppChat",
    "ui": "ui",
    "ui/preferences": "UIPreferences",
    "ui/mainwindow": "UIMainWindow",
    "ui/settings_editor": "UISettingsEditor",
    "ui/file_manager": "UIFileManager",
    "ui/chat": "UIChat",
    "main": "velmora",
}

# Where quoted includes are looked up, after the including file's own folder: the layers whose
# areas are included as "area/Name.h", then the folders whose headers are included by name.
INCLUDE_ROOTS = ["KeFoundation", "KeModules", "model", "app", "vnc", "rdpcore/core", "rdpcore/core/gateway",
                 "rdpcore/codec", "rdp", "connectivity", "vune", "renderer", "ui", "main"]

# The protocol stacks: only the program's entry (main/) names them.
PROTOCOLS = {"vnc", "RDPCore", "RDPGateway", "RDPCodec", "rdp", "connectivity", "vune"}
# Library -> the libraries whose headers it may not include, even where it links them.
# Every library of app/ and ui/, and the renderer: a new area of either is covered without an edit here.
DENY = {lib: PROTOCOLS for folder, lib in FOLDERS.items()
        if folder in ("app", "ui", "renderer") or folder.startswith(("app/", "ui/"))}

SKIP = {"build", "tests", "bench", "fuzz", ".git", "scripts", "docs"}


def link_graph(top, build):
    out = os.path.join(build, "layers")
    os.makedirs(out, exist_ok=True)
    dot = os.path.join(out, "deps.dot")
    subprocess.run(["cmake", "-S", top, "-B", build, "--graphviz=" + dot], check=True,
                   stdout=subprocess.DEVNULL)
    names, edges = {}, {}
    for line in open(dot):
        m = re.match(r'\s*"(node\d+)"\s*\[\s*label\s*=\s*"([^"]+)"', line)
        if m:
            names[m.group(1)] = m.group(2)
            continue
        m = re.match(r'\s*"(node\d+)"\s*->\s*"(node\d+)"', line)
        if m:
            edges.setdefault(m.group(1), set()).add(m.group(2))
    ours = set(FOLDERS.values())
    graph = {t: set() for t in ours}
    for a, bs in edges.items():
        if names.get(a) in ours:
            graph[names[a]] |= {names[b] for b in bs if names.get(b) in ours}
    return graph


def find_cycle(graph):
    state = {}

    def visit(node, path):
        state[node] = 1
        for nxt in sorted(graph[node]):
            if state.get(nxt) == 1:
                return path + [node, nxt]
            if nxt not in state:
                found = visit(nxt, path + [node])
                if found:
                    return found
        state[node] = 2
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node, [])
            if found:
                return found
    return None


def closure(graph, node):
    seen, todo = set(), [node]
    while todo:
        for nxt in graph[todo.pop()]:
            if nxt not in seen:
                seen.add(nxt)
                todo.append(nxt)
    return seen


def owner(rel):
    parts = rel.split("/")
    for i in range(len(parts), 0, -1):
        folder = "/".join(parts[:i])
        if folder in FOLDERS:
            return FOLDERS[folder]
    return None


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    if sys.argv[1:] == ["--folders"]:
        # The program's top folders as one regular expression, for tools that walk them.
        print("|".join(sorted({f.split("/")[0] for f in FOLDERS})))
        return 0
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(top, "build"))
    graph = link_graph(top, build)
    problems = []
    missing = sorted(t for t in FOLDERS.values() if t not in graph or t == "")
    cycle = find_cycle(graph)
    if cycle:
        problems.append("the libraries link in a cycle: " + " -> ".join(cycle))
    problems += unnamed_areas(top)
    problems += include_problems(top, graph)
    for p in problems:
        print("layers: " + p)
    if problems:
        return 1
    order = sorted(graph, key=lambda t: (len(closure(graph, t)), t))
    print("layers: %d libraries, no cycle, every include points down (%s)" % (len(graph), " < ".join(order)))
    return 0


def unnamed_areas(top):
    """Every folder right below app/ or ui/ that holds sources without being named in FOLDERS."""
    problems = []
    for layer in ("app", "ui"):
        base = os.path.join(top, layer)
        if not os.path.isdir(base):
            continue
        for area in sorted(os.listdir(base)):
            folder = layer + "/" + area
            if folder in FOLDERS or not os.path.isdir(os.path.join(base, area)):
                continue
            for _, _, filenames in os.walk(os.path.join(base, area)):
                if any(name.endswith((".h", ".cpp")) for name in filenames):
                    problems.append(f"{folder}/: an area folder that is not named in scripts/check-layers.py's FOLDERS")
                    break
    return problems


def declared_classes(top, library):
    """The top-level classes, structs and interfaces that the headers of a library declare."""
    folders = [f for f, t in FOLDERS.items() if t == library]
    names = set()
    for folder in folders:
        base = os.path.join(top, folder)
        for dirpath, _, filenames in os.walk(base):
            rel_dir = os.path.relpath(dirpath, top)
            for name in filenames:
                if not name.endswith(".h") or owner(os.path.join(rel_dir, name)) != library:
                    continue
                text = open(os.path.join(dirpath, name), errors="replace").read()
                names |= set(re.findall(r"^(?:class|struct)\s+(\w+)\s*(?:final\s*)?[:{]", text, re.M))
                names |= set(re.findall(r"K_CLASS_STATICS\((\w+)\)", text))
    return names


def include_problems(top, graph):
    """Every quoted include below top that points up, sideways or into a denied library, and every
    name of a denied library's class."""
    problems = []
    denied_names = {}
    for library in sorted(set().union(*DENY.values())):
        for name in declared_classes(top, library):
            denied_names.setdefault(name, library)
    name_pattern = re.compile(r"\b(" + "|".join(sorted(denied_names, key=len, reverse=True)) + r")\b") \
        if denied_names else None
    reach = {t: closure(graph, t) | {t} for t in graph}
    include = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
    for dirpath, dirnames, filenames in os.walk(top):
        rel_dir = os.path.relpath(dirpath, top)
        if rel_dir.split("/")[0] in SKIP or rel_dir.startswith("build"):
            dirnames[:] = []
            continue
        for name in sorted(filenames):
            if not name.endswith((".h", ".cpp")):
                continue
            rel = os.path.normpath(os.path.join(rel_dir, name))
            target = owner(rel)
            if target is None:
                problems.append(f"{rel}: its folder belongs to no library in scripts/check-layers.py")
                continue
            text = open(os.path.join(dirpath, name), errors="replace").read()
            if name_pattern and DENY.get(target):
                code = re.sub(r"//[^\n]*|/\*.*?\*/|\"(?:\\.|[^\"\\\n])*\"", "", text, flags=re.S)
                for used in sorted(set(name_pattern.findall(code))):
                    if denied_names[used] in DENY[target]:
                        problems.append(f"{rel}: names {used} of {denied_names[used]}, which {target} may not name: "
                                        "reach the session through the model's connection area")
            for header in include.findall(text):
                candidates = [os.path.normpath(os.path.join(rel_dir, header))]
                candidates += [os.path.normpath(os.path.join(r, header)) for r in INCLUDE_ROOTS]
                found = next((c for c in candidates if os.path.isfile(os.path.join(top, c))), None)
                if found is None:
                    continue
                other = owner(found)
                if other in DENY.get(target, ()):
                    problems.append(f"{rel}: includes {header} of {other}, which {target} may not name: "
                                    "reach the session through the model's connection area")
                elif other and other not in reach.get(target, {target}):
                    problems.append(f"{rel}: includes {header} of {other}, which {target} does not link")
    return problems


def self_test():
    """The check refuses app/ and ui/ naming a protocol header, even when they link the stack."""
    import tempfile
    with tempfile.TemporaryDirectory() as top:
        def write(rel, text):
            path = os.path.join(top, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        write("vnc/RFBConnection.h", "#pragma once\n")
        write("model/connection/VLRemoteConnection.h", "#pragma once\n")
        write("app/dispatcher/VLServerConnection.cpp",
              '#include "connection/VLRemoteConnection.h"\n#include "RFBConnection.h"\n')
        write("vnc/RFBConnection.h", "#pragma once\nclass RFBConnection : public VLRemoteConnection {};\n")
        write("ui/VLQtViewer.cpp", '#include "RFBConnection.h"\n')
        # A forward declaration ties the file to the stack as much as an include; a comment does not.
        write("app/dispatcher/VLMultiViewerConnection.h",
              "#pragma once\n// Not an RFBConnection of its own.\nclass RFBConnection;\n")
        write("vnc/RFBClient.cpp", '#include "RFBConnection.h"\n#include "connection/VLRemoteConnection.h"\n')
        graph = {t: set() for t in set(FOLDERS.values())}
        graph["vnc"] = {"ModelConnection"}
        graph["AppDispatcher"] = {"vnc", "ModelConnection"}
        graph["ui"] = {"AppDispatcher"}
        found = include_problems(top, graph)
        expected = {"app/dispatcher/VLServerConnection.cpp", "ui/VLQtViewer.cpp",
                    "app/dispatcher/VLMultiViewerConnection.h"}
        named = {p.split(":")[0] for p in found}
        if named != expected or not all("may not name" in p for p in found):
            print("layers: self-test failed; the check reported:\n  " + "\n  ".join(found or ["nothing"]))
            return 1
        # An area of app/ that is not named has no library of its own in the checks; a folder
        # without sources (the resources) needs none.
        write("app/newarea/VLNewThing.cpp", '#include "RFBConnection.h"\n')
        write("app/resources/velmora.qrc", "<RCC/>\n")
        unnamed = unnamed_areas(top)
        if unnamed != ["app/newarea/: an area folder that is not named in scripts/check-layers.py's FOLDERS"]:
            print("layers: self-test failed; the folder rule reported:\n  " + "\n  ".join(unnamed or ["nothing"]))
            return 1
    uncovered = sorted(lib for folder, lib in FOLDERS.items()
                       if folder.split("/")[0] in ("app", "ui") and lib not in DENY)
    if uncovered:
        print("layers: self-test failed; the deny rule leaves out " + ", ".join(uncovered))
        return 1
    print("layers: self-test passed: app/ and ui/ may neither include a protocol stack's header nor name its classes, "
          "and each of their areas is a library of its own")
    return 0


if __name__ == "__main__":
    sys.exit(main())
