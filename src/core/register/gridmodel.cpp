/*
 * Shows rows of text to Qt views out of a single string, where m_starts gives each row's beginning
 * and m_ends the end of each cell within its row. Reading goes through cellView, which cuts a cell
 * out of that string. Writing puts a whole row at the end, leaves the old text dead and lets
 * compact drop it once there is enough. While m_filling is set, between beginFill and endFill, the
 * other methods send no signals and one reset covers their changes. The export builders read the
 * same cells through row and column lists, and the file functions put finished bytes on disk.
 */
#include "core/register/gridmodel.h"

#include "core/base/fileerror.h"
#include "core/storage/documentfolder.h"

#include <QFileInfo>
#include <QTemporaryFile>
#include <memory>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

// The count is taken from m_columns, not from the parameter, which is already moved from. This
// relies on m_columns being declared before m_columnCount.
TGridModel::TGridModel(std::vector<TGridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns)), m_columnCount(int(m_columns.size()))
{
}

int TGridModel::columnOf(const QString &control) const
{
    // The comparison is exact, and if two columns carry the same control name the first one wins.
    for (int c = 0; c < m_columnCount; ++c)
        if (m_columns[std::size_t(c)].control == control)
            return c;
    return -1;
}

int TGridModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent means a cell, and cells of a table have no children, hence 0.
    return parent.isValid() ? 0 : int(m_starts.size());
}

int TGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columnCount;
}

QVariant TGridModel::data(const QModelIndex &index, int role) const
{
    // The edit role gets the same text as the display role, so an editor opens with what the cell
    // shows.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return cell(index.row(), index.column());
}

QVariant TGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columnCount)
        return m_columns[std::size_t(section)].header;
    return QVariant();
}

Qt::ItemFlags TGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_columns[std::size_t(index.column())].editable)
        f |= Qt::ItemIsEditable;
    return f;
}

bool TGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The flags are asked again here, so a write to a read-only column is refused even when it
    // does not come from an editor.
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    setCell(index.row(), index.column(), value.toString());
    return true;
}

QString TGridModel::cell(int row, int column) const
{
    return cellView(row, column).toString();
}

QStringView TGridModel::cellView(int row, int column) const
{
    // Places outside the grid give a null view instead of an error; cell and the export builders
    // pass their indices on unchecked and rely on this.
    if (row < 0 || row >= int(m_starts.size()) || column < 0 || column >= m_columnCount)
        return QStringView();
    const std::size_t base = std::size_t(row) * std::size_t(m_columnCount);
    // A cell begins where the one to its left ends, and the first at the row's start. With row
    // ends 2, 5, 5, column 1 is characters 2 to 4 and column 2 is empty.
    const quint32 begin = column == 0 ? 0 : m_ends[base + std::size_t(column) - 1];
    const quint32 end = m_ends[base + std::size_t(column)];
    return QStringView(m_text.constData() + m_starts[std::size_t(row)] + begin, qsizetype(end - begin));
}

void TGridModel::setCell(int row, int column, const QString &text)
{
    if (row < 0 || row >= int(m_starts.size()) || column < 0 || column >= m_columnCount)
        return;
    // The row is written anew as a whole, since a longer text would not fit in place. The other
    // cells are copied out first because setRow appends to m_text, which can move the buffer they
    // would be read from.
    std::vector<QString> cells(static_cast<std::size_t>(m_columnCount));
    for (int c = 0; c < m_columnCount; ++c)
        cells[std::size_t(c)] = c == column ? text : cell(row, c);
    setRow(row, cells.data());
    if (!m_filling) {
        const QModelIndex at = index(row, column);
        emit dataChanged(at, at, {Qt::DisplayRole, Qt::EditRole});
    }
}

void TGridModel::beginFill()
{
    beginResetModel();
    m_filling = true;
}

void TGridModel::endFill()
{
    // Cleared before the reset ends, so a slot that answers the reset by changing the grid sends
    // its own signals again.
    m_filling = false;
    endResetModel();
}

void TGridModel::clearRows()
{
    const bool signal = !m_filling;
    if (signal)
        beginResetModel();
    // Assigning fresh containers gives the memory back; clear() on the vectors would keep their
    // capacity, which is what recycleRows wants.
    m_text = QString();
    m_starts = std::vector<qsizetype>();
    m_ends = std::vector<quint32>();
    m_deadChars = 0;
    if (signal)
        endResetModel();
}

void TGridModel::recycleRows()
{
    const bool signal = !m_filling;
    if (signal)
        beginResetModel();
    // resize keeps the string's room, where clear() would free it.
    m_text.resize(0);
    m_starts.clear();
    m_ends.clear();
    m_deadChars = 0;
    if (signal)
        endResetModel();
}

void TGridModel::reserveRows(int count)
{
    m_starts.reserve(std::size_t(count));
    // One end offset is kept per cell, so 1000 rows of 8 columns need 8000 entries here but only
    // 1000 starts.
    m_ends.reserve(std::size_t(count) * std::size_t(m_columnCount));
}

void TGridModel::addEmptyRows(int count)
{
    if (count <= 0)
        return;
    const int first = int(m_starts.size());
    if (!m_filling)
        beginInsertRows(QModelIndex(), first, first + count - 1);
    // New rows start at the current end of the text with all ends 0, so each of their cells reads
    // as empty and no characters are added.
    m_starts.resize(m_starts.size() + std::size_t(count), m_text.size());
    m_ends.resize(m_ends.size() + std::size_t(count) * std::size_t(m_columnCount), 0);
    if (!m_filling)
        endInsertRows();
}

void TGridModel::setRow(int row, const QString *cells)
{
    if (row < 0 || row > int(m_starts.size()))
        return;
    // A row one past the last is first added empty, so the code below handles new and existing
    // rows alike. Its ends are 0, so it adds nothing to the dead count.
    if (row == int(m_starts.size()))
        addEmptyRows(1);
    const std::size_t base = std::size_t(row) * std::size_t(m_columnCount);
    // The new text goes at the end; the old one stays where it was, unused, until a compaction.
    m_deadChars += qsizetype(m_columnCount > 0 ? m_ends[base + std::size_t(m_columnCount) - 1] : 0);
    const qsizetype start = m_text.size();
    for (int c = 0; c < m_columnCount; ++c) {
        m_text += cells[c];
        // Ends are running totals from the row's start, not lengths: the cells "ab", "" and "cde"
        // are stored as 2, 2, 5.
        m_ends[base + std::size_t(c)] = quint32(m_text.size() - start);
    }
    m_starts[std::size_t(row)] = start;
    // Both limits must be passed, so small grids are not rebuilt for little gain and large ones
    // only when over half is dead. With 100,000 dead characters, a text of 180,000 is compacted
    // and one of 250,000 is left alone.
    if (m_deadChars > 65536 && m_deadChars > m_text.size() / 2)
        compact();
}

QString &TGridModel::openRow()
{
    // The start is noted before the caller appends anything, because closeRow has no other way to
    // tell where the row began.
    m_openStart = m_text.size();
    return m_text;
}

void TGridModel::closeRow(const quint32 *ends)
{
    // Taken before the push, this is the new row's own number, which Qt must be told before the
    // tables grow.
    const int row = int(m_starts.size());
    if (!m_filling)
        beginInsertRows(QModelIndex(), row, row);
    m_starts.push_back(m_openStart);
    // Exactly one end per column is read from the caller's array. A different number would shift
    // the cells of every later row.
    m_ends.insert(m_ends.end(), ends, ends + m_columnCount);
    m_openStart = -1;
    if (!m_filling)
        endInsertRows();
}

void TGridModel::compact()
{
    QString text;
    // This is the exact length of the live text, so the appends below need no further allocation.
    text.reserve(m_text.size() - m_deadChars);
    const std::size_t n = std::size_t(m_columnCount);
    for (std::size_t r = 0; r < m_starts.size(); ++r) {
        const qsizetype length = n > 0 ? qsizetype(m_ends[r * n + n - 1]) : 0;
        const qsizetype start = text.size();
        text.append(QStringView(m_text.constData() + m_starts[r], length));
        // The old start is overwritten only after its text was copied. The ends count from the
        // row's start and so stay right: rows of 4 and 3 characters now begin at 0 and 4.
        m_starts[r] = start;
    }
    m_text = std::move(text);
    m_deadChars = 0;
}

void TGridModel::reorderRows(const std::vector<int> &order)
{
    if (order.size() != m_starts.size())
        return;
    // Only the rows' places move; their text stays where it is.
    const std::size_t n = std::size_t(m_columnCount);
    // The new tables are built aside, since moving rows in place would overwrite some before they
    // were read.
    std::vector<qsizetype> starts(m_starts.size());
    std::vector<quint32> ends(m_ends.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        // The order 2, 0, 1 puts the old row 2 on top, followed by the old rows 0 and 1. Its start
        // and its n ends must move together.
        const std::size_t from = std::size_t(order[k]);
        starts[k] = m_starts[from];
        std::copy_n(m_ends.begin() + qsizetype(from * n), n, ends.begin() + qsizetype(k * n));
    }
    if (!m_filling)
        beginResetModel();
    m_starts = std::move(starts);
    m_ends = std::move(ends);
    if (!m_filling)
        endResetModel();
}

qint64 TGridModel::memoryBytes() const
{
    // The text's allocation (with its header) and the offsets.
    constexpr qint64 AllocationHeader = 16;
    // Capacities are counted rather than sizes, so room kept by recycleRows or reserveRows shows
    // up here.
    qint64 bytes = qint64(m_starts.capacity() * sizeof(qsizetype)) + qint64(m_ends.capacity() * sizeof(quint32));
    if (m_text.capacity() > 0)
        bytes += AllocationHeader + m_text.capacity() * qint64(sizeof(QChar));
    return bytes;
}

qint64 TGridModel::textBytes() const
{
    return (m_text.size() - m_deadChars) * qint64(sizeof(QChar));
}

QByteArray BuildGridSpreadsheet(const TGridModel &grid, const QString &sheetName,
                                const std::vector<TExportColumn> &columns, const std::vector<int> *rows)
{
    std::vector<TSpreadsheetColumn> fileColumns;
    fileColumns.reserve(columns.size());
    for (const TExportColumn &c : columns)
        fileColumns.push_back({c.title, c.width});
    const int rowCount = rows ? int(rows->size()) : grid.rowCount();
    // The builder's row and column are positions in the file, mapped here to the grid. With rows
    // 4, 1, file row 0 takes grid row 4. Cells are passed as views, so the grid must not change
    // while the file is built.
    return BuildSpreadsheet(sheetName, fileColumns, rowCount, [&grid, &columns, rows](int row, int column) {
        return grid.cellView(rows ? (*rows)[std::size_t(row)] : row, columns[std::size_t(column)].gridColumn);
    });
}

QByteArray BuildGridWorkbook(const TGridModel &grid, const QString &sheetName,
                             const std::vector<TExportColumn> &columns, const std::vector<int> *rows)
{
    std::vector<TWorkbookColumn> bookColumns;
    bookColumns.reserve(columns.size());
    for (const TExportColumn &c : columns)
        bookColumns.push_back({c.title, c.kind});
    // An empty list differs from none: it gives a workbook without rows, while a null pointer
    // takes the whole grid.
    const int rowCount = rows ? int(rows->size()) : grid.rowCount();
    return BuildWorkbook(sheetName, bookColumns, rowCount, [&grid, &columns, rows](int row, int column) {
        return grid.cellView(rows ? (*rows)[std::size_t(row)] : row, columns[std::size_t(column)].gridColumn);
    });
}

void WriteExportFiles(const std::vector<TExportFile> &files)
{
    // Each file written whole beside its name, then renamed over it by ReplaceTemporary, which
    // closes the handle first (Windows renames no open file) and waits a moment for another
    // workstation that holds the old file open. A temporary file not renamed in is removed
    // when it goes.
    std::vector<std::unique_ptr<QTemporaryFile>> written;
    for (const TExportFile &f : files) {
        // The temporary file lies in the target's own folder, so the rename stays within one file
        // system.
        auto &file = written.emplace_back(
            std::make_unique<QTemporaryFile>(QFileInfo(f.path).absolutePath() + QStringLiteral("/.velmora-XXXXXX.tmp")));
        if (!file->open())
            throw FileError(TFileFault::Open,
                            "cannot create " + f.path.toStdString() + ": " + file->errorString().toStdString());
#ifndef Q_OS_WIN
        // Readable by the other workstations, as a file newly made there is.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        // QTemporaryFile creates files for the owner alone, so the usual mode is set by hand: a
        // mask of 022 gives 0644.
        if (::fchmod(file->handle(), 0666 & ~mask) != 0)
            throw FileError(TFileFault::Open, "cannot create " + f.path.toStdString());
#endif
        if (file->write(f.bytes) != f.bytes.size() || !file->flush())
            throw FileError(TFileFault::Write,
                            "cannot write " + f.path.toStdString() + ": " + file->errorString().toStdString());
#ifndef Q_OS_WIN
        // flush only hands the bytes to the system. Syncing them before the rename keeps a crash
        // from leaving the new name on an incomplete file.
        if (::fsync(file->handle()) != 0)
            throw FileError(TFileFault::Write, "cannot write " + f.path.toStdString());
#endif
    }
    // Renaming begins only when all files are written, so a full disk is met before any target is
    // touched.
    for (std::size_t i = 0; i < written.size(); ++i)
        if (!ReplaceTemporary(std::move(written[i]), files[i].path))
            throw FileError(TFileFault::Write, "cannot replace " + files[i].path.toStdString());
}

void WriteExportFile(const QString &path, const QByteArray &bytes)
{
    WriteExportFiles({{path, bytes}});
}
