// The guide, information and splash windows, their topics and links.
#include "core/storage/archivetransfer.h"
#include "core/storage/storage.h"
#include "engines/archiveengine.h"
#include "gui/launcher/frmavvio.h"
#include "gui/guide/frmguida.h"
#include "gui/launcher/frminfo.h"
#include "gui/launcher/frmsplash.h"
#include "core/guide/guidetext.h"
#include "gui/kit/messagebox.h"
#include "gui/kit/screenkit.h"
#include "gui/history/frmmenuriepilogo.h"
#include "gui/history/frmriepilogo.h"
#include "gui/operations/frmmenuoperazioni.h"
#include "gui/register/frmexpchiavi.h"
#include "gui/register/frmschedariochiavi.h"
#include "support/testsupport.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <memory>

// QTest::addColumn and QFETCH carry their values in a QVariant, so GuideTopic has to be declared
// as a metatype before the first data function uses it, and outside any namespace.
Q_DECLARE_METATYPE(GuideTopic)

namespace {

// The separator between two paragraphs of a guide body. Splitting a body on it and building the
// expected launcher text both rely on this exact sequence of four characters.
const QString CrLf2 = QStringLiteral("\r\n\r\n");

// What one opening of a per-use dialog looked like, and the dialog closed by its own button.
struct SeenDialog
{
    // Also carries what went wrong: OpenAndClose puts "opened 2 times" or a " (still open)" suffix
    // here, so a caller's comparison with the class name fails and prints the reason.
    QString className;
    QString caption;
    // Filled only for a TfrmGuida, as is the text below; for other dialogs both stay empty.
    QString title;
    QString text;
    // Kept only to compare addresses with the expected opener; it is not dereferenced.
    QWidget *parent = nullptr;
    bool modal = false;
};

// Runs an action that should open one dialog. The lambda given to the hook notes the dialog's
// properties while it is still open and then presses its close button, and the notes are returned
// by value because the dialog may be gone by then.
SeenDialog OpenAndClose(const std::function<void()> &open)
{
    SeenDialog seen;
    int count = 0;
    // The hook has to exist before open() runs. It writes to seen and count by reference, so both
    // are declared ahead of it and outlive it.
    DialogHook hook([&](QDialog *dialog) {
        ++count;
        seen.className = QString::fromLatin1(dialog->metaObject()->className());
        seen.caption = dialog->windowTitle();
        seen.parent = dialog->parentWidget();
        seen.modal = dialog->isModal();
        // The cast gives null for other dialog classes, which is how the info and splash windows
        // pass through the same helper.
        if (auto *guide = qobject_cast<TfrmGuida *>(dialog)) {
            seen.title = guide->lblTitolo()->text();
            seen.text = guide->txtGuida()->toPlainText();
        }
        // The button is found by its object name, so a dialog opened through this helper must have
        // a QPushButton called btnChiudi.
        dialog->findChild<QPushButton *>(QStringLiteral("btnChiudi"))->click();
        if (dialog->isVisible())
            seen.className += QStringLiteral(" (still open)");
    });
    open();
    // Anything but exactly one dialog replaces the class name. A control that does nothing gives
    // "opened 0 times", and one that opens two windows gives "opened 2 times".
    if (count != 1)
        seen.className = QStringLiteral("opened %1 times").arg(count);
    return seen;
}

// A guide body as QPlainTextEdit gives it back: toPlainText() separates lines with a single LF,
// while the bodies use CR LF. Without this, comparing the two would fail at the first paragraph
// break.
QString Shown(const QString &body)
{
    // replace() changes the string in place, so it works on a copy of the constant argument.
    QString s = body;
    return s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

// Qt Test calls the private slots in the order they are declared, all in one process, and a slot
// ending in _data supplies the rows for the slot of the same name. Program-wide settings changed
// by one test are therefore seen by the next unless they are put back.
class TestGuide : public QObject
{
    Q_OBJECT

private slots:
    void topics_data();
    void topics();
    void launcherTopicGathersTheOthers();
    void guideControls_data();
    void guideControls();
    void guideLayout_data();
    void guideLayout();
    void bodyScrollsAndIsReadOnly();
    void pdfLink_data();
    void pdfLink();
    void pdfLinkFailureIsTold();
    void serverModuleOnlyForAServer();
    void serverSiteTexts();
    void infoWindow();
    void splashWindow();
    void windowLinks_data();
    void windowLinks();
};

// The column names and types must match the QFETCH lines of topics(). The mentions are searched
// for exactly, quotes and capitals included, so rewording a guide text may require a change here.
void TestGuide::topics_data()
{
    QTest::addColumn<GuideTopic>("topic");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("mentions");
    QTest::newRow("launcher") << GuideTopic::Avvio << "Uno sguardo a Velmora"
                              << QStringList{"\"girasolemarino\"", "rete locale", "USB", "backup"};
    QTest::newRow("register") << GuideTopic::Schedario << "App Schedario Materiali"
                              << QStringList{"\"Nuovo\"",       "\"Salva\"",  "\"Duplica\"",      "\"Stato attuale\"",
                                             "\"Allega file\"", "\"Trova\"",  "triangolo giallo", "\"Stampa\"",
                                             "Excel",           "Disponibile"};
    QTest::newRow("operations") << GuideTopic::Operazioni << "App Registrazione Operazioni"
                                << QStringList{"\"Seleziona articolo\"", "doppio clic",          "anno solare",
                                               "\"Stampa modulo\"",      "\"Applica e chiudi\"", "storico"};
    QTest::newRow("export") << GuideTopic::Esportazione << "Esportazione schedario materiali in Excel"
                            << QStringList{"XLS", "OpenOffice", "LibreOffice", "Microsoft Office", "icona di Excel"};
    QTest::newRow("history") << GuideTopic::Storico << "App Storico Operazioni"
                             << QStringList{"ordine alfabetico", "non \u00E8 ancora stato riconsegnato",
                                            "\"Visualizza riepilogo\"", "Excel", "non ancora riconsegnati"};
}

// Checks one topic's text: exact title, membership in GuideTopics(), paragraph form, and the words
// the guide must not lose.
void TestGuide::topics()
{
    QFETCH(GuideTopic, topic);
    QFETCH(QString, title);
    QFETCH(QStringList, mentions);
    const TGuideText t = GuideText(topic);
    QCOMPARE(t.title, title);
    QVERIFY(GuideTopics().contains(topic));
    // Paragraphs joined by CR LF CR LF, and no other line ends.
    const QStringList paragraphs = t.body.split(CrLf2);
    // split() returns one piece when the separator is absent, so two pieces prove that the body
    // really uses it.
    QVERIFY(paragraphs.size() >= 2);
    for (const QString &p : paragraphs) {
        // Catches a body that begins or ends with the separator, or has it twice in a row, since
        // each of these yields an empty piece.
        QVERIFY2(!p.trimmed().isEmpty(), qPrintable(title));
        // Finds line ends that the split left over. For example, three CR LF in a row between two
        // paragraphs leave one CR LF at the head of the second piece, and a lone LF stays inside
        // its piece.
        QVERIFY2(!p.contains('\n') && !p.contains('\r'), qPrintable(p));
        QCOMPARE(p, p.trimmed());
    }
    for (const QString &m : mentions)
        QVERIFY2(t.body.contains(m), qPrintable(m));
}

// The launcher's text must hold the title and whole body of the three program topics, word for
// word and in this order, so a change to one of them has to reach the launcher's guide too.
void TestGuide::launcherTopicGathersTheOthers()
{
    const QString body = GuideText(GuideTopic::Avvio).body;
    // indexOf() gives -1 for a text that is not found. Starting at -1 with a strict comparison
    // lets a match at position 0 pass and makes a missing one fail, because -1 > -1 is false.
    int last = -1;
    for (GuideTopic topic : {GuideTopic::Schedario, GuideTopic::Operazioni, GuideTopic::Storico}) {
        const TGuideText t = GuideText(topic);
        const int at = body.indexOf(t.title + CrLf2 + t.body);
        QVERIFY2(at > last, qPrintable(t.title));
        // The next topic has to start after this one, which turns the search into a check of
        // order.
        last = at;
    }
    // The export topic is the one left out of the launcher's text.
    QVERIFY(!body.contains(GuideText(GuideTopic::Esportazione).title));
    QVERIFY(body.endsWith(QStringLiteral("bastano pochi minuti per imparare a usarlo.")));
}

// The screen column selects the window that guideControls() builds, while the row name tells which
// control is pressed. Two history windows lead to the same topic.
void TestGuide::guideControls_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<GuideTopic>("topic");
    QTest::newRow("launcher imgGuida") << "launcher" << GuideTopic::Avvio;
    QTest::newRow("register cmdGuida") << "register" << GuideTopic::Schedario;
    QTest::newRow("operations menu imgGuida") << "operations" << GuideTopic::Operazioni;
    QTest::newRow("export cmdGuida") << "export" << GuideTopic::Esportazione;
    QTest::newRow("history query btnGuida") << "query" << GuideTopic::Storico;
    QTest::newRow("history results cmdGuida") << "results" << GuideTopic::Storico;
}

// Builds the window named by the row, presses its guide control and checks that one modal guide
// opens with that topic, owned by the window it was opened from.
void TestGuide::guideControls()
{
    QFETCH(QString, screen);
    QFETCH(GuideTopic, topic);
    // Declared before the opener, so it is destroyed after it and the temporary folder lasts as
    // long as the window.
    TempProgramFolder folder;
    std::unique_ptr<QWidget> opener;
    // Each lambda holds a plain pointer to the window that opener owns, so it may be called only
    // while opener is alive.
    std::function<void()> press;
    if (screen == QLatin1String("launcher")) {
        auto *w = new TfrmAvvio;
        opener.reset(w);
        press = [w] { w->imgGuida()->click(); };
    } else if (screen == QLatin1String("register")) {
        auto *w = new TfrmSchedario_Chiavi;
        opener.reset(w);
        press = [w] { w->cmdGuida()->click(); };
    } else if (screen == QLatin1String("operations")) {
        auto *w = new TfrmMenuOperazioni;
        opener.reset(w);
        press = [w] { w->imgGuida()->click(); };
    } else if (screen == QLatin1String("export")) {
        auto *w = new TfrmExpChiavi;
        opener.reset(w);
        press = [w] { w->cmdGuida()->click(); };
    } else if (screen == QLatin1String("query")) {
        auto *w = new TfrmMenuRiepilogo;
        opener.reset(w);
        press = [w] { w->btnGuida()->click(); };
    } else {
        // Reached by "results", but also by any name not listed above, so a new row needs its own
        // branch or it would test this window.
        auto *w = new TfrmRiepilogo;
        opener.reset(w);
        press = [w] { w->cmdGuida()->click(); };
    }
    const SeenDialog seen = OpenAndClose(press);
    const TGuideText t = GuideText(topic);
    // Compared first because a failed QCOMPARE leaves the test at once, and this field holds the
    // clearest message when no dialog, or more than one, was opened.
    QCOMPARE(seen.className, QStringLiteral("TfrmGuida"));
    QCOMPARE(seen.caption, QStringLiteral(" Guida all'utilizzo del software"));
    QCOMPARE(seen.title, t.title);
    QCOMPARE(seen.text, Shown(t.body));
    QCOMPARE(seen.parent, opener.get());
    QVERIFY(seen.modal);
    QVERIFY(opener->findChildren<TfrmGuida *>().isEmpty()); // destroyed when closed
}

// Positions are relative to the parent widget. A size of -1, -1 marks a control whose position
// alone is checked.
void TestGuide::guideLayout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("shpSfondo") << "shpSfondo" << QRect(8, 8, 625, 89);
    QTest::newRow("imgLogo") << "imgLogo" << QRect(24, 16, 587, 69);
    QTest::newRow("lblTitolo") << "lblTitolo" << QRect(8, 104, -1, -1);
    QTest::newRow("txtGuida") << "txtGuida" << QRect(8, 128, 625, 350);
    QTest::newRow("imgPDF") << "imgPDF" << QRect(8, 496, 27, 27);
    QTest::newRow("lnkWeb") << "lnkWeb" << QRect(44, 500, -1, -1);
    QTest::newRow("btnChiudi") << "btnChiudi" << QRect(472, 490, 161, 38);
}

void TestGuide::guideLayout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    TfrmGuida g;
    QCOMPARE(g.size(), QSize(670, 572));
    QCOMPARE(g.panContainer()->size(), QSize(642, 540));
    QCOMPARE(g.lblTitolo()->text(), QStringLiteral("Argomento della guida."));
    QCOMPARE(g.lnkWeb()->text(), QStringLiteral("Visualizza guida in formato PDF"));
    QCOMPARE(g.btnChiudi()->text(), QStringLiteral("Chiudi"));
    // The flags are masked with both hints, so a close, minimise or maximise button in the title
    // bar would each make this fail.
    QVERIFY(!(g.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));
    auto *w = g.panContainer()->findChild<QWidget *>(name);
    QVERIFY(w);
    // A negative width is the mark set in the data rows. For lblTitolo only the point (8, 104) is
    // compared, for txtGuida the whole rectangle.
    if (geometry.width() < 0)
        QCOMPARE(w->pos(), geometry.topLeft());
    else
        QCOMPARE(w->geometry(), geometry);
    // The casts give the list one element type; a braced list of differing pointer types could not
    // be looped over.
    for (QWidget *hand : {static_cast<QWidget *>(g.imgPDF()), static_cast<QWidget *>(g.lnkWeb()),
                          static_cast<QWidget *>(g.btnChiudi())})
        QCOMPARE(hand->cursor().shape(), Qt::PointingHandCursor);
}

// Uses the launcher's topic, which contains three others and so is long enough to need scrolling.
void TestGuide::bodyScrollsAndIsReadOnly()
{
    TfrmGuida g;
    const TGuideText t = GuideText(GuideTopic::Avvio);
    g.ShowTopic(t.title, t.body);
    g.show();
    // The scroll range depends on the laid-out size of the text box, so the window must be on
    // screen before the range is read.
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QScrollBar *bar = g.txtGuida()->verticalScrollBar();
    // A maximum above 0 means the text is taller than the visible area.
    QVERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(g.txtGuida()->isReadOnly());
    g.txtGuida()->setFocus();
    // isReadOnly() only reports a property; real key presses show that typing, Delete and
    // Backspace leave the text as it was.
    QTest::keyClicks(g.txtGuida(), QStringLiteral("xyz"));
    QTest::keyClick(g.txtGuida(), Qt::Key_Delete);
    QTest::keyClick(g.txtGuida(), Qt::Key_Backspace);
    QCOMPARE(g.txtGuida()->toPlainText(), Shown(t.body));
    QCOMPARE(g.lblTitolo()->text(), t.title);
    // The title replaced the label's initial text, so the label must be wide enough for the new
    // one or it would be cut off.
    QVERIFY(g.lblTitolo()->width() >= g.lblTitolo()->sizeHint().width());
}

void TestGuide::pdfLink_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("link text") << "lnkWeb";
    QTest::newRow("PDF icon") << "imgPDF";
}

// Pressing only colours the link, and releasing opens the file. The icon and the text must behave
// alike, so the colour is read from lnkWeb whichever of the two is pressed.
void TestGuide::pdfLink()
{
    QFETCH(QString, control);
    MessageRecorder recorder;
    ShellRecorder shell;
    // The folder name contains a blank on purpose: it is the case in which the quotes around the
    // command keep the path in one piece.
    SetProgramFolder(QStringLiteral("/opt/programmi aziendali/Velmora"));
    QCOMPARE(GuidePdfCommand(), QStringLiteral("\"/opt/programmi aziendali/Velmora/Guida.pdf\""));
    TfrmGuida g;
    g.show();
    QWidget *w = g.panContainer()->findChild<QWidget *>(control);
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(g.lnkWeb()->currentColor(), Argb(Colors::Orange));
    QVERIFY(shell.opened.isEmpty());
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(g.lnkWeb()->currentColor(), Argb(Colors::DarkBlue));
    // The recorder receives the path without the quotes that kept it whole.
    QCOMPARE(shell.opened, QStringList{QStringLiteral("/opt/programmi aziendali/Velmora/Guida.pdf")});
    QVERIFY(g.isVisible()); // nothing reported, the window stays
    QCOMPARE(recorder.count(), 0);
    SetProgramFolder(QString());
}

void TestGuide::pdfLinkFailureIsTold()
{
    MessageRecorder recorder;
    TempProgramFolder folder; // built without Guida.pdf
    TfrmGuida g;
    g.show();
    // The real road: no guide in the folder, so nothing is handed to the desktop at all.
    QTest::mouseClick(g.lnkWeb(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(recorder.count(), 1);
    // The line ends in this message are LF CR LF CR, unlike the CR LF of the guide bodies, and the
    // comparison is exact.
    QCOMPARE(recorder.last().text, QStringLiteral("Attenzione: non \u00E8 stato possibile aprire Guida.pdf.\n\r\n\r"
                                                  "Verificare che nel sistema sia installato un programma in grado di "
                                                  "aprirlo."));
    QCOMPARE(recorder.last().type, TMsgType::Warning);
    QCOMPARE(recorder.last().buttons, TMsgButtons::OkCancel);
    // The guide is there but no opener starts.
    ShellRecorder shell;
    // The recorder is created only now, so that the first click went through without it. With a
    // false answer it notes the request and reports that opening failed.
    shell.answer = false;
    QTest::mouseClick(g.lnkWeb(), Qt::LeftButton, {}, QPoint(5, 5));
    // One recorded request shows that this time the click got as far as the opener, and the
    // message count going from 1 to 2 shows that the failure was reported once.
    QCOMPARE(shell.opened.size(), 1);
    QCOMPARE(recorder.count(), 2);
    QCOMPARE(recorder.last().text, OpenFailedMessage(QStringLiteral("Guida.pdf")));
    QVERIFY(g.isVisible());
}

namespace {

// Whether libpq is mapped into this process (Linux; elsewhere always false).
bool LibpqMapped()
{
    // The maps file lists the path of each mapped file, so "/libpq" matches a file whose name
    // starts that way. Where the file does not exist open() fails, so a false result proves
    // something on Linux only.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libpq");
}

} // namespace

// The server engine, and libpq with it, is loaded only where Archivio.ini names a server; without
// its module a server site is told that the driver is missing, at the first use of the archive.
void TestGuide::serverModuleOnlyForAServer()
{
    TempProgramFolder folder;
    // The earlier tests ran in this same process, so this also requires that none of them loaded
    // the module.
    QVERIFY(!ServerModuleLoaded());
    {
        // The inner scope destroys the chosen engine before the checks that follow it.
        const TChosenStorage files = ChooseStorage();
        QCOMPARE(files.choice.kind, TArchiveKind::Files);
        QVERIFY(files.engine);
    }
    QVERIFY(!ServerModuleLoaded());
    QVERIFY(!LibpqMapped());

    folder.write(QStringLiteral("Archivio.ini"),
                 "[Archivio]\r\nConnessione=host=db.officina.local port=5433 dbname=velmora user=velmora\r\n");
    {
        const TChosenStorage server = ChooseStorage();
        QCOMPARE(server.choice.kind, TArchiveKind::Server);
        // Host, port and database name are joined as host:port/dbname, so 5433 and velmora give
        // ":5433/velmora" after the host. The user name does not appear.
        QCOMPARE(server.choice.server, QStringLiteral("db.officina.local:5433/velmora"));
        QVERIFY(server.engine);
    }
    // The chosen engine has already left its scope, so the module is expected to stay loaded after
    // the engine is gone.
    QVERIFY(ServerModuleLoaded());
#ifdef Q_OS_LINUX
    QVERIFY(LibpqMapped());
#endif

    // Names a module in the temporary folder, where this test puts no such file. From here on,
    // choosing a server cannot load its module.
    SetServerModuleFile(folder.file(QStringLiteral("velmora_server.so")));
    struct TBuiltModule
    {
        // A destructor, because a failed check returns from the test early. The module file is a
        // program-wide setting, and the tests that follow need the built one again.
        ~TBuiltModule() { SetServerModuleFile(QStringLiteral(VELMORA_SERVER_MODULE)); }
    } builtModule;
    const TChosenStorage missing = ChooseStorage();
    QVERIFY(!ServerModuleLoaded());
    // Choosing still succeeds without the module: the kind is Server and there is an engine
    // object. The error is put off until a store is used.
    QCOMPARE(missing.choice.kind, TArchiveKind::Server);
    QVERIFY(missing.engine);
    QCOMPARE(missing.engine->serverStatus().server, QStringLiteral("indicato nel file Archivio.ini"));
    // One call for each way into the archive, since each must report the missing driver by itself.
    // The lambdas refer to the local engine and are run before it goes out of scope.
    const std::vector<std::function<void()>> uses{
        [&] { missing.engine->accessStore().read(); },
        [&] { missing.engine->registerStore().count(); },
        [&] { missing.engine->historyStore().scan([](const TOperazioneStorico &) {}); },
        [&] { missing.engine->documentStore().prepare(); },
        [&] { missing.engine->bulk()->counts(); },
    };
    for (const auto &use : uses) {
        try {
            use();
            // Reached only if the call returned without throwing. An exception of a type other
            // than FileError is not caught here and does not count as the expected answer.
            QFAIL("an engine without its module answered");
        } catch (const FileError &e) {
            QCOMPARE(ServerSituation(e),
                     QStringLiteral("Su questa postazione manca il driver PostgreSQL (QPSQL) necessario per "
                                    "raggiungere il server dell'archivio indicato nel file Archivio.ini: "
                                    "reinstallare il software."));
        }
    }
}

void TestGuide::serverSiteTexts()
{
    // The folder starts without an Archivio.ini, so the first half sees the record files; the
    // server settings are written only after that.
    TempProgramFolder folder;
    // The record files: the folder is the backup and holds every archive.
    QVERIFY(GuideText(GuideTopic::Avvio).body.contains(FolderBackupSentence()));
    {
        TfrmInfo info;
        QVERIFY(info.findChild<QLabel *>(QStringLiteral("lblDescrizione"))->text().contains(
            QStringLiteral("Tutti gli archivi si trovano nella cartella del programma")));
    }
    // A site whose archive is on a server says so in both places.
    folder.write(QStringLiteral("Archivio.ini"),
                 "[Archivio]\r\nConnessione=host=db.officina.local port=5433 dbname=velmora user=velmora\r\n");
    const TArchiveChoice choice = ReadArchiveChoice();
    QCOMPARE(choice.kind, TArchiveKind::Server);
    // The texts follow the engine in use, as the program's start chooses it (nothing connects).
    SetStorage(ChooseStorage().engine);
    struct TBackToFiles
    {
        // Runs however the test ends, so the server engine does not stay in use for the tests that
        // follow.
        ~TBackToFiles() { SetStorage(nullptr); }
    } backToFiles;
    // The text is asked for again because it depends on the engine in use; the same call gave the
    // folder sentence at the start of this test.
    const QString body = GuideText(GuideTopic::Avvio).body;
    QVERIFY(body.contains(QStringLiteral("Su un archivio sul server le copie di sicurezza si fanno sul server "
                                         "(vedere il README).")));
    // The server sentence must take the place of the folder one, not stand beside it, or the guide
    // would give two contradictory backup rules.
    QVERIFY(!body.contains(FolderBackupSentence()));
    TfrmInfo info;
    const QString description = info.findChild<QLabel *>(QStringLiteral("lblDescrizione"))->text();
    // The label's text is expected to hold the server's name in HTML-escaped form, so the name is
    // escaped the same way before the search.
    QVERIFY2(description.contains(QStringLiteral("sul server ") + choice.server.toHtmlEscaped()), qPrintable(description));
    QVERIFY(description.contains(QStringLiteral("Archivio.ini")));
    QVERIFY(!description.contains(QStringLiteral("Tutti gli archivi si trovano nella cartella del programma")));
    QVERIFY(description.contains(QStringLiteral("le copie di sicurezza si fanno sul server")));
}

void TestGuide::infoWindow()
{
    TfrmInfo info;
    QCOMPARE(info.windowTitle(), QStringLiteral(" Informazioni su Velmora"));
    QCOMPARE(info.size(), QSize(473, 579));
    QCOMPARE(info.panContainer()->geometry(), QRect(15, 15, 442, 490));
    QCOMPARE(info.shpSfondo()->geometry(), QRect(8, 8, 425, 72));
    QCOMPARE(info.imgLogo()->geometry(), QRect(24, 16, 392, 54));
    // Both corners are mapped to the window and subtracted, which gives the button's place
    // relative to the panel whatever its parent is. At y 504 it lies below the panel, which is 490
    // high, so it is not one of the controls inside it.
    QCOMPARE(QRect(info.btnChiudi()->mapTo(&info, QPoint(0, 0)) - info.panContainer()->mapTo(&info, QPoint(0, 0)),
                   info.btnChiudi()->size()),
             QRect(280, 504, 161, 41));
    QCOMPARE(info.imgEmail()->mapTo(&info, QPoint(0, 0)), QPoint(15, 531));
    QCOMPARE(info.imgEmail()->size(), QSize(23, 16));
    QCOMPARE(info.lnkWeb()->mapTo(&info, QPoint(0, 0)), QPoint(46, 528));
    QCOMPARE(info.lnkWeb()->text(), ContactEmailAddress());
    QCOMPARE(info.btnChiudi()->text(), QStringLiteral("Chiudi"));

    TfrmAvvio launcher;
    // Opens the window a second time, from the launcher, because the one built directly above
    // cannot show who its parent is or whether it is modal.
    const SeenDialog seen = OpenAndClose([&] { launcher.imgInfo()->click(); });
    QCOMPARE(seen.className, QStringLiteral("TfrmInfo"));
    QCOMPARE(seen.parent, &launcher);
    QVERIFY(seen.modal);
}

void TestGuide::splashWindow()
{
    TfrmSplash splash;
    QCOMPARE(splash.windowTitle(), QStringLiteral(" Velmora - Ideazione e sviluppo: Velmora Software"));
    QCOMPARE(splash.size(), QSize(661, 467));
    QCOMPARE(splash.panContainer()->size(), QSize(642, 448));
    QCOMPARE(splash.imgLogo()->geometry(), QRect(8, 8, 625, 380));
    QCOMPARE(splash.imgWeb()->geometry(), QRect(8, 400, 39, 36));
    QCOMPARE(splash.lnkWeb()->pos(), QPoint(54, 409));
    QCOMPARE(splash.btnChiudi()->geometry(), QRect(473, 402, 160, 34));
    // The link shows the site's address without its scheme, so the expected text is derived from
    // the same address rather than written out here.
    QString bare = WebSiteAddress();
    bare.remove(QStringLiteral("https://")).remove(QStringLiteral("http://"));
    QCOMPARE(splash.lnkWeb()->text(), bare);
    // Covers a scheme other than the two removed above.
    QVERIFY(!splash.lnkWeb()->text().contains(QStringLiteral("://")));

    TfrmAvvio launcher;
    const SeenDialog seen = OpenAndClose([&] { launcher.imgCopyright()->click(); });
    QCOMPARE(seen.className, QStringLiteral("TfrmSplash"));
    QCOMPARE(seen.parent, &launcher);
}

// Each window has a text link and a picture beside it, and both must open the same target.
void TestGuide::windowLinks_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("opened");
    const QString mail = QStringLiteral("mailto:") + ContactEmailAddress();
    QTest::newRow("info link") << "info"
                               << "lnkWeb" << mail;
    QTest::newRow("info envelope") << "info"
                                   << "imgEmail" << mail;
    QTest::newRow("splash link") << "splash"
                                 << "lnkWeb" << WebSiteAddress();
    QTest::newRow("splash globe") << "splash"
                                  << "imgWeb" << WebSiteAddress();
}

void TestGuide::windowLinks()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, opened);
    MessageRecorder recorder;
    ShellRecorder shell;
    std::unique_ptr<QDialog> dialog;
    if (window == QLatin1String("info"))
        dialog = std::make_unique<TfrmInfo>();
    else
        dialog = std::make_unique<TfrmSplash>();
    dialog->show();
    // The colour is always read from the text link, even when the picture is pressed, because
    // pressing either one highlights the link.
    auto *link = dialog->findChild<TTextLink *>(QStringLiteral("lnkWeb"));
    QWidget *w = dialog->findChild<QWidget *>(control);
    QVERIFY(link && w);
    QCOMPARE(w->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(link->currentColor(), Argb(Colors::DarkBlue));
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(4, 4));
    QCOMPARE(link->currentColor(), Argb(Colors::Orange));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(4, 4));
    QCOMPARE(link->currentColor(), Argb(Colors::DarkBlue));
    // Comparing with a list of one element fails both when nothing was opened and when one click
    // opened the target twice.
    QCOMPARE(shell.opened, QStringList{opened});
    QVERIFY(dialog->isVisible());
    QCOMPARE(recorder.count(), 0);
}

// Creates the application object the windows need and runs the slots. The moc file is included
// after it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestGuide)
#include "tst_guide.moc"
