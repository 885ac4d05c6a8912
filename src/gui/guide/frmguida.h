// The guide window: a topic's title and text, and the link to the user guide PDF.
#pragma once

#include "core/guide/guidetext.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TPicture;
class TRectangle;
class TTextLink;

class TfrmGuida : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmGuida(QWidget *opener = nullptr);
    // Title in lblTitolo, body (paragraphs joined by CR LF CR LF) in txtGuida.
    void ShowTopic(const QString &title, const QString &body);

    QWidget *panContainer = nullptr;
    TRectangle *shpSfondo = nullptr;
    TPicture *imgLogo = nullptr;
    QLabel *lblTitolo = nullptr;
    QPlainTextEdit *txtGuida = nullptr;
    TPicture *imgPDF = nullptr;
    TTextLink *lnkWeb = nullptr;
    QPushButton *btnChiudi = nullptr;

public slots:
    void btnChiudiClick();
    void lnkWebClick();
    void lnkWebMouseDown();
    void lnkWebMouseUp();
};

// Shared by the guide, information and splash windows.
QPushButton *MakeCloseButton(QWidget *parent, const QRect &geometry, int pixelSize = 12);

// Every guide control calls this: a fresh TfrmGuida owned by `opener`, shown
// modally on the topic and destroyed when it closes.
void OpenGuide(QWidget *opener, GuideTopic topic);
