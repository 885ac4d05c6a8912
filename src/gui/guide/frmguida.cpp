#include "gui/guide/frmguida.h"

#include "core/guide/guidetext.h"
#include "gui/kit/dialogs.h"
#include "gui/kit/screenkit.h"
#include "core/base/services.h"
#include "gui/kit/windowgradient.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

QPushButton *MakeCloseButton(QWidget *parent, const QRect &geometry, int pixelSize)
{
    auto *button = new QPushButton(QStringLiteral("Chiudi"), parent);
    button->setObjectName(QStringLiteral("btnChiudi"));
    button->setGeometry(geometry);
    button->setFont(MakeFont(QStringLiteral("Verdana"), pixelSize));
    button->setAutoDefault(false);
    SetHandCursor(button);
    return button;
}

TfrmGuida::TfrmGuida(QWidget *opener) : QDialog(opener)
{
    panContainer = SetupDialogScreen(this, QStringLiteral(" Guida all'utilizzo del software"), QSize(670, 572),
                                     QSize(642, 540), Argb(0xFFBFD8EF));
    ApplyVerticalGradient(this, Argb(Colors::White), Argb(0xFFBFD8EF));
    QWidget *p = panContainer;

    shpSfondo = new TRectangle(p, QStringLiteral("shpSfondo"), QRect(8, 8, 625, 89), Argb(Colors::White),
                               QColor(0xF5, 0xDE, 0xB3));
    imgLogo = new TPicture(p, QStringLiteral("imgLogo"), QStringLiteral(":/pictures/guida_logo.svg"),
                           QRect(24, 16, 587, 69));
    lblTitolo = MakeLabel(p, QStringLiteral("lblTitolo"), QStringLiteral("Argomento della guida."), QRect(8, 104, 0, 0),
                          MakeFont(QStringLiteral("Arial"), 16, true), QColor(0xDC, 0x14, 0x3C));

    txtGuida = new QPlainTextEdit(p);
    txtGuida->setObjectName(QStringLiteral("txtGuida"));
    txtGuida->setGeometry(8, 128, 625, 350);
    txtGuida->setReadOnly(true);
    txtGuida->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtGuida->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    txtGuida->setFont(MakeFont(QStringLiteral("Verdana"), 12, true));

    imgPDF = new TPicture(p, QStringLiteral("imgPDF"), QStringLiteral(":/pictures/icona_pdf.svg"),
                          QRect(8, 496, 27, 27), true);
    lnkWeb = new TTextLink(p, QStringLiteral("lnkWeb"), QStringLiteral("Visualizza guida in formato PDF"),
                           QPoint(44, 500));
    btnChiudi = MakeCloseButton(p, QRect(472, 490, 161, 38));
    SetCaption(txtGuida, QStringLiteral("Testo della guida"));
    SetCaption(imgPDF, lnkWeb->text());
    // Tab leaves the text for the next control.
    txtGuida->setTabChangesFocus(true);

    connect(btnChiudi, &QPushButton::clicked, this, &TfrmGuida::btnChiudiClick);
    connect(lnkWeb, &TTextLink::clicked, this, &TfrmGuida::lnkWebClick);
    connect(imgPDF, &TPicture::pressed, this, &TfrmGuida::lnkWebMouseDown);
    connect(imgPDF, &TPicture::released, this, &TfrmGuida::lnkWebMouseUp);
    connect(imgPDF, &TPicture::clicked, this, &TfrmGuida::lnkWebClick);
    btnChiudi->setFocus();
}

void TfrmGuida::ShowTopic(const QString &title, const QString &body)
{
    lblTitolo->setText(title);
    lblTitolo->adjustSize();
    // The editor would count CR and LF as two line ends each: show one empty line.
    QString shown = body;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    txtGuida->setPlainText(shown);
}

void TfrmGuida::btnChiudiClick()
{
    accept();
}

void TfrmGuida::lnkWebClick()
{
    lnkWeb->setColor(Argb(Colors::DarkBlue));
    TMisc::Open(GuidePdfCommand());
}

void TfrmGuida::lnkWebMouseDown()
{
    lnkWeb->setColor(Argb(Colors::Orange));
}

void TfrmGuida::lnkWebMouseUp()
{
    lnkWeb->setColor(Argb(Colors::DarkBlue));
}

void OpenGuide(QWidget *opener, GuideTopic topic)
{
    const TGuideText text = GuideText(topic);
    OpenDialog<TfrmGuida>(opener, [&](TfrmGuida &guide) { guide.ShowTopic(text.title, text.body); });
}
