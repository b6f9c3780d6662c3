#!/usr/bin/env python3
"""The layering of src/, checked from its #include lines (run by .ci/run before the tests).

Fails (exit 1, one line per fault) when
  - the headers' includes form a cycle;
  - platform/ includes anything but platform/;
  - render/ includes anything but render/ and platform/;
  - state/ includes anything but state/ and platform/, beyond the allow-list below.

The allow-list holds today's upward includes from state/, each printed on every run so nobody
forgets them; removing such an include leaves a stale entry, reported so the list shrinks with it.

Usage: check_layers.py [SOURCE_DIR]   (default: the repository this script is in)
"""
import os
import re
import sys

# file (relative to src/) -> included header: upward includes from state/ still to be removed.
STATE_ALLOWED = {
    ("state/game_manager.cpp", "minigames/mini_game_trigger.h"),
    ("state/game_manager.cpp", "player/nav_mesh_player.h"),
    ("state/game_manager.cpp", "player/player_joystick_controller.h"),
    ("state/game_manager.cpp", "progression/tutorial.h"),
    ("state/state_loaders.cpp", "player/nav_mesh_player.h"),
    ("state/state_loaders.cpp", "player/player_interaction.h"),
    ("state/state_loaders.cpp", "player/player_joystick_controller.h"),
    ("state/state_loaders.cpp", "progression/tutorial.h"),
}

# What each lower layer may include (its own folder always).
MAY_INCLUDE = {
    "platform": {"platform"},
    "render": {"render", "platform"},
    "state": {"state", "platform"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer(path):
    return path.split("/", 1)[0] if "/" in path else ""


def read_includes(src):
    """{file relative to src/: [(line number, included path relative to src/)]}"""
    files = {}
    for root, _, names in os.walk(src):
        for name in sorted(names):
            if not name.endswith((".h", ".cpp")):
                continue
            full = os.path.join(root, name)
            rel = os.path.relpath(full, src).replace(os.sep, "/")
            found = []
            with open(full, encoding="utf-8", errors="replace") as f:
                for n, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if m:
                        found.append((n, m.group(1)))
            files[rel] = found
    return files


def header_cycle(files):
    """One cycle among the headers as a list of paths, or None."""
    graph = {f: [i for _, i in inc if i in files and i.endswith(".h")]
             for f, inc in files.items() if f.endswith(".h")}
    state = {}  # 1: on the path, 2: done
    path = []

    def visit(node):
        state[node] = 1
        path.append(node)
        for nxt in graph.get(node, []):
            if state.get(nxt) == 1:
                return path[path.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        path.pop()
        state[node] = 2
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    src = os.path.join(root, "src")
    if not os.path.isdir(src):
        print(f"check_layers: no src/ folder under {root}", file=sys.stderr)
        return 2
    files = read_includes(src)
    faults = []

    cycle = header_cycle(files)
    if cycle:
        faults.append("headers include each other in a cycle: " + " -> ".join(cycle))

    used_allowances = set()
    for f, includes in sorted(files.items()):
        allowed = MAY_INCLUDE.get(layer(f))
        if allowed is None:
            continue
        for n, inc in includes:
            if inc not in files:
                continue  # a system or third-party header in quotes
            if layer(inc) in allowed:
                continue
            if (f, inc) in STATE_ALLOWED:
                used_allowances.add((f, inc))
                continue
            faults.append(f"src/{f}:{n}: {layer(f)}/ may include only "
                          f"{' and '.join(sorted(a + '/' for a in allowed))}, not {inc}")

    print(f"layers: {len(files)} files under src/ read")
    if used_allowances:
        print(f"layers: {len(used_allowances)} upward includes from state/ still allowed:")
        for f, inc in sorted(used_allowances):
            print(f"  src/{f} -> {inc}")
    for f, inc in sorted(STATE_ALLOWED - used_allowances):
        print(f"layers: src/{f} no longer includes {inc}: remove it from the allow-list in "
              f"scripts/check_layers.py")
    for fault in faults:
        print("layers: FAULT " + fault)
    if faults:
        print(f"layers: {len(faults)} faults")
        return 1
    print("layers: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
