// The attachment dialog: slots, copying into Documenti_Allegati, opening, write-back.
#include "gui/kit/dialogs.h"
#include "gui/kit/screenkit.h"
#include "core/records/documentname.h"
#include "gui/register/frmallegacartella.h"
#include "gui/register/frmschedariochiavi.h"
#include "core/storage/registerfile.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QImage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString AccessMessage = QStringLiteral(
    "Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\rAccertarsi di possedere i privilegi di "
    "scrittura nella cartella di installazione del programma.");
const QString Overwrite = QStringLiteral(
    "Attenzione: nella cartella dei documenti allegati \u00E8 presente un file con lo stesso nome.\r\n\r\n"
    "Si vuole sovrascrivere il file esistente?");
const QString TooLong = QStringLiteral(
    "Attenzione: il nome del file scelto \u00E8 troppo lungo per essere registrato nella scheda (al massimo 250 "
    "caratteri).\n\r\n\rRinominare il file con un nome pi\u00F9 breve e sceglierlo di nuovo.");
const QString BadCharacters = QStringLiteral(
    "Attenzione: il nome del file scelto contiene caratteri che non possono essere registrati nella scheda.\n\r\n\r"
    "Rinominare il file usando lettere, cifre e segni di uso comune e sceglierlo di nuovo.");

// Answers the file-open dialog with a fixed path and records its title.
class FileChoice
{
public:
    explicit FileChoice(const QString &path)
    {
        SetFileChooser([this, path](const QString &caption) {
            captions << caption;
            return path;
        });
    }
    ~FileChoice() { SetFileChooser({}); }
    QStringList captions;
};

} // namespace

class TestAttachments : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void tabOrderAndCursors();
    void clearPictureFollowsItsNameAndNamesShowFocus();
    void fileDialogStartsInTheDocuments();
    void slotStates_data();
    void slotStates();
    void copy_data();
    void copy();
    void chosenNameIsInTheSlotAtTheQuestion_data();
    void chosenNameIsInTheSlotAtTheQuestion();
    void cancelChangesNothing();
    void plantedLinks_data();
    void plantedLinks();
    void openDocument_data();
    void openDocument();
    void openFailureIsTold();
    void writeBack_data();
    void writeBack();
    void registerScreenOpensDialog();
    void registerScreenCancelAndClear();
    void nameRules_data();
    void nameRules();
    void attachSaveReopenAndOpen();
};

void TestAttachments::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::newRow("shpSfondo") << "shpSfondo" << QRect(8, 8, 593, 433) << QString();
    QTest::newRow("imgLogo") << "imgLogo" << QRect(20, 20, 543, 49) << QString();
    QTest::newRow("shpFile01") << "shpFile01" << QRect(16, 80, 577, 113) << QString();
    QTest::newRow("shpFile02") << "shpFile02" << QRect(16, 200, 577, 113) << QString();
    QTest::newRow("shpFile03") << "shpFile03" << QRect(16, 320, 577, 113) << QString();
    QTest::newRow("txtFile02") << "txtFile02" << QRect(28, 228, 338, 22) << QString();
    QTest::newRow("imgCancella03") << "imgCancella03" << QRect(370, 348, 22, 22) << QString();
    QTest::newRow("btnSfoglia01") << "btnSfoglia01" << QRect(400, 104, 86, 28) << "Sfoglia...";
    QTest::newRow("btnApri03") << "btnApri03" << QRect(494, 344, 86, 28) << "Apri";
    QTest::newRow("txtDesc03") << "txtDesc03" << QRect(28, 398, 552, 22) << QString();
    QTest::newRow("btnAnnulla") << "btnAnnulla" << QRect(312, 456, 126, 32) << "Annulla";
    QTest::newRow("btnApplica") << "btnApplica" << QRect(447, 456, 154, 32) << "Applica e chiudi";
    QTest::newRow("lblFile02") << "lblFile02" << QRect(28, 210, -1, -1) << "Nome 2\u00B0 file allegato:";
    QTest::newRow("lblDesc01") << "lblDesc01" << QRect(28, 140, -1, -1) << "Descrizione 1\u00B0 file allegato:";
}

void TestAttachments::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    TfrmAllegaCartella d;
    QCOMPARE(d.windowTitle(), QStringLiteral(" Allega file"));
    QCOMPARE(d.size(), QSize(634, 534));
    QCOMPARE(d.panContainer()->size(), QSize(609, 503));
    auto *w = d.panContainer()->findChild<QWidget *>(name);
    QVERIFY(w);
    if (geometry.width() < 0)
        QCOMPARE(w->pos(), geometry.topLeft());
    else
        QCOMPARE(w->geometry(), geometry);
    if (auto *button = qobject_cast<QPushButton *>(w))
        QCOMPARE(button->text(), text);
    if (auto *label = qobject_cast<QLabel *>(w))
        QCOMPARE(label->text(), text);
}

void TestAttachments::tabOrderAndCursors()
{
    TfrmAllegaCartella d;
    const QStringList expected = {"txtFile01",    "btnSfoglia01", "btnApri01",  "txtDesc01", "txtFile02",
                                  "btnSfoglia02", "btnApri02",    "txtDesc02",  "txtFile03", "btnSfoglia03",
                                  "btnApri03",    "txtDesc03",    "btnApplica", "btnAnnulla"};
    QWidget *w = d.txtFile01();
    QStringList seen{w->objectName()};
    for (int i = 1; i < expected.size(); ++i) {
        do
            w = w->nextInFocusChain();
        while (!expected.contains(w->objectName()) && w != d.txtFile01());
        seen << w->objectName();
    }
    QCOMPARE(seen, expected);
    for (QPushButton *b : d.findChildren<QPushButton *>())
        QCOMPARE(b->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(d.imgCancella02()->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(d.txtFile01()->isReadOnly());
    QVERIFY(d.txtFile01()->font().bold());
    QVERIFY(!d.txtDesc01()->isReadOnly());
    QVERIFY(d.txtDesc01()->font().bold());
}

void TestAttachments::clearPictureFollowsItsNameAndNamesShowFocus()
{
    TempProgramFolder folder;
    TfrmAllegaCartella d;
    d.txtFile01()->setText(QStringLiteral("manuale.pdf"));
    d.txtFile02()->setText(QStringLiteral("foto.jpg"));
    d.show();
    QApplication::setActiveWindow(&d);
    QVERIFY(QTest::qWaitForWindowActive(&d));
    // By real Tab presses: each clear picture right after its name; "Apri" only where a name is.
    const QStringList expected{"txtFile01",    "imgCancella01", "btnSfoglia01", "btnApri01",    "txtDesc01",
                               "txtFile02",    "imgCancella02", "btnSfoglia02", "btnApri02",    "txtDesc02",
                               "txtFile03",    "imgCancella03", "btnSfoglia03", "txtDesc03",    "btnApplica",
                               "btnAnnulla"};
    d.txtFile01()->setFocus(Qt::OtherFocusReason);
    QStringList seen{QApplication::focusWidget()->objectName()};
    for (int i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(seen, expected);
    // The name fields show the focus as the description fields do: focused, they look different.
    QList<QRgb> frames;
    for (QLineEdit *field : {d.txtFile01(), d.txtDesc01()}) {
        d.btnAnnulla()->setFocus(Qt::TabFocusReason);
        const QImage before = field->grab().toImage();
        field->setFocus(Qt::TabFocusReason);
        QVERIFY(field->hasFocus());
        const QImage after = field->grab().toImage();
        const QPoint edge(1, after.height() / 2);
        QVERIFY2(after.pixel(edge) != before.pixel(edge), qPrintable(field->objectName()));
        frames << after.pixel(edge) << after.pixel(after.width() / 2, 1);
    }
    QCOMPARE(frames.mid(0, 2), frames.mid(2, 2)); // the same frame on both kinds of field
    // Grey text, from the palette.
    QCOMPARE(d.txtFile01()->palette().color(QPalette::Text), QColor(0x80, 0x80, 0x80));
    QVERIFY(d.txtFile01()->styleSheet().isEmpty());
}

void TestAttachments::fileDialogStartsInTheDocuments()
{
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    const QString withoutDocuments = FileDialogStartFolder();
    QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Documents")));
    const QString withDocuments = FileDialogStartFolder();
    qputenv("HOME", oldHome);
    if (oldConfig.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
    QCOMPARE(withDocuments, home.path() + QStringLiteral("/Documents"));
    QCOMPARE(withoutDocuments, home.path());
    QVERIFY(withDocuments != QDir::currentPath());
}

void TestAttachments::slotStates_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("clear");
    QTest::addColumn<bool>("apriEnabled");
    QTest::newRow("empty") << QString() << false << false;
    QTest::newRow("blanks only") << QStringLiteral("   ") << false << false;
    QTest::newRow("named") << QStringLiteral("manuale.pdf") << false << true;
    QTest::newRow("cleared") << QStringLiteral("manuale.pdf") << true << false;
}

void TestAttachments::slotStates()
{
    QFETCH(QString, name);
    QFETCH(bool, clear);
    QFETCH(bool, apriEnabled);
    TfrmAllegaCartella d;
    QVERIFY(!d.btnApri01()->isEnabled() && !d.btnApri02()->isEnabled() && !d.btnApri03()->isEnabled());
    d.txtFile02()->setText(name);
    d.txtDesc02()->setText(QStringLiteral("Manuale d'uso"));
    if (clear)
        d.imgCancella02()->click();
    QCOMPARE(d.btnApri02()->isEnabled(), apriEnabled);
    QCOMPARE(d.txtFile02()->text().isEmpty(), clear || name.isEmpty());
    QCOMPARE(d.txtDesc02()->text(), QStringLiteral("Manuale d'uso")); // the description stays
    QVERIFY(!d.btnApri01()->isEnabled() && !d.btnApri03()->isEnabled());
}

void TestAttachments::copy_data()
{
    QTest::addColumn<QString>("sourceName");
    QTest::addColumn<QByteArray>("existing"); // document already in the folder under that name; null: none
    QTest::addColumn<bool>("sameFile");       // the user chooses the document inside the folder itself
    QTest::addColumn<int>("answer");          // answer to the overwrite question
    QTest::addColumn<QString>("fault");       // "", "readonly", "folderIsFile", "targetIsFolder"
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("slotText");
    QTest::addColumn<QByteArray>("folderBytes"); // the document in the folder afterwards

    const QByteArray fresh("%PDF-1.4 new document");
    const QByteArray old("old document bytes");
    const QString keep = QStringLiteral("precedente.pdf");
    const int yes = int(TMsgResult::Yes), no = int(TMsgResult::No);
    QTest::newRow("new name") << "manuale.pdf" << QByteArray() << false << yes << "" << QStringList() << "manuale.pdf"
                              << fresh;
    QTest::newRow("name with spaces") << "foto del trapano.jpg" << QByteArray() << false << yes << "" << QStringList()
                                      << "foto del trapano.jpg" << fresh;
    QTest::newRow("other file, Yes") << "manuale.pdf" << old << false << yes << "" << QStringList{Overwrite}
                                     << "manuale.pdf" << fresh;
    QTest::newRow("other file, No") << "manuale.pdf" << old << false << no << "" << QStringList{Overwrite}
                                    << "manuale.pdf" << old;
    QTest::newRow("same file, Yes") << "manuale.pdf" << old << true << yes << "" << QStringList{Overwrite}
                                    << "manuale.pdf" << old;
    QTest::newRow("same file, No") << "manuale.pdf" << old << true << no << "" << QStringList{Overwrite}
                                   << "manuale.pdf" << old;
    QTest::newRow("read-only program folder") << "manuale.pdf" << QByteArray() << false << yes << "readonly"
                                              << QStringList{AccessMessage} << keep << QByteArray("<missing>");
    QTest::newRow("folder name taken by a file") << "manuale.pdf" << QByteArray() << false << yes << "folderIsFile"
                                                 << QStringList{AccessMessage} << keep << QByteArray("<missing>");
    QTest::newRow("copy fails") << "manuale.pdf" << QByteArray() << false << yes << "targetIsFolder"
                                << QStringList{Overwrite, AccessMessage} << keep << QByteArray("<missing>");
    QTest::newRow("250 characters") << QString(246, QLatin1Char('a')) + ".pdf" << QByteArray() << false << yes << ""
                                    << QStringList() << QString(246, QLatin1Char('a')) + ".pdf" << fresh;
    QTest::newRow("251 characters") << QString(247, QLatin1Char('a')) + ".pdf" << QByteArray() << false << yes << ""
                                    << QStringList{TooLong} << keep << QByteArray("<missing>");
    QTest::newRow("Windows-1252 accents and euro") << "prezzo \u20AC perch\u00E9.pdf" << QByteArray() << false << yes
                                                   << "" << QStringList() << "prezzo \u20AC perch\u00E9.pdf" << fresh;
    QTest::newRow("outside Windows-1252") << "\u03A9mega.pdf" << QByteArray() << false << yes << ""
                                          << QStringList{BadCharacters} << keep << QByteArray("<missing>");
    QTest::newRow("colon") << "ore 10:30.pdf" << QByteArray() << false << yes << "" << QStringList{BadCharacters}
                           << keep << QByteArray("<missing>");
    QTest::newRow("backslash") << "a\\b.pdf" << QByteArray() << false << yes << "" << QStringList{BadCharacters} << keep
                               << QByteArray("<missing>");
    QTest::newRow("trailing blank") << "nota.txt " << QByteArray() << false << yes << "" << QStringList{BadCharacters}
                                    << keep << QByteArray("<missing>");
}

void TestAttachments::copy()
{
    QFETCH(QString, sourceName);
    QFETCH(QByteArray, existing);
    QFETCH(bool, sameFile);
    QFETCH(int, answer);
    QFETCH(QString, fault);
    QFETCH(QStringList, messages);
    QFETCH(QString, slotText);
    QFETCH(QByteArray, folderBytes);

    TempProgramFolder folder;
    QTemporaryDir elsewhere;
    MessageRecorder recorder;
    recorder.answerNext(TMsgResult(answer));
    const QString docs = folder.file(QStringLiteral("Documenti_Allegati"));
    const QString target = docs + '/' + sourceName;
    if (!existing.isNull()) {
        QVERIFY(QDir().mkpath(docs));
        WriteFile(target, existing);
    }
    const QString source = sameFile ? target : elsewhere.filePath(sourceName);
    if (!sameFile)
        WriteFile(source, "%PDF-1.4 new document");
    if (fault == QLatin1String("folderIsFile"))
        WriteFile(docs, "not a folder");
    if (fault == QLatin1String("targetIsFolder"))
        QVERIFY(QDir().mkpath(target));

    TfrmAllegaCartella d;
    d.txtFile01()->setText(QStringLiteral("precedente.pdf"));
    d.txtDesc01()->setText(QStringLiteral("Descrizione"));
    FileChoice choice(source);
    if (fault == QLatin1String("readonly"))
        folder.setReadOnly(true);
    d.btnSfoglia01()->click();
    if (fault == QLatin1String("readonly"))
        folder.setReadOnly(false);

    QCOMPARE(choice.captions, QStringList{QStringLiteral("Selezionare il file da allegare:")});
    QStringList texts;
    for (const RecordedMessage &m : recorder.messages()) {
        texts << m.text;
        if (m.text == Overwrite) {
            QCOMPARE(m.type, TMsgType::Confirmation);
            QCOMPARE(m.buttons, TMsgButtons::YesNo);
        } else {
            QCOMPARE(m.type, m.text == AccessMessage ? TMsgType::Error : TMsgType::Warning);
            QCOMPARE(m.buttons, TMsgButtons::OkCancel);
        }
    }
    QCOMPARE(texts, messages);
    QCOMPARE(d.txtFile01()->text(), slotText);
    QCOMPARE(d.txtDesc01()->text(), QStringLiteral("Descrizione"));
    QCOMPARE(d.btnApri01()->isEnabled(), true);
    if (fault.isEmpty())
        QCOMPARE(ReadFile(target), folderBytes);
    else if (fault != QLatin1String("targetIsFolder"))
        QVERIFY(!QFileInfo(target).exists());
    // No temporary copy is left behind, whatever happened.
    const QStringList left = QDir(docs).entryList(QDir::Files | QDir::Hidden);
    QVERIFY2(left.size() <= 1, qPrintable(left.join(',')));
    if (!sameFile && fault.isEmpty())
        QCOMPARE(ReadFile(source), QByteArray("%PDF-1.4 new document"));
}

void TestAttachments::chosenNameIsInTheSlotAtTheQuestion_data()
{
    QTest::addColumn<bool>("sameFile");    // the user chooses the document inside the folder itself
    QTest::addColumn<bool>("copyFails");   // a folder stands where the copy must go
    QTest::addColumn<int>("answer");       // to the overwrite question
    QTest::addColumn<QString>("slotText"); // afterwards
    const int yes = int(TMsgResult::Yes), no = int(TMsgResult::No);
    QTest::newRow("other file, Yes") << false << false << yes << "manuale.pdf";
    QTest::newRow("other file, No") << false << false << no << "manuale.pdf";
    QTest::newRow("same file, Yes") << true << false << yes << "manuale.pdf";
    QTest::newRow("same file, No") << true << false << no << "manuale.pdf";
    // A copy that fails is told, and the slot goes back to the document it named before.
    QTest::newRow("copy fails") << false << true << yes << "precedente.pdf";
}

void TestAttachments::chosenNameIsInTheSlotAtTheQuestion()
{
    QFETCH(bool, sameFile);
    QFETCH(bool, copyFails);
    QFETCH(int, answer);
    QFETCH(QString, slotText);
    TempProgramFolder folder;
    QTemporaryDir elsewhere;
    const QString target = folder.file(QStringLiteral("Documenti_Allegati/manuale.pdf"));
    QVERIFY(QDir().mkpath(folder.file(QStringLiteral("Documenti_Allegati"))));
    if (copyFails)
        QVERIFY(QDir().mkpath(target));
    else
        WriteFile(target, "old document bytes");
    const QString source = sameFile ? target : elsewhere.filePath(QStringLiteral("manuale.pdf"));
    if (!sameFile)
        WriteFile(source, "%PDF-1.4 new document");

    TfrmAllegaCartella d;
    d.txtFile01()->setText(QStringLiteral("precedente.pdf"));
    QStringList texts, slotAtQuestion;
    SetMessageBoxHandler([&](const QString &text, TMsgType, TMsgButtons buttons) {
        texts << text;
        if (buttons != TMsgButtons::YesNo)
            return TMsgResult::Ok;
        slotAtQuestion << d.txtFile01()->text();
        return TMsgResult(answer);
    });
    FileChoice choice(source);
    d.btnSfoglia01()->click();
    SetMessageBoxHandler({});

    QCOMPARE(slotAtQuestion, QStringList{QStringLiteral("manuale.pdf")});
    QCOMPARE(texts.first(), Overwrite);
    QCOMPARE(texts.size(), copyFails ? 2 : 1);
    if (copyFails)
        QCOMPARE(texts.last(), AccessMessage);
    QCOMPARE(d.txtFile01()->text(), slotText);
}

void TestAttachments::cancelChangesNothing()
{
    TempProgramFolder folder;
    MessageRecorder recorder;
    TfrmAllegaCartella d;
    d.txtFile03()->setText(QStringLiteral("garanzia.pdf"));
    FileChoice choice{QString()};
    d.btnSfoglia03()->click();
    QCOMPARE(choice.captions.size(), 1);
    QCOMPARE(recorder.count(), 0);
    QCOMPARE(d.txtFile03()->text(), QStringLiteral("garanzia.pdf"));
    QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("Documenti_Allegati"))));
    QCOMPARE(QLatin1String(AttachDialogFilter), QLatin1String("Tutti i file (*.*)"));
}

void TestAttachments::plantedLinks_data()
{
    QTest::addColumn<QString>("planted"); // "file link", "dangling link", "folder link"
    QTest::addColumn<int>("answer");      // to the overwrite question
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("slotText");
    const int yes = int(TMsgResult::Yes), no = int(TMsgResult::No);
    QTest::newRow("link to a file elsewhere, Yes") << "file link" << yes << QStringList{Overwrite} << "victim.txt";
    QTest::newRow("link to a file elsewhere, No") << "file link" << no << QStringList{Overwrite} << "victim.txt";
    QTest::newRow("dangling link, Yes") << "dangling link" << yes << QStringList{Overwrite} << "victim.txt";
    QTest::newRow("dangling link, No") << "dangling link" << no << QStringList{Overwrite} << "victim.txt";
    QTest::newRow("documents folder is a link")
        << "folder link" << yes << QStringList{AccessMessage} << "precedente.pdf";
}

// A link planted in the documents folder: the copy replaces the link itself and never writes
// through it; a folder that is a link is refused; "Apri" on a link opens nothing.
void TestAttachments::plantedLinks()
{
    QFETCH(QString, planted);
    QFETCH(int, answer);
    QFETCH(QStringList, messages);
    QFETCH(QString, slotText);

    TempProgramFolder folder;
    QTemporaryDir elsewhere, chosenDir;
    MessageRecorder recorder;
    recorder.answerNext(TMsgResult(answer));
    ShellRecorder shell;
    const QString docs = folder.file(QStringLiteral("Documenti_Allegati"));
    const QString victim = elsewhere.filePath(QStringLiteral("victim.txt"));
    const QString link = docs + QStringLiteral("/victim.txt");
    if (planted == QLatin1String("folder link")) {
        QVERIFY(QFile::link(elsewhere.path(), docs));
    } else {
        QVERIFY(QDir().mkpath(docs));
        if (planted == QLatin1String("file link"))
            WriteFile(victim, "precious");
        QVERIFY(QFile::link(victim, link));
    }
    const QString source = chosenDir.filePath(QStringLiteral("victim.txt"));
    WriteFile(source, "chosen document");

    TfrmAllegaCartella d;
    d.txtFile01()->setText(QStringLiteral("precedente.pdf"));
    FileChoice choice(source);
    d.btnSfoglia01()->click();

    QStringList texts;
    for (const RecordedMessage &m : recorder.messages())
        texts << m.text;
    QCOMPARE(texts, messages);
    QCOMPARE(d.txtFile01()->text(), slotText);
    // Nothing outside the program folder was written or created.
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden),
             planted == QLatin1String("file link") ? QStringList{QStringLiteral("victim.txt")} : QStringList());
    if (planted == QLatin1String("file link"))
        QCOMPARE(ReadFile(victim), QByteArray("precious"));
    if (planted == QLatin1String("folder link"))
        return;
    const bool replaced = TMsgResult(answer) == TMsgResult::Yes;
    QCOMPARE(QFileInfo(link).isSymLink(), !replaced);
    if (replaced)
        QCOMPARE(ReadFile(link), QByteArray("chosen document"));
    QCOMPARE(QDir(docs).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 1);

    // "Apri" opens a document, never a link left in the folder.
    d.btnApri01()->click();
    QCOMPARE(shell.opened, replaced ? QStringList{link} : QStringList());
}

void TestAttachments::openDocument_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("opened"); // relative to the program folder; empty: nothing opened
    QTest::newRow("plain name") << "manuale.pdf"
                                << "Documenti_Allegati/manuale.pdf";
    QTest::newRow("name with spaces") << "foto del trapano.jpg"
                                      << "Documenti_Allegati/foto del trapano.jpg";
    QTest::newRow("blanks around") << "  garanzia.pdf  "
                                   << "Documenti_Allegati/garanzia.pdf";
    QTest::newRow("missing document") << "non_esiste.pdf"
                                      << "Documenti_Allegati/non_esiste.pdf";
    QTest::newRow("parent folder") << "../unins000.dll"
                                   << "";
    QTest::newRow("dot dot") << ".."
                             << "";
    QTest::newRow("folder part") << "sotto/manuale.pdf"
                                 << "";
    QTest::newRow("root") << "/etc/passwd"
                          << "";
    QTest::newRow("drive") << "C:\\Windows\\notepad.exe"
                           << "";
    QTest::newRow("drive relative") << "C:notepad.exe"
                                    << "";
    QTest::newRow("backslash parent") << "..\\unins000.dll"
                                      << "";
    QTest::newRow("network share") << "\\\\server\\share\\x.pdf"
                                   << "";
}

void TestAttachments::openDocument()
{
    QFETCH(QString, stored);
    QFETCH(QString, opened);
    TempProgramFolder folder;
    MessageRecorder recorder;
    ShellRecorder shell;
    TfrmAllegaCartella d;
    d.txtFile02()->setText(stored);
    QVERIFY(d.btnApri02()->isEnabled());
    d.btnApri02()->click();
    QCOMPARE(shell.opened, opened.isEmpty() ? QStringList() : QStringList{folder.file(opened)});
    QCOMPARE(recorder.count(), 0);
}

void TestAttachments::openFailureIsTold()
{
    TempProgramFolder folder;
    MessageRecorder recorder;
    TfrmAllegaCartella d;
    // A document missing from the folder: the real road, where nothing is handed to the desktop.
    d.txtFile02()->setText(QStringLiteral("non_esiste.pdf"));
    d.btnApri02()->click();
    QCOMPARE(recorder.count(), 1);
    QCOMPARE(recorder.last().text, QStringLiteral("Attenzione: non \u00E8 stato possibile aprire non_esiste.pdf.\n\r"
                                                  "\n\rVerificare che nel sistema sia installato un programma in grado "
                                                  "di aprirlo."));
    QCOMPARE(recorder.last().type, TMsgType::Warning);
    QCOMPARE(recorder.last().buttons, TMsgButtons::OkCancel);
    // A document that is there, with no opener that starts.
    QVERIFY(QDir().mkpath(folder.file(QStringLiteral("Documenti_Allegati"))));
    WriteFile(folder.file(QStringLiteral("Documenti_Allegati/manuale.pdf")), "pdf");
    ShellRecorder shell;
    shell.answer = false;
    d.txtFile03()->setText(QStringLiteral("manuale.pdf"));
    d.btnApri03()->click();
    QCOMPARE(shell.opened, QStringList{folder.file(QStringLiteral("Documenti_Allegati/manuale.pdf"))});
    QCOMPARE(recorder.count(), 2);
    QCOMPARE(recorder.last().text, OpenFailedMessage(QStringLiteral("manuale.pdf")));
    // An opener that starts is success: nothing more is said.
    shell.answer = true;
    d.btnApri03()->click();
    QCOMPARE(recorder.count(), 2);
}

void TestAttachments::writeBack_data()
{
    QTest::addColumn<bool>("forCard");        // the opener sets the dialog for the card
    QTest::addColumn<bool>("thenStandalone"); // and then sets it back
    QTest::addColumn<bool>("written");
    QTest::newRow("for the card") << true << false << true;
    QTest::newRow("standalone") << false << false << false;
    QTest::newRow("set back to standalone") << true << true << false;
}

void TestAttachments::writeBack()
{
    QFETCH(bool, forCard);
    QFETCH(bool, thenStandalone);
    QFETCH(bool, written);
    TempProgramFolder folder;
    TfrmSchedario_Chiavi card;
    card.applyAttachments({{"vecchio.pdf", "", ""}, {"", "vecchia descrizione", ""}});
    auto *d = new TfrmAllegaCartella(&card);
    std::unique_ptr<TfrmAllegaCartella> owner(d);
    if (forCard)
        d->setMode(TfrmAllegaCartella::TMode::ForCard);
    if (thenStandalone)
        d->setMode(TfrmAllegaCartella::TMode::Standalone);
    d->txtFile01()->setText(QStringLiteral("  manuale.pdf "));
    d->txtDesc01()->setText(QStringLiteral(" Manuale d'uso "));
    d->txtFile02()->setText(QString());
    d->txtDesc02()->setText(QStringLiteral("Foto"));
    d->txtFile03()->setText(QStringLiteral("garanzia.pdf"));
    d->txtDesc03()->setText(QString());
    d->show();
    d->btnApplica()->click();
    QCOMPARE(d->isVisible(), !written);
    QCOMPARE(d->choice().has_value(), written);
    // The card takes what the dialog hands back, as its attachment button does.
    if (d->choice())
        card.applyAttachments(*d->choice());
    const QStringList expected = written ? QStringList{"manuale.pdf", "Manuale d'uso", "", "Foto", "garanzia.pdf", ""}
                                         : QStringList{"vecchio.pdf", "", "", "vecchia descrizione", "", ""};
    const auto held = card.attachments();
    const QStringList labels = {held.files[0], held.descs[0], held.files[1],
                                held.descs[1], held.files[2], held.descs[2]};
    QCOMPARE(labels, expected);
    if (written) {
        const TSchedaMateriale r = card.record();
        QCOMPARE(LoadFieldText(r.File01), QStringLiteral("manuale.pdf"));
        QCOMPARE(LoadFieldText(r.Desc02), QStringLiteral("Foto"));
    }
}

void TestAttachments::registerScreenOpensDialog()
{
    TempProgramFolder folder;
    MessageRecorder recorder;
    QTemporaryDir elsewhere;
    WriteFile(elsewhere.filePath(QStringLiteral("foto.jpg")), "JPEG bytes");
    TfrmSchedario_Chiavi card;
    card.applyAttachments({{" manuale.pdf ", "", ""}, {"Manuale", "", "Solo descrizione"}});
    int opened = 0;
    FileChoice choice(elsewhere.filePath(QStringLiteral("foto.jpg")));
    DialogHook hook([&](QDialog *dialog) {
        auto *d = qobject_cast<TfrmAllegaCartella *>(dialog);
        QVERIFY(d);
        ++opened;
        QCOMPARE(d->mode(), TfrmAllegaCartella::TMode::ForCard);
        QCOMPARE(d->txtFile01()->text(), QStringLiteral("manuale.pdf"));
        QCOMPARE(d->txtDesc01()->text(), QStringLiteral("Manuale"));
        QCOMPARE(d->txtFile03()->text(), QString());
        QCOMPARE(d->txtDesc03()->text(), QStringLiteral("Solo descrizione"));
        QVERIFY(d->btnApri01()->isEnabled());
        QVERIFY(!d->btnApri02()->isEnabled());
        d->btnSfoglia02()->click();
        d->txtDesc02()->setText(QStringLiteral("Foto del trapano"));
        d->btnApplica()->click();
    });
    card.cmdFile()->click();
    QCOMPARE(opened, 1);
    QCOMPARE(card.attachments().files[1], QStringLiteral("foto.jpg"));
    QCOMPARE(card.attachments().descs[1], QStringLiteral("Foto del trapano"));
    QCOMPARE(card.attachments().files[0], QStringLiteral("manuale.pdf"));
    QCOMPARE(folder.read(QStringLiteral("Documenti_Allegati/foto.jpg")), QByteArray("JPEG bytes"));
    QCOMPARE(recorder.count(), 0);
    // The dialog is gone: a second opening starts from the card again.
    QVERIFY(card.findChildren<TfrmAllegaCartella *>().isEmpty());
}

void TestAttachments::registerScreenCancelAndClear()
{
    TempProgramFolder folder;
    MessageRecorder recorder;
    QTemporaryDir elsewhere;
    WriteFile(elsewhere.filePath(QStringLiteral("nuovo.pdf")), "new");
    TfrmSchedario_Chiavi card;
    card.applyAttachments({{"manuale.pdf", "", ""}, {"Manuale", "", ""}});
    FileChoice choice(elsewhere.filePath(QStringLiteral("nuovo.pdf")));
    {
        // "Annulla" after a copy: the document stays in the folder, the card is unchanged.
        DialogHook hook([&](QDialog *dialog) {
            auto *d = qobject_cast<TfrmAllegaCartella *>(dialog);
            d->btnSfoglia01()->click();
            QCOMPARE(d->txtFile01()->text(), QStringLiteral("nuovo.pdf"));
            d->btnAnnulla()->click();
        });
        card.cmdFile()->click();
    }
    QCOMPARE(card.attachments().files[0], QStringLiteral("manuale.pdf"));
    QCOMPARE(folder.read(QStringLiteral("Documenti_Allegati/nuovo.pdf")), QByteArray("new"));
    {
        // Clearing a slot and applying empties the name, keeps the description and the document.
        DialogHook hook([&](QDialog *dialog) {
            auto *d = qobject_cast<TfrmAllegaCartella *>(dialog);
            QCOMPARE(d->txtFile01()->text(), QStringLiteral("manuale.pdf"));
            d->imgCancella01()->click();
            d->btnApplica()->click();
        });
        card.cmdFile()->click();
    }
    QCOMPARE(card.attachments().files[0], QString());
    QCOMPARE(card.attachments().descs[0], QStringLiteral("Manuale"));
    QCOMPARE(folder.read(QStringLiteral("Documenti_Allegati/nuovo.pdf")), QByteArray("new"));
    QCOMPARE(recorder.count(), 0);
}

void TestAttachments::nameRules_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("problem");
    QTest::addColumn<bool>("plain");
    QTest::newRow("simple") << "a.pdf" << int(TNameProblem::None) << true;
    QTest::newRow("no extension") << "LEGGIMI" << int(TNameProblem::None) << true;
    QTest::newRow("250") << QString(250, QLatin1Char('x')) << int(TNameProblem::None) << true;
    QTest::newRow("251") << QString(251, QLatin1Char('x')) << int(TNameProblem::TooLong) << true;
    QTest::newRow("emoji") << "ok\U0001F600.pdf" << int(TNameProblem::BadCharacters) << true;
    QTest::newRow("cp1252 extras") << "\u201Cquote\u201D \u2013 \u0160.pdf" << int(TNameProblem::None) << true;
    QTest::newRow("leading blank") << " a.pdf" << int(TNameProblem::BadCharacters) << true;
    QTest::newRow("slash") << "a/b" << int(TNameProblem::BadCharacters) << false;
    QTest::newRow("control character") << "a\nb.pdf" << int(TNameProblem::BadCharacters) << true;
    QTest::newRow("dot dot") << ".." << int(TNameProblem::BadCharacters) << false;
}

void TestAttachments::nameRules()
{
    QFETCH(QString, name);
    QFETCH(int, problem);
    QFETCH(bool, plain);
    QCOMPARE(int(CheckDocumentName(name)), problem);
    QCOMPARE(IsPlainDocumentName(name), plain);
}

void TestAttachments::attachSaveReopenAndOpen()
{
    TempProgramFolder folder;
    MessageRecorder recorder;
    ShellRecorder shell;
    QTemporaryDir elsewhere;
    const QString pdf = elsewhere.filePath(QStringLiteral("Manuale trapano.pdf"));
    const QString photo = elsewhere.filePath(QStringLiteral("foto.jpg"));
    WriteFile(pdf, "%PDF-1.4 manuale");
    WriteFile(photo, "JPEG foto");

    TfrmSchedario_Chiavi card;
    card.show();
    card.txtCodice()->setText(QStringLiteral("ATT-12"));
    card.txtTipo()->setText(QStringLiteral("Trapano"));
    card.txtUtilizzo()->setText(QStringLiteral("Manutenzione"));
    card.txtLuogo()->setText(QStringLiteral("Scaffale 3"));
    card.txtPersone()->setText(QStringLiteral("Tecnici"));
    {
        QString next = pdf;
        SetFileChooser([&](const QString &) { return next; });
        DialogHook hook([&](QDialog *dialog) {
            auto *d = qobject_cast<TfrmAllegaCartella *>(dialog);
            d->btnSfoglia01()->click();
            d->txtDesc01()->setText(QStringLiteral("Manuale d'uso"));
            next = photo;
            d->btnSfoglia02()->click();
            d->txtDesc02()->setText(QStringLiteral("Foto"));
            d->btnApplica()->click();
        });
        card.cmdFile()->click();
        SetFileChooser({});
    }
    card.cmdSalva()->click();
    QCOMPARE(recorder.lastText(), QStringLiteral("La scheda corrente \u00E8 stata inserita in archivio."));
    card.cmdNuovo()->click();
    QCOMPARE(card.attachments().files[0], QString());
    card.cmdPrimo()->click();
    QCOMPARE(card.attachments().files[0], QStringLiteral("Manuale trapano.pdf"));
    QCOMPARE(card.attachments().descs[1], QStringLiteral("Foto"));
    DialogHook hook([&](QDialog *dialog) {
        auto *d = qobject_cast<TfrmAllegaCartella *>(dialog);
        d->btnApri01()->click();
        d->btnApri02()->click();
        QVERIFY(!d->btnApri03()->isEnabled());
        d->btnAnnulla()->click();
    });
    card.cmdFile()->click();
    QCOMPARE(shell.opened, (QStringList{folder.file(QStringLiteral("Documenti_Allegati/Manuale trapano.pdf")),
                                        folder.file(QStringLiteral("Documenti_Allegati/foto.jpg"))}));
    QCOMPARE(folder.read(QStringLiteral("Documenti_Allegati/Manuale trapano.pdf")), QByteArray("%PDF-1.4 manuale"));
    QCOMPARE(folder.read(QStringLiteral("Documenti_Allegati/foto.jpg")), QByteArray("JPEG foto"));
}

QTEST_MAIN(TestAttachments)
#include "tst_attachments.moc"
