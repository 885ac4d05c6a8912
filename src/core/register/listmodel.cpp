#include "core/register/listmodel.h"

TListLinesModel::TListLinesModel(QObject *parent) : QAbstractListModel(parent)
{
}

int TListLinesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_lines.count();
}

QVariant TListLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.count())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_lines.line(index.row());
    return {};
}

Qt::ItemFlags TListLinesModel::flags(const QModelIndex &index) const
{
    // The flags a string list model gives, so views and assistive tools see the rows as before.
    if (!index.isValid())
        return QAbstractListModel::flags(index) | Qt::ItemIsDropEnabled;
    return QAbstractListModel::flags(index) | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

void TListLinesModel::setLines(TListLines lines)
{
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

void TListLinesModel::clear()
{
    beginResetModel();
    m_lines.clear();
    endResetModel();
}
