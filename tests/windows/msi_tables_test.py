#!/usr/bin/env python3
"""The Windows installer as Windows Installer reads it (msiinfo, of Debian's msitools):
  - a per-user package: its summary tells Windows that no administrator rights are needed,
    it sets no ALLUSERS, runs no custom action, and every component, file and folder is in
    the user's own folders (%LOCALAPPDATA%, the user's Start menu) with its key under HKCU;
  - the product's version and the upgrade code that every version shares, with upgrade
    rows that remove any installed Morvane up to this version and refuse a newer one;
  - the "Morvane" shortcut to morvane.exe in the Start menu, with the icon and a description;
  - the files of the zip's folder, every one, where they are in the folder.

Usage: msi_tables_test.py MSI VERSION FOLDER"""
import os
import subprocess
import sys
import tempfile

# The upgrade code of every Morvane package: a change would install a second Morvane
# beside the first instead of replacing it.
UPGRADE_CODE = "{01B4C1DD-3D25-4AFE-90FD-FF4FB928C438}"
# The folders a per-user package may write to, as Windows Installer names them.
USER_FOLDERS = {"LocalAppDataFolder", "ProgramMenuFolder"}
HKCU = "1"

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def msiinfo(*args):
    # "msiinfo export" writes a table's binary streams (the Icon table's icon) into a folder
    # of the current directory: it runs in a folder of its own that goes afterwards.
    with tempfile.TemporaryDirectory() as scratch:
        return subprocess.run(["msiinfo", *args], check=True, capture_output=True, text=True,
                              cwd=scratch).stdout


def table(msi, name):
    """The rows of a table as dictionaries (empty where the package has no such table)."""
    if name not in msiinfo("tables", msi).split():
        return []
    lines = msiinfo("export", msi, name).split("\n")
    columns = lines[0].split("\t")
    return [dict(zip(columns, line.split("\t"))) for line in lines[3:] if line]


def main():
    msi, version, folder = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]

    summary = dict(line.split(": ", 1) for line in msiinfo("suminfo", msi).splitlines() if ": " in line)
    # msiinfo calls the word count "Source": 2 is compressed, 8 no elevation needed.
    word_count = int(summary.get("Source", "0").split()[0])
    check(word_count & 8, f"the summary's word count ({word_count}) asks for elevation")
    check(word_count & 2, f"the summary's word count ({word_count}) says the files are not compressed")
    check(summary.get("Template") == "x64;1033", f"the package is not for x64: {summary.get('Template')}")

    properties = {row["Property"]: row["Value"] for row in table(msi, "Property")}
    check("ALLUSERS" not in properties, f"ALLUSERS is set ({properties.get('ALLUSERS')}): not per user")
    check("MSIINSTALLPERUSER" not in properties, "MSIINSTALLPERUSER is set: a dual-purpose package")
    check(properties.get("ProductName") == "Morvane", f"the product is {properties.get('ProductName')}")
    check(properties.get("ProductVersion") == version,
          f"the version is {properties.get('ProductVersion')}, not {version}")
    check(properties.get("UpgradeCode") == UPGRADE_CODE, f"the upgrade code is {properties.get('UpgradeCode')}")
    check(properties.get("Manufacturer"), "the package names no publisher")
    check(properties.get("ARPPRODUCTICON") == "morvane.ico", "the installed programs' list shows no icon")
    check(not table(msi, "CustomAction"), "the package runs custom actions")

    upgrades = table(msi, "Upgrade")
    check(all(row["UpgradeCode"] == UPGRADE_CODE for row in upgrades), "an upgrade row has another code")
    removes = [row for row in upgrades if not int(row["Attributes"]) & 2]
    detects = [row for row in upgrades if int(row["Attributes"]) & 2]
    check(len(removes) == 1 and removes[0]["VersionMin"] == "0.0.0" and int(removes[0]["Attributes"]) & 256
          and not removes[0]["VersionMax"],
          f"no row removes every installed version up to this one: {removes}")
    check(len(detects) == 1 and detects[0]["VersionMin"] == version and not int(detects[0]["Attributes"]) & 256,
          f"no row detects a newer version: {detects}")
    newer = detects[0]["ActionProperty"] if detects else "?"
    check([row["Condition"] for row in table(msi, "LaunchCondition")] == [f"NOT {newer}"],
          "a newer version installed does not stop the install")
    sequence = {row["Action"]: int(row["Sequence"]) for row in table(msi, "InstallExecuteSequence")}
    check("RemoveExistingProducts" in sequence and
          sequence["InstallValidate"] < sequence["RemoveExistingProducts"] < sequence["InstallInitialize"],
          "the old version is not removed between InstallValidate and InstallInitialize")
    check(sequence.get("FindRelatedProducts", 10**6) < sequence.get("LaunchConditions", 0),
          "the installed versions are looked for after the launch conditions")

    directories = {row["Directory"]: row for row in table(msi, "Directory")}

    def root_folder(directory):
        while directories[directory]["Directory_Parent"] not in ("", "TARGETDIR"):
            directory = directories[directory]["Directory_Parent"]
        return directory

    def path(directory):
        parts = []
        while directory not in USER_FOLDERS and directory in directories and directory != "TARGETDIR":
            # A long name follows the short one after a bar.
            parts.append(directories[directory]["DefaultDir"].split("|")[-1])
            directory = directories[directory]["Directory_Parent"]
        return "/".join([directory] + parts[::-1])

    components = {row["Component"]: row for row in table(msi, "Component")}
    registry = {row["Registry"]: row for row in table(msi, "Registry")}
    for name, component in components.items():
        check(root_folder(component["Directory_"]) in USER_FOLDERS,
              f"component {name} is outside the user's folders: {path(component['Directory_'])}")
        key = registry.get(component["KeyPath"])
        check(int(component["Attributes"]) & 4 and key and key["Root"] == HKCU,
              f"component {name} has no HKCU value as its key")
    check(all(row["Root"] == HKCU for row in registry.values()), "a registry value is outside HKCU")
    check(path("INSTALLDIR") == "LocalAppDataFolder/Programs/Morvane",
          f"the programs go to {path('INSTALLDIR')}, not %LOCALAPPDATA%\\Programs\\Morvane")
    # Every folder that the install makes goes again on uninstall.
    removed = {row["DirProperty"] for row in table(msi, "RemoveFile")
               if row["FileName"] == "" and int(row["InstallMode"]) & 2}
    made = {d for d in directories if d not in USER_FOLDERS | {"TARGETDIR", "ProgramMenuFolder"}}
    check(made <= removed, f"folders not removed on uninstall: {sorted(made - removed)}")

    shortcuts = table(msi, "Shortcut")
    check(len(shortcuts) == 1, f"{len(shortcuts)} shortcuts, not one")
    for shortcut in shortcuts:
        check(shortcut["Name"].split("|")[-1] == "Morvane", f"the shortcut is named {shortcut['Name']}")
        check(shortcut["Directory_"] == "ProgramMenuFolder", "the shortcut is not in the Start menu")
        check(shortcut["Target"] == "[INSTALLDIR]morvane.exe", f"the shortcut starts {shortcut['Target']}")
        check(shortcut["Description"], "the shortcut has no description")
        check(shortcut["Icon_"] in {row["Name"] for row in table(msi, "Icon")}, "the shortcut has no icon")

    files = {}
    for row in table(msi, "File"):
        files[path(components[row["Component_"]]["Directory_"]) + "/" + row["FileName"].split("|")[-1]] = row
    expected = set()
    for top, _, names in os.walk(folder):
        for name in names:
            relative = os.path.relpath(os.path.join(top, name), folder).replace(os.sep, "/")
            expected.add("LocalAppDataFolder/Programs/Morvane/" + relative)
            row = files.get("LocalAppDataFolder/Programs/Morvane/" + relative)
            check(row and int(row["FileSize"]) == os.path.getsize(os.path.join(top, name)),
                  f"{relative} is not in the package as it is in the folder")
    check(set(files) <= expected, f"files in the package and not in the folder: {sorted(set(files) - expected)}")

    if failures:
        for failure in failures:
            print(f"FAIL: {failure}", file=sys.stderr)
        sys.exit(1)
    print(f"PASS: {msi}: per user, version {version}, upgrade code, shortcut, {len(files)} files")


main()
