// Per-use dialogs: created with their opener as parent, shown modally, destroyed on closing.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <type_traits>

// Shows a freshly created dialog modally and deletes it when it has closed, after
// `closed` (if any) has read what it hands back. Returns the dialog's result code.
int RunModalDialog(QDialog *dialog, const std::function<void()> &closed = {});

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

// The same for a dialog that hands back a result: returns its choice() once it has closed;
// the opener applies it.
template <class T>
auto OpenForResult(QWidget *opener, const std::function<void(T &)> &setup = {})
{
    auto *dialog = new T(opener);
    if (setup)
        setup(*dialog);
    std::decay_t<decltype(dialog->choice())> result{};
    RunModalDialog(dialog, [&] { result = dialog->choice(); });
    return result;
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
// Where the file-open dialog starts: the user's documents folder, or home without one.
QString FileDialogStartFolder();
