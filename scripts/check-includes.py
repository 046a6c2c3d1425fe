#!/usr/bin/env python3
"""Fails when a file under src/ includes a header of a library that its own library does
not declare as a direct dependency, or when the declared dependencies form a cycle.

The allowed edges come from the CMake files themselves: every `parlo_library(name DEPS …)`
under src/ names a library (its folder, without subfolders that are libraries of their
own) and its direct dependencies; `target_link_libraries(parlo_… …)` adds more. So the
build and this check read one list."""

import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SRC = os.path.join(ROOT, "src")

LIBRARY = re.compile(r"\bparlo_library\s*\(\s*(\w+)([^)]*)\)")
LINK = re.compile(r"\btarget_link_libraries\s*\(\s*(parlo_\w+)([^)]*)\)")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def cmake_text(path):
    with open(path, encoding="utf-8") as f:
        return "\n".join(line.split("#", 1)[0] for line in f)


def read_libraries():
    """Folder (relative to src/) → library name, and library name → direct dependencies."""
    folders, deps = {}, {}
    links = []
    for directory, _, files in os.walk(SRC):
        if "CMakeLists.txt" not in files:
            continue
        text = cmake_text(os.path.join(directory, "CMakeLists.txt"))
        folder = os.path.relpath(directory, SRC)
        for name, rest in LIBRARY.findall(text):
            words = rest.split()
            listed = words[words.index("DEPS") + 1:] if "DEPS" in words else []
            folders[folder] = name
            deps.setdefault(name, set()).update(w for w in listed if w.startswith("parlo_"))
        links += LINK.findall(text)
    for name, rest in links:
        deps.setdefault(name, set()).update(w for w in rest.split() if w.startswith("parlo_"))
    return folders, deps


def library_of(path, folders):
    """The library of the deepest folder with a library that holds `path` (relative to src/)."""
    folder = os.path.dirname(path)
    while True:
        if folder in folders:
            return folders[folder]
        if not folder or folder == ".":
            return folders.get(".")
        folder = os.path.dirname(folder)


def cycles(deps):
    """The dependency edges that close a cycle (the graph must run one way)."""
    found, state = [], {}

    def visit(name, path):
        state[name] = "open"
        for dep in sorted(deps.get(name, ())):
            if state.get(dep) == "open":
                found.append(" → ".join(path[path.index(dep):] + [dep]) if dep in path else f"{name} → {dep}")
            elif dep not in state:
                visit(dep, path + [dep])
        state[name] = "done"

    for name in sorted(deps):
        if name not in state:
            visit(name, [name])
    return found


def main():
    folders, deps = read_libraries()
    failures = [f"library cycle: {cycle}" for cycle in cycles(deps)]
    for directory, _, files in os.walk(SRC):
        for file in sorted(files):
            if not file.endswith((".h", ".cpp")):
                continue
            path = os.path.relpath(os.path.join(directory, file), SRC)
            own = library_of(path, folders)
            if own is None:
                failures.append(f"src/{path}: belongs to no library")
                continue
            with open(os.path.join(SRC, path), encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    header = match.group(1)
                    beside = os.path.normpath(os.path.join(os.path.dirname(path), header))
                    if os.path.isfile(os.path.join(SRC, beside)):
                        target = beside
                    elif os.path.isfile(os.path.join(SRC, header)):
                        target = os.path.normpath(header)
                    else:
                        continue  # not a header of this project (generated or third-party)
                    other = library_of(target, folders)
                    if other is None or other == own or other in deps.get(own, ()):
                        continue
                    failures.append(f"src/{path}:{number}: includes \"{header}\" of {other}, "
                                    f"which {own} does not declare as a dependency")
    for failure in failures:
        print(failure, file=sys.stderr)
    if failures:
        print(f"{len(failures)} layering fault(s): declare a downward edge in the library's "
              "CMakeLists.txt, or move the code", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
