// The guide window: a topic's title and text, and the link to the user guide PDF.
#pragma once

#include "core/guide/guidetext.h"
#include "gui/kit/controltable.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TPicture;
class TTextLink;

class TfrmGuida : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmGuida(QWidget *opener = nullptr);
    // Title in lblTitolo, body (paragraphs joined by CR LF CR LF) in txtGuida.
    void ShowTopic(const QString &title, const QString &body);

    QWidget *panContainer() const { return m_panContainer; }
    QLabel *lblTitolo() const { return m_lblTitolo; }
    QPlainTextEdit *txtGuida() const { return m_txtGuida; }
    TPicture *imgPDF() const { return m_imgPDF; }
    TTextLink *lnkWeb() const { return m_lnkWeb; }
    QPushButton *btnChiudi() const { return m_btnChiudi; }

public slots:
    void btnChiudiClick();
    void lnkWebClick();
    void lnkWebMouseDown();
    void lnkWebMouseUp();

private:
    QWidget *m_panContainer = nullptr;
    QLabel *m_lblTitolo = nullptr;
    QPlainTextEdit *m_txtGuida = nullptr;
    TPicture *m_imgPDF = nullptr;
    TTextLink *m_lnkWeb = nullptr;
    QPushButton *m_btnChiudi = nullptr;
};

// Every guide control calls this: a fresh TfrmGuida owned by `opener`, shown
// modally on the topic and destroyed when it closes.
void OpenGuide(QWidget *opener, GuideTopic topic);
