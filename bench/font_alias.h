// The fontconfig alias that gives the window's "MS Sans Serif" a free face.
#pragma once

// Points fontconfig at the bench's fonts.conf (beside the program, or in its installed data
// folder) unless the user chose a configuration of their own. Call before QApplication exists.
void useWindowFontAlias();
