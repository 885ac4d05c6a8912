/*
 * Shows the credits picture, a link to the web site and a button that closes the window. The
 * constructor builds the controls from a table and then widens the band behind the link, which it
 * can do only once the link has its final width. The link and the web picture share one click
 * slot, while pressing the picture colours the link.
 */
#include "gui/kit/messagebox.h"
#include "gui/launcher/frmsplash.h"

#include "gui/kit/dialogparts.h"
#include "gui/kit/controltable.h"
#include "gui/kit/screenkit.h"
#include "core/base/services.h"
#include "gui/kit/windowgradient.h"

#include <QPushButton>
#include <QRegularExpression>

TfrmSplash::TfrmSplash(QWidget *opener) : QDialog(opener)
{
    m_panContainer = SetupDialogScreen(this, QLatin1String(SplashCaption), QSize(661, 467), QSize(642, 448),
                                       Argb(0xFF352525), true);
    ApplyVerticalGradient(this, Argb(Colors::White), Argb(0xFF352525));

    QString address = WebSiteAddress();
    // Only the shown text loses its scheme, and an address without one stays as it is. lnkWebClick
    // asks for the address again and so opens the full form.
    address.remove(QRegularExpression(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://")));
    using K = TControlKind;
    // The band starts with width 0 and gets its real one after this call. With a link 120 pixels
    // wide at x 54, the band at x 4 becomes 54 + 120 + 10 - 4 = 180 wide and ends at 184, 10 past
    // the link's end at 174.
    BuildControls(
        m_panContainer,
        {
            {.kind = K::Picture,
             .name = "imgLogo",
             .geometry = QRect(8, 8, 625, 380),
             .picture = "splash_crediti.svg",
             .member = &m_imgLogo},
            // A pale band behind the link: dark blue on the dark end of the gradient could not be read.
            {.kind = K::Box,
             .name = "shpWeb",
             .geometry = QRect(4, 396, 0, 44),
             .member = &m_shpWeb,
             .border = Argb(Colors::TileBorder),
             .radius = 6},
            {.kind = K::Button,
             .name = "imgWeb",
             .geometry = QRect(8, 400, 39, 36),
             .picture = "icona_web.svg",
             .member = &m_imgWeb,
             .caption = address},
            {.kind = K::Link, .name = "lnkWeb", .geometry = QRect(54, 409, 0, 0), .member = &m_lnkWeb, .text = address},
            CloseButtonRow(QRect(473, 402, 160, 34), &m_btnChiudi),
        },
        nullptr, {});
    // The band reaches 10 pixels past the link, whose width its text decides.
    m_shpWeb->resize(m_lnkWeb->x() + m_lnkWeb->width() + 10 - m_shpWeb->x(), m_shpWeb->height());

    connect(m_btnChiudi, &QPushButton::clicked, this, &TfrmSplash::btnChiudiClick);
    connect(m_lnkWeb, &TTextLink::clicked, this, &TfrmSplash::lnkWebClick);
    connect(m_imgWeb, &TPicture::pressed, this, &TfrmSplash::lnkWebMouseDown);
    connect(m_imgWeb, &TPicture::released, this, &TfrmSplash::lnkWebMouseUp);
    connect(m_imgWeb, &TPicture::clicked, this, &TfrmSplash::lnkWebClick);
    m_btnChiudi->setFocus();
}

void TfrmSplash::btnChiudiClick()
{
    accept();
}

void TfrmSplash::lnkWebClick()
{
    m_lnkWeb->setColor(Argb(Colors::DarkBlue));
    OpenDocument(WebSiteAddress());
}

void TfrmSplash::lnkWebMouseDown()
{
    m_lnkWeb->setColor(Argb(Colors::Orange));
}

void TfrmSplash::lnkWebMouseUp()
{
    m_lnkWeb->setColor(Argb(Colors::DarkBlue));
}
