#include "gui/register/frmtrovaschedario.h"

#include "core/base/fileerror.h"
#include "gui/kit/messagebox.h"
#include "gui/kit/screenkit.h"
#include "gui/register/frmriep.h"
#include "gui/register/materiallistview.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr QSize ClientSize(862, 560);
constexpr QSize PanelSize(833, 529);
const QColor DarkCyan(0x00, 0x8B, 0x8B);
const QColor LightBlue(0xAD, 0xD8, 0xE6);

struct TFilterField
{
    const char *edit;
    const char *label;
    QRect labelRect;
    int editWidth;
};

// Left column x 144, right column x 488; the last two rows span both columns.
const TFilterField FilterFields[10] = {
    {"txtCodice", "Codice identificativo:", QRect(144, 112, 320, 19), 320},
    {"txtTipo", "Tipo articolo:", QRect(488, 112, 320, 19), 320},
    {"txtUtilizzo", "Utilizzo:", QRect(144, 174, 320, 19), 320},
    {"txtStato", "Stato attuale:", QRect(488, 174, 320, 19), 320},
    {"txtDuplicati", "Caratteristiche:", QRect(144, 236, 320, 19), 320},
    {"txtLuogo", "Luogo conservazione:", QRect(488, 236, 320, 19), 320},
    {"txtResponsabile", "Responsabile:", QRect(144, 298, 320, 19), 320},
    {"txtRecapiti", "Recapiti:", QRect(488, 298, 320, 19), 320},
    {"txtPersone", "Persone autorizzate al ritiro:", QRect(144, 360, 664, 19), 664},
    {"txtNote", "Note:", QRect(144, 417, 664, 19), 664},
};

QString TrovateText(int count)
{
    return QStringLiteral("Il presente riepilogo contiene ") + QString::number(count) + QStringLiteral(" schede.");
}

} // namespace

TfrmTrovaSchedario_Chiavi::TfrmTrovaSchedario_Chiavi(QWidget *opener) : QDialog(opener)
{
    ApplyProgramFormats();
    panContainer = SetupDialogScreen(this, QStringLiteral(" Trova materiali in schedario"), ClientSize, PanelSize,
                                     Argb(Colors::SteelBlue));
    ApplyDialogGradient(this);

    // ---- Filter panel, in front at first -----------------------------------------
    // Beside the results panel, scrolling with it on a small display.
    panAvvio = new QWidget(panContainer->parentWidget());
    panAvvio->setObjectName(QStringLiteral("panAvvio"));
    panAvvio->setGeometry(
        QRect(QPoint((ClientSize.width() - PanelSize.width()) / 2, (ClientSize.height() - PanelSize.height()) / 2),
              PanelSize));
    shpSpiega = new TRectangle(panAvvio, QStringLiteral("shpSpiega"), QRect(8, 8, 817, 78), Argb(Colors::White));
    imgSpiega = new TPicture(panAvvio, QStringLiteral("imgSpiega"), QStringLiteral(":/pictures/trova_spiega.svg"),
                             QRect(18, 15, 771, 62));
    shpSfondoCampi = new TRectangle(panAvvio, QStringLiteral("shpSfondoCampi"), QRect(8, 96, 817, 382),
                                    Argb(Colors::White));
    shpSfondoCampi->setGradient(LightBlue, Argb(Colors::White));
    icoTrova01 = new TPicture(panAvvio, QStringLiteral("icoTrova01"), QStringLiteral(":/pictures/trova_icona.svg"),
                              QRect(24, 112, 98, 350));

    std::array<QLineEdit **, 10> edits = {&txtCodice, &txtTipo,         &txtUtilizzo, &txtStato,   &txtDuplicati,
                                          &txtLuogo,  &txtResponsabile, &txtRecapiti, &txtPersone, &txtNote};
    for (int i = 0; i < 10; ++i) {
        const TFilterField &field = FilterFields[i];
        lblCampo[i] = MakeLabel(panAvvio, QStringLiteral("lblCampo%1").arg(i + 1, 2, 10, QLatin1Char('0')),
                                QString::fromUtf8(field.label), field.labelRect,
                                MakeFont(QStringLiteral("Verdana"), 12));
        auto *edit = new QLineEdit(panAvvio);
        edit->setObjectName(QLatin1String(field.edit));
        edit->setGeometry(field.labelRect.x(), field.labelRect.y() + 21, field.editWidth, 22);
        edit->setFont(MakeFont(QStringLiteral("Verdana"), 12, true));
        *edits[i] = edit;
        lblCampo[i]->setBuddy(edit);
        effCampo[i] = ApplyHighlightFrame(edit, QStringLiteral("effCampo%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    }
    const auto all = fields();
    for (int i = 0; i < 10; ++i) {
        SetEnterNext(all[i], all[(i + 1) % 10]);
        if (i > 0)
            setTabOrder(all[i - 1], all[i]);
    }

    btnAnnulla = MakeDialogButton(panAvvio, QStringLiteral("btnAnnulla"), QStringLiteral("Chiudi"),
                                  QRect(8, 488, 150, 30));
    btnCerca = MakeDialogButton(panAvvio, QStringLiteral("btnCerca"), QStringLiteral("Cerca"),
                                QRect(675, 488, 150, 30));
    lblAttendere = MakeLabel(panAvvio, QStringLiteral("lblAttendere"),
                             QStringLiteral("Ricerca schede in corso. Attendere..."), QRect(177, 494, 480, 20),
                             MakeFont(QStringLiteral("Verdana"), 12), DarkCyan);
    lblAttendere->hide();
    lblConta = MakeLabel(panAvvio, QStringLiteral("lblConta"), QStringLiteral("0"), QRect(0, 0, 40, 16));
    lblConta->hide();
    lblMemory = MakeLabel(panAvvio, QStringLiteral("lblMemory"), QString(), QRect(0, 0, 120, 16));
    lblMemory->hide();
    ShowOnMouseDown(btnCerca, lblAttendere);

    // ---- Results panel, shown after a search ----------------------------------------
    const TListPanelControls c = BuildListPanel(
        panContainer, 273, QStringLiteral("Fare doppio clic su una voce in elenco per richiamare la scheda"), 593);
    imgLogo = c.imgLogo;
    icoIstruzioni = c.icoIstruzioni01;
    icoIstruzioni->setObjectName(QStringLiteral("icoIstruzioni"));
    shpLente = c.shpLente;
    imgLente = c.imgLente;
    shpSfondo = c.shpSfondo;
    txtTrova = c.txtTrova;
    btnTrova = c.btnTrova;
    shpLista = c.shpLista;
    lstRecords = c.lstRecords;
    lblRigo03 = c.lblRigo03;
    btnChiudi = c.btnChiudi;
    btnStampa = c.btnStampa;
    lblTrovate = MakeLabel(panContainer, QStringLiteral("lblTrovate"),
                           QStringLiteral("Il presente riepilogo contiene 0 schede"), QRect(168, 494, 497, 22),
                           MakeFont(QStringLiteral("Verdana"), 12), DarkCyan);
    lblTrovate->setAlignment(Qt::AlignCenter);
    setTabOrder(txtNote, txtTrova);
    setTabOrder(txtTrova, btnTrova);
    setTabOrder(btnTrova, lstRecords);
    setTabOrder(lstRecords, btnStampa);
    setTabOrder(btnStampa, btnChiudi);
    panContainer->hide();

    connect(btnCerca, &QPushButton::clicked, this, &TfrmTrovaSchedario_Chiavi::btnCercaClick);
    connect(btnAnnulla, &QPushButton::clicked, this, &TfrmTrovaSchedario_Chiavi::btnAnnullaClick);
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmTrovaSchedario_Chiavi::btnChiudiClick);
    connect(btnTrova, &QPushButton::clicked, this, &TfrmTrovaSchedario_Chiavi::btnTrovaClick);
    connect(btnStampa, &QPushButton::clicked, this, &TfrmTrovaSchedario_Chiavi::btnStampaClick);
    connect(lstRecords, &TMaterialListView::listDoubleClicked, this, &TfrmTrovaSchedario_Chiavi::lstRecordsDblClick);
}

std::array<QLineEdit *, 10> TfrmTrovaSchedario_Chiavi::fields() const
{
    return {txtCodice, txtTipo,         txtUtilizzo, txtStato,   txtDuplicati,
            txtLuogo,  txtResponsabile, txtRecapiti, txtPersone, txtNote};
}

TSearchFilters TfrmTrovaSchedario_Chiavi::filters() const
{
    TSearchFilters out;
    const auto all = fields();
    for (int i = 0; i < 10; ++i)
        out[i] = all[i]->text();
    return out;
}

void TfrmTrovaSchedario_Chiavi::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmTrovaSchedario_Chiavi::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TfrmTrovaSchedario_Chiavi::FormShow()
{
    m_lastFindText.clear();
    txtTrova->clear();
    txtCodice->setFocus();
}

void TfrmTrovaSchedario_Chiavi::btnCercaClick()
{
    const TSearchFilters current = filters();
    const int filled = CountFilledFilters(current);
    lblConta->setText(QString::number(filled));
    bool failed = false;
    const TSearchMatcher matcher(current, filled);
    const QStringList lines = ReadListLines([&](const TSchedaMateriale &r) { return matcher.keeps(r); }, &failed);
    lstRecords->setLines(lines);
    if (failed) {
        // The filter panel stays in front; the notice stays until the screen closes.
        ShowPlainMessage(ArchiveAccessMessage());
        return;
    }
    lblTrovate->setText(TrovateText(lstRecords->count()));
    panContainer->show();
    panAvvio->hide();
    txtTrova->clear();
    txtTrova->setFocus();
}

void TfrmTrovaSchedario_Chiavi::btnAnnullaClick()
{
    reject();
}

void TfrmTrovaSchedario_Chiavi::btnChiudiClick()
{
    reject();
}

void TfrmTrovaSchedario_Chiavi::btnTrovaClick()
{
    FindInListView(lstRecords, txtTrova->text(), m_lastFindText);
}

void TfrmTrovaSchedario_Chiavi::btnStampaClick()
{
    PrintListView(lstRecords, QStringLiteral("Schedario materiali"), this);
}

void TfrmTrovaSchedario_Chiavi::lstRecordsDblClick()
{
    try {
        const TSearchFilters current = filters();
        const int filled = lblConta->text().trimmed().toInt();
        const bool marked = TrimControls(lblMemory->text()) == QLatin1String(SchedarioChiaviMark);
        const TSearchMatcher matcher(current, filled);
        // The file is read again with the filters of the search: a record changed
        // meanwhile no longer matches and is not loaded.
        FindRecordsByLine(
            lstRecords->selectedText(), [&](const TSchedaMateriale &r) { return matcher.keeps(r); },
            [&](const TSchedaMateriale &record, int position) {
                if (marked)
                    m_result.chosen = TChosenRecord{record, position};
            });
    } catch (const FileError &) {
        // Any failure closes the screen without a message.
    }
    accept();
}

void TfrmTrovaSchedario_Chiavi::FormClose()
{
    lstRecords->clearLines();
    lblAttendere->hide();
}
