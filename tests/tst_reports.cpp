// The report engine: templates, filling by name, page preparation, PDF output,
// the print seam and its warning.
#include "core/reports/report.h"
#include "gui/reports/reportprinter.h"
#include "core/reports/sheets.h"
#include "pdftext.h"
#include "materialfixtures.h"
#include "support/testsupport.h"

#include <QTest>

namespace {

// Day, month, hour, minute and second are single digits, so Footer matches only when the code
// under test pads each of them with a zero. The two constants belong together: change one and the
// other must follow, as most tests below compare printed text with Footer.
const QDateTime When(QDate(2025, 3, 5), QTime(9, 7, 3));
const QString Footer = QStringLiteral("Stampa eseguita in data 05/03/2025 alle ore 09:07:03");

// Every line carries its own number, padded to five digits: i = 7 gives "Cod. R00007 riga"
// followed by noteLength letters n. As no two lines are equal, comparing a printed list with this
// one reveals a lost, repeated or swapped line. A count of 0 gives an empty list.
QStringList NumberedLines(int count, int noteLength = 9)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("Cod. R%1 riga").arg(i, 5, 10, QLatin1Char('0'))
                     + QString(noteLength, QLatin1Char('n'));
    return lines;
}

// A record whose fields by these names hold these texts, the others empty.
TSchedaMateriale RecordOf(const QStringList &fields, const QStringList &texts)
{
    TSchedaMateriale record = EmptyScheda();
    // The two lists run in parallel and fields sets the length, so texts must hold at least as
    // many entries; at() does not accept an index past the end.
    for (int i = 0; i < fields.size(); ++i)
        SetRecordFieldText(record, fields.at(i), texts.at(i));
    return record;
}

// The record of a form: texts are person, day, month, year, hours, minutes, codice, tipo, utilizzo.
TSchedaMateriale FormRecord(TFormKind kind, const QStringList &texts)
{
    // The first six fields exist once for each form and differ in this suffix, so Withdrawal fills
    // PersonaRit, GiornoRit and so on and leaves the Ric fields empty.
    const QString s = kind == TFormKind::Withdrawal ? QStringLiteral("Rit") : QStringLiteral("Ric");
    // The order of these nine names is the order in which callers must pass their texts. Codice,
    // Tipo and Utilizzo carry no suffix because both forms share them.
    return RecordOf({"Persona" + s, "Giorno" + s, "Mese" + s, "Anno" + s, "Ore" + s, "Minuti" + s, "Codice", "Tipo",
                     "Utilizzo"},
                    texts);
}

TPreparedReport PreparedList(const QStringList &lines, const QString &title = QStringLiteral("Elenco prova"))
{
    // The template is loaded anew on each call, so lines filled in by one test cannot show up in
    // the next. Loading, filling and preparing must run in this order, since the pages are built
    // from the filled report.
    TReport report = TReport::Load(ReportTemplates::ListReport);
    FillListReport(report, title, lines, When);
    return PrepareReport(report);
}

} // namespace

// Checks reports at three depths: the filled TReport, the prepared pages as a model, and the text
// read back from an exported PDF. A slot with the suffix _data supplies the rows for the slot of
// the same name, which Qt Test then runs once per row. Tests on the model find layout faults
// without the PDF in between; those on the PDF cover what the export does to text, such as cutting
// it at the box edge.
class TestReports : public QObject
{
    Q_OBJECT

private slots:
    void templates_data();
    void templates();
    void footerText();
    void brokenTemplatesAreErrors_data();
    void brokenTemplatesAreErrors();
    void listPageModel_data();
    void listPageModel();
    void listPdfTextInOrderOverPages();
    void emptyListPrintsTitleAndFooter();
    void longLineIsCutOnPaper();
    void cardShowsLabelsAndValues();
    void formTexts_data();
    void formTexts();
    void formPdf();
    void printOutcomes_data();
    void printOutcomes();
};

void TestReports::templates_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("landscape");
    // These names need not be the whole template: templates() looks up each one and does not
    // object to further objects. Renaming an object in a template file breaks the row that lists
    // it.
    QTest::addColumn<QStringList>("objects");
    QTest::newRow("list") << ReportTemplates::ListReport << "Riepilogo dati" << true
                          << QStringList({"txtTitolo", "txtRiepilogo", "txtPagina"});
    QTest::newRow("card") << ReportTemplates::MaterialCard << "Scheda Materiali" << false
                          << QStringList({"Shape1", "titArcataSup", "Line2", "Shape23", "txtCalce", "txtCodice",
                                          "txtNote", "Memo1", "Memo10", "Shape2", "Shape12"});
    QTest::newRow("withdrawal") << ReportTemplates::WithdrawalForm << "Modulo Ritiro Materiali" << false
                                << QStringList({"titArcataSup", "txtPersonaRit", "txtDataRit", "txtOraRit", "txtCodice",
                                                "txtTipo", "txtUtilizzo", "Memo1", "Memo2", "Line2", "Line3", "Shape23",
                                                "txtCalce"});
    QTest::newRow("return") << ReportTemplates::ReturnForm << "Modulo Riconsegna Materiali" << false
                            << QStringList({"titArcataSup", "txtPersonaRic", "txtDataRic", "txtOraRic", "txtCodice",
                                            "txtTipo", "txtUtilizzo", "Memo1", "Memo2", "txtCalce"});
}

void TestReports::templates()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(bool, landscape);
    QFETCH(QStringList, objects);
    TReport report = TReport::Load(path);
    QCOMPARE(report.name, name);
    QCOMPARE(report.landscape, landscape);
    // Sizes are in millimetres, A4 in both cases; landscape swaps width and height rather than
    // rotating the content.
    QCOMPARE(report.orientedPaper(), landscape ? QSizeF(297, 210) : QSizeF(210, 297));
    for (const QString &object : objects)
        QCOMPARE(report.FindObject(object).name, object);
    // Every object stays inside the printable area of its page.
    const TPreparedReport prepared = PrepareReport(report);
    // The slack of 0.01 mm on each side absorbs rounding in the floating-point positions, so an
    // object lying exactly on the margin still passes.
    const QRectF area = report.printableArea().adjusted(-0.01, -0.01, 0.01, 0.01);
    // Two opposite corners are tested instead of the whole rectangle because QRectF::contains()
    // rejects a rectangle of zero width or height, which a plain line may have. A point on the
    // edge counts as inside.
    for (const TReportObject &obj : prepared.pages.first().objects)
        QVERIFY2(area.contains(obj.rect.topLeft()) && area.contains(obj.rect.bottomRight()), qPrintable(obj.name));
}

void TestReports::footerText()
{
    QCOMPARE(PrintFooterText(When), Footer);
    // The opposite case to When: two-digit values throughout, at the last second of a year, so
    // neither padding nor a rollover may alter them.
    QCOMPARE(PrintFooterText(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))),
             QStringLiteral("Stampa eseguita in data 31/12/2024 alle ore 23:59:59"));
}

void TestReports::brokenTemplatesAreErrors_data()
{
    // Each row fails for a reason of its own: the text does not parse, the kind is not known,
    // width and height are absent, or the fill is not a hexadecimal colour. Apart from that one
    // fault the last three are well-formed, so the error cannot come from elsewhere.
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("not JSON") << QByteArray("{ nope");
    QTest::newRow("unknown kind") << QByteArray(
        R"({"objects":[{"name":"a","kind":"circle","x":0,"y":0,"width":1,"height":1}]})");
    QTest::newRow("missing size") << QByteArray(R"({"objects":[{"name":"a","kind":"text","x":0,"y":0}]})");
    QTest::newRow("bad colour") << QByteArray(
        R"({"objects":[{"name":"a","kind":"text","x":0,"y":0,"width":1,"height":1,"fill":"#zz"}]})");
}

void TestReports::brokenTemplatesAreErrors()
{
    QFETCH(QByteArray, json);
    // The macro passes only for ReportError or a type derived from it; another exception, or none,
    // fails the row.
    QVERIFY_THROWS_EXCEPTION(ReportError, TReport::FromJson(json));
}

void TestReports::listPageModel_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("one line") << 1;
    QTest::newRow("one page") << 40;
    QTest::newRow("three pages") << 130;
    QTest::newRow("many pages") << 1000;
}

void TestReports::listPageModel()
{
    QFETCH(int, count);
    const QStringList lines = NumberedLines(count);
    const TPreparedReport prepared = PreparedList(lines);
    // A4 landscape less 10 mm on each side: x runs from 10 to 287 and y from 10 to 200.
    const QRectF area = QRectF(0, 0, 297, 210).marginsRemoved(QMarginsF(10, 10, 10, 10));

    QStringList printed;
    for (int p = 0; p < prepared.pages.size(); ++p) {
        QStringList texts = prepared.pages.at(p).textLines();
        // Must come before first() and last(), which need a list that is not empty.
        QVERIFY(!texts.isEmpty());
        // The title strip opens page 1 only; the footer closes the last page only.
        QCOMPARE(texts.first() == QLatin1String("Elenco prova"), p == 0);
        // Comparing two booleans checks both directions at once: the footer has to be there on the
        // last page and must not end an earlier one.
        QCOMPARE(texts.last() == Footer, p == prepared.pages.size() - 1);
        // The title and footer are taken off so that data lines remain. A one-page report loses
        // both: with count 1, title, line and footer shrink to the single line.
        if (p == 0)
            texts.removeFirst();
        if (p == prepared.pages.size() - 1)
            texts.removeLast();
        printed += texts;
        for (const TReportObject &obj : prepared.pages.at(p).objects) {
            // Only the vertical limits are checked here, because page breaking decides them; 1e-6
            // allows for rounding in the sums of row heights.
            QVERIFY2(obj.rect.bottom() <= area.bottom() + 1e-6, qPrintable(obj.name));
            QVERIFY(obj.rect.top() >= area.top() - 1e-6);
        }
    }
    // Joined over all pages, the texts must equal the input exactly, so a line dropped, doubled or
    // moved at a page break fails here.
    QCOMPARE(printed, lines);
    // A lower bound of one page per 60 lines, in integer division: 130 lines need at least 2 pages
    // and 1000 at least 16. It guards against rows squeezed together to fit.
    if (count > 60)
        QVERIFY(prepared.pages.size() >= count / 60);
}

void TestReports::listPdfTextInOrderOverPages()
{
    PrintToPdf printer;
    const QStringList lines = NumberedLines(130);
    ExportReportPdf(PreparedList(lines, QStringLiteral("Elenco materiali non prelevabili")), printer.path());
    const QList<QStringList> pages = PdfPages(printer.path());
    QCOMPARE(pages.size(), 3);
    QStringList all;
    for (const QStringList &page : pages)
        all += page;
    QCOMPARE(all.count(QStringLiteral("Elenco materiali non prelevabili")), 1);
    QCOMPARE(pages.first().first(), QStringLiteral("Elenco materiali non prelevabili"));
    QCOMPARE(pages.last().last(), Footer);
    // The first entry is the title and the last the footer, so 132 entries leave the 130 data
    // lines, in order and unbroken across the three pages.
    QCOMPARE(all.mid(1, all.size() - 2), lines);
    // Page 2 starts directly with a data line, which shows that no heading is repeated there.
    QVERIFY(pages.at(1).first().startsWith(QStringLiteral("Cod. R")));
}

void TestReports::emptyListPrintsTitleAndFooter()
{
    PrintToPdf printer;
    // Without lines the report must still give one page, holding the title and the footer and no
    // blank row between them.
    ExportReportPdf(PreparedList({}), printer.path());
    const QList<QStringList> pages = PdfPages(printer.path());
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages.first(), QStringList({"Elenco prova", Footer}));
}

void TestReports::longLineIsCutOnPaper()
{
    // 113 characters of columns plus a note of 250: wider than the text box.
    const QString line = QStringLiteral("Cod. LONG") + QString(104, QLatin1Char(' ')) + QString(250, QLatin1Char('w'));
    QCOMPARE(line.size(), 363);
    PrintToPdf printer;
    const TPreparedReport prepared = PreparedList({line, QStringLiteral("Cod. SHORT")});
    // Cutting is left to the output: the prepared page holds all 363 characters, and only the PDF
    // shows fewer.
    QCOMPARE(prepared.pages.first().textLines().at(1), line); // the model keeps the whole text
    ExportReportPdf(prepared, printer.path());
    const QStringList page = PdfPages(printer.path(), true).first();
    // Title, long line, short line and footer make four rows. Wrapping the long line instead of
    // cutting it would add a fifth.
    QVERIFY2(page.size() == 4, qPrintable(page.join('\n')));
    const QString printedLine = page.at(1);
    QVERIFY(printedLine.startsWith(QStringLiteral("Cod. LONG")));
    // About 160 characters fit and 113 of them precede the note, so some 47 letters w should be
    // left. The wide limits, above 20 and below 100, tolerate small differences in font metrics.
    const int ws = int(printedLine.count(QLatin1Char('w')));
    // Courier New 8 pt: about 160 characters fit in 273 mm; the rest is cut, not wrapped.
    QVERIFY2(ws > 20 && ws < 100, qPrintable(QString::number(ws)));
    QCOMPARE(page.at(2), QStringLiteral("Cod. SHORT"));
}

void TestReports::cardShowsLabelsAndValues()
{
    // The values stand in the order of the field names passed to RecordOf() and of the captions,
    // which the loop below pairs by index. The last has blanks around it, to show that comparison
    // is on the trimmed text.
    const QStringList values = {"K-12",      "Chiave",      "Ufficio",  "Disponibile",        "Due copie",
                                "Armadio 3", "Mario Rossi", "int. 204", "Tutto il personale", "  Nota finale  "};
    TReport report = TReport::Load(ReportTemplates::MaterialCard);
    FillCardReport(report,
                   RecordOf({"Codice", "Tipo", "Utilizzo", "Stato", "Duplicati", "Luogo", "Responsabile", "Recapiti",
                             "Persone", "Note"},
                            values),
                   When);
    PrintToPdf printer;
    const TPreparedReport prepared = PrepareReport(report);
    QCOMPARE(prepared.pages.size(), 1);
    ExportReportPdf(prepared, printer.path());
    const QString text = PdfText(printer.path(), true);
    const QStringList labels = CardCaptions();
    const QStringList rows = text.split(QLatin1Char('\n'));
    QCOMPARE(rows.first().trimmed(), QStringLiteral("SCHEDA MATERIALI"));
    // Each label stands on one printed row with its (trimmed) value, in the card's order.
    int from = 0;
    for (int i = 0; i < 10; ++i) {
        const QString expected = labels.at(i) + QStringLiteral("|") + values.at(i).trimmed();
        bool found = false;
        // The search resumes behind the previous match, so a caption printed out of order is not
        // found and the row fails. It may skip rows in between that belong to no caption.
        for (int r = from; r < rows.size() && !found; ++r) {
            // Column gaps come out as runs of blanks; simplified() reduces each run to one, so the
            // caption and its value can be compared whatever their distance on paper.
            const QString row = rows.at(r).simplified();
            // What follows the caption must equal the value entirely, so a neighbouring text that
            // ends up on the same row is an error too.
            if (row.startsWith(labels.at(i)) && row.mid(labels.at(i).size()).trimmed() == values.at(i).trimmed()) {
                found = true;
                from = r + 1;
            }
        }
        QVERIFY2(found, qPrintable(expected + QStringLiteral("\n") + text));
    }
    QVERIFY(text.contains(Footer));
}

void TestReports::formTexts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("texts");   // person, day, month, year, hours, minutes, codice, tipo, utilizzo
    QTest::addColumn<QStringList>("printed"); // person, date, time, codice, tipo, utilizzo
    // The blanks around the name are trimmed, day, month and year are joined by single blanks, and
    // hours and minutes by a colon.
    QTest::newRow("withdrawal") << int(TFormKind::Withdrawal)
                                << QStringList({" Luca Bianchi ", "05", "Marzo", "2024", "09", "30", "K-1", "Chiave",
                                                "Ufficio"})
                                << QStringList({"Luca Bianchi", "05 Marzo 2024", "09:30", "K-1", "Chiave", "Ufficio"});
    // Empty parts keep their separators: an empty day and month still leave two blanks before
    // 2024, and an empty time leaves a bare colon.
    QTest::newRow("withdrawal, empty day and month")
        << int(TFormKind::Withdrawal) << QStringList({"", "", "", "2024", "", "", "", "", ""})
        << QStringList({"", "  2024", ":", "", "", ""});
    QTest::newRow("return") << int(TFormKind::Return)
                            << QStringList(
                                   {"Anna Verdi", "28", "Febbraio", "2025", "17", "05", "B-7", "Trapano", "Officina"})
                            << QStringList({"Anna Verdi", "28 Febbraio 2025", "17:05", "B-7", "Trapano", "Officina"});
}

void TestReports::formTexts()
{
    QFETCH(int, kind);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, printed);
    const TFormKind k = TFormKind(kind);
    TReport report = TReport::Load(FormTemplate(k));
    FillFormReport(report, k, FormRecord(k, texts), When);
    // The same suffix picks the person, date and time objects of the form, for instance txtDataRit
    // on a withdrawal; the remaining names are common to both templates.
    const QString suffix = k == TFormKind::Withdrawal ? QStringLiteral("Rit") : QStringLiteral("Ric");
    const QStringList names = {"txtPersona" + suffix, "txtData" + suffix, "txtOra" + suffix,
                               "txtCodice",           "txtTipo",          "txtUtilizzo"};
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(report.FindObject(names.at(i)).text, printed.at(i));
    QCOMPARE(report.FindObject(QStringLiteral("txtCalce")).text, Footer);
}

void TestReports::formPdf()
{
    TReport report = TReport::Load(ReportTemplates::ReturnForm);
    FillFormReport(report, TFormKind::Return,
                   FormRecord(TFormKind::Return,
                              {"Anna Verdi", "28", "Febbraio", "2025", "17", "05", "B-7", "Trapano", "Officina"}),
                   When);
    PrintToPdf printer;
    ExportReportPdf(PrepareReport(report), printer.path());
    const QStringList page = PdfPages(printer.path()).first();
    // Captions and filled values are searched for anywhere on the page, not at a position. They
    // are C strings so that the missing one can serve as the failure message.
    for (const char *expected :
         {"MODULO RICONSEGNA MATERIALI", "RESTITUTORE:", "Anna Verdi", "DATA RICONSEGNA:", "28 Febbraio 2025",
          "ORA RICONSEGNA:", "17:05", "FIRMA DEL RESPONSABILE", "FIRMA DEL RESTITUTORE"})
        QVERIFY2(page.join('\n').contains(QString::fromUtf8(expected)), expected);
    QCOMPARE(page.last(), Footer);
}

void TestReports::printOutcomes_data()
{
    QTest::addColumn<QString>("case_");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<bool>("warned");
    // The first three rows differ in what the print handler does. The last two fail earlier, while
    // the report is filled or loaded, and must still end as Failed with a warning.
    QTest::newRow("printed") << "print" << int(TPrintOutcome::Printed) << false;
    QTest::newRow("dialog cancelled") << "cancel" << int(TPrintOutcome::Cancelled) << false;
    QTest::newRow("printer fault") << "fault" << int(TPrintOutcome::Failed) << true;
    QTest::newRow("missing object") << "object" << int(TPrintOutcome::Failed) << true;
    QTest::newRow("missing template") << "template" << int(TPrintOutcome::Failed) << true;
}

void TestReports::printOutcomes()
{
    QFETCH(QString, case_);
    QFETCH(int, outcome);
    QFETCH(bool, warned);
    MessageRecorder messages;
    int handed = 0;
    // Stands in for the real printing and counts how often a prepared report reaches it. It refers
    // to locals of this test, so it must not stay installed after the test returns.
    SetReportPrintHandler([&](const TPreparedReport &, QWidget *) {
        ++handed;
        if (case_ == QLatin1String("fault"))
            throw ReportError(QStringLiteral("printer offline"));
        return case_ == QLatin1String("cancel") ? TPrintOutcome::Cancelled : TPrintOutcome::Printed;
    });
    const QString path = case_ == QLatin1String("template") ? QStringLiteral(":/reports/none.json")
                                                            : ReportTemplates::MaterialCard;
    const TPrintOutcome result = PrintReportOrWarn(
        path,
        [&](TReport &report) {
            report.SetText(case_ == QLatin1String("object") ? QStringLiteral("txtAbsent") : QStringLiteral("txtCodice"),
                           QStringLiteral("x"));
        },
        nullptr);
    // Removed before the first comparison, because a failing QCOMPARE returns at once and would
    // leave a handler that refers to dead locals.
    SetReportPrintHandler({});
    QCOMPARE(int(result), outcome);
    QCOMPARE(messages.count(), warned ? 1 : 0);
    if (warned) {
        // Every kind of failure gives this same text; the reason, such as "printer offline", is
        // not shown. The comparison is exact, including the order of \n and \r.
        QCOMPARE(messages.last().text,
                 QStringLiteral("Attenzione: la stampa della scheda non è andata a buon fine.\n\r\n\r"
                                "Si consiglia di controllare le impostazioni della stampante."));
        QCOMPARE(messages.last().type, TMsgType::Warning);
        QCOMPARE(messages.last().buttons, TMsgButtons::OkCancel);
    }
    // A missing template or object stops the job before anything is handed over, giving 0. The
    // faulty printer counts as 1 because the handler is entered before it throws.
    QCOMPARE(handed, case_ == QLatin1String("object") || case_ == QLatin1String("template") ? 0 : 1);
}

// Supplies main() with an application object and runs the slots. The moc include after it is
// needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestReports)
#include "tst_reports.moc"
