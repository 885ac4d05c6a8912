// The register export: the grid over the register, its column table, the export bytes with an
// edited cell, the failures (a full disk and a read-only share among them), the
// unreadable-register notice, and LibreOffice and openpyxl reading the file and the workbook.
#include "gui/kit/screenkit.h"
#include "gui/register/frmexpchiavi.h"
#include "core/register/registergrid.h"
#include "gui/register/frmschedariochiavi.h"
#include "exportfixtures.h"
#include "core/storage/storage.h"
#include "materialfixtures.h"
#include "support/testsupport.h"
#include "officecheck.h"

#include <QDir>
#include <QDirIterator>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>
#include <optional>
#include "support/unixcalls.h"

namespace {

// The file engine, but the listed records cannot be read: a scan fails when it reaches one.
class TFaultyRecords final : public TStorageEngine, TRegisterStore
{
public:
    // The real file engine is made and owned here. Only read and scan of the register differ from
    // it; the other calls are forwarded, so the records still come from the file on disk. The
    // faulty numbers are 0-based indexes.
    explicit TFaultyRecords(QList<int> faulty) : m_files(MakeFileStorage()), m_faulty(std::move(faulty)) {}
    // The object is its own register store. That base is inherited privately, so code outside gets
    // the store through this method, as it does with a real engine.
    TRegisterStore &registerStore() override { return *this; }
    THistoryStore &historyStore() override { return m_files->historyStore(); }
    TAccessStore &accessStore() override { return m_files->accessStore(); }
    TDocumentStore &documentStore() override { return m_files->documentStore(); }

    // Faulty records are still counted: the register keeps its length, and only the reading of
    // those records fails.
    int count() override { return files().count(); }
    TSchedaMateriale read(int index) override
    {
        if (m_faulty.contains(index))
            throw FileError(TFileFault::Read, "unreadable sector");
        return files().read(index);
    }
    void scan(const std::function<bool(const TSchedaMateriale &, int)> &visit) override
    {
        // The check sits inside the visitor handed to the real scan, so the records before a
        // faulty one have already been visited when the exception is thrown. With {1} listed,
        // index 0 is delivered and index 1 throws. The visitor's answer is passed back unchanged,
        // so the caller still decides whether to go on.
        files().scan([&](const TSchedaMateriale &r, int index) {
            if (m_faulty.contains(index))
                throw FileError(TFileFault::Read, "unreadable sector");
            return visit(r, index);
        });
    }
    int appendNew(TSchedaMateriale &record) override { return files().appendNew(record); }
    bool rewriteIfUnchanged(int index, const TSchedaMateriale &expected, const TSchedaMateriale &record) override
    {
        return files().rewriteIfUnchanged(index, expected, record);
    }
    bool rewriteIfStill(int index, const TRewriteCheck &check, const TSchedaMateriale &record) override
    {
        return files().rewriteIfStill(index, check, record);
    }
    void checkWritable() override { files().checkWritable(); }

private:
    TRegisterStore &files() { return m_files->registerStore(); }
    std::unique_ptr<TStorageEngine> m_files;
    QList<int> m_faulty;
};

// Gives the texts of one column from the top row down, so that a whole column can be compared with
// one list. An empty grid gives an empty list.
QStringList Column(const TGridModel *grid, int column)
{
    QStringList texts;
    for (int r = 0; r < grid->rowCount(); ++r)
        texts << grid->cell(r, column);
    return texts;
}

// Completes a basic material with fixed texts in the remaining descriptive fields, leaving the
// caller to choose those the tests look at. The state is not set here: SmallRegister sets it for
// the withdrawn article.
TSchedaMateriale Full(const QString &codice, const QString &tipo, const QString &luogo, const QString &note)
{
    TSchedaMateriale r = Material(codice, tipo, QStringLiteral("Officina"), note);
    StoreFieldText(r.Duplicati, QStringLiteral("Due copie"));
    StoreFieldText(r.Luogo, luogo);
    StoreFieldText(r.Responsabile, QStringLiteral("Carla N\u00F2"));
    StoreFieldText(r.Recapiti, QStringLiteral("int. 204"));
    StoreFieldText(r.Persone, QStringLiteral("Tutti"));
    return r;
}

// Three records: blanks around a place, & and < in notes, a withdrawn article.
QList<TSchedaMateriale> SmallRegister()
{
    TSchedaMateriale out = Full(QStringLiteral("K-003"), QStringLiteral("Chiave"), QStringLiteral("Bacheca"),
                                QString());
    StoreFieldText(out.Stato, QStringLiteral("Ritirato da Mario in data 05/03/2025 alle ore 09:30"));
    // Stored with the blanks the rules forbid, as another program might have left them.
    TSchedaMateriale spaced = Full(QStringLiteral("T-001"), QStringLiteral("Trapano"), QString(),
                                   QStringLiteral("Viti & bulloni"));
    // Written byte by byte instead of through StoreFieldText. The first byte of the field holds
    // the length, here 13 (two blanks, nine characters, two blanks), and the text follows from the
    // second byte.
    const QByteArray luogo = "  Armadio B  ";
    spaced.Luogo.bytes[0] = std::uint8_t(luogo.size());
    std::memcpy(spaced.Luogo.bytes + 1, luogo.constData(), std::size_t(luogo.size()));
    // The codes are deliberately not in alphabetical order (T-001, M-002, K-003), so a grid that
    // sorted them instead of keeping the file order would fail the tests.
    return {spaced,
            Full(QStringLiteral("M-002"), QStringLiteral("Manometro"), QStringLiteral("Scaffale 2"),
                 QStringLiteral("pressione < 3 bar")),
            out};
}

} // namespace

// Each test sets up its folder and register first and opens the screen afterwards, because the
// grid is loaded from the file during opening. Messages and requests to open a file are recorded
// by the rig, so a test can queue answers and count what the user was asked or told.
class TestExpChiavi : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around each test, and around each row of a data-driven one, so
    // no messages, answers or files are carried from one row to the next.
    void init();
    void cleanup();
    void layoutAndColumns();
    void gridShowsRegisterInFileOrder();
    void exportBytesWithEditedCell();
    void emptyRegisterExportsTitleRowAlone();
    void noToFirstQuestionKeepsEarlierFile();
    void exportFailureLeavesScreen();
    void unreadableRegisterIsToldOnStatusLine();
    void unreadableRecordsAreLeftOut_data();
    void unreadableRecordsAreLeftOut();
    void hoverTexts();
    void registerScreenOpensExport();
    void officeReadsTheExport();
    void officeReadsTheWorkbook();
    void failedExportKeepsBothFiles_data();
    void failedExportKeepsBothFiles();
    void officeKeepsTextsAsTexts();

private:
    std::unique_ptr<TfrmExpChiavi> open();
    ScreenRig m_rig;
};

void TestExpChiavi::init()
{
    m_rig.start();
}

void TestExpChiavi::cleanup()
{
    m_rig.stop();
}

// The caller owns the screen. Held in a local variable, it is destroyed when the test function
// returns, which is before cleanup stops the rig it works with.
std::unique_ptr<TfrmExpChiavi> TestExpChiavi::open()
{
    auto screen = std::make_unique<TfrmExpChiavi>();
    screen->show();
    return screen;
}

void TestExpChiavi::layoutAndColumns()
{
    // The editing flags are checked below on the cells of row 0, so the grid needs at least one
    // record.
    WriteRegister(*m_rig.folder, SmallRegister());
    auto s = open();
    QCOMPARE(s->windowTitle(), QStringLiteral(" Esporta schedario materiali in Microsoft Excel"));
    QCOMPARE(s->size(), QSize(862, 560));
    QCOMPARE(s->panContainer()->size(), QSize(837, 533));
    QCOMPARE(s->imgLogo()->geometry(), QRect(13, 13, 505, 55));
    QCOMPARE(s->icoHand()->geometry(), QRect(528, 32, 31, 25));
    QCOMPARE(s->cmdEsporta()->geometry(), QRect(566, 15, 49, 50));
    QCOMPARE(s->cmdGuida()->geometry(), QRect(670, 13, 50, 55));
    QCOMPARE(s->cmdEsci()->geometry(), QRect(766, 15, 40, 50));
    QCOMPARE(s->grdRecords()->geometry(), QRect(8, 80, 821, 409));
    QCOMPARE(s->shpInfo()->geometry(), QRect(8, 493, 821, 32));
    QCOMPARE(s->shpInfo()->fill(), Argb(Colors::RoyalBlue));
    QCOMPARE(s->panInfo()->pos(), QPoint(14, 499));
    QCOMPARE(s->panInfo()->text(), QStringLiteral("Esportazione archivio in Microsoft Excel."));
    QCOMPARE(s->guideTopic(), GuideTopic::Esportazione);
    QCOMPARE(s->grdRecords()->verticalHeader()->defaultSectionSize(), 21);
    QVERIFY(s->grdRecords()->alternatingRowColors());
    // The three lists that start here run in parallel: position c in each describes grid column c.
    // A column added or moved has to be changed in all three, and in the editable positions tested
    // in the loop.
    const QStringList controls{"colNum",   "colCodice",       "colTipo",     "colUtilizzo", "colStato", "colDuplicati",
                               "colLuogo", "colResponsabile", "colRecapiti", "colPersone",  "colNote"};
    const QStringList headers{"N.",
                              "Codice identificativo",
                              "Tipo articolo",
                              "Utilizzo",
                              "Stato attuale",
                              "Caratteristiche",
                              "Luogo conservazione",
                              "Responsabile",
                              "Recapiti",
                              "Persone autorizzate al ritiro",
                              "Note"};
    const QList<int> widths{60, 200, 200, 200, 300, 250, 250, 250, 300, 300, 350};
    QCOMPARE(s->grid()->columnCount(), 11);
    for (int c = 0; c < 11; ++c) {
        QCOMPARE(s->grid()->columns()[std::size_t(c)].control, controls[c]);
        QCOMPARE(s->grid()->headerData(c, Qt::Horizontal).toString(), headers[c]);
        QCOMPARE(s->grdRecords()->columnWidth(c), widths[c]);
        // Only "Luogo conservazione" (6) and "Note" (10) can be typed into; the other nine columns
        // must refuse editing.
        QCOMPARE(bool(s->grid()->flags(s->grid()->index(0, c)) & Qt::ItemIsEditable), c == 6 || c == 10);
    }
}

void TestExpChiavi::gridShowsRegisterInFileOrder()
{
    WriteRegister(*m_rig.folder, SmallRegister());
    auto s = open();
    // Column 0 is the 1-based place of the record in the register, not a stored field.
    QCOMPARE(Column(s->grid(), 0), QStringList({"1", "2", "3"}));
    QCOMPARE(Column(s->grid(), 1), QStringList({"T-001", "M-002", "K-003"}));
    // The first place was stored with two blanks on either side and is shown without them.
    QCOMPARE(Column(s->grid(), 6), QStringList({"Armadio B", "Scaffale 2", "Bacheca"}));
    // The grid holds the plain characters; & and < are escaped only in the exported file.
    QCOMPARE(Column(s->grid(), 10), QStringList({"Viti & bulloni", "pressione < 3 bar", ""}));
    QCOMPARE(s->grid()->cell(2, 4), QStringLiteral("Ritirato da Mario in data 05/03/2025 alle ore 09:30"));
    QCOMPARE(s->grid()->cell(0, 7), QStringLiteral("Carla N\u00F2"));
}

void TestExpChiavi::exportBytesWithEditedCell()
{
    WriteRegister(*m_rig.folder, SmallRegister());
    // Kept to prove at the end that neither the typing in the grid nor the export changes the
    // register itself.
    const QByteArray register_ = m_rig.folder->read(QStringLiteral("Schedario_Materiali.pro"));
    auto s = open();
    // The keys below go to whichever widget has the focus, and that is dependable only once the
    // window is active.
    QApplication::setActiveWindow(s.get());
    QVERIFY(QTest::qWaitForWindowActive(s.get()));
    // Typed in place into "Luogo conservazione" of the second row.
    const QModelIndex cell = s->grid()->index(1, 6);
    s->grdRecords()->setCurrentIndex(cell);
    QTest::keyClick(s->grdRecords(), 'M'); // the first key opens the cell's editor
    // Confirms that the editor has opened and taken the focus before the rest is typed. The "M"
    // that opened it is already its first letter, so the remaining keys complete "Magazzino
    // <nord>".
    QVERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    QTest::keyClicks(QApplication::focusWidget(), "agazzino <nord>");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(s->grid()->cell(1, 6), QStringLiteral("Magazzino <nord>")); // committed from the event loop
    // A column that is not editable takes no typing.
    s->grdRecords()->setCurrentIndex(s->grid()->index(1, 1));
    // Sent to the grid itself, since no editor should open on this column.
    QTest::keyClicks(s->grdRecords(), "zz");
    QCOMPARE(s->grid()->cell(1, 1), QStringLiteral("M-002"));

    // The export takes its rows from the grid, so the text just typed must be in the file although
    // the register still holds "Scaffale 2".
    s->cmdEsportaClick();
    const QByteArray bytes = m_rig.folder->read(QStringLiteral("Schedario_Materiali.xls"));
    QVERIFY(bytes.contains(">Viti &amp; bulloni</td>"));
    QVERIFY(bytes.contains(">pressione &lt; 3 bar</td>"));
    QVERIFY(bytes.contains(">Armadio B</td>"));
    QVERIFY(bytes.contains(">Magazzino &lt;nord&gt;</td>"));
    QCOMPARE(bytes, ExpectedFile(QStringLiteral("schedario_tre.xls"), bytes));
    QCOMPARE(m_rig.folder->read(QStringLiteral("Schedario_Materiali.pro")), register_);
    // Two questions: whether to export, and whether to open the result.
    QCOMPARE(m_rig.messages->count(), 2);
    // Yes to the question opens the workbook, written beside the file from the same rows.
    QVERIFY(m_rig.folder->read(QStringLiteral("Schedario_Materiali.xlsx")).startsWith("PK\x03\x04"));
    QCOMPARE(m_rig.shell->opened, QStringList{m_rig.folder->file(QStringLiteral("Schedario_Materiali.xlsx"))});

    // No program starts for the workbook: the user is told, not left waiting.
    m_rig.shell->answer = false;
    s->cmdEsportaClick();
    // Two messages from the first export, then two questions and the warning from the second: 2 +
    // 3 = 5.
    QCOMPARE(m_rig.messages->count(), 5);
    QCOMPARE(m_rig.messages->last().text, OpenFailedMessage(QStringLiteral("Schedario_Materiali.xlsx")));
    QCOMPARE(m_rig.messages->last().type, TMsgType::Warning);
    QCOMPARE(m_rig.messages->last().buttons, TMsgButtons::OkCancel);
}

void TestExpChiavi::emptyRegisterExportsTitleRowAlone()
{
    // No register is written beforehand. The file nevertheless exists once the screen is open, and
    // it gives no rows.
    auto s = open();
    QCOMPARE(s->grid()->rowCount(), 0);
    QVERIFY(QFile::exists(m_rig.folder->file(QStringLiteral("Schedario_Materiali.pro"))));
    // The answers are used in the order queued: yes to exporting, no to opening the result, so the
    // file is written but nothing is opened.
    m_rig.messages->answerNext(TMsgResult::Yes);
    m_rig.messages->answerNext(TMsgResult::No);
    s->cmdEsportaClick();
    const QByteArray bytes = m_rig.folder->read(QStringLiteral("Schedario_Materiali.xls"));
    QCOMPARE(bytes, ExpectedFile(QStringLiteral("schedario_vuoto.xls"), bytes));
    QVERIFY(m_rig.shell->opened.isEmpty());
}

void TestExpChiavi::noToFirstQuestionKeepsEarlierFile()
{
    WriteRegister(*m_rig.folder, SmallRegister());
    m_rig.folder->write(QStringLiteral("Schedario_Materiali.xls"), "earlier export");
    auto s = open();
    m_rig.messages->answerNext(TMsgResult::No);
    s->cmdEsportaClick();
    QCOMPARE(m_rig.folder->read(QStringLiteral("Schedario_Materiali.xls")), QByteArray("earlier export"));
    // After a no to the first question there is no second one, and the earlier export is left
    // untouched.
    QCOMPARE(m_rig.messages->count(), 1);
    QCOMPARE(m_rig.messages->last().type, TMsgType::Confirmation);
    QVERIFY(m_rig.shell->opened.isEmpty());
}

void TestExpChiavi::exportFailureLeavesScreen()
{
    WriteRegister(*m_rig.folder, SmallRegister());
    // A folder bearing the export's name cannot be replaced by a file, which makes the export fail
    // on any platform without special rights.
    QVERIFY(QDir(m_rig.folder->path()).mkdir(QStringLiteral("Schedario_Materiali.xls")));
    auto s = open();
    s->cmdEsportaClick();
    // The first question, then the failure message. The question about opening the result must not
    // follow a failed export.
    QCOMPARE(m_rig.messages->count(), 2);
    QCOMPARE(m_rig.messages->last().text, QStringLiteral("Attenzione: il sistema non permette di esportare i dati.\n\r\n\r"
                                                     "Accertarsi che il file di Excel non sia gi\u00E0 aperto."));
    QCOMPARE(m_rig.messages->last().type, TMsgType::Plain);
    QVERIFY(s->isVisible());
    QCOMPARE(s->grid()->rowCount(), 3);
    QVERIFY(m_rig.shell->opened.isEmpty());
}

void TestExpChiavi::unreadableRegisterIsToldOnStatusLine()
{
    // A folder in place of the register: it cannot be opened, and an empty grid must not pass for an empty register.
    QVERIFY(QDir(m_rig.folder->path()).mkdir(QStringLiteral("Schedario_Materiali.pro")));
    auto s = open();
    // The reading stops before the first record, so the 1-based number in the notice is 1. The
    // notice stays on the status line and no message box interrupts the opening.
    QCOMPARE(s->grid()->rowCount(), 0);
    QCOMPARE(s->panInfo()->text(), QStringLiteral("Attenzione: lettura dell'archivio interrotta alla scheda 1: "
                                                  "l'elenco non \u00E8 completo."));
    QCOMPARE(m_rig.messages->count(), 0);
}

void TestExpChiavi::unreadableRecordsAreLeftOut_data()
{
    QTest::addColumn<QList<int>>("faulty"); // 0-based records whose reading fails
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<int>("count");
    // 1-based number of the first record that could not be read, or 0 when all were read. The
    // faulty list is 0-based, so {1} gives 2 here.
    QTest::addColumn<int>("first");
    QTest::newRow("none") << QList<int>{} << QStringList{"T-001", "M-002", "K-003", "P-004"}
                          << QStringList{"1", "2", "3", "4"} << 0 << 0;
    // The rows that remain keep their own register numbers: without the second record the column
    // reads 1, 3, 4 and is not renumbered.
    QTest::newRow("the second") << QList<int>{1} << QStringList{"T-001", "K-003", "P-004"} << QStringList{"1", "3", "4"}
                                << 1 << 2;
    QTest::newRow("the first and the last")
        << QList<int>{0, 3} << QStringList{"M-002", "K-003"} << QStringList{"2", "3"} << 2 << 1;
    // With nothing readable the grid is empty, but the fill still goes through to the end and
    // counts 4 records, unlike a register that cannot be opened at all.
    QTest::newRow("all") << QList<int>{0, 1, 2, 3} << QStringList{} << QStringList{} << 4 << 1;
}

void TestExpChiavi::unreadableRecordsAreLeftOut()
{
    QFETCH(QList<int>, faulty);
    QFETCH(QStringList, codes);
    QFETCH(QStringList, numbers);
    QFETCH(int, count);
    QFETCH(int, first);
    QList<TSchedaMateriale> records = SmallRegister();
    records << Full(QStringLiteral("P-004"), QStringLiteral("Pinza"), QStringLiteral("Cassetto"), QString());
    // Written before the faulty engine is put in place, so the file on disk is whole and only its
    // reading fails.
    WriteRegister(*m_rig.folder, records);
    const QByteArray bytes = m_rig.folder->read(QString::fromLatin1(RegisterFileName));
    // The register's own engine, failing on the faulty records as a damaged disk would.
    SetStorage(std::make_unique<TFaultyRecords>(faulty));
    TGridModel grid(RegisterGridColumns());
    TUnreadableRecords unreadable;
    // 0 means that the fill was not cut short. Single unreadable records are reported through the
    // second argument and do not count as a stop.
    const int stopped = FillRegisterGrid(grid, &unreadable);
    // Done before the first check: a failing QCOMPARE returns from the function at once and would
    // leave the faulty engine in place for the following tests.
    SetStorage(nullptr);
    QCOMPARE(stopped, 0);
    QCOMPARE(Column(&grid, 1), codes);
    QCOMPARE(Column(&grid, 0), numbers);
    QCOMPARE(unreadable.count, count);
    QCOMPARE(unreadable.first, first);
    // For faulty records {0, 3} the warning gives 2 as the count and 1 as the first record.
    if (count > 0)
        QCOMPARE(RegisterUnreadableWarning(unreadable),
                 QStringLiteral("Attenzione: schede dell'archivio non leggibili: %1 (la prima \u00E8 la scheda %2). "
                                "L'elenco mostra tutte le altre.")
                     .arg(count)
                     .arg(first));
    // Leaving out records is a matter of display: the register file must come through byte for
    // byte the same.
    QCOMPARE(m_rig.folder->read(QString::fromLatin1(RegisterFileName)), bytes);
}

void TestExpChiavi::hoverTexts()
{
    auto s = open();
    QVERIFY(QTest::qWaitForWindowExposed(s.get()));
    QTest::mouseMove(s->cmdEsporta(), QPoint(5, 5));
    QCOMPARE(s->panInfo()->text(), QStringLiteral("Esporta l'archivio in formato Microsoft Excel."));
    QTest::mouseMove(s->cmdGuida(), QPoint(5, 5));
    QCOMPARE(s->panInfo()->text(), QStringLiteral("Visualizza la pagina della guida sensibile al contesto."));
    QTest::mouseMove(s->cmdEsci(), QPoint(5, 5));
    QCOMPARE(s->panInfo()->text(), QStringLiteral("Esci da questo ambiente di lavoro."));
    // Moving onto the bare background must clear the line, or the last button's text would stay
    // there.
    QTest::mouseMove(s->shpSfondo(), QPoint(100, 50));
    QCOMPARE(s->panInfo()->text(), QString());
    QTest::mouseClick(s->cmdEsci(), Qt::LeftButton);
    QVERIFY(!s->isVisible());
}

void TestExpChiavi::registerScreenOpensExport()
{
    WriteRegister(*m_rig.folder, SmallRegister());
    TfrmSchedario_Chiavi registerScreen;
    // Starts at -1 so that a hook that did not run, or met another dialog, cannot pass for an
    // export screen with an empty grid.
    int rows = -1;
    QString opened;
    // In place before the click, because the export screen is looked at while it is open. The
    // class name and row count are copied out, as the dialog no longer exists when the checks run.
    DialogHook hook([&](QDialog *d) {
        opened = QString::fromLatin1(d->metaObject()->className());
        if (auto *e = qobject_cast<TfrmExpChiavi *>(d))
            rows = e->grid()->rowCount();
    });
    registerScreen.cmdEsportaClick();
    QCOMPARE(opened, QStringLiteral("TfrmExpChiavi"));
    QCOMPARE(rows, 3);
    QVERIFY(registerScreen.findChildren<TfrmExpChiavi *>().isEmpty()); // destroyed when closed
}

void TestExpChiavi::officeReadsTheExport()
{
    if (OfficeProgram().isEmpty())
        QSKIP(OfficeMissingReason());
    WriteRegister(*m_rig.folder, SmallRegister());
    auto s = open();
    // Set directly in the model, without the keyboard: accents, quotes and a comma must survive
    // the trip through the file.
    s->grid()->setData(s->grid()->index(2, 10), QStringLiteral("Nota \u00E8 \"vera\", con virgola"));
    s->cmdEsportaClick();
    QString error;
    const QList<QStringList> cells = ReadWithOffice(m_rig.folder->file(QStringLiteral("Schedario_Materiali.xls")), &error);
    QVERIFY2(!cells.isEmpty(), qPrintable(error));
    // Grid columns 1 to 10 are compared; column 0, the record number, is not exported.
    QCOMPARE(cells, ExpectedOfficeCells(*s->grid(), RegisterExportColumns(), 1, 10));
}

// Every cell of the workbook is a text, as the grid holds it: codes keep their zeros, formulas
// and number-like texts stay texts; an edited cell is written as edited.
void TestExpChiavi::officeReadsTheWorkbook()
{
    if (OfficeProgram().isEmpty())
        QSKIP(OfficeMissingReason());
    QList<TSchedaMateriale> records = SmallRegister();
    // Texts a spreadsheet would like to convert: leading zeros, formulas, a phone prefix, a date,
    // a negative number, an exponent. "_x0041_" has the shape of the workbook format's own escape
    // for a character, and must come back as these seven characters and not as "A".
    records << Full(QStringLiteral("0001234"), QStringLiteral("=1+1"), QStringLiteral("+39 02"),
                    QStringLiteral("=HYPERLINK(\"http://example.com\";\"clic\")"))
            << Full(QStringLiteral("01/03/2024"), QStringLiteral("-5"), QStringLiteral("@A1"),
                    QStringLiteral("_x0041_ 1e5"));
    WriteRegister(*m_rig.folder, records);
    auto s = open();
    s->grid()->setData(s->grid()->index(2, 10), QStringLiteral("Nota \u00E8 \"vera\", 0012"));
    s->cmdEsportaClick();
    QString error;
    const QList<QList<TOfficeCell>> cells = ReadTypedWithOffice(
        m_rig.folder->file(QStringLiteral("Schedario_Materiali.xlsx")), &error);
    QVERIFY2(error.isEmpty() && !cells.isEmpty(), qPrintable(error));
    const QList<QStringList> expected = ExpectedOfficeCells(*s->grid(), RegisterExportColumns(), 1, 10);
    QCOMPARE(cells.size(), expected.size());
    for (int r = 0; r < expected.size(); ++r) {
        QList<TOfficeCell> row;
        // A filled cell must come back typed as a string, an empty one without a type. Blank cells
        // at the end of the expected row are then dropped before it is compared with the row read.
        for (const QString &text : expected.at(r))
            row << TOfficeCell{text, text.isEmpty() ? QString() : QStringLiteral("string"), {}};
        while (!row.isEmpty() && row.last() == TOfficeCell())
            row.removeLast();
        QCOMPARE(cells.at(r), row);
    }
    // Row 0 holds the titles, so the fourth record is row 4. In the next check, grid row 2 is
    // likewise row 3, and grid column 10 is cell 9 because the number column is left out.
    QCOMPARE(cells.at(4).at(0).text, QStringLiteral("0001234"));
    QCOMPARE(cells.at(3).at(9).text, QStringLiteral("Nota \u00E8 \"vera\", 0012"));
    // openpyxl is optional: without it only these last checks are passed over, and the LibreOffice
    // ones above still count.
    if (!PythonWithOpenpyxl().isEmpty()) {
        const QStringList facts = ReadWithOpenpyxl(m_rig.folder->file(QStringLiteral("Schedario_Materiali.xlsx")), &error);
        QVERIFY2(!facts.isEmpty(), qPrintable(error));
        // Ten columns give A to J, and the title row with five records gives 6 rows. Freezing at
        // A2 keeps the titles in view.
        QCOMPARE(facts.mid(0, 3), QStringList({"sheet Schedario Materiali", "freeze A2", "filter A1:J6"}));
        QVERIFY(facts.contains(QStringLiteral("cell A1 s General bold Codice identificativo")));
        // Sheet row 5 is the fourth record, whose type is "=1+1": stored as a string and with the
        // text format "@", so it is not calculated.
        QVERIFY(facts.contains(QStringLiteral("cell B5 s @ plain =1+1")));
    }
}

void TestExpChiavi::failedExportKeepsBothFiles_data()
{
    QTest::addColumn<QString>("cause");
    QTest::newRow("a folder in place of the workbook") << "folder";
    QTest::newRow("full disk") << "full disk";
    QTest::newRow("read-only share") << "read-only";
}

// Whatever stops the export, the earlier file and workbook stay whole, nothing is left beside
// them, and the clerk is told.
void TestExpChiavi::failedExportKeepsBothFiles()
{
    QFETCH(QString, cause);
    WriteRegister(*m_rig.folder, SmallRegister());
    // Mounted only for the two disk cases. Declared before the screen, so it outlives the screen
    // on every way out of the function.
    std::optional<SmallDisk> disk;
    if (cause != u"folder") {
        disk.emplace(512);
        if (!disk->mounted())
            QSKIP(qPrintable(cause + QStringLiteral(" case skipped: ") + disk->why()));
        // The register is copied before the program folder is switched, so that the screen finds
        // the same three records on the small disk.
        QFile::copy(m_rig.folder->file(QString::fromLatin1(RegisterFileName)),
                    disk->path() + QString::fromLatin1(RegisterFileName));
        SetProgramFolder(disk->path());
    }
    const QString folder = ProgramFolder();
    // QVERIFY and QCOMPARE return from this lambda only: a failed write is recorded as a failure,
    // but the test function itself goes on.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(folder + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    };
    write(QStringLiteral("Schedario_Materiali.xls"), "earlier export");
    // In this case the .xls could still be written and only the workbook is blocked. The earlier
    // .xls must stay even so, which means that neither file may be replaced unless both can be.
    if (cause == u"folder")
        QVERIFY(QDir(folder).mkdir(QStringLiteral("Schedario_Materiali.xlsx")));
    else
        write(QStringLiteral("Schedario_Materiali.xlsx"), "earlier workbook");
    // Opened while the disk is still writable and has room, so the failure strikes the export and
    // not the loading of the grid.
    auto s = open();
    QCOMPARE(s->grid()->rowCount(), 3);
    if (cause == u"full disk")
        disk->fill();
    else if (cause == u"read-only") {
#ifndef Q_OS_WIN
        // Remounts the same disk read-only in place, with its files and the open screen left as
        // they are.
        QVERIFY(mount(nullptr, QFile::encodeName(disk->path()).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr)
                == 0);
#endif
    }
    // Taken after the disk has been filled or locked, so whatever that added is already in the
    // list. Hidden entries are included, so that a temporary file left by the export would show.
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    s->cmdEsportaClick();
    const auto read = [&](const QString &name) {
        QFile f(folder + name);
        // An unreadable file gives a marker text, which cannot be mistaken for the earlier
        // contents or for an empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    };
    const QStringList after = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    const QByteArray xls = read(QStringLiteral("Schedario_Materiali.xls"));
    const QByteArray xlsx = cause == u"folder" ? QByteArray() : read(QStringLiteral("Schedario_Materiali.xlsx"));
    // The results are already in local variables. The screen is closed and the program folder put
    // back before the first check, because a failing check returns at once and would leave the
    // folder pointing at a disk about to go away.
    s.reset();
    SetProgramFolder(m_rig.folder->path());
    QCOMPARE(m_rig.messages->count(), 2);
    QCOMPARE(m_rig.messages->last().text, QStringLiteral("Attenzione: il sistema non permette di esportare i dati.\n\r\n\r"
                                                     "Accertarsi che il file di Excel non sia gi\u00E0 aperto."));
    QCOMPARE(m_rig.messages->last().type, TMsgType::Plain);
    QCOMPARE(xls, QByteArray("earlier export"));
    if (cause != u"folder")
        QCOMPARE(xlsx, QByteArray("earlier workbook"));
    // The same names before and after: no partial or temporary file stays behind.
    QCOMPARE(after, before);
    QVERIFY(m_rig.shell->opened.isEmpty());
}

// A formula, a code with leading zeros, a date: LibreOffice keeps each as the very text of the
// field, held as a text (never a number or a formula's result), in every column.
void TestExpChiavi::officeKeepsTextsAsTexts()
{
    if (OfficeProgram().isEmpty())
        QSKIP(OfficeMissingReason());
    QList<TSchedaMateriale> records;
    QList<QStringList> expected;
    QStringList titles;
    for (const TExportColumn &c : RegisterExportColumns())
        titles << c.title;
    // The exported sheet starts with its title row, so the expected rows do too.
    expected << titles;
    for (const QString &text : HostileCellTexts()) {
        TSchedaMateriale r = EmptyScheda();
        // Each field keeps what its capacity holds: that is the text the sheet must show.
        QStringList row;
        // Stores the text and reads it back, so a text longer than the field is expected in its
        // shortened form. For each record, the row collects the fields in the order they are
        // visited, which has to match the order of the export columns.
        auto put = [&](auto &field) {
            StoreFieldText(field, text);
            row << LoadFieldText(field);
        };
        ForEachCardText(r, put);
        records << r;
        expected << row;
    }
    WriteRegister(*m_rig.folder, records);
    auto s = open();
    s->cmdEsportaClick();
    QString error;
    // Runs parallel to the cells: isText[r][c] tells whether the cell at that place is held as a
    // text. Equal characters alone would not show that, since a number can look the same when
    // read.
    QList<QList<bool>> isText;
    const QList<QStringList> cells = ReadWithOffice(m_rig.folder->file(QStringLiteral("Schedario_Materiali.xls")), &error,
                                                    &isText);
    QVERIFY2(!cells.isEmpty(), qPrintable(error));
    QCOMPARE(cells, expected);
    for (qsizetype r = 0; r < cells.size(); ++r)
        for (qsizetype c = 0; c < cells[r].size(); ++c)
            QVERIFY2(isText[r][c], qPrintable(QStringLiteral("not a text: ") + cells[r][c]));
}

QTEST_MAIN(TestExpChiavi)
#include "tst_expchiavi.moc"
