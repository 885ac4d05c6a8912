/*
 * Runs a dialog from showing to deletion and asks for a file to open, with a replaceable function
 * in the path of each. Both functions are kept for the whole program and are empty until set;
 * setting an empty one restores the normal path.
 */
#include "gui/kit/dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QFileDialog>
#include <QPointer>
#include <QTimer>

namespace {
DialogOpenedHook g_dialogHook;
FileChooser g_fileChooser;
} // namespace

int RunModalDialog(QDialog *dialog, const std::function<void()> &closed)
{
    QPointer<QDialog> guard(dialog);
    // A dialog that deleted itself on closing would be gone before `closed` could read its result.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    if (g_dialogHook) {
        // A copy, so that a hook which sets another hook does not replace the function being run.
        DialogOpenedHook hook = g_dialogHook;
        QTimer::singleShot(0, dialog, [guard, hook] {
            if (!guard)
                return;
            hook(guard.data());
            if (guard && guard->isVisible())
                guard->reject();
        });
    }
    const int result = dialog->exec();
    if (guard && closed)
        closed();
    delete guard.data();
    return result;
}

void SetDialogOpenedHook(DialogOpenedHook hook)
{
    g_dialogHook = std::move(hook);
}

QString ChooseFileToOpen(QWidget *parent, const QString &caption, const QString &filter)
{
    if (g_fileChooser)
        return g_fileChooser(caption);
    return QFileDialog::getOpenFileName(parent, caption, FileDialogStartFolder(), filter);
}

QString FileDialogStartFolder()
{
    // The user's documents, never the program folder (the current directory of a program
    // started from its icon).
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

void SetFileChooser(FileChooser chooser)
{
    g_fileChooser = std::move(chooser);
}
