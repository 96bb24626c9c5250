#!/usr/bin/python3
"""Runs Orca's own module as the screen reader of one test, with its default settings.

Usage: orca_runner.py DEBUG_FILE
Orca's launcher (/usr/bin/orca) names its process "orca" and looks for every other process
of that name of the user on the machine, to refuse to start beside them or, with --replace,
to kill them. This starts Orca's main loop directly: it looks for no other instance, and
other launchers do not find it. What Orca says goes to DEBUG_FILE, line by line, as its
"SPEECH OUTPUT" lines; its preferences live in $HOME, which the test makes private.
"""

import sys

from orca import debug

debug.debugLevel = debug.LEVEL_INFO
debug.eventDebugLevel = debug.LEVEL_OFF
# Line by line, so that the test reads each utterance as soon as Orca has spoken it.
debug.debugFile = open(sys.argv[1], "w", buffering=1, encoding="utf-8")

from orca import orca  # noqa: E402  (after the debug settings, which it reads on import)

manager = orca.getSettingsManager()
manager.activate(None, {})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())
