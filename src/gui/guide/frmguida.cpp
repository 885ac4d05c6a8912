/*
 * Shows one help topic in a window: OpenGuide fetches the topic's title and text and has ShowTopic
 * put them into a new TfrmGuida. Until ShowTopic runs, the window holds a placeholder title and no
 * text. Below the text, a picture and a link both open the PDF guide through lnkWebClick.
 */
#include "gui/kit/messagebox.h"
#include "gui/guide/frmguida.h"

#include "core/guide/guidetext.h"
#include "gui/kit/dialogparts.h"
#include "gui/kit/dialogs.h"
#include "gui/kit/screenkit.h"
#include "core/base/services.h"
#include "gui/kit/windowgradient.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

TfrmGuida::TfrmGuida(QWidget *opener) : QDialog(opener)
{
    m_panContainer = SetupDialogScreen(this, QStringLiteral(" Guida all'utilizzo del software"), QSize(670, 572),
                                       QSize(642, 540), Argb(0xFFBFD8EF));
    ApplyVerticalGradient(this, Argb(Colors::White), Argb(0xFFBFD8EF));

    using K = TControlKind;
    // Used as the link's text and the picture's caption, so the two controls name the same action
    // alike.
    const QString pdfLink = QStringLiteral("Visualizza guida in formato PDF");
    BuildControls(
        m_panContainer,
        {
            {.kind = K::Box, .name = "shpSfondo", .geometry = QRect(8, 8, 625, 89), .border = QColor(0xF5, 0xDE, 0xB3)},
            {.kind = K::Picture, .name = "imgLogo", .geometry = QRect(24, 16, 587, 69), .picture = "guida_logo.svg"},
            {.kind = K::Label,
             .name = "lblTitolo",
             .geometry = QRect(8, 104, 0, 0),
             .member = &m_lblTitolo,
             .text = QStringLiteral("Argomento della guida."),
             .font = MakeFont(QStringLiteral("Arial"), 16, true),
             .color = QColor(0xDC, 0x14, 0x3C)},
            {.kind = K::TextBlock,
             .name = "txtGuida",
             .geometry = QRect(8, 128, 625, 350),
             .member = &m_txtGuida,
             .font = MakeFont(QStringLiteral("Verdana"), 12, true),
             .caption = QStringLiteral("Testo della guida")},
            {.kind = K::Button,
             .name = "imgPDF",
             .geometry = QRect(8, 496, 27, 27),
             .picture = "icona_pdf.svg",
             .member = &m_imgPDF,
             .caption = pdfLink},
            {.kind = K::Link, .name = "lnkWeb", .geometry = QRect(44, 500, 0, 0), .member = &m_lnkWeb, .text = pdfLink},
            CloseButtonRow(QRect(472, 490, 161, 38), &m_btnChiudi),
        },
        nullptr, {});
    // Lines wrap at the window's width, and a word too long for one line may break anywhere, so
    // the text needs no sideways scrolling.
    m_txtGuida->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_txtGuida->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Tab leaves the text for the next control.
    m_txtGuida->setTabChangesFocus(true);

    connect(m_btnChiudi, &QPushButton::clicked, this, &TfrmGuida::btnChiudiClick);
    connect(m_lnkWeb, &TTextLink::clicked, this, &TfrmGuida::lnkWebClick);
    // Pressing the picture gives its feedback on the link beside it, which turns orange until the
    // release.
    connect(m_imgPDF, &TPicture::pressed, this, &TfrmGuida::lnkWebMouseDown);
    connect(m_imgPDF, &TPicture::released, this, &TfrmGuida::lnkWebMouseUp);
    connect(m_imgPDF, &TPicture::clicked, this, &TfrmGuida::lnkWebClick);
    m_btnChiudi->setFocus();
}

void TfrmGuida::ShowTopic(const QString &title, const QString &body)
{
    m_lblTitolo->setText(title);
    // The label's table row gives it a size of 0 by 0, so it is fitted to each title; a size kept
    // from another text could cut this one off.
    m_lblTitolo->adjustSize();
    // The editor would count CR and LF as two line ends each: show one empty line.
    QString shown = body;
    // For example "A", CR LF CR LF, "B" becomes "A", LF LF, "B": three lines, the middle one
    // empty.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_txtGuida->setPlainText(shown);
}

void TfrmGuida::btnChiudiClick()
{
    accept();
}

// The colour is set here as well as on release, so the link is not left orange whichever of the
// picture's two signals comes first.
void TfrmGuida::lnkWebClick()
{
    m_lnkWeb->setColor(Argb(Colors::DarkBlue));
    OpenDocument(GuidePdfCommand());
}

void TfrmGuida::lnkWebMouseDown()
{
    m_lnkWeb->setColor(Argb(Colors::Orange));
}

void TfrmGuida::lnkWebMouseUp()
{
    m_lnkWeb->setColor(Argb(Colors::DarkBlue));
}

// The lambda refers to the local `text`, so it may run only while OpenDialog is still running and
// must not be kept for later.
void OpenGuide(QWidget *opener, GuideTopic topic)
{
    const TGuideText text = GuideText(topic);
    OpenDialog<TfrmGuida>(opener, [&](TfrmGuida &guide) { guide.ShowTopic(text.title, text.body); });
}
