#!/usr/bin/python3
"""A file system whose one file, splash.png, is on a network mount whose server has gone or is slow:

    stalled_fs.py MODE MOUNT ASKED [PICTURE]

    stall-open         splash.png can be looked up and at, but its open waits for ever;
    stall-lookup       looking splash.png up in its folder, or at its attributes, waits for ever;
    slow-lookup=TIME   each lookup of splash.png answers after TIME seconds;
    slow-read=TIME     each read of splash.png answers after TIME seconds.

In the slow modes splash.png holds PICTURE. The kernel keeps no name or attributes, so that it asks
again each time, as it does of a mount whose files may change under it. Once the stalled or slow
request has first come, the file ASKED is made, outside the mount. Runs until it is killed; kill it
with SIGKILL to free what waits on it.
"""
import errno
import math
import os
import pathlib
import stat
import sys

import pyfuse3
import trio

PICTURE = pyfuse3.ROOT_INODE + 1


class Mount(pyfuse3.Operations):
    def __init__(self, mode, asked, picture):
        super().__init__()
        self.mode, _, seconds = mode.partition("=")
        self.seconds = float(seconds) if seconds else math.inf
        self.asked, self.picture = asked, picture

    # Each request is served by a task of its own, so the rest go on while this one waits.
    async def wait(self, mode):
        if self.mode == mode:
            pathlib.Path(self.asked).touch()
            await trio.sleep(self.seconds)

    async def getattr(self, inode, ctx=None):
        entry = pyfuse3.EntryAttributes()
        if inode == pyfuse3.ROOT_INODE:
            entry.st_mode, entry.st_nlink = stat.S_IFDIR | 0o755, 2
        elif inode == PICTURE:
            await self.wait("stall-lookup")
            entry.st_mode, entry.st_nlink = stat.S_IFREG | 0o644, 1
            entry.st_size = len(self.picture)
        else:
            raise pyfuse3.FUSEError(errno.ENOENT)
        entry.st_ino = inode
        entry.st_uid, entry.st_gid = os.getuid(), os.getgid()
        entry.entry_timeout = entry.attr_timeout = 0
        return entry

    async def lookup(self, parent_inode, name, ctx=None):
        if parent_inode != pyfuse3.ROOT_INODE or name != b"splash.png":
            raise pyfuse3.FUSEError(errno.ENOENT)
        await self.wait("slow-lookup")
        return await self.getattr(PICTURE)

    async def opendir(self, inode, ctx):
        if inode != pyfuse3.ROOT_INODE:
            raise pyfuse3.FUSEError(errno.ENOTDIR)
        return inode

    async def readdir(self, fh, start_id, token):
        pass

    async def open(self, inode, flags, ctx):
        await self.wait("stall-open")
        return pyfuse3.FileInfo(fh=inode)

    async def read(self, fh, offset, size):
        await self.wait("slow-read")
        return self.picture[offset : offset + size]


mode, mount, asked = sys.argv[1:4]
picture = pathlib.Path(sys.argv[4]).read_bytes() if len(sys.argv) > 4 else b"\0" * 1000
pyfuse3.init(Mount(mode, asked, picture), mount, set(pyfuse3.default_options))
trio.run(pyfuse3.main)
