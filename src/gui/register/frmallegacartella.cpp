#include "gui/register/frmallegacartella.h"

#include "gui/kit/dialogs.h"
#include "gui/kit/messagebox.h"
#include "gui/kit/screenkit.h"
#include "core/base/services.h"
#include "gui/kit/windowgradient.h"
#include "core/register/attachments.h"
#include "core/storage/storage.h"
#include "core/text/fieldtext.h"
#include "gui/register/frmriep.h"
#include "gui/register/frmtrovaschedario.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr QSize ClientSize(634, 534);
constexpr QSize PanelSize(609, 503);
constexpr int FrameTops[3] = {80, 200, 320};

const QString OverwriteQuestion = QStringLiteral(
    "Attenzione: nella cartella dei documenti allegati \u00E8 presente un file con lo stesso nome.\r\n\r\n"
    "Si vuole sovrascrivere il file esistente?");
const QString NameTooLongMessage = QStringLiteral(
    "Attenzione: il nome del file scelto \u00E8 troppo lungo per essere registrato nella scheda "
    "(al massimo 250 caratteri).\n\r\n\rRinominare il file con un nome pi\u00F9 breve e sceglierlo "
    "di nuovo.");
const QString NameCharactersMessage = QStringLiteral(
    "Attenzione: il nome del file scelto contiene caratteri che non possono essere registrati nella "
    "scheda.\n\r\n\rRinominare il file usando lettere, cifre e segni di uso comune e sceglierlo di "
    "nuovo.");

QString Ordinal(int slot)
{
    return QString::number(slot + 1) + QStringLiteral("\u00B0");
}

} // namespace

TfrmAllegaCartella::TfrmAllegaCartella(QWidget *opener) : QDialog(opener)
{
    ApplyProgramFormats();
    panContainer = SetupDialogScreen(this, QStringLiteral(" Allega file"), ClientSize, PanelSize,
                                     QColor(0x72, 0xA1, 0xC8));
    ApplyVerticalGradient(this, QColor(0x72, 0xA1, 0xC8), Argb(Colors::White));
    QWidget *p = panContainer;

    shpSfondo = new TRectangle(p, QStringLiteral("shpSfondo"), QRect(8, 8, 593, 433), Argb(Colors::White));
    imgLogo = new TPicture(p, QStringLiteral("imgLogo"), QStringLiteral(":/pictures/allega_logo.svg"),
                           QRect(20, 20, 543, 49));

    std::array<TRectangle **, 3> frames = {&shpFile01, &shpFile02, &shpFile03};
    std::array<QLabel **, 3> fileLabels = {&lblFile01, &lblFile02, &lblFile03};
    std::array<QLineEdit **, 3> files = {&txtFile01, &txtFile02, &txtFile03};
    std::array<TPicture **, 3> clears = {&imgCancella01, &imgCancella02, &imgCancella03};
    std::array<QPushButton **, 3> browses = {&btnSfoglia01, &btnSfoglia02, &btnSfoglia03};
    std::array<QPushButton **, 3> opens = {&btnApri01, &btnApri02, &btnApri03};
    std::array<QLabel **, 3> descLabels = {&lblDesc01, &lblDesc02, &lblDesc03};
    std::array<QLineEdit **, 3> descs = {&txtDesc01, &txtDesc02, &txtDesc03};

    const QFont labelFont = MakeFont(QStringLiteral("Verdana"), 12);
    const QFont fieldFont = MakeFont(QStringLiteral("Verdana"), 12, true);
    for (int i = 0; i < 3; ++i) {
        const QString nn = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        const int top = FrameTops[i];
        *frames[i] = new TRectangle(p, QStringLiteral("shpFile") + nn, QRect(16, top, 577, 113), Argb(Colors::White));
        (*frames[i])->setGradient(QColor(0xA8, 0xCA, 0xE5), Argb(Colors::White));
        *fileLabels[i] = MakeLabel(p, QStringLiteral("lblFile") + nn,
                                   QStringLiteral("Nome ") + Ordinal(i) + QStringLiteral(" file allegato:"),
                                   QRect(28, top + 10, 0, 0), labelFont);

        auto *file = new QLineEdit(p);
        file->setObjectName(QStringLiteral("txtFile") + nn);
        file->setGeometry(28, top + 28, 338, 22);
        file->setFont(fieldFont);
        file->setReadOnly(true);
        file->setStyleSheet(QStringLiteral("QLineEdit { color: #808080; }"));
        *files[i] = file;
        (*fileLabels[i])->setBuddy(file);

        *clears[i] = new TPicture(p, QStringLiteral("imgCancella") + nn, QStringLiteral(":/pictures/cancella.svg"),
                                  QRect(370, top + 28, 22, 22), true);
        *browses[i] = MakeDialogButton(p, QStringLiteral("btnSfoglia") + nn, QStringLiteral("Sfoglia..."),
                                       QRect(400, top + 24, 86, 28));
        *opens[i] = MakeDialogButton(p, QStringLiteral("btnApri") + nn, QStringLiteral("Apri"),
                                     QRect(494, top + 24, 86, 28));
        (*opens[i])->setEnabled(false);

        *descLabels[i] = MakeLabel(p, QStringLiteral("lblDesc") + nn,
                                   QStringLiteral("Descrizione ") + Ordinal(i) + QStringLiteral(" file allegato:"),
                                   QRect(28, top + 60, 0, 0), labelFont);
        auto *desc = new QLineEdit(p);
        desc->setObjectName(QStringLiteral("txtDesc") + nn);
        desc->setGeometry(28, top + 78, 552, 22);
        desc->setFont(fieldFont);
        RestrictToStorableText(desc);
        *descs[i] = desc;
        (*descLabels[i])->setBuddy(desc);
        SetCaption(*clears[i], QStringLiteral("Cancella ") + (*fileLabels[i])->text().chopped(1).toLower());
    }

    btnAnnulla = MakeDialogButton(p, QStringLiteral("btnAnnulla"), QStringLiteral("Annulla"), QRect(312, 456, 126, 32));
    btnApplica = MakeDialogButton(p, QStringLiteral("btnApplica"), QStringLiteral("Applica e chiudi"),
                                  QRect(447, 456, 154, 32));
    lblMemory = new QLabel(p);
    lblMemory->setObjectName(QStringLiteral("lblMemory"));
    lblMemory->hide();

    // Slot by slot: name, "Sfoglia...", "Apri", description; then apply, then cancel.
    QList<QWidget *> order;
    for (int i = 0; i < 3; ++i)
        order << *files[i] << *browses[i] << *opens[i] << *descs[i];
    order << btnApplica << btnAnnulla;
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(btnSfoglia01, &QPushButton::clicked, this, &TfrmAllegaCartella::btnSfoglia01Click);
    connect(btnSfoglia02, &QPushButton::clicked, this, &TfrmAllegaCartella::btnSfoglia02Click);
    connect(btnSfoglia03, &QPushButton::clicked, this, &TfrmAllegaCartella::btnSfoglia03Click);
    connect(btnApri01, &QPushButton::clicked, this, &TfrmAllegaCartella::btnApri01Click);
    connect(btnApri02, &QPushButton::clicked, this, &TfrmAllegaCartella::btnApri02Click);
    connect(btnApri03, &QPushButton::clicked, this, &TfrmAllegaCartella::btnApri03Click);
    connect(imgCancella01, &TPicture::clicked, this, &TfrmAllegaCartella::imgCancella01Click);
    connect(imgCancella02, &TPicture::clicked, this, &TfrmAllegaCartella::imgCancella02Click);
    connect(imgCancella03, &TPicture::clicked, this, &TfrmAllegaCartella::imgCancella03Click);
    connect(txtFile01, &QLineEdit::textChanged, this, &TfrmAllegaCartella::txtFile01Change);
    connect(txtFile02, &QLineEdit::textChanged, this, &TfrmAllegaCartella::txtFile02Change);
    connect(txtFile03, &QLineEdit::textChanged, this, &TfrmAllegaCartella::txtFile03Change);
    connect(btnApplica, &QPushButton::clicked, this, &TfrmAllegaCartella::btnApplicaClick);
    connect(btnAnnulla, &QPushButton::clicked, this, &TfrmAllegaCartella::btnAnnullaClick);
}

std::array<TfrmAllegaCartella::TSlot, 3> TfrmAllegaCartella::slotControls() const
{
    return {{{txtFile01, txtDesc01, btnApri01}, {txtFile02, txtDesc02, btnApri02}, {txtFile03, txtDesc03, btnApri03}}};
}

void TfrmAllegaCartella::browse(int slot)
{
    const QString chosen = ChooseFileToOpen(this, QLatin1String(AttachDialogTitle), QLatin1String(AttachDialogFilter));
    if (chosen.isEmpty())
        return;
    const QString name = QFileInfo(chosen).fileName();
    // The record keeps the name in a 250-character Windows-1252 field: a name it
    // would cut or change could never be opened again.
    switch (CheckAttachmentName(name)) {
    case TNameProblem::TooLong: ShowMessageBox(NameTooLongMessage, TMsgType::Warning, TMsgButtons::OkCancel); return;
    case TNameProblem::BadCharacters:
        ShowMessageBox(NameCharactersMessage, TMsgType::Warning, TMsgButtons::OkCancel);
        return;
    case TNameProblem::None: break;
    }
    QLineEdit *field = slotControls()[slot].file;
    // The chosen name is in the slot while the overwrite question is asked.
    const QString previous = field->text();
    field->setText(name);
    // A document that was not stored is never shown as attached.
    const auto failed = [field, previous] {
        field->setText(previous);
        ShowMessageBox(ArchiveAccessMessage(), TMsgType::Error, TMsgButtons::OkCancel);
    };
    TDocumentStore &documents = DocumentStore();
    try {
        documents.prepare();
        if (documents.contains(name)) {
            // On No the slot refers to the document already stored.
            if (ShowMessageBox(OverwriteQuestion, TMsgType::Confirmation, TMsgButtons::YesNo) != TMsgResult::Yes)
                return;
            // Copying a document onto itself would only risk it.
            if (documents.isStoredFile(name, chosen))
                return;
        }
        documents.store(name, chosen);
    } catch (const FileError &) {
        failed();
    }
}

void TfrmAllegaCartella::openDocument(int slot)
{
    const QString name = TrimControls(slotControls()[slot].file->text());
    // The register is shared: a stored name pointing elsewhere opens nothing.
    if (!IsPlainAttachmentName(name))
        return;
    QString path;
    try {
        path = DocumentStore().fileToOpen(name);
    } catch (const FileError &) {
        // Only a server fails here; a missing document opens nothing, as on the files.
        ShowMessageBox(ArchiveAccessMessage(), TMsgType::Error, TMsgButtons::OkCancel);
        return;
    }
    if (!path.isEmpty())
        TMisc::Open(QLatin1Char('"') + path + QLatin1Char('"'));
}

void TfrmAllegaCartella::clearSlot(int slot)
{
    slotControls()[slot].file->clear();
}

void TfrmAllegaCartella::fileNameChanged(int slot)
{
    const TSlot s = slotControls()[slot];
    s.apri->setEnabled(!TrimControls(s.file->text()).isEmpty());
}

void TfrmAllegaCartella::btnApplicaClick()
{
    if (TrimControls(lblMemory->text()) != QLatin1String(SchedarioChiaviMark))
        return;
    const auto all = slotControls();
    TSlots applied;
    for (int i = 0; i < 3; ++i) {
        applied.files[i] = TrimControls(all[i].file->text());
        applied.descs[i] = TrimControls(all[i].desc->text());
    }
    m_applied = applied;
    accept();
}

void TfrmAllegaCartella::setSlots(const TSlots &given)
{
    const auto all = slotControls();
    for (int i = 0; i < 3; ++i) {
        all[i].file->setText(TrimControls(given.files[i]));
        all[i].desc->setText(TrimControls(given.descs[i]));
    }
}

void TfrmAllegaCartella::btnAnnullaClick()
{
    reject();
}
