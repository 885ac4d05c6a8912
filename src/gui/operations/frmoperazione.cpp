#include "gui/operations/frmoperazione.h"

#include "gui/guide/frmguida.h"
#include "gui/kit/controltable.h"
#include "gui/kit/messagebox.h"
#include "gui/kit/screenkit.h"
#include "gui/kit/accessibleroles.h"
#include "gui/kit/screens.h"
#include "core/base/fileerror.h"
#include "core/base/services.h"
#include "core/register/materiallist.h"
#include "core/storage/storage.h"
#include "core/text/fieldtext.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QShowEvent>
#include <utility>

namespace {

QString Trimmed(const QLineEdit *edit)
{
    return TrimControls(edit->text());
}

} // namespace

QString ArticleChangedMessage()
{
    return QStringLiteral("Attenzione: l'articolo \u00E8 stato modificato da un'altra postazione di lavoro."
                          "\n\r\n\rPer poter salvare la scheda \u00E8 necessario selezionare di nuovo l'articolo.");
}

QString UnknownCodeMessage(const QString &code)
{
    return QStringLiteral("Attenzione: nessun articolo ha il codice identificativo ") + code + QStringLiteral(".");
}

QString CodeNotAvailableMessage(const QString &code)
{
    return QStringLiteral("Attenzione: l'articolo con codice ") + code
           + QStringLiteral(" non \u00E8 disponibile per il ritiro.");
}

QString CodeNotWithdrawableMessage(const QString &code)
{
    return QStringLiteral("Attenzione: l'articolo con codice ") + code + QStringLiteral(" non \u00E8 prelevabile.");
}

QString CodeNotWithdrawnMessage(const QString &code)
{
    return QStringLiteral("Attenzione: l'articolo con codice ") + code + QStringLiteral(" non risulta ritirato.");
}

TfrmOperazione::TfrmOperazione(QWidget *parent, const TOperationKind &kind) : QWidget(parent), m_kind(kind)
{
    setObjectName(kind.objectName);
    buildControls();
    FormCreate();
}

QLineEdit *TfrmOperazione::ownPerson() const
{
    return m_kind.ownSuffix == QLatin1String("Rit") ? m_txtPersonaRit : m_txtPersonaRic;
}

void TfrmOperazione::FormCreate()
{
    ApplyProgramFormats();
}

void TfrmOperazione::buildControls()
{
    m_panContainer = SetupWorkingScreen(this, QStringLiteral(" Velmora - Registrazione Operazioni"), QSize(995, 692));
    QWidget *p = m_panContainer;
    using K = TControlKind;

    const QColor captionColour = Argb(0xFF2F4F4F);
    // One caption size for all rows: the largest at which the longest caption fits.
    QFont captionFont = MakeFont(QStringLiteral("Verdana"), 12, true);
    for (int px = 12; px >= 9; --px) {
        captionFont.setPixelSize(px);
        const QFontMetrics metrics(captionFont);
        if (metrics.horizontalAdvance(m_kind.personCaption) <= 236
            && metrics.horizontalAdvance(QStringLiteral("Persone autorizzate al ritiro:")) <= 236)
            break;
    }
    const QFont fieldFont = MakeFont(QStringLiteral("Verdana"), 12, true);
    auto title = [&](const char *name, const QString &text, const QRect &geometry) {
        return TFieldTitle{
            .name = name, .text = text, .geometry = geometry, .font = captionFont, .color = captionColour};
    };
    // Article data, one line a field: caption at the left naming the read-only field at the right.
    int y = 104;
    auto article = [&](QLineEdit **member, const char *name, const char *captionName, const QString &caption, int width,
                       TControlBind bind) {
        const int at = y;
        y += 40;
        return TControlRow{.kind = K::Edit,
                           .name = name,
                           .geometry = QRect(298, at, width, 26),
                           .member = member,
                           .font = fieldFont,
                           .title = title(captionName, caption, QRect(48, at, 236, 26)),
                           .bind = std::move(bind)};
    };
    using R = TSchedaMateriale;
    const QString s = m_kind.ownSuffix;
    const bool withdrawal = s == QLatin1String("Rit");
    std::vector<TControlRow> table = {
        {.kind = K::Box,
         .name = "shpContainer",
         .geometry = QRect(8, 8, 979, 676),
         .member = &m_shpContainer,
         .gradientTop = Argb(Colors::SteelBlue)},
        {.kind = K::Picture,
         .name = "icoTitolo",
         .geometry = QRect(16, 16, 963, 62),
         .picture = QFileInfo(m_kind.titleResource).fileName(),
         .member = &m_icoTitolo},
        {.kind = K::Box,
         .name = "shpScheda",
         .geometry = QRect(24, 88, 947, 538),
         .member = &m_shpScheda,
         .fill = Argb(0xFFF7FAFD),
         .border = Argb(Colors::TileBorder)},
        article(&m_txtCodice, "txtCodice", "titCodice", "Codice identificativo:", 250, m_binding.field(&R::Codice)),
        article(&m_txtTipo, "txtTipo", "titTipo", "Tipo articolo:", 420, m_binding.field(&R::Tipo)),
        article(&m_txtUtilizzo, "txtUtilizzo", "titUtilizzo", "Utilizzo:", 420, m_binding.field(&R::Utilizzo)),
        article(&m_txtLuogo, "txtLuogo", "titLuogo", "Luogo conservazione:", 640, m_binding.field(&R::Luogo)),
        article(&m_txtResponsabile, "txtResponsabile", "titResponsabile", "Responsabile:", 640,
                m_binding.field(&R::Responsabile)),
        article(&m_txtRecapiti, "txtRecapiti", "titRecapiti", "Recapiti:", 640, m_binding.field(&R::Recapiti)),
        article(&m_txtPersone, "txtPersone", "titPersone", "Persone autorizzate al ritiro:", 640,
                m_binding.field(&R::Persone)),
        // The operation's own date and time group comes from its own maker, as one row.
        {.kind = K::Custom,
         .name = "grpData" + s,
         .make =
             [this](QWidget *panel) {
                 m_own = BuildDateTimeGroup(panel, m_kind.ownSuffix, m_kind.nowName, m_kind.dateCaption,
                                            m_kind.timeCaption, QPoint(48, 388), QPoint(538, 388));
                 return m_own.dateBox;
             }},
        {.kind = K::Edit,
         .name = QStringLiteral("txtPersona") + s,
         .geometry = QRect(298, 514, 420, 28),
         .member = withdrawal ? &m_txtPersonaRit : &m_txtPersonaRic,
         .font = MakeFont(QStringLiteral("Verdana"), 13, true),
         .title = TFieldTitle{.name = QStringLiteral("titPersona") + s,
                              .text = m_kind.personCaption,
                              .geometry = QRect(48, 515, 236, 26),
                              .font = captionFont,
                              .color = captionColour},
         .bind = m_binding.field(withdrawal ? &R::PersonaRit : &R::PersonaRic),
         .required = true},
        // The pictures' own captions name them.
        {.kind = K::Button,
         .name = "btnStampa",
         .geometry = QRect(486, 566, 214, 48),
         .picture = "oper_stampa.svg",
         .hover = m_kind.printHover,
         .member = &m_btnStampa,
         .caption = QStringLiteral("Stampa modulo")},
        {.kind = K::Button,
         .name = "btnApplica",
         .geometry = QRect(716, 566, 222, 48),
         .picture = "oper_applica.svg",
         .hover = QStringLiteral("Salva la scheda e chiudi questa finestra di lavoro."),
         .member = &m_btnApplica,
         .caption = QStringLiteral("Applica e chiudi")},
        StatusBarRow(&m_shpInfo),
        StatusTextRow(&m_panInfo),
        // The selection panel lies over the whole working area until an article is chosen.
        {.kind = K::Box,
         .name = "panAvvio",
         .geometry = QRect(24, 88, 947, 538),
         .member = &m_panAvvio,
         .fill = Argb(0xFFF7FAFD),
         .border = Argb(Colors::TileBorder)},
        {.kind = K::Button,
         .name = "btnSeleziona",
         .geometry = QRect(243, 28, 460, 360),
         .picture = "oper_seleziona_foto.svg",
         .hover = m_kind.selectHover,
         .member = &m_btnSeleziona,
         .parent = "panAvvio",
         .caption = QStringLiteral("Seleziona articolo")},
        {.kind = K::Button,
         .name = "cmdSeleziona",
         .geometry = QRect(313, 420, 320, 56),
         .picture = "oper_seleziona.svg",
         .hover = m_kind.selectHover,
         .member = &m_cmdSeleziona,
         .parent = "panAvvio",
         .caption = QStringLiteral("Seleziona articolo")},
        // A scanner types the code and Enter here.
        {.kind = K::Edit,
         .name = "txtScansione",
         .geometry = QRect(440, 490, 230, 26),
         .hover = QStringLiteral("Leggi o digita il codice identificativo dell'articolo e premi Invio."),
         .member = &m_txtScansione,
         .parent = "panAvvio",
         .font = fieldFont,
         .title = TFieldTitle{.name = "lblScansione",
                              .text = QStringLiteral("Codice articolo:"),
                              .geometry = QRect(283, 490, 150, 26),
                              .font = captionFont,
                              .color = captionColour,
                              .alignment = Qt::AlignRight | Qt::AlignVCenter}},
    };

    // The group boxes and their captions empty the status line like the other backgrounds.
    std::vector<QWidget *> backgrounds{this, p};
    BuildControls(p, table, &m_panInfo, backgrounds);
    for (QWidget *w : QList<QWidget *>{m_own.dateBox, m_own.timeBox} + m_own.dateBox->findChildren<QWidget *>()
                          + m_own.timeBox->findChildren<QWidget *>())
        if (qobject_cast<QGroupBox *>(w) || qobject_cast<QLabel *>(w))
            SetClearsStatus(w, m_panInfo);
    SetHoverText(m_own.now, m_panInfo, QStringLiteral("Inserisci la data e l'ora corrente."));

    QLineEdit *own = ownPerson();
    for (QLineEdit *edit :
         {m_txtCodice, m_txtTipo, m_txtUtilizzo, m_txtLuogo, m_txtResponsabile, m_txtRecapiti, m_txtPersone}) {
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::ClickFocus);
        ApplyReadOnlyFill(edit, Argb(Colors::AliceBlue));
    }
    ApplyPaintedFocus(own);
    ApplyPaintedFocus(m_txtScansione);
    SetEnterAction(m_txtScansione, [this] { txtScansioneEnter(); });
    RestrictToStorableText(own, m_panInfo);
    (withdrawal ? m_txtGiornoRit : m_txtGiornoRic) = m_own.day;
    (withdrawal ? m_txtMeseRit : m_txtMeseRic) = m_own.month;
    (withdrawal ? m_txtOreRit : m_txtOreRic) = m_own.hour;
    (withdrawal ? m_txtMinutiRit : m_txtMinutiRic) = m_own.minute;
    (withdrawal ? m_lblAnnoRit : m_lblAnnoRic) = m_own.year;

    // This operation's date and time; the rest of the record stays as read.
    m_binding.bind(withdrawal ? &R::GiornoRit : &R::GiornoRic, m_own.day);
    m_binding.bind(withdrawal ? &R::MeseRit : &R::MeseRic, m_own.month);
    m_binding.bind(withdrawal ? &R::AnnoRit : &R::AnnoRic, m_own.year);
    m_binding.bind(withdrawal ? &R::OreRit : &R::OreRic, m_own.hour);
    m_binding.bind(withdrawal ? &R::MinutiRit : &R::MinutiRic, m_own.minute);

    SetWindowShortcut(this, QKeySequence(Qt::Key_F1), [this] { OpenGuide(this, GuideTopic::Operazioni); });

    setTabOrder(m_own.day, m_own.month);
    setTabOrder(m_own.month, m_own.hour);
    setTabOrder(m_own.hour, m_own.minute);
    setTabOrder(m_own.minute, own);

    m_panAvvio->installEventFilter(this);
    connect(m_btnSeleziona, &TPicture::clicked, this, &TfrmOperazione::btnSelezionaClick);
    connect(m_cmdSeleziona, &TPicture::clicked, this, &TfrmOperazione::btnSelezionaClick);
    connect(m_btnStampa, &TPicture::clicked, this, &TfrmOperazione::btnStampaClick);
    connect(m_btnApplica, &TPicture::clicked, this, &TfrmOperazione::btnApplicaClick);
}

void TfrmOperazione::BindField(QComboBox *field, TDateFieldHandlers handlers)
{
    // While the screen is destroyed its focused field loses the focus after the member that
    // owns the handlers is gone: the handlers run only while the screen is still that member.
    const QMetaObject *member = metaObject();
    const QObject *self = this;
    auto alive = [self, member] { return self->metaObject() == member; };
    BindDateField(field, {[alive, h = handlers.keyDown](QKeyEvent *e) { return alive() && h(e); },
                          [alive, h = handlers.canFocus] {
                              if (alive())
                                  h();
                          },
                          [alive, h = handlers.exit] {
                              if (alive())
                                  h();
                          }});
}

bool TfrmOperazione::FieldKeyDown(QComboBox *field, QKeyEvent *event)
{
    // Enter runs day -> month -> hour -> minute -> person.
    QWidget *next = ownPerson();
    const QList<QComboBox *> chain = m_own.fields();
    const int at = int(chain.indexOf(field));
    if (at >= 0 && at + 1 < chain.size())
        next = chain.at(at + 1);
    return DateFieldKeyDown(field, event, next);
}

void TfrmOperazione::NowClick()
{
    FillNow(m_own, Now());
}

void TfrmOperazione::ApplyListChoice(const TfrmRiepBase::TResult &choice)
{
    if (choice.chosen) {
        m_record = m_kind.start(choice.chosen->record, Now().toString(QStringLiteral("yyyy")));
        m_position = choice.chosen->position;
        m_binding.show(m_record);
        NameDateGroup(m_own); // the year came with the choice
        m_panAvvio->hide();
    }
    if (choice.registerRead)
        NowClick();
}

void TfrmOperazione::PersonEnter()
{
    // The Enter chain closes into a ring.
    m_own.day->setFocus(Qt::TabFocusReason);
}

void TfrmOperazione::FormShow()
{
    ShowSelectionPanel();
}

void TfrmOperazione::ShowSelectionPanel()
{
    m_panAvvio->show();
    m_panAvvio->raise();
    // Typing must not go into a field the panel covers: a scanner's code goes to the panel's
    // own code field.
    m_txtScansione->clear();
    m_txtScansione->setFocus(Qt::OtherFocusReason);
}

void TfrmOperazione::CoverWorkingArea(bool covered)
{
    // What the panel covers is hidden with it: it takes no focus and no screen reader reports
    // it as showing. Controls hidden for their own reasons stay hidden.
    if (covered) {
        const QRect area = m_panAvvio->geometry();
        for (QWidget *w : m_panContainer->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (w != m_panAvvio && !w->isHidden() && area.contains(w->geometry())) {
                w->hide();
                m_covered.append(w);
            }
    } else {
        for (const QPointer<QWidget> &w : std::exchange(m_covered, {}))
            if (w)
                w->show();
    }
}

bool TfrmOperazione::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_panAvvio) {
        if (event->type() == QEvent::Show)
            CoverWorkingArea(true);
        else if (event->type() == QEvent::Hide)
            CoverWorkingArea(false);
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmOperazione::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Restoring a minimised window is not a showing.
    if (!event->spontaneous())
        FormShow();
}

void TfrmOperazione::FormClose()
{
    // Both operation screens lead back to the launcher, not to the menu.
    ReturnToLauncher(this);
}

void TfrmOperazione::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->setAccepted(!isVisible());
}

void TfrmOperazione::btnSelezionaClick()
{
    OpenSelectionList();
    FocusAfterSelection();
}

void TfrmOperazione::FocusAfterSelection()
{
    // Also where the window manager gave the activation elsewhere when the list closed.
    activateWindow();
    if (m_panAvvio->isVisible()) {
        m_txtScansione->setFocus(Qt::OtherFocusReason);
        m_txtScansione->selectAll();
        return;
    }
    // An article was chosen: typing goes to the person at once.
    ownPerson()->setFocus(Qt::OtherFocusReason);
}

void TfrmOperazione::RefuseScan(const QString &message)
{
    ShowMessageBox(message, TMsgType::Warning, TMsgButtons::OkCancel);
    FocusAfterSelection();
}

void TfrmOperazione::txtScansioneEnter()
{
    const QString code = TrimControls(m_txtScansione->text());
    if (code.isEmpty())
        return;
    QList<TChosenRecord> found;
    try {
        found = FindRecordsByCode(code);
    } catch (const FileError &cause) {
        RefuseScan(ArchiveAccessMessage(cause));
        return;
    }
    // The list's own checks: the withdrawal list keeps the available cards, the return list the
    // withdrawn ones.
    const bool withdrawal = m_kind.expectedStatus == TExpectedStatus::Available;
    const TListFilter filter = withdrawal ? TListFilter::Available : TListFilter::Withdrawn;
    QList<TChosenRecord> kept;
    for (const TChosenRecord &card : found)
        if (ListKeeps(filter, card.record))
            kept << card;
    if (found.isEmpty()) {
        RefuseScan(UnknownCodeMessage(code));
        return;
    }
    if (kept.isEmpty()) {
        if (!withdrawal)
            RefuseScan(CodeNotWithdrawnMessage(code));
        else if (ListKeeps(TListFilter::NotWithdrawable, found.last().record))
            RefuseScan(CodeNotWithdrawableMessage(code));
        else
            RefuseScan(CodeNotAvailableMessage(code));
        return;
    }
    if (found.size() == 1) {
        // As the list hands back its line: the card as read now, date and time filled anew.
        ApplyListChoice({true, kept.first()});
    } else {
        // Several cards share the code: the user chooses among them on the screen's own list.
        const QString folded = FoldedCode(code);
        OpenSelectionList([folded](const TSchedaMateriale &r) { return CodeMatches(r, folded); });
    }
    FocusAfterSelection();
}

bool TfrmOperazione::focusNextPrevChild(bool next)
{
    // Under the selection panel only the panel's own controls take the focus.
    if (m_panAvvio->isVisible()) {
        const QList<QWidget *> ring{m_txtScansione, m_btnSeleziona, m_cmdSeleziona};
        const qsizetype at = ring.indexOf(focusWidget());
        const qsizetype to = at < 0 ? 0 : (at + (next ? 1 : ring.size() - 1)) % ring.size();
        ring.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void TfrmOperazione::btnStampaClick()
{
    // No form for an article that is not chosen (the panel is up).
    if (m_panAvvio->isVisible())
        return;
    OpenPrintForm();
}

TSchedaMateriale TfrmOperazione::record() const
{
    TSchedaMateriale record = m_binding.collect(NormalizedScheda(m_record));
    StoreFieldText(record.Stato, StoredStatus(record));
    return record;
}

bool TfrmOperazione::checkEntries()
{
    // No current item in any drop-down field.
    for (QComboBox *c : m_own.fields())
        DateFieldCanFocus(c);
    const TEntryCheckResult check = CheckDateTimeEntry({m_own.day->currentText(), m_own.month->currentText(),
                                                        m_own.hour->currentText(), m_own.minute->currentText(),
                                                        m_own.year->text()},
                                                       m_kind.wording);
    // The composed date and time go into the record with the fields they come from.
    const bool withdrawal = m_kind.ownSuffix == QLatin1String("Rit");
    if (!check.timeText.isEmpty())
        StoreFieldText(withdrawal ? m_record.OraRit : m_record.OraRic, check.timeText);
    if (!check.dateText.isEmpty())
        StoreFieldText(withdrawal ? m_record.DataRit : m_record.DataRic, check.dateText);
    if (!check.passed) {
        if (check.plainMessage)
            ShowPlainMessage(check.message);
        else
            ShowMessageBox(check.message, TMsgType::Warning, TMsgButtons::OkCancel);
        QComboBox *focus = check.focus == TDateField::Month    ? m_own.month
                           : check.focus == TDateField::Hour   ? m_own.hour
                           : check.focus == TDateField::Minute ? m_own.minute
                                                               : m_own.day;
        focus->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (Trimmed(ownPerson()).isEmpty()) {
        ShowMessageBox(m_kind.personMessage, TMsgType::Warning, TMsgButtons::OkCancel);
        ownPerson()->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void TfrmOperazione::btnApplicaClick()
{
    if (!checkEntries())
        return;
    const TSchedaMateriale stored = record();
    try {
        // Only an article chosen on the list has a position to write at.
        if (!m_position)
            throw FileError(TFileFault::Seek, "no article chosen");
        // Written only if no other workstation has changed the article since it was selected. A return
        // also needs the very withdrawal it read: returned and withdrawn again elsewhere is a change.
        const QString statoRead = m_kind.expectedStatus == TExpectedStatus::NotAvailable ? LoadFieldText(m_record.Stato)
                                                                                         : QString();
        const bool written = RegisterStore().rewriteIfStill(
            *m_position - 1,
            {LoadFieldText(m_record.Scheda), LoadFieldText(stored.Codice), m_kind.expectedStatus, statoRead}, stored);
        if (!written) {
            ShowMessageBox(ArticleChangedMessage(), TMsgType::Warning, TMsgButtons::OkCancel);
            // The advice is to select the article again: the screen goes back to its start, and
            // the refused article has no position left to write at nor a form to print.
            m_position.reset();
            ShowSelectionPanel();
            return;
        }
    } catch (const FileError &cause) {
        if (!OutcomeUnknown(cause)) {
            ShowMessageBox(ArchiveAccessMessage(cause), TMsgType::Error, TMsgButtons::OkCancel);
        } else if (m_kind.ownSuffix == QLatin1String("Rit")) {
            ShowMessageBox(
                OutcomeUnknownMessage(
                    cause,
                    QStringLiteral("Attenzione: non \u00E8 possibile sapere se il ritiro \u00E8 stato registrato in "
                                   "archivio."),
                    QStringLiteral("Prima di ripeterlo, verificare nell'elenco degli articoli ritirati se l'articolo "
                                   "\"%1\" risulta ritirato.")
                        .arg(LoadFieldText(stored.Codice))),
                TMsgType::Error, TMsgButtons::OkCancel);
        } else {
            ShowMessageBox(
                OutcomeUnknownMessage(
                    cause,
                    QStringLiteral("Attenzione: non \u00E8 possibile sapere se la riconsegna \u00E8 stata registrata "
                                   "in archivio."),
                    QStringLiteral("Prima di ripeterla, verificare nell'elenco degli articoli ritirati se l'articolo "
                                   "\"%1\" vi compare ancora e, nello storico delle operazioni, se l'operazione "
                                   "\u00E8 stata registrata: se l'articolo non \u00E8 pi\u00F9 ritirato ma "
                                   "l'operazione manca nello storico, annotarne i dati per l'amministratore.")
                        .arg(LoadFieldText(stored.Codice))),
                TMsgType::Error, TMsgButtons::OkCancel);
        }
        return;
    }
    // No success message follows a failure: the history lacks the operation.
    if (AfterStored(stored))
        ShowMessageBox(m_kind.successMessage, TMsgType::Information, TMsgButtons::OkCancel);
    close();
}
