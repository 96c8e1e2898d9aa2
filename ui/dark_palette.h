#pragma once

class QApplication;

// Gives app a dark palette and then the "Fusion" style. Call it before any window is made.
void apply_dark_palette(QApplication &app);
