#include "gui/kit/messagebox.h"

#include <QApplication>
#include <QMessageBox>

namespace {
MessageBoxHandler g_handler;
}

TMsgResult ShowMessageBox(const QString &text, TMsgType type, TMsgButtons buttons)
{
    if (g_handler)
        return g_handler(text, type, buttons);

    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QStringLiteral("Velmora"));
    box.setText(text);
    switch (type) {
    case TMsgType::Warning: box.setIcon(QMessageBox::Warning); break;
    case TMsgType::Error: box.setIcon(QMessageBox::Critical); break;
    case TMsgType::Information: box.setIcon(QMessageBox::Information); break;
    case TMsgType::Confirmation: box.setIcon(QMessageBox::Question); break;
    case TMsgType::Plain: box.setIcon(QMessageBox::NoIcon); break;
    }
    switch (buttons) {
    case TMsgButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        break;
    case TMsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    case TMsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return TMsgResult::Yes;
    case QMessageBox::No: return TMsgResult::No;
    case QMessageBox::Cancel: return TMsgResult::Cancel;
    default: return buttons == TMsgButtons::YesNo ? TMsgResult::No : TMsgResult::Ok;
    }
}

void ShowPlainMessage(const QString &text)
{
    ShowMessageBox(text, TMsgType::Plain, TMsgButtons::Ok);
}

void SetMessageBoxHandler(MessageBoxHandler handler)
{
    g_handler = std::move(handler);
}

QString ArchiveAccessMessage()
{
    return QStringLiteral(
        "Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
        "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del programma.");
}
