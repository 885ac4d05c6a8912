// Records the return of a withdrawn article.
#pragma once

#include <QWidget>

class TfrmRiconsegne : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmRiconsegne(QWidget *parent = nullptr);

    QWidget *panContainer = nullptr;

public slots:
    void FormClose();

protected:
    void closeEvent(QCloseEvent *event) override;
};
