// The text grids of the two export screens: a table model that keeps the text of every row in one
// buffer (no object per row or cell), configured by a column table.
#pragma once

#include "core/register/spreadsheet.h"
#include "core/register/workbook.h"

#include <QAbstractTableModel>
#include <QString>
#include <vector>

struct TGridColumn
{
    QString control; // the column's control name, e.g. "colNum"
    QString header;
    int width = 0;
    bool editable = false;
};

// One column of an export file: its title, its width and the grid column it takes; in the
// workbook, how its cells are written.
struct TExportColumn
{
    QString title;
    int width = 0;
    int gridColumn = 0;
    TCellKind kind = TCellKind::Text;
};

// Records left out of a grid because they could not be read: how many, and the 1-based
// file position of the first.
struct TUnreadableRecords
{
    int count = 0;
    int first = 0;
    void add(int position)
    {
        if (count++ == 0)
            first = position;
    }
};

class TGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TGridModel(std::vector<TGridColumn> columns, QObject *parent = nullptr);

    const std::vector<TGridColumn> &columns() const { return m_columns; }
    // The column whose control has this name, or -1.
    int columnOf(const QString &control) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    QString cell(int row, int column) const;
    // The same text without a copy; valid until the grid changes.
    QStringView cellView(int row, int column) const;
    void setCell(int row, int column, const QString &text);

    // Filling: between beginFill and endFill views are told nothing, so a large fill is one reset.
    void beginFill();
    void endFill();
    // Empties the grid and frees its text.
    void clearRows();
    // Empties the grid for a refill, keeping the room of its text for the rows to come.
    void recycleRows();
    // Adds `count` empty rows at the bottom.
    void addEmptyRows(int count);
    // Puts columnCount() texts into a row (an existing one, or the bottom one when row == rowCount()).
    void setRow(int row, const QString *cells);
    void reserveRows(int count);
    // A row added at the bottom written straight into the text: its cells are appended to the
    // buffer openRow() returns, one after the other, then closeRow() takes each cell's end offset
    // from the row's start. Nothing else may change the grid in between.
    QString &openRow();
    void closeRow(const quint32 *ends);
    // Row k becomes the row that stood at order[k]; order is a permutation of the rows.
    void reorderRows(const std::vector<int> &order);

    // Bytes held for the texts and their bookkeeping (for the benchmark).
    qint64 memoryBytes() const;
    // Characters of every cell, in bytes of UTF-16 (the decoded text the grid shows).
    qint64 textBytes() const;

private:
    std::vector<TGridColumn> m_columns;
    int m_columnCount = 0;
    // Rewrites the text in row order without the text of rewritten rows.
    void compact();

    QString m_text;                 // each row's cells one after the other, rows in any order
    std::vector<qsizetype> m_starts; // where each row's text begins in m_text
    std::vector<quint32> m_ends;    // end offset of each cell from its row's start, row by row
    qsizetype m_deadChars = 0;      // text of rows since rewritten elsewhere in m_text
    qsizetype m_openStart = -1;     // start of the row being written by openRow()
    bool m_filling = false;
};

// The spreadsheet file of the grid's rows, top to bottom, with the given columns; only the
// rows listed, in their order, when `rows` is given.
QByteArray BuildGridSpreadsheet(const TGridModel &grid, const QString &sheetName,
                                const std::vector<TExportColumn> &columns, const std::vector<int> *rows = nullptr);

// The workbook of the same rows and columns.
QByteArray BuildGridWorkbook(const TGridModel &grid, const QString &sheetName,
                             const std::vector<TExportColumn> &columns, const std::vector<int> *rows = nullptr);

// Replaces the file at `path` with `bytes` as a whole: a failed write leaves any earlier
// file as it was. Raises FileError.
void WriteExportFile(const QString &path, const QByteArray &bytes);

struct TExportFile
{
    QString path;
    QByteArray bytes;
};
// Replaces several files together: each is written whole beside its name first, and only
// when all are written are they renamed in, one after the other. Raises FileError; a failed
// write leaves every earlier file as it was.
void WriteExportFiles(const std::vector<TExportFile> &files);
