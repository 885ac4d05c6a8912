#include "gui/history/frmriepilogo.h"

#include "gui/kit/screenkit.h"
#include "core/history/historyresults.h"
#include "core/history/daterules.h"
#include "core/text/fieldtext.h"

#include <QLabel>

namespace {
// The query screen's label of this name, or null when opened without one.
QLabel *OpenerLabel(const QWidget *dialog, const char *name)
{
    const QWidget *opener = dialog->parentWidget();
    return opener ? opener->findChild<QLabel *>(QLatin1String(name)) : nullptr;
}

QString OpenerText(const QWidget *dialog, const char *name)
{
    const QLabel *label = OpenerLabel(dialog, name);
    return label ? TrimControls(label->text()) : QString();
}
} // namespace

TfrmRiepilogo::TfrmRiepilogo(QWidget *opener)
    : TfrmGridExport(opener, TGridScreenKind{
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
                             })
{
    setObjectName(QStringLiteral("frmRiepilogo"));
    FormCreate();
    bkgIntervallo = new TRectangle(panContainer, QStringLiteral("bkgIntervallo"), QRect(14, 14, 610, 52),
                                   Argb(Colors::Navy));
    lblIntervallo = MakeLabel(panContainer, QStringLiteral("lblIntervallo"), QStringLiteral("Storico operazioni"),
                              QRect(24, 24, 590, 33), MakeFont(QStringLiteral("Arial"), 18, true), Qt::white);
    lblIntervallo->setAlignment(Qt::AlignCenter);
    SetClearsStatus(bkgIntervallo, panInfo, [this] { return fillWarning(); });
    lblIntervallo->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TfrmRiepilogo::FormCreate()
{
    ApplyProgramFormats();
}

void TfrmRiepilogo::FormShow()
{
    const QString start = OpenerText(this, "lblDataInizio");
    const QString end = OpenerText(this, "lblDataFine");
    lblIntervallo->setText(QStringLiteral("Storico operazioni dal ") + start + QStringLiteral(" al ") + end);
    TUnreadableRecords unreadable;
    const int stoppedAt = FillHistoryGrid(*grid(), ParseDate(start), ParseDate(end), &unreadable);
    if (stoppedAt > 0)
        SetFillWarning(HistoryFillWarning(stoppedAt));
    else if (unreadable.count > 0)
        SetFillWarning(HistoryUnreadableWarning(unreadable));
}

void TfrmRiepilogo::FormClose()
{
    if (QLabel *waiting = OpenerLabel(this, "lblAttendere"))
        waiting->hide();
}

void TfrmRiepilogo::done(int result)
{
    FormClose();
    TfrmGridExport::done(result);
}
