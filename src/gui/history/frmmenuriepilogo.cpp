/*
 * Lets the user pick a year and a day and month for each end of an interval, then opens the
 * summary of the operations in it. The constructor builds the controls from one table and installs
 * this object as their event filter; that filter turns key and focus events into calls to the
 * field handlers. Each showing by the program resets the fields to today. On request the field
 * texts go unparsed to CheckHistoryRequest, whose result carries either the two dates for the
 * summary dialog or a message and the field to return to. The year is typed once and mirrored into
 * two labels, which are sent with the request too.
 */
#include "gui/history/frmmenuriepilogo.h"

#include "gui/kit/controltable.h"
#include "gui/kit/dialogs.h"
#include "gui/guide/frmguida.h"
#include "gui/kit/messagebox.h"
#include "gui/kit/screenkit.h"
#include "gui/kit/accessibleroles.h"
#include "gui/kit/screens.h"
#include "core/base/fileerror.h"
#include "core/base/services.h"
#include "gui/history/frmriepilogo.h"
#include "core/history/historyquery.h"
#include "core/history/daterules.h"
#include "core/records/materialrecord.h"
#include "core/text/fieldtext.h"
#include "gui/register/frmriep.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>

namespace {
const QColor LightBlue = Argb(0xFF99B4CF);
const QColor DarkCyan(0x00, 0x8B, 0x8B);

// Qt reports the main key as Key_Return and the keypad's as Key_Enter, so both are tested.
bool IsEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Qt delivers Shift+Tab as Key_Backtab, not as Key_Tab with a modifier; testing Key_Tab alone
// would block moving backwards.
bool IsFocusKey(int key)
{
    // Tab and Shift+Tab keep moving between the controls, as on every screen.
    return key == Qt::Key_Tab || key == Qt::Key_Backtab;
}
} // namespace

// The order matters: BuildControls fills the member pointers, and every step after it dereferences
// them.
TfrmMenuRiepilogo::TfrmMenuRiepilogo(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMenuRiepilogo"));
    m_panContainer = SetupWorkingScreen(this, QStringLiteral(" Velmora - Storico Operazioni"), QSize(995, 692));

    using K = TControlKind;
    const QColor white = Argb(Colors::White);
    const QFont groupFont = MakeFont(QStringLiteral("Verdana"), 12, true);
    const QFont captionFont = MakeFont(QStringLiteral("Verdana"), 11);
    const QFont fieldFont = MakeFont(QStringLiteral("Verdana"), 12, true);
    const QFont yearFont = MakeFont(QStringLiteral("Verdana"), 18, true);
    // Each group's name is used both by its own row and as the parent of the rows inside it, so
    // one constant keeps the two in step.
    const QString inizio = QStringLiteral("grpDataInizio");
    const QString fine = QStringLiteral("grpDataFine");
    // Shared by the list icon's caption and the text link beside it, since both lead to the same
    // dialog.
    const QString linkText = QStringLiteral(
        "Fare clic qui per visualizzare l'elenco dei materiali non ancora riconsegnati");
    // Rows with a parent are placed relative to that group, which is why both groups use the same
    // rectangles: the day list at x 17 falls at 243 + 17 = 260 for the start and 611 + 17 = 628
    // for the end. A row's `member` receives the control it creates, and `buddy` names another
    // row's control, so renaming a field means renaming it there too. Background boxes come before
    // what lies on them, as Qt stacks later siblings above earlier ones. The designated
    // initialisers must keep the order in which the row type declares its fields.
    BuildControls(
        m_panContainer,
        {
            {.kind = K::Box,
             .name = "shpContainer",
             .geometry = QRect(8, 8, 977, 675),
             .gradientTop = Argb(Colors::RoyalBlue)},
            {.kind = K::Box, .name = "shpTitle", .geometry = QRect(16, 16, 961, 233)},
            {.kind = K::Picture,
             .name = "icoPolizia",
             .geometry = QRect(26, 26, 173, 214),
             .picture = "storico_foto.svg"},
            {.kind = K::Picture,
             .name = "icoIstruzioni01",
             .geometry = QRect(212, 26, 749, 210),
             .picture = "storico_istruzioni.svg",
             .caption = QStringLiteral("Storico operazioni. 1. Indicare l'anno solare da consultare. 2. Scegliere "
                                       "dagli elenchi il giorno e il mese di inizio e di fine intervallo. 3. Premere "
                                       "\"Visualizza riepilogo\" per vedere le operazioni di ritiro e riconsegna il cui "
                                       "ritiro cade nell'intervallo scelto.")},
            {.kind = K::Box,
             .name = "shpBody",
             .geometry = QRect(16, 256, 961, 420),
             .gradientTop = Argb(Colors::SteelBlue)},
            {.kind = K::Box, .name = "bkgIntervallo", .geometry = QRect(22, 262, 949, 164)},
            {.kind = K::Box,
             .name = "bkgAnno",
             .geometry = QRect(48, 286, 128, 115),
             .fill = LightBlue,
             .border = white,
             .borderWidth = 2},
            // Sized to its text: a caption of one pixel was never seen.
            {.kind = K::Label,
             .name = "titAnno",
             .geometry = QRect(72, 319, 0, 0),
             .text = QStringLiteral("Anno:"),
             .font = groupFont,
             .buddy = "txtAnno"},
            {.kind = K::Edit,
             .name = "txtAnno",
             .geometry = QRect(72, 338, 80, 24),
             .member = &m_txtAnno,
             .font = fieldFont,
             .alignment = Qt::AlignCenter},
            {.kind = K::HighlightFrame, .name = "effAnno", .member = &m_effAnno, .buddy = "txtAnno"},
            {.kind = K::Picture, .name = "icoFreccia", .geometry = QRect(180, 322, 35, 43), .picture = "freccia.svg"},
            {.kind = K::Box, .name = "bkgDataInizio", .geometry = QRect(228, 286, 349, 115), .fill = LightBlue},
            {.kind = K::Box, .name = "bkgDataFine", .geometry = QRect(596, 286, 349, 115), .fill = LightBlue},
            {.kind = K::Group,
             .name = inizio,
             .geometry = QRect(243, 297, 318, 86),
             .text = QStringLiteral(" Data inizio intervallo: "),
             .font = groupFont},
            {.kind = K::Group,
             .name = fine,
             .geometry = QRect(611, 297, 318, 86),
             .text = QStringLiteral(" Data fine intervallo: "),
             .font = groupFont},
            {.kind = K::Label,
             .geometry = QRect(16, 24, 70, 16),
             .parent = inizio,
             .text = QStringLiteral("Giorno:"),
             .font = captionFont,
             .buddy = "txtGiornoInizio"},
            {.kind = K::Label,
             .geometry = QRect(96, 24, 70, 16),
             .parent = inizio,
             .text = QStringLiteral("Mese:"),
             .font = captionFont,
             .buddy = "txtMeseInizio"},
            {.kind = K::Label,
             .geometry = QRect(16, 24, 70, 16),
             .parent = fine,
             .text = QStringLiteral("Giorno:"),
             .font = captionFont,
             .buddy = "txtGiornoFine"},
            {.kind = K::Label,
             .geometry = QRect(96, 24, 70, 16),
             .parent = fine,
             .text = QStringLiteral("Mese:"),
             .font = captionFont,
             .buddy = "txtMeseFine"},
            {.kind = K::DropDown,
             .name = "txtGiornoInizio",
             .geometry = QRect(17, 42, 72, 24),
             .member = &m_txtGiornoInizio,
             .parent = inizio,
             .font = fieldFont,
             .items = DayItems()},
            {.kind = K::DropDown,
             .name = "txtMeseInizio",
             .geometry = QRect(97, 42, 128, 24),
             .member = &m_txtMeseInizio,
             .parent = inizio,
             .font = fieldFont,
             .items = MonthNames()},
            {.kind = K::DropDown,
             .name = "txtGiornoFine",
             .geometry = QRect(17, 42, 72, 24),
             .member = &m_txtGiornoFine,
             .parent = fine,
             .font = fieldFont,
             .items = DayItems()},
            {.kind = K::DropDown,
             .name = "txtMeseFine",
             .geometry = QRect(97, 42, 128, 24),
             .member = &m_txtMeseFine,
             .parent = fine,
             .font = fieldFont,
             .items = MonthNames()},
            {.kind = K::HighlightFrame,
             .name = "effGiornoInizio",
             .member = &m_effGiornoInizio,
             .buddy = "txtGiornoInizio"},
            {.kind = K::HighlightFrame, .name = "effMeseInizio", .member = &m_effMeseInizio, .buddy = "txtMeseInizio"},
            {.kind = K::HighlightFrame, .name = "effGiornoFine", .member = &m_effGiornoFine, .buddy = "txtGiornoFine"},
            {.kind = K::HighlightFrame, .name = "effMeseFine", .member = &m_effMeseFine, .buddy = "txtMeseFine"},
            // Navy, as the operation screens' year: white was hardly seen on the light blue.
            {.kind = K::Label,
             .name = "lblAnnoInizio",
             .geometry = QRect(234, 42, 80, 26),
             .member = &m_lblAnnoInizio,
             .parent = inizio,
             .text = QStringLiteral("ANNO"),
             .font = yearFont,
             .color = Argb(Colors::Navy)},
            {.kind = K::Label,
             .name = "lblAnnoFine",
             .geometry = QRect(234, 42, 80, 26),
             .member = &m_lblAnnoFine,
             .parent = fine,
             .text = QStringLiteral("ANNO"),
             .font = yearFont,
             .color = Argb(Colors::Navy)},
            {.kind = K::Button,
             .name = "btnRiepilogo",
             .geometry = QRect(370, 444, 258, 45),
             .picture = "barra_riepilogo.svg",
             .member = &m_btnRiepilogo,
             .caption = QStringLiteral("Visualizza riepilogo")},
            {.kind = K::Button,
             .name = "cmdWeb",
             .geometry = QRect(228, 528, 45, 46),
             .picture = "lista_icona.svg",
             .member = &m_cmdWeb,
             .caption = linkText},
            {.kind = K::Link,
             .name = "lnkWeb",
             .geometry = QRect(282, 542, 0, 0),
             .member = &m_lnkWeb,
             .text = linkText},
            {.kind = K::Button,
             .name = "btnGuida",
             .geometry = QRect(34, 620, 258, 45),
             .picture = "barra_guida.svg",
             .member = &m_btnGuida,
             .caption = QStringLiteral("Guida")},
            {.kind = K::Label,
             .name = "lblAttendere",
             .geometry = QRect(353, 632, 0, 0),
             .member = &m_lblAttendere,
             .text = QStringLiteral("Caricamento riepilogo in corso. Attendere..."),
             .font = MakeFont(QStringLiteral("Verdana"), 12),
             .color = DarkCyan,
             .hidden = true},
            {.kind = K::Button,
             .name = "btnChiudi",
             .geometry = QRect(698, 620, 258, 45),
             .picture = "barra_chiudi.svg",
             .member = &m_btnChiudi,
             .caption = QStringLiteral("Chiudi")},
        },
        nullptr, {});
    m_txtAnno->setContextMenuPolicy(Qt::NoContextMenu); // no pasting letters in
    // A drop changes the text without any key press, so txtAnnoKeyDown would not see it.
    m_txtAnno->setAcceptDrops(false);
    RestrictToDigits(m_txtAnno); // nor by the X11 selection's middle click
    // The four lists get identical treatment; a fifth date field would also need a place in
    // FieldOf, NextInEnterCycle and the exit branch of eventFilter.
    for (QComboBox *field : {m_txtGiornoInizio, m_txtMeseInizio, m_txtGiornoFine, m_txtMeseFine})
        SetupDateField(field);
    MarkRequired(m_txtAnno, QStringLiteral("Anno"));
    MarkRequired(m_txtGiornoInizio, QStringLiteral("Giorno di inizio intervallo"));
    MarkRequired(m_txtMeseInizio, QStringLiteral("Mese di inizio intervallo"));
    MarkRequired(m_txtGiornoFine, QStringLiteral("Giorno di fine intervallo"));
    MarkRequired(m_txtMeseFine, QStringLiteral("Mese di fine intervallo"));
    SetShortcut(m_btnGuida, QKeySequence(Qt::Key_F1));

    // Each call places its second field right after its first, so the calls must run in chain
    // order. The sequence is the same as the one Enter follows; change both together.
    setTabOrder(m_txtAnno, m_txtGiornoInizio);
    setTabOrder(m_txtGiornoInizio, m_txtMeseInizio);
    setTabOrder(m_txtMeseInizio, m_txtGiornoFine);
    setTabOrder(m_txtGiornoFine, m_txtMeseFine);

    // The year's key and focus handlers are reached through eventFilter, so without this line they
    // would not run.
    m_txtAnno->installEventFilter(this);
    m_cmdWeb->installEventFilter(this);
    // The notice is built hidden and nothing else here shows it. btnRiepilogoClick takes it down
    // again when the request is refused, when the summary has been closed and when the archive
    // cannot be read.
    ShowOnMouseDown(m_btnRiepilogo, m_lblAttendere);
    connect(m_btnRiepilogo, &TPicture::clicked, this, &TfrmMenuRiepilogo::btnRiepilogoClick);
    connect(m_btnGuida, &TPicture::clicked, this, &TfrmMenuRiepilogo::btnGuidaClick);
    connect(m_btnChiudi, &TPicture::clicked, this, &TfrmMenuRiepilogo::btnChiudiClick);
    connect(m_cmdWeb, &TPicture::clicked, this, &TfrmMenuRiepilogo::cmdWebClick);
    connect(m_lnkWeb, &TTextLink::clicked, this, &TfrmMenuRiepilogo::lnkWebClick);
    // Comes last because it sets limits on fields that must already exist and be editable.
    FormCreate();
}

// Expects an editable list, since lineEdit() is null on any other. Both the list and its inner
// edit are watched: a key may reach either one, and FieldOf leads both back to the list.
void TfrmMenuRiepilogo::SetupDateField(QComboBox *field)
{
    // Twelve rows let a whole year of months open without scrolling.
    field->setMaxVisibleItems(12);
    field->view()->setStyleSheet(QStringLiteral("QAbstractItemView::item { height: 19px; }"));
    field->lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
    field->lineEdit()->setAcceptDrops(false);
    RestrictToItems(field);
    field->installEventFilter(this);
    field->lineEdit()->installEventFilter(this);
}

// Holds what is set once for the life of the screen; the values that start afresh at each showing
// belong to FormShow.
void TfrmMenuRiepilogo::FormCreate()
{
    ApplyProgramFormats();
    // The query's year, days and months take what the withdrawal's fields take.
    m_txtAnno->setMaxLength(RegisterField("AnnoRit").editLimit);
    for (QComboBox *day : {m_txtGiornoInizio, m_txtGiornoFine})
        day->lineEdit()->setMaxLength(RegisterField("GiornoRit").editLimit);
    // In Qt a maximum length also cuts text set by the program, so this limit must hold the
    // longest month name or FormShow's own value would be shortened.
    for (QComboBox *month : {m_txtMeseInizio, m_txtMeseFine})
        month->lineEdit()->setMaxLength(RegisterField("MeseRit").editLimit);
}

// Both ends receive the same day and month, so the starting interval is a single day, today.
void TfrmMenuRiepilogo::FormShow()
{
    // Read once, so that day, month and year agree even if midnight passes while the fields are
    // being filled.
    const QDate today = Now().date();
    // Pads to two digits: 5 becomes "05", 17 stays "17".
    const QString day = QStringLiteral("%1").arg(today.day(), 2, 10, QLatin1Char('0'));
    const QString month = MonthNameFromNumber(today.month());
    for (QComboBox *f : {m_txtGiornoInizio, m_txtGiornoFine, m_txtMeseInizio, m_txtMeseFine}) {
        // Clearing the index also empties the edit line of an editable list, so it must come
        // before the text is written. Afterwards no item is current and currentText() returns the
        // edit line.
        f->setCurrentIndex(-1);
        f->setEditText(f == m_txtGiornoInizio || f == m_txtGiornoFine ? day : month);
    }
    const QString year = QStringLiteral("%1").arg(today.year(), 4, 10, QLatin1Char('0'));
    // Setting the text raises no key release, so the two labels have to be written here as well.
    m_txtAnno->setText(year);
    m_lblAnnoInizio->setText(year);
    m_lblAnnoFine->setText(year);
    // When the field receives the focus, the filter's FocusIn branch shows its highlight frame.
    m_txtAnno->setFocus(Qt::OtherFocusReason);
}

void TfrmMenuRiepilogo::FormClose()
{
    // Closing the history query always leads back to the launcher.
    ReturnToLauncher(this);
}

void TfrmMenuRiepilogo::btnChiudiClick()
{
    // Goes through closeEvent, so this button and the window's own close command leave by the same
    // path.
    close();
}

void TfrmMenuRiepilogo::btnGuidaClick()
{
    OpenGuide(this, GuideTopic::Storico);
}

// Runs the request from start to finish: read the fields, have them checked, then either explain
// the refusal or show the summary.
void TfrmMenuRiepilogo::btnRiepilogoClick()
{
    // The values are matched by position: year, start day and month, end day and month, then the
    // years shown beside the start and the end. Swapping two of them would still compile, as all
    // are strings.
    const TQueryResult r = CheckHistoryRequest(
        {m_txtAnno->text(), m_txtGiornoInizio->currentText(), m_txtMeseInizio->currentText(),
         m_txtGiornoFine->currentText(), m_txtMeseFine->currentText(), m_lblAnnoInizio->text(), m_lblAnnoFine->text()});
    // Stored before the result is tested, so after a refusal these members hold whatever the check
    // returned; rely on them only once `passed` is true.
    m_dataInizio = r.dataInizio;
    m_dataFine = r.dataFine;
    // The notice goes first, so that it does not announce a loading summary behind the message.
    if (!r.passed) {
        m_lblAttendere->hide();
        if (r.plainMessage)
            ShowPlainMessage(r.message);
        else
            ShowMessageBox(r.message, TMsgType::Warning, TMsgButtons::OkCancel);
        // Stays null for TQueryField::None, in which case the focus is left where it is. A new
        // query field needs its own case here.
        QWidget *focus = nullptr;
        switch (r.focus) {
        case TQueryField::Anno: focus = m_txtAnno; break;
        case TQueryField::GiornoInizio: focus = m_txtGiornoInizio; break;
        case TQueryField::MeseInizio: focus = m_txtMeseInizio; break;
        case TQueryField::GiornoFine: focus = m_txtGiornoFine; break;
        case TQueryField::MeseFine: focus = m_txtMeseFine; break;
        case TQueryField::None: break;
        }
        if (focus)
            focus->setFocus(Qt::OtherFocusReason);
        // Keeps refused dates from reaching the summary dialog.
        return;
    }
    try {
        // The dialog is created inside the try, so a FileError thrown by its constructor is caught
        // here like one that comes out of RunModalDialog.
        RunModalDialog(new TfrmRiepilogo(this, m_dataInizio, m_dataFine));
        m_lblAttendere->hide();
    } catch (const FileError &) {
        // Only the archive's own failures: a programming error is not told as an unreachable archive.
        m_lblAttendere->hide();
        ShowPlainMessage(QStringLiteral("Attenzione: il file di archivio non risulta accessibile."));
    }
}

void TfrmMenuRiepilogo::cmdWebClick()
{
    // A click on the text link brings no mouse release on the icon, so the colour is set here too
    // and not just in eventFilter.
    m_lnkWeb->setColor(Argb(Colors::DarkBlue));
    OpenDialog<TfrmRiepDaRiconsegnare>(this);
}

void TfrmMenuRiepilogo::lnkWebClick()
{
    // Taking the icon's path keeps the colour and the dialog the same for both controls.
    cmdWebClick();
}

void TfrmMenuRiepilogo::txtAnnoEnter()
{
    m_effAnno->show();
}

// Refreshes the labels once more on leaving, which covers a change of text that came without a key
// release in the field.
void TfrmMenuRiepilogo::txtAnnoExit()
{
    m_effAnno->hide();
    txtAnnoKeyUp();
}

// Tied to the release because at the press the edit does not yet contain the new character. An
// emptied year empties both labels; their initial "ANNO" does not come back.
void TfrmMenuRiepilogo::txtAnnoKeyUp()
{
    const QString year = TrimControls(m_txtAnno->text());
    m_lblAnnoInizio->setText(year);
    m_lblAnnoFine->setText(year);
}

namespace {
// Empties a field whose text the given rule refuses, without a message: the user hears of the gap
// when the summary is requested and CheckHistoryRequest receives the empty text. The rule is a
// plain function pointer, so a lambda with captures will not fit.
void CheckOnExit(QComboBox *field, bool (*keeps)(const QString &))
{
    if (!keeps(field->currentText()))
        field->setEditText(QString());
}
} // namespace

// Hands over the day's text alone, so whether that day exists in the chosen month is not settled
// on leaving the field.
void TfrmMenuRiepilogo::txtGiornoInizioExit()
{
    CheckOnExit(m_txtGiornoInizio, QueryDayKeeps);
}

// Both month fields share one rule, as both day fields do, so the two ends of the interval accept
// the same values.
void TfrmMenuRiepilogo::txtMeseInizioExit()
{
    CheckOnExit(m_txtMeseInizio, QueryMonthKeeps);
}

void TfrmMenuRiepilogo::txtGiornoFineExit()
{
    CheckOnExit(m_txtGiornoFine, QueryDayKeeps);
}

void TfrmMenuRiepilogo::txtMeseFineExit()
{
    CheckOnExit(m_txtMeseFine, QueryMonthKeeps);
}

// Returns true to swallow the key and false to let the edit handle it. Keys not named here and not
// digits, such as Home, End or letters, are swallowed.
bool TfrmMenuRiepilogo::txtAnnoKeyDown(QKeyEvent *event)
{
    const int key = event->key();
    // Starts the Enter cycle that NextInEnterCycle continues and finally brings back to the year.
    if (IsEnter(key)) {
        m_txtGiornoInizio->setFocus(Qt::TabFocusReason);
        return true;
    }
    // Must come before the digit test, which would refuse these keys: they carry no digit as their
    // text.
    if (IsFocusKey(key) || key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_Left
        || key == Qt::Key_Right)
        return false;
    // Judges the text produced, not the key code, so keypad digits pass, as do digits typed with
    // Shift on layouts that need it. "7" is accepted, "a" is not, and Ctrl+7 is refused even if
    // its text is "7". The size is checked first because at(0) on an empty text is invalid.
    const bool digit = event->text().size() == 1 && event->text().at(0) >= QLatin1Char('0')
                       && event->text().at(0) <= QLatin1Char('9')
                       && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // The sense is reversed for the filter: true stops the key.
    return !digit;
}

// Stops every key press except Tab and Shift+Tab from reaching the list, so nothing can be typed:
// Enter moves on, and the keys accepted by IsOpenListKey open the list.
bool TfrmMenuRiepilogo::DateFieldKeyDown(QComboBox *field, QKeyEvent *event)
{
    if (IsEnter(event->key())) {
        // NextInEnterCycle returns null for a widget outside the cycle; Enter is swallowed even
        // then.
        if (QWidget *next = NextInEnterCycle(field))
            next->setFocus(Qt::TabFocusReason);
        return true;
    }
    // The list is the one way to a value, so the keyboard must reach it.
    if (IsOpenListKey(event)) {
        field->showPopup();
        return true;
    }
    return !IsFocusKey(event->key());
}

// Gives the step after each list: start day, start month, end day, end month, then the year. The
// year itself is absent because txtAnnoKeyDown makes that step, so asking for it here yields null.
QWidget *TfrmMenuRiepilogo::NextInEnterCycle(QWidget *field) const
{
    if (field == m_txtGiornoInizio)
        return m_txtMeseInizio;
    if (field == m_txtMeseInizio)
        return m_txtGiornoFine;
    if (field == m_txtGiornoFine)
        return m_txtMeseFine;
    if (field == m_txtMeseFine)
        return m_txtAnno;
    return nullptr;
}

// Accepts the list or its inner edit and returns the list, so callers need not know which of them
// received the event. Null means the object is none of the date fields.
QComboBox *TfrmMenuRiepilogo::FieldOf(QObject *watched) const
{
    for (QComboBox *f : {m_txtGiornoInizio, m_txtMeseInizio, m_txtGiornoFine, m_txtMeseFine})
        if (watched == f || watched == f->lineEdit())
            return f;
    return nullptr;
}

// Key presses are the one kind of event this screen may stop; for the rest it reacts and lets the
// control go on with its own handling. The casts rely on the event type having been tested first.
bool TfrmMenuRiepilogo::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_txtAnno) {
        if (type == QEvent::KeyPress)
            return txtAnnoKeyDown(static_cast<QKeyEvent *>(event));
        // The release also arrives for keys refused at the press; refreshing the labels then does
        // no harm, since the text has not changed.
        if (type == QEvent::KeyRelease)
            txtAnnoKeyUp();
        else if (type == QEvent::FocusIn)
            txtAnnoEnter();
        else if (type == QEvent::FocusOut)
            txtAnnoExit();
        // Returning true here would keep focus changes and releases from the edit itself.
        return false;
    }
    if (watched == m_cmdWeb) {
        // The link follows the list icon while it is held.
        if (type == QEvent::MouseButtonPress)
            m_lnkWeb->setColor(Argb(Colors::Orange));
        else if (type == QEvent::MouseButtonRelease)
            m_lnkWeb->setColor(Argb(Colors::DarkBlue));
        return false;
    }
    // Leaving is acted on for the list alone, not for its inner edit, so one departure does not
    // run the check twice.
    if (QComboBox *field = FieldOf(watched)) {
        if (type == QEvent::KeyPress)
            return DateFieldKeyDown(field, static_cast<QKeyEvent *>(event));
        // Opening the field's own list is not leaving it.
        if (watched == field && type == QEvent::FocusOut
            && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
            // FieldOf returns one of four lists, so the final else can only be the end month.
            if (field == m_txtGiornoInizio)
                txtGiornoInizioExit();
            else if (field == m_txtMeseInizio)
                txtMeseInizioExit();
            else if (field == m_txtGiornoFine)
                txtGiornoFineExit();
            else
                txtMeseFineExit();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmMenuRiepilogo::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Every showing by the program starts from today; restoring a minimised window does not.
    if (!event->spontaneous())
        FormShow();
}

// FormClose must run before the visibility test, because it is what may hide the window. If the
// screen is hidden by then, the close is accepted; if it is still visible, the close is refused
// and the screen stays open.
void TfrmMenuRiepilogo::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->setAccepted(!isVisible());
}
