#pragma once

class QApplication;

// Gives app a dark palette and then the "Fusion" style, whose check box indicator it outlines so
// that it shows on the dark window, and keeps both for the whole run: a palette or style that the
// desktop gives the application later, such as a new colour scheme or global theme, is undone once
// the event loop has handled it. Fonts and window decorations stay the desktop's. Call it once,
// before any window is made.
void apply_dark_palette(QApplication &app);
