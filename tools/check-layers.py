#!/usr/bin/env python3
"""Checks the layer rules over the includes of every C++ file and over CMake's link graph.

usage: tools/check-layers.py [--build DIR]     check the tree (the link graph of DIR's configuration)
       tools/check-layers.py --selftest [--build DIR]
                                               plant violations in a copy and in the graph and
                                               check that each one is caught

The layers, by folder (the first prefix that matches):
  src/entglimmerix/protocol/  protocol   the component's protocol library (marshalling, catalogue)
  src/entglimmerix/           component  the rest of the component
  platform/                   platform   host interfaces and the stand-ins of the host's libraries
  wire/                       wire       what the component's peers share of the wire
  backend/                    backend    the backend simulator
  host/                       host       the host kit, the scenario runner, glimmerix-host
  tools/                      tools      glimmerix-wire, glimmerix-artwork
  tests/ bench/ fuzz/         (free)     may use anything
A layer may include headers of, and link targets of, only the layers listed in ALLOWED.
In particular the component never reaches host, backend or wire code; the host and the
backend never reach component-private headers; the host links no target of the
component, not even its protocol library (it loads the component with dlopen)."""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

LAYER_OF_PREFIX = [
    ("src/entglimmerix/protocol/", "protocol"),
    ("src/entglimmerix/", "component"),
    ("platform/", "platform"),
    ("wire/", "wire"),
    ("backend/", "backend"),
    ("host/", "host"),
    ("tools/", "tools"),
    ("tests/", None),
    ("bench/", None),
    ("fuzz/", None),
]

ALLOWED = {
    "platform": {"platform"},
    "protocol": {"protocol"},
    "component": {"component", "protocol", "platform"},
    "wire": {"wire", "protocol"},
    "backend": {"backend", "wire", "protocol"},
    "host": {"host", "platform", "wire", "backend"},
    "tools": {"tools", "wire", "protocol"},
}

CODE_FOLDERS = ["src", "platform", "wire", "backend", "host", "tools", "tests", "bench", "fuzz"]
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.M)


def layer_of(path):
    """The layer of a path relative to the root; None for free code and for what is outside."""
    for prefix, layer in LAYER_OF_PREFIX:
        if path.startswith(prefix):
            return layer
    return None


def cxx_files(root):
    for folder in CODE_FOLDERS:
        for directory, subdirs, files in os.walk(os.path.join(root, folder)):
            subdirs[:] = sorted(d for d in subdirs if d != "build")
            for name in sorted(files):
                if name.endswith((".cpp", ".h")):
                    yield os.path.relpath(os.path.join(directory, name), root)


def include_roots(root):
    """Folders headers are included from: every include/ folder, and the component's own
    folders (its headers are included by plain name)."""
    roots = ["src/entglimmerix", "src/entglimmerix/glimmerixWnd", "tests/support"]
    for folder in CODE_FOLDERS:
        for directory, subdirs, _ in os.walk(os.path.join(root, folder)):
            subdirs.sort()
            if os.path.basename(directory) == "include":
                roots.append(os.path.relpath(directory, root))
    return roots


def resolve(root, roots, source, name):
    """The file an include names, relative to the root: beside the source or in one of its
    parent folders first (private headers), then in the include roots; None for system
    and library headers."""
    directory = os.path.dirname(source)
    while True:
        candidate = os.path.normpath(os.path.join(directory, name))
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
        if not directory:
            break
        directory = os.path.dirname(directory)
    for include_root in roots:
        candidate = os.path.normpath(os.path.join(include_root, name))
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def include_violations(root):
    roots = include_roots(root)
    found = []
    for source in cxx_files(root):
        layer = layer_of(source)
        if layer is None:
            continue
        with open(os.path.join(root, source), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for name in INCLUDE.findall(text):
            target = resolve(root, roots, source, name)
            if target is None:
                continue
            target_layer = layer_of(target)
            if target_layer is not None and target_layer not in ALLOWED[layer]:
                found.append(f"{source}: includes {target} ({layer} may not include {target_layer})")
            elif target_layer is None and target.startswith(("tests/", "bench/", "fuzz/")):
                found.append(f"{source}: includes {target} ({layer} may not include test code)")
    return found


def link_graph(build):
    """(target -> source folder, [(from, to)]) of the build folder's configuration: the
    direct dependencies of CMake's graphviz output that are links, not build-order
    dependencies (add_dependencies), as CMake's file API tells them apart."""
    query = os.path.join(build, ".cmake", "api", "v1", "query")
    os.makedirs(query, exist_ok=True)
    open(os.path.join(query, "codemodel-v2"), "w").close()
    with tempfile.TemporaryDirectory() as scratch:
        dot = os.path.join(scratch, "links.dot")
        subprocess.run(["cmake", "-S", ROOT, "-B", build, f"--graphviz={dot}"], check=True,
                       stdout=subprocess.DEVNULL)
        with open(dot, encoding="utf-8") as f:
            graph = f.read()
    labels = dict(re.findall(r'"(node\d+)"\s*\[\s*label\s*=\s*"([^"]+)"', graph))
    direct = [(labels[a], labels[b]) for a, b in re.findall(r'"(node\d+)"\s*->\s*"(node\d+)"', graph)]

    reply = os.path.join(build, ".cmake", "api", "v1", "reply")
    index = max(n for n in os.listdir(reply) if n.startswith("index-"))
    with open(os.path.join(reply, index), encoding="utf-8") as f:
        model_file = json.load(f)["reply"]["codemodel-v2"]["jsonFile"]
    with open(os.path.join(reply, model_file), encoding="utf-8") as f:
        configuration = json.load(f)["configurations"][0]
    folders = [d["source"] for d in configuration["directories"]]
    target_folder = {}
    build_order_only = set()
    names = {t["id"]: t["name"] for t in configuration["targets"]}
    for target in configuration["targets"]:
        target_folder[target["name"]] = folders[target["directoryIndex"]]
        with open(os.path.join(reply, target["jsonFile"]), encoding="utf-8") as f:
            detail = json.load(f)
        trace = detail.get("backtraceGraph", {})
        for dependency in detail.get("dependencies", []):
            node = trace["nodes"][dependency["backtrace"]] if "backtrace" in dependency else {}
            if "command" in node and trace["commands"][node["command"]] == "add_dependencies":
                build_order_only.add((target["name"], names.get(dependency["id"])))
    # Interface libraries without sources are not in the file API's model: their folder
    # is the one whose CMakeLists.txt adds them.
    for directory, subdirs, files in os.walk(ROOT):
        subdirs[:] = [d for d in subdirs if d not in ("build", ".git")]
        if "CMakeLists.txt" in files:
            with open(os.path.join(directory, "CMakeLists.txt"), encoding="utf-8") as f:
                for name in re.findall(r"add_library\(\s*([\w.+-]+)\s+INTERFACE", f.read()):
                    target_folder.setdefault(name, os.path.relpath(directory, ROOT))
    edges = [edge for edge in direct if edge not in build_order_only]
    return target_folder, edges


def link_violations(target_folder, edges):
    found = []
    for source, target in edges:
        if source not in target_folder or target not in target_folder:
            continue  # Qt, zlib and other libraries of the system
        layer = layer_of(target_folder[source] + "/")
        target_layer = layer_of(target_folder[target] + "/")
        if layer is None:
            continue
        if target_layer is None or target_layer not in ALLOWED[layer]:
            found.append(f"{source} ({target_folder[source]}) links {target} ({target_folder[target]}): "
                         f"{layer} may not link {target_layer or 'test code'}")
    return found


def report(title, violations):
    for line in violations:
        print(f"  {line}")
    print(f"{title}: {len(violations)} violation(s)")
    return not violations


def selftest(build):
    planted_includes = {
        "src/entglimmerix/entryapi.cpp": '#include "hostkit/hostkit.h"',
        "src/entglimmerix/modulemgr.cpp": '#include "glimmerixwire/framedecoder.h"',
        "host/src/hostkit.cpp": '#include "onaircardmgr.h"',
        "host/runner/src/scenariorunner.cpp": '#include "protocol/catalogue.h"',
        "backend/src/endpoint.cpp": '#include "GlimmerixProtocol.h"',
        "wire/json/src/wirejson.cpp": '#include "cardhost.h"',
    }
    ok = True
    with tempfile.TemporaryDirectory() as copy:
        for folder in CODE_FOLDERS:
            shutil.copytree(os.path.join(ROOT, folder), os.path.join(copy, folder),
                            ignore=shutil.ignore_patterns("build"))
        if include_violations(copy):
            print("selftest: the unchanged copy already has include violations")
            ok = False
        for source, line in planted_includes.items():
            with open(os.path.join(copy, source), "a", encoding="utf-8") as f:
                f.write("\n" + line + "\n")
        caught = {v.split(":", 1)[0] for v in include_violations(copy)}
        for source in planted_includes:
            if source not in caught:
                print(f"selftest: the include planted in {source} was not caught")
                ok = False

    target_folder, edges = link_graph(build)
    if link_violations(target_folder, edges):
        print("selftest: the link graph already has violations")
        ok = False
    planted_links = [("glimmerix_hostkit", "glimmerix_protocol"),
                     ("glimmerix_hostkit", "glimmerix_component_core"),
                     ("glimmerix_component_core", "glimmerix_wire_framing"),
                     ("glimmerix_backend", "glimmerix_kivfw"),
                     ("glimmerix_wire_json", "glimmerix_test_rawbytes")]
    for edge in planted_links:
        if not link_violations(target_folder, [edge]):
            print(f"selftest: the planted link {edge[0]} -> {edge[1]} was not caught")
            ok = False
    print(f"layers selftest: {len(planted_includes)} planted includes and {len(planted_links)} planted links, "
          + ("all caught" if ok else "NOT all caught"))
    return ok


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "default"),
                        help="a configured build folder (default: build/default)")
    parser.add_argument("--selftest", action="store_true")
    args = parser.parse_args()
    if args.selftest:
        return 0 if selftest(args.build) else 1
    includes_ok = report("layers (includes)", include_violations(ROOT))
    links_ok = report("layers (links)", link_violations(*link_graph(args.build)))
    return 0 if includes_ok and links_ok else 1


if __name__ == "__main__":
    sys.exit(main())
