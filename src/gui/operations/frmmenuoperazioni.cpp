/*
 * Lets the user choose between recording a withdrawal and recording a return, and leads there when
 * the menu closes. The choice slots open no screen themselves: they store a destination and call
 * close(), which passes through closeEvent to FormClose, where the stored value decides the route.
 * FormShow resets the value at each showing, so closing without a choice leads to the launcher.
 * The guide opens without touching the destination.
 */
#include "gui/operations/frmmenuoperazioni.h"

#include "gui/guide/frmguida.h"
#include "gui/kit/controltable.h"
#include "gui/kit/screenkit.h"
#include "gui/kit/screens.h"

#include <QCloseEvent>
#include <QKeySequence>
#include <QPushButton>

TfrmMenuOperazioni::TfrmMenuOperazioni(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMenuOperazioni"));
    FormCreate();
    QWidget *panel = SetupWorkingScreen(this, QStringLiteral(" Velmora - Registrazione Operazioni"), QSize(720, 520));

    using K = TControlKind;
    const QFont choiceFont = MakeFont(QStringLiteral("Tahoma"), 22, true);
    const QString choiceStyle = QStringLiteral(
        "QPushButton { color: #2F4F4F; background: white; border: 2px solid #4682B4; border-radius: 10px; }"
        "QPushButton:hover { background: #EEEDED; }"
        "QPushButton:pressed { background: #DAA520; color: white; }"
        "QPushButton:focus { border: 3px solid #DAA520; }");
    // The four rows with a member are the controls connected below; the others are background and
    // pictures that no later code addresses.
    BuildControls(panel,
                  {
                      {.kind = K::Box,
                       .name = "shpSfondo",
                       .geometry = QRect(0, 0, 720, 520),
                       .border = Argb(Colors::TileBorder),
                       .radius = 12},
                      {.kind = K::Picture,
                       .name = "icoTitolo",
                       .geometry = QRect(20, 20, 680, 64),
                       .picture = "operazioni_titolo.svg"},
                      {.kind = K::Picture,
                       .name = "icoIstruzioni",
                       .geometry = QRect(20, 96, 680, 32),
                       .picture = "operazioni_istruzioni.svg"},
                      {.kind = K::Picture,
                       .name = "icoEtichette",
                       .geometry = QRect(40, 152, 200, 272),
                       .picture = "operazioni_etichette.svg"},
                      {.kind = K::PushButton,
                       .name = "btnOrizzontali",
                       .geometry = QRect(270, 170, 400, 90),
                       .member = &m_btnOrizzontali,
                       .text = QStringLiteral("Ritiro materiali"),
                       .font = choiceFont,
                       .style = choiceStyle},
                      {.kind = K::PushButton,
                       .name = "btnVerticali",
                       .geometry = QRect(270, 316, 400, 90),
                       .member = &m_btnVerticali,
                       .text = QStringLiteral("Riconsegna materiali"),
                       .font = choiceFont,
                       .style = choiceStyle},
                      {.kind = K::Button,
                       .name = "imgGuida",
                       .geometry = QRect(20, 456, 130, 44),
                       .picture = "pulsante_guida.svg",
                       .member = &m_imgGuida,
                       .caption = QStringLiteral("Guida")},
                      {.kind = K::Button,
                       .name = "imgEsci",
                       .geometry = QRect(570, 456, 130, 44),
                       .picture = "pulsante_esci.svg",
                       .member = &m_imgEsci,
                       .caption = QStringLiteral("Esci")},
                  },
                  nullptr, {});
    // This needs the pointer BuildControls has just stored, so it cannot move above the table.
    SetShortcut(m_imgGuida, QKeySequence(Qt::Key_F1));

    connect(m_btnOrizzontali, &QPushButton::clicked, this, &TfrmMenuOperazioni::btnOrizzontaliClick);
    connect(m_btnVerticali, &QPushButton::clicked, this, &TfrmMenuOperazioni::btnVerticaliClick);
    connect(m_imgEsci, &TPicture::clicked, this, &TfrmMenuOperazioni::imgEsciClick);
    connect(m_imgGuida, &TPicture::clicked, this, &TfrmMenuOperazioni::imgGuidaClick);
}

// The constructor calls this before any control exists, so code added here must not use the
// control members.
void TfrmMenuOperazioni::FormCreate()
{
    ApplyProgramFormats();
}

void TfrmMenuOperazioni::FormShow()
{
    // Without this reset, a menu shown again after a withdrawal would still hold Withdrawal, and a
    // plain close would open that screen instead of the launcher.
    m_destination = TDestination::Launcher;
    // Each showing starts at the first choice, not where the last one left the focus.
    m_btnOrizzontali->setFocus(Qt::OtherFocusReason);
}

// Whatever its name suggests, this belongs to the button labelled "Ritiro materiali". The
// destination must be set before close(), because closeEvent reads it during that call.
void TfrmMenuOperazioni::btnOrizzontaliClick()
{
    m_destination = TDestination::Withdrawal;
    close();
}

// The counterpart for the button labelled "Riconsegna materiali".
void TfrmMenuOperazioni::btnVerticaliClick()
{
    m_destination = TDestination::Return;
    close();
}

void TfrmMenuOperazioni::imgEsciClick()
{
    // No destination is set: the value is still Launcher from FormShow, so this button does the
    // same as closing the window itself.
    close();
}

void TfrmMenuOperazioni::imgGuidaClick()
{
    OpenGuide(this, GuideTopic::Operazioni);
}

void TfrmMenuOperazioni::FormClose()
{
    // The cases cover all values of TDestination and there is no default. A new value needs its
    // own case; otherwise nothing would hide the menu, and closeEvent would refuse to close it.
    switch (m_destination) {
    case TDestination::Withdrawal: ShowInPlaceOf(Screens().frmRitiri, this); break;
    case TDestination::Return: ShowInPlaceOf(Screens().frmRiconsegne, this); break;
    case TDestination::Launcher: ReturnToLauncher(this); break;
    }
}

void TfrmMenuOperazioni::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TfrmMenuOperazioni::closeEvent(QCloseEvent *event)
{
    // Routing comes first because the line after it judges the outcome by the menu's visibility;
    // FormClose returns no result of its own.
    FormClose();
    // Routing hides the menu; should it have found no screen to show, the menu stays.
    event->setAccepted(!isVisible());
}
