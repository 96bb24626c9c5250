#!/usr/bin/env python3
"""Lists a folder's files for windows/morvane.wxs: msi_files.py FOLDER > files.wxs

The files' sources are named by their paths under FOLDER as given (wixl takes no absolute
ones, so it runs where FOLDER is relative to).

A WiX fragment with the folder's tree under INSTALLDIR and one component per folder,
which holds the folder's files, removes the folder on uninstall and has a value under
HKCU as its key (as per-user components must). The components' GUIDs follow from the
folders' paths, so every build gives the same folder the same component."""
import hashlib
import os
import re
import sys
import uuid
from xml.sax.saxutils import quoteattr

# The namespace of Morvane's component GUIDs.
NAMESPACE = uuid.UUID("9a5e3c1e-6a2b-4f0e-8d3c-7b1f0e2a4c55")


def identifier(prefix, path):
    """A table key for a path: letters, digits, _ and . only, at most 72 characters."""
    name = prefix + re.sub(r"[^A-Za-z0-9_.]", "_", path)
    if len(name) > 60:
        name = name[:48] + "_" + hashlib.sha1(path.encode()).hexdigest()[:10]
    return name


def write_folder(out, root, relative, depth, components):
    indent = "  " * depth
    folder = os.path.join(root, relative) if relative else root
    names = sorted(os.listdir(folder))
    files = [n for n in names if os.path.isfile(os.path.join(folder, n))]
    folders = [n for n in names if os.path.isdir(os.path.join(folder, n))]
    key = relative.replace(os.sep, "\\")
    component = identifier("c_", key or "INSTALLDIR")
    components.append(component)
    guid = str(uuid.uuid5(NAMESPACE, key.lower())).upper()
    out.write(f'{indent}<Component Id="{component}" Guid="{guid}">\n')
    for name in files:
        path = os.path.join(relative, name) if relative else name
        file_id = identifier("f_", path.replace(os.sep, "\\"))
        source = quoteattr(os.path.join(root, path))
        out.write(f'{indent}  <File Id="{file_id}" Name={quoteattr(name)} Source={source}/>\n')
    out.write(f'{indent}  <RemoveFolder Id="r_{component}" On="uninstall"/>\n')
    out.write(f'{indent}  <RegistryValue Root="HKCU" Key="Software\\Morvane\\Installed" '
              f'Name={quoteattr(component)} Type="integer" Value="1" KeyPath="yes"/>\n')
    out.write(f"{indent}</Component>\n")
    for name in folders:
        path = os.path.join(relative, name) if relative else name
        out.write(f'{indent}<Directory Id="{identifier("d_", path.replace(os.sep, chr(92)))}" '
                  f"Name={quoteattr(name)}>\n")
        write_folder(out, root, path, depth + 1, components)
        out.write(f"{indent}</Directory>\n")


def main():
    if len(sys.argv) != 2 or not os.path.isdir(sys.argv[1]):
        sys.exit("usage: msi_files.py FOLDER > files.wxs")
    out = sys.stdout
    out.write('<?xml version="1.0" encoding="utf-8"?>\n')
    out.write('<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">\n  <Fragment>\n')
    out.write('    <DirectoryRef Id="INSTALLDIR">\n')
    components = []
    write_folder(out, sys.argv[1], "", 3, components)
    out.write("    </DirectoryRef>\n")
    out.write('    <ComponentGroup Id="MorvaneFiles">\n')
    for component in components:
        out.write(f'      <ComponentRef Id="{component}"/>\n')
    out.write("    </ComponentGroup>\n  </Fragment>\n</Wix>\n")


main()
