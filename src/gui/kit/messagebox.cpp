/*
 * Shows messages to the user in a modal box and words the ones about an archive failure or a
 * document that would not open. ShowMessageBox is the one place where a box is made, and a handler
 * kept here can answer instead of it. For archive failures, ServerSituation turns the caught
 * failure into a sentence, or into an empty string when neither a server nor a moved archive is
 * involved. ServerAwareMessage uses that empty string to choose between the file text and the
 * server text. The message builders only return text; the caller has to show it.
 */
#include "gui/kit/messagebox.h"

#include "core/base/services.h"
#include "core/storage/movedarchive.h"
#include "core/storage/storage.h"

#include <QApplication>
#include <QMessageBox>

namespace {
// Empty at start, so messages open a real box until SetMessageBoxHandler stores a function.
MessageBoxHandler g_handler;
}

TMsgResult ShowMessageBox(const QString &text, TMsgType type, TMsgButtons buttons)
{
    // Asked before any widget is created, so a test gets no window at all. The answer is returned
    // as it is, so a handler must give one that suits `buttons`.
    if (g_handler)
        return g_handler(text, type, buttons);

    // activeWindow() is null when no window of the program is active; the box then simply has no
    // parent.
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
    // exec() waits here until the user answers. Qt treats Escape as the rejecting button: Cancel
    // in an OkCancel box, No in a YesNo box.
    switch (box.exec()) {
    case QMessageBox::Yes: return TMsgResult::Yes;
    case QMessageBox::No: return TMsgResult::No;
    case QMessageBox::Cancel: return TMsgResult::Cancel;
    // Ok has no case of its own and arrives here. For a YesNo box any other value counts as No, so
    // nothing is taken as agreed without a click on Yes.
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

QString ArchiveAccessMessage(const FileError &cause)
{
    // The last text is the first sentence of the file text alone: on a server the situation
    // replaces the advice about folder privileges.
    return ServerAwareMessage(
        cause,
        QStringLiteral(
            "Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
            "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del programma."),
        QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio."));
}

QString ArchiveAccessMessage(const std::exception_ptr &cause)
{
    try {
        // A stored exception can be examined only by throwing it again. `cause` must not be null,
        // and an exception that is not a FileError passes on to the caller. Catching by reference
        // keeps the real type, so ServerSituation still recognises a ServerError.
        std::rethrow_exception(cause);
    } catch (const FileError &e) {
        return ArchiveAccessMessage(e);
    }
}

QString ServerSituation(const FileError &cause)
{
    // The pointer form of the cast gives null for a plain FileError instead of throwing.
    const auto *failure = dynamic_cast<const ServerError *>(&cause);
    if (!failure) {
        // Not the server's failure, on an engine on a server: it did not hand over what was asked.
        const QString server = Storage().serverStatus().server;
        if (!server.isEmpty())
            return QStringLiteral("Il server dell'archivio %1 non ha fornito i dati richiesti.").arg(server);
        // Still on the record files of a folder whose archive has moved: only a new start
        // reaches the server.
        if (ArchiveMovedToServer())
            return QStringLiteral("L'archivio di questa cartella \u00E8 stato trasferito sul server del database: "
                                  "nessuna modifica \u00E8 stata salvata. Chiudere il programma e avviarlo di "
                                  "nuovo.");
        // The empty string makes ServerAwareMessage fall back to its file text, so it must stay
        // empty rather than become a general sentence.
        return QString();
    }
    const QString &server = failure->serverName();
    switch (failure->serverFault()) {
    case TServerFault::NoDriver:
        return QStringLiteral("Su questa postazione manca il driver PostgreSQL (QPSQL) necessario per raggiungere il "
                              "server dell'archivio %1: reinstallare il software.")
            .arg(server);
    case TServerFault::Unreachable:
        return QStringLiteral("Il server dell'archivio %1 non \u00E8 raggiungibile o ha rifiutato la connessione: "
                              "verificare la rete e che il server sia in funzione, poi riprovare.")
            .arg(server);
    case TServerFault::Timeout:
        return QStringLiteral("Il server dell'archivio %1 non ha risposto entro il tempo massimo: l'operazione non "
                              "\u00E8 stata eseguita. Verificare la rete, poi riprovare.")
            .arg(server);
    case TServerFault::Lost:
        return QStringLiteral("La connessione con il server dell'archivio %1 si \u00E8 interrotta: l'operazione non "
                              "\u00E8 stata completata. Riprovare quando il server sar\u00E0 di nuovo raggiungibile.")
            .arg(server);
    case TServerFault::ReadOnly:
        return QStringLiteral("Il server dell'archivio %1 accetta in questo momento soltanto letture (database in "
                              "sola lettura): nessuna modifica \u00E8 stata salvata.")
            .arg(server);
    case TServerFault::Refused:
        return QStringLiteral("Il server dell'archivio %1 ha rifiutato l'operazione: nessuna modifica \u00E8 stata "
                              "salvata. Rivolgersi all'amministratore del database.")
            .arg(server);
    case TServerFault::Incompatible:
        return QStringLiteral("L'archivio sul server %1 \u00E8 stato creato da una versione pi\u00F9 recente del "
                              "programma: aggiornare il programma su questa postazione.")
            .arg(server);
    case TServerFault::UpgradeBlocked:
        // Both values go into one arg() call, so a percent mark inside the server's name cannot be
        // taken for the place of the document's name.
        return QStringLiteral("L'archivio sul server %1 non pu\u00F2 essere aggiornato per questa versione del "
                              "programma: la tabella dei documenti allegati contiene un documento dal nome non "
                              "ammesso (\"%2\"). L'archivio \u00E8 rimasto com'era: rivolgersi all'amministratore "
                              "del database.")
            .arg(server, failure->detail());
    // The sentence neither claims nor denies that the write took place; OutcomeUnknown tests for
    // this same fault.
    case TServerFault::Unknown:
        return QStringLiteral("La connessione con il server dell'archivio %1 si \u00E8 interrotta mentre l'operazione "
                              "veniva confermata: non \u00E8 possibile sapere se \u00E8 stata eseguita.")
            .arg(server);
    case TServerFault::None: break;
    }
    // Reached for None, with the same general sentence as a failure of another type while on a
    // server.
    return QStringLiteral("Il server dell'archivio %1 non ha fornito i dati richiesti.").arg(server);
}

QString ServerAwareMessage(const FileError &cause, const QString &fileMessage, const QString &headline)
{
    const QString situation = ServerSituation(cause);
    if (situation.isEmpty())
        return fileMessage;
    return headline + QStringLiteral("\n\r\n\r") + situation;
}

QString OpenFailedMessage(const QString &what)
{
    return QStringLiteral("Attenzione: non \u00E8 stato possibile aprire ") + what
           + QStringLiteral(".\n\r\n\rVerificare che nel sistema sia installato un programma in grado di aprirlo.");
}

void OpenDocument(const QString &text)
{
    if (!TMisc::Open(text))
        ShowMessageBox(OpenFailedMessage(TMisc::ShownName(text)), TMsgType::Warning, TMsgButtons::OkCancel);
}

bool OutcomeUnknown(const FileError &cause)
{
    const auto *failure = dynamic_cast<const ServerError *>(&cause);
    return failure && failure->serverFault() == TServerFault::Unknown;
}

QString OutcomeUnknownMessage(const FileError &cause, const QString &headline, const QString &check)
{
    // Meant for a cause that OutcomeUnknown accepts: ServerSituation then always has a sentence to
    // put between the headline and the check.
    return headline + QStringLiteral("\n\r\n\r") + ServerSituation(cause) + QLatin1Char(' ') + check;
}
