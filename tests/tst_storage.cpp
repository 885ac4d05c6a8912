// One table of cases for every storage engine: numbering, a torn tail, rewrites refused after a
// change elsewhere, scan order, a store that refuses writing, a failed write, the history, the
// access password and the attached documents. A new engine joins by one row in Engines().
#include "server/pgstorage.h"
#include "core/storage/storage.h"
#include "support/coresupport.h"
#include "support/records.h"
#include "support/pgtest.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

namespace {

TSchedaMateriale Card(const QString &codice, const QString &stato = QStringLiteral("Disponibile"))
{
    TSchedaMateriale r = EmptyScheda();
    StoreFieldText(r.Codice, codice);
    StoreFieldText(r.Tipo, QStringLiteral("Chiave"));
    StoreFieldText(r.Stato, stato);
    StoreFieldText(r.Note, QStringLiteral("nota \u00E8 \u20AC"));
    return r;
}

TOperazioneStorico Operation(const QString &codice)
{
    TOperazioneStorico r = EmptyOperazione();
    StoreFieldText(r.Codice, codice);
    StoreFieldText(r.DataRit, QStringLiteral("05/03/2025"));
    return r;
}

// An engine under test: a fresh empty store, and the faults it can be put through.
class TEngineFixture
{
public:
    virtual ~TEngineFixture() = default;
    // Why the engine cannot be tested here; empty when it can. The test then fails.
    virtual QString unavailable() const { return QString(); }
    // A second handle on the same store, as another workstation has it.
    virtual std::unique_ptr<TStorageEngine> open() = 0;
    // The store refuses every write until setReadOnly(false).
    virtual void setReadOnly(bool readOnly) = 0;
    // Writes fail part-way (a full disk) while the returned guard lives.
    virtual std::shared_ptr<void> failWrites() = 0;
    // Why failWrites() cannot work on this system; empty where it can.
    virtual QString failWritesUnsupported() { return QString(); }
    // An interrupted register write left part of a record after the last whole one.
    virtual void tearRegisterTail() = 0;
};

class TFileFixture final : public TEngineFixture
{
public:
    std::unique_ptr<TStorageEngine> open() override { return MakeFileStorage(); }
    void setReadOnly(bool readOnly) override { m_folder.setReadOnly(readOnly); }
    QString failWritesUnsupported() override { return FileSizeLimit::unsupported(); }
    std::shared_ptr<void> failWrites() override
    {
        // Part of the next history record fits, nothing of the next card.
        const qint64 history = QFile(m_folder.file(QStringLiteral("Storico_Operazioni.pro"))).size();
        return std::make_shared<FileSizeLimit>(history + 100);
    }
    void tearRegisterTail() override
    {
        QFile f(m_folder.file(QStringLiteral("Schedario_Materiali.pro")));
        QVERIFY(f.open(QIODevice::Append));
        f.write(QByteArray(1234, 'x'));
    }

private:
    TempProgramFolder m_folder;
};

// A fresh database of its own on the run's PostgreSQL test cluster, reached as the ordinary
// role velmora, as a site's workstations reach theirs.
class TServerFixture final : public TEngineFixture
{
public:
    QString unavailable() const override { return m_database.ok() ? QString() : m_database.why(); }
    std::unique_ptr<TStorageEngine> open() override
    {
        // Copies of documents opened go into the test's own folder.
        TServerOptions options;
        options.copiesFolder = m_copies.path();
        return MakeServerStorage(m_database.choice(), options);
    }
    void setReadOnly(bool readOnly) override
    {
        // As a standby taking over: the database refuses every write from the next session on,
        // and the sessions already open are ended, as a failover ends them.
        const QString sql = readOnly ? QStringLiteral("ALTER DATABASE %1 SET default_transaction_read_only = on")
                                     : QStringLiteral("ALTER DATABASE %1 RESET default_transaction_read_only");
        QVERIFY(m_database.inCluster(sql.arg(m_database.name())));
        QVERIFY(m_database.endSessions());
    }
    std::shared_ptr<void> failWrites() override
    {
        // Every row fails once written, with the server's "disk full" error: the statement has
        // begun writing when it fails, as a write on a full disk has.
        open()->registerStore().count(); // the tables exist
        const bool made = m_database.inDatabase(
            QStringLiteral("CREATE FUNCTION velmora_test_full() RETURNS trigger LANGUAGE plpgsql AS "
                           "$$BEGIN RAISE EXCEPTION 'no room left on the disk' USING ERRCODE = 'disk_full'; END$$"));
        for (const char *table : {"schedario", "storico", "documenti"})
            m_database.inDatabase(QStringLiteral("CREATE TRIGGER full_disk AFTER INSERT OR UPDATE ON velmora.%1 "
                                                 "FOR EACH ROW EXECUTE FUNCTION velmora_test_full()")
                                      .arg(QLatin1String(table)));
        if (!made)
            return nullptr;
        TPgTestDatabase *database = &m_database;
        return std::shared_ptr<void>(nullptr, [database](void *) {
            for (const char *table : {"schedario", "storico", "documenti"})
                database->inDatabase(QStringLiteral("DROP TRIGGER full_disk ON velmora.%1").arg(QLatin1String(table)));
            database->inDatabase(QStringLiteral("DROP FUNCTION velmora_test_full()"));
        });
    }
    void tearRegisterTail() override
    {
        // A write interrupted on the server: a session inserts the next row and ends before it
        // commits. Nothing of it may stay.
        const QString name = QStringLiteral("velmora-test-torn");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setConnectOptions(m_database.choice().connection);
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral("BEGIN")));
            QVERIFY(query.exec(QStringLiteral("CREATE TEMP TABLE torn AS SELECT * FROM velmora.schedario "
                                              "ORDER BY posizione DESC LIMIT 1")));
            QVERIFY(query.exec(QStringLiteral("UPDATE torn SET posizione = posizione + 1")));
            QVERIFY(query.exec(QStringLiteral("INSERT INTO velmora.schedario SELECT * FROM torn")));
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

private:
    TPgTestDatabase m_database;
    QTemporaryDir m_copies;
};

using TFixtureMaker = std::function<std::unique_ptr<TEngineFixture>()>;

// Every engine the program has; each runs the whole table.
QList<QPair<const char *, TFixtureMaker>> Engines()
{
    return {{"files", [] { return std::make_unique<TFileFixture>(); }},
            {"server", [] { return std::make_unique<TServerFixture>(); }}};
}

} // namespace

Q_DECLARE_METATYPE(TFixtureMaker)

class TestStorage : public QObject
{
    Q_OBJECT

    std::unique_ptr<TEngineFixture> m_fixture;
    std::unique_ptr<TStorageEngine> m_store;

    TRegisterStore &reg() { return m_store->registerStore(); }
    QList<QByteArray> all(TStorageEngine &engine)
    {
        QList<QByteArray> out;
        engine.registerStore().scan([&](const TSchedaMateriale &r, int index) {
            out.append(RecordBytes(r));
            return index >= 0;
        });
        return out;
    }
    static void engines()
    {
        QTest::addColumn<TFixtureMaker>("engine");
        for (const auto &[name, maker] : Engines())
            QTest::newRow(name) << maker;
    }

private slots:
    void init()
    {
        if (!QTest::currentDataTag())
            return;
        QFETCH(TFixtureMaker, engine);
        m_fixture = engine();
        if (!m_fixture->unavailable().isEmpty())
            QFAIL(qPrintable(m_fixture->unavailable()));
        m_store = m_fixture->open();
    }
    void cleanup()
    {
        m_store.reset();
        m_fixture.reset();
    }

    void emptyStore_data() { engines(); }
    void emptyStore()
    {
        QCOMPARE(reg().count(), 0);
        QCOMPARE(all(*m_store).size(), 0);
        QVERIFY_THROWS_EXCEPTION(FileError, reg().read(0));
        int history = 0;
        m_store->historyStore().scan([&](const TOperazioneStorico &) { ++history; });
        QCOMPARE(history, 0);
    }

    // New cards are numbered 1, 2, 3 in the order they are stored, seen by every handle.
    void numbering_data() { engines(); }
    void numbering()
    {
        auto other = m_fixture->open();
        for (int n = 1; n <= 3; ++n) {
            TSchedaMateriale r = Card(QStringLiteral("K%1").arg(n));
            TStorageEngine &writer = n == 2 ? *other : *m_store;
            QCOMPARE(writer.registerStore().appendNew(r), n);
            QCOMPARE(LoadFieldText(r.Scheda), MakeSchedaNumber(n));
        }
        QCOMPARE(reg().count(), 3);
        QCOMPARE(other->registerStore().count(), 3);
        for (int i = 0; i < 3; ++i) {
            TSchedaMateriale expected = Card(QStringLiteral("K%1").arg(i + 1));
            StoreFieldText(expected.Scheda, MakeSchedaNumber(i + 1));
            QCOMPARE(RecordBytes(reg().read(i)), RecordBytes(expected));
        }
    }

    void appendOverATornTail_data() { engines(); }
    void appendOverATornTail()
    {
        TSchedaMateriale first = Card(QStringLiteral("K1"));
        reg().appendNew(first);
        m_fixture->tearRegisterTail();
        QCOMPARE(reg().count(), 1);
        TSchedaMateriale second = Card(QStringLiteral("K2"));
        QCOMPARE(reg().appendNew(second), 2);
        QCOMPARE(all(*m_store), (QList<QByteArray>{RecordBytes(first), RecordBytes(second)}));
    }

    // Scan hands over every record in order with its index, and stops when told.
    void scanOrder_data() { engines(); }
    void scanOrder()
    {
        for (int n = 1; n <= 5; ++n) {
            TSchedaMateriale r = Card(QStringLiteral("K%1").arg(n));
            reg().appendNew(r);
        }
        QStringList seen, again;
        reg().scan([&](const TSchedaMateriale &r, int index) {
            seen << QStringLiteral("%1:%2").arg(index).arg(LoadFieldText(r.Codice));
            // A visitor may use the store.
            again << QStringLiteral("%1:%2").arg(index).arg(LoadFieldText(reg().read(index).Codice));
            return index < 2;
        });
        QCOMPARE(seen, (QStringList{"0:K1", "1:K2", "2:K3"}));
        QCOMPARE(again, seen);
    }

    // Another workstation changed the card after it was read: the rewrite writes nothing.
    void rewriteIfUnchanged_data()
    {
        QTest::addColumn<TFixtureMaker>("engine");
        QTest::addColumn<bool>("changedElsewhere");
        for (const auto &[name, maker] : Engines()) {
            QTest::newRow(QByteArray(name).append(", unchanged").constData()) << maker << false;
            QTest::newRow(QByteArray(name).append(", changed elsewhere").constData()) << maker << true;
        }
    }
    void rewriteIfUnchanged()
    {
        QFETCH(bool, changedElsewhere);
        for (int n = 1; n <= 2; ++n) {
            TSchedaMateriale r = Card(QStringLiteral("K%1").arg(n));
            reg().appendNew(r);
        }
        const TSchedaMateriale shown = reg().read(1);
        auto other = m_fixture->open();
        TSchedaMateriale theirs = shown;
        StoreFieldText(theirs.Stato, MakeWithdrawnStatus("operatore 7", "05/03/2025", "09:30"));
        if (changedElsewhere)
            QVERIFY(other->registerStore().rewriteIfUnchanged(1, shown, theirs));
        TSchedaMateriale mine = shown;
        StoreFieldText(mine.Note, QStringLiteral("mia"));
        QCOMPARE(reg().rewriteIfUnchanged(1, shown, mine), !changedElsewhere);
        QCOMPARE(RecordBytes(reg().read(1)), RecordBytes(changedElsewhere ? theirs : mine));
        QCOMPARE(reg().count(), 2);
    }

    // An operation's re-read: number, code, status and (for a return) the very withdrawal.
    void rewriteIfStill_data()
    {
        QTest::addColumn<TFixtureMaker>("engine");
        QTest::addColumn<QString>("storedStato");
        QTest::addColumn<QString>("checkCodice");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("checkStato");
        QTest::addColumn<bool>("written");
        const QString out = MakeWithdrawnStatus("operatore 7", "05/03/2025", "09:30");
        const int available = int(TExpectedStatus::Available), withdrawn = int(TExpectedStatus::NotAvailable);
        for (const auto &[name, maker] : Engines()) {
            auto row = [&](const char *what) -> QTestData & {
                return QTest::newRow(QByteArray(name).append(", ").append(what).constData());
            };
            row("available as expected") << maker << "Disponibile"
                                         << "K1" << available << "" << true;
            row("withdrawn meanwhile") << maker << out << "K1" << available << "" << false;
            row("other code") << maker << "Disponibile"
                              << "K9" << available << "" << false;
            row("the withdrawal read") << maker << out << "K1" << withdrawn << out << true;
            row("another withdrawal") << maker << MakeWithdrawnStatus("altro", "06/03/2025", "10:00") << "K1"
                                      << withdrawn << out << false;
        }
    }
    void rewriteIfStill()
    {
        QFETCH(QString, storedStato);
        QFETCH(QString, checkCodice);
        QFETCH(int, status);
        QFETCH(QString, checkStato);
        QFETCH(bool, written);
        TSchedaMateriale stored = Card(QStringLiteral("K1"), storedStato);
        reg().appendNew(stored);
        TSchedaMateriale next = stored;
        StoreFieldText(next.Note, QStringLiteral("scritto"));
        QCOMPARE(reg().rewriteIfStill(0, {MakeSchedaNumber(1), checkCodice, TExpectedStatus(status), checkStato}, next),
                 written);
        QCOMPARE(RecordBytes(reg().read(0)), RecordBytes(written ? next : stored));
    }

    // A store that refuses writing can still be read; every write says so and changes nothing.
    void readOnlyStore_data() { engines(); }
    void readOnlyStore()
    {
        TSchedaMateriale first = Card(QStringLiteral("K1"));
        reg().appendNew(first);
        m_store->historyStore().append(Operation("K1"));
        m_store->accessStore().change(QStringLiteral("SEGRETA"));
        m_fixture->setReadOnly(true);
        QCOMPARE(reg().count(), 1);
        QCOMPARE(RecordBytes(reg().read(0)), RecordBytes(first));
        QCOMPARE(all(*m_store).size(), 1);
        int history = 0;
        m_store->historyStore().scan([&](const TOperazioneStorico &) { ++history; });
        QCOMPARE(history, 1);
        QCOMPARE(m_store->accessStore().read(), QStringLiteral("SEGRETA"));
        TSchedaMateriale second = Card(QStringLiteral("K2"));
        QVERIFY_THROWS_EXCEPTION(FileError, reg().appendNew(second));
        QVERIFY_THROWS_EXCEPTION(FileError, reg().rewriteIfUnchanged(0, first, second));
        QVERIFY_THROWS_EXCEPTION(FileError, reg().checkWritable());
        QVERIFY_THROWS_EXCEPTION(FileError, m_store->historyStore().append(Operation("K2")));
        QVERIFY_THROWS_EXCEPTION(FileError, m_store->accessStore().change(QStringLiteral("ALTRA")));
        m_fixture->setReadOnly(false);
        QCOMPARE(all(*m_store), QList<QByteArray>{RecordBytes(first)});
        QCOMPARE(m_store->accessStore().read(), QStringLiteral("SEGRETA"));
        reg().checkWritable();
    }

    // A write that fails part-way leaves the register and the history as they were.
    void failedWriteLeavesTheStoreAsItWas_data() { engines(); }
    void failedWriteLeavesTheStoreAsItWas()
    {
        TSchedaMateriale first = Card(QStringLiteral("K1"));
        reg().appendNew(first);
        m_store->historyStore().append(Operation("K1"));
        if (!m_fixture->failWritesUnsupported().isEmpty())
            QSKIP(qPrintable(QStringLiteral("Windows: ") + m_fixture->failWritesUnsupported()));
        {
            const auto guard = m_fixture->failWrites();
            TSchedaMateriale second = Card(QStringLiteral("K2"));
            QVERIFY_THROWS_EXCEPTION(FileError, reg().appendNew(second));
            TOperazioneStorico big = Operation("K2");
            StoreFieldText(big.Luogo, QString(250, QLatin1Char('l')));
            QVERIFY_THROWS_EXCEPTION(FileError, m_store->historyStore().append(big));
        }
        QCOMPARE(all(*m_store), QList<QByteArray>{RecordBytes(first)});
        QStringList history;
        m_store->historyStore().scan([&](const TOperazioneStorico &r) { history << LoadFieldText(r.Codice); });
        QCOMPARE(history, QStringList{"K1"});
        // And the next writes land right after what was there.
        TSchedaMateriale second = Card(QStringLiteral("K2"));
        QCOMPARE(reg().appendNew(second), 2);
        QCOMPARE(m_store->historyStore().append(Operation("K2")), 2);
    }

    void historyKeepsAppendOrder_data() { engines(); }
    void historyKeepsAppendOrder()
    {
        auto other = m_fixture->open();
        QStringList expected;
        for (int n = 1; n <= 4; ++n) {
            const QString code = QStringLiteral("OP%1").arg(n);
            QCOMPARE((n % 2 ? *m_store : *other).historyStore().append(Operation(code)), n);
            expected << code;
        }
        QStringList seen;
        QByteArray bytes;
        m_store->historyStore().scan([&](const TOperazioneStorico &r) {
            seen << LoadFieldText(r.Codice);
            bytes = QByteArray(reinterpret_cast<const char *>(&r), sizeof r);
        });
        QCOMPARE(seen, expected);
        const TOperazioneStorico last = Operation("OP4");
        QCOMPARE(bytes, QByteArray(reinterpret_cast<const char *>(&last), sizeof last));
    }

    void accessPassword_data() { engines(); }
    void accessPassword()
    {
        QCOMPARE(m_store->accessStore().read(), QString());
        m_store->accessStore().change(QStringLiteral("PERCH\u00C9 1"));
        QCOMPARE(m_fixture->open()->accessStore().read(), QStringLiteral("PERCH\u00C9 1"));
    }

    // A document is stored under its name, seen by another workstation, replaced whole, and opened
    // from a local file holding its bytes; a store refused or failing part-way leaves it as it was.
    void documents_data() { engines(); }
    void documents()
    {
        QTemporaryDir elsewhere;
        QByteArray everyByte;
        for (int i = 0; i < 4096; ++i)
            everyByte.append(char(i % 256));
        const QString name = QStringLiteral("prezzo \u20AC perch\u00E9.pdf");
        const QString first = elsewhere.filePath(QStringLiteral("primo.pdf"));
        const QString second = elsewhere.filePath(QStringLiteral("secondo.pdf"));
        const QString big = elsewhere.filePath(QStringLiteral("grande.pdf"));
        WriteFile(first, everyByte);
        WriteFile(second, "%PDF-1.4 seconda versione");
        WriteFile(big, QByteArray(1 << 20, 'g'));
        auto opened = [&](TStorageEngine &engine) {
            const QString path = engine.documentStore().fileToOpen(name);
            return path.isEmpty() ? QByteArray("<nothing to open>") : ReadFile(path);
        };

        TDocumentStore &documents = m_store->documentStore();
        documents.prepare();
        QVERIFY(!documents.contains(name));
        const QString missing = documents.fileToOpen(QStringLiteral("manca.pdf"));
        QVERIFY(missing.isEmpty() || !QFile::exists(missing));
        documents.store(name, first);
        QVERIFY(documents.contains(name));
        auto other = m_fixture->open();
        QVERIFY(other->documentStore().contains(name));
        QCOMPARE(opened(*other), everyByte);
        documents.store(name, second);
        QCOMPARE(opened(*m_store), QByteArray("%PDF-1.4 seconda versione"));

        if (!m_fixture->failWritesUnsupported().isEmpty())
            QSKIP(qPrintable(QStringLiteral("Windows: ") + m_fixture->failWritesUnsupported()));
        {
            const auto guard = m_fixture->failWrites();
            QVERIFY_THROWS_EXCEPTION(FileError, documents.store(name, big));
        }
        QCOMPARE(opened(*m_store), QByteArray("%PDF-1.4 seconda versione"));
        m_fixture->setReadOnly(true);
        QVERIFY(documents.contains(name));
        QCOMPARE(opened(*m_store), QByteArray("%PDF-1.4 seconda versione"));
        QVERIFY_THROWS_EXCEPTION(FileError, documents.store(name, first));
        m_fixture->setReadOnly(false);
        QCOMPARE(opened(*other), QByteArray("%PDF-1.4 seconda versione"));
    }
};

QTEST_GUILESS_MAIN(TestStorage)
#include "tst_storage.moc"
