#include "gui/operations/frmmenuoperazioni.h"

#include "gui/guide/frmguida.h"
#include "gui/kit/screenkit.h"
#include "gui/kit/screens.h"
#include "core/text/fieldtext.h"

#include <QCloseEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>

namespace {
QPushButton *MakeChoiceButton(QWidget *panel, const QString &name, const QString &caption, const QRect &geometry)
{
    auto *button = new QPushButton(caption, panel);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setFont(MakeFont(QStringLiteral("Tahoma"), 22, true));
    button->setStyleSheet(QStringLiteral(
        "QPushButton { color: #2F4F4F; background: white; border: 2px solid #4682B4; border-radius: 10px; }"
        "QPushButton:hover { background: #EEEDED; }"
        "QPushButton:pressed { background: #DAA520; color: white; }"
        "QPushButton:focus { border: 3px solid #DAA520; }"));
    SetHandCursor(button);
    return button;
}
} // namespace

TfrmMenuOperazioni::TfrmMenuOperazioni(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMenuOperazioni"));
    FormCreate();
    panContainer = SetupWorkingScreen(this, QStringLiteral(" Velmora - Registrazione Operazioni"), QSize(720, 520));
    QWidget *p = panContainer;

    shpSfondo = new TRectangle(p, QStringLiteral("shpSfondo"), QRect(0, 0, 720, 520), Argb(Colors::White),
                               Argb(Colors::TileBorder), 12);
    icoTitolo = new TPicture(p, QStringLiteral("icoTitolo"), QStringLiteral(":/pictures/operazioni_titolo.svg"),
                             QRect(20, 20, 680, 64));
    icoIstruzioni = new TPicture(p, QStringLiteral("icoIstruzioni"),
                                 QStringLiteral(":/pictures/operazioni_istruzioni.svg"), QRect(20, 96, 680, 32));
    icoEtichette = new TPicture(p, QStringLiteral("icoEtichette"),
                                QStringLiteral(":/pictures/operazioni_etichette.svg"), QRect(40, 152, 200, 272));
    btnOrizzontali = MakeChoiceButton(p, QStringLiteral("btnOrizzontali"), QStringLiteral("Ritiro materiali"),
                                      QRect(270, 170, 400, 90));
    btnVerticali = MakeChoiceButton(p, QStringLiteral("btnVerticali"), QStringLiteral("Riconsegna materiali"),
                                    QRect(270, 316, 400, 90));
    imgGuida = new TPicture(p, QStringLiteral("imgGuida"), QStringLiteral(":/pictures/pulsante_guida.svg"),
                            QRect(20, 456, 130, 44), true);
    imgEsci = new TPicture(p, QStringLiteral("imgEsci"), QStringLiteral(":/pictures/pulsante_esci.svg"),
                           QRect(570, 456, 130, 44), true);
    SetCaption(imgGuida, QStringLiteral("Guida"));
    SetCaption(imgEsci, QStringLiteral("Esci"));
    SetShortcut(imgGuida, QKeySequence(Qt::Key_F1));
    lblMemory = new QLabel(QStringLiteral("avvio"), p);
    lblMemory->setObjectName(QStringLiteral("lblMemory"));
    lblMemory->hide();

    connect(btnOrizzontali, &QPushButton::clicked, this, &TfrmMenuOperazioni::btnOrizzontaliClick);
    connect(btnVerticali, &QPushButton::clicked, this, &TfrmMenuOperazioni::btnVerticaliClick);
    connect(imgEsci, &TPicture::clicked, this, &TfrmMenuOperazioni::imgEsciClick);
    connect(imgGuida, &TPicture::clicked, this, &TfrmMenuOperazioni::imgGuidaClick);
}

void TfrmMenuOperazioni::FormCreate()
{
    ApplyProgramFormats();
}

void TfrmMenuOperazioni::FormShow()
{
    lblMemory->setText(QStringLiteral("avvio"));
}

void TfrmMenuOperazioni::btnOrizzontaliClick()
{
    lblMemory->setText(QStringLiteral("ritiro"));
    close();
}

void TfrmMenuOperazioni::btnVerticaliClick()
{
    lblMemory->setText(QStringLiteral("riconsegna"));
    close();
}

void TfrmMenuOperazioni::imgEsciClick()
{
    close();
}

void TfrmMenuOperazioni::imgGuidaClick()
{
    OpenGuide(this, GuideTopic::Operazioni);
}

void TfrmMenuOperazioni::FormClose()
{
    const QString choice = TrimControls(lblMemory->text());
    if (choice == QLatin1String("ritiro"))
        ShowInPlaceOf(Screens().frmRitiri, this);
    else if (choice == QLatin1String("riconsegna"))
        ShowInPlaceOf(Screens().frmRiconsegne, this);
    else
        ReturnToLauncher(this);
}

void TfrmMenuOperazioni::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TfrmMenuOperazioni::closeEvent(QCloseEvent *event)
{
    FormClose();
    // Routing hides the menu; should it have found no screen to show, the menu stays.
    event->setAccepted(!isVisible());
}
