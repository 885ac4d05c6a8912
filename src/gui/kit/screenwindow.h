// The windows of the screens: working screens and dialogs, their panel of controls, which
// scrolls on a display smaller than the design, and how they grow or shrink.
#pragma once

#include <QColor>
#include <QList>
#include <QSize>
#include <QString>
#include <Qt>

class QDialog;
class QWidget;

// A working screen: maximised, sizeable with title-bar buttons, vertical gradient
// (steel blue to white) behind a fixed-size panel kept centred. Returns the panel,
// named "panContainer", on which the controls are placed with setGeometry.
QWidget *SetupWorkingScreen(QWidget *window, const QString &caption, QSize panelSize);

// A dialog screen: fixed client size, no title-bar buttons, plain background colour,
// and the fixed-size panel "panContainer" centred in it. Opens centred on the screen
// (or on its parent when centreOnParent).
QWidget *SetupDialogScreen(QDialog *dialog, const QString &caption, QSize clientSize, QSize panelSize,
                           QColor background, bool centreOnParent = false);

// A dialog that the user may enlarge by dragging its edge or corner, never below its design
// client size (on a display too small for that, it keeps the size that fits). The panel grows
// with it; each control listed grows (`grow`) or moves (`move`) along in the directions given.
struct TGrowRule
{
    QWidget *control;
    Qt::Orientations grow;
    Qt::Orientations move;
};
void LetDialogGrow(QDialog *dialog, QWidget *panel, QSize designClient, const QList<TGrowRule> &rules);

// A working screen made of pictures only (the launcher): where the window is smaller than
// `designClient`, the panel and every control on it shrink together, so that the whole screen is
// seen at once instead of scrolled. Called once its controls exist.
void ShrinkPanelToWindow(QWidget *window, QWidget *panel, QSize designClient);

// Sets the date format and decimal separator every screen relies on (dd/mm/yyyy, ",").
void ApplyProgramFormats();
