#include "gui/register/frmriep.h"

#include "core/base/fileerror.h"
#include "gui/kit/messagebox.h"
#include "gui/kit/screenkit.h"
#include "gui/register/materiallistview.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPushButton>

namespace {
constexpr QSize ClientSize(862, 560);
constexpr QSize PanelSize(833, 529);
const QColor Crimson(0xDC, 0x14, 0x3C);
} // namespace

void ApplyDialogGradient(QWidget *dialog)
{
    QLinearGradient gradient(0, 0, 0, 1);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, Argb(Colors::SteelBlue));
    gradient.setColorAt(1, Argb(Colors::White));
    QPalette pal = dialog->palette();
    pal.setBrush(QPalette::Window, QBrush(gradient));
    dialog->setPalette(pal);
    dialog->setAutoFillBackground(true);
}

QPushButton *MakeDialogButton(QWidget *parent, const QString &name, const QString &text, const QRect &geometry)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setFont(MakeFont(QStringLiteral("Verdana"), 12));
    button->setAutoDefault(false);
    SetHandCursor(button);
    return button;
}

TListPanelControls BuildListPanel(QWidget *panel, int listHeight, const QString &hint, int findWidth)
{
    TListPanelControls c{};
    c.imgLogo = new TPicture(panel, QStringLiteral("imgLogo"), QStringLiteral(":/pictures/lista_logo.svg"),
                             QRect(8, 8, 817, 53));
    c.icoIstruzioni01 = new TPicture(panel, QStringLiteral("icoIstruzioni01"),
                                     QStringLiteral(":/pictures/lista_istruzioni.svg"), QRect(8, 66, 645, 31));
    c.shpLente = new TRectangle(panel, QStringLiteral("shpLente"), QRect(8, 104, 81, 57), Argb(Colors::White));
    c.imgLente = new TPicture(panel, QStringLiteral("imgLente"), QStringLiteral(":/pictures/lente.svg"),
                              QRect(16, 112, 64, 41));
    c.shpSfondo = new TRectangle(panel, QStringLiteral("shpSfondo"), QRect(96, 104, 729, 57), Argb(Colors::White));
    c.shpSfondo->setGradient(Argb(Colors::SteelBlue), Argb(Colors::White));

    c.txtTrova = new QLineEdit(panel);
    c.txtTrova->setObjectName(QStringLiteral("txtTrova"));
    c.txtTrova->setGeometry(112, 122, findWidth, 22);
    c.txtTrova->setFont(MakeFont(QStringLiteral("Verdana"), 12, true));
    c.btnTrova = MakeDialogButton(panel, QStringLiteral("btnTrova"), QStringLiteral("Trova"), QRect(710, 117, 105, 30));

    c.shpLista = new TRectangle(panel, QStringLiteral("shpLista"), QRect(8, 168, 817, 313), Argb(Colors::White));
    c.shpLista->setGradient(Argb(Colors::SteelBlue), Argb(Colors::White));
    c.lstRecords = new TMaterialListView(panel);
    c.lstRecords->setObjectName(QStringLiteral("lstRecords"));
    c.lstRecords->setGeometry(16, 176, 801, listHeight);

    if (!hint.isEmpty()) {
        c.lblRigo03 = MakeLabel(panel, QStringLiteral("lblRigo03"), hint, QRect(16, 454, 801, 22),
                                MakeFont(QStringLiteral("Verdana"), 12), Crimson);
        c.lblRigo03->setAlignment(Qt::AlignCenter);
    }
    c.btnChiudi = MakeDialogButton(panel, QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"),
                                   QRect(8, 488, 150, 30));
    c.btnStampa = MakeDialogButton(panel, QStringLiteral("btnStampa"), QStringLiteral("Stampa"),
                                   QRect(675, 488, 150, 30));
    SetEnterNext(c.txtTrova, c.btnTrova);
    SetCaption(c.txtTrova, QStringLiteral("Trova nell'elenco"));
    SetCaption(c.lstRecords, QStringLiteral("Elenco materiali"));
    return c;
}

QString EmptyListOperationMessage()
{
    return QStringLiteral("Operazione non applicabile: l'elenco non contiene nessun articolo.");
}

TfrmRiepBase::TfrmRiepBase(QWidget *opener, const TListKind &kind) : QDialog(opener), m_kind(kind)
{
    ApplyProgramFormats();
    panContainer = SetupDialogScreen(this, kind.caption, ClientSize, PanelSize, Argb(Colors::SteelBlue));
    ApplyDialogGradient(this);
    const TListPanelControls c = BuildListPanel(
        panContainer, kind.opensRecords ? 273 : 297,
        kind.opensRecords ? QStringLiteral("Fare doppio clic sulla voce in elenco per richiamare la scheda")
                          : QString(),
        588);
    imgLogo = c.imgLogo;
    icoIstruzioni01 = c.icoIstruzioni01;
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
    effTrova = ApplyHighlightFrame(txtTrova, QStringLiteral("effTrova"));

    setTabOrder(txtTrova, btnTrova);
    setTabOrder(btnTrova, lstRecords);
    setTabOrder(lstRecords, btnChiudi);
    setTabOrder(btnChiudi, btnStampa);

    connect(btnTrova, &QPushButton::clicked, this, &TfrmRiepBase::btnTrovaClick);
    connect(btnStampa, &QPushButton::clicked, this, &TfrmRiepBase::btnStampaClick);
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmRiepBase::btnChiudiClick);
    if (kind.opensRecords)
        connect(lstRecords, &TMaterialListView::listDoubleClicked, this, &TfrmRiepBase::lstRecordsDblClick);
}

void TfrmRiepBase::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmRiepBase::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TfrmRiepBase::FormShow()
{
    m_lastFindText.clear();
    txtTrova->clear();
    const TListFilter filter = m_kind.filter;
    lstRecords->setLines(ReadListLines([filter](const TSchedaMateriale &r) { return ListKeeps(filter, r); }));
    txtTrova->setFocus();
}

void TfrmRiepBase::btnTrovaClick()
{
    FindInListView(lstRecords, txtTrova->text(), m_lastFindText);
}

void TfrmRiepBase::btnStampaClick()
{
    PrintListView(lstRecords, m_kind.printedTitle, this);
}

void TfrmRiepBase::lstRecordsDblClick()
{
    if (!m_kind.opensRecords)
        return;
    if (lstRecords->count() == 0) {
        if (m_kind.warnOnEmptyDoubleClick)
            ShowMessageBox(EmptyListOperationMessage(), TMsgType::Warning, TMsgButtons::OkCancel);
        accept();
        return;
    }
    if (lstRecords->selectedRow() < 0) {
        // Nothing chosen: the list closes and the opener is left as it was.
        accept();
        return;
    }
    try {
        const TListFilter filter = m_kind.filter;
        // The file is read again: a record changed since the list was filled no longer matches.
        FindRecordsByLine(
            lstRecords->selectedText(), [filter](const TSchedaMateriale &r) { return ListKeeps(filter, r); },
            [this](const TSchedaMateriale &record, int position) {
                m_result.chosen = TChosenRecord{record, position};
            });
        m_result.registerRead = true;
    } catch (const FileError &) {
        // The list closes without a message; a record found before the fault is still handed back.
    }
    accept();
}

void TfrmRiepBase::btnChiudiClick()
{
    reject();
}

void TfrmRiepBase::FormClose()
{
    lstRecords->clearLines();
}

// ---- The members --------------------------------------------------------------

TfrmRiepChiaviRitiro::TfrmRiepChiaviRitiro(QWidget *opener)
    : TfrmRiepBase(opener,
                   {QStringLiteral(" Elenco materiali disponibili per ritiro"),
                    QStringLiteral("Elenco materiali disponibili per ritiro"), TListFilter::Available, true, true})
{
}

TfrmRiepChiaviRiconsegna::TfrmRiepChiaviRiconsegna(QWidget *opener)
    : TfrmRiepBase(opener, {QStringLiteral(" Elenco materiali da riconsegnare"),
                            QStringLiteral("Elenco materiali da riconsegnare"), TListFilter::Withdrawn, true, true})
{
}

TfrmRiepSmarrite::TfrmRiepSmarrite(QWidget *opener)
    : TfrmRiepBase(opener,
                   {QStringLiteral(" Elenco materiali non prelevabili"),
                    QStringLiteral("Elenco materiali non prelevabili"), TListFilter::NotWithdrawable, false, true})
{
}

TfrmRiepDaRiconsegnare::TfrmRiepDaRiconsegnare(QWidget *opener)
    : TfrmRiepBase(opener, {QStringLiteral(" Elenco materiali da riconsegnare"),
                            QStringLiteral("Elenco materiali da riconsegnare"), TListFilter::Withdrawn, false, false})
{
}
