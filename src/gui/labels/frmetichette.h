// The label print screen: format, first place on the sheet (or the roll label's size), print.
#pragma once

#include "core/labels/labels.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TLabelSheetPreview;

class TfrmEtichette : public QDialog
{
    Q_OBJECT
public:
    // `items` are the labels to print, each with a code (OpenLabelDialog leaves out the others).
    TfrmEtichette(QWidget *opener, QList<TLabelItem> items);

    QComboBox *cboFormato() const { return m_cboFormato; }
    QLineEdit *txtPosizioneIniziale() const { return m_txtPosizioneIniziale; }
    QLineEdit *txtLarghezza() const { return m_txtLarghezza; }
    QLineEdit *txtAltezza() const { return m_txtAltezza; }
    QLabel *lblConteggio() const { return m_lblConteggio; }
    QPushButton *cmdStampa() const { return m_cmdStampa; }
    QPushButton *cmdChiudi() const { return m_cmdChiudi; }

    const QList<TLabelItem> &items() const { return m_items; }
    // The format as chosen now (a roll label with the typed size, when it can be read).
    TLabelFormat chosenFormat() const;
    int firstPlace() const;

public slots:
    void cmdStampaClick();
    void cmdChiudiClick();

private:
    void formatChanged();
    void placeChanged();
    bool checkEntries();
    QList<TLabelItem> m_items;
    QComboBox *m_cboFormato = nullptr;
    QLineEdit *m_txtPosizioneIniziale = nullptr;
    QLabel *m_lblPosizioneMax = nullptr;
    QLineEdit *m_txtLarghezza = nullptr;
    QLineEdit *m_txtAltezza = nullptr;
    QLabel *m_lblConteggio = nullptr;
    TLabelSheetPreview *m_preview = nullptr;
    QPushButton *m_cmdStampa = nullptr;
    QPushButton *m_cmdChiudi = nullptr;
};

// Opens the label screen for the labels that have a code; with none, says so instead.
void OpenLabelDialog(QWidget *opener, const QList<TLabelItem> &items);

QString NoLabelCodeMessage();
QString LabelPlaceMessage(int places);
QString RollSizeMessage();
QString LabelPrintFailureMessage();
QString LabelChoiceNotKeptMessage();
