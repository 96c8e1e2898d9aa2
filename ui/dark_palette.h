#pragma once

class QApplication;

// Gives app a dark palette and then the "Fusion" style, whose check box indicator it outlines so
// that it shows on the dark window. Call it before any window is made.
void apply_dark_palette(QApplication &app);
