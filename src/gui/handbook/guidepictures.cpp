/*
 * Makes the guide's pictures by running the program's own screens and report engine on invented
 * sample data. RenderGuidePictures moves the program folder to a temporary one, fills the register
 * and the history there, then calls the render function of each entry that GuideShots lists.
 * Screens are mostly built by Shot and drawn by Framed, while printed sheets go through
 * PrintedPage. The program folder and the clock are state shared by the whole program, so both are
 * replaced for a while and then put back. The samples refer to each other by list position, name
 * and date, so a change to one usually has to be repeated in the others.
 */
#include "gui/handbook/guidepictures.h"

#include "gui/access/frmpassword.h"
#include "gui/launcher/frmavvio.h"
#include "gui/guide/frmguida.h"
#include "gui/labels/frmetichette.h"
#include "gui/launcher/frminfo.h"
#include "gui/launcher/frmsplash.h"
#include "core/base/services.h"
#include "gui/kit/screenkit.h"
#include "gui/history/frmmenuriepilogo.h"
#include "gui/history/frmriepilogo.h"
#include "gui/operations/frmmenuoperazioni.h"
#include "gui/operations/frmriconsegne.h"
#include "gui/operations/frmriepilogooperazione.h"
#include "gui/operations/frmritiri.h"
#include "gui/register/frmallegacartella.h"
#include "gui/register/frmexpchiavi.h"
#include "gui/register/frmriep.h"
#include "gui/register/frmschedariochiavi.h"
#include "gui/register/frmstampascheda.h"
#include "gui/register/frmtrovaschedario.h"
#include "core/reports/report.h"
#include "core/reports/sheets.h"
#include "core/storage/storage.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QPainter>
#include <QTemporaryDir>

#include <exception>
#include <memory>

namespace {

// The design client area of the working screens.
constexpr QSize WorkingScreenSize(1016, 713);
// In screen pixels, before Scale is applied. It is also the vertical offset at which the client
// area is drawn, so bar and content meet without a gap.
constexpr int TitleBarHeight = 30;
constexpr qreal Scale = 2.0; // pictures drawn at twice the screen's pixels for print

// A window's client area drawn under a plain title bar with its caption, as the user sees it.
QImage Framed(QWidget *window)
{
    // Lets pending layout and resize events run first, so that the size read next is the final
    // one.
    QApplication::processEvents();
    const QSize client = window->size();
    // One pixel of border on the left, right and bottom, with the title bar on top. A 1016 x 713
    // client gives 1018 x 744, doubled by Scale to 2036 x 1488 real pixels.
    QImage image(QSize(client.width() + 2, client.height() + TitleBarHeight + 1) * Scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // From here on all coordinates are in screen pixels. The widgets are drawn again at double
    // size through this transform instead of being enlarged from a screenshot, so text stays sharp
    // in print.
    p.scale(Scale, Scale);
    QLinearGradient bar(0, 0, 0, TitleBarHeight);
    bar.setColorAt(0, QColor(0xF4, 0xF6, 0xF9));
    bar.setColorAt(1, QColor(0xDD, 0xE3, 0xEA));
    p.fillRect(QRect(0, 0, client.width() + 2, TitleBarHeight), bar);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(13);
    p.setFont(f);
    p.setPen(QColor(0x20, 0x20, 0x20));
    // The caption ends 110 pixels before the client's right edge, while the buttons begin at 90,
    // so a long title cannot run into them.
    p.drawText(QRect(10, 0, client.width() - 120, TitleBarHeight), Qt::AlignVCenter | Qt::AlignLeft,
               window->windowTitle());
    // The cast gives null for anything that is not a QDialog, so dialogs are drawn without these
    // buttons.
    if (!qobject_cast<QDialog *>(window)) {
        // Working screens carry the title-bar buttons.
        p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.3));
        const int y = TitleBarHeight / 2;
        // The three symbols are 10 pixels wide and start 32 pixels apart. With a 1016 pixel client
        // they begin at 926, 958 and 990.
        const int x = client.width() - 90;
        p.drawLine(x, y + 4, x + 10, y + 4);
        p.drawRect(x + 32, y - 5, 10, 10);
        p.drawLine(x + 64, y - 5, x + 74, y + 5);
        p.drawLine(x + 74, y - 5, x + 64, y + 5);
    }
    // Placed at (1, TitleBarHeight) to leave the border column free and start right below the bar.
    window->render(&p, QPoint(1, TitleBarHeight), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    p.setPen(QColor(0x80, 0x8A, 0x96));
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen is centred on its line, so the half-pixel offset makes the border fill
    // exactly the outermost pixels instead of straddling two rows.
    p.drawRect(QRectF(0.5, 0.5, client.width() + 1, client.height() + TitleBarHeight));
    p.end();
    // Set only after painting: a painter opened on an image with this ratio already scales by
    // itself, and together with the explicit scale above everything would come out four times as
    // large. It tells users of the image that its logical size is half its pixel size.
    image.setDevicePixelRatio(Scale);
    return image;
}

// Builds a screen, lets `fill` put sample data on it, and takes its picture.
template <class T, class... Args>
QImage Shot(const std::function<void(T &)> &fill = {}, Args... args)
{
    // Extra arguments follow the null parent in the constructor call. The unique_ptr destroys the
    // screen even when `fill` or the drawing throws.
    auto screen = std::make_unique<T>(nullptr, args...);
    if (!qobject_cast<QDialog *>(screen.get())) {
        // A window that starts maximized would not keep the size given next, so the state is
        // cleared first. Dialogs skip this and keep their own size.
        screen->setWindowState(Qt::WindowNoState);
        screen->resize(WorkingScreenSize);
    }
    // Shown before `fill` runs, so that whatever the screen does on opening is over and cannot
    // overwrite the sample data, and so that setFocus acts on a visible window.
    screen->show();
    QApplication::processEvents();
    if (fill)
        fill(*screen);
    QApplication::processEvents();
    QImage image = Framed(screen.get());
    screen->hide();
    return image;
}

// The last two parameters default to an article that is not lost and is available, so only the
// exceptions in SampleRegister pass them. The record number is not set here because it depends on
// the position in the list.
TSchedaMateriale Sample(const QString &codice, const QString &tipo, const QString &utilizzo,
                        const QString &caratteristiche, const QString &luogo, const QString &responsabile,
                        const QString &recapiti, const QString &persone, const QString &note,
                        const QString &smarrita = QStringLiteral("No"),
                        const QString &stato = QStringLiteral("Disponibile"))
{
    // Starting from the empty record gives the fields not listed here, such as attachments and
    // withdrawal data, their empty values.
    TSchedaMateriale r = EmptyScheda();
    StoreFieldText(r.Codice, codice);
    StoreFieldText(r.Tipo, tipo);
    StoreFieldText(r.Utilizzo, utilizzo);
    StoreFieldText(r.Duplicati, caratteristiche);
    StoreFieldText(r.Luogo, luogo);
    StoreFieldText(r.Responsabile, responsabile);
    StoreFieldText(r.Recapiti, recapiti);
    StoreFieldText(r.Persone, persone);
    StoreFieldText(r.Note, note);
    StoreFieldText(r.Smarrita, smarrita);
    StoreFieldText(r.Stato, stato);
    return r;
}

// Builds the same seven records afresh on each call, so callers may change their copy. Positions
// matter: the first is the article that is withdrawn, and the second is the one already withdrawn
// and then returned. New records belong at the end, or the indexes used further down must change
// too.
QList<TSchedaMateriale> SampleRegister()
{
    const QString tecnici = QStringLiteral("Personale dell'ufficio tecnico");
    QList<TSchedaMateriale> list = {
        Sample(QStringLiteral("ATT-0012"), QStringLiteral("Trapano avvitatore"), QStringLiteral("Manutenzione"),
               QStringLiteral("Batteria 18 V, due batterie di ricambio"), QStringLiteral("Magazzino A, scaffale 3"),
               QStringLiteral("Marco Bianchi"), QStringLiteral("int. 214 - m.bianchi@azienda.example"), tecnici,
               QStringLiteral("Riporre con le batterie cariche")),
        Sample(
            QStringLiteral("INF-0107"), QStringLiteral("Computer portatile"), QStringLiteral("Trasferte"),
            QStringLiteral("14 pollici, alimentatore e borsa"), QStringLiteral("Armadio IT, ripiano 1"),
            QStringLiteral("Giulia Conti"), QStringLiteral("int. 305"), QStringLiteral("Commerciali e tecnici"),
            QStringLiteral("Password BIOS presso l'ufficio IT"), QStringLiteral("No"),
            MakeWithdrawnStatus(QStringLiteral("Luca Ferrari"), QStringLiteral("03/03/2025"), QStringLiteral("08:45"))),
        Sample(QStringLiteral("CHV-0031"), QStringLiteral("Chiave sala server"), QStringLiteral("Accesso locali"),
               QStringLiteral("Mazzo di due chiavi, portachiavi rosso"), QStringLiteral("Cassetta di sicurezza"),
               QStringLiteral("Giulia Conti"), QStringLiteral("int. 305"), QStringLiteral("Amministratori di sistema"),
               QString()),
        Sample(QStringLiteral("ATT-0044"), QStringLiteral("Scala telescopica"), QStringLiteral("Manutenzione"),
               QStringLiteral("Alluminio, 3,8 m"), QStringLiteral("Magazzino A, parete nord"),
               QStringLiteral("Marco Bianchi"), QStringLiteral("int. 214"), tecnici,
               QStringLiteral("Piedino destro da sostituire"), QStringLiteral("S\u00EC")),
        Sample(QStringLiteral("MIS-0008"), QStringLiteral("Multimetro digitale"), QStringLiteral("Impianti elettrici"),
               QStringLiteral("Puntali e custodia"), QStringLiteral("Magazzino B, cassetto 2"),
               QStringLiteral("Paolo Ricci"), QStringLiteral("int. 118"), tecnici,
               QStringLiteral("Taratura annuale a settembre")),
        Sample(QStringLiteral("INF-0112"), QStringLiteral("Proiettore"), QStringLiteral("Sala riunioni"),
               QStringLiteral("Cavo HDMI e telecomando"), QStringLiteral("Armadio IT, ripiano 2"),
               QStringLiteral("Giulia Conti"), QStringLiteral("int. 305"), QStringLiteral("Tutto il personale"),
               QStringLiteral("Lampada in sostituzione"), QStringLiteral("S\u00EC")),
        Sample(QStringLiteral("ATT-0051"), QStringLiteral("Smerigliatrice angolare"), QStringLiteral("Officina"),
               QStringLiteral("Disco 125 mm, chiave di serraggio"), QStringLiteral("Magazzino A, scaffale 5"),
               QStringLiteral("Marco Bianchi"), QStringLiteral("int. 214"), tecnici,
               QStringLiteral("Usare occhiali e guanti")),
    };
    // Only the first record has attachments. AttachmentDialog reads these same fields, so the
    // dialog agrees with the card shown by RegisterCard.
    StoreFieldText(list[0].File01, QStringLiteral("Manuale trapano.pdf"));
    StoreFieldText(list[0].Desc01, QStringLiteral("Manuale d'uso e manutenzione"));
    StoreFieldText(list[0].File02, QStringLiteral("Foto trapano.jpg"));
    StoreFieldText(list[0].Desc02, QStringLiteral("Fotografia dell'articolo"));
    StoreFieldText(list[0].File03, QStringLiteral("Garanzia 2024.pdf"));
    StoreFieldText(list[0].Desc03, QStringLiteral("Certificato di garanzia"));
    // Numbers start at 1, so the record at index 1 gets number 2. OperationScreen relies on this
    // when it passes `sample + 1`.
    for (int i = 0; i < list.size(); ++i)
        StoreFieldText(list[i].Scheda, MakeSchedaNumber(i + 1));
    return list;
}

// Appends in list order, so the stored sequence follows the numbers assigned by SampleRegister.
void WriteSampleRegister()
{
    for (TSchedaMateriale r : SampleRegister())
        RegisterStore().appendNew(r);
}

// Completed operations of March 2025, in the order they were returned.
void WriteSampleHistory()
{
    // One `persona` serves for both withdrawal and return, so in this history the person who took
    // an article is also the one who brought it back.
    struct Op
    {
        const char *codice, *tipo, *utilizzo, *luogo, *persona, *dataRit, *oraRit, *dataRic, *oraRic;
    };
    // All dates lie within 01/03/2025 to 31/03/2025, the interval HistoryResults asks for. The
    // first row starts at 08:10 on 3 March, the same moment as WithdrawalTime, so the history
    // agrees with the withdrawal screen and its printed form.
    const Op ops[] = {
        {"ATT-0012", "Trapano avvitatore", "Manutenzione", "Magazzino A, scaffale 3", "Anna Moretti", "03/03/2025",
         "08:10", "03/03/2025", "17:02"},
        {"MIS-0008", "Multimetro digitale", "Impianti elettrici", "Magazzino B, cassetto 2", "Paolo Ricci",
         "05/03/2025", "09:30", "06/03/2025", "12:15"},
        {"CHV-0031", "Chiave sala server", "Accesso locali", "Cassetta di sicurezza", "Luca Ferrari", "10/03/2025",
         "14:00", "10/03/2025", "14:45"},
        {"ATT-0051", "Smerigliatrice angolare", "Officina", "Magazzino A, scaffale 5", "Sara Galli", "12/03/2025",
         "07:50", "14/03/2025", "16:30"},
        {"ATT-0012", "Trapano avvitatore", "Manutenzione", "Magazzino A, scaffale 3", "Marco Bianchi", "18/03/2025",
         "10:20", "19/03/2025", "09:05"},
        {"INF-0107", "Computer portatile", "Trasferte", "Armadio IT, ripiano 1", "Giulia Conti", "24/03/2025", "08:45",
         "28/03/2025", "18:10"},
    };
    for (const Op &op : ops) {
        // A fresh empty record for each row, so nothing is carried over from the previous one.
        TOperazioneStorico r = EmptyOperazione();
        StoreFieldText(r.Codice, QString::fromUtf8(op.codice));
        StoreFieldText(r.Tipo, QString::fromUtf8(op.tipo));
        StoreFieldText(r.Utilizzo, QString::fromUtf8(op.utilizzo));
        StoreFieldText(r.Luogo, QString::fromUtf8(op.luogo));
        StoreFieldText(r.Persone, QStringLiteral("Personale dell'ufficio tecnico"));
        StoreFieldText(r.PersonaRit, QString::fromUtf8(op.persona));
        StoreFieldText(r.DataRit, QString::fromUtf8(op.dataRit));
        StoreFieldText(r.OraRit, QString::fromUtf8(op.oraRit));
        StoreFieldText(r.PersonaRic, QString::fromUtf8(op.persona));
        StoreFieldText(r.DataRic, QString::fromUtf8(op.dataRic));
        StoreFieldText(r.OraRic, QString::fromUtf8(op.oraRic));
        HistoryStore().append(r);
    }
}

// The results of March 2025, opened from the history query as the user does.
QImage HistoryResults()
{
    // Passed to the results window but never shown. It is declared first so that it is destroyed
    // last and the pointer stays valid for as long as `results` exists. Shot cannot be used here
    // because it passes a null parent.
    TfrmMenuRiepilogo query;
    TfrmRiepilogo results(&query, QStringLiteral("01/03/2025"), QStringLiteral("31/03/2025"));
    results.show();
    QApplication::processEvents();
    QImage image = Framed(&results);
    results.hide();
    return image;
}

// Puts the first sample on the card directly, with its number 1, instead of moving through the
// register to reach it.
QImage RegisterCard()
{
    return Shot<TfrmSchedario_Chiavi>([](TfrmSchedario_Chiavi &s) {
        s.showRecord(SampleRegister().value(0), 1);
        s.txtCodice()->setFocus();
    });
}

// Copies the three file names and descriptions into the dialog as text. The files themselves are
// neither created nor opened here.
QImage AttachmentDialog()
{
    return Shot<TfrmAllegaCartella>([](TfrmAllegaCartella &d) {
        const TSchedaMateriale r = SampleRegister().value(0);
        d.txtFile01()->setText(LoadFieldText(r.File01));
        d.txtDesc01()->setText(LoadFieldText(r.Desc01));
        d.txtFile02()->setText(LoadFieldText(r.File02));
        d.txtDesc02()->setText(LoadFieldText(r.Desc02));
        d.txtFile03()->setText(LoadFieldText(r.File03));
        d.txtDesc03()->setText(LoadFieldText(r.Desc03));
        d.btnApplica()->setFocus();
    });
}

// Enters the same two texts as SearchFilters and then calls the search handler itself. Change both
// functions together, or the picture of the filters will no longer belong to the results.
QImage SearchResults()
{
    return Shot<TfrmTrovaSchedario_Chiavi>([](TfrmTrovaSchedario_Chiavi &d) {
        d.txtResponsabile()->setText(QStringLiteral("bianchi"));
        d.txtLuogo()->setText(QStringLiteral("magazzino a"));
        d.btnCercaClick();
    });
}

// Stops before the search, so the picture shows only what the user types.
QImage SearchFilters()
{
    return Shot<TfrmTrovaSchedario_Chiavi>([](TfrmTrovaSchedario_Chiavi &d) {
        // The filters of the results picture that follows: they find the ladder and the grinder.
        d.txtResponsabile()->setText(QStringLiteral("bianchi"));
        d.txtLuogo()->setText(QStringLiteral("magazzino a"));
    });
}

// The clock at one moment while a picture is made, so that a screen dated "now" agrees with the
// other pictures of the same operation.
class TPictureTime
{
public:
    // Captures `at` by value, since the clock function outlives this constructor call. SetClock
    // hands back the clock it replaces, which is kept for the destructor.
    explicit TPictureTime(const QDateTime &at) : m_previous(SetClock([at] { return at; })) {}
    // Runs on exceptions as well, so a screen that fails cannot leave the clock stopped for the
    // following pictures.
    ~TPictureTime() { SetClock(m_previous); }

private:
    std::function<QDateTime()> m_previous;
};

// The withdrawal of the first sample and the return of the second, at the times the printed form,
// the summary and the history give them.
const QDateTime WithdrawalTime(QDate(2025, 3, 3), QTime(8, 10));
// Must stay later than the withdrawal recorded for the second sample, 03/03/2025 at 08:45.
// OperationScreen and OperationSummary both use it, so the return screen and its summary show the
// same moment.
const QDateTime ReturnTime(QDate(2025, 3, 7), QTime(17, 20));

// An operation screen as the list leaves it after a double-click, with the person typed.
template <class T>
QImage OperationScreen(int sample, void (T::*now)(), const char *name, const QDateTime &at)
{
    // Must come before Shot: the screen is built, filled and drawn while the clock stands at `at`,
    // and the clock is restored only once the image is ready.
    TPictureTime time(at);
    return Shot<T>([&](T &s) {
        // `sample` counts from 0 and the record number from 1. For the return screen, sample 1
        // selects INF-0107 with number 2. The article is chosen before `now` is called and the
        // name entered, the same order as in FillWithdrawal.
        s.ApplyListChoice({false, TChosenRecord{SampleRegister().value(sample), sample + 1}});
        (s.*now)();
        s.ownPerson()->setText(QString::fromUtf8(name));
        s.ownPerson()->setFocus();
    });
}

// The history query with the interval of the results picture typed in: March 2025.
QImage HistoryQuery()
{
    return Shot<TfrmMenuRiepilogo>([](TfrmMenuRiepilogo &q) {
        // Setting text from code raises no key event, so the key handler has to be called by hand
        // afterwards. The days and months typed below give the interval that HistoryResults passes
        // as dates.
        q.txtAnno()->setText(QStringLiteral("2025"));
        q.txtAnnoKeyUp(); // the year copied beside the months, as typing does
        q.txtGiornoInizio()->setEditText(QStringLiteral("01"));
        q.txtMeseInizio()->setEditText(QStringLiteral("Marzo"));
        q.txtGiornoFine()->setEditText(QStringLiteral("31"));
        q.txtMeseFine()->setEditText(QStringLiteral("Marzo"));
        q.txtAnno()->setFocus();
    });
}

// The withdrawal of the first sample, as the list and the typed name leave the screen.
void FillWithdrawal(TfrmRitiri &s)
{
    // Uses the same article and person as the withdrawal entry in GuideShots, so that the printed
    // form matches the screen pictured before it.
    s.ApplyListChoice({false, TChosenRecord{SampleRegister().value(0), 1}});
    s.impRitiroClick();
    s.txtPersonaRit()->setText(QStringLiteral("Anna Moretti"));
}

// A printed page as the part of the sheet that carries something, three quarters as wide as a
// working screen.
QImage PrintedPage(const TPreparedReport &printed)
{
    // A null image counts as a failure in RenderGuidePictures, so a report without pages is
    // reported there instead of giving a blank picture.
    if (printed.pages.isEmpty())
        return {};
    // The sheet is 0.75 x 1016 = 762 pixels wide whatever the paper. For a 210 mm wide sheet that
    // is about 3.63 pixels per millimetre.
    const double pixelsPerMm = 0.75 * WorkingScreenSize.width() / printed.paperSize.width();
    // The sheet down to a margin below its last printed object; the blank rest is left out.
    double bottom = 0;
    // Finds the lowest edge in millimetres. Only the first page is measured and drawn; further
    // pages do not appear in the picture.
    for (const TReportObject &o : printed.pages.first().objects)
        bottom = qMax(bottom, o.rect.bottom());
    // Leaves 12 mm below the last object but never goes past the sheet: on paper 297 mm high, a
    // bottom of 150 shows 162 mm, and a bottom of 290 shows 297.
    const double shownMm = qMin(printed.paperSize.height(), bottom + 12);
    const QSize paper = QSizeF(printed.paperSize.width() * pixelsPerMm, shownMm * pixelsPerMm).toSize();
    // The two extra pixels in each direction are for the border, one on each side.
    QImage image(QSize(paper.width() + 2, paper.height() + 2) * Scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(Scale, Scale);
    // The shift and the clip apply to the page alone. The clip stops objects from painting over
    // the border, and restoring brings back the coordinates the border is drawn in.
    p.save();
    p.translate(1, 1);
    p.setClipRect(QRect(QPoint(0, 0), paper));
    PaintPreparedPage(p, printed.pages.first(), pixelsPerMm);
    p.restore();
    p.setPen(QColor(0x80, 0x8A, 0x96));
    p.drawRect(QRectF(0.5, 0.5, paper.width() + 1, paper.height() + 1));
    p.end();
    image.setDevicePixelRatio(Scale);
    return image;
}

// The withdrawal form of that screen, prepared by the report engine as the print step sends it to
// the printer.
QImage PrintedWithdrawalForm()
{
    // Declared first, so that the screen's own date and the Now() passed to the report both give 3
    // March 2025, 08:10.
    TPictureTime time(WithdrawalTime);
    // Never shown: it serves only to produce the record through the same steps a user takes.
    TfrmRitiri screen;
    FillWithdrawal(screen);
    TReport report = TReport::Load(ReportTemplates::WithdrawalForm);
    FillFormReport(report, TFormKind::Withdrawal, screen.record(), Now());
    return PrintedPage(PrepareReport(report));
}

// The sample register's labels, as the register grid hands them to the label screen.
QList<TLabelItem> SampleLabels()
{
    // One label per article, in register order, with code and type. Both the label screen and the
    // printed sheet use this list, so the two pictures agree.
    QList<TLabelItem> items;
    for (const TSchedaMateriale &r : SampleRegister())
        items.append({LoadFieldText(r.Codice), LoadFieldText(r.Tipo)});
    return items;
}

// Those labels on a 3 x 7 sheet from the fourth place, as they are printed.
QImage PrintedLabelSheet()
{
    // Seven labels from place 4 take places 4 to 10 of 21. They fit on one sheet, which matters
    // because PrintedPage draws only the first page. The start must match the position typed into
    // the label screen in GuideShots.
    return PrintedPage(PrepareLabels(SampleLabels(), SheetLabelFormats().first(), 4));
}

// The summary a return ends with, as the return screen fills it.
QImage OperationSummary()
{
    // The second sample carries its withdrawal only in the status text, so the separate person,
    // date and time fields are filled in here with the same values. CompletedOperation then turns
    // the record into the operation the dialog is built with.
    TSchedaMateriale r = SampleRegister().value(1);
    StoreFieldText(r.PersonaRit, QStringLiteral("Luca Ferrari"));
    StoreFieldText(r.DataRit, QStringLiteral("03/03/2025"));
    StoreFieldText(r.OraRit, QStringLiteral("08:45"));
    StoreFieldText(r.PersonaRic, QStringLiteral("Luca Ferrari"));
    // Capital MM is the month and small mm the minutes, so ReturnTime becomes 07/03/2025 and
    // 17:20.
    StoreFieldText(r.DataRic, ReturnTime.toString(QStringLiteral("dd/MM/yyyy")));
    StoreFieldText(r.OraRic, ReturnTime.toString(QStringLiteral("HH:mm")));
    return Shot<TfrmRiepilogo_Operazione>([](TfrmRiepilogo_Operazione &d) { d.btnOK()->setFocus(); },
                                          CompletedOperation(r));
}

// Loads the opening topic, the one under which this picture itself appears in the guide.
QImage GuideWindow()
{
    return Shot<TfrmGuida>([](TfrmGuida &g) {
        const TGuideText t = GuideText(GuideTopic::Avvio);
        g.ShowTopic(t.title, t.body);
    });
}

} // namespace

// Each entry gives the topic, the caption, the text of the paragraph to follow and the function
// that makes the picture. Building the list renders nothing. Several entries share a topic and a
// paragraph text, so keep them in reading order. The paragraph text must occur in the topic
// exactly as written here, and an empty one places the picture at the end.
QList<TGuideShot> GuideShots()
{
    return {
        {GuideTopic::Avvio, "La schermata di accesso: digitare la password e premere OK", "password",
         [] { return Shot<TfrmPassword>(); }},
        {GuideTopic::Avvio, "La schermata iniziale con le tre aree di lavoro", "tre aree di lavoro",
         [] { return Shot<TfrmAvvio>(); }},
        {GuideTopic::Avvio, "La guida in linea, aperta dal punto interrogativo di ogni schermata", "", GuideWindow},
        {GuideTopic::Avvio, "La finestra delle informazioni sul programma", "", [] { return Shot<TfrmInfo>(); }},
        {GuideTopic::Schedario, "Lo schedario dei materiali con la scheda di un articolo", "Per ogni articolo",
         RegisterCard},
        {GuideTopic::Schedario, "La ricerca: le parti di dati da cercare, in uno o pi\u00F9 campi", "\"Trova\"",
         SearchFilters},
        {GuideTopic::Schedario, "I risultati della ricerca, da stampare o da richiamare con un doppio clic",
         "\"Trova\"", SearchResults},
        {GuideTopic::Schedario, "I documenti allegati a una scheda", "\"Allega file\"", AttachmentDialog},
        {GuideTopic::Schedario, "L'elenco degli articoli non prelevabili", "triangolo giallo",
         [] { return Shot<TfrmRiepSmarrite>(); }},
        {GuideTopic::Operazioni, "Il menu delle operazioni: scegliere ritiro o riconsegna", "tipo di operazione",
         [] { return Shot<TfrmMenuOperazioni>(); }},
        {GuideTopic::Operazioni, "Il ritiro di un articolo: persona, data e ora, poi \"Applica e chiudi\"",
         "\"Seleziona articolo\"",
         [] { return OperationScreen<TfrmRitiri>(0, &TfrmRitiri::impRitiroClick, "Anna Moretti", WithdrawalTime); }},
        {GuideTopic::Operazioni, "Il modulo di ritiro stampato con \"Stampa modulo\", da far firmare",
         "\"Stampa modulo\"", PrintedWithdrawalForm},
        {GuideTopic::Operazioni, "La riconsegna di un articolo ritirato", "\"Stampa modulo\"",
         [] {
             // Sample 1 is the one whose status is already withdrawn, and the name is that of the
             // person who withdrew it.
             return OperationScreen<TfrmRiconsegne>(1, &TfrmRiconsegne::impRiconsegnaClick, "Luca Ferrari", ReturnTime);
         }},
        {GuideTopic::Operazioni,
         "Il riepilogo ritiro e riconsegna materiali: con \"OK\" l'operazione entra nello storico", "\"Stampa modulo\"",
         OperationSummary},
        {GuideTopic::Esportazione, "Lo schedario nella griglia di esportazione: l'icona di Excel crea il file",
         "Il pulsante di esportazione", [] { return Shot<TfrmExpChiavi>(); }},
        {GuideTopic::Etichette,
         "La stampa delle etichette: il formato, la posizione della prima etichetta e l'anteprima del foglio",
         "\"Stampa etichette\"",
         [] {
             // The labels are passed as a constructor argument after `fill`, so the screen has
             // them before the position is typed.
             return Shot<TfrmEtichette>(
                 [](TfrmEtichette &d) {
                     d.txtPosizioneIniziale()->setText(QStringLiteral("4"));
                     d.cboFormato()->setFocus();
                 },
                 SampleLabels());
         }},
        {GuideTopic::Etichette, "Un foglio da 21 etichette stampato dalla quarta posizione", "\"Stampa etichette\"",
         PrintedLabelSheet},
        {GuideTopic::Storico,
         "La richiesta del riepilogo: l'anno, poi giorno e mese della data di inizio e della data di fine "
         "dell'intervallo (dal 01 Marzo al 31 Marzo 2025)",
         "\"Visualizza riepilogo\"", HistoryQuery},
        {GuideTopic::Storico,
         "Il riepilogo delle operazioni dal 01/03/2025 al 31/03/2025, in ordine alfabetico di tipo di articolo",
         "\"Visualizza riepilogo\"", HistoryResults},
    };
}

// A failed picture does not stop the others: its caption goes into `failures`, when given, and the
// returned list is simply shorter. Because the program folder changes during the run, nothing else
// should be using the program's data meanwhile.
QList<TGuidePicture> RenderGuidePictures(QStringList *failures)
{
    QList<TGuidePicture> pictures;
    // Deletes the folder with the sample data when the function ends, so it has to live until the
    // last picture is made.
    QTemporaryDir folder;
    const QString previous = ProgramFolder();
    SetProgramFolder(folder.path());
    // The two writers share one failure entry, and if the register fails the history is not
    // written. The pictures are still attempted, since some need no stored data.
    try {
        WriteSampleRegister();
        WriteSampleHistory();
    } catch (const std::exception &) {
        if (failures)
            *failures << QStringLiteral("sample register");
    }
    for (const TGuideShot &shot : GuideShots()) {
        QImage image;
        // An exception leaves `image` null, so a screen that throws and one that yields no picture
        // are handled by the same check below.
        try {
            image = shot.render();
        } catch (const std::exception &) {
        }
        if (image.isNull()) {
            if (failures)
                *failures << QString::fromUtf8(shot.caption);
            continue;
        }
        pictures << TGuidePicture{shot.topic, QString::fromUtf8(shot.caption), QString::fromUtf8(shot.after), image};
    }
    // Done before `folder` goes out of scope, so the program is never left pointing at a deleted
    // directory.
    SetProgramFolder(previous);
    return pictures;
}
