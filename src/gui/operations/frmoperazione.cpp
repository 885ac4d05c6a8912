#include "gui/operations/frmoperazione.h"

#include "gui/guide/frmguida.h"
#include "gui/kit/messagebox.h"
#include "gui/kit/screenkit.h"
#include "gui/kit/screens.h"
#include "core/base/fileerror.h"
#include "core/base/services.h"
#include "core/storage/storage.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>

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

TfrmOperazione::TfrmOperazione(QWidget *parent, const TOperationKind &kind) : QWidget(parent), m_kind(kind)
{
    setObjectName(kind.objectName);
    buildControls();
    FormCreate();
}

QLineEdit *TfrmOperazione::ownPerson() const
{
    return m_kind.ownSuffix == QLatin1String("Rit") ? txtPersonaRit : txtPersonaRic;
}

void TfrmOperazione::FormCreate()
{
    ApplyProgramFormats();
    ownPerson()->setMaxLength(50);
}

void TfrmOperazione::buildControls()
{
    panContainer = SetupWorkingScreen(this, QStringLiteral(" Velmora - Registrazione Operazioni"), QSize(995, 692));
    QWidget *p = panContainer;
    QList<QWidget *> backgrounds{this, p};

    shpContainer = new TRectangle(p, QStringLiteral("shpContainer"), QRect(8, 8, 979, 676), Qt::white);
    shpContainer->setGradient(Argb(Colors::SteelBlue), Argb(Colors::White));
    icoTitolo = new TPicture(p, QStringLiteral("icoTitolo"), m_kind.titleResource, QRect(16, 16, 963, 62));
    shpScheda = new TRectangle(p, QStringLiteral("shpScheda"), QRect(24, 88, 947, 538), Argb(0xFFF7FAFD),
                               Argb(Colors::TileBorder));
    backgrounds << shpContainer << icoTitolo << shpScheda;

    // Article data: caption at the left, read-only field at the right.
    struct Row
    {
        QLineEdit **member;
        const char *name;
        const char *captionName;
        QString caption;
        int width;
    };
    const Row rows[] = {
        {&txtCodice, "txtCodice", "titCodice", QStringLiteral("Codice identificativo:"), 250},
        {&txtTipo, "txtTipo", "titTipo", QStringLiteral("Tipo articolo:"), 420},
        {&txtUtilizzo, "txtUtilizzo", "titUtilizzo", QStringLiteral("Utilizzo:"), 420},
        {&txtLuogo, "txtLuogo", "titLuogo", QStringLiteral("Luogo conservazione:"), 640},
        {&txtResponsabile, "txtResponsabile", "titResponsabile", QStringLiteral("Responsabile:"), 640},
        {&txtRecapiti, "txtRecapiti", "titRecapiti", QStringLiteral("Recapiti:"), 640},
        {&txtPersone, "txtPersone", "titPersone", QStringLiteral("Persone autorizzate al ritiro:"), 640},
    };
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
    int y = 104;
    for (const Row &row : rows) {
        QLabel *caption = MakeLabel(p, QString::fromLatin1(row.captionName), row.caption, QRect(48, y, 236, 26),
                                    captionFont, captionColour);
        backgrounds << caption;
        auto *edit = new QLineEdit(p);
        caption->setBuddy(edit);
        edit->setObjectName(QString::fromLatin1(row.name));
        edit->setGeometry(298, y, row.width, 26);
        edit->setFont(fieldFont);
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::ClickFocus);
        ApplyReadOnlyFill(edit, Argb(Colors::AliceBlue));
        *row.member = edit;
        y += 40;
    }

    // The operation's date and time group is shown; the other's controls are hidden.
    m_own = BuildDateTimeGroup(p, m_kind.ownSuffix, m_kind.nowName, m_kind.dateCaption, m_kind.timeCaption,
                               QPoint(48, 388), QPoint(538, 388));
    backgrounds << m_own.dateBox << m_own.timeBox;
    for (QLabel *l : m_own.dateBox->findChildren<QLabel *>())
        backgrounds << l;
    for (QLabel *l : m_own.timeBox->findChildren<QLabel *>())
        backgrounds << l;

    QLineEdit *person = new QLineEdit(p);
    person->setObjectName(QStringLiteral("txtPersona") + m_kind.ownSuffix);
    person->setGeometry(298, 514, 420, 28);
    person->setFont(MakeFont(QStringLiteral("Verdana"), 13, true));
    ApplyPaintedFocus(person);
    QLabel *personCaption = MakeLabel(p, QStringLiteral("titPersona") + m_kind.ownSuffix, m_kind.personCaption,
                                      QRect(48, 515, 236, 26), captionFont, captionColour);
    personCaption->setBuddy(person);
    backgrounds << personCaption;
    const bool withdrawal = m_kind.ownSuffix == QLatin1String("Rit");
    (withdrawal ? txtPersonaRit : txtPersonaRic) = person;
    (withdrawal ? txtGiornoRit : txtGiornoRic) = m_own.day;
    (withdrawal ? txtMeseRit : txtMeseRic) = m_own.month;
    (withdrawal ? txtOreRit : txtOreRic) = m_own.hour;
    (withdrawal ? txtMinutiRit : txtMinutiRic) = m_own.minute;
    (withdrawal ? lblAnnoRit : lblAnnoRic) = m_own.year;

    // The article's fields and this operation's; the rest of the record stays as read.
    m_binding.bind(&TSchedaMateriale::Codice, txtCodice);
    m_binding.bind(&TSchedaMateriale::Tipo, txtTipo);
    m_binding.bind(&TSchedaMateriale::Utilizzo, txtUtilizzo);
    m_binding.bind(&TSchedaMateriale::Luogo, txtLuogo);
    m_binding.bind(&TSchedaMateriale::Responsabile, txtResponsabile);
    m_binding.bind(&TSchedaMateriale::Recapiti, txtRecapiti);
    m_binding.bind(&TSchedaMateriale::Persone, txtPersone);
    using R = TSchedaMateriale;
    m_binding.bind(withdrawal ? &R::PersonaRit : &R::PersonaRic, person);
    m_binding.bind(withdrawal ? &R::GiornoRit : &R::GiornoRic, m_own.day);
    m_binding.bind(withdrawal ? &R::MeseRit : &R::MeseRic, m_own.month);
    m_binding.bind(withdrawal ? &R::AnnoRit : &R::AnnoRic, m_own.year);
    m_binding.bind(withdrawal ? &R::OreRit : &R::OreRic, m_own.hour);
    m_binding.bind(withdrawal ? &R::MinutiRit : &R::MinutiRic, m_own.minute);

    btnStampa = new TPicture(p, QStringLiteral("btnStampa"), QStringLiteral(":/pictures/oper_stampa.svg"),
                             QRect(486, 566, 214, 48), true);
    btnApplica = new TPicture(p, QStringLiteral("btnApplica"), QStringLiteral(":/pictures/oper_applica.svg"),
                              QRect(716, 566, 222, 48), true);

    shpInfo = new TRectangle(p, QStringLiteral("shpInfo"), QRect(16, 642, 962, 32), Argb(Colors::StatusBar));
    backgrounds << shpInfo;
    panInfo = MakeLabel(p, QStringLiteral("panInfo"), QString(), QRect(22, 650, 0, 0),
                        MakeFont(QStringLiteral("Tahoma"), 12), Qt::white);
    SetStatusText(panInfo, QStringLiteral("Pronto per archiviare una nuova scheda..."));
    RestrictToStorableText(person, panInfo);

    // The selection panel lies over the whole working area until an article is chosen.
    panAvvio = new TRectangle(p, QStringLiteral("panAvvio"), QRect(24, 88, 947, 538), Argb(0xFFF7FAFD),
                              Argb(Colors::TileBorder));
    btnSeleziona = new TPicture(panAvvio, QStringLiteral("btnSeleziona"),
                                QStringLiteral(":/pictures/oper_seleziona_foto.svg"), QRect(243, 28, 460, 360), true);
    cmdSeleziona = new TPicture(panAvvio, QStringLiteral("cmdSeleziona"),
                                QStringLiteral(":/pictures/oper_seleziona.svg"), QRect(313, 420, 320, 56), true);
    backgrounds << panAvvio;

    for (TPicture *b : {btnSeleziona, cmdSeleziona})
        SetHoverText(b, panInfo, m_kind.selectHover);
    SetHoverText(m_own.now, panInfo, QStringLiteral("Inserisci la data e l'ora corrente."));
    SetHoverText(btnStampa, panInfo, m_kind.printHover);
    SetHoverText(btnApplica, panInfo, QStringLiteral("Salva la scheda e chiudi questa finestra di lavoro."));
    for (QWidget *w : backgrounds)
        SetClearsStatus(w, panInfo);
    // The pictures' own captions name them.
    SetCaption(btnSeleziona, QStringLiteral("Seleziona articolo"));
    SetCaption(cmdSeleziona, QStringLiteral("Seleziona articolo"));
    SetCaption(btnStampa, QStringLiteral("Stampa modulo"));
    SetCaption(btnApplica, QStringLiteral("Applica e chiudi"));
    SetWindowShortcut(this, QKeySequence(Qt::Key_F1), [this] { OpenGuide(this, GuideTopic::Operazioni); });

    setTabOrder(m_own.day, m_own.month);
    setTabOrder(m_own.month, m_own.hour);
    setTabOrder(m_own.hour, m_own.minute);
    setTabOrder(m_own.minute, person);

    connect(btnSeleziona, &TPicture::clicked, this, &TfrmOperazione::btnSelezionaClick);
    connect(cmdSeleziona, &TPicture::clicked, this, &TfrmOperazione::btnSelezionaClick);
    connect(btnStampa, &TPicture::clicked, this, &TfrmOperazione::btnStampaClick);
    connect(btnApplica, &TPicture::clicked, this, &TfrmOperazione::btnApplicaClick);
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
        panAvvio->hide();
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
    panAvvio->show();
    panAvvio->raise();
    ownPerson()->setFocus();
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
    if (panAvvio->isVisible())
        return;
    // An article came with the list: typing goes to the person at once, also where the
    // window manager gave the activation elsewhere when the list closed.
    activateWindow();
    ownPerson()->setFocus(Qt::OtherFocusReason);
}

bool TfrmOperazione::focusNextPrevChild(bool next)
{
    // Under the selection panel only the person field and the panel's own pictures take the focus.
    if (panAvvio->isVisible()) {
        const QList<QWidget *> ring{ownPerson(), btnSeleziona, cmdSeleziona};
        const qsizetype at = ring.indexOf(focusWidget());
        const qsizetype to = at < 0 ? 0 : (at + (next ? 1 : ring.size() - 1)) % ring.size();
        ring.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void TfrmOperazione::btnStampaClick()
{
    OpenPrintForm();
}

TSchedaMateriale TfrmOperazione::record() const
{
    TSchedaMateriale record = m_binding.collect(NormalizedScheda(m_record));
    StoreFieldText(record.Stato, StoredStatus(record));
    return record;
}

TFormTexts TfrmOperazione::formTexts() const
{
    TFormTexts t;
    t.person = ownPerson()->text();
    t.day = m_own.day->currentText();
    t.month = m_own.month->currentText();
    t.year = m_own.year->text();
    t.hours = m_own.hour->currentText();
    t.minutes = m_own.minute->currentText();
    t.codice = txtCodice->text();
    t.tipo = txtTipo->text();
    t.utilizzo = txtUtilizzo->text();
    return t;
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
            return;
        }
    } catch (const FileError &) {
        ShowMessageBox(ArchiveAccessMessage(), TMsgType::Error, TMsgButtons::OkCancel);
        return;
    }
    // No success message follows a failure: the history lacks the operation.
    if (AfterStored(stored))
        ShowMessageBox(m_kind.successMessage, TMsgType::Information, TMsgButtons::OkCancel);
    close();
}
