// Per-use dialogs: created with their opener as parent, shown modally, destroyed on closing.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>

// Shows a freshly created dialog modally and deletes it when it has closed.
// Returns the dialog's result code.
int RunModalDialog(QDialog *dialog);

// Creates a T owned by the opener, lets `setup` prepare it, shows it modally
// and deletes it. The opener's code after the call runs once the dialog is gone.
template <class T>
int OpenDialog(QWidget *opener, const std::function<void(T &)> &setup = {})
{
    auto *dialog = new T(opener);
    if (setup)
        setup(*dialog);
    return RunModalDialog(dialog);
}

// Tests act on a dialog while it is open: the hook runs inside the dialog's
// event loop, once it is shown. If the dialog is still open when the hook
// returns, it is rejected so that no test can hang on it.
using DialogOpenedHook = std::function<void(QDialog *)>;
void SetDialogOpenedHook(DialogOpenedHook hook);

// File-open dialog seam: returns the chosen path or an empty text.
QString ChooseFileToOpen(QWidget *parent, const QString &caption, const QString &filter = QString());
using FileChooser = std::function<QString(const QString &caption)>;
void SetFileChooser(FileChooser chooser);
