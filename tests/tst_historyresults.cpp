// The history results: the interval filter, the order of the type sort, the export bytes,
// the failures, the damaged-record notice, and LibreOffice reading the export.
#include "gui/kit/screenkit.h"
#include "gui/history/frmmenuriepilogo.h"
#include "gui/history/frmriepilogo.h"
#include "core/history/historyresults.h"
#include "core/history/historysort.h"
#include "exportfixtures.h"
#include "historyfixtures.h"
#include "support/testsupport.h"
#include "officecheck.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

using Order = std::vector<int>;
Q_DECLARE_METATYPE(Order)

namespace {

// The query screen as the results screen sees it: its three labels.
struct FakeQuery
{
    QWidget window;
    QLabel *start = new QLabel(&window);
    QLabel *end = new QLabel(&window);
    QLabel *waiting = new QLabel(QStringLiteral("Caricamento riepilogo in corso. Attendere..."), &window);
    FakeQuery(const QString &from, const QString &to)
    {
        start->setObjectName(QStringLiteral("lblDataInizio"));
        end->setObjectName(QStringLiteral("lblDataFine"));
        waiting->setObjectName(QStringLiteral("lblAttendere"));
        start->setText(from);
        end->setText(to);
    }
};

QStringList Column(const TGridModel *grid, int column)
{
    QStringList texts;
    for (int r = 0; r < grid->rowCount(); ++r)
        texts << grid->cell(r, column);
    return texts;
}

// Operations of March 2024 and around it, in the order of their returns.
QList<TOperazioneStorico> MarchHistory()
{
    return {
        Operation(QStringLiteral("T-01"), QStringLiteral("Trapano"), QStringLiteral("01/03/2024"),
                  QStringLiteral("Officina & cantiere"), QStringLiteral("  Armadio <B>  ")),
        Operation(QStringLiteral("C-02"), QStringLiteral("Cavo"), QStringLiteral("31/03/2024")),
        Operation(QStringLiteral("F-00"), QStringLiteral("Fresa"), QStringLiteral("29/02/2024"),
                  QStringLiteral("Ufficio"), QStringLiteral("Armadio A"), QStringLiteral("05/03/2024")),
        Operation(QStringLiteral("T-03"), QStringLiteral("trapano"), QStringLiteral("15/03/2024")),
        Operation(QStringLiteral("G-99"), QStringLiteral("Gru"), QStringLiteral("01/04/2024")),
        Operation(QStringLiteral("A-04"), QStringLiteral("Avvitatore"), QStringLiteral("20/03/2024"),
                  QStringLiteral("pressione > 3 bar")),
    };
}

} // namespace

class TestHistoryResults : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void sortOrder_data();
    void sortOrder();
    void layoutAndTitle();
    void intervalFilter_data();
    void intervalFilter();
    void sortExamplesOnScreen();
    void missingHistoryGivesEmptyGridAndBareExport();
    void damagedRecordsAreLeftOutAndTold();
    void exportBytesWithEditedCell();
    void exportAnswers_data();
    void exportAnswers();
    void exportFailureLeavesScreen();
    void closingHidesWaitingLabel();
    void officeReadsTheExport();
    void officeKeepsTextsAsTexts();

private:
    std::unique_ptr<TfrmRiepilogo> open(FakeQuery &query);
    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<ShellRecorder> m_shell;
};

void TestHistoryResults::init()
{
    m_folder = std::make_unique<TempProgramFolder>();
    m_messages = std::make_unique<MessageRecorder>();
    m_shell = std::make_unique<ShellRecorder>();
}

void TestHistoryResults::cleanup()
{
    m_shell.reset();
    m_messages.reset();
    m_folder.reset();
}

std::unique_ptr<TfrmRiepilogo> TestHistoryResults::open(FakeQuery &query)
{
    auto screen = std::make_unique<TfrmRiepilogo>(&query.window, query.start->text(), query.end->text());
    screen->show();
    return screen;
}

void TestHistoryResults::sortOrder_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<Order>("order");
    QTest::newRow("Trapano Cavo trapano Avvitatore")
        << QStringList{"Trapano", "Cavo", "trapano", "Avvitatore"} << Order{3, 1, 0, 2};
    QTest::newRow("Scala Chiave Scala") << QStringList{"Scala", "Chiave", "Scala"} << Order{1, 2, 0};
    QTest::newRow("one row") << QStringList{"Solo"} << Order{0};
    QTest::newRow("two equal keys") << QStringList{"Scala", "SCALA"} << Order{1, 0};
    QTest::newRow("three equal keys") << QStringList{"b", "B", "b"} << Order{2, 1, 0};
    QTest::newRow("no rows") << QStringList{} << Order{};
    QTest::newRow("accents by the locale") << QStringList{"Zappa", "\u00C9lica", "Elmo"} << Order{1, 2, 0};
}

void TestHistoryResults::sortOrder()
{
    QFETCH(QStringList, keys);
    QFETCH(Order, order);
    QCOMPARE(SortOrderByKeys(keys), order);
}

void TestHistoryResults::layoutAndTitle()
{
    FakeQuery query(QStringLiteral("01/03/2024"), QStringLiteral(" 31/03/2024 "));
    auto s = open(query);
    QCOMPARE(s->windowTitle(), QStringLiteral(" Velmora - Storico Operazioni"));
    QCOMPARE(s->size(), QSize(953, 620));
    QCOMPARE(s->panContainer()->size(), QSize(924, 588));
    QCOMPARE(s->lblIntervallo()->text(), QStringLiteral("Storico operazioni dal 01/03/2024 al 31/03/2024"));
    QCOMPARE(s->grdRecords()->geometry(), QRect(8, 80, 908, 457));
    QCOMPARE(s->cmdEsporta()->geometry(), QRect(670, 15, 49, 50));
    QCOMPARE(s->panInfo()->text(), QStringLiteral("Esportazione archivio in Microsoft Excel."));
    QCOMPARE(s->guideTopic(), GuideTopic::Storico);
    QCOMPARE(s->grdRecords()->verticalHeader()->defaultSectionSize(), 21);
    QVERIFY(s->grdRecords()->alternatingRowColors());
    const QStringList headers{"N.",
                              "Codice identificativo",
                              "Tipo articolo",
                              "Utilizzo",
                              "Luogo conservazione",
                              "Persone autorizzate al ritiro",
                              "Ritirato da",
                              "Data ritiro",
                              "Ora ritiro",
                              "Riconsegnato da",
                              "Data riconsegna",
                              "Ora riconsegna"};
    const QList<int> widths{60, 200, 200, 200, 250, 300, 250, 160, 150, 250, 160, 150};
    const QList<bool> editable{false, false, false, true, false, false, false, false, false, false, true, true};
    WriteHistory(*m_folder, MarchHistory());
    s->FormShow();
    for (int c = 0; c < 12; ++c) {
        QCOMPARE(s->grid()->headerData(c, Qt::Horizontal).toString(), headers[c]);
        QCOMPARE(s->grdRecords()->columnWidth(c), widths[c]);
        QCOMPARE(bool(s->grid()->flags(s->grid()->index(0, c)) & Qt::ItemIsEditable), editable[c]);
    }
}

void TestHistoryResults::intervalFilter_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("codes"); // after the sort
    QTest::addColumn<QStringList>("numbers");
    QTest::newRow("March: both end days in, the days around out")
        << "01/03/2024"
        << "31/03/2024" << QStringList{"A-04", "C-02", "T-01", "T-03"} << QStringList{"4", "2", "1", "3"};
    QTest::newRow("the start day alone") << "01/03/2024"
                                         << "01/03/2024" << QStringList{"T-01"} << QStringList{"1"};
    QTest::newRow("the day before the start") << "29/02/2024"
                                              << "29/02/2024" << QStringList{"F-00"} << QStringList{"1"};
    QTest::newRow("the day after the end") << "01/04/2024"
                                           << "30/04/2024" << QStringList{"G-99"} << QStringList{"1"};
    QTest::newRow("return dates play no part") << "05/03/2024"
                                               << "05/03/2024" << QStringList{} << QStringList{};
    QTest::newRow("no operations in the interval") << "01/05/2024"
                                                   << "31/12/2024" << QStringList{} << QStringList{};
}

void TestHistoryResults::intervalFilter()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, codes);
    QFETCH(QStringList, numbers);
    WriteHistory(*m_folder, MarchHistory());
    FakeQuery query(from, to);
    auto s = open(query);
    QCOMPARE(Column(s->grid(), 1), codes);
    QCOMPARE(Column(s->grid(), 0), numbers);
    QCOMPARE(m_messages->count(), 0);
    QCOMPARE(s->panInfo()->text(), QStringLiteral("Esportazione archivio in Microsoft Excel."));
}

void TestHistoryResults::sortExamplesOnScreen()
{
    WriteHistory(*m_folder, {Operation("S1", "Scala", "02/03/2024"), Operation("C2", "Chiave", "03/03/2024"),
                             Operation("S3", "Scala", "04/03/2024")});
    FakeQuery query(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
    auto s = open(query);
    QCOMPARE(Column(s->grid(), 2), QStringList({"Chiave", "Scala", "Scala"}));
    QCOMPARE(Column(s->grid(), 0), QStringList({"2", "3", "1"}));
    QCOMPARE(Column(s->grid(), 7), QStringList({"03/03/2024", "04/03/2024", "02/03/2024"}));
}

void TestHistoryResults::missingHistoryGivesEmptyGridAndBareExport()
{
    FakeQuery query(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
    auto s = open(query);
    QCOMPARE(s->grid()->rowCount(), 0);
    QVERIFY(QFile::exists(m_folder->file(QStringLiteral("Storico_Operazioni.pro"))));
    QCOMPARE(m_folder->read(QStringLiteral("Storico_Operazioni.pro")).size(), 0);
    s->cmdEsportaClick();
    const QByteArray bytes = m_folder->read(QStringLiteral("Storico_Operazioni.xls"));
    QCOMPARE(bytes, ExpectedFile(QStringLiteral("storico_vuoto.xls"), bytes));
}

void TestHistoryResults::damagedRecordsAreLeftOutAndTold()
{
    // Two records whose withdrawal date cannot be read, the first at the third place: every other
    // operation of the interval is listed, sorted as usual.
    WriteHistory(*m_folder, {Operation("Z1", "Zeta", "10/03/2024"), Operation("A2", "Alfa", "05/03/2024"),
                             Operation("X3", "Alfa", "3x/03/2024"), Operation("B4", "Beta", "06/03/2024"),
                             Operation("Y5", "Alfa", ""), Operation("C6", "Alfa", "07/04/2024")});
    const QByteArray history = m_folder->read(QStringLiteral("Storico_Operazioni.pro"));
    FakeQuery query(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
    auto s = open(query);
    QCOMPARE(Column(s->grid(), 1), QStringList({"A2", "B4", "Z1"}));
    QCOMPARE(Column(s->grid(), 0), QStringList({"2", "3", "1"}));
    const QString warning = QStringLiteral(
        "Attenzione: voci dello storico non leggibili: 2 (la prima \u00E8 la voce 3). "
        "L'elenco mostra tutte le altre.");
    QCOMPARE(s->panInfo()->text(), warning);
    QCOMPARE(m_messages->count(), 0);
    // Hover texts come and go; over the background the warning comes back.
    QVERIFY(QTest::qWaitForWindowExposed(s.get()));
    QTest::mouseMove(s->cmdEsci(), QPoint(5, 5));
    QCOMPARE(s->panInfo()->text(), QStringLiteral("Esci da questo ambiente di lavoro."));
    QTest::mouseMove(s->grdRecords()->viewport(), QPoint(5, 300));
    QCOMPARE(s->panInfo()->text(), warning);
    QTest::mouseMove(s->cmdGuida(), QPoint(5, 5));
    QTest::mouseMove(s->shpSfondo(), QPoint(5, 5));
    QCOMPARE(s->panInfo()->text(), warning);
    // The damaged file is only read.
    QCOMPARE(m_folder->read(QStringLiteral("Storico_Operazioni.pro")), history);
}

void TestHistoryResults::exportBytesWithEditedCell()
{
    WriteHistory(*m_folder, MarchHistory());
    const QByteArray history = m_folder->read(QStringLiteral("Storico_Operazioni.pro"));
    FakeQuery query(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
    auto s = open(query);
    QApplication::setActiveWindow(s.get());
    QVERIFY(QTest::qWaitForWindowActive(s.get()));
    // Type into the "Data riconsegna" cell of the first row, as a user would; the export commits it.
    const QModelIndex cell = s->grid()->index(0, 10);
    s->grdRecords()->setCurrentIndex(cell);
    s->grdRecords()->edit(cell);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "06/04/2024 ");
    editor->insert(QStringLiteral("\u20AC \u03B1")); // characters without a key of their own
    s->cmdEsportaClick();

    QCOMPARE(s->grid()->cell(0, 10), QStringLiteral("06/04/2024 \u20AC \u03B1"));
    const QByteArray bytes = m_folder->read(QStringLiteral("Storico_Operazioni.xls"));
    QVERIFY(bytes.contains("<td style=\"text-align: left;\">06/04/2024 \x80 ?</td>"));
    QVERIFY(bytes.contains("Officina &amp; cantiere</td><td style=\"text-align: left;\">Armadio &lt;B&gt;</td>"));
    QCOMPARE(bytes, ExpectedFile(QStringLiteral("storico_marzo.xls"), bytes));
    QCOMPARE(m_folder->read(QStringLiteral("Storico_Operazioni.pro")), history);
    QCOMPARE(m_messages->count(), 2);
    QCOMPARE(m_messages->messages().at(0).text,
             QStringLiteral("L'esportazione dei dati in Excel pu\u00F2 richiedere diversi minuti a seconda del numero "
                            "di schede presenti "
                            "in archivio.\r\n\r\nSi vuole esportare i dati adesso?"));
    QCOMPARE(m_messages->messages().at(0).buttons, TMsgButtons::YesNo);
    QCOMPARE(m_messages->messages().at(1).text,
             QStringLiteral("Le schede in archivio sono state esportate con successo.\r\n\r\nSi vuole aprire il file "
                            "di Excel?"));
    // The recorder sees the path that the quoted text names.
    QCOMPARE(m_shell->opened, QStringList{m_folder->file(QStringLiteral("Storico_Operazioni.xls"))});
}

void TestHistoryResults::exportAnswers_data()
{
    QTest::addColumn<bool>("firstYes");
    QTest::addColumn<bool>("secondYes");
    QTest::newRow("No to the first: the earlier file stays") << false << false;
    QTest::newRow("No to the second: written, not opened") << true << false;
}

void TestHistoryResults::exportAnswers()
{
    QFETCH(bool, firstYes);
    QFETCH(bool, secondYes);
    WriteHistory(*m_folder, MarchHistory());
    m_folder->write(QStringLiteral("Storico_Operazioni.xls"), "earlier export");
    FakeQuery query(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
    auto s = open(query);
    m_messages->answerNext(firstYes ? TMsgResult::Yes : TMsgResult::No);
    m_messages->answerNext(secondYes ? TMsgResult::Yes : TMsgResult::No);
    s->cmdEsportaClick();
    const QByteArray bytes = m_folder->read(QStringLiteral("Storico_Operazioni.xls"));
    if (firstYes)
        QVERIFY(bytes.startsWith("<html") && bytes.contains("A-04"));
    else
        QCOMPARE(bytes, QByteArray("earlier export"));
    QCOMPARE(m_messages->count(), firstYes ? 2 : 1);
    QVERIFY(m_shell->opened.isEmpty());
}

void TestHistoryResults::exportFailureLeavesScreen()
{
    WriteHistory(*m_folder, MarchHistory());
    // A folder where the file should go: the file cannot be created.
    QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("Storico_Operazioni.xls")));
    FakeQuery query(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
    auto s = open(query);
    s->cmdEsportaClick();
    QCOMPARE(m_messages->count(), 2);
    QCOMPARE(m_messages->last().text, QStringLiteral("Attenzione: il sistema non permette di esportare i dati.\n\r\n\r"
                                                     "Accertarsi che il file di Excel non sia gi\u00E0 aperto."));
    QCOMPARE(m_messages->last().type, TMsgType::Plain);
    QVERIFY(s->isVisible());
    QCOMPARE(Column(s->grid(), 1), QStringList({"A-04", "C-02", "T-01", "T-03"}));
    QVERIFY(m_shell->opened.isEmpty());
    QVERIFY(QFileInfo(m_folder->file(QStringLiteral("Storico_Operazioni.xls"))).isDir());
}

// The query's waiting line stays while the results are open and goes when they close.
void TestHistoryResults::closingHidesWaitingLabel()
{
    TfrmMenuRiepilogo query;
    query.show();
    query.txtAnno()->setText(QStringLiteral("2024"));
    query.txtAnnoKeyUp();
    query.txtGiornoInizio()->setEditText(QStringLiteral("01"));
    query.txtMeseInizio()->setEditText(QStringLiteral("Marzo"));
    query.txtGiornoFine()->setEditText(QStringLiteral("31"));
    query.txtMeseFine()->setEditText(QStringLiteral("Marzo"));
    query.lblAttendere()->show(); // as the button's press shows it
    bool waitingWhileOpen = false;
    DialogHook hook([&](QDialog *d) {
        auto *results = qobject_cast<TfrmRiepilogo *>(d);
        QVERIFY(results);
        waitingWhileOpen = query.lblAttendere()->isVisible();
        QTest::mouseClick(results->cmdEsci(), Qt::LeftButton);
        QVERIFY(!results->isVisible());
    });
    query.btnRiepilogoClick();
    QVERIFY(waitingWhileOpen);
    QVERIFY(!query.lblAttendere()->isVisible());
}

void TestHistoryResults::officeReadsTheExport()
{
    if (OfficeProgram().isEmpty())
        QSKIP(OfficeMissingReason());
    WriteHistory(*m_folder, MarchHistory());
    FakeQuery query(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
    auto s = open(query);
    s->grid()->setData(s->grid()->index(1, 3), QStringLiteral("Cantiere \u00E8 \"Nord\""));
    s->cmdEsportaClick();
    QString error;
    const QList<QStringList> cells = ReadWithOffice(m_folder->file(QStringLiteral("Storico_Operazioni.xls")), &error);
    QVERIFY2(!cells.isEmpty(), qPrintable(error));
    QCOMPARE(cells, ExpectedOfficeCells(*s->grid(), HistoryExportColumns(), 1, 11));
}

// A formula, a code with leading zeros, a time: LibreOffice keeps each as the very text of the
// field, held as a text (never a number, a date or a formula's result), in every column.
void TestHistoryResults::officeKeepsTextsAsTexts()
{
    if (OfficeProgram().isEmpty())
        QSKIP(OfficeMissingReason());
    QList<TOperazioneStorico> records;
    QStringList codes;
    for (const QString &text : HostileCellTexts()) {
        TOperazioneStorico r = EmptyOperazione();
        auto put = [&text](auto &field) { StoreFieldText(field, text); };
        put(r.Codice);
        put(r.Tipo);
        put(r.Utilizzo);
        put(r.Luogo);
        put(r.Persone);
        put(r.PersonaRit);
        put(r.OraRit);
        put(r.PersonaRic);
        put(r.DataRic);
        put(r.OraRic);
        StoreFieldText(r.DataRit, QStringLiteral("15/03/2024"));
        records << r;
        codes << LoadFieldText(r.Codice);
    }
    WriteHistory(*m_folder, records);
    FakeQuery query(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
    auto s = open(query);
    QCOMPARE(s->grid()->rowCount(), int(records.size()));
    QStringList inGrid;
    for (int r = 0; r < s->grid()->rowCount(); ++r)
        inGrid << s->grid()->cell(r, 1);
    inGrid.sort();
    codes.sort();
    QCOMPARE(inGrid, codes);
    s->cmdEsportaClick();
    QString error;
    QList<QList<bool>> isText;
    const QList<QStringList> cells = ReadWithOffice(m_folder->file(QStringLiteral("Storico_Operazioni.xls")), &error,
                                                    &isText);
    QVERIFY2(!cells.isEmpty(), qPrintable(error));
    QCOMPARE(cells, ExpectedOfficeCells(*s->grid(), HistoryExportColumns(), 1, 11));
    for (qsizetype r = 0; r < cells.size(); ++r)
        for (qsizetype c = 0; c < cells[r].size(); ++c)
            QVERIFY2(isText[r][c], qPrintable(QStringLiteral("not a text: ") + cells[r][c]));
}

QTEST_MAIN(TestHistoryResults)
#include "tst_historyresults.moc"
