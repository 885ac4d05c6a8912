// The faults of the apply step: the checked rewrite, an article changed elsewhere, file
// faults, and closing without applying.
#include "operationfixtures.h"

// Checks that the apply step changes the register only when the record on disk is still the one
// the operator chose. The tests write a small register into m_folder, bring a screen or the
// checked rewrite to the point of writing, and then compare the file byte for byte with a copy
// taken just before. Messages gathered in m_messages show how a refusal was reported. QTest calls
// init and cleanup around each data row, so a row relies on nothing left by another, and it feeds
// each test from the function of the same name ending in _data.
class TestOperationFaults : public OperationTest
{
    Q_OBJECT
private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void checkedRewrite_data();
    void checkedRewrite();
    void articleChangedElsewhereWritesNothing_data();
    void articleChangedElsewhereWritesNothing();
    void fileFaultsLeaveTheFileUnchanged_data();
    void fileFaultsLeaveTheFileUnchanged();
    void closingWithoutApplyWritesNothing();
};

// ---- Faults ---------------------------------------------------------------------------------------

void TestOperationFaults::checkedRewrite_data()
{
    QTest::addColumn<QString>("stato");
    QTest::addColumn<QString>("scheda");
    QTest::addColumn<QString>("codice");
    QTest::addColumn<int>("expected"); // TExpectedStatus
    QTest::addColumn<bool>("writes");
    // The enum travels as an int because the column is declared as int; checkedRewrite casts it
    // back before the call.
    const int available = int(TExpectedStatus::Available), out = int(TExpectedStatus::NotAvailable);
    QTest::newRow("available as expected") << "Disponibile"
                                           << "00002"
                                           << "K2" << available << true;
    // Spaces around the expected card number and code must not cause a refusal: " 00002 " still
    // matches the stored "00002".
    QTest::newRow("expected texts trimmed") << "Disponibile"
                                            << " 00002 "
                                            << "K2  " << available << true;
    QTest::newRow("withdrawn, expected available") << WithdrawnStatus << "00002"
                                                   << "K2" << available << false;
    QTest::newRow("withdrawn as expected") << WithdrawnStatus << "00002"
                                           << "K2" << out << true;
    // The check only separates available from not available, so a status that is no withdrawal
    // text still satisfies an expected NotAvailable.
    QTest::newRow("any other status counts as out") << "Smarrito"
                                                    << "00002"
                                                    << "K2" << out << true;
    QTest::newRow("available, expected out") << "Disponibile"
                                             << "00002"
                                             << "K2" << out << false;
    QTest::newRow("other card number") << "Disponibile"
                                       << "00003"
                                       << "K2" << available << false;
    // Only the case differs from the stored "K2", so this row pins the code comparison as
    // case-sensitive.
    QTest::newRow("other code") << "Disponibile"
                                << "00002"
                                << "k2" << available << false;
}

// Calls the rewrite directly, without a screen. K2 is the second record and is addressed as index
// 1, so the index here counts from zero, unlike the positions a screen holds, where 0 is already a
// fault.
void TestOperationFaults::checkedRewrite()
{
    QFETCH(QString, stato);
    QFETCH(QString, scheda);
    QFETCH(QString, codice);
    QFETCH(int, expected);
    QFETCH(bool, writes);
    WriteRegister(*m_folder, {Material("K1"), FullRecord(QStringLiteral("K2"), QStringLiteral("Disponibile"))});
    // The replacement carries another code on purpose: the check concerns the record being
    // overwritten, not the one that takes its place.
    TSchedaMateriale replacement = Material("NEW");
    TRegisterFile file = OpenRegisterFile();
    // A scan has read ahead the old record; the check must read the file as it is now.
    TSchedaMateriale scanned;
    QVERIFY(ReadNextRegisterRecord(file, scanned));
    // Rewritten while the file is still open, with the row's status in K2 and nine stray bytes
    // after the last whole record. Those bytes must survive the rewrite too.
    WriteRegister(*m_folder, {Material("K1"), FullRecord(QStringLiteral("K2"), stato)}, QByteArray(9, 't'));
    const QByteArray before = m_folder->read(QString::fromLatin1(RegisterFileName));
    const bool wrote = RewriteRegisterRecordChecked(file, 1, scheda, codice, TExpectedStatus(expected), replacement);
    CloseRegisterFile(file);
    QCOMPARE(wrote, writes);
    // The expected file is the earlier copy with only the second record's bytes exchanged. For a
    // refusal it stays the plain copy, so one comparison covers both outcomes, including K1 and
    // the tail.
    QByteArray after = before;
    if (writes)
        after.replace(RegisterRecordSize, RegisterRecordSize, RecordBytes(replacement));
    QCOMPARE(m_folder->read(QString::fromLatin1(RegisterFileName)), after);
}

void TestOperationFaults::articleChangedElsewhereWritesNothing_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::newRow("withdrawn meanwhile") << int(Ritiro) << "Stato" << WithdrawnStatus;
    QTest::newRow("other article at the position") << int(Ritiro) << "Codice"
                                                   << "K9";
    QTest::newRow("other card number") << int(Ritiro) << "Scheda"
                                       << "00007";
    QTest::newRow("returned meanwhile") << int(Riconsegna) << "Stato"
                                        << "Disponibile";
    QTest::newRow("return: other article") << int(Riconsegna) << "Codice"
                                           << "K9";
    // The article is out before and after, so availability alone would let the return through. The
    // refusal has to come from the status text, which now tells of a different withdrawal.
    QTest::newRow("returned and withdrawn again meanwhile")
        << int(Riconsegna) << "Stato"
        << "Ritirato da operatore 3 in data 06/03/2025 alle ore 10:00";
}

// Plays two workstations: the screen selects K2, the record changes on disk, and only then is the
// operation applied. The second half checks that the operator can recover from the refusal.
void TestOperationFaults::articleChangedElsewhereWritesNothing()
{
    QFETCH(int, kind);
    QFETCH(QString, field);
    QFETCH(QString, value);
    // A withdrawal needs an available article and a return needs a withdrawn one, otherwise K2
    // could not be selected to begin with.
    TSchedaMateriale record = FullRecord(QStringLiteral("K2"),
                                         kind == Ritiro ? QStringLiteral("Disponibile") : WithdrawnStatus);
    WriteRegister(*m_folder, {Material("K1"), record});
    auto screen = MakeScreen(kind);
    screen->show();
    select(screen.get(), QStringLiteral("K2"));
    screen->ownPerson()->setText(QStringLiteral("operatore 8"));
    // Another workstation changes the record between selection and apply.
    SetRecordFieldText(record, field, value);
    WriteRegister(*m_folder, {Material("K1"), record});
    // Taken after the other workstation's change, so the later comparison proves that this change
    // was not overwritten.
    const QByteArray before = m_folder->read(QString::fromLatin1(RegisterFileName));

    apply(screen.get());

    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().text, ArticleChangedMessage());
    QCOMPARE(m_messages->last().type, TMsgType::Warning);
    QCOMPARE(m_messages->last().buttons, TMsgButtons::OkCancel);
    QCOMPARE(m_folder->read(QString::fromLatin1(RegisterFileName)), before);
    // The refusal must come before the history is touched; not even an empty history file may
    // appear.
    QVERIFY(!QFile::exists(m_folder->file(QString::fromLatin1(HistoryFileName))));
    QVERIFY(screen->isVisible());
    QCOMPARE(screen->ownPerson()->text(), QStringLiteral("operatore 8"));

    // The way on: the screen is back at its start, the refused article cannot be printed, and
    // choosing the article again lets the operation through.
    QVERIFY(screen->panAvvio()->isVisible());
    // Asks the window for its own focus child, which holds even when the window is not the active
    // one. The screen was only shown here, not activated.
    QCOMPARE(screen->focusWidget(), screen->txtScansione());
    QVERIFY(!screen->position());
    QVERIFY(!screen->btnStampa()->isVisible());
    int dialogs = 0;
    {
        // The slot is called directly because the button is hidden. A dialog that did open would
        // be counted and rejected rather than left waiting for a user.
        DialogHook none([&](QDialog *dialog) {
            ++dialogs;
            dialog->reject();
        });
        screen->btnStampaClick();
    }
    QCOMPARE(dialogs, 0);
    if (kind == Ritiro && field == QLatin1String("Stato"))
        return; // no longer available: nothing to choose again
    if (kind == Riconsegna && value == QLatin1String("Disponibile"))
        return;
    // If the code was changed, the record is now found as K9; after a change of card number or a
    // new withdrawal it is still K2.
    select(screen.get(), field == QLatin1String("Codice") ? value : QStringLiteral("K2"));
    QVERIFY(screen->panAvvio()->isHidden());
    QCOMPARE(screen->focusWidget(), screen->ownPerson());
    QTest::keyClicks(screen->ownPerson(), QStringLiteral("operatore 8"));
    apply(screen.get());
    QCOMPARE(m_messages->last().text, Success[kind]);
    QVERIFY(m_folder->read(QString::fromLatin1(RegisterFileName)) != before);
}

void TestOperationFaults::fileFaultsLeaveTheFileUnchanged_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("fault");
    // Two kinds times five faults give ten rows, named like "return position 0".
    for (int kind : {int(Ritiro), int(Riconsegna)}) {
        const char *k = kind == Ritiro ? "withdrawal" : "return";
        for (const char *fault : {"read-only folder", "position on a torn tail", "position 0", "position negative",
                                  "position beyond the file"})
            QTest::addRow("%s %s", k, fault) << kind << QString::fromLatin1(fault);
    }
}

// Unlike a changed article, a file fault keeps the screen as it was, position included, so that
// the operator can try again.
void TestOperationFaults::fileFaultsLeaveTheFileUnchanged()
{
    QFETCH(int, kind);
    QFETCH(QString, fault);
    const TSchedaMateriale record = FullRecord(QStringLiteral("K2"),
                                               kind == Ritiro ? QStringLiteral("Disponibile") : WithdrawnStatus);
    // One whole record followed by 100 bytes. Screen positions count from 1, so position 2 falls
    // on the torn tail and 40 lies past the end.
    WriteRegister(*m_folder, {record}, QByteArray(100, 'z'));
    auto screen = MakeScreen(kind);
    screen->show();
    select(screen.get(), QStringLiteral("K2"));
    // A position that no list hands back: the same article said to be elsewhere.
    const QMap<QString, int> positions = {
        {"position on a torn tail", 2}, {"position 0", 0}, {"position negative", -3}, {"position beyond the file", 40}};
    // The read-only fault is not in the map, so that row keeps the position found by the normal
    // selection.
    if (positions.contains(fault))
        screen->ApplyListChoice({true, TChosenRecord{record, positions.value(fault)}});
    screen->ownPerson()->setText(QStringLiteral("operatore 8"));
    const QByteArray before = m_folder->read(QString::fromLatin1(RegisterFileName));
    const std::optional<int> position = screen->position();
    if (fault == QLatin1String("read-only folder"))
        m_folder->setReadOnly(true);

    apply(screen.get());
    // Restored before the comparisons, because a failing QCOMPARE returns at once and would leave
    // the folder read-only for cleanup.
    m_folder->setReadOnly(false);

    QCOMPARE(m_messages->count(), 1);
    // The expected text is built the same way for all five faults, so a bad position must be
    // reported as a write fault, just like a read-only folder.
    QCOMPARE(m_messages->last().text, ArchiveAccessMessage(FileError(TFileFault::Write, "a failure of the files")));
    QCOMPARE(m_messages->last().type, TMsgType::Error);
    QCOMPARE(m_messages->last().buttons, TMsgButtons::OkCancel);
    QCOMPARE(m_folder->read(QString::fromLatin1(RegisterFileName)), before);
    QVERIFY(screen->isVisible());
    QCOMPARE(screen->ownPerson()->text(), QStringLiteral("operatore 8"));
    QCOMPARE(screen->position(), position);
    QCOMPARE(screen->txtCodice()->text(), QStringLiteral("K2"));
}

void TestOperationFaults::closingWithoutApplyWritesNothing()
{
    WriteRegister(*m_folder, {Material("K1"), Material("K2")});
    const QByteArray before = m_folder->read(QString::fromLatin1(RegisterFileName));
    for (int kind : {int(Ritiro), int(Riconsegna)}) {
        auto screen = MakeScreen(kind);
        screen->show();
        // Both records are available, so only the withdrawal gets as far as a chosen article and a
        // person's name; the return screen is closed from its start.
        if (kind == Ritiro) {
            select(screen.get(), QStringLiteral("K2"));
            screen->ownPerson()->setText(QStringLiteral("operatore 8"));
        }
        screen->close();
    }
    QCOMPARE(m_folder->read(QString::fromLatin1(RegisterFileName)), before);
    QCOMPARE(m_messages->count(), 0);
}

// The moc output is included below because the Q_OBJECT class is declared in a .cpp file; its
// meta-object is also how QTest finds the private slots.
QTEST_MAIN(TestOperationFaults)
#include "tst_operationfaults.moc"
