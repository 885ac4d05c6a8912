// The operations withdrawn within the query's interval, sorted by type, and their export; the
// clerk sorts them by any column and narrows them with a filter line.
#pragma once

#include "gui/register/exportgrid.h"

class QLineEdit;
class QMenu;
class THistoryResultsOrder;

class TfrmRiepilogo : public TfrmGridExport
{
    Q_OBJECT
public:
    // The interval of the query, as "dd/mm/yyyy" texts; the results read nothing of their opener.
    explicit TfrmRiepilogo(QWidget *opener = nullptr, const QString &start = QString(), const QString &end = QString());

    QLabel *lblIntervallo() const { return m_lblIntervallo; }
    // Shown over the empty grid when no operation fell in the interval.
    QLabel *lblNessunaOperazione() const { return m_lblNessunaOperazione; }
    QLabel *lblFiltro() const { return m_lblFiltro; }
    QLineEdit *txtFiltro() const { return m_txtFiltro; }
    // The grid's rows as shown: sorted and filtered.
    THistoryResultsOrder *shownRows() const { return m_order; }
    // The grid's menu, offering "Ordina per questa colonna".
    QMenu *sortMenu() const { return m_sortMenu; }

public slots:
    void FormCreate();
    void FormShow() override;
    void FormClose();
    // Sorts by the column, or reverses the order when it already sorts by it.
    void SortByColumn(int column);

protected:
    void done(int result) override;
    std::optional<std::vector<int>> exportRows() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void OpenSortMenu(int column, const QPoint &global);

    QString m_start;
    QString m_end;
    QLabel *m_lblIntervallo = nullptr;
    QLabel *m_lblNessunaOperazione = nullptr;
    QLabel *m_lblFiltro = nullptr;
    QLineEdit *m_txtFiltro = nullptr;
    THistoryResultsOrder *m_order = nullptr;
    QMenu *m_sortMenu = nullptr;
    int m_menuColumn = -1;
};
