/*
 * Builds the window that describes the program and lets the user write to the contact address. The
 * constructor lays everything out from one table: BuildControls creates the controls and stores
 * their pointers in the members named by the rows, so the signal connections must come after it.
 * The description is composed once, at construction, with a paragraph that depends on where the
 * archive lies. The link and the envelope picture lead to the same click slot, and the link's
 * colour shows the pressed state of the picture.
 */
#include "core/guide/guidetext.h"
#include "core/storage/storage.h"
#include "gui/kit/messagebox.h"
#include "gui/launcher/frminfo.h"

#include "gui/kit/dialogparts.h"
#include "gui/kit/controltable.h"
#include "gui/kit/screenkit.h"
#include "core/base/services.h"
#include "gui/kit/windowgradient.h"

#include <QPushButton>

TfrmInfo::TfrmInfo(QWidget *opener) : QDialog(opener)
{
    // The client area carries the envelope and the link below the panel, so the
    // panel lies at 15,15 on a full-size, transparent host.
    QWidget *client = SetupDialogScreen(this, QStringLiteral(" Informazioni su Velmora"), QSize(473, 579),
                                        QSize(473, 579), Argb(Colors::SteelBlue));
    client->setObjectName(QStringLiteral("panClient"));
    ApplyVerticalGradient(this, Argb(Colors::SteelBlue), Argb(Colors::White));

    using K = TControlKind;
    // Rows that give this name as parent are placed from the panel's corner, not the host's: the
    // logo at 24,16 of the panel lies at 39,31 of the client area.
    const QString panel = QStringLiteral("panContainer");
    // Where the archive is: the engine in use, chosen at the start from what this site has.
    const auto ArchivePlaceText = [] {
        // An empty server name selects the text for an archive in the program folder. Otherwise
        // the first literal opens a paragraph that is closed only after the backup sentence, so
        // both sentences stay in one paragraph. The label shows HTML, hence the escaping: a name
        // containing < would otherwise be read as the start of a tag.
        const QString server = Storage().serverStatus().server;
        if (!server.isEmpty())
            return QStringLiteral("<p>L'archivio si trova sul server %1, indicato nel file Archivio.ini della "
                                  "cartella del programma; pi&ugrave; postazioni lo usano insieme. ")
                       .arg(server.toHtmlEscaped())
                   + ServerBackupSentence().toHtmlEscaped() + QStringLiteral("</p>");
        return QStringLiteral("<p>Tutti gli archivi si trovano nella cartella del programma, che pu&ograve; essere "
                              "condivisa da pi&ugrave; postazioni in rete locale.</p>");
    };
    // The null and the empty list at the end stand where other screens pass their status line and
    // the backgrounds that clear it; this window has neither.
    BuildControls(
        client,
        {
            {.kind = K::Panel, .name = panel, .geometry = QRect(15, 15, 442, 490), .member = &m_panContainer},
            {.kind = K::Box,
             .name = "shpSfondo",
             .geometry = QRect(8, 8, 425, 72),
             .member = &m_shpSfondo,
             .parent = panel},
            {.kind = K::Picture,
             .name = "imgLogo",
             .geometry = QRect(24, 16, 392, 54),
             .picture = "info_logo.svg",
             .member = &m_imgLogo,
             .parent = panel},
            // What the program is, on the panel under the banner.
            {.kind = K::Label,
             .name = "lblDescrizione",
             .geometry = QRect(8, 92, 425, 390),
             .parent = panel,
             .text = QStringLiteral(
                 "<p><b>Velmora</b> &egrave; il registro digitale dei materiali aziendali: attrezzature, dispositivi "
                 "informatici, utensili e dotazioni che il personale preleva dal magazzino e riconsegna.</p>"
                 "<p>Tiene una scheda per ogni articolo, registra ogni ritiro e ogni riconsegna con la persona, la "
                 "data e l'ora, stampa i moduli da firmare e conserva lo storico delle operazioni, consultabile per "
                 "periodi ed esportabile in Excel.</p>"
                 "%1"
                 "<p>Versione 1.0<br>Per domande, segnalazioni e suggerimenti scrivere all'indirizzo qui sotto.</p>")
                         .arg(ArchivePlaceText()),
             .font = MakeFont(QStringLiteral("Verdana"), 13),
             .alignment = Qt::AlignLeft | Qt::AlignTop,
             .wordWrap = true},
            // The button stands at 280,504 of the panel, below the panel's own 490 pixels:
            // it lies on the host so that it is not cut off.
            CloseButtonRow(QRect(QPoint(15 + 280, 15 + 504), QSize(161, 41)), &m_btnChiudi),
            {.kind = K::Button,
             .name = "imgEmail",
             .geometry = QRect(15, 531, 23, 16),
             .picture = "icona_email.svg",
             .member = &m_imgEmail,
             .caption = ContactEmailAddress()},
            {.kind = K::Link,
             .name = "lnkWeb",
             .geometry = QRect(46, 528, 0, 0),
             .member = &m_lnkWeb,
             .text = ContactEmailAddress()},
        },
        nullptr, {});

    connect(m_btnChiudi, &QPushButton::clicked, this, &TfrmInfo::btnChiudiClick);
    connect(m_lnkWeb, &TTextLink::clicked, this, &TfrmInfo::lnkWebClick);
    // The picture reports press and release separately, which lets it drive the link's colour; the
    // link itself is connected for its click only.
    connect(m_imgEmail, &TPicture::pressed, this, &TfrmInfo::lnkWebMouseDown);
    connect(m_imgEmail, &TPicture::released, this, &TfrmInfo::lnkWebMouseUp);
    connect(m_imgEmail, &TPicture::clicked, this, &TfrmInfo::lnkWebClick);
    // The keyboard starts on the close button, so Space dismisses the window at once.
    m_btnChiudi->setFocus();
}

void TfrmInfo::btnChiudiClick()
{
    // Ends the dialog with the Accepted result; there is nothing to save or to cancel here.
    accept();
}

void TfrmInfo::lnkWebClick()
{
    // The colour is set here as well as on release, so the link ends dark blue whichever of the
    // two signals comes last.
    m_lnkWeb->setColor(Argb(Colors::DarkBlue));
    // The double quotes are part of the argument and enclose the whole mailto: target.
    OpenDocument(QStringLiteral("\"mailto:") + ContactEmailAddress() + QLatin1Char('"'));
}

void TfrmInfo::lnkWebMouseDown()
{
    m_lnkWeb->setColor(Argb(Colors::Orange));
}

// Takes back the pressed colour and nothing more; opening the mail is left to lnkWebClick.
void TfrmInfo::lnkWebMouseUp()
{
    m_lnkWeb->setColor(Argb(Colors::DarkBlue));
}
