#pragma once

// Whether the toolkit can start the threads that it starts with every window: its window system's
// event reader and its D-Bus connection. Where the process limit (RLIMIT_NPROC) leaves no room for
// them, the toolkit would wait for a thread that never started, with the splash on top for ever.
// Says so, and what to do, in one line on standard error, and gives false: the program then ends
// with status 1, before it shows anything. On Unix systems only; elsewhere it gives true.
bool toolkit_threads_can_start();
