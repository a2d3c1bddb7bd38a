// The start-up step that reads the two font files.
#pragma once

// Loads "Cm.T" then "Em.T" (text/font.h's blocks), unless g_pCmFont is
// already set; a missing file is reported by ErrorBox.
void LoadFonts();
