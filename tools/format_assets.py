#!/usr/bin/env python3
"""Puts the game's JSON files (scenes, templates, data, materials, ...) in their one written
form, so that a file reads like a list of pieces and a change shows as a small diff.

    tools/format_assets.py                  # rewrite every .json under assets/ in place
    tools/format_assets.py --check          # exit 1, naming the files not in form
    tools/format_assets.py FILE... [--check] # only these files

The form:
  - A value that fits on its line (100 columns) stays on one line: vectors, colours,
    Euler rotations, references, short components, route nodes.
  - An object that does not fit keeps its short entries together on its first lines
    (name, tag, layer, pose, ...); each long entry (components, children, overrides) starts
    a line of its own, its contents two columns in, one element a line.
  - Keys keep the order they are written in and numbers the text they are written with.
  - A BoxCollider the size of its object's box MeshRenderer says so: "size": {"sameAs":
    "MeshRenderer"}, so the size is written once, on the mesh.
The output depends only on the file's values, so the tool is idempotent. Other tools that
write asset files (tools/add_bot_routes.py, tools/make_bot_track.py) write through it.
"""

import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
ASSETS = ROOT / "assets"
WIDTH = 100


class Number(str):
    """A number as written in the file, kept letter for letter."""


def _pairs(pairs):
    keys = [k for k, _ in pairs]
    for k in keys:
        if keys.count(k) > 1:
            raise ValueError("the key %s appears twice in one object" % json.dumps(k))
    return dict(pairs)


def parse(text):
    """The values of a JSON text; numbers stay as written (Number)."""
    return json.loads(text, parse_float=Number, parse_int=Number, object_pairs_hook=_pairs)


def _scalar(v):
    return not isinstance(v, (dict, list))


def _flat(v):
    if isinstance(v, dict):
        return "{" + ", ".join(json.dumps(k, ensure_ascii=False) + ": " + _flat(x)
                               for k, x in v.items()) + "}"
    if isinstance(v, list):
        return "[" + ", ".join(_flat(x) for x in v) + "]"
    if isinstance(v, Number):
        return str(v)
    if isinstance(v, bool) or v is None:
        return json.dumps(v)
    if isinstance(v, (int, float)):
        return json.dumps(v)
    return json.dumps(v, ensure_ascii=False)


def _small_dict(v):
    return isinstance(v, dict) and len(v) <= 2 and all(_scalar(x) for x in v.values())


def _simple(v):
    """Short enough in kind to share a line with its neighbours."""
    if _scalar(v) or _small_dict(v):
        return True
    if isinstance(v, list):
        return all(_scalar(x) or _small_dict(x) for x in v)
    return False


def _row(v):
    """A list element that may share a line with other elements: a number, a vector, a
    reference."""
    return _scalar(v) or _small_dict(v) or (isinstance(v, list) and all(_scalar(x) for x in v))


def _block(v, indent, tail):
    """Lines of `v` placed at column `indent`; the first line carries no indentation of its
    own. `tail` characters follow the last line."""
    f = _flat(v)
    if _scalar(v) or indent + len(f) + tail <= WIDTH:
        return [f]
    if isinstance(v, dict):
        return _broken_dict(v, indent, tail)
    return _broken_list(v, indent, "")


def _contents(items, indent):
    """The elements of a broken list, each line indented to `indent`, without the closing
    bracket. Numbers, vectors and references share lines; anything larger has lines of its
    own."""
    lines = []
    pad = " " * indent
    row_open = False  # whether the last line holds rows and may take another
    for i, item in enumerate(items):
        sep = "" if i == len(items) - 1 else ","
        if _row(item):
            f = _flat(item) + sep
            if row_open and len(lines[-1]) + 1 + len(f) <= WIDTH:
                lines[-1] += " " + f
            else:
                lines.append(pad + f)
                row_open = True
            continue
        block = _block(item, indent, len(sep))
        block[0] = pad + block[0]
        block[-1] += sep
        lines.extend(block)
        row_open = False
    return lines


def _broken_list(v, indent, opener):
    """`opener` (a key and ": ") then "[", the elements two columns in, "]" at `indent`."""
    return [opener + "["] + _contents(v, indent + 2) + [" " * indent + "]"]


def _entry(key, value, indent, tail):
    """A "key": value entry placed at column `indent`."""
    k = json.dumps(key, ensure_ascii=False) + ": "
    f = _flat(value)
    if _scalar(value) or indent + len(k) + len(f) + tail <= WIDTH:
        return [k + f]
    if isinstance(value, list):
        return _broken_list(value, indent, k)
    lines = [k + "{"]
    pad = " " * (indent + 2)
    items = list(value.items())
    for i, (ck, cv) in enumerate(items):
        sep = "" if i == len(items) - 1 else ","
        block = _entry(ck, cv, indent + 2, len(sep))
        block[0] = pad + block[0]
        block[-1] += sep
        lines.extend(block)
    lines.append(" " * indent + "}")
    return lines


def _broken_dict(v, indent, tail):
    """An object too long for one line: "{" at `indent`, entries one column in; short
    entries share lines, long ones have lines of their own; "}" closes the last line."""
    at = indent + 1
    pad = " " * at
    lines = ["{"]
    # Whether the current last line may take another short entry.
    open_line = False
    items = list(v.items())
    for i, (key, value) in enumerate(items):
        last = i == len(items) - 1
        etail = tail + 1 if last else 1
        first = lines == ["{"]
        start = indent + 1 if first else at
        if _simple(value):
            e = json.dumps(key, ensure_ascii=False) + ": " + _flat(value)
            if first:
                lines[0] += e
                open_line = True
                continue
            if open_line and _width(lines, indent) + 2 + len(e) + etail <= WIDTH:
                lines[-1] += ", " + e
                continue
            if start + len(e) + etail <= WIDTH:
                lines[-1] += ","
                lines.append(pad + e)
                open_line = True
                continue
        block = _entry(key, value, start, etail)
        if first:
            lines[0] += block[0]
        else:
            lines[-1] += ","
            lines.append(pad + block[0])
        lines.extend(block[1:])
        open_line = False
    lines[-1] += "}"
    return lines


def _width(lines, indent):
    """The column the last line ends at (the first line starts at `indent`)."""
    return (indent if len(lines) == 1 else 0) + len(lines[-1])


def _numbers(v):
    """The values of a list of numbers, or None for anything else."""
    if not isinstance(v, list):
        return None
    if not all(isinstance(x, Number) or (isinstance(x, (int, float)) and not isinstance(x, bool))
               for x in v):
        return None
    return [float(x) for x in v]


def fold_blocks(v):
    """Writes a box collider the size of its object's box mesh as {"sameAs": "MeshRenderer"}.
    Only within one object's own component list: the loader copies from the first
    MeshRenderer on the object, so only that one counts."""
    if isinstance(v, list):
        for x in v:
            fold_blocks(x)
        return v
    if not isinstance(v, dict):
        return v
    comps = v.get("components")
    if isinstance(comps, list) and all(isinstance(c, dict) for c in comps):
        meshes = [c for c in comps if c.get("type") == "MeshRenderer"]
        if meshes and meshes[0].get("mesh", "Box") == "Box":
            size = _numbers(meshes[0]["size"])
            for c in comps:
                if c.get("type") == "BoxCollider" and size is not None and \
                        _numbers(c.get("size")) == size:
                    c["size"] = {"sameAs": "MeshRenderer"}
    for x in v.values():
        fold_blocks(x)
    return v


# An object's own keys come first, in this order; a component's type leads its fields. The
# loader reads keys in no particular order, so the order is for the reader alone.
OBJECT_KEYS = ("template", "name", "tag", "layer", "active", "position", "rotation", "scale")
COMPONENT_KEYS = ("type", "enabled")
TAIL_KEYS = ("components", "add_components", "overrides", "add_children", "children")


def _ordered(d, first, last=()):
    keys = [k for k in first if k in d]
    keys += [k for k in d if k not in first and k not in last]
    keys += [k for k in last if k in d]
    return {k: d[k] for k in keys}


def order_keys(v, is_object):
    """Puts the keys of objects (scene roots, children, templates) and their components in
    the written order."""
    if not isinstance(v, dict):
        return v
    if not is_object:
        return {k: order_keys(x, False) for k, x in v.items()}
    out = _ordered(v, OBJECT_KEYS, TAIL_KEYS)
    for key in ("children",):
        if isinstance(out.get(key), list):
            out[key] = [order_keys(x, True) for x in out[key]]
    for key in ("components",):
        if isinstance(out.get(key), list):
            out[key] = [_ordered(c, COMPONENT_KEYS) if isinstance(c, dict) else c
                        for c in out[key]]
    for key, objects in (("add_children", True), ("add_components", False)):
        if isinstance(out.get(key), dict):
            out[key] = {path: [order_keys(x, True) if objects else
                               (_ordered(x, COMPONENT_KEYS) if isinstance(x, dict) else x)
                               for x in lst] if isinstance(lst, list) else lst
                        for path, lst in out[key].items()}
    return out


def canonical(v):
    """The value as written: objects' keys in order, blocks folded."""
    if isinstance(v, dict) and isinstance(v.get("objects"), list):
        v = dict(v)
        v["objects"] = [order_keys(x, True) for x in v["objects"]]
    elif isinstance(v, dict) and ("name" in v or "template" in v) and "type" not in v and \
            any(k in v for k in ("components", "children", "template")):
        v = order_keys(v, True)
    return fold_blocks(v)


def format_value(v):
    """The file text of a value in the written form."""
    return "\n".join(_block(canonical(v), 0, 0)) + "\n"


def format_text(text):
    return format_value(parse(text))


def asset_files():
    return sorted(p for p in ASSETS.rglob("*.json") if p.is_file())


def main(argv):
    check = "--check" in argv
    names = [a for a in argv if a != "--check"]
    files = [pathlib.Path(n).resolve() for n in names] if names else asset_files()
    unformatted = []
    for path in files:
        before = path.read_text(encoding="utf-8")
        try:
            after = format_text(before)
        except ValueError as e:
            print("%s: %s" % (path, e))
            return 2
        if after == before:
            continue
        unformatted.append(path)
        if not check:
            path.write_text(after, encoding="utf-8")
    if check and unformatted:
        print("not in the written form (run tools/format_assets.py): " +
              ", ".join(str(p.relative_to(ROOT)) if ROOT in p.parents else str(p)
                        for p in unformatted))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
