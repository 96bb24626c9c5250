#!/usr/bin/python3
"""Reads and drives the running main window over AT-SPI, as a screen reader does.

Usage: accessibility_client.py PID WINDOW_ID
Checks the window as an active frame, its controls' grouping as a panel, the names and
relations of the panes and the list, the source pane's whole text past a code 0, the list's value as its text, the title images as
buttons (the pin and the roll-up as check boxes) whose actions pin the window
(_NET_WM_STATE_ABOVE, read with xprop), roll it up (its height, read with xwininfo) and
close it (the process ends), the status bar's events when its message changes (keys are
sent with xdotool) and the notification inside it, and the About window's description.
Every wait has a timeout.
"""

import itertools
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

STEP_TIMEOUT = float(os.environ.get("STEP_TIMEOUT", "20"))
PID = int(sys.argv[1])
WINDOW = sys.argv[2]
HEARD = []  # (event type, source role, source name, detail)
NAME_CHANGE = "object:property-change:accessible-name"
EVENTS = (NAME_CHANGE, "object:state-changed:checked")  # the events kept in HEARD


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    print("last events heard: %r" % HEARD[-20:], file=sys.stderr)
    sys.exit(1)


def note(message):
    print(message, file=sys.stderr)


class TimedOut(Exception):
    pass


def wait_for(what, condition, timeout=None):
    """Runs the event loop until condition() is true and returns its value; fails after
    STEP_TIMEOUT seconds, or raises TimedOut after a shorter timeout given."""
    deadline = time.monotonic() + (timeout or STEP_TIMEOUT)
    context = GLib.MainContext.default()
    while True:
        while context.pending():
            context.iteration(False)
        try:
            result = condition()
        except GLib.Error:
            result = None  # the program is busy or the object went away: ask again
        if result:
            return result
        if time.monotonic() > deadline:
            if timeout:
                raise TimedOut(what)
            fail("timed out waiting for " + what)
        time.sleep(0.05)


def on_event(event):
    if not event.type.startswith(EVENTS):
        return
    try:
        # Qt's name-change event carries no name: it is asked for here, which gives the
        # message of the moment. Each step below waits for its message before the next key.
        source = event.source
        HEARD.append((event.type, source.getRoleName(), source.name, event.detail1))
    except GLib.Error as error:
        note("an event was lost: %s %s" % (event.type, error))


def program():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.get_process_id() == PID:
            return app
    return None


def find(root, role, name):
    """The first object under root with that role and name."""
    matches = pyatspi.findAllDescendants(
        root, lambda o: o.getRole() == role and o.name == name)
    return matches[0] if matches else None


def labelled_by(obj):
    names = []
    for relation in obj.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


def actions(obj):
    action = obj.queryAction()
    return [(action.getName(i), action.getKeyBinding(i)) for i in range(action.nActions)]


def do(obj, name):
    action = obj.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == name:
            action.doAction(i)
            return
    fail("%s %r has no action %s" % (obj.getRoleName(), obj.name, name))


def checked(obj):
    return obj.getState().contains(pyatspi.STATE_CHECKED)


WINDOW_STATE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "window_state.sh")


def window_state(command):
    return subprocess.run(["bash", WINDOW_STATE, command, WINDOW], capture_output=True,
                          text=True)


def stays_on_top():
    return window_state("on-top").returncode == 0


def stacks_normally():
    return window_state("stacks-normally").returncode == 0


def window_height():
    geometry = window_state("geometry").stdout.split()
    if len(geometry) != 4 or not geometry[3].isdigit():
        fail("no height of the window: %r" % geometry)
    return int(geometry[3])


def program_ended():
    try:
        with open("/proc/%d/stat" % PID) as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] in ("Z", "X")
    except FileNotFoundError:
        return True


def keys(*names):
    subprocess.run(["xdotool", "key", "--clearmodifiers"] + list(names), check=True)


def status_messages():
    return [name for kind, role, name, _ in HEARD
            if kind.startswith(NAME_CHANGE) and role == "status bar"]


def heard_status(message):
    return message in status_messages()


# One listener for all that the objects say, so that Qt learns of all of it at once.
def listen():
    pyatspi.Registry.registerEventListener(on_event, "object:")


def until_the_status_bar_is_heard(source_pane):
    """Qt learns of listeners when it starts and from the registry's signal of each new
    one; a listener that comes while Qt starts may fall between the two and go unheard.
    So the caret goes to either end of the source pane, each move changing the code
    shown, and the listener is made anew after each silence, until one is heard."""
    wait_for("the source pane to have the focus",
             lambda: source_pane.getState().contains(pyatspi.STATE_FOCUSED))
    deadline = time.monotonic() + STEP_TIMEOUT
    for key in itertools.cycle(("Home", "End")):
        keys(key)
        try:
            wait_for("an announcement", status_messages, timeout=1)
            return
        except TimedOut:
            if time.monotonic() > deadline:
                fail("timed out waiting for the status bar to be heard")
            note("nothing heard yet: listening anew")
            pyatspi.Registry.deregisterEventListener(on_event, "object:")
            listen()


def main():
    # A loaded machine may take longer to answer than the client's own timeout of a call.
    pyatspi.setTimeout(int(STEP_TIMEOUT * 1000), int(STEP_TIMEOUT * 1000))
    listen()
    app = wait_for("the program on the accessibility bus", program)
    wait_for("the main window's controls", lambda: pyatspi.findDescendant(
        app, lambda o: o.getRole() == pyatspi.ROLE_STATUS_BAR))
    window = app[0]
    if window.getRole() != pyatspi.ROLE_FRAME or window.name != "Morvane":
        fail("the main window is a %s named %r" % (window.getRoleName(), window.name))
    wait_for("the main window to be active",
             lambda: window.getState().contains(pyatspi.STATE_ACTIVE))

    # The panes and the list, named by their captions.
    for caption in ("Original Program:", "Result:"):
        pane = find(window, pyatspi.ROLE_TEXT, caption)
        if pane is None:
            fail("no text pane named %r" % caption)
        if labelled_by(pane) != [caption]:
            fail("the pane %r is labelled by %r" % (caption, labelled_by(pane)))
    # The whole text of the source pane, "Mv", a code 0 and "Z": the code 0 as its number,
    # and the text going on after it.
    source = find(window, pyatspi.ROLE_TEXT, "Original Program:").queryText()
    whole = source.getText(0, -1)
    if whole != "Mv 0 Z" or source.characterCount != len(whole):
        fail("the source pane's text is %r of %d characters" % (whole, source.characterCount))
    lists = pyatspi.findAllDescendants(window, lambda o: o.getRole() == pyatspi.ROLE_COMBO_BOX)
    if len(lists) != 1 or labelled_by(lists[0]) != ["Convert"]:
        fail("the direction list is labelled by %r" % [labelled_by(l) for l in lists])
    entry = lists[0].queryText()
    if entry.getText(0, entry.characterCount) != ".cat to .fxi":
        fail("the list's text is %r" % entry.getText(0, entry.characterCount))
    if lists[0].parent.getRole() != pyatspi.ROLE_PANEL:
        fail("the list is in a %s" % lists[0].parent.getRoleName())
    status = pyatspi.findDescendant(window, lambda o: o.getRole() == pyatspi.ROLE_STATUS_BAR)
    if not status.childCount or \
            any(child.getRole() != pyatspi.ROLE_NOTIFICATION for child in status):
        fail("the status bar holds %r" % [child.getRoleName() for child in status])

    # The title images are buttons with their keys; the pin and the roll-up are check boxes.
    pin = find(window, pyatspi.ROLE_CHECK_BOX, "always on top")
    roll = find(window, pyatspi.ROLE_CHECK_BOX, "small size")
    close = find(window, pyatspi.ROLE_PUSH_BUTTON, "close")
    for obj, expected in ((pin, [("Toggle", "Ctrl+T")]), (roll, [("Toggle", "F11")]),
                          (close, [("Press", "Ctrl+W;Alt+F4")])):
        if obj is None:
            fail("a title image is not a button: pin %r, roll-up %r, close %r" % (pin, roll, close))
        if actions(obj) != expected:
            fail("%r has the actions %r" % (obj.name, actions(obj)))

    # The status bar announces each new message: a hint, then the code probe.
    until_the_status_bar_is_heard(find(window, pyatspi.ROLE_TEXT, "Original Program:"))
    del HEARD[:]
    keys("Tab", "Tab")  # source pane, result pane, the list
    wait_for("the list's hint on the status bar",
             lambda: heard_status("select the file format you have and you want to convert to"))
    keys("shift+Tab", "shift+Tab", "Home")
    wait_for("the code of the first character on the status bar", lambda: heard_status("77"))
    # Each change is heard once: the next message is heard after all of the last one's.
    del HEARD[:]
    keys("Right")
    wait_for("the code of the second character on the status bar", lambda: heard_status("118"))
    keys("Left")
    wait_for("the code of the first character again", lambda: heard_status("77"))
    if status_messages() != ["118", "77"]:
        fail("two new messages were heard as %r" % status_messages())

    # The pin: checked, and the window manager keeps the window above; then released.
    if checked(pin) or stays_on_top():
        fail("the window starts pinned")
    do(pin, "Toggle")
    wait_for("the window to stay on top", stays_on_top)
    wait_for("the pin to be checked", lambda: checked(pin))
    wait_for("the pin's state change to be heard",
             lambda: any(k == "object:state-changed:checked" and d == 1 for k, _, _, d in HEARD))
    do(pin, "Toggle")
    wait_for("the window to stack normally", stacks_normally)
    wait_for("the pin to be unchecked", lambda: not checked(pin))

    # Rolling up to the title row (285 twips, 19 pixels) and out again (506 pixels); the
    # roll-up is checked while the window is rolled up.
    full = window_height()
    do(roll, "Toggle")
    wait_for("the window to roll up", lambda: window_height() == 19)
    wait_for("the roll-up to be checked", lambda: checked(roll))
    do(roll, "Toggle")
    wait_for("the window to roll out", lambda: window_height() == full)
    wait_for("the roll-up to be unchecked", lambda: not checked(roll))

    # The About window's cross, then the main window's close.
    about = find(window, pyatspi.ROLE_PUSH_BUTTON, "About")
    do(about, "Press")
    about_window = wait_for("the About window", lambda: next(
        (frame for frame in program() if frame is not None and frame.name == "About Morvane"),
        None))
    if about_window.getRole() != pyatspi.ROLE_DIALOG or about_window.description != \
            "Morvane, created by Tessaly, Duskmoor, e-mail: td@example.org":
        fail("the About window is a %s described as %r"
             % (about_window.getRoleName(), about_window.description))
    # Named in the interface's language; its tooltip stays as it is.
    cross = wait_for("the About window's cross",
                     lambda: find(about_window, pyatspi.ROLE_PUSH_BUTTON, "close"))
    if actions(cross) != [("Press", "Esc;Ctrl+W;Alt+F4")]:
        fail("the About window's cross has the actions %r" % actions(cross))
    do(cross, "Press")
    wait_for("the About window to close", lambda: all(
        frame is None or frame.name != "About Morvane" for frame in program()))
    try:
        do(close, "Press")
    except GLib.Error as error:
        note("the close action's answer was lost as the program ended: %s" % error)
    wait_for("the program to end", program_ended)
    note("PASS: accessibility over AT-SPI")


main()
