/*
 * Shows one material record at a time as an editable card and moves it between the screen and the
 * register file. buildControls creates visible fields for the descriptive part and hidden controls
 * for the withdrawal, return and attachment part, so a record loaded by ShowRecordOnCard is
 * rebuilt whole by RecordFromCard. The label lblPosizione is the state the handlers share: empty
 * means a card not yet stored, a number is the 1-based place of the record. Navigation sets it,
 * New and Duplicate empty it, and Save uses it to choose between appending and rewriting. File
 * faults arrive as FileError and end in one common message.
 */
#include "register/frmschedariochiavi.h"

#include "app/messagebox.h"
#include "app/screenkit.h"
#include "app/screens.h"
#include "app/dialogs.h"
#include "app/guide.h"
#include "register/frmallegacartella.h"
#include "register/frmriep.h"
#include "register/frmstampascheda.h"
#include "register/frmtrovaschedario.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>

#include <algorithm>

namespace {

const QString EmptyArchiveMessage = QStringLiteral("L'archivio non contiene nessuna scheda.");
// These two texts are what the record stores for the check box; ShowRecordOnCard compares against
// them and RecordFromCard writes them.
const QString Si = QStringLiteral("S\u00EC");
const QString No = QStringLiteral("No");

// Field rows of the card: caption, control, width.
constexpr int CardCaptionX = 270;
constexpr int CardFieldX = 458;
// Row i starts at 122 + 48 * i. The ninth and last row therefore starts at 506 and ends at 528,
// inside the pale inner panel that reaches down to 554.
constexpr int CardFirstRowY = 122;
constexpr int CardRowStep = 48;
constexpr int CardRowHeight = 22;

// The card's position label: empty for a new card, otherwise a 1-based record position.
// Anything else cannot come from the program itself and is treated like a file fault.
struct CardPosition
{
    bool isNew = true;
    // Meaningful only when isNew is false, and then at least 1; subtract 1 to get the index used
    // by the register file functions.
    int value = 0;
};

// A blank label gives a new card and "7" gives position 7, while "0" or "abc" throws. Callers keep
// this call inside their try block, so a bad label ends in the same message as an unreadable file.
CardPosition ReadCardPosition(const QLabel *label)
{
    const QString text = TrimControls(label->text());
    if (text.isEmpty())
        return {};
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 1)
        throw FileError(TFileFault::Seek, "the card's position is not a record position");
    return {false, value};
}

void ShowAccessError()
{
    ShowMessageBox(ArchiveAccessMessage(), TMsgType::Error, TMsgButtons::OkCancel);
}

void ShowEmptyArchive()
{
    ShowMessageBox(EmptyArchiveMessage, TMsgType::Information, TMsgButtons::OkCancel);
}

// The three overloads let RecordFromCard and the required-field check treat line edits, labels and
// drop-downs alike. A field holding nothing but blanks comes out empty.
QString Trimmed(const QLineEdit *edit)
{
    return TrimControls(edit->text());
}

QString Trimmed(const QLabel *label)
{
    return TrimControls(label->text());
}

QString Trimmed(const QComboBox *combo)
{
    return TrimControls(combo->currentText());
}

// Long texts are shown from their beginning, as on the printed card.
void ShowFieldText(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    // setText leaves the cursor at the end, which would scroll a long text to its tail.
    edit->setCursorPosition(0);
}

// Editable, so that setEditText accepts whatever text the record holds although the list has no
// items. The parent owns the control. The object names used with these three helpers are also the
// names by which the transfer tables in recordtransfer.cpp look controls up, so renaming one
// breaks that link.
QComboBox *MakeHiddenCombo(QWidget *parent, const QString &name)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    combo->hide();
    return combo;
}

QLineEdit *MakeHiddenEdit(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->hide();
    return edit;
}

QLabel *MakeHiddenLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->hide();
    return label;
}

} // namespace

TfrmSchedario_Chiavi::TfrmSchedario_Chiavi(QWidget *parent) : QWidget(parent)
{
    // The controls do not exist before buildControls returns; FormCreate must not touch them.
    setObjectName(QStringLiteral("frmSchedario_Chiavi"));
    FormCreate();
    buildControls();
}

void TfrmSchedario_Chiavi::FormCreate()
{
    // The fields' character limits are set as the card is built.
    ApplyProgramFormats();
}

// Creates the controls from back to front, because a child widget made later lies above its
// earlier siblings: frames first, then pictures, captions and fields. The helpers collect
// backgrounds and buttons on the way, and the status line, Enter order, Tab order and click
// handlers are connected at the end, when all the widgets they refer to exist.
void TfrmSchedario_Chiavi::buildControls()
{
    panContainer = SetupWorkingScreen(this, QStringLiteral(" Velmora - Schedario Materiali"), QSize(994, 692));
    {
        // This screen's own background shade.
        QLinearGradient gradient(0, 0, 0, 1);
        // In this mode the coordinates run from 0 to 1 across the painted object, so the shade
        // goes from top to bottom whatever the window's size.
        gradient.setCoordinateMode(QGradient::ObjectMode);
        gradient.setColorAt(0, Argb(0xFF427AA8));
        gradient.setColorAt(1, Argb(Colors::White));
        QPalette pal = palette();
        pal.setBrush(QPalette::Window, QBrush(gradient));
        setPalette(pal);
    }

    // Widgets that empty the status line under the mouse. The rect and picture helpers add to it
    // by themselves; captions are appended by hand.
    QList<QWidget *> backgrounds{this, panContainer};
    auto rect = [&](const QString &name, const QRect &geometry, QColor fill, QColor border = Qt::transparent) {
        auto *r = new TRectangle(panContainer, name, geometry, fill, border);
        backgrounds.append(r);
        return r;
    };
    auto picture = [&](const QString &name, const QString &file, const QRect &geometry) {
        auto *p = new TPicture(panContainer, name, QStringLiteral(":/pictures/") + file, geometry);
        backgrounds.append(p);
        return p;
    };

    shpContainer = rect(QStringLiteral("shpContainer"), QRect(8, 8, 978, 675), Qt::white);
    shpContainer->setGradient(Argb(Colors::SteelBlue), Argb(Colors::White));

    // Toolbar: six white boxes holding the picture buttons.
    const QColor boxBorder = Argb(Colors::TileBorder);
    rect(QStringLiteral("shpGruppo01"), QRect(16, 16, 172, 57), Qt::white, boxBorder);
    rect(QStringLiteral("shpGruppo02"), QRect(193, 16, 162, 57), Qt::white, boxBorder);
    rect(QStringLiteral("shpGruppo03"), QRect(361, 16, 162, 57), Qt::white, boxBorder);
    rect(QStringLiteral("shpGruppo04"), QRect(528, 16, 254, 57), Qt::white, boxBorder);
    rect(QStringLiteral("shpGruppo05"), QRect(787, 16, 92, 57), Qt::white, boxBorder);
    rect(QStringLiteral("shpGruppo06"), QRect(884, 16, 94, 57), Qt::white, boxBorder);

    // Buttons are kept out of the backgrounds, since they write a status text instead of emptying
    // it. The hover text is returned along with the picture because panInfo, the label that shows
    // it, is created further down.
    auto button = [&](const QString &name, const QString &file, const QRect &geometry, const QString &hover) {
        auto *b = new TPicture(panContainer, name, QStringLiteral(":/pictures/") + file, geometry, true);
        return std::pair{b, hover};
    };
    const QSize small(37, 39);
    QList<std::pair<TPicture *, QString>> buttons;
    // Takes the member pointer by reference, so one call both sets the class field and queues the
    // hover text.
    auto add = [&](TPicture *&member, std::pair<TPicture *, QString> made) {
        member = made.first;
        buttons.append(made);
    };
    add(cmdNuovo, button(QStringLiteral("cmdNuovo"), QStringLiteral("reg_nuovo.svg"), QRect(QPoint(24, 26), small),
                         QStringLiteral("Prepara la schermata per la registrazione di una nuova scheda.")));
    add(cmdDuplica,
        button(QStringLiteral("cmdDuplica"), QStringLiteral("reg_duplica.svg"), QRect(QPoint(64, 26), small),
               QStringLiteral("Prepara la schermata per la registrazione di una nuova scheda duplicando i dati "
                              "correnti.")));
    add(cmdSalva, button(QStringLiteral("cmdSalva"), QStringLiteral("reg_salva.svg"), QRect(QPoint(104, 26), small),
                         QStringLiteral("Salva la scheda corrente in archivio.")));
    add(cmdTrova, button(QStringLiteral("cmdTrova"), QStringLiteral("reg_trova.svg"), QRect(QPoint(144, 26), small),
                         QStringLiteral("Trova una scheda in archivio.")));
    add(cmdFile, button(QStringLiteral("cmdFile"), QStringLiteral("reg_allega.svg"), QRect(200, 28, 148, 32),
                        QStringLiteral("Allega file alla scheda corrente.")));
    add(cmdStampa, button(QStringLiteral("cmdStampa"), QStringLiteral("reg_stampa.svg"), QRect(368, 28, 148, 32),
                          QStringLiteral("Stampa la scheda corrente.")));
    add(cmdPrimo, button(QStringLiteral("cmdPrimo"), QStringLiteral("reg_primo.svg"), QRect(QPoint(538, 26), small),
                         QStringLiteral("Visualizza la prima scheda in archivio.")));
    add(cmdIndietro,
        button(QStringLiteral("cmdIndietro"), QStringLiteral("reg_indietro.svg"), QRect(QPoint(580, 26), small),
               QStringLiteral("Visualizza la scheda precedente in archivio.")));
    add(cmdAvanti, button(QStringLiteral("cmdAvanti"), QStringLiteral("reg_avanti.svg"), QRect(QPoint(696, 26), small),
                          QStringLiteral("Visualizza la scheda successiva in archivio.")));
    add(cmdUltimo, button(QStringLiteral("cmdUltimo"), QStringLiteral("reg_ultimo.svg"), QRect(QPoint(738, 26), small),
                          QStringLiteral("Visualizza l'ultima scheda in archivio.")));
    add(cmdEsporta,
        button(QStringLiteral("cmdEsporta"), QStringLiteral("reg_esporta.svg"), QRect(QPoint(795, 26), small),
               QStringLiteral("Esporta le schede in archivio in un file di Microsoft Excel.")));
    add(cmdSmarrite,
        button(QStringLiteral("cmdSmarrite"), QStringLiteral("reg_smarrite.svg"), QRect(QPoint(835, 26), small),
               QStringLiteral("Visualizza l'elenco dei materiali non prelevabili.")));
    add(cmdGuida, button(QStringLiteral("cmdGuida"), QStringLiteral("reg_guida.svg"), QRect(QPoint(892, 26), small),
                         QStringLiteral("Visualizza la guida in linea.")));
    add(cmdEsci, button(QStringLiteral("cmdEsci"), QStringLiteral("reg_esci.svg"), QRect(QPoint(934, 26), small),
                        QStringLiteral("Esci da questa schermata.")));

    // More than a display: the handlers read this label to learn which record the card holds. It
    // sits between the Previous and Next buttons, from x 619 to 693.
    lblPosizione = MakeLabel(panContainer, QStringLiteral("lblPosizione"), QString(), QRect(619, 34, 74, 24),
                             MakeFont(QStringLiteral("Verdana"), 14, true), Argb(0xFF2F4F4F));
    lblPosizione->setAlignment(Qt::AlignCenter);

    // Card area: white frame, pale blue inside, two decorative pictures.
    rect(QStringLiteral("shpScheda"), QRect(24, 88, 946, 538), Qt::white, boxBorder);
    rect(QStringLiteral("shpSchedaInterno"), QRect(32, 96, 930, 458), Argb(0xFFDDE9F4));
    picture(QStringLiteral("icoChiave01"), QStringLiteral("reg_chiave01.svg"), QRect(43, 107, 210, 436));
    picture(QStringLiteral("icoChiave02"), QStringLiteral("reg_chiave02.svg"), QRect(790, 107, 112, 120));

    const QFont fieldFont = MakeFont(QStringLiteral("Verdana"), 12, true);
    struct Row
    {
        // Address of the class member that receives the created edit, so the loop below can fill
        // nine different fields.
        QLineEdit **member;
        const char *name;
        const char *captionName;
        QString caption;
        int width;
        // Longest text the edit accepts, in characters.
        int capacity;
    };
    const Row rows[] = {
        {&txtCodice, "txtCodice", "titCodice", QStringLiteral("Codice identificativo:"), 250, 20},
        {&txtTipo, "txtTipo", "titTipo", QStringLiteral("Tipo articolo:"), 250, 50},
        {&txtUtilizzo, "txtUtilizzo", "titUtilizzo", QStringLiteral("Utilizzo:"), 250, 50},
        {&txtStato, "txtStato", "titStato", QStringLiteral("Stato attuale:"), 490, 250},
        {&txtDuplicati, "txtDuplicati", "titDuplicati", QStringLiteral("Caratteristiche:"), 490, 250},
        {&txtLuogo, "txtLuogo", "titLuogo", QStringLiteral("Luogo conservazione:"), 490, 250},
        {&txtResponsabile, "txtResponsabile", "titResponsabile", QStringLiteral("Responsabile:"), 490, 250},
        {&txtRecapiti, "txtRecapiti", "titRecapiti", QStringLiteral("Recapiti:"), 490, 250},
        {&txtPersone, "txtPersone", "titPersone", QStringLiteral("Persone autorizzate al ritiro:"), 490, 250},
    };
    // The captions share one size, the largest at which the longest fits its 180 pixels
    // with whatever font stands in for Verdana on this machine.
    QFont captionFont = MakeFont(QStringLiteral("Verdana"), 12, true);
    // Tries 12, 11, 10 and 9 pixels and stops at the first size that suits all captions. If none
    // does, the font stays at 9 and the longest caption is cut. The 180 pixels end at x 450, which
    // leaves a gap of 8 before the fields at 458.
    for (int px = 12; px >= 9; --px) {
        captionFont.setPixelSize(px);
        const QFontMetrics metrics(captionFont);
        const bool fits = std::all_of(std::begin(rows), std::end(rows), [&](const Row &row) {
            return metrics.horizontalAdvance(row.caption) <= 180;
        });
        if (fits)
            break;
    }
    int y = CardFirstRowY;
    for (const Row &row : rows) {
        QLabel *caption = MakeLabel(panContainer, QString::fromLatin1(row.captionName), row.caption,
                                    QRect(CardCaptionX, y, 180, CardRowHeight), captionFont, Argb(0xFF2F4F4F));
        caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        backgrounds.append(caption);
        auto *edit = new QLineEdit(panContainer);
        edit->setObjectName(QString::fromLatin1(row.name));
        edit->setGeometry(CardFieldX, y, row.width, CardRowHeight);
        edit->setFont(fieldFont);
        // The limit also cuts texts set by the program, not only typed ones.
        edit->setMaxLength(row.capacity);
        *row.member = edit;
        y += CardRowStep;
    }
    // The status cannot be typed; it comes from a loaded record or from clearCardData.
    txtStato->setReadOnly(true);

    // Notes box.
    auto *notes = rect(QStringLiteral("shpNote"), QRect(32, 560, 700, 58), Qt::white);
    notes->setGradient(Argb(Colors::SteelBlue), Argb(Colors::White));
    picture(QStringLiteral("icoNote"), QStringLiteral("reg_note.svg"), QRect(44, 568, 44, 42));
    backgrounds.append(MakeLabel(panContainer, QStringLiteral("titNote"), QStringLiteral("Note:"),
                                 QRect(96, 568, 200, 16), MakeFont(QStringLiteral("Verdana"), 12, true),
                                 Qt::white));
    txtNote = new QLineEdit(panContainer);
    txtNote->setObjectName(QStringLiteral("txtNote"));
    txtNote->setGeometry(96, 584, 626, 22);
    txtNote->setFont(fieldFont);
    // Set by hand because the notes box lies outside the row table.
    txtNote->setMaxLength(250);

    // Non-withdrawable box.
    auto *alarm = rect(QStringLiteral("shpSmarrita"), QRect(744, 560, 219, 58), Qt::white);
    alarm->setGradient(Argb(Colors::Orange), Argb(Colors::White));
    picture(QStringLiteral("icoAllarme"), QStringLiteral("reg_allarme.svg"), QRect(756, 568, 44, 42));
    chkSmarrita = new QCheckBox(QStringLiteral("Non prelevabile"), panContainer);
    chkSmarrita->setObjectName(QStringLiteral("chkSmarrita"));
    chkSmarrita->setGeometry(816, 576, 138, 25);
    chkSmarrita->setFont(MakeFont(QStringLiteral("Verdana"), 12, true));
    SetHandCursor(chkSmarrita);

    // Status bar.
    shpInfo = rect(QStringLiteral("shpInfo"), QRect(16, 642, 962, 32), Argb(Colors::StatusBar));
    // Must exist before the SetHoverText and SetClearsStatus calls below, which are handed this
    // label.
    panInfo = MakeLabel(panContainer, QStringLiteral("panInfo"), QString(), QRect(22, 650, 0, 0),
                        MakeFont(QStringLiteral("Tahoma"), 12), Qt::white);
    SetStatusText(panInfo, QStringLiteral("Pronto per archiviare una nuova scheda..."));

    // Hidden controls that carry the rest of the record through every save.
    txtScheda = MakeHiddenLabel(panContainer, QStringLiteral("txtScheda"));
    txtPersonaRit = MakeHiddenEdit(panContainer, QStringLiteral("txtPersonaRit"));
    txtPersonaRic = MakeHiddenEdit(panContainer, QStringLiteral("txtPersonaRic"));
    txtGiornoRit = MakeHiddenCombo(panContainer, QStringLiteral("txtGiornoRit"));
    txtMeseRit = MakeHiddenCombo(panContainer, QStringLiteral("txtMeseRit"));
    txtOreRit = MakeHiddenCombo(panContainer, QStringLiteral("txtOreRit"));
    txtMinutiRit = MakeHiddenCombo(panContainer, QStringLiteral("txtMinutiRit"));
    lblAnnoRit = MakeHiddenLabel(panContainer, QStringLiteral("lblAnnoRit"));
    lblDataRit = MakeHiddenLabel(panContainer, QStringLiteral("lblDataRit"));
    lblOraRit = MakeHiddenLabel(panContainer, QStringLiteral("lblOraRit"));
    txtGiornoRic = MakeHiddenCombo(panContainer, QStringLiteral("txtGiornoRic"));
    txtMeseRic = MakeHiddenCombo(panContainer, QStringLiteral("txtMeseRic"));
    txtOreRic = MakeHiddenCombo(panContainer, QStringLiteral("txtOreRic"));
    txtMinutiRic = MakeHiddenCombo(panContainer, QStringLiteral("txtMinutiRic"));
    lblAnnoRic = MakeHiddenLabel(panContainer, QStringLiteral("lblAnnoRic"));
    lblDataRic = MakeHiddenLabel(panContainer, QStringLiteral("lblDataRic"));
    lblOraRic = MakeHiddenLabel(panContainer, QStringLiteral("lblOraRic"));
    lblFile01 = MakeHiddenLabel(panContainer, QStringLiteral("lblFile01"));
    lblFile02 = MakeHiddenLabel(panContainer, QStringLiteral("lblFile02"));
    lblFile03 = MakeHiddenLabel(panContainer, QStringLiteral("lblFile03"));
    lblDesc01 = MakeHiddenLabel(panContainer, QStringLiteral("lblDesc01"));
    lblDesc02 = MakeHiddenLabel(panContainer, QStringLiteral("lblDesc02"));
    lblDesc03 = MakeHiddenLabel(panContainer, QStringLiteral("lblDesc03"));

    // Status line: buttons write their text, backgrounds empty it, fields leave it alone.
    for (const auto &[b, hover] : buttons)
        SetHoverText(b, panInfo, hover);
    SetHoverText(chkSmarrita, panInfo,
                 QStringLiteral("Spunta questa casella per indicare che l'articolo non \u00E8 prelevabile."));
    for (QWidget *w : backgrounds)
        SetClearsStatus(w, panInfo);

    // Focus colours and the Enter ring (the read-only status field is skipped).
    const QList<QLineEdit *> ring{txtCodice,       txtTipo,     txtUtilizzo, txtDuplicati, txtLuogo,
                                  txtResponsabile, txtRecapiti, txtPersone,  txtNote};
    // The remainder closes the ring: from txtNote at index 8, (8 + 1) % 9 is 0, so Enter returns
    // to txtCodice. Adding a field to the list is enough to include it.
    for (int i = 0; i < ring.size(); ++i) {
        ApplyPaintedFocus(ring[i]);
        SetEnterNext(ring[i], ring[(i + 1) % ring.size()]);
    }
    ApplyReadOnlyFill(txtStato, Argb(Colors::Beige));
    // The status field is not part of the ring but can still get the focus by Tab or mouse; Enter
    // then goes on to the field below it.
    SetEnterNext(txtStato, txtDuplicati);

    // Tab order follows the card from top to bottom.
    QWidget *previous = txtCodice;
    for (QWidget *w : QList<QWidget *>{txtTipo, txtUtilizzo, txtStato, txtDuplicati, txtLuogo, txtResponsabile,
                                       txtRecapiti, txtPersone, txtNote, chkSmarrita}) {
        // setTabOrder links just two widgets, so the chain is built pair by pair, with the last
        // linked widget as the next starting point.
        setTabOrder(previous, w);
        previous = w;
    }

    connect(cmdNuovo, &TPicture::clicked, this, &TfrmSchedario_Chiavi::cmdNuovoClick);
    connect(cmdDuplica, &TPicture::clicked, this, &TfrmSchedario_Chiavi::cmdDuplicaClick);
    connect(cmdSalva, &TPicture::clicked, this, &TfrmSchedario_Chiavi::cmdSalvaClick);
    connect(cmdTrova, &TPicture::clicked, this, &TfrmSchedario_Chiavi::cmdTrovaClick);
    connect(cmdFile, &TPicture::clicked, this, &TfrmSchedario_Chiavi::cmdFileClick);
    connect(cmdStampa, &TPicture::clicked, this, &TfrmSchedario_Chiavi::cmdStampaClick);
    connect(cmdPrimo, &TPicture::clicked, this, &TfrmSchedario_Chiavi::cmdPrimoClick);
    connect(cmdIndietro, &TPicture::clicked, this, &TfrmSchedario_Chiavi::cmdIndietroClick);
    connect(cmdAvanti, &TPicture::clicked, this, &TfrmSchedario_Chiavi::cmdAvantiClick);
    connect(cmdUltimo, &TPicture::clicked, this, &TfrmSchedario_Chiavi::cmdUltimoClick);
    connect(cmdEsporta, &TPicture::clicked, this, &TfrmSchedario_Chiavi::cmdEsportaClick);
    connect(cmdSmarrite, &TPicture::clicked, this, &TfrmSchedario_Chiavi::cmdSmarriteClick);
    connect(cmdGuida, &TPicture::clicked, this, &TfrmSchedario_Chiavi::cmdGuidaClick);
    connect(cmdEsci, &TPicture::clicked, this, &TfrmSchedario_Chiavi::cmdEsciClick);
}

// ---- The card -------------------------------------------------------------------------

void TfrmSchedario_Chiavi::ShowRecordOnCard(const TSchedaMateriale &record, int position)
{
    // Every field loaded from here on has its counterpart in RecordFromCard. A field added to the
    // record needs a line in both methods and a control to hold it; otherwise loading and saving a
    // card would empty it in the file.
    txtScheda->setText(LoadFieldText(record.Scheda));
    ShowFieldText(txtCodice, LoadFieldText(record.Codice));
    ShowFieldText(txtTipo, LoadFieldText(record.Tipo));
    ShowFieldText(txtUtilizzo, LoadFieldText(record.Utilizzo));
    ShowFieldText(txtStato, LoadFieldText(record.Stato));
    ShowFieldText(txtDuplicati, LoadFieldText(record.Duplicati));
    ShowFieldText(txtLuogo, LoadFieldText(record.Luogo));
    ShowFieldText(txtResponsabile, LoadFieldText(record.Responsabile));
    ShowFieldText(txtRecapiti, LoadFieldText(record.Recapiti));
    ShowFieldText(txtPersone, LoadFieldText(record.Persone));
    ShowFieldText(txtNote, LoadFieldText(record.Note));
    // Only the two known texts move the box; anything else leaves it as it was.
    const QString smarrita = LoadFieldText(record.Smarrita);
    if (smarrita == Si)
        chkSmarrita->setChecked(true);
    else if (smarrita == No)
        chkSmarrita->setChecked(false);
    // The hidden controls take the stored texts as they are; nothing here checks that they form a
    // valid date or time.
    txtGiornoRit->setEditText(LoadFieldText(record.GiornoRit));
    txtMeseRit->setEditText(LoadFieldText(record.MeseRit));
    lblAnnoRit->setText(LoadFieldText(record.AnnoRit));
    lblDataRit->setText(LoadFieldText(record.DataRit));
    txtOreRit->setEditText(LoadFieldText(record.OreRit));
    txtMinutiRit->setEditText(LoadFieldText(record.MinutiRit));
    lblOraRit->setText(LoadFieldText(record.OraRit));
    txtGiornoRic->setEditText(LoadFieldText(record.GiornoRic));
    txtMeseRic->setEditText(LoadFieldText(record.MeseRic));
    lblAnnoRic->setText(LoadFieldText(record.AnnoRic));
    lblDataRic->setText(LoadFieldText(record.DataRic));
    txtOreRic->setEditText(LoadFieldText(record.OreRic));
    txtMinutiRic->setEditText(LoadFieldText(record.MinutiRic));
    lblOraRic->setText(LoadFieldText(record.OraRic));
    txtPersonaRit->setText(LoadFieldText(record.PersonaRit));
    txtPersonaRic->setText(LoadFieldText(record.PersonaRic));
    lblFile01->setText(LoadFieldText(record.File01));
    lblFile02->setText(LoadFieldText(record.File02));
    lblFile03->setText(LoadFieldText(record.File03));
    lblDesc01->setText(LoadFieldText(record.Desc01));
    lblDesc02->setText(LoadFieldText(record.Desc02));
    lblDesc03->setText(LoadFieldText(record.Desc03));
    // From this point the card counts as stored: the next save rewrites this record instead of
    // appending one.
    lblPosizione->setText(QString::number(position));
}

// Builds the record from the controls alone, without going back to the file, so the hidden
// controls must already hold what the card does not show. Starting from EmptyScheda gives the
// fields a defined content before the texts are stored.
TSchedaMateriale TfrmSchedario_Chiavi::RecordFromCard() const
{
    TSchedaMateriale r = EmptyScheda();
    StoreFieldText(r.Scheda, Trimmed(txtScheda));
    StoreFieldText(r.Codice, Trimmed(txtCodice));
    StoreFieldText(r.Tipo, Trimmed(txtTipo));
    StoreFieldText(r.Utilizzo, Trimmed(txtUtilizzo));
    StoreFieldText(r.Stato, Trimmed(txtStato));
    StoreFieldText(r.Duplicati, Trimmed(txtDuplicati));
    StoreFieldText(r.Luogo, Trimmed(txtLuogo));
    StoreFieldText(r.Responsabile, Trimmed(txtResponsabile));
    StoreFieldText(r.Recapiti, Trimmed(txtRecapiti));
    StoreFieldText(r.Persone, Trimmed(txtPersone));
    StoreFieldText(r.Note, Trimmed(txtNote));
    // The box knows two states, so a save writes one of the two texts even if the loaded record
    // held something else.
    StoreFieldText(r.Smarrita, chkSmarrita->isChecked() ? Si : No);
    StoreFieldText(r.GiornoRit, Trimmed(txtGiornoRit));
    StoreFieldText(r.MeseRit, Trimmed(txtMeseRit));
    StoreFieldText(r.AnnoRit, Trimmed(lblAnnoRit));
    StoreFieldText(r.DataRit, Trimmed(lblDataRit));
    StoreFieldText(r.OreRit, Trimmed(txtOreRit));
    StoreFieldText(r.MinutiRit, Trimmed(txtMinutiRit));
    StoreFieldText(r.OraRit, Trimmed(lblOraRit));
    StoreFieldText(r.GiornoRic, Trimmed(txtGiornoRic));
    StoreFieldText(r.MeseRic, Trimmed(txtMeseRic));
    StoreFieldText(r.AnnoRic, Trimmed(lblAnnoRic));
    StoreFieldText(r.DataRic, Trimmed(lblDataRic));
    StoreFieldText(r.OreRic, Trimmed(txtOreRic));
    StoreFieldText(r.MinutiRic, Trimmed(txtMinutiRic));
    StoreFieldText(r.OraRic, Trimmed(lblOraRic));
    StoreFieldText(r.PersonaRit, Trimmed(txtPersonaRit));
    StoreFieldText(r.PersonaRic, Trimmed(txtPersonaRic));
    StoreFieldText(r.File01, Trimmed(lblFile01));
    StoreFieldText(r.File02, Trimmed(lblFile02));
    StoreFieldText(r.File03, Trimmed(lblFile03));
    StoreFieldText(r.Desc01, Trimmed(lblDesc01));
    StoreFieldText(r.Desc02, Trimmed(lblDesc02));
    StoreFieldText(r.Desc03, Trimmed(lblDesc03));
    return r;
}

// Resets what belongs to one particular record and leaves the descriptive fields alone.
// cmdDuplicaClick relies on this to keep them for the copy; ClearCard empties them itself before
// calling it.
void TfrmSchedario_Chiavi::clearCardData()
{
    txtScheda->clear();
    chkSmarrita->setChecked(false);
    // The status is set rather than emptied, since the user cannot type into this field.
    txtStato->setText(QString::fromLatin1(StatoDisponibile));
    for (QLineEdit *e : {txtPersonaRit, txtPersonaRic})
        e->clear();
    for (QComboBox *c : {txtGiornoRit, txtMeseRit, txtOreRit, txtMinutiRit, txtGiornoRic, txtMeseRic, txtOreRic,
                         txtMinutiRic})
        c->setEditText(QString());
    for (QLabel *l : {lblOraRit, lblOraRic, lblAnnoRic, lblAnnoRit, lblDataRit, lblDataRic, lblFile01, lblFile02,
                      lblFile03, lblDesc01, lblDesc02, lblDesc03})
        l->clear();
    // Without a position the card counts as new, so the next save appends a record and gives it a
    // number.
    lblPosizione->clear();
}

void TfrmSchedario_Chiavi::ClearCard()
{
    // txtStato is left out on purpose, as clearCardData gives it its starting text.
    for (QLineEdit *e : {txtCodice, txtTipo, txtUtilizzo, txtDuplicati, txtLuogo, txtResponsabile, txtRecapiti,
                         txtPersone, txtNote})
        e->clear();
    clearCardData();
    txtCodice->setFocus();
}

void TfrmSchedario_Chiavi::FormShow()
{
    ClearCard();
}

// ---- Navigation ------------------------------------------------------------------------

void TfrmSchedario_Chiavi::showStoredRecord(TRegisterFile &file, int index)
{
    // The record is read completely before any control changes, so a read that throws leaves the
    // previous card on the screen.
    const TSchedaMateriale record = ReadRegisterRecord(file, index);
    // File indexes start at 0 and card positions at 1: index 0 is shown as 1.
    ShowRecordOnCard(record, index + 1);
}

// The file is opened for this one step and closed again before the message box appears, so it is
// not held open while the user reads. The other navigation handlers follow the same pattern.
void TfrmSchedario_Chiavi::cmdPrimoClick()
{
    try {
        TRegisterFile file = OpenRegisterFile();
        const int count = CountRegisterRecords(file);
        if (count == 0) {
            CloseRegisterFile(file);
            ShowEmptyArchive();
            return;
        }
        showStoredRecord(file, 0);
        CloseRegisterFile(file);
    } catch (const FileError &) {
        ShowAccessError();
    }
}

void TfrmSchedario_Chiavi::cmdUltimoClick()
{
    try {
        TRegisterFile file = OpenRegisterFile();
        const int count = CountRegisterRecords(file);
        if (count == 0) {
            CloseRegisterFile(file);
            ShowEmptyArchive();
            return;
        }
        // The count is taken from the file on each click, so records appended since the last click
        // are included.
        showStoredRecord(file, count - 1);
        CloseRegisterFile(file);
    } catch (const FileError &) {
        ShowAccessError();
    }
}

void TfrmSchedario_Chiavi::cmdAvantiClick()
{
    try {
        TRegisterFile file = OpenRegisterFile();
        const int count = CountRegisterRecords(file);
        const CardPosition position = ReadCardPosition(lblPosizione);
        // The 1-based position of the current record is at the same time the 0-based index of the
        // next one. From position 3, index 3 is read and shown as 4; from a new card, 0 leads to
        // the first record.
        const int p = position.isNew ? 0 : position.value;
        if (count == 0) {
            // No record can belong to this position any more, so the card goes back to being a new
            // one.
            lblPosizione->clear();
            CloseRegisterFile(file);
            ShowEmptyArchive();
            return;
        }
        // On the last record (or beyond it) Next stays put and says nothing.
        if (p < count)
            showStoredRecord(file, p);
        CloseRegisterFile(file);
    } catch (const FileError &) {
        ShowAccessError();
    }
}

// Going back means index position - 2, one step for the previous record and one for counting from
// 0. From position 5, index 3 is read and shown as 4.
void TfrmSchedario_Chiavi::cmdIndietroClick()
{
    try {
        TRegisterFile file = OpenRegisterFile();
        const int count = CountRegisterRecords(file);
        // Read after the file has been opened, so an unreadable file is reported before the label
        // is looked at.
        const CardPosition position = ReadCardPosition(lblPosizione);
        // On the first record Previous stays put and says nothing.
        if (!position.isNew && position.value == 1) {
            CloseRegisterFile(file);
            return;
        }
        if (count == 0) {
            CloseRegisterFile(file);
            ShowEmptyArchive();
            return;
        }
        // From a new card Previous starts at the first record, not the last.
        if (position.isNew || position.value == 2)
            showStoredRecord(file, 0);
        else
            showStoredRecord(file, position.value - 2);
        CloseRegisterFile(file);
    } catch (const FileError &) {
        ShowAccessError();
    }
}

// ---- New, duplicate, save ----------------------------------------------------------------

void TfrmSchedario_Chiavi::cmdNuovoClick()
{
    ClearCard();
}

void TfrmSchedario_Chiavi::cmdDuplicaClick()
{
    // An empty position means that the card has not been stored, so there is no record to
    // duplicate yet.
    if (Trimmed(lblPosizione).isEmpty()) {
        ShowMessageBox(QStringLiteral("Attenzione: la duplicazione di una scheda pu\u00F2 avvenire soltanto dopo che "
                                      "questa \u00E8 stata inserita in archivio."),
                       TMsgType::Warning, TMsgButtons::OkCancel);
        return;
    }
    // The copy keeps the descriptive fields only: no number, status, withdrawal,
    // return or attachment data, and no position until it is saved.
    clearCardData();
    // Nothing is read or written here: opening the register just shows whether it can be reached
    // before the user is invited to edit the copy.
    try {
        TRegisterFile file = OpenRegisterFile();
        CloseRegisterFile(file);
    } catch (const FileError &) {
        ShowAccessError();
        return;
    }
    txtCodice->setFocus();
    ShowMessageBox(QStringLiteral("E' ora possibile apportare le proprie modifiche alla scheda corrente.\n\r\n\rAl "
                                  "termine premere Salva per inserire la scheda in archivio."),
                   TMsgType::Information, TMsgButtons::OkCancel);
}

void TfrmSchedario_Chiavi::cmdSalvaClick()
{
    // Checked in this order, from top to bottom of the card. The first empty field stops the save,
    // shows its message and gets the focus, so the user sees one message at a time.
    const std::pair<QLineEdit *, QString> required[] = {
        {txtCodice, QStringLiteral("Attenzione: per salvare la scheda \u00E8 necessario indicare il codice "
                                   "identificativo dell'articolo.")},
        {txtTipo, QStringLiteral("Attenzione: per salvare la scheda \u00E8 necessario indicare il tipo di articolo.")},
        {txtUtilizzo,
         QStringLiteral("Attenzione: per salvare la scheda \u00E8 necessario indicare l'utilizzo dell'articolo.")},
        {txtLuogo, QStringLiteral("Attenzione: per salvare la scheda \u00E8 necessario indicare il luogo di "
                                  "conservazione dell'articolo.")},
        {txtPersone, QStringLiteral("Attenzione: per salvare la scheda \u00E8 necessario indicare chi \u00E8 "
                                    "autorizzato al ritiro dell'articolo.")},
    };
    // Runs before the file is opened, so an incomplete card does not touch the register.
    for (const auto &[field, message] : required) {
        if (Trimmed(field).isEmpty()) {
            ShowMessageBox(message, TMsgType::Warning, TMsgButtons::OkCancel);
            field->setFocus();
            return;
        }
    }

    try {
        // Parsed ahead of opening the file: a label that is no position stops the save before
        // anything can be written.
        const CardPosition position = ReadCardPosition(lblPosizione);
        TRegisterFile file = OpenRegisterFile();
        if (!position.isNew) {
            // A stored card is rewritten in place with the number it was loaded with.
            WriteRegisterRecord(file, position.value - 1, RecordFromCard());
            // Writes the parsed number back, so a label such as "07" becomes "7".
            lblPosizione->setText(QString::number(position.value));
            CloseRegisterFile(file);
            ShowMessageBox(
                QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio."),
                TMsgType::Information, TMsgButtons::OkCancel);
            return;
        }
        // The new record goes to the end: with 41 records stored, n is 42, which serves both for
        // the card number and for the position shown afterwards.
        const int n = CountRegisterRecords(file) + 1;
        // Has to come before RecordFromCard, which takes the number from this label; in the other
        // order the record would be appended without it.
        txtScheda->setText(MakeSchedaNumber(n));
        AppendRegisterRecord(file, RecordFromCard());
        // Set only once the append has returned. If it throws, the position stays empty, the card
        // is still new, and the next save works out the number again.
        lblPosizione->setText(QString::number(n));
        CloseRegisterFile(file);
        ShowMessageBox(QStringLiteral("La scheda corrente \u00E8 stata inserita in archivio."),
                       TMsgType::Information, TMsgButtons::OkCancel);
    } catch (const FileError &) {
        ShowAccessError();
    }
}

// ---- Buttons that open the other register dialogs ---------------------------------------

// Each opens its per-use dialog through OpenDialog<T>(this, ...). The dialogs write
// whatever they hand back straight into this card, so nothing happens after they close.

void TfrmSchedario_Chiavi::cmdTrovaClick()
{
    // Search: its lblMemory set to "schedario_chiavi" before it shows.
    OpenDialog<TfrmTrovaSchedario_Chiavi>(
        this, [](TfrmTrovaSchedario_Chiavi &d) { d.lblMemory->setText(QLatin1String(SchedarioChiaviMark)); });
}

// The setup function fills the dialog from the labels, which the user cannot see on the card
// itself.
void TfrmSchedario_Chiavi::cmdFileClick()
{
    // Attachments: the six texts of the card's hidden labels; "Applica e chiudi" writes them back.
    OpenDialog<TfrmAllegaCartella>(this, [this](TfrmAllegaCartella &d) {
        d.lblMemory->setText(QLatin1String(SchedarioChiaviMark));
        d.txtFile01->setText(Trimmed(lblFile01));
        d.txtDesc01->setText(Trimmed(lblDesc01));
        d.txtFile02->setText(Trimmed(lblFile02));
        d.txtDesc02->setText(Trimmed(lblDesc02));
        d.txtFile03->setText(Trimmed(lblFile03));
        d.txtDesc03->setText(Trimmed(lblDesc03));
    });
}

void TfrmSchedario_Chiavi::cmdStampaClick()
{
    // Card print: reads the texts shown on this card.
    OpenDialog<TfrmStampaScheda_Chiave>(this);
}

void TfrmSchedario_Chiavi::cmdEsportaClick()
{
    // Export: reads the register file by itself.
}

void TfrmSchedario_Chiavi::cmdSmarriteClick()
{
    // Non-withdrawable list: puts the chosen record on this card.
    OpenDialog<TfrmRiepSmarrite>(this);
}

void TfrmSchedario_Chiavi::cmdGuidaClick()
{
    OpenGuide(this, GuideTopic::Schedario);
}

// ---- Closing -----------------------------------------------------------------------------

void TfrmSchedario_Chiavi::cmdEsciClick()
{
    // Goes through closeEvent, so this button and the window's own close control share one way
    // back to the launcher.
    close();
}

// Qt marks show events from the window system as spontaneous. A show() by the program is not, and
// it empties the card, so texts that were not saved are gone when the screen is opened again.
void TfrmSchedario_Chiavi::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Every showing by the program starts on an empty card; restoring a minimised
    // window is not a showing.
    if (!event->spontaneous())
        FormShow();
}

void TfrmSchedario_Chiavi::closeEvent(QCloseEvent *event)
{
    // accept() only marks the event; Qt hides the window after this handler returns, so FormClose
    // runs before the close is complete.
    event->accept();
    FormClose();
}

void TfrmSchedario_Chiavi::FormClose()
{
    // Closing the register always leads back to the launcher.
    ReturnToLauncher(this);
}
