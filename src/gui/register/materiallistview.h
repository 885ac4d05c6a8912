// The list control shared by the material lists and the search results: one
// fixed-pitch text line per material, in the lists' order, scrolling sideways.
#pragma once

#include "core/register/materiallist.h"

#include <QListView>
#include <QStringList>

class TListLinesModel;

class TMaterialListView : public QListView
{
    Q_OBJECT
public:
    explicit TMaterialListView(QWidget *parent = nullptr);

    // Replaces the items with `lines`, sorted once in the lists' order; no item is selected.
    void setLines(TListLines lines);
    void clearLines();
    // The items' texts, made on demand (printing, tests).
    QStringList lines() const;
    const TListLines &lineBuffer() const;
    int count() const;
    QString itemText(int row) const;

    // The selected item, or -1.
    int selectedRow() const;
    void selectRow(int row); // selects and scrolls to it; -1 clears the selection
    QString selectedText() const;

    // Width of one item in pixels: the longest line's, at least the list's own width.
    int itemWidth() const { return m_itemWidth; }

signals:
    // A double-click anywhere in the list, also on an empty list, or Enter on a selected line.
    void listDoubleClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    // Enter on the selected line opens it as a double-click does; the arrow and page keys move
    // the selection.
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    TListLinesModel *m_model = nullptr;
    int m_itemWidth = 0;
};

// The shared handlers of the list screens and the search results.
// Find: the empty-list notice, or the next matching line selected.
void FindInListView(TMaterialListView *list, const QString &findText, QString &lastFindText);
// Prints the items through the "Riepilogo dati" template with `title`.
void PrintListView(const TMaterialListView *list, const QString &title, QWidget *parent);

// "Ricerca non applicabile: la lista non contiene nessuna voce."
QString EmptyListFindMessage();
