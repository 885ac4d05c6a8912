/*
 * Builds the start window, where three tiles lead to other screens and smaller pictures open the
 * guide, two dialogs and the web site or end the program. The constructor builds the controls from
 * one table, which also fills the member pointers, then shrinks the panel if needed and connects
 * the clicks. The tiles go through ShowInPlaceOf with a screen taken from Screens(), while the
 * guide and the dialogs get this window as their opener. The exit picture and the closing of the
 * window both end in TerminateProgram.
 */
#include "gui/kit/messagebox.h"
#include "gui/launcher/frmavvio.h"

#include "gui/kit/controltable.h"
#include "gui/kit/dialogs.h"
#include "gui/launcher/frminfo.h"
#include "gui/launcher/frmsplash.h"
#include "gui/guide/frmguida.h"
#include "gui/kit/screenkit.h"
#include "gui/kit/screens.h"
#include "core/base/services.h"

#include <QCloseEvent>
#include <QKeySequence>
#include <QPainter>

namespace {
// The footer strip writes the web address over its artwork, so the picture
// always shows the address that a click opens.
class TWebStrip : public TPicture
{
public:
    // The strip is built directly, so it passes the full resource path, where the table's rows
    // give only a file name.
    TWebStrip(QWidget *parent, const QRect &geometry)
        : TPicture(parent, QStringLiteral("imgSito"), QStringLiteral(":/pictures/avvio_sito.svg"), geometry, true)
    {
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The base class paints the artwork first; called after the text, it would cover it.
        TPicture::paintEvent(event);
        QPainter painter(this);
        painter.setFont(MakeFont(QStringLiteral("Tahoma"), 13, true));
        painter.setPen(QColor(0x2F, 0x4F, 0x4F));
        // Read again at each paint, from the same function the click uses.
        QString address = WebSiteAddress();
        // Only this local copy loses its scheme; imgSitoClick opens the address in full.
        address.remove(QStringLiteral("https://")).remove(QStringLiteral("http://"));
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Visita il nostro sito web:  ") + address);
    }
};
} // namespace

// All geometries in the table are relative to the panel that SetupWorkingScreen returns, not to
// the window. Everything after BuildControls relies on the pointers it fills, so a row that loses
// its `member` would leave a null pointer to the code below.
TfrmAvvio::TfrmAvvio(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAvvio"));
    FormCreate();
    m_panContainer = SetupWorkingScreen(this, QStringLiteral(" Velmora"), QSize(995, 692));

    using K = TControlKind;
    const QColor white = Argb(Colors::White);
    const QColor band = Argb(Colors::TileBorder);
    BuildControls(
        m_panContainer,
        {
            {.kind = K::Box, .name = "shpNomeApp", .geometry = QRect(8, 8, 978, 114), .fill = white, .border = band},
            {.kind = K::Button,
             .name = "imgInfo",
             .geometry = QRect(16, 16, 30, 30),
             .picture = "icona_info.svg",
             .member = &m_imgInfo,
             .caption = QStringLiteral("Informazioni su Velmora")},
            {.kind = K::Button,
             .name = "imgGuida",
             .geometry = QRect(950, 16, 29, 28),
             .picture = "icona_guida.svg",
             .member = &m_imgGuida,
             .caption = QStringLiteral("Guida")},
            {.kind = K::Picture,
             .name = "icoTitoloApp",
             .geometry = QRect(72, 26, 851, 57),
             .picture = "avvio_titolo.svg"},
            {.kind = K::Picture,
             .name = "imgSottotitolo",
             .geometry = QRect(17, 90, 961, 22),
             .picture = "avvio_sottotitolo.svg"},
            {.kind = K::Box, .name = "bkgApp06", .geometry = QRect(8, 128, 320, 480), .fill = white, .border = band},
            {.kind = K::Box, .name = "bkgApp08", .geometry = QRect(337, 128, 320, 480), .fill = white, .border = band},
            {.kind = K::Box, .name = "bkgApp10", .geometry = QRect(666, 128, 320, 480), .fill = white, .border = band},
            // Each picture is named by the words it shows or by its tooltip.
            {.kind = K::Button,
             .name = "imgApp01",
             .geometry = QRect(19, 150, 298, 388),
             .picture = "avvio_schedario.svg",
             .member = &m_imgApp01,
             .caption = QStringLiteral("Schede dei materiali")},
            {.kind = K::Button,
             .name = "btnApp01",
             .geometry = QRect(40, 544, 258, 45),
             .picture = "avvio_btn_schedario.svg",
             .member = &m_btnApp01,
             .caption = QStringLiteral("Schedario materiali")},
            {.kind = K::Button,
             .name = "imgApp02",
             .geometry = QRect(348, 150, 298, 388),
             .picture = "avvio_operazioni.svg",
             .member = &m_imgApp02,
             .caption = QStringLiteral("Consegna e restituzione")},
            {.kind = K::Button,
             .name = "btnApp02",
             .geometry = QRect(369, 544, 258, 45),
             .picture = "avvio_btn_operazioni.svg",
             .member = &m_btnApp02,
             .caption = QStringLiteral("Ritiri e riconsegne")},
            {.kind = K::Button,
             .name = "imgApp03",
             .geometry = QRect(677, 150, 298, 388),
             .picture = "avvio_storico.svg",
             .member = &m_imgApp03,
             .caption = QStringLiteral("Operazioni registrate")},
            {.kind = K::Button,
             .name = "btnApp03",
             .geometry = QRect(698, 544, 258, 45),
             .picture = "avvio_btn_storico.svg",
             .member = &m_btnApp03,
             .caption = QStringLiteral("Storico operazioni")},
            {.kind = K::Box, .name = "shpCalce", .geometry = QRect(8, 616, 978, 70), .fill = white, .border = band},
            {.kind = K::Custom,
             .name = "imgSito",
             .member = &m_imgSito,
             .make = [](QWidget *panel) { return new TWebStrip(panel, QRect(17, 626, 961, 22)); },
             .caption = QStringLiteral("Visita il nostro sito web")},
            {.kind = K::Button,
             .name = "imgCopyright",
             .geometry = QRect(16, 658, 23, 22),
             .picture = "icona_copyright.svg",
             .member = &m_imgCopyright,
             .caption = QStringLiteral("Copyright")},
            {.kind = K::Button,
             .name = "imgEsci",
             .geometry = QRect(958, 662, 17, 18),
             .picture = "icona_esci.svg",
             .member = &m_imgEsci,
             .caption = QStringLiteral("Esci")},
        },
        nullptr, {});
    // These four pictures are icons without words. The texts repeat the captions in the table, so
    // a change to one belongs in the other as well.
    m_imgInfo->setToolTip(QStringLiteral("Informazioni su Velmora"));
    m_imgGuida->setToolTip(QStringLiteral("Guida"));
    m_imgCopyright->setToolTip(QStringLiteral("Copyright"));
    m_imgEsci->setToolTip(QStringLiteral("Esci"));
    // The key is tied to the picture, so F1 and a click share imgGuidaClick.
    SetShortcut(m_imgGuida, QKeySequence(Qt::Key_F1));

    // On a small display the whole launcher is seen at once.
    ShrinkPanelToWindow(this, m_panContainer, QSize(1016, 713));

    // The large picture and the button under it are separate controls with one slot per pair, so
    // both halves of a tile lead to the same screen.
    connect(m_imgApp01, &TPicture::clicked, this, &TfrmAvvio::imgApp01Click);
    connect(m_btnApp01, &TPicture::clicked, this, &TfrmAvvio::imgApp01Click);
    connect(m_imgApp02, &TPicture::clicked, this, &TfrmAvvio::imgApp02Click);
    connect(m_btnApp02, &TPicture::clicked, this, &TfrmAvvio::imgApp02Click);
    connect(m_imgApp03, &TPicture::clicked, this, &TfrmAvvio::imgApp03Click);
    connect(m_btnApp03, &TPicture::clicked, this, &TfrmAvvio::imgApp03Click);
    connect(m_imgGuida, &TPicture::clicked, this, &TfrmAvvio::imgGuidaClick);
    connect(m_imgInfo, &TPicture::clicked, this, &TfrmAvvio::imgInfoClick);
    connect(m_imgCopyright, &TPicture::clicked, this, &TfrmAvvio::imgCopyrightClick);
    connect(m_imgSito, &TPicture::clicked, this, &TfrmAvvio::imgSitoClick);
    connect(m_imgEsci, &TPicture::clicked, this, &TfrmAvvio::imgEsciClick);
}

// Runs from the constructor before the panel and the pictures exist, so code added here cannot use
// them.
void TfrmAvvio::FormCreate()
{
    ApplyProgramFormats();
}

// The screen is looked up at the click and not in the constructor, so the launcher can be built
// before the register screen is.
void TfrmAvvio::imgApp01Click()
{
    ShowInPlaceOf(Screens().frmSchedario_Chiavi, this);
}

// Leads to a menu of operations, not straight to one of them.
void TfrmAvvio::imgApp02Click()
{
    ShowInPlaceOf(Screens().frmMenuOperazioni, this);
}

// The history tile also opens a menu first.
void TfrmAvvio::imgApp03Click()
{
    ShowInPlaceOf(Screens().frmMenuRiepilogo, this);
}

// The topic makes the guide open for this screen.
void TfrmAvvio::imgGuidaClick()
{
    OpenGuide(this, GuideTopic::Avvio);
}

void TfrmAvvio::imgInfoClick()
{
    OpenDialog<TfrmInfo>(this);
}

void TfrmAvvio::imgCopyrightClick()
{
    OpenDialog<TfrmSplash>(this);
}

// Passes the address with its scheme, unlike the text drawn on the strip.
void TfrmAvvio::imgSitoClick()
{
    OpenDocument(WebSiteAddress());
}

// Ends the program directly, without going through closeEvent.
void TfrmAvvio::imgEsciClick()
{
    TerminateProgram();
}

// Ends the whole program and not just this window, also when the slot is called without a close
// event.
void TfrmAvvio::FormClose()
{
    // The hidden login screen still exists: end the program explicitly.
    TerminateProgram();
}

// Accepting is all that QWidget's own handler does, so it is not called. The event is accepted
// before FormClose because the program is on its way out after that.
void TfrmAvvio::closeEvent(QCloseEvent *event)
{
    event->accept();
    FormClose();
}
