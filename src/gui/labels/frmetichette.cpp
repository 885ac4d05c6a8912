/*
 * Lets the user choose a label format and the first free place on the sheet, or the size of a roll
 * label, and prints the labels. OpenLabelDialog drops the items without a code and runs the dialog
 * for the rest. A change of format goes through formatChanged to placeChanged, a change in a field
 * straight to placeChanged, which recounts and hands the preview its data. chosenFormat reads the
 * widgets afresh at each call, so the checks, the preview and the print agree on what is typed.
 * Stampa checks, stores the choice, prints, and closes the dialog when the outcome is Printed.
 */
#include "gui/labels/frmetichette.h"

#include "gui/kit/controltable.h"
#include "gui/kit/dialogparts.h"
#include "gui/kit/dialogs.h"
#include "gui/kit/messagebox.h"
#include "gui/kit/screenkit.h"
#include "gui/reports/reportprinter.h"
#include "core/text/fieldtext.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

// The sheet in small: every place, the ones the labels will take filled.
class TLabelSheetPreview : public QWidget
{
public:
    explicit TLabelSheetPreview(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("imgAnteprima"));
        // The preview only shows; mouse events pass through to what lies beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // `firstPlace` counts from 1, as the user types it. Within this type the name hides
    // QWidget::show(), so the plain call without arguments needs the base class.
    void show(const TLabelFormat &format, int firstPlace, int count)
    {
        m_format = format;
        m_first = firstPlace;
        m_count = count;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QSizeF paper = m_format.paper;
        // Without a paper size the scale below would divide by zero.
        if (paper.isEmpty())
            return;
        // The smaller scale keeps the whole sheet in view, with 2 pixels spared for the outline.
        // For a paper of 210 by 297 in a widget of 140 by 204 the scales are 138/210 = 0.657 and
        // 202/297 = 0.680, so 0.657 is used and the sheet is drawn 138 by 195, centred by
        // `origin`.
        const double k = std::min((width() - 2) / paper.width(), (height() - 2) / paper.height());
        const QPointF origin((width() - paper.width() * k) / 2, (height() - paper.height() * k) / 2);
        p.setPen(QColor(0x80, 0x8A, 0x96));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(origin, paper * k));
        // Places count from 0 here and from 1 on the screen; a roll has no places to skip.
        const int first = m_format.roll ? 0 : m_first - 1;
        for (int place = 0; place < m_format.perPage(); ++place) {
            const QRectF c = m_format.cell(place);
            const QRectF r(origin + c.topLeft() * k, c.size() * k);
            // First place 3 with 4 labels gives `first` = 2 and fills places 2 to 5. Labels that
            // run past the last place are not drawn, so the preview shows the first sheet only.
            const bool used = place >= first && place < first + m_count;
            p.setPen(QColor(0x42, 0x7A, 0xA8));
            p.setBrush(used ? QColor(0x87, 0xCE, 0xEB) : QColor(0xF0, 0xF0, 0xF0));
            // Half a pixel inwards on each side keeps the outline within the cell.
            p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 1.5, 1.5);
        }
    }

private:
    TLabelFormat m_format;
    // A count of 0 leaves all places unfilled until show() brings real data.
    int m_first = 1, m_count = 0;
};

QString NoLabelCodeMessage()
{
    return QStringLiteral("Attenzione: non \u00E8 presente nessun codice identificativo da stampare sulle etichette.");
}

QString LabelPlaceMessage(int places)
{
    return QStringLiteral("Attenzione: la posizione della prima etichetta deve essere un numero da 1 a %1.")
        .arg(places);
}

// Each arg() replaces the lowest marker still left, so the four limits must stay in the order of
// %1 to %4.
QString RollSizeMessage()
{
    return QStringLiteral("Attenzione: la larghezza dell'etichetta in rotolo deve essere compresa tra %1 e %2 mm "
                          "e l'altezza tra %3 e %4 mm.")
        .arg(RollMinWidth)
        .arg(RollMaxWidth)
        .arg(RollMinHeight)
        .arg(RollMaxHeight);
}

QString LabelChoiceNotKeptMessage()
{
    return QStringLiteral(
               "Attenzione: non \u00E8 stato possibile memorizzare il formato delle etichette scelto.\n\r\n\r"
               "Il file ")
           + QDir::toNativeSeparators(LabelSettingsPath()) + QStringLiteral(" non pu\u00F2 essere scritto.");
}

QString LabelPrintFailureMessage()
{
    return QStringLiteral("Attenzione: la stampa delle etichette non \u00E8 andata a buon fine.\n\r\n\r"
                          "Si consiglia di controllare le impostazioni della stampante.");
}

void OpenLabelDialog(QWidget *opener, const QList<TLabelItem> &items)
{
    QList<TLabelItem> withCode;
    // The test is on the trimmed code, but the item is passed on unchanged.
    for (const TLabelItem &item : items)
        if (!TrimControls(item.code).isEmpty())
            withCode << item;
    if (withCode.isEmpty()) {
        ShowMessageBox(NoLabelCodeMessage(), TMsgType::Warning, TMsgButtons::OkCancel);
        return;
    }
    RunModalDialog(new TfrmEtichette(opener, withCode));
}

// The order matters: first the controls, then the combo's entries, then the stored choice, and
// last the connections of the combo and the buttons. The slots use the member pointers without
// testing them for null, so nothing may call them before BuildControls is done.
TfrmEtichette::TfrmEtichette(QWidget *opener, QList<TLabelItem> items) : QDialog(opener), m_items(std::move(items))
{
    ApplyProgramFormats();
    setObjectName(QStringLiteral("frmEtichette"));
    QWidget *panel = SetupDialogScreen(this, QStringLiteral(" Stampa etichette"), QSize(520, 340), QSize(520, 340),
                                       Argb(Colors::SteelBlue), true);
    ApplyDialogGradient(this);
    using K = TControlKind;
    const QFont labelFont = MakeFont(QStringLiteral("Verdana"), 12);
    const QFont fieldFont = MakeFont(QStringLiteral("Verdana"), 12, true);
    // `buddy` is the object name of the field the caption belongs to, so renaming a field means
    // changing its caption too.
    auto caption = [&](const char *name, const QString &text, QPoint at, const char *buddy = "") {
        return TControlRow{.kind = K::Label,
                           .name = QString::fromLatin1(name),
                           .geometry = QRect(at, QSize()),
                           .text = text,
                           .font = labelFont,
                           .buddy = QString::fromLatin1(buddy)};
    };
    // `member` is the address of the pointer to fill, which the rest of the dialog works through.
    // Three characters allow values up to 999.
    auto edit = [&](const char *name, QRect geometry, QLineEdit **member) {
        return TControlRow{.kind = K::Edit,
                           .name = QString::fromLatin1(name),
                           .geometry = geometry,
                           .member = member,
                           .font = fieldFont,
                           .alignment = Qt::AlignRight | Qt::AlignVCenter,
                           .maxLength = 3};
    };
    BuildControls(
        panel,
        {
            {.kind = K::Picture,
             .name = "imgLogo",
             .geometry = QRect(18, 14, 484, 50),
             .picture = "etichette_logo.svg"},
            {.kind = K::Box, .name = "shpSfondo", .geometry = QRect(18, 72, 484, 220)},
            caption("lblFormato", QStringLiteral("Formato delle etichette:"), QPoint(32, 84), "cboFormato"),
            {.kind = K::Custom,
             .name = "cboFormato",
             .member = &m_cboFormato,
             .make =
                 [fieldFont](QWidget *parent) {
                     // This row carries no geometry or font, so the combo gets its name, place and
                     // font here.
                     auto *combo = new QComboBox(parent);
                     combo->setObjectName(QStringLiteral("cboFormato"));
                     combo->setGeometry(32, 104, 306, 24);
                     combo->setFont(MakeFont(QStringLiteral("Verdana"), 11, true));
                     return combo;
                 }},
            caption("lblPosizione", QStringLiteral("Posizione della prima etichetta:"), QPoint(32, 142),
                    "txtPosizioneIniziale"),
            edit("txtPosizioneIniziale", QRect(32, 162, 56, 22), &m_txtPosizioneIniziale),
            {.kind = K::Label,
             .name = "lblPosizioneMax",
             .geometry = QRect(96, 165, 0, 0),
             .member = &m_lblPosizioneMax,
             .font = labelFont},
            caption("lblLarghezza", QStringLiteral("Larghezza etichetta in rotolo (mm):"), QPoint(32, 200),
                    "txtLarghezza"),
            edit("txtLarghezza", QRect(282, 197, 56, 22), &m_txtLarghezza),
            caption("lblAltezza", QStringLiteral("Altezza etichetta in rotolo (mm):"), QPoint(32, 230), "txtAltezza"),
            edit("txtAltezza", QRect(282, 227, 56, 22), &m_txtAltezza),
            {.kind = K::Label,
             .name = "lblConteggio",
             .geometry = QRect(32, 262, 306, 20),
             .member = &m_lblConteggio,
             .font = MakeFont(QStringLiteral("Verdana"), 12, true),
             .color = QColor(0x2F, 0x4F, 0x4F)},
            {.kind = K::Custom,
             .name = "imgAnteprima",
             .member = {},
             .make =
                 [this](QWidget *parent) {
                     // The row names no member, so the pointer is kept here; placeChanged needs
                     // it.
                     m_preview = new TLabelSheetPreview(parent);
                     m_preview->setGeometry(352, 80, 140, 204);
                     return m_preview;
                 }},
            DialogButtonRow("cmdChiudi", QStringLiteral("Chiudi"), QRect(18, 300, 137, 28), &m_cmdChiudi),
            DialogButtonRow("cmdStampa", QStringLiteral("Stampa"), QRect(365, 300, 137, 28), &m_cmdStampa),
        },
        nullptr, {});

    // The key stored with each entry is what chosenFormat looks up and what is remembered between
    // runs; the name is only shown.
    for (const TLabelFormat &f : SheetLabelFormats())
        m_cboFormato->addItem(f.name, f.key);
    // The smallest size serves only to get the name; the real size comes from the two fields.
    m_cboFormato->addItem(RollLabelFormat(RollMinWidth, RollMinHeight).name, QString::fromLatin1(RollFormatKey));
    SetCaption(m_cboFormato, QStringLiteral("Formato delle etichette"));
    ApplyPaintedFocus(m_cboFormato);
    for (QLineEdit *field : {m_txtPosizioneIniziale, m_txtLarghezza, m_txtAltezza}) {
        ApplyPaintedFocus(field);
        RestrictToDigits(field);
        // Setting the stored texts further down can already trigger this, so the combo must be
        // filled by now.
        connect(field, &QLineEdit::textChanged, this, &TfrmEtichette::placeChanged);
    }
    // Enter goes on to the next field that counts for the chosen format, then to "Stampa".
    SetEnterAction(m_cboFormato, [this] {
        (chosenFormat().roll ? m_txtLarghezza : m_txtPosizioneIniziale)->setFocus(Qt::TabFocusReason);
    });
    // A sheet needs only the place, a roll only width and height, so both paths end at "Stampa"
    // without passing a disabled field.
    SetEnterNext(m_txtPosizioneIniziale, m_cmdStampa);
    SetEnterNext(m_txtLarghezza, m_txtAltezza);
    SetEnterNext(m_txtAltezza, m_cmdStampa);
    // Tab skips disabled fields, so one chain serves both sheets and rolls.
    setTabOrder(m_cboFormato, m_txtPosizioneIniziale);
    setTabOrder(m_txtPosizioneIniziale, m_txtLarghezza);
    setTabOrder(m_txtLarghezza, m_txtAltezza);
    setTabOrder(m_txtAltezza, m_cmdStampa);
    setTabOrder(m_cmdStampa, m_cmdChiudi);

    // The last choice of this user.
    const TLabelChoice choice = ReadLabelChoice();
    m_txtLarghezza->setText(QString::number(choice.rollWidth));
    m_txtAltezza->setText(QString::number(choice.rollHeight));
    m_txtPosizioneIniziale->setText(QString::number(choice.firstPlace));
    // findData gives -1 for a stored format that is not in the list; the first entry is then
    // taken.
    m_cboFormato->setCurrentIndex(std::max(0, m_cboFormato->findData(choice.format)));
    // Called by hand because the combo is not connected yet, and its index may not have changed at
    // all.
    formatChanged();
    connect(m_cboFormato, &QComboBox::currentIndexChanged, this, &TfrmEtichette::formatChanged);
    connect(m_cmdStampa, &QPushButton::clicked, this, &TfrmEtichette::cmdStampaClick);
    connect(m_cmdChiudi, &QPushButton::clicked, this, &TfrmEtichette::cmdChiudiClick);
    m_cboFormato->setFocus();
}

TLabelFormat TfrmEtichette::chosenFormat() const
{
    const QString key = m_cboFormato->currentData().toString();
    // An empty or unreadable field counts as 0, so the roll format may have an unusable size while
    // the user types. checkEntries stops such a size before printing.
    if (key == QLatin1String(RollFormatKey))
        return RollLabelFormat(m_txtLarghezza->text().toInt(), m_txtAltezza->text().toInt());
    for (const TLabelFormat &f : SheetLabelFormats())
        if (f.key == key)
            return f;
    // Reached when the key matches no sheet format; the list must hold at least one.
    return SheetLabelFormats().first();
}

// A roll always starts at 1, whatever the disabled field holds. An empty field gives 0, which
// placeChanged clamps and checkEntries refuses.
int TfrmEtichette::firstPlace() const
{
    return chosenFormat().roll ? 1 : m_txtPosizioneIniziale->text().toInt();
}

// Enables only the fields that count for the chosen format. The others keep their text, so going
// back to the earlier format brings its values back. It ends in placeChanged because the count of
// sheets and the preview depend on the format too.
void TfrmEtichette::formatChanged()
{
    const TLabelFormat format = chosenFormat();
    m_txtPosizioneIniziale->setEnabled(!format.roll);
    m_txtLarghezza->setEnabled(format.roll);
    m_txtAltezza->setEnabled(format.roll);
    m_lblPosizioneMax->setText(format.roll ? QString() : QStringLiteral("(da 1 a %1)").arg(format.perPage()));
    m_lblPosizioneMax->adjustSize();
    placeChanged();
}

void TfrmEtichette::placeChanged()
{
    const TLabelFormat format = chosenFormat();
    const int count = int(m_items.size());
    if (format.roll) {
        m_lblConteggio->setText(QStringLiteral("Etichette da stampare: %1").arg(count));
        // While the roll size gives no paper, the count is updated but the preview keeps its last
        // drawing.
        if (format.paper.isEmpty())
            return;
    } else {
        // A place half typed or too high is drawn as the nearest valid one, without a message.
        // Both the clamp and the division need perPage() to be at least 1.
        const int first = std::clamp(firstPlace(), 1, format.perPage());
        // Skipped places count as used, and the division rounds up. With 24 places, first place 20
        // and 10 labels: (19 + 10 + 23) / 24 = 2 sheets, five labels on each.
        const int sheets = (first - 1 + count + format.perPage() - 1) / format.perPage();
        m_lblConteggio->setText(QStringLiteral("Etichette da stampare: %1 (fogli: %2)").arg(count).arg(sheets));
    }
    m_preview->show(format, std::clamp(firstPlace(), 1, std::max(1, format.perPage())), count);
}

bool TfrmEtichette::checkEntries()
{
    const TLabelFormat format = chosenFormat();
    if (format.roll) {
        const int w = m_txtLarghezza->text().toInt(), h = m_txtAltezza->text().toInt();
        // The limits themselves are allowed. After the message the focus goes to the width if that
        // is wrong, even when the height is wrong too, otherwise to the height.
        if (w < RollMinWidth || w > RollMaxWidth || h < RollMinHeight || h > RollMaxHeight) {
            ShowMessageBox(RollSizeMessage(), TMsgType::Warning, TMsgButtons::OkCancel);
            (w < RollMinWidth || w > RollMaxWidth ? m_txtLarghezza : m_txtAltezza)->setFocus(Qt::OtherFocusReason);
            return false;
        }
        return true;
    }
    const int place = firstPlace();
    // An empty field reads as 0 and is refused here.
    if (place < 1 || place > format.perPage()) {
        ShowMessageBox(LabelPlaceMessage(format.perPage()), TMsgType::Warning, TMsgButtons::OkCancel);
        m_txtPosizioneIniziale->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void TfrmEtichette::cmdStampaClick()
{
    if (!checkEntries())
        return;
    const TLabelFormat format = chosenFormat();
    // Starting from the stored choice keeps the values of the other kind: printing on sheets
    // leaves the remembered roll size alone, and printing on a roll leaves the first place.
    TLabelChoice choice = ReadLabelChoice();
    choice.format = format.key;
    if (format.roll) {
        choice.rollWidth = int(format.label.width());
        choice.rollHeight = int(format.label.height());
    } else
        choice.firstPlace = firstPlace();
    // Not remembering the choice does not stop the print; the user hears of it afterwards.
    const bool remembered = WriteLabelChoice(choice);
    // An exception leaves this value in place, so the dialog stays open after the message.
    TPrintOutcome outcome = TPrintOutcome::Failed;
    try {
        outcome = PrintPreparedReport(PrepareLabels(m_items, format, firstPlace()), this);
    } catch (const std::exception &) {
        ShowMessageBox(LabelPrintFailureMessage(), TMsgType::Warning, TMsgButtons::OkCancel);
    }
    if (!remembered)
        ShowMessageBox(LabelChoiceNotKeptMessage(), TMsgType::Warning, TMsgButtons::OkCancel);
    // Any other outcome keeps the dialog open with its entries, ready for another try.
    if (outcome == TPrintOutcome::Printed)
        accept();
}

// Only "Stampa" stores the choice, so changes made before closing here are not remembered.
void TfrmEtichette::cmdChiudiClick()
{
    reject();
}
