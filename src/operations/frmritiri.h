// Records the withdrawal of an article.
#pragma once

#include <QWidget>

class TfrmRitiri : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmRitiri(QWidget *parent = nullptr);

    QWidget *panContainer = nullptr;

public slots:
    void FormClose();

protected:
    void closeEvent(QCloseEvent *event) override;
};
