// The operations withdrawn within the query's interval, sorted by type, and their export.
#pragma once

#include "gui/register/exportgrid.h"

class TfrmRiepilogo : public TfrmGridExport
{
    Q_OBJECT
public:
    // The interval of the query, as "dd/mm/yyyy" texts; the results read nothing of their opener.
    explicit TfrmRiepilogo(QWidget *opener = nullptr, const QString &start = QString(), const QString &end = QString());

    QLabel *lblIntervallo() const { return m_lblIntervallo; }
    // Shown over the empty grid when no operation fell in the interval.
    QLabel *lblNessunaOperazione() const { return m_lblNessunaOperazione; }

public slots:
    void FormCreate();
    void FormShow() override;
    void FormClose();

protected:
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_start;
    QString m_end;
    QLabel *m_lblIntervallo = nullptr;
    QLabel *m_lblNessunaOperazione = nullptr;
};
