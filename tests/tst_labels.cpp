// Article labels: the sheets' geometry against the makers' figures, every label inside its cell,
// the printed PDF rendered by pdftoppm and read back by real decoders (zbarimg, ZXingReader),
// the remembered choice, the refusals, and the picture buttons that open the screen.
#include "core/labels/labels.h"
#include "gui/kit/screenkit.h"
#include "gui/labels/frmetichette.h"
#include "gui/register/frmexpchiavi.h"
#include "gui/register/frmschedariochiavi.h"
#include "gui/reports/reportprinter.h"
#include "materialfixtures.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// What the makers give for each sheet: labels across and down, label size, top-left margin, pitch.
struct Maker
{
    // Must equal the key of the program's own format, and also names the test rows.
    const char *key;
    int columns, rows;
    // Millimetres, as the paper is checked against 210 x 297. The figures can be checked against
    // the sheet: for 3x7, 7.21 + 2 * 66.04 + 63.5 = 202.79, which leaves 7.21 on the right, the
    // same as on the left.
    double width, height, left, top, pitchX, pitchY;
};
// The order must follow SheetLabelFormats(): the tests take a row here and a format there by the
// same index.
constexpr Maker Makers[] = {
    {"3x7", 3, 7, 63.5, 38.1, 7.21, 15.15, 66.04, 38.1},
    {"3x8", 3, 8, 70, 37, 0, 0.5, 70, 37},
    {"2x7", 2, 7, 99.1, 38.1, 4.65, 15.15, 101.6, 38.1},
    {"4x10", 4, 10, 48.5, 25.4, 8, 21.5, 48.5, 25.4},
};

// Codes with blanks round them and inside, accents, the full 20 characters, and characters
// Code 128 cannot carry.
const QList<TLabelItem> Codes = {
    {QStringLiteral("ATT-0001"), QStringLiteral("Chiave")},
    {QStringLiteral("  TRAPANO 7  "), QStringLiteral("Trapano a percussione")},
    {QStringLiteral("CHIAVE 12 B"), QStringLiteral("Chiave")},
    {QStringLiteral("ABCDEFGHIJ0123456789"), QStringLiteral("Tipo con un nome lungo, fino al bordo")},
    {QStringLiteral("abcdefghijklmnopqrst"), QStringLiteral("Minuscole")},
    {QStringLiteral("Citt\u00E0 Per\u00F9 \u00E8 5"), QStringLiteral("Accentate")},
    {QStringLiteral("\u20ACURO-\u0160 1"), QStringLiteral("Solo QR")},
    {QStringLiteral("\u00C0\u00C8\u00CC\u00D2\u00D9\u00E0\u00E8\u00EC\u00F2\u00F9\u00C1\u00C9\u00CD\u00D3\u00DA"
                    "\u00E1\u00E9\u00ED\u00F3\u00FA"),
     QStringLiteral("Venti accentate")},
};

// Edges that coincide count as inside. The 3x8 sheet needs this, since its three columns of 70
// fill the 210 of the paper exactly.
bool Inside(const QRectF &inner, const QRectF &outer)
{
    // Takes up the rounding of sums such as 7.21 + 2 * 66.04, which would otherwise push a
    // touching edge out of its cell.
    constexpr double e = 1e-6;
    return inner.left() >= outer.left() - e && inner.top() >= outer.top() - e && inner.right() <= outer.right() + e
           && inner.bottom() <= outer.bottom() + e;
}

// Runs a program to its end and returns its standard output as raw bytes. If it does not finish,
// the returned text is the cause in angle brackets and exitCode is left untouched, so a caller
// should start it at a value that means failure.
QByteArray RunBytes(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    // Wine now and then fails to start a process on a loaded machine: once more, and a second
    // failure names its cause.
    if (!p.waitForStarted(60000))
        p.start(program, args);
    // Also false when neither start succeeded, so a program that is not installed ends up here
    // with its error text instead of passing as empty output.
    if (!p.waitForFinished(120000))
        return "<" + program.toUtf8() + " did not finish: " + p.errorString().toUtf8() + ">";
    // Written only after the process has finished; before that there is no exit code to give.
    if (exitCode)
        *exitCode = p.exitCode();
    // Standard error is not part of the result, so warnings from the tools do not mix with the
    // decoded codes.
    return p.readAllStandardOutput();
}

// For tools that answer in UTF-8 text. Output that is not UTF-8, such as the Latin-1 bytes asked
// of ZXingReader, has to go through RunBytes.
QString Run(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    return QString::fromUtf8(RunBytes(program, args, exitCode));
}

// zbar reads Code 128's FNC4 (the Latin-1 half) without the high bit.
QString AsZbarReadsCode128(const QString &code)
{
    QString out;
    for (QChar c : code)
        out += QChar(c.unicode() >= 0x80 ? c.unicode() & 0x7F : c.unicode());
    return out;
}

// The user's configuration folder of the test: XDG_CONFIG_HOME as the user sets it on Linux; Windows
// takes the folder from the system, so the program's own seam moves it there. Returns the previous one.
QByteArray UseConfigFolder(const QByteArray &folder)
{
#ifdef Q_OS_WIN
    // The folder last set is remembered here so that it can be handed back as the previous one, as
    // the environment variable does in the other branch.
    static QByteArray current;
    const QByteArray previous = current;
    current = folder;
    SetUserConfigFolder(QString::fromUtf8(folder));
    return previous;
#else
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", folder);
    return previous;
#endif
}

} // namespace

// Each test drives the real dialogs with the print step replaced by a handler that collects the
// prepared reports, so no printer is needed. init() and cleanup() give every test a new program
// folder, message recorder and handler; the configuration and output folders last for the whole
// run.
class TestLabels : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void sheetsAreTheMakersSheets_data();
    void sheetsAreTheMakersSheets();
    void everyLabelInsideItsCell_data();
    void everyLabelInsideItsCell();
    void printedLabelsDecode_data();
    void printedLabelsDecode();
    void choiceIsRemembered();
    void choiceThatCannotBeKeptIsTold();
    void choiceOnAFullDiskStaysAsItWas();
    void refusals_data();
    void refusals();
    void printFailureIsTold();
    void keyboardOnly();
    void cardButtonPrintsOneLabel();
    void cardWithoutCodeSaysSo();
    void gridButtonPrintsEveryCard();

private:
    // Made anew for each test. The grid test writes its register here, and choiceIsRemembered
    // checks that the labels screen leaves nothing in it.
    std::unique_ptr<TempProgramFolder> m_folder;
    // Collects the messages the screens would show, so the tests can count them and compare the
    // text.
    std::unique_ptr<MessageRecorder> m_messages;
    // Shared by all tests of the run, which is why init() deletes the settings file in it.
    QTemporaryDir m_config;
    // Receives the PDFs, the page pictures and the cropped bars of printedLabelsDecode.
    QTemporaryDir m_out;
    // The reports handed to the print handler since init(), in printing order. An empty list
    // proves that nothing was printed.
    QList<TPreparedReport> m_printed;
};

void TestLabels::initTestCase()
{
    // The user's configuration folder of this run.
    UseConfigFolder(m_config.path().toUtf8());
    // init() deletes the file at this path and the tests rewrite it. If the path lay outside the
    // temporary folder, that would be the user's own file; a failure here keeps the tests from
    // running at all.
    QVERIFY(LabelSettingsPath().startsWith(m_config.path()));
    // VELMORA_KEEP_LABELS=1 keeps the printed sheets and their pictures, to look at them.
    if (qEnvironmentVariableIsSet("VELMORA_KEEP_LABELS")) {
        m_out.setAutoRemove(false);
        qInfo("printed labels in %s", qPrintable(m_out.path()));
    }
}

void TestLabels::init()
{
    m_folder = std::make_unique<TempProgramFolder>();
    m_messages = std::make_unique<MessageRecorder>();
    m_printed.clear();
    // A choice left by an earlier test would change the starting format and place. Several tests
    // count on 3x7 and place 1, and refusals() on there being no file.
    QFile::remove(LabelSettingsPath());
    // Stands in for the printer and reports success. Tests that need a PDF or a failure install
    // their own handler over this one.
    SetReportPrintHandler([this](const TPreparedReport &report, QWidget *) {
        m_printed << report;
        return TPrintOutcome::Printed;
    });
}

void TestLabels::cleanup()
{
    // Runs after a failed test too. The handler of printedLabelsDecode refers to local variables
    // of that test, so it must be gone before anything else prints.
    SetReportPrintHandler({});
    m_messages.reset();
    m_folder.reset();
}

void TestLabels::sheetsAreTheMakersSheets_data()
{
    QTest::addColumn<int>("at");
    // One row for each entry of Makers; the number has to grow with the table.
    for (int i = 0; i < 4; ++i)
        QTest::newRow(Makers[i].key) << i;
}

// Compares every cell of each format with the position worked out from the makers' margins and
// pitch.
void TestLabels::sheetsAreTheMakersSheets()
{
    QFETCH(int, at);
    const Maker &m = Makers[at];
    const TLabelFormat f = SheetLabelFormats().at(at);
    QCOMPARE(f.key, QString::fromLatin1(m.key));
    QCOMPARE(f.paper, QSizeF(210, 297));
    // Also bounds the loop below: with the wrong count it would miss cells or run past the last
    // one.
    QCOMPARE(f.perPage(), m.columns * m.rows);
    for (int place = 0; place < f.perPage(); ++place) {
        // Places count from 0, row by row. Place 4 of the 3x7 sheet is column 1, row 1: left 7.21
        // + 66.04 = 73.25, top 15.15 + 38.1 = 53.25.
        const QRectF expected(m.left + (place % m.columns) * m.pitchX, m.top + (place / m.columns) * m.pitchY, m.width,
                              m.height);
        QCOMPARE(f.cell(place), expected);
        // This tests the table above as much as the program: a mistyped margin or pitch that
        // carries a label off the paper shows here.
        QVERIFY(Inside(expected, QRectF(0, 0, 210, 297)));
    }
}

void TestLabels::everyLabelInsideItsCell_data()
{
    QTest::addColumn<int>("at"); // -1: a roll label
    // Place of the first label, counted from 1 as the user types it. The sheets start at 5, so
    // four cells stay empty and the offset is tested too.
    QTest::addColumn<int>("first");
    for (int i = 0; i < 4; ++i)
        QTest::newRow(Makers[i].key) << i << 5;
    QTest::newRow("rotolo") << -1 << 1;
}

// Lays out labels without any screen and checks the returned placements first, then the objects
// that are really drawn, since the two could disagree.
void TestLabels::everyLabelInsideItsCell()
{
    QFETCH(int, at);
    QFETCH(int, first);
    const TLabelFormat f = at < 0 ? RollLabelFormat(40, 20) : SheetLabelFormats().at(at);
    // Enough labels to start on a second sheet.
    QList<TLabelItem> items;
    // The codes repeat in turn until the list is long enough. For 3x7 that makes 24 labels on
    // places 5 to 28 of a sheet of 21.
    while (items.size() < f.perPage() + 3)
        items << Codes.at(items.size() % Codes.size());
    QList<TLabelPlacement> placed;
    const TPreparedReport report = PrepareLabels(items, f, first, &placed);
    QCOMPARE(placed.size(), items.size());
    // Division rounded up, with the skipped places counted in. For 3x7: (4 + 24 + 20) / 21 = 2
    // pages. A roll has one page for each label.
    const int pages = at < 0 ? int(items.size()) : (first - 1 + int(items.size()) + f.perPage() - 1) / f.perPage();
    QCOMPARE(report.pages.size(), pages);
    QCOMPARE(report.paperSize, f.paper);
    for (int i = 0; i < placed.size(); ++i) {
        const TLabelPlacement &p = placed.at(i);
        // Cell number from 0 running on across the sheets. On 3x7 the label with i = 17 gets 4 +
        // 17 = 21, which is page 1, cell 0.
        const int slot = at < 0 ? i : first - 1 + i;
        QCOMPARE(p.page, at < 0 ? i : slot / f.perPage());
        QCOMPARE(p.cell, f.cell(slot % f.perPage()));
        // The QR code is required on every label, as it is the only symbol for codes that Code 128
        // cannot carry.
        QVERIFY(!p.qr.isEmpty());
        QVERIFY2(Inside(p.qr, p.cell), qPrintable(p.code));
        QVERIFY(Inside(p.text, p.cell));
        if (!p.code128.isEmpty()) {
            // The bars and their quiet zones of ten modules lie in the cell.
            QVERIFY(p.code128Module >= MinCode128Module);
            QVERIFY(Inside(p.code128.adjusted(-10 * p.code128Module, 0, 10 * p.code128Module, 0), p.cell));
            QVERIFY(!p.code128.intersects(p.qr));
            QVERIFY(!p.code128.intersects(p.text));
        }
        QVERIFY(!p.qr.intersects(p.text));
    }
    // Every object drawn lies inside the cell of one of its page's labels.
    for (int page = 0; page < report.pages.size(); ++page)
        for (const TReportObject &o : report.pages.at(page).objects) {
            // Searched by page, because the same cell on another page may be empty there. This
            // also catches drawn objects that the placements do not mention.
            bool inCell = false;
            for (const TLabelPlacement &p : placed)
                inCell = inCell || (p.page == page && Inside(o.rect, p.cell));
            QVERIFY2(inCell, qPrintable(QStringLiteral("%1 at %2,%3 on page %4")
                                            .arg(o.name)
                                            .arg(o.rect.x())
                                            .arg(o.rect.y())
                                            .arg(page + 1)));
        }
    // Codes that Code 128 carries get their bars on every label that has room for them.
    for (const TLabelPlacement &p : placed)
        if (p.code.size() <= 20 && std::all_of(p.code.begin(), p.code.end(), [](QChar c) { return c < QChar(0x80); }))
            QVERIFY2(!p.code128.isEmpty() || f.label.width() < 45, qPrintable(p.code));
}

void TestLabels::printedLabelsDecode_data()
{
    QTest::addColumn<QString>("format");
    for (const Maker &m : Makers)
        QTest::newRow(m.key) << QString::fromLatin1(m.key);
    QTest::newRow("rotolo") << QString::fromLatin1(RollFormatKey);
}

// The whole way a label goes: dialog, PDF, one picture per page at 300 dots per inch, then two
// decoders. zbarimg proves that exactly the expected symbols are on the pages; ZXingReader then
// proves the exact characters of the bars.
void TestLabels::printedLabelsDecode()
{
    QFETCH(QString, format);
    // Through the screen and the print seam, into a PDF as a user who prints to a file gets it.
    const QString pdf = m_out.filePath(format + QStringLiteral(".pdf"));
    // Replaces the handler of init() but still fills m_printed, which the checks below use for the
    // number of pages.
    SetReportPrintHandler([&](const TPreparedReport &report, QWidget *) {
        ExportReportPdf(report, pdf);
        m_printed << report;
        return TPrintOutcome::Printed;
    });
    TfrmEtichette dialog(nullptr, Codes);
    dialog.show();
    dialog.cboFormato()->setCurrentIndex(dialog.cboFormato()->findData(format));
    // All the fields are filled for every row: a sheet uses the place and the roll uses the size.
    // From place 2 the eight codes fit on a single sheet.
    dialog.txtPosizioneIniziale()->setText(QStringLiteral("2"));
    dialog.txtLarghezza()->setText(QStringLiteral("60"));
    dialog.txtAltezza()->setText(QStringLiteral("30"));
    QTest::mouseClick(dialog.cmdStampa(), Qt::LeftButton);
    QCOMPARE(m_messages->count(), 0);
    QCOMPARE(m_printed.size(), 1);
    QVERIFY(QFileInfo(pdf).size() > 0);

    QList<TLabelPlacement> placed;
    // The layout is worked out again from the same codes, format and place to learn where each
    // symbol lies. It describes the printed PDF only as long as the dialog still holds the values
    // it printed with.
    PrepareLabels(Codes, dialog.chosenFormat(), dialog.firstPlace(), &placed);
    QStringList expectedQr, expectedBars;
    for (const TLabelPlacement &p : placed) {
        expectedQr << p.code;
        // A label may go without bars only if Code 128 cannot carry its code, or if the code has
        // the full 20 characters and may be too wide.
        if (!p.code128.isEmpty())
            expectedBars << AsZbarReadsCode128(p.code);
        else
            QVERIFY2(!Code128CanCarry(p.code) || p.code.size() == 20, qPrintable(p.code));
    }
    // Six of the eight codes at least must have bars; otherwise the comparison of the bars could
    // pass with two empty lists.
    QVERIFY(expectedBars.size() >= 6);

    const QString prefix = m_out.filePath(format);
    // Stays -1 if pdftoppm does not finish, so that case fails the check as well.
    int rc = -1;
    Run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdf, prefix},
        &rc);
    QCOMPARE(rc, 0);
    QStringList pngs;
    // The list index is used as the page number further down, so the order matters. The roll gives
    // eight pages with one-digit numbers, and sorting by name keeps them in page order. The format
    // in the filter leaves out the pictures of the other rows.
    for (const QString &name :
         QDir(m_out.path()).entryList({format + QStringLiteral("-*.png")}, QDir::Files, QDir::Name))
        pngs << m_out.filePath(name);
    QCOMPARE(pngs.size(), m_printed.first().pages.size());

    QStringList decodedQr, decodedBars;
    for (const QString &png : pngs) {
        // zbarimg writes one line for each symbol, the kind before a colon and the content after
        // it; -q leaves out its closing summary.
        const QString out = Run(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png});
        for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            // 8 is the length of "QR-Code:", and 9 below that of "CODE-128:". The rest is not
            // trimmed, so blanks in a code count.
            if (line.startsWith(QLatin1String("QR-Code:")))
                decodedQr << line.mid(8);
            else if (line.startsWith(QLatin1String("CODE-128:")))
                decodedBars << line.mid(9);
            else
                QFAIL(qPrintable(QStringLiteral("unexpected symbol: ") + line));
        }
    }
    // The decoder finds symbols in an order of its own. Sorting makes the comparison independent
    // of it, while a missing, extra or doubled symbol still shows.
    expectedQr.sort();
    decodedQr.sort();
    expectedBars.sort();
    decodedBars.sort();
    QCOMPARE(decodedQr, expectedQr);
    QCOMPARE(decodedBars, expectedBars);

    // The Latin-1 half of Code 128 read exactly, by ZXing, on each label's bars cut out of the page.
    for (const TLabelPlacement &p : placed) {
        // These labels have only the QR code, already compared in full above.
        if (p.code128.isEmpty())
            continue;
        QImage page(pngs.at(p.page));
        QVERIFY(!page.isNull());
        // Pixels per millimetre at the 300 dots per inch asked of pdftoppm, about 11.81. The two
        // figures must change together.
        const double k = 300 / 25.4;
        // Eight modules at each side stay within the quiet zone of ten, so nothing beside the bars
        // comes into the cut, and -ispure expects a picture of the symbol alone.
        const QRectF zone = p.code128.adjusted(-8 * p.code128Module, -1, 8 * p.code128Module, 1);
        const QString crop = m_out.filePath(QStringLiteral("crop.png"));
        // Millimetres to whole pixels: a left edge at 20 mm falls on pixel 236.
        QVERIFY(page.copy(QRectF(zone.topLeft() * k, zone.size() * k).toRect()).save(crop));
        // Code 128 carries Latin-1: the bytes are the code's characters one by one.
        const QByteArray read = RunBytes(QStringLiteral("ZXingReader"),
                                         {QStringLiteral("-ispure"), QStringLiteral("-format"),
                                          QStringLiteral("Code128"), QStringLiteral("-bytes"), crop});
        // Read as Latin-1, one byte to one character; as UTF-8 the accented codes would not
        // compare equal.
        QCOMPARE(QString::fromLatin1(read), p.code);
    }
}

// Three dialogs in turn, each reading what the one before it saved: the defaults, then a sheet
// choice, then a roll choice that must not have wiped out the sheet's place.
void TestLabels::choiceIsRemembered()
{
    {
        TfrmEtichette dialog(nullptr, Codes);
        dialog.show();
        // With no settings file the screen starts on the first sheet format and place 1.
        QCOMPARE(dialog.cboFormato()->currentData().toString(), QStringLiteral("3x7"));
        QCOMPARE(dialog.txtPosizioneIniziale()->text(), QStringLiteral("1"));
        dialog.cboFormato()->setCurrentIndex(dialog.cboFormato()->findData(QStringLiteral("4x10")));
        dialog.txtPosizioneIniziale()->setText(QStringLiteral("37"));
        // Printing is what saves the choice; refusals() checks that a refused one leaves no file.
        QTest::mouseClick(dialog.cmdStampa(), Qt::LeftButton);
        QCOMPARE(m_printed.size(), 1);
        QCOMPARE(m_messages->count(), 0);
    }
    // In the user's configuration folder, as INI text; nothing in the program folder.
    QVERIFY(QFileInfo::exists(m_config.filePath(QStringLiteral("Velmora/Etichette.ini"))));
    QFile ini(LabelSettingsPath());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    // Closed before the next choice replaces the file: Windows replaces no file held open.
    ini.close();
    QVERIFY2(text.contains("[Etichette]") && text.contains("Formato=4x10") && text.contains("PosizioneIniziale=37"),
             text.constData());
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
    {
        // Never shown: the saved choice has to be in the fields as soon as the dialog is made.
        TfrmEtichette dialog(nullptr, Codes);
        QCOMPARE(dialog.cboFormato()->currentData().toString(), QStringLiteral("4x10"));
        QCOMPARE(dialog.txtPosizioneIniziale()->text(), QStringLiteral("37"));
        // 37..40 on the first sheet, the rest on a second.
        QCOMPARE(dialog.lblConteggio()->text(), QStringLiteral("Etichette da stampare: 8 (fogli: 2)"));
        dialog.cboFormato()->setCurrentIndex(dialog.cboFormato()->findData(QString::fromLatin1(RollFormatKey)));
        // A roll has no places to skip. The field is only disabled, and its 37 must outlive this
        // print, as the last check of the test shows.
        QVERIFY(!dialog.txtPosizioneIniziale()->isEnabled());
        dialog.txtLarghezza()->setText(QStringLiteral("80"));
        dialog.txtAltezza()->setText(QStringLiteral("40"));
        QTest::mouseClick(dialog.cmdStampa(), Qt::LeftButton);
        QCOMPARE(m_printed.size(), 2);
        QCOMPARE(m_messages->count(), 0);
        // On a roll the paper is the label itself, so the size typed becomes the page size.
        QCOMPARE(m_printed.last().paperSize, QSizeF(80, 40));
        QCOMPARE(m_printed.last().pages.size(), Codes.size());
    }
    TfrmEtichette dialog(nullptr, Codes);
    QCOMPARE(dialog.cboFormato()->currentData().toString(), QString::fromLatin1(RollFormatKey));
    QCOMPARE(dialog.txtLarghezza()->text(), QStringLiteral("80"));
    QCOMPARE(dialog.txtAltezza()->text(), QStringLiteral("40"));
    dialog.cboFormato()->setCurrentIndex(dialog.cboFormato()->findData(QStringLiteral("4x10")));
    // The place comes back with the sheet format, although the last print was on a roll.
    QCOMPARE(dialog.txtPosizioneIniziale()->text(), QStringLiteral("37"));
}

void TestLabels::choiceThatCannotBeKeptIsTold()
{
    // The configuration folder lies under a file: it can never be made (as a read-only home, also as root).
    QFile blocker(m_config.filePath(QStringLiteral("blocker")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Set before the dialog is made and put back right after the click. A failed check leaves the
    // function at once, and the later tests would then run with the unusable folder.
    const QByteArray previous = UseConfigFolder(blocker.fileName().toUtf8() + "/config");
    TfrmEtichette dialog(nullptr, Codes);
    dialog.show();
    QTest::mouseClick(dialog.cmdStampa(), Qt::LeftButton);
    UseConfigFolder(previous);
    // Printed all the same, then told.
    QCOMPARE(m_printed.size(), 1);
    QCOMPARE(m_messages->count(), 1);
    QVERIFY2(m_messages->last().text.startsWith(
                 QStringLiteral("Attenzione: non \u00E8 stato possibile memorizzare il formato delle etichette")),
             qPrintable(m_messages->last().text));
    // The message has to name the path that failed, so that the user can find the cause.
    QVERIFY(m_messages->last().text.contains(QStringLiteral("blocker")));
    // The labels are already out, so the dialog closes as after a success; only a failed print
    // keeps it open.
    QVERIFY(!dialog.isVisible());
}

// Saves one choice while there is room, fills the disk, tries to save another, and compares the
// file byte for byte.
void TestLabels::choiceOnAFullDiskStaysAsItWas()
{
    SmallDisk disk(64);
    // Where the small disk cannot be mounted the test is skipped with the reason, not failed.
    if (!disk.mounted())
        QSKIP(qPrintable(disk.why()));
    const QByteArray previous = UseConfigFolder(disk.path().toUtf8());
    TLabelChoice first;
    first.format = QStringLiteral("2x7");
    first.firstPlace = 3;
    // This must succeed, otherwise there would be no earlier file to protect.
    QVERIFY(WriteLabelChoice(first));
    QFile file(LabelSettingsPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    disk.fill();
    TLabelChoice second;
    second.format = QStringLiteral("4x10");
    second.firstPlace = 40;
    second.rollWidth = 123;
    // Kept and checked only further down, once the configuration folder has been put back.
    const bool written = WriteLabelChoice(second);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray after = file.readAll();
    file.close();
    UseConfigFolder(previous);
    // Told, and the file as it was (this process's own settings cache keeps the new choice
    // until it ends).
    QVERIFY(!written);
    QCOMPARE(after, before);
    // Two empty files would also compare equal; this proves that the first choice is really in
    // there.
    QVERIFY(after.contains("Formato=2x7"));
}

// Each row spoils one field and leaves the other sizes valid, so the message and the focus can
// only come from that field. The number given to LabelPlaceMessage is the last place of the sheet.
void TestLabels::refusals_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("place 0") << "3x7"
                             << "0"
                             << "50"
                             << "30" << LabelPlaceMessage(21) << "txtPosizioneIniziale";
    QTest::newRow("place empty") << "2x7"
                                 << ""
                                 << "50"
                                 << "30" << LabelPlaceMessage(14) << "txtPosizioneIniziale";
    // One past the 24 places of this sheet. Place 24 itself is accepted, as keyboardOnly() shows.
    QTest::newRow("place past the sheet") << "3x8"
                                          << "25"
                                          << "50"
                                          << "30" << LabelPlaceMessage(24) << "txtPosizioneIniziale";
    // Both roll rows expect the same message, so only the focus tells which of the two sizes was
    // refused.
    QTest::newRow("roll too narrow") << "rotolo"
                                     << "1"
                                     << "20"
                                     << "30" << RollSizeMessage() << "txtLarghezza";
    QTest::newRow("roll too high") << "rotolo"
                                   << "1"
                                   << "50"
                                   << "201" << RollSizeMessage() << "txtAltezza";
}

// A refusal means one message, nothing printed, nothing saved, and the cursor in the field to
// correct.
void TestLabels::refusals()
{
    QFETCH(QString, format);
    QFETCH(QString, place);
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    TfrmEtichette dialog(nullptr, Codes);
    dialog.show();
    dialog.cboFormato()->setCurrentIndex(dialog.cboFormato()->findData(format));
    dialog.txtPosizioneIniziale()->setText(place);
    dialog.txtLarghezza()->setText(width);
    dialog.txtAltezza()->setText(height);
    QTest::mouseClick(dialog.cmdStampa(), Qt::LeftButton);
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().text, message);
    QCOMPARE(m_messages->last().buttons, TMsgButtons::OkCancel);
    QCOMPARE(m_printed.size(), 0);
    // Asked of the dialog and not of the application, so the check holds even if the window is not
    // the active one.
    QCOMPARE(dialog.focusWidget()->objectName(), focus);
    QVERIFY(!QFileInfo::exists(LabelSettingsPath()));
}

void TestLabels::printFailureIsTold()
{
    // The return type has to be written out: a lambda that only throws would be taken as returning
    // void and would not fit the handler.
    SetReportPrintHandler(
        [](const TPreparedReport &, QWidget *) -> TPrintOutcome { throw ReportError(QStringLiteral("no printer")); });
    TfrmEtichette dialog(nullptr, Codes);
    dialog.show();
    QTest::mouseClick(dialog.cmdStampa(), Qt::LeftButton);
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().text, QStringLiteral("Attenzione: la stampa delle etichette non \u00E8 andata a buon "
                                                     "fine.\n\r\n\rSi consiglia di controllare le impostazioni della "
                                                     "stampante."));
    // The dialog stays open, so the user can see to the printer and press print again without
    // choosing anew.
    QVERIFY(dialog.isVisible());
}

void TestLabels::keyboardOnly()
{
    // Format, place and print by keys alone.
    TfrmEtichette dialog(nullptr, Codes);
    dialog.show();
    // QApplication::focusWidget() gives nothing while no window of the program is active, so the
    // focus checks below need this and the wait.
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(QApplication::focusWidget(), dialog.cboFormato());
    // One step down from the default 3x7, so this relies on init() having removed any saved
    // choice.
    QTest::keyClick(dialog.cboFormato(), Qt::Key_Down);
    QCOMPARE(dialog.cboFormato()->currentData().toString(), QStringLiteral("3x8"));
    // Enter moves on to the next field and must not print yet.
    QTest::keyClick(dialog.cboFormato(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), dialog.txtPosizioneIniziale());
    dialog.txtPosizioneIniziale()->selectAll();
    // The field drops the x and keeps the digits. Without selectAll() the keys would be added to
    // the 1 already there.
    QTest::keyClicks(dialog.txtPosizioneIniziale(), QStringLiteral("x24"));
    QCOMPARE(dialog.txtPosizioneIniziale()->text(), QStringLiteral("24"));
    QTest::keyClick(dialog.txtPosizioneIniziale(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), dialog.cmdStampa());
    QTest::keyClick(dialog.cmdStampa(), Qt::Key_Space);
    QCOMPARE(m_printed.size(), 1);
    // Place 24, the last of the first sheet, then a second sheet.
    QCOMPARE(m_printed.first().pages.size(), 2);
    QVERIFY(!dialog.isVisible());
    // A roll label: Enter leads to its size.
    TfrmEtichette roll(nullptr, Codes);
    roll.show();
    roll.cboFormato()->setCurrentIndex(roll.cboFormato()->findData(QString::fromLatin1(RollFormatKey)));
    roll.cboFormato()->setFocus();
    QTest::keyClick(roll.cboFormato(), Qt::Key_Return);
    // The place is disabled for a roll, so Enter passes over it.
    QCOMPARE(roll.focusWidget(), roll.txtLarghezza());
    QTest::keyClick(roll.txtLarghezza(), Qt::Key_Return);
    QCOMPARE(roll.focusWidget(), roll.txtAltezza());
}

// Opens the labels screen from a single card and follows the code from the card's field to the
// printed page.
void TestLabels::cardButtonPrintsOneLabel()
{
    TfrmSchedario_Chiavi card;
    card.show();
    TPicture *button = card.cmdEtichette();
    QVERIFY(button);
    // Pins the exact place and size of the picture; moving it on the card means changing this line
    // too.
    QCOMPARE(button->geometry(), QRect(716, 114, 37, 39));
    QVERIFY(!button->geometry().intersects(card.txtCodice()->geometry()));
    QVERIFY(button->geometry().left() > card.txtCodice()->geometry().right());
    QVERIFY(button->isClickable());
    QCOMPARE(button->focusPolicy(), Qt::TabFocus);
    QVERIFY(!button->accessibleName().isEmpty());
    QVERIFY(!button->toolTip().isEmpty() || !button->accessibleDescription().isEmpty()
            || !button->accessibleName().isEmpty());
    card.txtCodice()->setText(QStringLiteral("  SCALA-03 "));
    card.txtTipo()->setText(QStringLiteral("Scala"));
    QList<TLabelItem> given;
    // Plays the user in the dialog that the button opens, so it must exist before the key is
    // pressed. The items are copied out because the checks run after the dialog is done with.
    // QVERIFY in here leaves only the lambda, so the checks below must catch a failure too.
    DialogHook hook([&](QDialog *dialog) {
        auto *labels = qobject_cast<TfrmEtichette *>(dialog);
        QVERIFY(labels);
        given = labels->items();
        QTest::mouseClick(labels->cmdStampa(), Qt::LeftButton);
    });
    // Reached by the keyboard and pressed with Enter, like every picture.
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Return);
    QCOMPARE(given.size(), 1);
    // The card passes the code just as typed, blanks included. The printed text, checked below, is
    // "SCALA-03" without them.
    QCOMPARE(given.first().code, QStringLiteral("  SCALA-03 "));
    QCOMPARE(given.first().type, QStringLiteral("Scala"));
    QCOMPARE(m_printed.size(), 1);
    QCOMPARE(m_printed.first().pages.size(), 1);
    QVERIFY(m_printed.first().pages.first().textLines().contains(QStringLiteral("SCALA-03")));
    // Space presses it too.
    QTest::keyClick(button, Qt::Key_Space);
    QCOMPARE(m_printed.size(), 2);
}

// A code made only of blanks counts as none: one message, and the labels screen does not open.
void TestLabels::cardWithoutCodeSaysSo()
{
    TfrmSchedario_Chiavi card;
    card.show();
    card.txtCodice()->setText(QStringLiteral("   "));
    bool opened = false;
    // Only notes whether a dialog appeared at all.
    DialogHook hook([&](QDialog *) { opened = true; });
    QTest::mouseClick(card.cmdEtichette(), Qt::LeftButton);
    QVERIFY(!opened);
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().text, NoLabelCodeMessage());
}

void TestLabels::gridButtonPrintsEveryCard()
{
    // Four cards, one without a code, written before the grid is made so that it has them to load.
    // The accented code shows that the text survives the way through the register.
    WriteRegister(*m_folder, {Material(QStringLiteral("A-1"), QStringLiteral("Chiave")),
                              Material(QString(), QStringLiteral("Senza codice")),
                              Material(QStringLiteral("B 2"), QStringLiteral("Trapano")),
                              Material(QStringLiteral("C\u00E0-3"), QStringLiteral("Scala"))});
    TfrmExpChiavi grid;
    grid.show();
    TPicture *button = grid.cmdEtichette();
    QVERIFY(button);
    // In the toolbar's gap, between the export and the guide, in the title band.
    QVERIFY(button->geometry().left() >= grid.cmdEsporta()->geometry().right());
    QVERIFY(button->geometry().right() <= grid.cmdGuida()->geometry().left());
    QVERIFY(grid.shpSfondo()->geometry().contains(button->geometry()));
    QCOMPARE(button->focusPolicy(), Qt::TabFocus);
    QVERIFY(!button->accessibleName().isEmpty());
    QList<TLabelItem> given;
    DialogHook hook([&](QDialog *dialog) {
        auto *labels = qobject_cast<TfrmEtichette *>(dialog);
        QVERIFY(labels);
        given = labels->items();
        // The format is left at the default 3x7, whose last place is 21.
        labels->txtPosizioneIniziale()->setText(QStringLiteral("20"));
        QTest::mouseClick(labels->cmdStampa(), Qt::LeftButton);
    });
    button->setFocus(Qt::TabFocusReason);
    // The Enter of the keypad; the card's test uses the main Return key, so both are covered.
    QTest::keyClick(button, Qt::Key_Enter);
    // The card without a code is left out silently, and the other three keep the register's order.
    QCOMPARE(given.size(), 3);
    QCOMPARE(given.at(0).code, QStringLiteral("A-1"));
    QCOMPARE(given.at(1).code, QStringLiteral("B 2"));
    QCOMPARE(given.at(2).code, QStringLiteral("C\u00E0-3"));
    QCOMPARE(given.at(2).type, QStringLiteral("Scala"));
    // Places 20 and 21 of the first sheet, then the second.
    QCOMPARE(m_printed.size(), 1);
    QCOMPARE(m_printed.first().pages.size(), 2);
    // The hover text goes to the status line.
    QTest::mouseMove(button);
    QVERIFY(!grid.panInfo()->text().isEmpty());
}

// Supplies main() with the application object that the dialogs need. The generated file included
// after it is required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestLabels)
#include "tst_labels.moc"
