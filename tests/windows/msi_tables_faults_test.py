#!/usr/bin/env python3
"""The installer's table check (msi_tables_test.py) against packages built wrong on purpose:
each case changes windows/morvane.wxs in one way that would hurt users, builds the package
with windows/msi.sh from a copy of windows/ in a scratch folder, and expects the check to
fail, naming the fault. The unchanged copy must pass, so a failure is the change's.

Usage: msi_tables_faults_test.py FOLDER VERSION   (FOLDER: the zip's folder)"""
import os
import shutil
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
windows = os.path.join(here, "..", "..", "windows")

# (what goes wrong, [(text in morvane.wxs, what it becomes)], what the check must say)
CASES = [
    ("installed for every user, with elevation",
     [('InstallScope="perUser"', 'InstallScope="perMachine"')], "asks for elevation"),
    ("another upgrade code: a second Morvane beside the first",
     [('UpgradeCode="01B4C1DD-3D25-4AFE-90FD-FF4FB928C438"',
       'UpgradeCode="01B4C1DD-3D25-4AFE-90FD-FF4FB928C439"'),
      ('<Upgrade Id="01B4C1DD-3D25-4AFE-90FD-FF4FB928C438">',
       '<Upgrade Id="01B4C1DD-3D25-4AFE-90FD-FF4FB928C439">')], "the upgrade code is"),
    ("the programs under Program Files",
     [('<Directory Id="LocalAppDataFolder">', '<Directory Id="ProgramFiles64Folder">')],
     "outside the user's folders"),
    ("a component's key under HKLM",
     [('<RegistryValue Root="HKCU" Key="Software\\Morvane\\Installed" Name="StartMenuShortcut"',
       '<RegistryValue Root="HKLM" Key="Software\\Morvane\\Installed" Name="StartMenuShortcut"')],
     "has no HKCU value as its key"),
    ("the Programs folder left behind on uninstall",
     [('<RemoveFolder Id="RemoveUserProgramsFolder" On="uninstall"/>', '')],
     "folders not removed on uninstall"),
    ("an older version that goes in over a newer one",
     [('<Condition Message="A newer version of Morvane is already installed.">'
       'NOT MORVANE_NEWER_INSTALLED</Condition>', '')],
     "a newer version installed does not stop the install"),
    ("the shortcut on the desktop instead of the Start menu",
     [('<Directory Id="ProgramMenuFolder"/>', '<Directory Id="DesktopFolder"/>'),
      ('<DirectoryRef Id="ProgramMenuFolder">', '<DirectoryRef Id="DesktopFolder">')],
     "the shortcut is not in the Start menu"),
    ("a shortcut without a description",
     [('\n                  Description="Convert Casio calculator program text between the .cat '
       'and .fxi encodings"', '')],
     "the shortcut has no description"),
]


def build(scratch, name, replacements, folder, version):
    """The package of windows/ with the replacements made, as scratch/NAME.msi."""
    copy = os.path.join(scratch, name)
    shutil.copytree(windows, copy)
    wxs = os.path.join(copy, "morvane.wxs")
    with open(wxs, encoding="utf-8") as f:
        text = f.read()
    for old, new in replacements:
        if old not in text:
            sys.exit(f"FAIL: morvane.wxs no longer holds {old!r}: the case {name!r} needs mending")
        text = text.replace(old, new)
    with open(wxs, "w", encoding="utf-8") as f:
        f.write(text)
    msi = os.path.join(scratch, name + ".msi")
    icon = os.path.join(windows, "..", "resources", "icons", "morvane.ico")
    subprocess.run(["bash", os.path.join(copy, "msi.sh"), folder, version, icon, msi],
                   check=True, stdout=subprocess.DEVNULL)
    return msi


def check(msi, folder, version):
    """The table check's exit status and what it wrote on stderr."""
    result = subprocess.run([sys.executable, os.path.join(here, "msi_tables_test.py"), msi, version,
                             folder], capture_output=True, text=True)
    return result.returncode, result.stderr


def main():
    folder, version = os.path.abspath(sys.argv[1]), sys.argv[2]
    failures = []
    with tempfile.TemporaryDirectory(prefix="morvane-msi-faults.") as scratch:
        status, said = check(build(scratch, "unchanged", [], folder, version), folder, version)
        if status != 0:
            sys.exit(f"FAIL: the unchanged package fails the check:\n{said}")
        for index, (fault, replacements, expected) in enumerate(CASES):
            status, said = check(build(scratch, f"case{index}", replacements, folder, version),
                                 folder, version)
            if status == 0:
                failures.append(f"{fault}: the check passed")
            elif expected not in said:
                failures.append(f"{fault}: the check failed without saying {expected!r}:\n{said}")
    for failure in failures:
        print(f"FAIL: {failure}", file=sys.stderr)
    if failures:
        sys.exit(1)
    print(f"PASS: the table check finds each of {len(CASES)} faults")


main()
