#!/usr/bin/env python3
"""The window-free layers (common, device, comm, scan, gui outside gui/view)
name their objects after what they are: none is named after the main frame.
Prints each place that still is and fails when there is one."""
import pathlib
import re
import sys

FRAME_NAMES = re.compile(
    r"\w*OwnerFrame\w*|\bC?Frame(TcpLink|LinkLease|LinkHost|ConsoleLink|LoadingFactory|LinkAddress|LinkPort)\b"
    r"|\bIsFrameLinkOnThisUnit\b|\bRepaintFrame\b")
WINDOW_FREE = ("common", "device", "comm", "scan", "gui")


def main(root):
    root = pathlib.Path(root)
    found = []
    for top in WINDOW_FREE:
        for path in sorted((root / top).rglob("*")):
            rel = path.relative_to(root).as_posix()
            if path.suffix not in (".h", ".cpp") or rel.startswith("gui/view/"):
                continue
            for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
                for m in FRAME_NAMES.finditer(line):
                    found.append(f"{rel}:{number}: {m.group(0)}")
    for place in found:
        print("Named after the frame:", place)
    print(f"{len(found)} window-free names after the frame")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
