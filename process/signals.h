#pragma once

// SIGTERM and SIGINT end the program at once with status 0, as closing its window does, whatever
// it is doing: it has nothing to save. A SIGINT that the launcher set to be ignored stays ignored,
// as a shell's background job expects. Both are unblocked, also where the launcher left them
// blocked. Every other signal keeps its usual meaning. Closed standard descriptors are opened on
// /dev/null, so that no file opened later takes their place, and SIGPIPE is ignored, so that a
// standard error whose reader has gone costs a warning, not the program. Call first thing in main.
// On Unix systems only; elsewhere the system ends the program its own way.
void end_on_termination_signals();
