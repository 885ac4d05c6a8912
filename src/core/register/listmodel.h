// The model of the list screens: their lines in one text buffer, one row per line, read-only.
// Clearing or replacing it frees two blocks, whatever the number of lines (large ones on a worker
// thread).
#pragma once

#include "core/register/materiallist.h"

#include <QAbstractListModel>

class TListLinesModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit TListLinesModel(QObject *parent = nullptr);
    ~TListLinesModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // As the list model's, without its calls back into rowCount and columnCount: a view laying out
    // its items asks for every row's index.
    QModelIndex index(int row, int column = 0, const QModelIndex &parent = QModelIndex()) const override;
    // The line's text for display (and edit, as a string list model gives it).
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    const TListLines &lines() const { return m_lines; }
    // Replaces every row (one reset).
    void setLines(TListLines lines);
    void clear();

private:
    TListLines m_lines;
};
