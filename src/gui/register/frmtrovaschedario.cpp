/*
 * Runs a two-step search over the material register in one dialog. Two panels share the same
 * place: the filter panel collects ten texts, and a successful search swaps it for the list of
 * matching lines. The filter texts and m_filledFilters outlive the swap, because a double-click
 * builds the same matcher again to read the chosen record from the file. In ForCard mode that
 * record is left in m_result for the opener, and closing the dialog empties the list.
 */
#include "gui/register/frmtrovaschedario.h"

#include "core/base/fileerror.h"
#include "gui/kit/controltable.h"
#include "gui/kit/dialogparts.h"
#include "gui/kit/messagebox.h"
#include "gui/kit/screenkit.h"
#include "gui/register/materiallistview.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr QSize ClientSize(862, 560);
constexpr QSize PanelSize(833, 529);
const QColor DarkCyan(0x00, 0x8B, 0x8B);
const QColor LightBlue(0xAD, 0xD8, 0xE6);

// One label and edit pair. The edit has no rectangle of its own: its position is worked out from
// labelRect.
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
    m_panContainer = SetupDialogScreen(this, QStringLiteral(" Trova materiali in schedario"), ClientSize, PanelSize,
                                       Argb(Colors::SteelBlue));
    ApplyDialogGradient(this);

    // ---- Filter panel, in front at first -----------------------------------------
    // Beside the results panel, on the panel's own holder, scrolling with it on a small display.
    using K = TControlKind;
    const QString filter = QStringLiteral("panAvvio");
    const QFont labelFont = MakeFont(QStringLiteral("Verdana"), 12);
    // Integer division centres the panel at x (862 - 833) / 2 = 14 and y (560 - 529) / 2 = 15.
    std::vector<TControlRow> filterRows = {
        {.kind = K::Panel,
         .name = filter,
         .geometry = QRect(
             QPoint((ClientSize.width() - PanelSize.width()) / 2, (ClientSize.height() - PanelSize.height()) / 2),
             PanelSize),
         .member = &m_panAvvio},
        {.kind = K::Box, .name = "shpSpiega", .geometry = QRect(8, 8, 817, 78), .parent = filter},
        {.kind = K::Picture,
         .name = "imgSpiega",
         .geometry = QRect(18, 15, 771, 62),
         .picture = "trova_spiega.svg",
         .parent = filter,
         .caption = QStringLiteral("Ricerca materiali in archivio. Scrivere parte del testo cercato in uno o pi\u00F9 "
                                   "campi e premere \"Cerca\".")},
        {.kind = K::Box,
         .name = "shpSfondoCampi",
         .geometry = QRect(8, 96, 817, 382),
         .gradientTop = LightBlue,
         .parent = filter},
        {.kind = K::Picture,
         .name = "icoTrova01",
         .geometry = QRect(24, 112, 98, 350),
         .picture = "trova_icona.svg",
         .parent = filter},
    };
    // The index ties the parts together: entry i of FilterFields belongs to m_fields[i], which the
    // named accessors and filters() read by number, so reordering the table alone would put texts
    // under the wrong filter. For i = 0 the label is at y 112, the edit at y 133 and the frame is
    // effCampo01.
    for (int i = 0; i < 10; ++i) {
        const TFilterField &field = FilterFields[i];
        const QString nn = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        const QString edit = QLatin1String(field.edit);
        filterRows.push_back({.kind = K::Label,
                              .name = QStringLiteral("lblCampo") + nn,
                              .geometry = field.labelRect,
                              .parent = filter,
                              .text = QString::fromUtf8(field.label),
                              .font = labelFont,
                              .buddy = edit});
        filterRows.push_back({.kind = K::Edit,
                              .name = edit,
                              .geometry = QRect(field.labelRect.x(), field.labelRect.y() + 21, field.editWidth, 22),
                              .member = &m_fields[i],
                              .parent = filter,
                              .font = MakeFont(QStringLiteral("Verdana"), 12, true)});
        // The frame row gives no geometry or parent; buddy names the edit it belongs to.
        filterRows.push_back({.kind = K::HighlightFrame,
                              .name = QStringLiteral("effCampo") + nn,
                              .member = &m_frames[i],
                              .buddy = edit});
    }
    filterRows.insert(
        filterRows.end(),
        {
            DialogButtonRow("btnAnnulla", QStringLiteral("Chiudi"), QRect(8, 488, 150, 30), &m_btnAnnulla, filter),
            DialogButtonRow("btnCerca", QStringLiteral("Cerca"), QRect(675, 488, 150, 30), &m_btnCerca, filter),
            {.kind = K::Label,
             .name = "lblAttendere",
             .geometry = QRect(177, 494, 480, 20),
             .member = &m_lblAttendere,
             .parent = filter,
             .text = QStringLiteral("Ricerca schede in corso. Attendere..."),
             .font = labelFont,
             .color = DarkCyan,
             .hidden = true},
        });
    BuildControls(m_panContainer->parentWidget(), filterRows, nullptr, {});
    // Enter runs in a ring, since (9 + 1) % 10 leads from the last field back to the first, while
    // the tab order set here is an open chain from 0 to 9. The field pointers are null before
    // BuildControls, so this loop has to follow it.
    for (int i = 0; i < 10; ++i) {
        SetEnterNext(m_fields[i], m_fields[(i + 1) % 10]);
        if (i > 0)
            setTabOrder(m_fields[i - 1], m_fields[i]);
    }
    // btnCercaClick reads the register before it returns, so the waiting notice is tied to the
    // mouse press, which comes before the click.
    ShowOnMouseDown(m_btnCerca, m_lblAttendere);

    // ---- Results panel, shown after a search ----------------------------------------
    std::vector<TControlRow> resultRows = ListPanelRows(
        m_list, QStringLiteral("icoIstruzioni"), 273,
        QStringLiteral("Fare doppio clic su una voce in elenco per richiamare la scheda"), 593);
    resultRows.push_back({.kind = K::Label,
                          .name = "lblTrovate",
                          .geometry = QRect(168, 494, 497, 22),
                          .member = &m_lblTrovate,
                          .text = QStringLiteral("Il presente riepilogo contiene 0 schede"),
                          .font = labelFont,
                          .color = DarkCyan,
                          .alignment = Qt::AlignCenter});
    // The find field is highlighted like the other lists' find fields.
    resultRows.push_back({.kind = K::HighlightFrame, .name = "effTrova", .buddy = "txtTrova"});
    BuildControls(m_panContainer, resultRows, nullptr, {});
    WireListPanel(m_list);
    // The tab chain goes on from the last filter field into the results. Qt skips hidden widgets,
    // so one chain serves both panels.
    setTabOrder(txtNote(), m_list.txtTrova);
    setTabOrder(m_list.txtTrova, m_list.btnTrova);
    setTabOrder(m_list.btnTrova, m_list.lstRecords);
    setTabOrder(m_list.lstRecords, m_list.btnStampa);
    setTabOrder(m_list.btnStampa, m_list.btnChiudi);
    m_panContainer->hide();

    connect(m_btnCerca, &QPushButton::clicked, this, &TfrmTrovaSchedario_Chiavi::btnCercaClick);
    connect(m_btnAnnulla, &QPushButton::clicked, this, &TfrmTrovaSchedario_Chiavi::btnAnnullaClick);
    connect(m_list.btnChiudi, &QPushButton::clicked, this, &TfrmTrovaSchedario_Chiavi::btnChiudiClick);
    connect(m_list.btnTrova, &QPushButton::clicked, this, &TfrmTrovaSchedario_Chiavi::btnTrovaClick);
    connect(m_list.btnStampa, &QPushButton::clicked, this, &TfrmTrovaSchedario_Chiavi::btnStampaClick);
    connect(m_list.lstRecords, &TMaterialListView::listDoubleClicked, this,
            &TfrmTrovaSchedario_Chiavi::lstRecordsDblClick);
}

TSearchFilters TfrmTrovaSchedario_Chiavi::filters() const
{
    TSearchFilters out;
    for (int i = 0; i < 10; ++i)
        out[i] = m_fields[i]->text();
    return out;
}

void TfrmTrovaSchedario_Chiavi::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Qt can send a show event more than once, for example after the window is minimised. The flag
    // keeps FormShow from clearing the find text and moving the focus again.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmTrovaSchedario_Chiavi::done(int result)
{
    // accept() and reject() both end in done(), so the cleanup runs on each way out. It empties
    // the list, so anything needed from the selected line must be read before the dialog is
    // closed.
    FormClose();
    QDialog::done(result);
}

void TfrmTrovaSchedario_Chiavi::FormShow()
{
    m_lastFindText.clear();
    m_list.txtTrova->clear();
    txtCodice()->setFocus();
}

void TfrmTrovaSchedario_Chiavi::btnCercaClick()
{
    const TSearchFilters current = filters();
    const int filled = CountFilledFilters(current);
    m_filledFilters = filled;
    bool failed = false;
    std::exception_ptr cause;
    const TSearchMatcher matcher(current, filled);
    // setLines sorts what it is given, so a row number in the list does not tell where the record
    // stands in the file; the double-click looks the record up by its text instead. The list is
    // filled before the failure flag is tested.
    m_list.lstRecords->setLines(ReadListLineBuffer([&](const TSchedaMateriale &r) { return matcher.keeps(r); }, &failed,
                                                   matcher.partsWithListLine(), &cause));
    if (failed) {
        // The filter panel stays in front; the notice stays until the screen closes.
        ShowPlainMessage(ArchiveAccessMessage(cause));
        return;
    }
    // No match is not a failure: the results panel still opens, with a count of 0.
    m_lblTrovate->setText(TrovateText(m_list.lstRecords->count()));
    // The find field takes the focus last, once its panel is visible and the one holding the
    // pressed button is hidden.
    m_panContainer->show();
    m_panAvvio->hide();
    m_list.txtTrova->clear();
    m_list.txtTrova->setFocus();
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
    // m_lastFindText is passed by reference and kept between clicks, so each find gets the
    // previous text together with the selected row. An empty list only brings up a message.
    FindInListView(m_list.lstRecords, m_list.txtTrova->text(), m_lastFindText);
}

void TfrmTrovaSchedario_Chiavi::btnStampaClick()
{
    // Prints the lines held by the list, in their sorted order, without reading the register
    // again.
    PrintListView(m_list.lstRecords, QStringLiteral("Schedario materiali"), this);
}

void TfrmTrovaSchedario_Chiavi::lstRecordsDblClick()
{
    try {
        const TSearchFilters current = filters();
        // The count stored by the search is used again, so this matcher gets the same number as
        // the one that filled the list.
        const int filled = m_filledFilters;
        const bool marked = m_mode == TMode::ForCard;
        const TSearchMatcher matcher(current, filled);
        // The file is read again with the filters of the search: a record changed
        // meanwhile no longer matches and is not loaded.
        FindRecordsByLine(
            m_list.lstRecords->selectedText(), [&](const TSchedaMateriale &r) { return matcher.keeps(r); },
            [&](const TSchedaMateriale &record, int position) {
                // The record is copied with its position, so it outlives the list. In Standalone
                // mode the lookup still runs but stores nothing; if the callback runs more than
                // once, the last record stays.
                if (marked)
                    m_result.chosen = TChosenRecord{record, position};
            });
    } catch (const FileError &) {
        // Any failure closes the screen without a message.
    }
    // Accepted does not mean that a record was chosen: this line is also reached after a
    // FileError, in Standalone mode, or when no record matches any more. The opener has to test
    // choice().chosen.
    accept();
}

void TfrmTrovaSchedario_Chiavi::FormClose()
{
    m_list.lstRecords->clearLines();
    m_lblAttendere->hide();
}
