#include "gui/launcher/frminfo.h"

#include "gui/guide/frmguida.h"
#include "gui/kit/screenkit.h"
#include "core/base/services.h"
#include "gui/kit/windowgradient.h"

#include <QLabel>
#include <QPushButton>

TfrmInfo::TfrmInfo(QWidget *opener) : QDialog(opener)
{
    // The client area carries the envelope and the link below the panel, so the
    // panel lies at 15,15 on a full-size, transparent host.
    QWidget *client = SetupDialogScreen(this, QStringLiteral(" Informazioni su Velmora"), QSize(473, 579),
                                        QSize(473, 579), Argb(Colors::SteelBlue));
    client->setObjectName(QStringLiteral("panClient"));
    ApplyVerticalGradient(this, Argb(Colors::SteelBlue), Argb(Colors::White));

    panContainer = new QWidget(client);
    panContainer->setObjectName(QStringLiteral("panContainer"));
    panContainer->setGeometry(15, 15, 442, 490);
    shpSfondo = new TRectangle(panContainer, QStringLiteral("shpSfondo"), QRect(8, 8, 425, 72), Argb(Colors::White));
    imgLogo = new TPicture(panContainer, QStringLiteral("imgLogo"), QStringLiteral(":/pictures/info_logo.svg"),
                           QRect(24, 16, 392, 54));

    // What the program is, on the panel under the banner.
    auto *about = new QLabel(panContainer);
    about->setObjectName(QStringLiteral("lblDescrizione"));
    about->setGeometry(8, 92, 425, 390);
    about->setWordWrap(true);
    about->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    about->setFont(MakeFont(QStringLiteral("Verdana"), 13));
    about->setText(QStringLiteral(
        "<p><b>Velmora</b> &egrave; il registro digitale dei materiali aziendali: attrezzature, dispositivi "
        "informatici, utensili e dotazioni che il personale preleva dal magazzino e riconsegna.</p>"
        "<p>Tiene una scheda per ogni articolo, registra ogni ritiro e ogni riconsegna con la persona, la data e "
        "l'ora, stampa i moduli da firmare e conserva lo storico delle operazioni, consultabile per periodi ed "
        "esportabile in Excel.</p>"
        "<p>Tutti gli archivi si trovano nella cartella del programma, che pu&ograve; essere condivisa da pi&ugrave; "
        "postazioni in rete locale.</p>"
        "<p>Versione 1.0<br>Per domande, segnalazioni e suggerimenti scrivere all'indirizzo qui sotto.</p>"));

    // The button stands at 280,504 of the panel, below the panel's own 490 pixels:
    // it lies on the host so that it is not cut off.
    btnChiudi = MakeCloseButton(client, QRect(QPoint(15 + 280, 15 + 504), QSize(161, 41)));

    imgEmail = new TPicture(client, QStringLiteral("imgEmail"), QStringLiteral(":/pictures/icona_email.svg"),
                            QRect(15, 531, 23, 16), true);
    lnkWeb = new TTextLink(client, QStringLiteral("lnkWeb"), ContactEmailAddress(), QPoint(46, 528));
    SetCaption(imgEmail, ContactEmailAddress());

    connect(btnChiudi, &QPushButton::clicked, this, &TfrmInfo::btnChiudiClick);
    connect(lnkWeb, &TTextLink::clicked, this, &TfrmInfo::lnkWebClick);
    connect(imgEmail, &TPicture::pressed, this, &TfrmInfo::lnkWebMouseDown);
    connect(imgEmail, &TPicture::released, this, &TfrmInfo::lnkWebMouseUp);
    connect(imgEmail, &TPicture::clicked, this, &TfrmInfo::lnkWebClick);
    btnChiudi->setFocus();
}

void TfrmInfo::btnChiudiClick()
{
    accept();
}

void TfrmInfo::lnkWebClick()
{
    lnkWeb->setColor(Argb(Colors::DarkBlue));
    TMisc::Open(QStringLiteral("\"mailto:") + ContactEmailAddress() + QLatin1Char('"'));
}

void TfrmInfo::lnkWebMouseDown()
{
    lnkWeb->setColor(Argb(Colors::Orange));
}

void TfrmInfo::lnkWebMouseUp()
{
    lnkWeb->setColor(Argb(Colors::DarkBlue));
}
