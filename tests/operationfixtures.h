// What the tests of the withdrawal and return screens share: the times and texts they expect,
// the records they start from and read back, and a fixture with the program folder, the
// message recorder and the clock.
#pragma once

#include "gui/kit/programlook.h"
#include "gui/kit/recordbinding.h"
#include "gui/kit/screenkit.h"
#include "gui/kit/screens.h"
#include "gui/operations/frmriconsegne.h"
#include "gui/operations/frmriepilogooperazione.h"
#include "gui/operations/frmritiri.h"
#include "gui/register/frmriep.h"
#include "gui/register/frmstampascheda.h"
#include "core/storage/historyfile.h"
#include "core/register/materiallist.h"
#include "gui/register/materiallistview.h"
#include "materialfixtures.h"
#include "support/testsupport.h"
#include "support/operationsteps.h"
#include "pdftext.h"
#include "shellfixture.h"
#include "listkeys.h"

#include "gui/launcher/frmavvio.h"
#include "gui/operations/frmmenuoperazioni.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QDir>
#include <QFocusEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <optional>

const QDateTime WithdrawalTime(QDate(2025, 3, 5), QTime(9, 30, 12));
const QDateTime ReturnTime(QDate(2025, 3, 6), QTime(17, 4, 59));
const QString WithdrawnStatus = QStringLiteral("Ritirato da operatore 7 in data 05/03/2025 alle ore 09:30");
const QString ValidDate = QStringLiteral(
    "\n\r\n\rPer poter salvare la scheda \u00E8 necessario indicare una data valida.");
const QString Success[2] = {QStringLiteral("Il ritiro dell'articolo \u00E8 stato registrato con successo."),
                            QStringLiteral("La riconsegna dei materiali \u00E8 stata registrata con successo.")};

enum Kind { Ritiro = 0, Riconsegna = 1 };

inline std::unique_ptr<TfrmOperazione> MakeScreen(int kind)
{
    if (kind == Ritiro)
        return std::make_unique<TfrmRitiri>();
    return std::make_unique<TfrmRiconsegne>();
}

inline QString Suffix(int kind)
{
    return kind == Ritiro ? QStringLiteral("Rit") : QStringLiteral("Ric");
}

QComboBox *Combo(QWidget *screen, const QString &name)
{
    return screen->findChild<QComboBox *>(name);
}

// The text a named control of the screen shows.
inline QString ControlText(const QWidget *screen, const QString &name)
{
    const QWidget *control = screen->findChild<QWidget *>(name);
    return control ? BoundControlText(control) : QStringLiteral("<no %1>").arg(name);
}

// A record with every one of its 34 fields filled, as after an earlier complete operation.
inline TSchedaMateriale FullRecord(const QString &codice, const QString &stato)
{
    TSchedaMateriale r = EmptyScheda();
    for (const QString &n : RegisterFieldNames())
        SetRecordFieldText(r, n, n.toLower() + QStringLiteral(" \u00E8"));
    SetRecordFieldText(r, QStringLiteral("Scheda"), QStringLiteral("00002"));
    SetRecordFieldText(r, QStringLiteral("Codice"), codice);
    SetRecordFieldText(r, QStringLiteral("Stato"), stato);
    SetRecordFieldText(r, QStringLiteral("Smarrita"), QStringLiteral("No"));
    SetRecordFieldText(r, QStringLiteral("GiornoRit"), QStringLiteral("05"));
    SetRecordFieldText(r, QStringLiteral("MeseRit"), QStringLiteral("Marzo"));
    SetRecordFieldText(r, QStringLiteral("AnnoRit"), QStringLiteral("2025"));
    SetRecordFieldText(r, QStringLiteral("DataRit"), QStringLiteral("05/03/2025"));
    SetRecordFieldText(r, QStringLiteral("OreRit"), QStringLiteral("09"));
    SetRecordFieldText(r, QStringLiteral("MinutiRit"), QStringLiteral("30"));
    SetRecordFieldText(r, QStringLiteral("OraRit"), QStringLiteral("09:30"));
    SetRecordFieldText(r, QStringLiteral("PersonaRit"), QStringLiteral("operatore 7"));
    return r;
}

inline TSchedaMateriale RegisterRecord(const TempProgramFolder &folder, int index)
{
    const QByteArray bytes = folder.read(QString::fromLatin1(RegisterFileName));
    TSchedaMateriale r = EmptyScheda();
    if (bytes.size() >= (index + 1) * RegisterRecordSize)
        memcpy(&r, bytes.constData() + index * RegisterRecordSize, RegisterRecordSize);
    return r;
}

// Every field of a record as "Name=text" lines, for readable comparisons.
inline QStringList Fields(const TSchedaMateriale &r)
{
    QStringList out;
    for (const QString &name : RegisterFieldNames())
        out << name + QLatin1Char('=') + RecordFieldText(r, name);
    return out;
}

inline QStringList HistoryFields(const QByteArray &bytes, int index)
{
    TOperazioneStorico r = EmptyOperazione();
    memcpy(&r, bytes.constData() + index * HistoryRecordSize, HistoryRecordSize);
    return {LoadFieldText(r.Codice),  LoadFieldText(r.Tipo),    LoadFieldText(r.Utilizzo),
            LoadFieldText(r.Luogo),   LoadFieldText(r.Persone), LoadFieldText(r.PersonaRit),
            LoadFieldText(r.DataRit), LoadFieldText(r.OraRit),  LoadFieldText(r.PersonaRic),
            LoadFieldText(r.DataRic), LoadFieldText(r.OraRic)};
}

// The fixture of every operation test: each test function starts with an empty program folder,
// a message recorder and the clock at the withdrawal's time.
class OperationTest : public QObject
{
protected:
    void setUp()
    {
        m_folder = std::make_unique<TempProgramFolder>();
        m_messages = std::make_unique<MessageRecorder>();
        m_clock = std::make_unique<FixedClock>(WithdrawalTime);
    }
    void tearDown()
    {
        SetDialogOpenedHook({});
        m_clock.reset();
        m_messages.reset();
        m_folder.reset();
    }
    // Opens the screen's list and double-clicks the line of `codice`.
    void select(TfrmOperazione *screen, const QString &codice) { ChooseArticle(screen, codice); }
    // Presses APPLICA E CHIUDI; a return's summary dialog is confirmed with OK after `onSummary`.
    void apply(TfrmOperazione *screen, const std::function<void(TfrmRiepilogo_Operazione *)> &onSummary = {})
    {
        ApplyOperation(screen, onSummary);
    }
    void showActive(QWidget *screen)
    {
        screen->show();
        QApplication::setActiveWindow(screen);
        QVERIFY(QTest::qWaitForWindowActive(screen));
    }

    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<FixedClock> m_clock;
};
