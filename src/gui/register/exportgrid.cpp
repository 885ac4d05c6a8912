#include "gui/register/exportgrid.h"

#include "core/base/fileerror.h"
#include "gui/guide/frmguida.h"
#include "gui/kit/messagebox.h"
#include "gui/kit/screenkit.h"
#include "core/base/services.h"

#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QShowEvent>

QString ExportQuestionMessage()
{
    return QStringLiteral("L'esportazione dei dati in Excel pu\u00F2 richiedere diversi minuti a seconda del numero di "
                          "schede presenti in archivio.\r\n\r\nSi vuole esportare i dati adesso?");
}

QString ExportDoneMessage()
{
    return QStringLiteral(
        "Le schede in archivio sono state esportate con successo.\r\n\r\nSi vuole aprire il file di Excel?");
}

QString ExportFailedMessage()
{
    return QStringLiteral("Attenzione: il sistema non permette di esportare i dati.\n\r\n\rAccertarsi che il file di "
                          "Excel non sia gi\u00E0 aperto.");
}

TGridView::TGridView(QWidget *parent, const QString &name, const std::vector<TGridColumn> &columns)
    : QTableView(parent), m_model(new TGridModel(columns, this))
{
    setObjectName(name);
    setModel(m_model);
    setAlternatingRowColors(true);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    // Tab leaves the grid for the next control; the arrow keys move between its cells.
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    // Fixed sizes: no row or column measuring, so a large grid opens at once.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(21);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    for (std::size_t c = 0; c < columns.size(); ++c)
        setColumnWidth(int(c), columns[c].width);
}

void TGridView::commitEditing()
{
    QWidget *editor = indexWidget(currentIndex());
    if (editor && state() == QAbstractItemView::EditingState) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

TfrmGridExport::TfrmGridExport(QWidget *opener, TGridScreenKind kind) : QDialog(opener), m_kind(std::move(kind))
{
    ApplyProgramFormats();
    panContainer = SetupDialogScreen(this, m_kind.caption, m_kind.clientSize, m_kind.panelSize,
                                     Argb(Colors::LightGrey));
    QWidget *p = panContainer;
    shpSfondo = new TRectangle(p, QStringLiteral("shpSfondo"), m_kind.sfondo, Argb(Colors::White));
    icoHand = new TPicture(p, QStringLiteral("icoHand"), QStringLiteral(":/pictures/mano.svg"), m_kind.hand);
    cmdEsporta = new TPicture(p, QStringLiteral("cmdEsporta"), QStringLiteral(":/pictures/reg_esporta.svg"),
                              m_kind.esporta, true);
    cmdGuida = new TPicture(p, QStringLiteral("cmdGuida"), QStringLiteral(":/pictures/icona_guida.svg"), m_kind.guida,
                            true);
    cmdEsci = new TPicture(p, QStringLiteral("cmdEsci"), QStringLiteral(":/pictures/icona_esci.svg"), m_kind.esci,
                           true);
    grdRecords = new TGridView(p, QStringLiteral("grdRecords"), m_kind.gridColumns);
    grdRecords->setGeometry(m_kind.grid);
    shpInfo = new TRectangle(p, QStringLiteral("shpInfo"), m_kind.info, Argb(m_kind.statusColor));
    panInfo = MakeLabel(p, QStringLiteral("panInfo"), QStringLiteral("Esportazione archivio in Microsoft Excel."),
                        QRect(m_kind.infoText, QSize(1, 1)), MakeFont(QStringLiteral("Tahoma"), 12), Qt::white);
    panInfo->adjustSize();
    panInfo->setAttribute(Qt::WA_TransparentForMouseEvents);

    SetHoverText(cmdEsporta, panInfo, QStringLiteral("Esporta l'archivio in formato Microsoft Excel."));
    SetHoverText(cmdGuida, panInfo, QStringLiteral("Visualizza la pagina della guida sensibile al contesto."));
    SetHoverText(cmdEsci, panInfo, QStringLiteral("Esci da questo ambiente di lavoro."));
    SetShortcut(cmdGuida, QKeySequence(Qt::Key_F1));
    SetCaption(grdRecords, m_kind.sheetName);
    const auto resting = [this] { return m_fillWarning; };
    for (QWidget *w : std::initializer_list<QWidget *>{this, panContainer, grdRecords, shpInfo, shpSfondo})
        SetClearsStatus(w, panInfo, resting);

    connect(cmdEsporta, &TPicture::clicked, this, &TfrmGridExport::cmdEsportaClick);
    connect(cmdGuida, &TPicture::clicked, this, &TfrmGridExport::cmdGuidaClick);
    connect(cmdEsci, &TPicture::clicked, this, &TfrmGridExport::cmdEsciClick);
}

void TfrmGridExport::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmGridExport::SetFillWarning(const QString &text)
{
    m_fillWarning = text;
    SetStatusText(panInfo, text);
}

void TfrmGridExport::cmdEsportaClick()
{
    if (ShowMessageBox(ExportQuestionMessage(), TMsgType::Confirmation, TMsgButtons::YesNo) == TMsgResult::No)
        return;
    // A cell still being typed into belongs to the export, as the user sees it.
    grdRecords->commitEditing();
    try {
        WriteExportFile(ProgramFolder() + m_kind.fileName,
                        BuildGridSpreadsheet(*grid(), m_kind.sheetName, m_kind.exportColumns));
    } catch (const FileError &) {
        ShowPlainMessage(ExportFailedMessage());
        return;
    }
    if (ShowMessageBox(ExportDoneMessage(), TMsgType::Confirmation, TMsgButtons::YesNo) != TMsgResult::No)
        TMisc::Open(QLatin1Char('"') + ProgramFolder() + m_kind.fileName + QLatin1Char('"'));
}

void TfrmGridExport::cmdGuidaClick()
{
    OpenGuide(this, m_kind.guideTopic);
}

void TfrmGridExport::cmdEsciClick()
{
    close();
}
