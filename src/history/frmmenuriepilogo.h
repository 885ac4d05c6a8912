// Chooses the interval of the operations history to show.
#pragma once

#include <QWidget>

class TfrmMenuRiepilogo : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmMenuRiepilogo(QWidget *parent = nullptr);

    QWidget *panContainer = nullptr;

public slots:
    void FormClose();

protected:
    void closeEvent(QCloseEvent *event) override;
};
