#include "gui/history/frmmenuriepilogo.h"

#include "gui/kit/dialogs.h"
#include "gui/guide/frmguida.h"
#include "gui/kit/messagebox.h"
#include "gui/kit/screenkit.h"
#include "gui/kit/screens.h"
#include "core/base/services.h"
#include "gui/history/frmriepilogo.h"
#include "core/history/historyquery.h"
#include "core/history/daterules.h"
#include "core/text/fieldtext.h"
#include "gui/register/frmriep.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>

namespace {
const QColor LightBlue = Argb(0xFF99B4CF);
const QColor DarkCyan(0x00, 0x8B, 0x8B);

bool IsEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool IsFocusKey(int key)
{
    // Tab and Shift+Tab keep moving between the controls, as on every screen.
    return key == Qt::Key_Tab || key == Qt::Key_Backtab;
}
} // namespace

TfrmMenuRiepilogo::TfrmMenuRiepilogo(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMenuRiepilogo"));
    panContainer = SetupWorkingScreen(this, QStringLiteral(" Velmora - Storico Operazioni"), QSize(995, 692));
    QWidget *p = panContainer;

    shpContainer = new TRectangle(p, QStringLiteral("shpContainer"), QRect(8, 8, 977, 675), Argb(Colors::White));
    shpContainer->setGradient(Argb(Colors::RoyalBlue), Argb(Colors::White));
    shpTitle = new TRectangle(p, QStringLiteral("shpTitle"), QRect(16, 16, 961, 233), Argb(Colors::White));
    icoPolizia = new TPicture(p, QStringLiteral("icoPolizia"), QStringLiteral(":/pictures/storico_foto.svg"),
                              QRect(26, 26, 173, 214));
    icoIstruzioni01 = new TPicture(p, QStringLiteral("icoIstruzioni01"),
                                   QStringLiteral(":/pictures/storico_istruzioni.svg"), QRect(212, 26, 749, 210));
    shpBody = new TRectangle(p, QStringLiteral("shpBody"), QRect(16, 256, 961, 420), Argb(Colors::White));
    shpBody->setGradient(Argb(Colors::SteelBlue), Argb(Colors::White));
    bkgIntervallo = new TRectangle(p, QStringLiteral("bkgIntervallo"), QRect(22, 262, 949, 164), Argb(Colors::White));

    bkgAnno = new TRectangle(p, QStringLiteral("bkgAnno"), QRect(48, 286, 128, 115), LightBlue, Argb(Colors::White));
    bkgAnno->setBorder(Argb(Colors::White), 2);
    // Sized to its text: a caption of one pixel was never seen.
    titAnno = MakeLabel(p, QStringLiteral("titAnno"), QStringLiteral("Anno:"), QRect(72, 319, 0, 0),
                        MakeFont(QStringLiteral("Verdana"), 12, true));
    txtAnno = new QLineEdit(p);
    txtAnno->setObjectName(QStringLiteral("txtAnno"));
    txtAnno->setGeometry(72, 338, 80, 24);
    txtAnno->setFont(MakeFont(QStringLiteral("Verdana"), 12, true));
    txtAnno->setAlignment(Qt::AlignCenter);
    txtAnno->setContextMenuPolicy(Qt::NoContextMenu); // no pasting letters in
    txtAnno->setAcceptDrops(false);
    RestrictToDigits(txtAnno); // nor by the X11 selection's middle click
    effAnno = ApplyHighlightFrame(txtAnno, QStringLiteral("effAnno"));
    icoFreccia = new TPicture(p, QStringLiteral("icoFreccia"), QStringLiteral(":/pictures/freccia.svg"),
                              QRect(180, 322, 35, 43));

    bkgDataInizio = new TRectangle(p, QStringLiteral("bkgDataInizio"), QRect(228, 286, 349, 115), LightBlue);
    bkgDataFine = new TRectangle(p, QStringLiteral("bkgDataFine"), QRect(596, 286, 349, 115), LightBlue);
    const auto makeGroup = [p](const QString &name, const QString &title, const QRect &geometry) {
        auto *group = new QGroupBox(title, p);
        group->setObjectName(name);
        group->setGeometry(geometry);
        group->setFont(MakeFont(QStringLiteral("Verdana"), 12, true));
        return group;
    };
    grpDataInizio = makeGroup(QStringLiteral("grpDataInizio"), QStringLiteral(" Data inizio intervallo: "),
                              QRect(243, 297, 318, 86));
    grpDataFine = makeGroup(QStringLiteral("grpDataFine"), QStringLiteral(" Data fine intervallo: "),
                            QRect(611, 297, 318, 86));
    const QFont captionFont = MakeFont(QStringLiteral("Verdana"), 11);
    QList<QLabel *> captions;
    for (QGroupBox *g : {grpDataInizio, grpDataFine}) {
        captions << MakeLabel(g, QString(), QStringLiteral("Giorno:"), QRect(16, 24, 70, 16), captionFont);
        captions << MakeLabel(g, QString(), QStringLiteral("Mese:"), QRect(96, 24, 70, 16), captionFont);
    }
    txtGiornoInizio = MakeDateField(grpDataInizio, QStringLiteral("txtGiornoInizio"), QRect(17, 42, 72, 24),
                                    DayItems());
    txtMeseInizio = MakeDateField(grpDataInizio, QStringLiteral("txtMeseInizio"), QRect(97, 42, 128, 24), MonthNames());
    txtGiornoFine = MakeDateField(grpDataFine, QStringLiteral("txtGiornoFine"), QRect(17, 42, 72, 24), DayItems());
    txtMeseFine = MakeDateField(grpDataFine, QStringLiteral("txtMeseFine"), QRect(97, 42, 128, 24), MonthNames());
    captions.at(0)->setBuddy(txtGiornoInizio);
    captions.at(1)->setBuddy(txtMeseInizio);
    captions.at(2)->setBuddy(txtGiornoFine);
    captions.at(3)->setBuddy(txtMeseFine);
    effGiornoInizio = ApplyHighlightFrame(txtGiornoInizio, QStringLiteral("effGiornoInizio"));
    effMeseInizio = ApplyHighlightFrame(txtMeseInizio, QStringLiteral("effMeseInizio"));
    effGiornoFine = ApplyHighlightFrame(txtGiornoFine, QStringLiteral("effGiornoFine"));
    effMeseFine = ApplyHighlightFrame(txtMeseFine, QStringLiteral("effMeseFine"));
    const QFont yearFont = MakeFont(QStringLiteral("Verdana"), 18, true);
    // Navy, as the operation screens' year: white was hardly seen on the light blue.
    lblAnnoInizio = MakeLabel(grpDataInizio, QStringLiteral("lblAnnoInizio"), QStringLiteral("ANNO"),
                              QRect(234, 42, 80, 26), yearFont, Argb(Colors::Navy));
    lblAnnoFine = MakeLabel(grpDataFine, QStringLiteral("lblAnnoFine"), QStringLiteral("ANNO"), QRect(234, 42, 80, 26),
                            yearFont, Argb(Colors::Navy));
    lblDataInizio = MakeLabel(p, QStringLiteral("lblDataInizio"), QString(), QRect(0, 0, 100, 20));
    lblDataInizio->hide();
    lblDataFine = MakeLabel(p, QStringLiteral("lblDataFine"), QString(), QRect(0, 0, 100, 20));
    lblDataFine->hide();

    btnRiepilogo = new TPicture(p, QStringLiteral("btnRiepilogo"), QStringLiteral(":/pictures/barra_riepilogo.svg"),
                                QRect(370, 444, 258, 45), true);
    cmdWeb = new TPicture(p, QStringLiteral("cmdWeb"), QStringLiteral(":/pictures/lista_icona.svg"),
                          QRect(228, 528, 45, 46), true);
    lnkWeb = new TTextLink(
        p, QStringLiteral("lnkWeb"),
        QStringLiteral("Fare clic qui per visualizzare l'elenco dei materiali non ancora riconsegnati"),
        QPoint(282, 542));
    btnGuida = new TPicture(p, QStringLiteral("btnGuida"), QStringLiteral(":/pictures/barra_guida.svg"),
                            QRect(34, 620, 258, 45), true);
    lblAttendere = MakeLabel(p, QStringLiteral("lblAttendere"),
                             QStringLiteral("Caricamento riepilogo in corso. Attendere..."), QRect(353, 632, 1, 1),
                             MakeFont(QStringLiteral("Verdana"), 12), DarkCyan);
    lblAttendere->adjustSize();
    lblAttendere->hide();
    btnChiudi = new TPicture(p, QStringLiteral("btnChiudi"), QStringLiteral(":/pictures/barra_chiudi.svg"),
                             QRect(698, 620, 258, 45), true);

    // Captions name their fields and the pictures their words, for a screen reader.
    titAnno->setBuddy(txtAnno);
    SetCaption(btnRiepilogo, QStringLiteral("Visualizza riepilogo"));
    SetCaption(cmdWeb, lnkWeb->text());
    SetCaption(btnGuida, QStringLiteral("Guida"));
    SetCaption(btnChiudi, QStringLiteral("Chiudi"));
    SetShortcut(btnGuida, QKeySequence(Qt::Key_F1));

    setTabOrder(txtAnno, txtGiornoInizio);
    setTabOrder(txtGiornoInizio, txtMeseInizio);
    setTabOrder(txtMeseInizio, txtGiornoFine);
    setTabOrder(txtGiornoFine, txtMeseFine);

    txtAnno->installEventFilter(this);
    cmdWeb->installEventFilter(this);
    ShowOnMouseDown(btnRiepilogo, lblAttendere);
    connect(btnRiepilogo, &TPicture::clicked, this, &TfrmMenuRiepilogo::btnRiepilogoClick);
    connect(btnGuida, &TPicture::clicked, this, &TfrmMenuRiepilogo::btnGuidaClick);
    connect(btnChiudi, &TPicture::clicked, this, &TfrmMenuRiepilogo::btnChiudiClick);
    connect(cmdWeb, &TPicture::clicked, this, &TfrmMenuRiepilogo::cmdWebClick);
    connect(lnkWeb, &TTextLink::clicked, this, &TfrmMenuRiepilogo::lnkWebClick);
    FormCreate();
}

QComboBox *TfrmMenuRiepilogo::MakeDateField(QGroupBox *group, const QString &name, const QRect &geometry,
                                            const QStringList &items)
{
    auto *field = new TDropDownField(group);
    field->setObjectName(name);
    field->setGeometry(geometry);
    field->setEditable(true);
    field->setInsertPolicy(QComboBox::NoInsert);
    // Without a completer the field never rewrites "marzo" as "Marzo" when it is left.
    field->setCompleter(nullptr);
    field->setFont(MakeFont(QStringLiteral("Verdana"), 12, true));
    field->addItems(items);
    field->setCurrentIndex(-1);
    field->setMaxVisibleItems(12);
    field->view()->setStyleSheet(QStringLiteral("QAbstractItemView::item { height: 19px; }"));
    field->lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
    field->lineEdit()->setAcceptDrops(false);
    RestrictToItems(field);
    field->installEventFilter(this);
    field->lineEdit()->installEventFilter(this);
    return field;
}

void TfrmMenuRiepilogo::FormCreate()
{
    ApplyProgramFormats();
    txtAnno->setMaxLength(4);
    txtGiornoInizio->lineEdit()->setMaxLength(2);
    txtGiornoFine->lineEdit()->setMaxLength(2);
    txtMeseInizio->lineEdit()->setMaxLength(9);
    txtMeseFine->lineEdit()->setMaxLength(9);
}

void TfrmMenuRiepilogo::FormShow()
{
    const QDate today = Now().date();
    const QString day = QStringLiteral("%1").arg(today.day(), 2, 10, QLatin1Char('0'));
    const QString month = MonthNameFromNumber(today.month());
    for (QComboBox *f : {txtGiornoInizio, txtGiornoFine, txtMeseInizio, txtMeseFine}) {
        f->setCurrentIndex(-1);
        f->setEditText(f == txtGiornoInizio || f == txtGiornoFine ? day : month);
    }
    const QString year = QStringLiteral("%1").arg(today.year(), 4, 10, QLatin1Char('0'));
    txtAnno->setText(year);
    lblAnnoInizio->setText(year);
    lblAnnoFine->setText(year);
    txtAnno->setFocus(Qt::OtherFocusReason);
}

void TfrmMenuRiepilogo::FormClose()
{
    // Closing the history query always leads back to the launcher.
    ReturnToLauncher(this);
}

void TfrmMenuRiepilogo::btnChiudiClick()
{
    close();
}

void TfrmMenuRiepilogo::btnGuidaClick()
{
    OpenGuide(this, GuideTopic::Storico);
}

void TfrmMenuRiepilogo::btnRiepilogoClick()
{
    lblDataInizio->clear();
    lblDataFine->clear();
    const TQueryResult r = CheckHistoryRequest(
        {txtAnno->text(), txtGiornoInizio->currentText(), txtMeseInizio->currentText(), txtGiornoFine->currentText(),
         txtMeseFine->currentText(), lblAnnoInizio->text(), lblAnnoFine->text()});
    lblDataInizio->setText(r.dataInizio);
    lblDataFine->setText(r.dataFine);
    if (!r.passed) {
        lblAttendere->hide();
        if (r.plainMessage)
            ShowPlainMessage(r.message);
        else
            ShowMessageBox(r.message, TMsgType::Warning, TMsgButtons::OkCancel);
        QWidget *focus = nullptr;
        switch (r.focus) {
        case TQueryField::Anno: focus = txtAnno; break;
        case TQueryField::GiornoInizio: focus = txtGiornoInizio; break;
        case TQueryField::MeseInizio: focus = txtMeseInizio; break;
        case TQueryField::GiornoFine: focus = txtGiornoFine; break;
        case TQueryField::MeseFine: focus = txtMeseFine; break;
        case TQueryField::None: break;
        }
        if (focus)
            focus->setFocus(Qt::OtherFocusReason);
        return;
    }
    try {
        RunModalDialog(new TfrmRiepilogo(this, lblDataInizio->text(), lblDataFine->text()));
        lblAttendere->hide();
    } catch (const std::exception &) {
        lblAttendere->hide();
        ShowPlainMessage(QStringLiteral("Attenzione: il file di archivio non risulta accessibile."));
    }
}

void TfrmMenuRiepilogo::cmdWebClick()
{
    lnkWeb->setColor(Argb(Colors::DarkBlue));
    OpenDialog<TfrmRiepDaRiconsegnare>(this);
}

void TfrmMenuRiepilogo::lnkWebClick()
{
    cmdWebClick();
}

void TfrmMenuRiepilogo::txtAnnoEnter()
{
    effAnno->show();
}

void TfrmMenuRiepilogo::txtAnnoExit()
{
    effAnno->hide();
    txtAnnoKeyUp();
}

void TfrmMenuRiepilogo::txtAnnoKeyUp()
{
    const QString year = TrimControls(txtAnno->text());
    lblAnnoInizio->setText(year);
    lblAnnoFine->setText(year);
}

namespace {
void CheckOnExit(QComboBox *field, bool (*keeps)(const QString &))
{
    if (!keeps(field->currentText()))
        field->setEditText(QString());
}
} // namespace

void TfrmMenuRiepilogo::txtGiornoInizioExit()
{
    CheckOnExit(txtGiornoInizio, QueryDayKeeps);
}

void TfrmMenuRiepilogo::txtMeseInizioExit()
{
    CheckOnExit(txtMeseInizio, QueryMonthKeeps);
}

void TfrmMenuRiepilogo::txtGiornoFineExit()
{
    CheckOnExit(txtGiornoFine, QueryDayKeeps);
}

void TfrmMenuRiepilogo::txtMeseFineExit()
{
    CheckOnExit(txtMeseFine, QueryMonthKeeps);
}

bool TfrmMenuRiepilogo::txtAnnoKeyDown(QKeyEvent *event)
{
    const int key = event->key();
    if (IsEnter(key)) {
        txtGiornoInizio->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (IsFocusKey(key) || key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_Left
        || key == Qt::Key_Right)
        return false;
    const bool digit = event->text().size() == 1 && event->text().at(0) >= QLatin1Char('0')
                       && event->text().at(0) <= QLatin1Char('9')
                       && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    return !digit;
}

bool TfrmMenuRiepilogo::DateFieldKeyDown(QComboBox *field, QKeyEvent *event)
{
    if (IsEnter(event->key())) {
        if (QWidget *next = NextInEnterCycle(field))
            next->setFocus(Qt::TabFocusReason);
        return true;
    }
    return !IsFocusKey(event->key());
}

QWidget *TfrmMenuRiepilogo::NextInEnterCycle(QWidget *field) const
{
    if (field == txtGiornoInizio)
        return txtMeseInizio;
    if (field == txtMeseInizio)
        return txtGiornoFine;
    if (field == txtGiornoFine)
        return txtMeseFine;
    if (field == txtMeseFine)
        return txtAnno;
    return nullptr;
}

QComboBox *TfrmMenuRiepilogo::FieldOf(QObject *watched) const
{
    for (QComboBox *f : {txtGiornoInizio, txtMeseInizio, txtGiornoFine, txtMeseFine})
        if (watched == f || watched == f->lineEdit())
            return f;
    return nullptr;
}

bool TfrmMenuRiepilogo::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == txtAnno) {
        if (type == QEvent::KeyPress)
            return txtAnnoKeyDown(static_cast<QKeyEvent *>(event));
        if (type == QEvent::KeyRelease)
            txtAnnoKeyUp();
        else if (type == QEvent::FocusIn)
            txtAnnoEnter();
        else if (type == QEvent::FocusOut)
            txtAnnoExit();
        return false;
    }
    if (watched == cmdWeb) {
        // The link follows the list icon while it is held.
        if (type == QEvent::MouseButtonPress)
            lnkWeb->setColor(Argb(Colors::Orange));
        else if (type == QEvent::MouseButtonRelease)
            lnkWeb->setColor(Argb(Colors::DarkBlue));
        return false;
    }
    if (QComboBox *field = FieldOf(watched)) {
        if (type == QEvent::KeyPress)
            return DateFieldKeyDown(field, static_cast<QKeyEvent *>(event));
        // Opening the field's own list is not leaving it.
        if (watched == field && type == QEvent::FocusOut
            && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
            if (field == txtGiornoInizio)
                txtGiornoInizioExit();
            else if (field == txtMeseInizio)
                txtMeseInizioExit();
            else if (field == txtGiornoFine)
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

void TfrmMenuRiepilogo::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->setAccepted(!isVisible());
}
