#!/usr/bin/env python3
"""The run command builds the player without the tests: the host programs it lists must be every host program
the Windows build runs to make the data folder and the resources, or a fresh checkout cannot run it."""
import pathlib
import re
import sys

top = pathlib.Path(sys.argv[1])
used = set()
for cmake in list(top.rglob("CMakeLists.txt")) + list((top / "cmake").glob("*.cmake")):
    if "build" in cmake.relative_to(top).parts[:1]:
        continue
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
