// One look and one keyboard behaviour for every screen: Qt's Fusion style with the program's
// palette, a visible focus ring on push buttons, Enter pressing a focused push button, and the
// screens' font names mapped to installed faces.
#pragma once

class QApplication;

// Style, palette, fonts and button keys, once at start.
void ApplyProgramLook(QApplication &app);
// Only the keyboard part: Enter (and Space, as Qt already does) on a focused push button presses it.
void InstallButtonKeys(QApplication &app);
// Tahoma, Verdana, Arial and Courier New resolved to the faces installed with the program.
void MapProgramFonts();
