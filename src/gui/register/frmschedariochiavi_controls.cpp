// The register screen's controls as a table, built once; the screen's behaviour is in
// frmschedariochiavi.cpp.
#include "gui/register/frmschedariochiavi.h"

#include "gui/kit/controltable.h"
#include "gui/kit/screenkit.h"
#include "gui/kit/accessibleroles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>

namespace {

// Field rows of the card: caption, control, width.
constexpr int CardCaptionX = 270;
constexpr int CardFieldX = 458;
constexpr int CardFirstRowY = 122;
constexpr int CardRowStep = 48;
constexpr int CardRowHeight = 22;

struct Row
{
    QLineEdit **member;
    const char *name;
    const char *captionName;
    QString caption;
    int width;
    int capacity;
};

TControlRow Box(const QString &name, const QRect &geometry, QColor fill, QColor border = Qt::transparent,
                QColor gradientTop = QColor(), TControlMember member = {})
{
    TControlRow row{TControlKind::Box, name, geometry, QString(), QString(), std::move(member)};
    row.fill = fill;
    row.border = border;
    row.gradientTop = gradientTop;
    return row;
}

TControlRow Picture(const QString &name, const QRect &geometry, const QString &file)
{
    return {TControlKind::Picture, name, geometry, file, QString()};
}

TControlRow Make(TControlKind kind, const QString &name, TControlMember member,
                 std::function<QWidget *(QWidget *)> make, const QString &hover = QString())
{
    TControlRow row{kind, name, QRect(), QString(), hover, std::move(member)};
    row.make = std::move(make);
    return row;
}

} // namespace

void TfrmSchedario_Chiavi::buildControls()
{
    m_panContainer = SetupWorkingScreen(this, QStringLiteral(" Velmora - Schedario Materiali"), QSize(994, 692));
    {
        // This screen's own background shade.
        QLinearGradient gradient(0, 0, 0, 1);
        gradient.setCoordinateMode(QGradient::ObjectMode);
        gradient.setColorAt(0, Argb(0xFF427AA8));
        gradient.setColorAt(1, Argb(Colors::White));
        QPalette pal = palette();
        pal.setBrush(QPalette::Window, QBrush(gradient));
        setPalette(pal);
    }

    using K = TControlKind;
    const QColor boxBorder = Argb(Colors::TileBorder);
    const QSize small(37, 39);
    std::vector<TControlRow> table = {
        Box("shpContainer", QRect(8, 8, 978, 675), Qt::white, Qt::transparent, Argb(Colors::SteelBlue),
            &m_shpContainer),
        // Toolbar: six white boxes holding the picture buttons.
        Box("shpGruppo01", QRect(16, 16, 172, 57), Qt::white, boxBorder),
        Box("shpGruppo02", QRect(193, 16, 162, 57), Qt::white, boxBorder),
        Box("shpGruppo03", QRect(361, 16, 162, 57), Qt::white, boxBorder),
        Box("shpGruppo04", QRect(528, 16, 254, 57), Qt::white, boxBorder),
        Box("shpGruppo05", QRect(787, 16, 92, 57), Qt::white, boxBorder),
        Box("shpGruppo06", QRect(884, 16, 94, 57), Qt::white, boxBorder),
        {K::Button, "cmdNuovo", QRect(QPoint(24, 26), small), "reg_nuovo.svg",
         "Prepara la schermata per la registrazione di una nuova scheda.", &m_cmdNuovo},
        {K::Button, "cmdDuplica", QRect(QPoint(64, 26), small), "reg_duplica.svg",
         "Prepara la schermata per la registrazione di una nuova scheda duplicando i dati correnti.", &m_cmdDuplica},
        {K::Button, "cmdSalva", QRect(QPoint(104, 26), small), "reg_salva.svg", "Salva la scheda corrente in archivio.",
         &m_cmdSalva},
        {K::Button, "cmdTrova", QRect(QPoint(144, 26), small), "reg_trova.svg", "Trova una scheda in archivio.",
         &m_cmdTrova},
        {K::Button, "cmdFile", QRect(200, 28, 148, 32), "reg_allega.svg", "Allega file alla scheda corrente.",
         &m_cmdFile},
        {K::Button, "cmdStampa", QRect(368, 28, 148, 32), "reg_stampa.svg", "Stampa la scheda corrente.", &m_cmdStampa},
        {K::Button, "cmdPrimo", QRect(QPoint(538, 26), small), "reg_primo.svg",
         "Visualizza la prima scheda in archivio.", &m_cmdPrimo},
        {K::Button, "cmdIndietro", QRect(QPoint(580, 26), small), "reg_indietro.svg",
         "Visualizza la scheda precedente in archivio.", &m_cmdIndietro},
        {K::Button, "cmdAvanti", QRect(QPoint(696, 26), small), "reg_avanti.svg",
         "Visualizza la scheda successiva in archivio.", &m_cmdAvanti},
        {K::Button, "cmdUltimo", QRect(QPoint(738, 26), small), "reg_ultimo.svg",
         "Visualizza l'ultima scheda in archivio.", &m_cmdUltimo},
        {K::Button, "cmdEsporta", QRect(QPoint(795, 26), small), "reg_esporta.svg",
         "Esporta le schede in archivio in un file di Microsoft Excel.", &m_cmdEsporta},
        {K::Button, "cmdSmarrite", QRect(QPoint(835, 26), small), "reg_smarrite.svg",
         "Visualizza l'elenco dei materiali non prelevabili.", &m_cmdSmarrite},
        {K::Button, "cmdGuida", QRect(QPoint(892, 26), small), "reg_guida.svg", "Visualizza la guida in linea.",
         &m_cmdGuida},
        {K::Button, "cmdEsci", QRect(QPoint(934, 26), small), "reg_esci.svg", "Esci da questa schermata.", &m_cmdEsci},
        Make(K::Custom, "lblPosizione", &m_lblPosizione,
             [](QWidget *panel) {
                 QLabel *label = MakeLabel(panel, QStringLiteral("lblPosizione"), QString(), QRect(619, 34, 74, 24),
                                           MakeFont(QStringLiteral("Verdana"), 14, true), Argb(0xFF2F4F4F));
                 label->setAlignment(Qt::AlignCenter);
                 return label;
             }),
        // Card area: white frame, pale blue inside, two decorative pictures.
        Box("shpScheda", QRect(24, 88, 946, 538), Qt::white, boxBorder),
        Box("shpSchedaInterno", QRect(32, 96, 930, 458), Argb(0xFFDDE9F4)),
        Picture("icoChiave01", QRect(43, 107, 210, 436), "reg_chiave01.svg"),
        Picture("icoChiave02", QRect(790, 107, 112, 120), "reg_chiave02.svg"),
        {K::Button, "cmdEtichette", QRect(QPoint(716, 114), small), "reg_etichette.svg",
         "Stampa l'etichetta con il codice a barre e il codice QR della scheda corrente.", &m_cmdEtichette},
    };

    const QFont fieldFont = MakeFont(QStringLiteral("Verdana"), 12, true);
    const Row rows[] = {
        {&m_txtCodice, "txtCodice", "titCodice", QStringLiteral("Codice identificativo:"), 250, 20},
        {&m_txtTipo, "txtTipo", "titTipo", QStringLiteral("Tipo articolo:"), 250, 50},
        {&m_txtUtilizzo, "txtUtilizzo", "titUtilizzo", QStringLiteral("Utilizzo:"), 250, 50},
        {&m_txtStato, "txtStato", "titStato", QStringLiteral("Stato attuale:"), 490, 250},
        {&m_txtDuplicati, "txtDuplicati", "titDuplicati", QStringLiteral("Caratteristiche:"), 490, 250},
        {&m_txtLuogo, "txtLuogo", "titLuogo", QStringLiteral("Luogo conservazione:"), 490, 250},
        {&m_txtResponsabile, "txtResponsabile", "titResponsabile", QStringLiteral("Responsabile:"), 490, 250},
        {&m_txtRecapiti, "txtRecapiti", "titRecapiti", QStringLiteral("Recapiti:"), 490, 250},
        {&m_txtPersone, "txtPersone", "titPersone", QStringLiteral("Persone autorizzate al ritiro:"), 490, 250},
    };
    // The captions' size is fitted at the first showing (FitCardCaptions), not at start-up.
    const QFont captionFont = MakeFont(QStringLiteral("Verdana"), 12, true);
    int y = CardFirstRowY;
    for (const Row &row : rows) {
        const QString captionName = QString::fromLatin1(row.captionName);
        table.push_back(Make(K::Background, captionName, {}, [=, this](QWidget *panel) {
            QLabel *caption = MakeLabel(panel, captionName, row.caption, QRect(CardCaptionX, y, 180, CardRowHeight),
                                        captionFont, Argb(0xFF2F4F4F));
            caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            m_cardCaptions.append(caption);
            return caption;
        }));
        table.push_back(Make(K::Custom, QString::fromLatin1(row.name), row.member, [=](QWidget *panel) {
            auto *edit = new QLineEdit(panel);
            edit->setObjectName(QString::fromLatin1(row.name));
            edit->setGeometry(CardFieldX, y, row.width, CardRowHeight);
            edit->setFont(fieldFont);
            edit->setMaxLength(row.capacity);
            return edit;
        }));
        y += CardRowStep;
    }

    table.insert(
        table.end(),
        {
            // Notes box.
            Box("shpNote", QRect(32, 560, 700, 58), Qt::white, Qt::transparent, Argb(Colors::SteelBlue)),
            Picture("icoNote", QRect(44, 568, 44, 42), "reg_note.svg"),
            Make(K::Background, "titNote", {},
                 [this](QWidget *panel) {
                     return m_noteCaption = MakeLabel(panel, QStringLiteral("titNote"), QStringLiteral("Note:"),
                                                      QRect(96, 568, 200, 16),
                                                      MakeFont(QStringLiteral("Verdana"), 12, true), Qt::white);
                 }),
            Make(K::Custom, "txtNote", &m_txtNote,
                 [fieldFont](QWidget *panel) {
                     auto *edit = new QLineEdit(panel);
                     edit->setObjectName(QStringLiteral("txtNote"));
                     edit->setGeometry(96, 584, 626, 22);
                     edit->setFont(fieldFont);
                     edit->setMaxLength(250);
                     return edit;
                 }),
            // Non-withdrawable box.
            Box("shpSmarrita", QRect(744, 560, 219, 58), Qt::white, Qt::transparent, Argb(Colors::Orange)),
            Picture("icoAllarme", QRect(756, 568, 44, 42), "reg_allarme.svg"),
            Make(
                K::Custom, "chkSmarrita", &m_chkSmarrita,
                [](QWidget *panel) {
                    auto *check = new QCheckBox(QStringLiteral("Non prelevabile"), panel);
                    check->setObjectName(QStringLiteral("chkSmarrita"));
                    check->setGeometry(816, 576, 138, 25);
                    check->setFont(MakeFont(QStringLiteral("Verdana"), 12, true));
                    SetHandCursor(check);
                    return check;
                },
                QStringLiteral("Spunta questa casella per indicare che l'articolo non \u00E8 prelevabile.")),
            // Status bar.
            Box("shpInfo", QRect(16, 642, 962, 32), Argb(Colors::StatusBar), Qt::transparent, QColor(), &m_shpInfo),
            Make(K::Custom, "panInfo", &m_panInfo,
                 [](QWidget *panel) {
                     QLabel *label = MakeLabel(panel, QStringLiteral("panInfo"), QString(), QRect(22, 650, 0, 0),
                                               MakeFont(QStringLiteral("Tahoma"), 12), Qt::white);
                     SetStatusText(label, QStringLiteral("Pronto per archiviare una nuova scheda..."));
                     return label;
                 }),
        });
    // The status line: buttons write their text, backgrounds empty it, fields leave it alone.
    BuildControls(m_panContainer, table, &m_panInfo, {this, m_panContainer});
    m_txtStato->setReadOnly(true);

    // Each caption names its field for a screen reader and comes into view with it.
    const QList<QLineEdit *> captioned{m_txtCodice, m_txtTipo,         m_txtUtilizzo, m_txtStato,  m_txtDuplicati,
                                       m_txtLuogo,  m_txtResponsabile, m_txtRecapiti, m_txtPersone};
    for (qsizetype i = 0; i < captioned.size(); ++i)
        m_cardCaptions.at(i)->setBuddy(captioned.at(i));
    m_noteCaption->setBuddy(m_txtNote);
    // The two wide pictures carry their caption; the others are named by their hover text.
    SetCaption(m_cmdFile, QStringLiteral("Allega file"));
    SetCaption(m_cmdStampa, QStringLiteral("Stampa"));
    SetShortcut(m_cmdSalva, QKeySequence(Qt::CTRL | Qt::Key_S));
    SetShortcut(m_cmdNuovo, QKeySequence(Qt::CTRL | Qt::Key_N));
    SetShortcut(m_cmdTrova, QKeySequence(Qt::CTRL | Qt::Key_F));
    SetShortcut(m_cmdIndietro, QKeySequence(Qt::ALT | Qt::Key_Left));
    SetShortcut(m_cmdAvanti, QKeySequence(Qt::ALT | Qt::Key_Right));
    SetShortcut(m_cmdGuida, QKeySequence(Qt::Key_F1));

    // Focus colours and the Enter ring (the read-only status field is skipped).
    const QList<QLineEdit *> ring{m_txtCodice,       m_txtTipo,     m_txtUtilizzo, m_txtDuplicati, m_txtLuogo,
                                  m_txtResponsabile, m_txtRecapiti, m_txtPersone,  m_txtNote};
    for (int i = 0; i < ring.size(); ++i) {
        ApplyPaintedFocus(ring[i]);
        SetEnterNext(ring[i], ring[(i + 1) % ring.size()]);
        RestrictToStorableText(ring[i], m_panInfo);
    }
    ApplyReadOnlyFill(m_txtStato, Argb(Colors::Beige));
    SetEnterNext(m_txtStato, m_txtDuplicati);

    // Tab order follows the card from top to bottom.
    QWidget *previous = m_txtCodice;
    for (QWidget *w : QList<QWidget *>{m_txtTipo, m_txtUtilizzo, m_txtStato, m_txtDuplicati, m_txtLuogo,
                                       m_txtResponsabile, m_txtRecapiti, m_txtPersone, m_txtNote, m_chkSmarrita}) {
        setTabOrder(previous, w);
        previous = w;
    }

    // The fields the card shows; the others stay in the card's record as they were read.
    m_binding.bind(&TSchedaMateriale::Codice, m_txtCodice);
    m_binding.bind(&TSchedaMateriale::Tipo, m_txtTipo);
    m_binding.bind(&TSchedaMateriale::Utilizzo, m_txtUtilizzo);
    m_binding.bind(&TSchedaMateriale::Stato, m_txtStato);
    m_binding.bind(&TSchedaMateriale::Duplicati, m_txtDuplicati);
    m_binding.bind(&TSchedaMateriale::Luogo, m_txtLuogo);
    m_binding.bind(&TSchedaMateriale::Responsabile, m_txtResponsabile);
    m_binding.bind(&TSchedaMateriale::Recapiti, m_txtRecapiti);
    m_binding.bind(&TSchedaMateriale::Persone, m_txtPersone);
    m_binding.bind(&TSchedaMateriale::Note, m_txtNote);
    m_binding.bind(&TSchedaMateriale::Smarrita, m_chkSmarrita);
    // The fields a card cannot be saved without.
    MarkRequired(m_txtCodice, QStringLiteral("Codice identificativo"));
    MarkRequired(m_txtTipo, QStringLiteral("Tipo articolo"));
    MarkRequired(m_txtUtilizzo, QStringLiteral("Utilizzo"));
    MarkRequired(m_txtLuogo, QStringLiteral("Luogo conservazione"));
    MarkRequired(m_txtPersone, QStringLiteral("Persone autorizzate al ritiro"));

    connect(m_cmdNuovo, &TPicture::clicked, this, &TfrmSchedario_Chiavi::cmdNuovoClick);
    connect(m_cmdDuplica, &TPicture::clicked, this, &TfrmSchedario_Chiavi::cmdDuplicaClick);
    connect(m_cmdSalva, &TPicture::clicked, this, &TfrmSchedario_Chiavi::cmdSalvaClick);
    connect(m_cmdTrova, &TPicture::clicked, this, &TfrmSchedario_Chiavi::cmdTrovaClick);
    connect(m_cmdFile, &TPicture::clicked, this, &TfrmSchedario_Chiavi::cmdFileClick);
    connect(m_cmdStampa, &TPicture::clicked, this, &TfrmSchedario_Chiavi::cmdStampaClick);
    connect(m_cmdPrimo, &TPicture::clicked, this, &TfrmSchedario_Chiavi::cmdPrimoClick);
    connect(m_cmdIndietro, &TPicture::clicked, this, &TfrmSchedario_Chiavi::cmdIndietroClick);
    connect(m_cmdAvanti, &TPicture::clicked, this, &TfrmSchedario_Chiavi::cmdAvantiClick);
    connect(m_cmdUltimo, &TPicture::clicked, this, &TfrmSchedario_Chiavi::cmdUltimoClick);
    connect(m_cmdEsporta, &TPicture::clicked, this, &TfrmSchedario_Chiavi::cmdEsportaClick);
    connect(m_cmdSmarrite, &TPicture::clicked, this, &TfrmSchedario_Chiavi::cmdSmarriteClick);
    connect(m_cmdGuida, &TPicture::clicked, this, &TfrmSchedario_Chiavi::cmdGuidaClick);
    connect(m_cmdEsci, &TPicture::clicked, this, &TfrmSchedario_Chiavi::cmdEsciClick);
    connect(m_cmdEtichette, &TPicture::clicked, this, &TfrmSchedario_Chiavi::cmdEtichetteClick);
}
