#include "gui/launcher/frmavvio.h"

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
QString Picture(const char *name)
{
    return QStringLiteral(":/pictures/") + QLatin1String(name);
}

TRectangle *MakeBand(QWidget *panel, const QString &name, const QRect &geometry)
{
    return new TRectangle(panel, name, geometry, Argb(Colors::White), Argb(Colors::TileBorder));
}

// The footer strip writes the web address over its artwork, so the picture
// always shows the address that a click opens.
class TWebStrip : public TPicture
{
public:
    TWebStrip(QWidget *parent, const QRect &geometry)
        : TPicture(parent, QStringLiteral("imgSito"), Picture("avvio_sito.svg"), geometry, true)
    {
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        TPicture::paintEvent(event);
        QPainter painter(this);
        painter.setFont(MakeFont(QStringLiteral("Tahoma"), 13, true));
        painter.setPen(QColor(0x2F, 0x4F, 0x4F));
        QString address = WebSiteAddress();
        address.remove(QStringLiteral("https://")).remove(QStringLiteral("http://"));
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Visita il nostro sito web:  ") + address);
    }
};
} // namespace

TfrmAvvio::TfrmAvvio(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAvvio"));
    FormCreate();
    panContainer = SetupWorkingScreen(this, QStringLiteral(" Velmora"), QSize(995, 692));
    QWidget *p = panContainer;

    shpNomeApp = MakeBand(p, QStringLiteral("shpNomeApp"), QRect(8, 8, 978, 114));
    imgInfo = new TPicture(p, QStringLiteral("imgInfo"), Picture("icona_info.svg"), QRect(16, 16, 30, 30), true);
    imgGuida = new TPicture(p, QStringLiteral("imgGuida"), Picture("icona_guida.svg"), QRect(950, 16, 29, 28), true);
    icoTitoloApp = new TPicture(p, QStringLiteral("icoTitoloApp"), Picture("avvio_titolo.svg"), QRect(72, 26, 851, 57));
    imgSottotitolo = new TPicture(p, QStringLiteral("imgSottotitolo"), Picture("avvio_sottotitolo.svg"),
                                  QRect(17, 90, 961, 22));

    bkgApp06 = MakeBand(p, QStringLiteral("bkgApp06"), QRect(8, 128, 320, 480));
    bkgApp08 = MakeBand(p, QStringLiteral("bkgApp08"), QRect(337, 128, 320, 480));
    bkgApp10 = MakeBand(p, QStringLiteral("bkgApp10"), QRect(666, 128, 320, 480));

    imgApp01 = new TPicture(p, QStringLiteral("imgApp01"), Picture("avvio_schedario.svg"), QRect(19, 150, 298, 388),
                            true);
    btnApp01 = new TPicture(p, QStringLiteral("btnApp01"), Picture("avvio_btn_schedario.svg"), QRect(40, 544, 258, 45),
                            true);
    imgApp02 = new TPicture(p, QStringLiteral("imgApp02"), Picture("avvio_operazioni.svg"), QRect(348, 150, 298, 388),
                            true);
    btnApp02 = new TPicture(p, QStringLiteral("btnApp02"), Picture("avvio_btn_operazioni.svg"),
                            QRect(369, 544, 258, 45), true);
    imgApp03 = new TPicture(p, QStringLiteral("imgApp03"), Picture("avvio_storico.svg"), QRect(677, 150, 298, 388),
                            true);
    btnApp03 = new TPicture(p, QStringLiteral("btnApp03"), Picture("avvio_btn_storico.svg"), QRect(698, 544, 258, 45),
                            true);

    shpCalce = MakeBand(p, QStringLiteral("shpCalce"), QRect(8, 616, 978, 70));
    imgSito = new TWebStrip(p, QRect(17, 626, 961, 22));
    imgCopyright = new TPicture(p, QStringLiteral("imgCopyright"), Picture("icona_copyright.svg"),
                                QRect(16, 658, 23, 22), true);
    imgEsci = new TPicture(p, QStringLiteral("imgEsci"), Picture("icona_esci.svg"), QRect(958, 662, 17, 18), true);

    imgInfo->setToolTip(QStringLiteral("Informazioni su Velmora"));
    imgGuida->setToolTip(QStringLiteral("Guida"));
    imgCopyright->setToolTip(QStringLiteral("Copyright"));
    imgEsci->setToolTip(QStringLiteral("Esci"));
    // Each picture is named by the words it shows or by its tooltip.
    SetCaption(imgInfo, QStringLiteral("Informazioni su Velmora"));
    SetCaption(imgGuida, QStringLiteral("Guida"));
    SetCaption(imgApp01, QStringLiteral("Schede dei materiali"));
    SetCaption(btnApp01, QStringLiteral("Schedario materiali"));
    SetCaption(imgApp02, QStringLiteral("Consegna e restituzione"));
    SetCaption(btnApp02, QStringLiteral("Ritiri e riconsegne"));
    SetCaption(imgApp03, QStringLiteral("Operazioni registrate"));
    SetCaption(btnApp03, QStringLiteral("Storico operazioni"));
    SetCaption(imgSito, QStringLiteral("Visita il nostro sito web"));
    SetCaption(imgCopyright, QStringLiteral("Copyright"));
    SetCaption(imgEsci, QStringLiteral("Esci"));
    SetShortcut(imgGuida, QKeySequence(Qt::Key_F1));

    // On a small display the whole launcher is seen at once.
    ShrinkPanelToWindow(this, panContainer, QSize(1016, 713));

    connect(imgApp01, &TPicture::clicked, this, &TfrmAvvio::imgApp01Click);
    connect(btnApp01, &TPicture::clicked, this, &TfrmAvvio::imgApp01Click);
    connect(imgApp02, &TPicture::clicked, this, &TfrmAvvio::imgApp02Click);
    connect(btnApp02, &TPicture::clicked, this, &TfrmAvvio::imgApp02Click);
    connect(imgApp03, &TPicture::clicked, this, &TfrmAvvio::imgApp03Click);
    connect(btnApp03, &TPicture::clicked, this, &TfrmAvvio::imgApp03Click);
    connect(imgGuida, &TPicture::clicked, this, &TfrmAvvio::imgGuidaClick);
    connect(imgInfo, &TPicture::clicked, this, &TfrmAvvio::imgInfoClick);
    connect(imgCopyright, &TPicture::clicked, this, &TfrmAvvio::imgCopyrightClick);
    connect(imgSito, &TPicture::clicked, this, &TfrmAvvio::imgSitoClick);
    connect(imgEsci, &TPicture::clicked, this, &TfrmAvvio::imgEsciClick);
}

void TfrmAvvio::FormCreate()
{
    ApplyProgramFormats();
}

void TfrmAvvio::imgApp01Click()
{
    ShowInPlaceOf(Screens().frmSchedario_Chiavi, this);
}

void TfrmAvvio::imgApp02Click()
{
    ShowInPlaceOf(Screens().frmMenuOperazioni, this);
}

void TfrmAvvio::imgApp03Click()
{
    ShowInPlaceOf(Screens().frmMenuRiepilogo, this);
}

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

void TfrmAvvio::imgSitoClick()
{
    TMisc::Open(WebSiteAddress());
}

void TfrmAvvio::imgEsciClick()
{
    TerminateProgram();
}

void TfrmAvvio::FormClose()
{
    // The hidden login screen still exists: end the program explicitly.
    TerminateProgram();
}

void TfrmAvvio::closeEvent(QCloseEvent *event)
{
    event->accept();
    FormClose();
}
