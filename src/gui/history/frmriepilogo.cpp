#include "gui/history/frmriepilogo.h"

#include "gui/kit/controltable.h"
#include "gui/kit/screenkit.h"
#include "core/history/historyresults.h"
#include "core/history/daterules.h"
#include "core/text/fieldtext.h"

#include <QEvent>
#include <QLabel>

TfrmRiepilogo::TfrmRiepilogo(QWidget *opener, const QString &start, const QString &end)
    : TfrmGridExport(opener,
                     TGridScreenKind{
                         QStringLiteral(" Velmora - Storico Operazioni"),
                         QSize(953, 620),
                         QSize(924, 588),
                         QRect(8, 8, 908, 65),
                         QRect(632, 31, 31, 25),
                         QRect(670, 15, 49, 50),
                         QRect(766, 13, 50, 55),
                         QRect(862, 15, 40, 50),
                         QRect(8, 80, 908, 457),
                         QRect(8, 546, 908, 32),
                         QPoint(14, 554),
                         Colors::Navy,
                         HistoryGridColumns(),
                         HistoryExportColumns(),
                         QStringLiteral("Storico_Operazioni.xls"),
                         QStringLiteral("Storico Operazioni"),
                         GuideTopic::Storico,
                     }),
      m_start(TrimControls(start)), m_end(TrimControls(end))
{
    setObjectName(QStringLiteral("frmRiepilogo"));
    FormCreate();
    QLabel *const info = panInfo();
    BuildControls(panContainer(),
                  {
                      {.kind = TControlKind::Box,
                       .name = "bkgIntervallo",
                       .geometry = QRect(14, 14, 610, 52),
                       .fill = Argb(Colors::Navy)},
                      {.kind = TControlKind::Label,
                       .name = "lblIntervallo",
                       .geometry = QRect(24, 24, 590, 33),
                       .member = &m_lblIntervallo,
                       .text = QStringLiteral("Storico operazioni"),
                       .font = MakeFont(QStringLiteral("Arial"), 18, true),
                       .color = Qt::white,
                       .alignment = Qt::AlignCenter},
                  },
                  &info, {}, [this] { return fillWarning(); });
    m_lblIntervallo->setAttribute(Qt::WA_TransparentForMouseEvents);

    // An empty result says so, over the middle of the empty grid.
    m_lblNessunaOperazione = new QLabel(QStringLiteral("Nessuna operazione registrata nel periodo indicato."),
                                        grdRecords()->viewport());
    m_lblNessunaOperazione->setObjectName(QStringLiteral("lblNessunaOperazione"));
    m_lblNessunaOperazione->setAlignment(Qt::AlignCenter);
    m_lblNessunaOperazione->setFont(MakeFont(QStringLiteral("Verdana"), 14, true));
    m_lblNessunaOperazione->setStyleSheet(QStringLiteral("color: #000080; background: transparent;"));
    m_lblNessunaOperazione->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_lblNessunaOperazione->hide();
    grdRecords()->viewport()->installEventFilter(this);

    // Twelve columns want more room than the design gives: the dialog may be enlarged, the grid
    // growing with it and the columns keeping their widths.
    LetDialogGrow(this, panContainer(), QSize(953, 620),
                  {{shpSfondo(), Qt::Horizontal, {}},
                   {icoHand(), {}, Qt::Horizontal},
                   {cmdEsporta(), {}, Qt::Horizontal},
                   {cmdGuida(), {}, Qt::Horizontal},
                   {cmdEsci(), {}, Qt::Horizontal},
                   {grdRecords(), Qt::Horizontal | Qt::Vertical, {}},
                   {shpInfo(), Qt::Horizontal, Qt::Vertical},
                   {panInfo(), Qt::Horizontal, Qt::Vertical}});
}

bool TfrmRiepilogo::eventFilter(QObject *watched, QEvent *event)
{
    // The notice covers the grid's visible area, whatever its size.
    if (watched == grdRecords()->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        m_lblNessunaOperazione->setGeometry(grdRecords()->viewport()->rect());
    return TfrmGridExport::eventFilter(watched, event);
}

void TfrmRiepilogo::FormCreate()
{
    ApplyProgramFormats();
}

void TfrmRiepilogo::FormShow()
{
    const QString &start = m_start;
    const QString &end = m_end;
    m_lblIntervallo->setText(QStringLiteral("Storico operazioni dal ") + start + QStringLiteral(" al ") + end);
    TUnreadableRecords unreadable;
    const int stoppedAt = FillHistoryGrid(*grid(), ParseDate(start), ParseDate(end), &unreadable);
    const bool none = grid()->rowCount() == 0;
    m_lblNessunaOperazione->setVisible(none);
    // The screen reader, on the grid, hears the same.
    grdRecords()->setAccessibleDescription(none ? m_lblNessunaOperazione->text() : QString());
    if (stoppedAt > 0)
        SetFillWarning(HistoryFillWarning(stoppedAt));
    else if (unreadable.count > 0)
        SetFillWarning(HistoryUnreadableWarning(unreadable));
}

void TfrmRiepilogo::FormClose()
{
    // The query that opened the results hides its waiting line itself once they are closed.
}

void TfrmRiepilogo::done(int result)
{
    FormClose();
    TfrmGridExport::done(result);
}
