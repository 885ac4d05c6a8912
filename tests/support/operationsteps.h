// The steps of a withdrawal or a return as a clerk takes them on the real screen: choosing the
// article from the list, and applying with the summary confirmed.
#pragma once

#include "gui/operations/frmriepilogooperazione.h"
#include "gui/operations/frmritiri.h"
#include "gui/register/frmriep.h"
#include "gui/register/materiallistview.h"
#include "support/testsupport.h"

#include <QPushButton>
#include <QTest>
#include <functional>

// Opens the screen's list and double-clicks the line of `codice`.
inline void ChooseArticle(TfrmOperazione *screen, const QString &codice)
{
    bool listed = false;
    DialogHook hook([&](QDialog *dialog) {
        auto *list = qobject_cast<TfrmRiepBase *>(dialog);
        QVERIFY(list);
        listed = true;
        for (int row = 0; row < list->lstRecords()->count(); ++row)
            if (list->lstRecords()->itemText(row).mid(5, 20).trimmed() == codice)
                list->lstRecords()->selectRow(row);
        QVERIFY(list->lstRecords()->selectedRow() >= 0);
        list->lstRecordsDblClick();
    });
    QTest::mouseClick(screen->cmdSeleziona(), Qt::LeftButton);
    QVERIFY(listed);
}

// Presses APPLICA E CHIUDI; a return's summary dialog is confirmed with OK after `onSummary`.
inline void ApplyOperation(TfrmOperazione *screen,
                           const std::function<void(TfrmRiepilogo_Operazione *)> &onSummary = {})
{
    DialogHook hook([&](QDialog *dialog) {
        auto *summary = qobject_cast<TfrmRiepilogo_Operazione *>(dialog);
        QVERIFY(summary);
        if (onSummary)
            onSummary(summary);
        QTest::mouseClick(summary->btnOK(), Qt::LeftButton);
    });
    QTest::mouseClick(screen->btnApplica(), Qt::LeftButton);
}
