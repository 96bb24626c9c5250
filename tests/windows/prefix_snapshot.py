#!/usr/bin/env python3
"""What a Wine prefix holds, as sorted text lines, to compare before and after a package's
install and uninstall:  prefix_snapshot.py PREFIX > snapshot.txt

  file PATH SIZE / folder PATH     every file and folder under drive_c
  key HIVE\\KEY / value HIVE\\KEY\\NAME=DATA   every registry key and value

Left out, as not the package's: Wine's record of the hardware, which Wine rewrites when its
display and network drivers start (the classes and enumerations of devices, the network
cards); and the folders and keys of Windows Installer itself while they are empty, since
Windows has them whether or not a package is installed (an empty one is what an uninstall
leaves)."""
import os
import re
import sys

WINE_HARDWARE = re.compile(
    r"^(system\\System\\CurrentControlSet\\(Control\\Class|Enum|Control\\Video)"
    r"|system\\Hardware"
    r"|system\\Software\\Microsoft\\Windows NT\\CurrentVersion\\NetworkCards)(\\|$)",
    re.IGNORECASE)
INSTALLER_KEYS = re.compile(
    r"^(user\\Software\\Microsoft\\Installer"
    r"|system\\Software\\Microsoft\\Windows\\CurrentVersion\\Installer)(\\|$)", re.IGNORECASE)
INSTALLER_FOLDERS = re.compile(
    r"^drive_c/(windows/Installer|users/[^/]+/AppData/Roaming/Microsoft/Installer)(/|$)",
    re.IGNORECASE)


def registry(path, hive):
    """{key: set of value lines} of a Wine .reg file."""
    keys = {}
    key = None
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        text = f.read().replace("\\\n  ", "")  # values continued over lines
    for line in text.split("\n"):
        header = re.match(r"^\[(.*)\](?: \d+)?$", line)
        if header:
            key = hive + "\\" + header.group(1).replace("\\\\", "\\")
            keys.setdefault(key, set())
        elif key and line and not line.startswith(("#", ";")):
            keys[key].add(line)
    return keys


def main():
    prefix = sys.argv[1]
    lines = []
    keys = {}
    for hive, name in (("user", "user.reg"), ("system", "system.reg"), ("userdef", "userdef.reg")):
        if os.path.exists(os.path.join(prefix, name)):
            keys.update(registry(os.path.join(prefix, name), hive))
    for key, values in keys.items():
        if WINE_HARDWARE.match(key):
            continue
        if INSTALLER_KEYS.match(key) and not values and not any(
                other.lower().startswith(key.lower() + "\\") for other in keys):
            continue
        lines.append(f"key {key}")
        lines.extend(f"value {key}\\{value}" for value in values)

    drive = os.path.join(prefix, "drive_c")
    for top, folders, files in os.walk(drive):
        relative = os.path.relpath(top, prefix).replace(os.sep, "/")
        if not (INSTALLER_FOLDERS.match(relative) and not folders and not files):
            lines.append(f"folder {relative}")
        for name in files:
            path = os.path.join(top, name)
            size = os.path.getsize(path) if not os.path.islink(path) else "link"
            lines.append(f"file {relative}/{name} {size}")
    sys.stdout.write("".join(line + "\n" for line in sorted(lines)))


main()
