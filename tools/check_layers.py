#!/usr/bin/env python3
"""Checks Wobble's include graph against its layer graph; the build runs it.

Usage: check_layers.py --layers FILE [--stamp FILE] SRC_DIR

FILE names each layer (a folder directly under SRC_DIR) and the layers it may include, one
layer a line ("level: character data platform"; "#" starts a comment). CMakeLists.txt writes
it from the layer libraries' link edges, so the build and this check share one graph.

The rules, for every #include "..." and #include <...> of every source under SRC_DIR:
  - a header of another layer ("level/GameManager.h") needs an edge to that layer;
  - the standard library and the value vocabularies (GLM, nlohmann-json) are open to all;
  - any other header is a library's, and only the library layer (platform) may include it.
The layer graph itself must be acyclic, name only folders that exist, and cover every folder
that holds sources.

Prints one line per fault ("src/level/X.cpp:12: level may not include app/Y.h") and exits 1
if there is any; exits 0 and touches the stamp file otherwise.
"""

import argparse
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")

# The C++ standard library (to C++23) and the C library headers it carries.
STANDARD_HEADERS = set(
    """
    algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex
    concepts condition_variable coroutine deque exception execution expected filesystem
    flat_map flat_set format forward_list fstream functional future generator
    initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale map
    mdspan memory memory_resource mutex new numbers numeric optional ostream print queue random
    ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span
    spanstream sstream stack stacktrace stdexcept stdfloat stop_token streambuf string
    string_view syncstream system_error thread tuple type_traits typeindex typeinfo
    unordered_map unordered_set utility valarray variant vector version
    cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal cstdarg
    cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
    assert.h ctype.h errno.h fenv.h float.h inttypes.h limits.h locale.h math.h setjmp.h
    signal.h stdarg.h stddef.h stdint.h stdio.h stdlib.h string.h time.h uchar.h wchar.h
    wctype.h
    """.split()
)

# Libraries whose types are plain values that every layer may name (math and JSON).
VOCABULARY_PREFIXES = ("glm/", "nlohmann/")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def read_layers(path):
    """Returns {layer: [layers it may include]} in file order, or raises ValueError."""
    layers = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            name, colon, deps = line.partition(":")
            name = name.strip()
            if not colon or not name:
                raise ValueError(f"{path}:{number}: expected 'layer: layers it may include'")
            if name in layers:
                raise ValueError(f"{path}:{number}: layer {name} is named twice")
            layers[name] = deps.split()
    return layers


def graph_faults(layers):
    """Edges to unknown layers and cycles, as messages."""
    faults = []
    for name, deps in layers.items():
        for dep in deps:
            if dep not in layers:
                faults.append(f"layer {name} depends on {dep}, which is no layer")
            elif dep == name:
                faults.append(f"layer {name} depends on itself")
    if faults:
        return faults
    # Depth-first search; a layer met again while still on the path closes a cycle.
    state = {}  # name -> "open" while on the path, "done" after
    path = []

    def visit(name):
        state[name] = "open"
        path.append(name)
        for dep in layers[name]:
            if state.get(dep) == "open":
                cycle = path[path.index(dep) :] + [dep]
                faults.append("the layer graph has a cycle: " + " -> ".join(cycle))
            elif dep not in state:
                visit(dep)
        path.pop()
        state[name] = "done"

    for name in layers:
        if name not in state:
            visit(name)
    return faults


def sources(root):
    """Every source file under root, sorted, as paths relative to root with '/' separators."""
    found = []
    for folder, dirs, files in os.walk(root):
        dirs.sort()
        for file in sorted(files):
            if file.endswith(SOURCE_SUFFIXES):
                found.append(os.path.relpath(os.path.join(folder, file), root).replace(os.sep, "/"))
    return found


def include_faults(root, shown_root, layers, library_layer):
    """Forbidden includes of every source under root, as 'file:line: message'."""
    faults = []
    for rel in sources(root):
        shown = f"{shown_root}/{rel}"
        if "/" not in rel:
            faults.append(f"{shown}: lies in no layer folder")
            continue
        own = rel.split("/", 1)[0]
        if own not in layers:
            faults.append(f"{shown}: {own} is no layer (each folder of {shown_root} is one)")
            continue
        allowed = set(layers[own]) | {own}
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                quote, name = m.groups()
                spelled = f'"{name}"' if quote == '"' else f"<{name}>"
                target = name.split("/", 1)[0]
                if "/" in name and target in layers:
                    if target not in allowed:
                        faults.append(f"{shown}:{number}: {own} may not include {name}")
                elif quote == "<" and (
                    name in STANDARD_HEADERS or name.startswith(VOCABULARY_PREFIXES)
                ):
                    pass
                elif own == library_layer:
                    pass
                elif quote == '"' and os.path.exists(
                    os.path.join(root, os.path.dirname(rel), name)
                ):
                    fixed = os.path.normpath(f"{os.path.dirname(rel)}/{name}").replace(os.sep, "/")
                    faults.append(f"{shown}:{number}: include {spelled} by its layer path: {fixed}")
                else:
                    faults.append(f"{shown}:{number}: only {library_layer} may include {spelled}")
    return faults


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n", 1)[0])
    parser.add_argument("--layers", required=True, help="the layer graph file")
    parser.add_argument("--library-layer", default="platform", help="the layer that wraps libraries")
    parser.add_argument("--stamp", help="file to touch when the check passes")
    parser.add_argument("src", help="the source tree (its folders are the layers)")
    args = parser.parse_args(argv)

    try:
        layers = read_layers(args.layers)
    except (OSError, ValueError) as e:
        print(e)
        return 1
    root = os.path.normpath(args.src)
    shown_root = os.path.basename(os.path.abspath(root))

    faults = graph_faults(layers)
    if args.library_layer not in layers:
        faults.append(f"the library layer {args.library_layer} is no layer")
    for name in layers:
        if not os.path.isdir(os.path.join(root, name)):
            faults.append(f"layer {name} has no folder {shown_root}/{name}")
    if not faults:
        faults = include_faults(root, shown_root, layers, args.library_layer)

    for fault in faults:
        print(fault)
    if faults:
        print(
            f"{len(faults)} layering fault(s); the layer graph is the wobble_layer() list in "
            "CMakeLists.txt (see DESIGN.md, Two layers)",
            file=sys.stderr,
        )
        return 1
    if args.stamp:
        with open(args.stamp, "w", encoding="utf-8") as f:
            f.write("include graph checked\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
