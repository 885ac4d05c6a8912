/*
 * Shows the material records of the register in the shared export grid and adds a button that
 * opens the label dialog for the listed rows. The base class builds the common controls from the
 * description given to its constructor, and this class adds its logo and label button to the same
 * panel. FormShow fills the grid, and cmdEtichetteClick later works from those loaded rows without
 * reading the register again.
 */
#include "gui/register/frmexpchiavi.h"

#include "gui/labels/frmetichette.h"

#include "gui/kit/controltable.h"
#include "gui/kit/screenkit.h"
#include "core/register/registergrid.h"

// The values are matched to TGridScreenKind by position. Seven rectangles follow each other, in
// the order sfondo, hand, esporta, guida, esci, grid, info, so swapping two of them still compiles
// but misplaces the controls.
TfrmExpChiavi::TfrmExpChiavi(QWidget *opener)
    : TfrmGridExport(opener, TGridScreenKind{
                                 QStringLiteral(" Esporta schedario materiali in Microsoft Excel"),
                                 QSize(862, 560),
                                 QSize(837, 533),
                                 QRect(8, 8, 821, 65),
                                 QRect(528, 32, 31, 25),
                                 QRect(566, 15, 49, 50),
                                 QRect(670, 13, 50, 55),
                                 QRect(766, 15, 40, 50),
                                 QRect(8, 80, 821, 409),
                                 QRect(8, 493, 821, 32),
                                 QPoint(14, 499),
                                 Colors::RoyalBlue,
                                 RegisterGridColumns(),
                                 RegisterExportColumns(),
                                 QStringLiteral("Schedario_Materiali.xls"),
                                 QStringLiteral("Schedario Materiali"),
                                 GuideTopic::Esportazione,
                             })
{
    setObjectName(QStringLiteral("frmExpChiavi"));
    // The base has already created the panel by now. The label button spans 624 to 661, between
    // the export picture that ends at 615 and the guide picture that starts at 670.
    BuildControls(panContainer(),
                  {{.kind = TControlKind::Picture,
                    .name = "imgLogo",
                    .geometry = QRect(13, 13, 505, 55),
                    .picture = "esporta_logo.svg",
                    .member = &m_imgLogo},
                   // In the toolbar's gap between the export and the guide.
                   {.kind = TControlKind::Button,
                    .name = "cmdEtichette",
                    .geometry = QRect(624, 20, 37, 39),
                    .picture = "reg_etichette.svg",
                    .hover = QStringLiteral("Stampa le etichette con il codice a barre e il codice QR di tutte le "
                                            "schede in elenco."),
                    .member = &m_cmdEtichette}},
                  panInfoSlot(), {});
    // The buttons stay above the title band.
    for (QWidget *w : std::initializer_list<QWidget *>{icoHand(), cmdEsporta(), m_cmdEtichette, cmdGuida(), cmdEsci()})
        w->raise();
    connect(m_cmdEtichette, &TPicture::clicked, this, &TfrmExpChiavi::cmdEtichetteClick);
}

void TfrmExpChiavi::cmdEtichetteClick()
{
    // Every card the grid shows, in the order it shows them.
    const TGridModel &rows = *grid();
    std::vector<int> shown;
    // No value means no special order, and the loop below lists all rows: three rows give 0, 1, 2.
    // A present but empty list is different and yields no labels.
    if (const std::optional<std::vector<int>> order = exportRows())
        shown = *order;
    else
        for (int row = 0; row < rows.rowCount(); ++row)
            shown.push_back(row);
    QList<TLabelItem> items;
    items.reserve(qsizetype(shown.size()));
    for (int row : shown)
        items.append({rows.cell(row, 1), rows.cell(row, 2)});
    OpenLabelDialog(this, items);
}

void TfrmExpChiavi::FormShow()
{
    TUnreadableRecords unreadable;
    // A result above zero means the filling stopped early. That warning takes precedence over the
    // one for unreadable records, because the status line holds a single warning.
    const int stoppedAt = FillRegisterGrid(*grid(), &unreadable);
    if (stoppedAt > 0)
        SetFillWarning(RegisterFillWarning(stoppedAt));
    else if (unreadable.count > 0)
        SetFillWarning(RegisterUnreadableWarning(unreadable));
}
