#!/usr/bin/env python3
"""The run command builds the player without the tests: the host programs it lists must be every host program
the Windows build runs to make the data folder and the resources, or a fresh checkout cannot run it."""
import os
import pathlib
import re
import sys

top = pathlib.Path(sys.argv[1])


def cmake_lists():
    # The build folder is never walked: tests running beside this one make and remove folders in it.
    for folder, subfolders, files in os.walk(top):
        if pathlib.Path(folder) == top:
            subfolders[:] = [d for d in subfolders if d not in ("build", ".git")]
        if "CMakeLists.txt" in files:
            yield pathlib.Path(folder) / "CMakeLists.txt"


used = set()
for cmake in list(cmake_lists()) + list((top / "cmake").glob("*.cmake")):
    text = cmake.read_text(encoding="utf-8")
    used.update(re.findall(r"\bTOOL\s+([A-Za-z0-9_]+)", text))
    used.update(re.findall(r"\bov_host_tool\(\s*[A-Za-z0-9_]+\s+([A-Za-z0-9_]+)\s*\)", text))
run = (top / "run-player.sh").read_text(encoding="utf-8")
listed = re.search(r"host_tools=\(([^)]*)\)", run)
if not listed:
    sys.exit("run-player.sh names no host_tools list")
missing = sorted(used - set(listed.group(1).split()))
if missing:
    sys.exit("run-player.sh does not build the host programs " + ", ".join(missing))
print(f"run-player.sh builds all {len(used)} host programs the Windows build runs")
