// What applying a withdrawal or a return writes: the register record, the history record,
// a failed history write, and the whole road through the real screens.
#include "operationfixtures.h"

#include "support/unixcalls.h"

#include <QDir>
#include <QFile>
#include <optional>

namespace {

// Makes one file read-only while its folder stays writable; as root, the thread's file-system
// identity is dropped meanwhile so that the permission bits count.
class ReadOnlyFile
{
public:
    // Opens up the folder and its files to everybody first and then takes the write bits from the
    // named file alone. The wide permissions matter when the identity changes below: access is
    // then granted through the bits for others, and the register must stay writable while the
    // history is not.
    ReadOnlyFile(const TempProgramFolder &folder, const QString &name) : m_folder(folder)
    {
        const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                         | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther
                         | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup;
        QFile::setPermissions(folder.path(), all);
        for (const QString &f : QDir(folder.path()).entryList(QDir::Files))
            QFile::setPermissions(folder.file(f),
                                  all & ~(QFileDevice::ExeOwner | QFileDevice::ExeOther | QFileDevice::ExeGroup));
        QFile::setPermissions(folder.file(name),
                              QFileDevice::ReadOwner | QFileDevice::ReadOther | QFileDevice::ReadGroup);
        // On Linux root passes over permission bits. Moving the file-system user id away from 0
        // drops the capabilities behind that, for this thread only, so an open for writing fails
        // as it would for an ordinary user. The effective id stays 0, which is why the destructor
        // can repeat the same test.
        if (geteuid() == 0) {
            setfsgid(65534);
            setfsuid(65534);
        }
    }
    // The identity comes back before the permissions are touched, because changing a file's mode
    // takes its owner or root.
    ~ReadOnlyFile()
    {
        if (geteuid() == 0) {
            setfsuid(0);
            setfsgid(0);
        }
        m_folder.setReadOnly(false);
    }

private:
    // Held by reference, so the folder has to outlive this object; the retry test resets its
    // ReadOnlyFile before cleanup.
    const TempProgramFolder &m_folder;
};


} // namespace

// Follows an operation from the screen down to the bytes on disk. The fixture supplies the program
// folder, the recorded messages and the clock. The tests press the screens' own buttons through
// select and apply, then read the files back and compare whole records, so a change to a field the
// operation should leave alone shows up as well.
class TestOperationRecords : public OperationTest
{
    Q_OBJECT
private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void withdrawalNetEffectOnAllFields();
    void historyBytesAfterOk_data();
    void historyBytesAfterOk();
    void twoReturnsGiveTwoRecordsInOrder();
    void historyWriteFailureAsksToRetry_data();
    void historyWriteFailureAsksToRetry();
    void endToEndThroughTheRealScreens();
};

// ---- What the apply step writes ------------------------------------------------------------------

void TestOperationRecords::withdrawalNetEffectOnAllFields()
{
    // A record that has been through a full withdrawal and return, so the new withdrawal has old
    // return texts to wipe. It lies between two others to show that its neighbours keep their
    // places.
    const TSchedaMateriale returned = FullRecord(QStringLiteral("K2"), QStringLiteral("Disponibile"));
    WriteRegister(*m_folder, {Material("K1"), returned, Material("K3")});
    TfrmRitiri screen;
    screen.show();
    select(&screen, QStringLiteral("K2"));
    QVERIFY(screen.panAvvio()->isHidden());
    // Positions on the screen count from 1, while RegisterRecord counts from 0: K2 is position 2
    // here and index 1 below.
    QCOMPARE(screen.position(), 2);
    QCOMPARE(screen.lblAnnoRit()->text(), QStringLiteral("2025"));
    QCOMPARE(screen.txtGiornoRit()->currentText(), QStringLiteral("05"));
    QCOMPARE(screen.txtMeseRit()->currentText(), QStringLiteral("Marzo"));
    QCOMPARE(screen.txtOreRit()->currentText(), QStringLiteral("09"));
    QCOMPARE(screen.txtMinutiRit()->currentText(), QStringLiteral("30"));
    QCOMPARE(screen.txtPersonaRit()->text(), QString());
    // The date written is the one filled at selection, not the moment of apply.
    m_clock->set(ReturnTime);
    screen.txtPersonaRit()->setText(QStringLiteral("  operatore 7 "));
    apply(&screen);

    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().text, Success[Ritiro]);
    QCOMPARE(m_messages->last().type, TMsgType::Information);
    QCOMPARE(m_messages->last().buttons, TMsgButtons::OkCancel);

    TSchedaMateriale expected = returned;
    // The complete list of fields a withdrawal may alter. The withdrawal group is written from the
    // screen, the status line is built from person, date and time, and the return group is
    // emptied. A field that is not listed has to keep the text it had in the earlier record.
    const QStringList changes = {"Stato=" + WithdrawnStatus,
                                 "PersonaRit=operatore 7",
                                 "GiornoRit=05",
                                 "MeseRit=Marzo",
                                 "AnnoRit=2025",
                                 "DataRit=05/03/2025",
                                 "OreRit=09",
                                 "MinutiRit=30",
                                 "OraRit=09:30",
                                 "GiornoRic=",
                                 "MeseRic=",
                                 "AnnoRic=",
                                 "DataRic=",
                                 "OreRic=",
                                 "MinutiRic=",
                                 "OraRic=",
                                 "PersonaRic="};
    for (const QString &c : changes)
        SetRecordFieldText(expected, c.section('=', 0, 0), c.section('=', 1));
    QCOMPARE(Fields(RegisterRecord(*m_folder, 1)), Fields(expected));
    // The field texts were compared first because their differences are readable; the bytes also
    // cover what lies behind the end of each text.
    QCOMPARE(Hex(RecordBytes(RegisterRecord(*m_folder, 1))), Hex(RecordBytes(expected)));
    QCOMPARE(RegisterRecord(*m_folder, 0).Codice.bytes[1], quint8('K'));
    QCOMPARE(m_folder->read(QString::fromLatin1(RegisterFileName)).size(), 3 * RegisterRecordSize);
    // A withdrawal leaves the history alone; the operation is entered there when the article comes
    // back.
    QVERIFY(!QFile::exists(m_folder->file(QString::fromLatin1(HistoryFileName))));
}

void TestOperationRecords::historyBytesAfterOk_data()
{
    QTest::addColumn<QByteArray>("existing");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<int>("position"); // where the new record lands
    QTest::newRow("no file") << QByteArray() << false << 0;
    QTest::newRow("empty file") << QByteArray() << true << 0;
    // A history record is 761 bytes long, so this file holds exactly one and the new record starts
    // at byte 761.
    QTest::newRow("one record") << QByteArray(761, 'a') << true << 1;
    // 1600 bytes are two records of 761 and 78 bytes over. The new record starts at 1522, on top
    // of the fragment, and the file ends at 2283, three whole records. Appending at the very end
    // would shift the new record by 78 bytes.
    QTest::newRow("two records and a fragment") << QByteArray(1600, 'b') << true << 2;
}

void TestOperationRecords::historyBytesAfterOk()
{
    QFETCH(QByteArray, existing);
    QFETCH(bool, exists);
    QFETCH(int, position);
    if (exists)
        m_folder->write(QString::fromLatin1(HistoryFileName), existing);
    TfrmRiepilogo_Operazione d;
    // Texts with outer blanks and texts longer than their field. Blanks go and the rest is cut to
    // the width: 60 letters T become 50, 55 letters p become 50, and 06/03/2025xyz becomes the ten
    // characters of the date.
    const QStringList values = {"  C-1  ",     QString(60, 'T'), "uso",         "armadio",
                                "tutti",       QString(55, 'p'), "05/03/2025 ", " 09:30",
                                "operatore 9", "06/03/2025xyz",  "17:04"};
    for (int i = 0; i < 11; ++i)
        d.fields()[i]->setText(values[i]);
    d.show();
    QTest::mouseClick(d.btnOK(), Qt::LeftButton);
    QVERIFY(!d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(m_messages->count(), 0);

    const QByteArray bytes = m_folder->read(QString::fromLatin1(HistoryFileName));
    QCOMPARE(bytes.size(), (position + 1) * HistoryRecordSize);
    QCOMPARE(bytes.left(position * HistoryRecordSize), existing.left(position * HistoryRecordSize));
    TOperazioneStorico expected = EmptyOperazione();
    StoreFieldText(expected.Codice, QStringLiteral("C-1"));
    StoreFieldText(expected.Tipo, QString(50, 'T'));
    StoreFieldText(expected.Utilizzo, QStringLiteral("uso"));
    StoreFieldText(expected.Luogo, QStringLiteral("armadio"));
    StoreFieldText(expected.Persone, QStringLiteral("tutti"));
    StoreFieldText(expected.PersonaRit, QString(50, 'p'));
    StoreFieldText(expected.DataRit, QStringLiteral("05/03/2025"));
    StoreFieldText(expected.OraRit, QStringLiteral("09:30"));
    StoreFieldText(expected.PersonaRic, QStringLiteral("operatore 9"));
    StoreFieldText(expected.DataRic, QStringLiteral("06/03/2025"));
    StoreFieldText(expected.OraRic, QStringLiteral("17:04"));
    QCOMPARE(Hex(bytes.mid(position * HistoryRecordSize)),
             Hex(QByteArray(reinterpret_cast<const char *>(&expected), HistoryRecordSize)));
    // Each field starts with a length byte. Codice takes 1 + 20 bytes, so byte 21 of the record is
    // the length of Tipo, which must say 50 and not the 60 that were entered.
    QCOMPARE(quint8(bytes.at(position * HistoryRecordSize + 21)), quint8(50)); // Tipo cut to 50
}

void TestOperationRecords::twoReturnsGiveTwoRecordsInOrder()
{
    m_clock->set(ReturnTime);
    TfrmRiconsegne screen;
    const QStringList people = {"primo", "secondo"};
    for (const QString &person : people) {
        // The first return makes the article available again, so the register is written anew for
        // each round; otherwise the return list would not offer K2 a second time.
        WriteRegister(*m_folder, {FullRecord(QStringLiteral("K2"), WithdrawnStatus)});
        screen.show();
        select(&screen, QStringLiteral("K2"));
        screen.txtPersonaRic()->setText(person);
        // The edited return date goes to the history only.
        apply(&screen, [&](TfrmRiepilogo_Operazione *d) {
            // The first date loses its outer blanks, the second is cut after ten characters, so
            // both reach the history as plain dates.
            d->txtDataRic()->setText(person == QLatin1String("primo") ? QStringLiteral(" 01/01/2020 ")
                                                                      : QStringLiteral("02/02/2020 and more"));
        });
        QCOMPARE(RecordFieldText(RegisterRecord(*m_folder, 0), QStringLiteral("DataRic")),
                 QStringLiteral("06/03/2025"));
    }
    const QByteArray history = m_folder->read(QString::fromLatin1(HistoryFileName));
    QCOMPARE(history.size(), 2 * HistoryRecordSize);
    QCOMPARE(HistoryFields(history, 0).at(8), QStringLiteral("primo"));
    QCOMPARE(HistoryFields(history, 0).at(9), QStringLiteral("01/01/2020"));
    QCOMPARE(HistoryFields(history, 1).at(8), QStringLiteral("secondo"));
    QCOMPARE(HistoryFields(history, 1).at(9), QStringLiteral("02/02/2020"));
    QCOMPARE(m_messages->count(), 2);
}

void TestOperationRecords::historyWriteFailureAsksToRetry_data()
{
    QTest::addColumn<QString>("cause");   // "read-only file", "short write", "full disk"
    QTest::addColumn<QString>("answers"); // to the question: "No", "Yes,No" (still failing), "mend,Yes"
    for (const char *cause : {"read-only file", "short write", "full disk"})
        for (const char *answers : {"No", "Yes,No", "mend,Yes"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(cause, answers))) << cause << answers;
}

// The return is stored, the history append fails: the file is cut back to what it was, the
// clerk may try again, and no success is reported unless the history holds the operation.
void TestOperationRecords::historyWriteFailureAsksToRetry()
{
    SKIP_WITHOUT_FILE_SIZE_LIMIT();
    QFETCH(QString, cause);
    QFETCH(QString, answers);
    std::optional<SmallDisk> disk;
    if (cause == QLatin1String("full disk")) {
        // The small disk takes the place of the temporary folder, so from here on paths are built
        // from ProgramFolder() and not from m_folder.
        disk.emplace(256);
        if (!disk->mounted())
            QSKIP(qPrintable(QStringLiteral("full-disk case skipped: ") + disk->why()));
        SetProgramFolder(disk->path());
    }
    const QString historyPath = ProgramFolder() + QString::fromLatin1(HistoryFileName);
    QByteArray registerBytes = RecordBytes(FullRecord(QStringLiteral("K2"), WithdrawnStatus));
    {
        QFile f(ProgramFolder() + QString::fromLatin1(RegisterFileName));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(registerBytes), registerBytes.size());
    }
    // Five records end 291 bytes short of a 4 KiB page: room for part of the next one.
    const QByteArray history(5 * HistoryRecordSize, 'h');
    {
        QFile f(historyPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(history), history.size());
    }
    m_clock->set(ReturnTime);
    TfrmRiconsegne screen;
    screen.show();
    select(&screen, QStringLiteral("K2"));
    screen.txtPersonaRic()->setText(QStringLiteral("operatore 9"));

    // The fault is set up after the selection and just before apply, so that reading the register
    // and filling the screen are not disturbed by it.
    std::optional<ReadOnlyFile> readOnly;
    std::optional<FileSizeLimit> limit;
    if (cause == QLatin1String("read-only file"))
        readOnly.emplace(*m_folder, QString::fromLatin1(HistoryFileName));
    else if (cause == QLatin1String("short write"))
        limit.emplace(history.size() + 291);
    else
        disk->fill();
    // Lifts whichever fault is in force. It may run twice, from the message handler and again
    // after apply: resetting an empty optional does nothing, and removing a file that is already
    // gone merely returns false.
    auto mend = [&] {
        readOnly.reset();
        limit.reset();
        if (disk)
            QFile::remove(disk->path() + QStringLiteral("riempitivo"));
    };
    // The answers are used up one per question. With "mend,Yes" the first question removes the
    // fault and then takes Yes, so a single question leads to success.
    QStringList script = answers.split(QLatin1Char(','));
    QList<RecordedMessage> shown;
    SetMessageBoxHandler([&](const QString &text, TMsgType type, TMsgButtons buttons) {
        shown.append({text, type, buttons});
        if (buttons != TMsgButtons::YesNo)
            return TMsgResult::Ok;
        if (!script.isEmpty() && script.first() == QLatin1String("mend")) {
            script.removeFirst();
            mend();
        }
        // A used-up script answers No, which ends the retries instead of asking for ever. The &&
        // binds tighter than the ?:, so the whole condition picks the result.
        return !script.isEmpty() && script.takeFirst() == QLatin1String("Yes") ? TMsgResult::Yes : TMsgResult::No;
    });
    apply(&screen);
    mend();
    // Taken out before the checks, since the handler refers to local variables of this test and a
    // failed check returns at once.
    SetMessageBoxHandler({});

    const QString question = QStringLiteral(
        "Attenzione: il sistema non permette di registrare l'operazione nello storico.\n\r\n\r"
        "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del "
        "programma.\n\r\n\rRiprovare la registrazione nello storico?");
    const bool recorded = answers.startsWith(QLatin1String("mend"));
    // "No" and "mend,Yes" are asked once. "Yes,No" is asked twice, because the retry meets the
    // same fault. A success message follows in the mended case alone.
    const int questions = answers == QLatin1String("No") || recorded ? 1 : 2;
    QCOMPARE(shown.size(), questions + (recorded ? 1 : 0));
    for (int i = 0; i < questions; ++i) {
        QCOMPARE(shown[i].text, question);
        QCOMPARE(shown[i].type, TMsgType::Error);
        QCOMPARE(shown[i].buttons, TMsgButtons::YesNo);
    }
    if (recorded)
        QCOMPARE(shown.last().text, Success[Riconsegna]);
    // The register holds the return either way.
    QFile registerFile(ProgramFolder() + QString::fromLatin1(RegisterFileName));
    QVERIFY(registerFile.open(QIODevice::ReadOnly));
    TSchedaMateriale stored;
    QCOMPARE(registerFile.read(reinterpret_cast<char *>(&stored), sizeof stored), qint64(sizeof stored));
    QCOMPARE(RecordFieldText(stored, QStringLiteral("Stato")), QStringLiteral("Disponibile"));
    QCOMPARE(RecordFieldText(stored, QStringLiteral("PersonaRic")), QStringLiteral("operatore 9"));
    // The history is as it was, without a fragment, or holds the operation whole.
    QFile historyFile(historyPath);
    QVERIFY(historyFile.open(QIODevice::ReadOnly));
    const QByteArray after = historyFile.readAll();
    // Five records make 3805 bytes. After a failure the file has that length again; after a mended
    // retry it has 4566, six records.
    QCOMPARE(after.size(), history.size() + (recorded ? HistoryRecordSize : 0));
    QCOMPARE(after.left(history.size()), history);
    if (recorded)
        QCOMPARE(HistoryFields(after, 5).at(8), QStringLiteral("operatore 9"));
}

// ---- The whole road -----------------------------------------------------------------------------------

void TestOperationRecords::endToEndThroughTheRealScreens()
{
    StorePassword(QStringLiteral("girasolemarino"));
    WriteRegister(*m_folder, {Material("A1", "Chiave", "Ufficio"), Material("B2", "Trapano", "Officina")});
    CreatePersistentScreens();
    TScreens &s = Screens();
    auto *menu = static_cast<TfrmMenuOperazioni *>(s.frmMenuOperazioni);
    auto *ritiri = static_cast<TfrmRitiri *>(s.frmRitiri);
    auto *riconsegne = static_cast<TfrmRiconsegne *>(s.frmRiconsegne);
    ShowOnly(s.frmAvvio);

    // Launcher -> menu -> withdrawal.
    QVERIFY(QMetaObject::invokeMethod(s.frmAvvio, "imgApp02Click"));
    QCOMPARE(VisibleScreens(), QStringList{"frmMenuOperazioni"});
    QTest::mouseClick(menu->btnOrizzontali(), Qt::LeftButton);
    QCOMPARE(VisibleScreens(), QStringList{"frmRitiri"});
    QVERIFY(ritiri->panAvvio()->isVisible());
    select(ritiri, QStringLiteral("B2"));
    TypeText(ritiri->txtPersonaRit(), QStringLiteral("operatore 7"));
    // A withdrawal opens no summary, so the hook inside apply has nothing to answer here.
    apply(ritiri);
    QCOMPARE(m_messages->lastText(), Success[Ritiro]);
    QCOMPARE(VisibleScreens(), QStringList{"frmAvvio"});

    // The article is now among those to return, and no longer available.
    const auto withdrawn = ReadListLines(
        [](const TSchedaMateriale &r) { return ListKeeps(TListFilter::Withdrawn, r); });
    QCOMPARE(withdrawn.size(), 1);
    QVERIFY(withdrawn.first().contains(QStringLiteral("B2")));

    // The next day: menu -> return -> summary OK.
    m_clock->set(ReturnTime);
    QVERIFY(QMetaObject::invokeMethod(s.frmAvvio, "imgApp02Click"));
    QTest::mouseClick(menu->btnVerticali(), Qt::LeftButton);
    QCOMPARE(VisibleScreens(), QStringList{"frmRiconsegne"});
    QVERIFY(riconsegne->panAvvio()->isVisible());
    select(riconsegne, QStringLiteral("B2"));
    QCOMPARE(LoadFieldText(riconsegne->record().DataRit), QStringLiteral("05/03/2025"));
    TypeText(riconsegne->txtPersonaRic(), QStringLiteral("operatore 7"));
    apply(riconsegne);
    QCOMPARE(m_messages->lastText(), Success[Riconsegna]);
    QCOMPARE(VisibleScreens(), QStringList{"frmAvvio"});

    const QByteArray history = m_folder->read(QString::fromLatin1(HistoryFileName));
    QCOMPARE(history.size(), HistoryRecordSize);
    // Chiave in record A1 must not show up. Material's third text lands in Utilizzo, so Luogo and
    // Persone stay empty, and the withdrawal's date and time have come through the register from
    // the day before.
    QCOMPARE(HistoryFields(history, 0), (QStringList{"B2", "Trapano", "Officina", "", "", "operatore 7", "05/03/2025",
                                                     "09:30", "operatore 7", "06/03/2025", "17:04"}));
    QCOMPARE(RecordFieldText(RegisterRecord(*m_folder, 1), QStringLiteral("Stato")), QStringLiteral("Disponibile"));
    QCOMPARE(m_messages->count(), 2);
    DestroyPersistentScreens();
}

QTEST_MAIN(TestOperationRecords)
#include "tst_operationrecords.moc"
