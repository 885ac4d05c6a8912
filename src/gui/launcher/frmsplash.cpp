#include "gui/launcher/frmsplash.h"

#include "gui/guide/frmguida.h"
#include "gui/kit/screenkit.h"
#include "core/base/services.h"
#include "gui/kit/windowgradient.h"

#include <QPushButton>
#include <QRegularExpression>

TfrmSplash::TfrmSplash(QWidget *opener) : QDialog(opener)
{
    panContainer = SetupDialogScreen(this, QLatin1String(SplashCaption), QSize(661, 467), QSize(642, 448),
                                     Argb(0xFF352525), true);
    ApplyVerticalGradient(this, Argb(Colors::White), Argb(0xFF352525));
    QWidget *p = panContainer;

    imgLogo = new TPicture(p, QStringLiteral("imgLogo"), QStringLiteral(":/pictures/splash_crediti.svg"),
                           QRect(8, 8, 625, 380));
    imgWeb = new TPicture(p, QStringLiteral("imgWeb"), QStringLiteral(":/pictures/icona_web.svg"),
                          QRect(8, 400, 39, 36), true);
    QString address = WebSiteAddress();
    address.remove(QRegularExpression(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://")));
    lnkWeb = new TTextLink(p, QStringLiteral("lnkWeb"), address, QPoint(54, 409));
    btnChiudi = MakeCloseButton(p, QRect(473, 402, 160, 34));
    // A pale band behind the link: dark blue on the dark end of the gradient could not be read.
    shpWeb = new TRectangle(p, QStringLiteral("shpWeb"), QRect(4, 396, lnkWeb->x() + lnkWeb->width() + 10 - 4, 44),
                            Argb(Colors::White), Argb(Colors::TileBorder), 6);
    shpWeb->stackUnder(imgWeb);
    SetCaption(imgWeb, address);

    connect(btnChiudi, &QPushButton::clicked, this, &TfrmSplash::btnChiudiClick);
    connect(lnkWeb, &TTextLink::clicked, this, &TfrmSplash::lnkWebClick);
    connect(imgWeb, &TPicture::pressed, this, &TfrmSplash::lnkWebMouseDown);
    connect(imgWeb, &TPicture::released, this, &TfrmSplash::lnkWebMouseUp);
    connect(imgWeb, &TPicture::clicked, this, &TfrmSplash::lnkWebClick);
    btnChiudi->setFocus();
}

void TfrmSplash::btnChiudiClick()
{
    accept();
}

void TfrmSplash::lnkWebClick()
{
    lnkWeb->setColor(Argb(Colors::DarkBlue));
    TMisc::Open(WebSiteAddress());
}

void TfrmSplash::lnkWebMouseDown()
{
    lnkWeb->setColor(Argb(Colors::Orange));
}

void TfrmSplash::lnkWebMouseUp()
{
    lnkWeb->setColor(Argb(Colors::DarkBlue));
}
