#include "core/register/listmodel.h"

#include <QThreadPool>
#include <memory>

namespace {

// Giving back the pages of a large buffer takes the system a while (tens of milliseconds for a
// million lines): that happens on a worker thread, so closing a list does not wait for it.
void Discard(TListLines &lines)
{
    constexpr qint64 LargeBytes = qint64(16) << 20;
    if (lines.memoryBytes() < LargeBytes) {
        lines.clear();
        return;
    }
    auto held = std::make_shared<TListLines>(std::move(lines));
    lines = TListLines();
    QThreadPool::globalInstance()->start([held]() mutable { held.reset(); });
}

} // namespace

TListLinesModel::TListLinesModel(QObject *parent) : QAbstractListModel(parent)
{
}

TListLinesModel::~TListLinesModel()
{
    Discard(m_lines);
}

int TListLinesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_lines.count();
}

QModelIndex TListLinesModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || row >= m_lines.count() || column != 0 || parent.isValid())
        return {};
    return createIndex(row, column);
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
    Discard(m_lines);
    m_lines = std::move(lines);
    endResetModel();
}

void TListLinesModel::clear()
{
    beginResetModel();
    Discard(m_lines);
    endResetModel();
}
