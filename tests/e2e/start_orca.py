#!/usr/bin/python3
"""Starts Orca, the screen reader, with its debug log written line by line.

    start_orca.py LOG [ORCA_OPTION...]

Orca writes everything it would say into LOG, as lines "SPEECH OUTPUT: '...'". It opens that file
block-buffered, and may kill itself as it ends, losing the last lines: here it is opened with a
buffer of one line, so that a test reads each line as it is said. Orca's launcher, /usr/bin/orca,
is run as it is otherwise, but that it looks for no other Orca of this user (the user's own, on
the user's own desktop, is none of a test's business) and keeps this process's name.
"""

import builtins
import importlib.machinery
import importlib.util
import shutil
import sys

log = sys.argv[1]
opened = builtins.open


def line_buffered(file, mode="r", *args, **kwargs):
    if file == log and "w" in mode:
        return opened(file, mode, 1)
    return opened(file, mode, *args, **kwargs)


builtins.open = line_buffered
loader = importlib.machinery.SourceFileLoader("orca_launcher", shutil.which("orca"))
launcher = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
loader.exec_module(launcher)
launcher.otherOrcas = lambda: []
launcher.setProcessName = lambda name: False
sys.argv = ["orca", "--debug-file=" + log, *sys.argv[2:]]
sys.exit(launcher.main())
