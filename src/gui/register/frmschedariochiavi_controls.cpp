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
// Captions start at 270 and are 180 wide, so they end at 450 and leave 8 pixels before the edits.
// FitCardCaptions measures against the same 180 as a literal of its own, so a change to the
// caption column has to be made there too.
constexpr int CardFieldX = 458;
// Row n, counted from zero, sits at 122 + 48 * n. The nine card fields therefore run from y = 122
// to y = 506, the last ending at 528, inside the pale inner panel, which ends at 554. A tenth row
// would start at 554, just outside that panel.
constexpr int CardFirstRowY = 122;
constexpr int CardRowStep = 48;
// With a step of 48 this height leaves 26 free pixels between one row and the next. Caption and
// edit share it, so the vertically centred caption lines up with its edit.
constexpr int CardRowHeight = 22;

// Builds the row for a background rectangle. The defaults differ in kind: `border` falls back to a
// valid, fully transparent colour, while `gradientTop` falls back to an invalid QColor, meaning no
// colour was given. `member` stays empty unless the screen has to reach the box later, as it does
// for shpContainer.
TControlRow Box(const QString &name, const QRect &geometry, QColor fill, QColor border = Qt::transparent,
                QColor gradientTop = QColor(), TControlMember member = {})
{
    // Designated initialisers have to follow the order in which TControlRow declares its members,
    // and those left out keep their defaults. A new entry must be put in at its declared place or
    // the code does not compile.
    return {.kind = TControlKind::Box,
            .name = name,
            .geometry = geometry,
            .member = std::move(member),
            .fill = fill,
            .border = border,
            .gradientTop = gradientTop};
}

// Builds the row for a purely decorative picture. It carries neither a member nor a hover text, so
// the class keeps no pointer to it and nothing here connects it to a slot.
TControlRow Picture(const QString &name, const QRect &geometry, const QString &file)
{
    return {.kind = TControlKind::Picture, .name = name, .geometry = geometry, .picture = file};
}

} // namespace

// Called by the constructor, once. The control pointers are null until BuildControls has filled
// them through the addresses stored in the table, so everything that dereferences one (read-only
// state, captions, shortcuts, focus, connections) has to come after that call. ClearCard and
// showRecord also rely on this method having run.
void TfrmSchedario_Chiavi::buildControls()
{
    // The container becomes the parent area that BuildControls receives below, so it has to exist
    // first. The outer box, at (8, 8) and 978 by 675, leaves 8 pixels at the right and 9 at the
    // bottom of the 994 by 692 given here.
    m_panContainer = SetupWorkingScreen(this, QStringLiteral(" Velmora - Schedario Materiali"), QSize(994, 692));
    {
        // This screen's own background shade.
        QLinearGradient gradient(0, 0, 0, 1);
        // In ObjectMode the points (0, 0) and (0, 1) are fractions of the painted area, so the
        // shade runs from its top to its bottom at whatever size. In the default logical
        // coordinates it would be complete after one pixel and the rest would be plain white.
        gradient.setCoordinateMode(QGradient::ObjectMode);
        gradient.setColorAt(0, Argb(0xFF427AA8));
        gradient.setColorAt(1, Argb(Colors::White));
        // Works on a copy of the current palette, so that only the Window brush changes and the
        // other roles keep their colours.
        QPalette pal = palette();
        pal.setBrush(QPalette::Window, QBrush(gradient));
        setPalette(pal);
    }

    using K = TControlKind;
    const QColor boxBorder = Argb(Colors::TileBorder);
    // Size shared by the square toolbar buttons. In the first group they start 40 pixels apart
    // (24, 64, 104, 144), which leaves 3 between them, and the last ends at 181, inside its box,
    // which ends at 188.
    const QSize small(37, 39);
    // Each row that the class needs later carries the address of its pointer member, not the
    // pointer, since the control does not exist yet. Backgrounds are listed before the controls
    // that lie on them; keep that order when adding rows.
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
        {.kind = K::Button,
         .name = "cmdNuovo",
         .geometry = QRect(QPoint(24, 26), small),
         .picture = "reg_nuovo.svg",
         .hover = "Prepara la schermata per la registrazione di una nuova scheda.",
         .member = &m_cmdNuovo},
        {.kind = K::Button,
         .name = "cmdDuplica",
         .geometry = QRect(QPoint(64, 26), small),
         .picture = "reg_duplica.svg",
         .hover = "Prepara la schermata per la registrazione di una nuova scheda duplicando i dati correnti.",
         .member = &m_cmdDuplica},
        {.kind = K::Button,
         .name = "cmdSalva",
         .geometry = QRect(QPoint(104, 26), small),
         .picture = "reg_salva.svg",
         .hover = "Salva la scheda corrente in archivio.",
         .member = &m_cmdSalva},
        {.kind = K::Button,
         .name = "cmdTrova",
         .geometry = QRect(QPoint(144, 26), small),
         .picture = "reg_trova.svg",
         .hover = "Trova una scheda in archivio.",
         .member = &m_cmdTrova},
        {.kind = K::Button,
         .name = "cmdFile",
         .geometry = QRect(200, 28, 148, 32),
         .picture = "reg_allega.svg",
         .hover = "Allega file alla scheda corrente.",
         .member = &m_cmdFile},
        {.kind = K::Button,
         .name = "cmdStampa",
         .geometry = QRect(368, 28, 148, 32),
         .picture = "reg_stampa.svg",
         .hover = "Stampa la scheda corrente.",
         .member = &m_cmdStampa},
        {.kind = K::Button,
         .name = "cmdPrimo",
         .geometry = QRect(QPoint(538, 26), small),
         .picture = "reg_primo.svg",
         .hover = "Visualizza la prima scheda in archivio.",
         .member = &m_cmdPrimo},
        {.kind = K::Button,
         .name = "cmdIndietro",
         .geometry = QRect(QPoint(580, 26), small),
         .picture = "reg_indietro.svg",
         .hover = "Visualizza la scheda precedente in archivio.",
         .member = &m_cmdIndietro},
        {.kind = K::Button,
         .name = "cmdAvanti",
         .geometry = QRect(QPoint(696, 26), small),
         .picture = "reg_avanti.svg",
         .hover = "Visualizza la scheda successiva in archivio.",
         .member = &m_cmdAvanti},
        {.kind = K::Button,
         .name = "cmdUltimo",
         .geometry = QRect(QPoint(738, 26), small),
         .picture = "reg_ultimo.svg",
         .hover = "Visualizza l'ultima scheda in archivio.",
         .member = &m_cmdUltimo},
        {.kind = K::Button,
         .name = "cmdEsporta",
         .geometry = QRect(QPoint(795, 26), small),
         .picture = "reg_esporta.svg",
         .hover = "Esporta le schede in archivio in un file di Microsoft Excel.",
         .member = &m_cmdEsporta},
        {.kind = K::Button,
         .name = "cmdSmarrite",
         .geometry = QRect(QPoint(835, 26), small),
         .picture = "reg_smarrite.svg",
         .hover = "Visualizza l'elenco dei materiali non prelevabili.",
         .member = &m_cmdSmarrite},
        {.kind = K::Button,
         .name = "cmdGuida",
         .geometry = QRect(QPoint(892, 26), small),
         .picture = "reg_guida.svg",
         .hover = "Visualizza la guida in linea.",
         .member = &m_cmdGuida},
        {.kind = K::Button,
         .name = "cmdEsci",
         .geometry = QRect(QPoint(934, 26), small),
         .picture = "reg_esci.svg",
         .hover = "Esci da questa schermata.",
         .member = &m_cmdEsci},
        {.kind = K::Label,
         .name = "lblPosizione",
         .geometry = QRect(619, 34, 74, 24),
         .member = &m_lblPosizione,
         .font = MakeFont(QStringLiteral("Verdana"), 14, true),
         .color = Argb(0xFF2F4F4F),
         .alignment = Qt::AlignCenter},
        // Card area: white frame, pale blue inside, two decorative pictures.
        Box("shpScheda", QRect(24, 88, 946, 538), Qt::white, boxBorder),
        Box("shpSchedaInterno", QRect(32, 96, 930, 458), Argb(0xFFDDE9F4)),
        Picture("icoChiave01", QRect(43, 107, 210, 436), "reg_chiave01.svg"),
        Picture("icoChiave02", QRect(790, 107, 112, 120), "reg_chiave02.svg"),
        {.kind = K::Button,
         .name = "cmdEtichette",
         .geometry = QRect(QPoint(716, 114), small),
         .picture = "reg_etichette.svg",
         .hover = "Stampa l'etichetta con il codice a barre e il codice QR della scheda corrente.",
         .member = &m_cmdEtichette},
    };

    // One line a field: caption, edit, the caption naming it, the record field it shows (which
    // gives its maximum length), and whether the card can be saved without it.
    const QFont fieldFont = MakeFont(QStringLiteral("Verdana"), 12, true);
    // The captions' size is fitted at the first showing (FitCardCaptions), not at start-up.
    const QFont captionFont = MakeFont(QStringLiteral("Verdana"), 12, true);
    // Number of the next card row, captured by reference and advanced by each cardField call. The
    // calls stand in a braced list, whose elements C++ evaluates from left to right, so their
    // written order fixes the vertical order. As ordinary function arguments they would have no
    // such guarantee.
    int line = 0;
    // Makes one edit row together with its caption. It captures locals by reference, so it must
    // not outlive this method.
    auto cardField = [&](QLineEdit **member, const char *name, const char *captionName, const QString &caption,
                         int width, TControlBind bind, bool required = false) {
        const int y = CardFirstRowY + CardRowStep * line++;
        // The title's member is the list m_cardCaptions rather than a single label pointer.
        // FitCardCaptions reads that list to find one size for the captions, then empties it,
        // which is also how showEvent knows that the fitting is done.
        return TControlRow{.kind = K::Edit,
                           .name = name,
                           .geometry = QRect(CardFieldX, y, width, CardRowHeight),
                           .member = member,
                           .font = fieldFont,
                           .title = TFieldTitle{.name = captionName,
                                                .text = caption,
                                                .geometry = QRect(CardCaptionX, y, 180, CardRowHeight),
                                                .font = captionFont,
                                                .color = Argb(0xFF2F4F4F),
                                                .alignment = Qt::AlignLeft | Qt::AlignVCenter,
                                                .member = &m_cardCaptions},
                           .bind = std::move(bind),
                           .required = required};
    };
    using R = TSchedaMateriale;
    // Gives the last argument of cardField a readable name. cmdSalvaClick has its own list of the
    // same five fields with their messages, so a field that becomes mandatory, or stops being so,
    // has to be changed in both places.
    constexpr bool Required = true;
    // The first three edits are 250 wide and end at 708, clear of the label button at 716 and the
    // picture at 790. That picture reaches down to y = 227, so the third row, at 218, still has to
    // be narrow. From the fourth row, at 266, the edits can be 490 wide and end at 948, within the
    // inner panel, which ends at 962.
    table.insert(
        table.end(),
        {
            cardField(&m_txtCodice, "txtCodice", "titCodice", "Codice identificativo:", 250,
                      m_binding.field(&R::Codice), Required),
            cardField(&m_txtTipo, "txtTipo", "titTipo", "Tipo articolo:", 250, m_binding.field(&R::Tipo), Required),
            cardField(&m_txtUtilizzo, "txtUtilizzo", "titUtilizzo", "Utilizzo:", 250, m_binding.field(&R::Utilizzo),
                      Required),
            cardField(&m_txtStato, "txtStato", "titStato", "Stato attuale:", 490, m_binding.field(&R::Stato)),
            cardField(&m_txtDuplicati, "txtDuplicati", "titDuplicati", "Caratteristiche:", 490,
                      m_binding.field(&R::Duplicati)),
            cardField(&m_txtLuogo, "txtLuogo", "titLuogo", "Luogo conservazione:", 490, m_binding.field(&R::Luogo),
                      Required),
            cardField(&m_txtResponsabile, "txtResponsabile", "titResponsabile", "Responsabile:", 490,
                      m_binding.field(&R::Responsabile)),
            cardField(&m_txtRecapiti, "txtRecapiti", "titRecapiti", "Recapiti:", 490, m_binding.field(&R::Recapiti)),
            cardField(&m_txtPersone, "txtPersone", "titPersone", "Persone autorizzate al ritiro:", 490,
                      m_binding.field(&R::Persone), Required),
        });

    // These rows lie outside the grid of cardField and give their own geometry. The title of
    // txtNote has no `member`, so it stays out of m_cardCaptions and keeps the font set here when
    // the other captions are fitted. Both txtNote and the check box are bound to the record like
    // the card fields, so they are shown and collected with them.
    table.insert(
        table.end(),
        {
            // Notes box.
            Box("shpNote", QRect(32, 560, 700, 58), Qt::white, Qt::transparent, Argb(Colors::SteelBlue)),
            Picture("icoNote", QRect(44, 568, 44, 42), "reg_note.svg"),
            {.kind = K::Edit,
             .name = "txtNote",
             .geometry = QRect(96, 584, 626, 22),
             .member = &m_txtNote,
             .font = fieldFont,
             .title = TFieldTitle{.name = "titNote",
                                  .text = QStringLiteral("Note:"),
                                  .geometry = QRect(96, 568, 200, 16),
                                  .font = MakeFont(QStringLiteral("Verdana"), 12, true),
                                  .color = Qt::white},
             .bind = m_binding.field(&R::Note)},
            // Non-withdrawable box.
            Box("shpSmarrita", QRect(744, 560, 219, 58), Qt::white, Qt::transparent, Argb(Colors::Orange)),
            Picture("icoAllarme", QRect(756, 568, 44, 42), "reg_allarme.svg"),
            {.kind = K::CheckBox,
             .name = "chkSmarrita",
             .geometry = QRect(816, 576, 138, 25),
             .hover = QStringLiteral("Spunta questa casella per indicare che l'articolo non \u00E8 prelevabile."),
             .member = &m_chkSmarrita,
             .text = QStringLiteral("Non prelevabile"),
             .font = MakeFont(QStringLiteral("Verdana"), 12, true),
             .bind = m_binding.field(&R::Smarrita)},
            // Status bar.
            StatusBarRow(&m_shpInfo),
            StatusTextRow(&m_panInfo),
        });
    // The status line: buttons write their text, backgrounds empty it, fields leave it alone.
    BuildControls(m_panContainer, table, &m_panInfo, {this, m_panContainer});
    // Has to come before the ring is built below, because the ring leaves out edits by testing
    // isReadOnly. Read-only stops typing only: the program can still set the text, as
    // clearCardData does with the "available" status.
    m_txtStato->setReadOnly(true);

    // The two wide pictures carry their caption; the others are named by their hover text.
    SetCaption(m_cmdFile, QStringLiteral("Allega file"));
    SetCaption(m_cmdStampa, QStringLiteral("Stampa"));
    SetShortcut(m_cmdSalva, QKeySequence(Qt::CTRL | Qt::Key_S));
    SetShortcut(m_cmdNuovo, QKeySequence(Qt::CTRL | Qt::Key_N));
    SetShortcut(m_cmdTrova, QKeySequence(Qt::CTRL | Qt::Key_F));
    // Plain Left and Right move the cursor inside a focused edit, so paging through the cards
    // needs the Alt key.
    SetShortcut(m_cmdIndietro, QKeySequence(Qt::ALT | Qt::Key_Left));
    SetShortcut(m_cmdAvanti, QKeySequence(Qt::ALT | Qt::Key_Right));
    SetShortcut(m_cmdGuida, QKeySequence(Qt::Key_F1));

    // Focus colours and the Enter ring over the card's edits (the read-only status is skipped),
    // and the tab order from top to bottom, the check box last.
    const QList<QWidget *> fields = m_binding.controls();
    // Collected in full before any Enter link is made, since linking the last edit back to the
    // first needs the final size.
    QList<QLineEdit *> ring;
    // The cast gives null for the check box, which therefore stays out of the ring although it is
    // bound like the edits.
    for (QWidget *w : fields)
        if (auto *edit = qobject_cast<QLineEdit *>(w); edit && !edit->isReadOnly())
            ring << edit;
    // The remainder closes the ring: with nine editable fields, index 8 leads to 9 % 9 = 0, the
    // first one. If the ring were empty the body would not run, so there is no division by zero.
    for (int i = 0; i < ring.size(); ++i) {
        ApplyPaintedFocus(ring[i]);
        SetEnterNext(ring[i], ring[(i + 1) % ring.size()]);
        RestrictToStorableText(ring[i], m_panInfo);
    }
    // The status gets its own fill here because the loop above, which sets the focus colours,
    // passes over it.
    ApplyReadOnlyFill(m_txtStato, Argb(Colors::Beige));
    // A read-only edit can still take the focus by mouse or Tab. This one-way link lets Enter go
    // on from there to the next field, although no edit of the ring leads to the status.
    SetEnterNext(m_txtStato, m_txtDuplicati);
    // Starts at 1 because each call links a control to the one before it, and the pairs must be
    // set in sequence to form one chain. Unlike the Enter ring, this runs over `fields`, so it
    // includes the read-only status and the check box.
    for (qsizetype i = 1; i < fields.size(); ++i)
        setTabOrder(fields[i - 1], fields[i]);

    // The senders are the pointers filled by BuildControls, so these connections cannot be moved
    // above it. This object is the receiver, and Qt drops each connection when either end is
    // destroyed.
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
    // cmdEsciClick only calls close(), so the button and the window's own close control both pass
    // through closeEvent and FormClose, which leads back to the launcher.
    connect(m_cmdEsci, &TPicture::clicked, this, &TfrmSchedario_Chiavi::cmdEsciClick);
    connect(m_cmdEtichette, &TPicture::clicked, this, &TfrmSchedario_Chiavi::cmdEtichetteClick);
}
