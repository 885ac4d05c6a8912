// The drop-down field of the screens and the keys that open its list.
#pragma once

#include <QComboBox>
#include <QString>

class QKeyEvent;

// A drop-down field whose list opens at the value the field shows (the first item when it
// shows none), highlighted there; the field's own current item is left as it is. In the open
// list the arrows, Page Up/Down, Home/End and typing the start of a value move the highlight,
// Enter takes it and Escape leaves the field as it was.
class TDropDownField : public QComboBox
{
    Q_OBJECT
public:
    explicit TDropDownField(QWidget *parent);
    void showPopup() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Alt+Down or F4: the keys that open a drop-down field's list.
bool IsOpenListKey(const QKeyEvent *event);
// The accessible description of a drop-down field: how its list opens and is used.
QString DropDownDescription();
