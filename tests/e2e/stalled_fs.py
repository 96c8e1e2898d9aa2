#!/usr/bin/python3
"""A file system whose one file, splash.png, can be listed and looked at but never opened: its
open waits for ever, as on a stalled network mount. Once an open has come, the file OPENED is made,
outside the mount. Runs until it is killed; kill it with SIGKILL to free what waits on it.

    stalled_fs.py MOUNT OPENED
"""
import errno
import os
import pathlib
import stat
import sys

import pyfuse3
import trio

PICTURE = pyfuse3.ROOT_INODE + 1


class Stalled(pyfuse3.Operations):
    def __init__(self, opened):
        super().__init__()
        self.opened = opened

    async def getattr(self, inode, ctx=None):
        entry = pyfuse3.EntryAttributes()
        if inode == pyfuse3.ROOT_INODE:
            entry.st_mode, entry.st_nlink = stat.S_IFDIR | 0o755, 2
        elif inode == PICTURE:
            entry.st_mode, entry.st_nlink, entry.st_size = stat.S_IFREG | 0o644, 1, 1000
        else:
            raise pyfuse3.FUSEError(errno.ENOENT)
        entry.st_ino = inode
        entry.st_uid, entry.st_gid = os.getuid(), os.getgid()
        return entry

    async def lookup(self, parent_inode, name, ctx=None):
        if parent_inode != pyfuse3.ROOT_INODE or name != b"splash.png":
            raise pyfuse3.FUSEError(errno.ENOENT)
        return await self.getattr(PICTURE)

    async def opendir(self, inode, ctx):
        if inode != pyfuse3.ROOT_INODE:
            raise pyfuse3.FUSEError(errno.ENOTDIR)
        return inode

    async def readdir(self, fh, start_id, token):
        if start_id == 0:
            pyfuse3.readdir_reply(token, b"splash.png", await self.getattr(PICTURE), 1)

    # Each request is served by a task of its own, so the rest go on while this one waits.
    async def open(self, inode, flags, ctx):
        pathlib.Path(self.opened).touch()
        await trio.sleep_forever()


pyfuse3.init(Stalled(sys.argv[2]), sys.argv[1], set(pyfuse3.default_options))
trio.run(pyfuse3.main)
