// The two export grid screens (register export, history results): one implementation
// parameterised by a small table of names, positions and columns.
#pragma once

#include "core/guide/guidetext.h"
#include "core/register/gridmodel.h"

#include <QDialog>
#include <QTableView>

#include <optional>
#include <vector>

class QLabel;
class TPicture;
class TRectangle;

// A grid view over a TGridModel: row height 21, alternating rows, widths and headers from
// the column table; the editable columns take typing in place.
class TGridView : public QTableView
{
    Q_OBJECT
public:
    TGridView(QWidget *parent, const QString &name, const std::vector<TGridColumn> &columns);
    TGridModel *grid() const { return m_model; }
    // Writes an open cell editor's text into the grid and closes it.
    void commitEditing();
    // Shows the grid through a view of its rows (an order, a filter); the columns keep their widths.
    void showThrough(QAbstractItemModel *rows);

private:
    TGridModel *m_model;
    std::vector<int> m_widths;
};

struct TGridScreenKind
{
    QString caption;
    QSize clientSize, panelSize;
    QRect sfondo, hand, esporta, guida, esci, grid, info;
    QPoint infoText;
    quint32 statusColor;
    std::vector<TGridColumn> gridColumns;
    std::vector<TExportColumn> exportColumns;
    QString fileName; // in the program folder, ".xls"; the workbook beside it ends in ".xlsx"
    QString sheetName;
    GuideTopic guideTopic; // the guide window's topic for cmdGuida
};

class TfrmGridExport : public QDialog
{
    Q_OBJECT
public:
    QWidget *panContainer() const { return m_panContainer; }
    TRectangle *shpSfondo() const { return m_shpSfondo; }
    TPicture *icoHand() const { return m_icoHand; }
    TPicture *cmdEsporta() const { return m_cmdEsporta; }
    TPicture *cmdGuida() const { return m_cmdGuida; }
    TPicture *cmdEsci() const { return m_cmdEsci; }
    TGridView *grdRecords() const { return m_grdRecords; }
    TRectangle *shpInfo() const { return m_shpInfo; }
    QLabel *panInfo() const { return m_panInfo; }

    TGridModel *grid() const { return m_grdRecords->grid(); }
    GuideTopic guideTopic() const { return m_kind.guideTopic; }
    // The workbook beside the spreadsheet file: its name with ".xlsx".
    QString workbookName() const;
    // The warning kept on the status line after an interrupted filling (empty otherwise).
    const QString &fillWarning() const { return m_fillWarning; }

public slots:
    virtual void FormShow() = 0;
    void cmdEsportaClick();
    void cmdGuidaClick();
    void cmdEsciClick();

protected:
    TfrmGridExport(QWidget *opener, TGridScreenKind kind);
    void showEvent(QShowEvent *event) override;
    // The status line tells the truth about an incomplete grid and keeps telling it.
    void SetFillWarning(const QString &text);
    // The grid rows an export writes, in order: all of them, top to bottom, unless a screen
    // shows fewer or in another order.
    virtual std::optional<std::vector<int>> exportRows() const { return std::nullopt; }
    const TGridScreenKind &kind() const { return m_kind; }
    // The status line, for the members' own rows of the control table.
    QLabel *const *panInfoSlot() const { return &m_panInfo; }

private:
    TGridScreenKind m_kind;
    QWidget *m_panContainer = nullptr;
    TRectangle *m_shpSfondo = nullptr;
    TPicture *m_icoHand = nullptr;
    TPicture *m_cmdEsporta = nullptr;
    TPicture *m_cmdGuida = nullptr;
    TPicture *m_cmdEsci = nullptr;
    TGridView *m_grdRecords = nullptr;
    TRectangle *m_shpInfo = nullptr;
    QLabel *m_panInfo = nullptr;
    QString m_fillWarning;
    bool m_shown = false;
};

// "Esporta l'archivio in formato Microsoft Excel." and the other shared texts.
QString ExportQuestionMessage();
QString ExportDoneMessage();
QString ExportFailedMessage();
