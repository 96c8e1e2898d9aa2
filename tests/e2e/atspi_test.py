#!/usr/bin/python3
"""The running program from the keyboard alone and through assistive technology (AT-SPI).

    atspi_test.py

A screen reader learns each new answer by an announcement where the toolkit announces it (Qt 6.8
and later), and by a change of the result label's name before: the program's own toolkit version,
as it tells assistive technology, says which.

atspi_test.sh starts the program and ends it. Its clock starts at 2300-01-01 00:00:00 UTC
(libfaketime) and its time zone is UTC, so every answer is known: from the mean synodic month and
the March polynomial, worked out apart from the program, and past the year 2262, where a clock
counted in 64-bit nanoseconds wraps.

Keyboard: the focus starts on "Next Full Moon", Return presses it, Tab and Shift+Tab visit the
check box and the six buttons in their visible order, Space ticks the box. Assistive technology:
the six buttons, the check box and the result label are found by role and name, each button
describes its astronomical event, and pressing a button through its Press action shows the new
result. A screen reader hears each answer: pressing each of the six buttons gives the label's new
text as an announcement (or a change of the label's name), also pressing the same one again.

The waits catch only a hang. A name missing once the main window is up with all its buttons, or a
step whose outcome is not the one expected, fails at once, naming the text it did not find.
"""

import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

BUTTONS = [
    ("Next Full Moon", "Full moon"),
    ("Next New Moon", "New moon"),
    ("Next Summer Solstice", "June solstice"),
    ("Next Autumnal Equinox", "September equinox"),
    ("Next Winter Solstice", "December solstice"),
    ("Next Spring Equinox", "March equinox"),
]
TITLE = "Astronomy Events"
CHECK_BOX = "Show times in UTC"
FIRST_TEXT = "Click a button to see the next event time"
# How many times longer than usual this machine may take (the build's SLOWDOWN).
SLOWDOWN = int(os.environ.get("SLOWDOWN", "1"))


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def wait_for(what, check, timeout=60):
    """Asks check() until it gives something true; objects come and go while the program starts.
    Events from the accessibility bus are taken in between. The timeout catches only a hang."""
    timeout *= SLOWDOWN
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        while GLib.MainContext.default().iteration(False):
            pass
        try:
            value = check()
            if value:
                return value
        except Exception:  # an object that has just gone away
            pass
        time.sleep(0.05)
    fail(f"{what}, within {timeout} s")


def outcome(what, observe, expected, before=None):
    """Waits until observe() gives something other than None and before: the outcome of what was
    done, which must be expected. Any other outcome fails at once, naming both: it is what the
    program made of the step, and waiting longer cannot change it."""
    def changed():
        value = observe()
        return None if value is None or value == before else [value]

    found = wait_for(what, changed)[0]
    if found != expected:
        fail(f'{what}: "{found}", not "{expected}"')


def descendants(node):
    for child in node:
        if child is not None:
            yield child
            yield from descendants(child)


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "vespergild":
            return app
    return None


def find(root, role, name):
    for node in descendants(root):
        if node.getRole() == role and node.name == name:
            return node
    return None


def the(window, role, name):
    """The node of that role and name in the whole window: a name that is not there now will not
    come, and the failure names those of that role that are."""
    node = find(window, role, name)
    if node is None:
        there = [f'"{other.name}"' for other in descendants(window) if other.getRole() == role]
        kind = str(role).removeprefix("ROLE_").lower().replace("_", " ")
        fail(f'no {kind} "{name}" in the window; its {kind}s: {", ".join(there) or "none"}')
    return node


def main_window(app):
    """The program's main window once it is on screen with as many push buttons as it has events:
    its tree is then whole, whatever the buttons are called. The splash is no frame, and is left
    out of every search, as it may go while one walks it."""
    for node in app:
        if node is not None and node.getRole() == pyatspi.ROLE_FRAME \
                and node.getState().contains(pyatspi.STATE_SHOWING):
            buttons = [child for child in descendants(node)
                       if child.getRole() == pyatspi.ROLE_PUSH_BUTTON]
            if len(buttons) >= len(BUTTONS):
                return node
    return None


def focused_name(window):
    for node in descendants(window):
        if node.getState().contains(pyatspi.STATE_FOCUSED):
            return node.name
    return None


def text(node):
    node.clear_cache()
    return node.name


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "50", *names], check=True)


def press(node, action):
    actions = node.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i) == action:
            actions.doAction(i)
            return
    fail(f"{node.name} has no action {action}")


EVENTS = {
    "announcement": "object:announcement",
    "name-change": "object:property-change:accessible-name",
}


def main():
    heard = []

    def hear(event):
        # An announcement carries its text; a change of name may carry the renamed object.
        heard.append(str(getattr(event.any_data, "name", event.any_data)))

    # The accessibility bus starts on demand, through the D-Bus session.
    app = wait_for("the program on the accessibility bus", application)
    toolkit = app.get_toolkit_version()
    announced = tuple(int(part) for part in toolkit.split(".")[:2]) >= (6, 8)
    heard_as = "announcement" if announced else "name-change"
    print(f"toolkit {app.get_toolkit_name()} {toolkit}: answers are heard by {heard_as}")
    pyatspi.Registry.registerEventListener(hear, EVENTS[heard_as])
    # Only the window's coming may take long; once it is whole, a name missing fails at once.
    window = wait_for(f"the main window with its {len(BUTTONS)} push buttons",
                      lambda: main_window(app))
    if window.name != TITLE:
        fail(f'no window "{TITLE}"; the program shows "{window.name}"')
    result = the(window, pyatspi.ROLE_LABEL, FIRST_TEXT)
    box = the(window, pyatspi.ROLE_CHECK_BOX, CHECK_BOX)
    buttons = {name: the(window, pyatspi.ROLE_PUSH_BUTTON, name) for name, _ in BUTTONS}

    # The keyboard alone. What a key does shows once what it changes has changed (the focus moves,
    # the text or the state is new): then it must be what is expected.
    subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                    f"^{TITLE}$", "windowfocus", "--sync"], check=True)

    def focus():
        return focused_name(window)

    def answer():
        return text(result)

    def ticked():
        return box.getState().contains(pyatspi.STATE_CHECKED)

    outcome("the focus at start", focus, "Next Full Moon")
    steps = [
        ("Return", "Return to press Next Full Moon", answer,
         "Next Full Moon: 2300-01-06 20:20 UTC"),
        ("shift+Tab", "Shift+Tab to reach the check box", focus, CHECK_BOX),
        ("space", "Space to tick the check box", ticked, True),
        *[("Tab", f"Tab to reach {name}", focus, name) for name, _ in BUTTONS],
        ("Tab", "Tab to come round to the check box", focus, CHECK_BOX),
        ("shift+Tab", "Shift+Tab to go back to Next Spring Equinox", focus,
         "Next Spring Equinox"),
        ("KP_Enter", "Enter to press Next Spring Equinox", answer,
         "Next Spring Equinox: 2300-03-21 00:38 UTC"),
    ]
    for key, what, observe, expected in steps:
        before = observe()
        keys(key)
        outcome(what, observe, expected, before)
    print("keyboard: focus, order, Return, Enter, Space")

    # Assistive technology.
    for name, event in BUTTONS:
        if buttons[name].description != event:
            fail(f'{name} describes itself as "{buttons[name].description}", not "{event}"')
    before = answer()
    press(buttons["Next New Moon"], "Press")
    outcome("the Press action on Next New Moon", answer, "Next New Moon: 2300-01-21 14:42 UTC",
            before)
    press(box, "Toggle")
    outcome("the Toggle action on the check box", ticked, False, True)
    print("assistive technology: roles, names, descriptions, Press and Toggle")

    # A screen reader hears each answer. A name changes only when the text does.
    presses = [name for name, _ in BUTTONS]
    if heard_as == "announcement":
        presses.append("Next Spring Equinox")
    answers = {}
    for name in presses:
        heard.clear()
        press(buttons[name], "Press")
        said = wait_for(f"an {heard_as} after pressing {name}", lambda: heard and heard[-1])
        shown = text(result)
        if said != shown:
            fail(f'pressing {name} gave the {heard_as} "{said}", but the label reads "{shown}"')
        answers[name] = said
    for name, expected in [("Next Full Moon", "Next Full Moon: 2300-01-06 20:20 UTC"),
                           ("Next Spring Equinox", "Next Spring Equinox: 2300-03-21 00:38 UTC")]:
        if answers[name] != expected:
            fail(f'pressing {name} gave the {heard_as} "{answers[name]}", not "{expected}"')
    print(f"screen reader: an {heard_as} for each press, equal to the label's text")


main()
