#include "gui/program/screenset.h"

#include "core/access/password.h"
#include "core/guide/guidetext.h"
#include "core/storage/archivechoice.h"
#include "gui/kit/messagebox.h"

#include "gui/access/frmcambiapassword.h"
#include "gui/access/frmpassword.h"
#include "gui/launcher/frmavvio.h"
#include "gui/kit/programlook.h"
#include "gui/kit/screenkit.h"
#include "gui/kit/screens.h"
#include "gui/history/frmmenuriepilogo.h"
#include "gui/operations/frmmenuoperazioni.h"
#include "gui/operations/frmriconsegne.h"
#include "gui/operations/frmritiri.h"
#include "gui/register/frmschedariochiavi.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWindow>
#include <QLibraryInfo>
#include <QTranslator>

void ApplyProgramSettings(QApplication &app)
{
    app.setApplicationName(QStringLiteral("Velmora"));
    // The program ends through the launcher or the login screen's "Esci", which
    // quit explicitly; closing the last visible window is only a safety net.
    app.setQuitOnLastWindowClosed(true);
    ApplyProgramFormats();
    ApplyProgramLook(app);
    // Qt's own texts (message box buttons, print dialog) in Italian, like the screens.
    auto *translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_it"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(translator);
}

TServerOptions ProgramServerOptions()
{
    TServerOptions options;
    // A new archive on the server starts with the password of a new installation.
    options.firstPassword = NormalisedPassword(FirstAccessPassword());
    return options;
}

bool InstallArchiveStorage(TChosenStorage chosen)
{
    if (chosen.engine) {
        SetStorage(std::move(chosen.engine));
        return true;
    }
    const TArchiveChoice &choice = chosen.choice;
    const QString closing = QStringLiteral(" Il programma verr\u00E0 chiuso.");
    switch (choice.kind) {
    case TArchiveKind::Files:
    case TArchiveKind::Server: break;
    case TArchiveKind::Unreadable:
        ShowMessageBox(QStringLiteral("Attenzione: il file Archivio.ini nella cartella del programma non pu\u00F2 "
                                      "essere letto.\n\r\n\rVerificarne i permessi.")
                           + closing,
                       TMsgType::Error, TMsgButtons::Ok);
        return false;
    case TArchiveKind::Invalid:
        ShowMessageBox(QStringLiteral("Attenzione: la stringa di connessione al server dell'archivio (chiave "
                                      "Connessione del file Archivio.ini) non \u00E8 valida.\n\r\n\rCorreggerla "
                                      "secondo le regole di PostgreSQL (coppie chiave=valore).")
                           + closing,
                       TMsgType::Error, TMsgButtons::Ok);
        return false;
    case TArchiveKind::Malformed:
        ShowMessageBox(QStringLiteral("Attenzione: il file Archivio.ini nella cartella del programma ")
                           + ArchiveLayoutProblem(choice.layout)
                           + QStringLiteral(".\n\r\n\rCorreggerlo (salvandolo come testo UTF-8 o ANSI): la sezione "
                                            "[Archivio] deve contenere una sola riga Connessione= con la stringa di "
                                            "connessione al server. Senza il file Archivio.ini il programma usa "
                                            "l'archivio della cartella.")
                           + closing,
                       TMsgType::Error, TMsgButtons::Ok);
        return false;
    case TArchiveKind::HasPassword:
        ShowMessageBox(QStringLiteral("Attenzione: la stringa di connessione al server dell'archivio nel file "
                                      "Archivio.ini contiene una password.\n\r\n\rUna cartella condivisa non \u00E8 "
                                      "il posto per una password: toglierla da Archivio.ini e usare il file delle "
                                      "password di PostgreSQL (pgpass) o l'autenticazione del server.")
                           + closing,
                       TMsgType::Error, TMsgButtons::Ok);
        return false;
    }
    return false;
}

void CreatePersistentScreens()
{
    CreateLoginScreen();
    CreateOtherPersistentScreens();
}

void CreateLoginScreen()
{
    // Creation order of the program; the login screen comes first and is the main window.
    Screens().frmPassword = new TfrmPassword;
}

void CreateOtherPersistentScreens()
{
    TScreens &s = Screens();
    s.frmAvvio = new TfrmAvvio;
    s.frmCambiaPassword = new TfrmCambiaPassword;
    s.frmMenuOperazioni = new TfrmMenuOperazioni;
    s.frmMenuRiepilogo = new TfrmMenuRiepilogo;
    s.frmRiconsegne = new TfrmRiconsegne;
    s.frmSchedario_Chiavi = new TfrmSchedario_Chiavi;
    s.frmRitiri = new TfrmRitiri;
}

namespace {

// Holds back a close request of the login while the rest of the program is being built.
class TCloseHold : public QObject
{
public:
    bool held = false;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Close)
            return false;
        held = true;
        // Not accepted: the window stays as it is until the request is carried out.
        event->ignore();
        return true;
    }
};

} // namespace

void ShowAndPaint(QWidget *screen, const std::function<void()> &shown)
{
    screen->show();
    if (shown)
        shown();
    // Window events up to the first paint, user input excluded (it waits in the queue).
    QWindow *window = screen->windowHandle();
    const QDeadlineTimer deadline(2000);
    while (window && !window->isExposed() && !deadline.hasExpired()) {
        QTimer::singleShot(20, screen, [] {});
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    screen->repaint();
}

void StartPersistentScreens(const std::function<void()> &loginShown, const std::function<void()> &loginPainted)
{
    CreateLoginScreen();
    QWidget *login = Screens().frmPassword;
    TCloseHold hold;
    login->installEventFilter(&hold);
    ShowAndPaint(login, loginShown);
    if (loginPainted)
        loginPainted();
    CreateOtherPersistentScreens();
    login->removeEventFilter(&hold);
    // A close asked for meanwhile: carried out by the event loop, as if asked for now.
    if (hold.held)
        QTimer::singleShot(0, login, [login] { login->close(); });
}

void DestroyPersistentScreens()
{
    TScreens &s = Screens();
    // Reverse order of creation.
    for (QWidget *screen : {s.frmRitiri, s.frmSchedario_Chiavi, s.frmRiconsegne, s.frmMenuRiepilogo,
                            s.frmMenuOperazioni, s.frmCambiaPassword, s.frmAvvio, s.frmPassword})
        delete screen;
    s = TScreens();
}
