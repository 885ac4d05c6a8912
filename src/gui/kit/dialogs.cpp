#include "gui/kit/dialogs.h"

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
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    if (g_dialogHook) {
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
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

void SetFileChooser(FileChooser chooser)
{
    g_fileChooser = std::move(chooser);
}
