#!/usr/bin/python3
"""A file system whose one file, splash.png, can be listed and looked at but never opened: its
open waits for ever, as on a stalled network mount. Once an open has come, the file OPENED is made,
outside the mount. Runs until it is killed; kill it with SIGKILL to free what waits on it.

    stalled_fs.py MOUNT OPENED
"""
import errno
import pathlib
import stat
import sys
import threading

from fusepy import FUSE, FuseOSError, Operations


class Stalled(Operations):
    def __init__(self, opened):
        self.opened = opened

    def getattr(self, path, fh=None):
        if path == "/":
            return {"st_mode": stat.S_IFDIR | 0o755, "st_nlink": 2}
        if path == "/splash.png":
            return {"st_mode": stat.S_IFREG | 0o644, "st_nlink": 1, "st_size": 1000}
        raise FuseOSError(errno.ENOENT)

    def readdir(self, path, fh):
        return [".", "..", "splash.png"]

    def open(self, path, flags):
        pathlib.Path(self.opened).touch()
        threading.Event().wait()


FUSE(Stalled(sys.argv[2]), sys.argv[1], foreground=True)
