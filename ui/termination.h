#pragma once

class QCoreApplication;

// SIGTERM and SIGINT end the program with status 0, as closing its window does: the session
// ending, a service manager or Ctrl+C in a terminal then end it cleanly instead of killing it, at
// whatever moment they come. On Unix systems only; elsewhere these do nothing, and the system ends
// the program its own way.

// From now on a SIGTERM or SIGINT is recorded rather than ending the process. Call first thing in
// main, before the application object exists, so that none is lost or fatal during start-up. The
// signals are unblocked, also where the launcher left them blocked, and stay so: a blocked mask
// would be inherited by the toolkit's threads and by child processes. A SIGINT that the parent set
// to be ignored stays ignored, as a shell's background job expects, so that a Ctrl+C meant for the
// job in the foreground leaves this one alone.
//
// On Linux, a watch of the program's own then sees that the program ends: where its main thread
// has neither run nor waited for a processor for half a second after the signal, waiting on what
// will not come (a window system that no longer answers, a thread that the toolkit could not
// start), or has run for 3 s of its own time since, the program says on standard error that it
// did not end after the signal and is ended now, and ends with status 0. A main thread that works,
// or waits its turn on a busy machine, is given its time. The watch runs on a timer of its own,
// with a real-time signal that it tells from one sent by anyone else (which keeps its default
// meaning): SIGALRM, which a launcher may block, send or have set, is left alone. It ends at exit.
//
// It first opens /dev/null on any of the standard descriptors 0, 1 and 2 that was closed, so that
// no file opened later takes their place and gets the warnings meant for standard error; and it
// ignores SIGPIPE, so that a standard error whose reader has gone costs a warning, not the program.
void catch_termination_signals();

// Whether a SIGTERM or SIGINT has come since catch_termination_signals().
bool termination_requested();

// A descriptor that turns readable once a SIGTERM or SIGINT has come, for a wait before the event
// loop runs to watch beside its own; -1 where there is none.
int termination_descriptor();

// Ends app's event loop with status 0 as soon as a recorded signal reaches it; catches the signals
// first where catch_termination_signals() has not been called. A signal recorded before the loop
// runs can end nothing yet: the caller asks termination_requested() before it starts the loop.
void quit_on_termination(QCoreApplication &app);
