#pragma once

class QCoreApplication;

// Ends app's event loop with status 0 on SIGTERM or SIGINT, as on closing the window: the session
// ending, a service manager or Ctrl+C in a terminal then end the program cleanly instead of
// killing it. Call once, after app exists. On Unix systems only; elsewhere it does nothing, and the
// system ends the program its own way.
void quit_on_termination(QCoreApplication &app);
