// The screens on the database server engine: the choice made at start from Archivio.ini, the
// messages that name the server and its situation, two workstations withdrawing and returning
// one article through the real withdrawal, return and summary screens, the attached documents
// kept in the database, and a workstation on the record files left running by a real import.
#include "core/storage/historyfile.h"
#include "core/storage/passwordstore.h"
#include "engines/archiveengine.h"
#include "server/pgstorage.h"
#include "core/storage/registerfile.h"
#include "gui/access/frmcambiapassword.h"
#include "gui/access/frmpassword.h"
#include "gui/kit/screenkit.h"
#include "gui/program/screenset.h"
#include "gui/operations/frmriconsegne.h"
#include "gui/operations/frmriepilogooperazione.h"
#include "gui/operations/frmritiri.h"
#include "gui/kit/dialogs.h"
#include "gui/history/frmriepilogo.h"
#include "gui/register/frmallegacartella.h"
#include "gui/register/frmexpchiavi.h"
#include "gui/register/frmriep.h"
#include "gui/register/frmschedariochiavi.h"
#include "gui/register/materiallistview.h"
#include "historyfixtures.h"
#include "materialfixtures.h"
#include "shellfixture.h"
#include "support/pgproxy.h"
#include "support/pgtest.h"
#include "support/operationsteps.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The seconds are there on purpose: 09:30:12 must appear as "09:30" and the return at 17:04:59 as
// "17:04", so the expected times hold only if the screens cut the seconds off instead of rounding
// to the next minute.
const QDateTime WithdrawalTime(QDate(2025, 3, 5), QTime(9, 30, 12));
const QDateTime ReturnTime(QDate(2025, 3, 6), QTime(17, 4, 59));
// The expected texts are written out in full and compared exactly, so a change of wording,
// punctuation or line ends in the program makes these tests fail. The accented letters are
// escapes, which keeps them independent of the encoding of the source.
const QString WithdrawalDone = QStringLiteral("Il ritiro dell'articolo \u00E8 stato registrato con successo.");
const QString ReturnDone = QStringLiteral("La riconsegna dei materiali \u00E8 stata registrata con successo.");
// Starts with a space because it is appended straight after the full stop of the message. In
// startUp_data it closes the message of each row that expects the start to fail.
const QString Closing = QStringLiteral(" Il programma verr\u00E0 chiuso.");

// Another workstation: its own connection to the same database.
void OnWorkstation(const TPgTestDatabase &database)
{
    // The installed storage is shared by the whole process, while screens already open stay as
    // they are. A test therefore changes workstation by calling this just before the next action,
    // and what that action reads must come from the database or from the screen itself.
    SetStorage(MakeServerStorage(database.choice()));
}

// Fills use, place and persons with fixed values, so that a test names only code and type.
// twoWorkstationsWithdrawAndReturn finds "Officina", "Armadio 3" and "Tutti" again in the history
// record, so changing them here means changing them there.
TSchedaMateriale Card(const QString &codice, const QString &tipo)
{
    TSchedaMateriale r = Material(codice, tipo, QStringLiteral("Officina"));
    StoreFieldText(r.Luogo, QStringLiteral("Armadio 3"));
    StoreFieldText(r.Persone, QStringLiteral("Tutti"));
    return r;
}

// The second half of three different messages: password change, withdrawal and history each put
// their own headline before it. The server name is passed in because it belongs to the database
// made for the running test.
QString ReadOnlySituation(const QString &server)
{
    return QStringLiteral("Il server dell'archivio %1 accetta in questo momento soltanto letture (database in sola "
                          "lettura): nessuna modifica \u00E8 stata salvata.")
        .arg(server);
}

// The blank line here is made of \r\n\r\n, while the error messages of the other tests use
// \n\r\n\r. The comparison is exact, so the two forms cannot be exchanged.
QString ServerOverwrite()
{
    return QStringLiteral("Attenzione: nella cartella dei documenti allegati \u00E8 presente un file con lo stesso "
                          "nome.\r\n\r\nSi vuole sovrascrivere il file esistente?");
}

// The archive tool as the administrator runs it; its exit code, and what it printed into `out`.
int RunArchiveTool(const QStringList &arguments, QString *out)
{
    // Runs the tool to its end and blocks the test meanwhile. The program path is the string that
    // the VELMORA_ARCHIVIO macro expands to.
    QProcess tool;
    tool.start(QStringLiteral(VELMORA_ARCHIVIO), arguments);
    // False both when the tool cannot be started and when it is still running after 120000 ms, two
    // minutes. The caller then gets -1, which fails its comparison with 0, and `out` keeps its
    // former content.
    if (!tool.waitForFinished(120000))
        return -1;
    *out = QString::fromLocal8Bit(tool.readAllStandardOutput() + tool.readAllStandardError());
    return tool.exitCode();
}

// Follows two headlines in workstationLeftBehindByAnImport: the refusal of an access to the
// archive, and the failed registration in the history, where the question about trying again comes
// after it.
const QString MovedSituation = QStringLiteral(
    "L'archivio di questa cartella \u00E8 stato trasferito sul server del database: nessuna modifica \u00E8 stata "
    "salvata. Chiudere il programma e avviarlo di nuovo.");

// The file-open dialog answered with a fixed path.
class ChosenFile
{
public:
    // The object must be alive when the browse button is clicked, because the chooser is in place
    // only between constructor and destructor.
    explicit ChosenFile(const QString &path)
    {
        // The path is captured by value, so the chooser does not depend on the caller's string.
        // The argument the dialog passes is ignored: whatever is asked for, the answer is this
        // path.
        SetFileChooser([path](const QString &) { return path; });
    }
    // Puts an empty chooser back, also when a failed check leaves the test early, so the fixed
    // path does not reach the next test.
    ~ChosenFile() { SetFileChooser({}); }
};

} // namespace

// Each test makes its own database or connection choice, installs a storage with SetStorage, and
// drives real screens by filling fields and clicking buttons. Results are then read on three
// sides: the messages in m_messages, the records through the stores or plain SQL, and the files in
// m_folder. The storage, clock, file chooser and dialog hook are process-wide, so init and cleanup
// bracket each test and data row, and the order of SetStorage calls within a test matters.
class TestPgScreens : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempProgramFolder> m_folder;
    // Collects the messages the screens raise, so a test can check text, type, buttons and count.
    // An answer other than the usual one has to be queued with answerNext before the click that
    // raises the question.
    std::unique_ptr<MessageRecorder> m_messages;
    // Starts at WithdrawalTime. Tests with a return move it to ReturnTime before they open the
    // return screen.
    std::unique_ptr<FixedClock> m_clock;

    // The server engine never touches the record files of the program folder.
    void noRecordFiles()
    {
        // A failing QVERIFY2 returns from this helper only: the test is marked as failed but its
        // remaining lines still run. That is why the tests call it as their last or nearly last
        // step.
        for (const char *name : {RegisterFileName, HistoryFileName, PasswordStoreFileName})
            QVERIFY2(!QFile::exists(m_folder->file(QString::fromLatin1(name))), name);
    }

private slots:
    // Qt Test calls this before each test function and, for the data-driven ones, before each row.
    // A row of startUp therefore does not find the Archivio.ini that the previous row wrote.
    void init()
    {
        m_folder = std::make_unique<TempProgramFolder>();
        m_messages = std::make_unique<MessageRecorder>();
        m_clock = std::make_unique<FixedClock>(WithdrawalTime);
    }
    void cleanup()
    {
        // The storage goes first, while the program folder still exists, and the helpers follow in
        // the reverse order of their creation in init. Qt Test runs this after a failed test too.
        SetStorage(nullptr);
        // Clears a hook that a test may have left behind when it stopped early, so it cannot act
        // on a dialog of the next test.
        SetDialogOpenedHook({});
        m_clock.reset();
        m_messages.reset();
        m_folder.reset();
    }

    // Archivio.ini decides at start; a setting that cannot be used ends the program with a message.
    void startUp_data()
    {
        // Null and empty are different here: startUp writes the file only if the value is not
        // null, so QByteArray() stands for a folder without the file.
        QTest::addColumn<QByteArray>("settings"); // null: no Archivio.ini
        QTest::addColumn<bool>("starts");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("message");
        QTest::newRow("no Archivio.ini") << QByteArray() << true << ""
                                         << "";
        // A file that is there never means the record files; Notepad's way of writing it is read.
        const QString fixIt = QStringLiteral(
            ".\n\r\n\rCorreggerlo (salvandolo come testo UTF-8 o ANSI): la sezione [Archivio] deve contenere una sola "
            "riga Connessione= con la stringa di connessione al server. Senza il file Archivio.ini il programma usa "
            "l'archivio della cartella.");
        // The expected text is put together as file + reason + fixIt + Closing. The first part
        // ends with a space and fixIt begins with the full stop, so a reason is written without
        // either.
        const QString file = QStringLiteral("Attenzione: il file Archivio.ini nella cartella del programma ");
        QTest::newRow("no connection string")
            << QByteArray("[Archivio]\r\n") << false << ""
            << file + QStringLiteral("non contiene la chiave Connessione nella sezione [Archivio]") + fixIt + Closing;
        // The literal is split after the mark because C is a hexadecimal digit: written together,
        // \xBFC would be read as one escape. The rows where "[" follows the mark do not need this.
        QTest::newRow("no section") << QByteArray("\xEF\xBB\xBF" "Connessione=host=srv01 dbname=velmora") << false << ""
                                    << file + QStringLiteral("non contiene la sezione [Archivio]") + fixIt + Closing;
        // The value consists of two spaces, so a value of blanks only has to count as empty.
        QTest::newRow("empty connection string")
            << QByteArray("[Archivio]\r\nConnessione=  \r\n") << false << ""
            << file + QStringLiteral("ha la chiave Connessione della sezione [Archivio] vuota") + fixIt + Closing;
        // Both lines would be usable on their own. The start must be refused instead of quietly
        // taking the first or the last server.
        QTest::newRow("two connection strings")
            << QByteArray("\xEF\xBB\xBF[Archivio]\r\nConnessione=host=srv01\r\nConnessione=host=srv02") << false << ""
            << file + QStringLiteral("contiene pi\u00F9 di una chiave Connessione nella sezione [Archivio]") + fixIt
                   + Closing;
        // The length has to be given because the text holds NUL bytes: two bytes of mark plus ten
        // characters of two bytes make 22. Without it QByteArray would stop at the first NUL and
        // keep only three bytes.
        QTest::newRow("Unicode (UTF-16)")
            << QByteArray("\xFF\xFE[\0A\0r\0c\0h\0i\0v\0i\0o\0]\0", 22) << false << ""
            << file
                   + QStringLiteral(
                       "contiene un carattere nullo (NUL): forse \u00E8 stato salvato come Unicode (UTF-16)")
                   + fixIt + Closing;
        QTest::newRow("Notepad, UTF-8 with its mark")
            << QByteArray("\xEF\xBB\xBF[Archivio]\r\nConnessione=host=srv01 dbname=velmora user=magazzino") << true
            << "srv01/velmora"
            << "";
        // Only the first equals sign separates key and value; the others belong to the connection
        // string. The expected name is host and dbname joined by a slash, without the user:
        // "srv01/velmora".
        QTest::newRow("server") << QByteArray("[Archivio]\r\nConnessione=host=srv01 dbname=velmora user=magazzino\r\n")
                                << true << "srv01/velmora"
                                << "";
        // The string is otherwise complete and valid, so the refusal comes from the password
        // alone. The value x does not appear in the expected message.
        QTest::newRow("password") << QByteArray("[Archivio]\r\nConnessione=host=srv01 dbname=velmora password=x\r\n")
                                  << false << ""
                                  << QStringLiteral(
                                         "Attenzione: la stringa di connessione al server dell'archivio nel "
                                         "file Archivio.ini contiene una password.\n\r\n\rUna cartella "
                                         "condivisa non \u00E8 il posto per una password: toglierla da "
                                         "Archivio.ini e usare il file delle password di PostgreSQL (pgpass) "
                                         "o l'autenticazione del server.")
                                         + Closing;
        // The passphrase of a client key is held to the same rule as the password and gives the
        // same message, although the keyword is a different one.
        QTest::newRow("passphrase of the key")
            << QByteArray("\xEF\xBB\xBF[Archivio]\r\nConnessione=host=srv01 dbname=velmora sslpassword=x\r\n") << false
            << ""
            << QStringLiteral("Attenzione: la stringa di connessione al server dell'archivio nel file Archivio.ini "
                              "contiene una password.\n\r\n\rUna cartella condivisa non \u00E8 il posto per una "
                              "password: toglierla da Archivio.ini e usare il file delle password di PostgreSQL "
                              "(pgpass) o l'autenticazione del server.")
                   + Closing;
        // dbname has no equals sign and no value, which breaks the key=value form of a PostgreSQL
        // connection string.
        QTest::newRow("invalid") << QByteArray("[Archivio]\r\nConnessione=host=srv01 dbname\r\n") << false << ""
                                 << QStringLiteral("Attenzione: la stringa di connessione al server dell'archivio "
                                                   "(chiave Connessione del file Archivio.ini) non \u00E8 "
                                                   "valida.\n\r\n\rCorreggerla secondo le regole di PostgreSQL "
                                                   "(coppie chiave=valore).")
                                        + Closing;
    }
    void startUp()
    {
        QFETCH(QByteArray, settings);
        QFETCH(bool, starts);
        QFETCH(QString, server);
        QFETCH(QString, message);
        if (!settings.isNull())
            m_folder->write(QStringLiteral("Archivio.ini"), settings);
        // The two calls are the start of the program in short: ChooseStorage decides from the
        // settings, InstallArchiveStorage acts on the decision, and its result tells whether the
        // program may go on.
        QCOMPARE(InstallArchiveStorage(ChooseStorage(ProgramServerOptions())), starts);
        QCOMPARE(Storage().serverStatus().server, server);
        if (message.isEmpty()) {
            QCOMPARE(m_messages->count(), 0);
        } else {
            // Exactly one message, an error with OK as its only button: there is nothing to
            // choose, since the program ends afterwards.
            QCOMPARE(m_messages->count(), 1);
            QCOMPARE(m_messages->last().text, message);
            QCOMPARE(m_messages->last().type, TMsgType::Error);
            QCOMPARE(m_messages->last().buttons, TMsgButtons::Ok);
        }
    }

    // Archivio.ini as Notepad saves it (UTF-8 with its mark, CRLF, no line end at the end) leads
    // to the real server: the password is the archive's, a new card goes into the database.
    void notepadSettingsReachTheServer()
    {
        TPgTestDatabase database;
        // Comes before any use of the database: when none could be prepared, the test stops here
        // with the reason instead of failing later on a connection error.
        QVERIFY2(database.ok(), qPrintable(database.why()));
        // The connection string is the last thing in the file, with no line end after it, so the
        // reader must accept a final line that is not terminated.
        m_folder->write(QStringLiteral("Archivio.ini"),
                        "\xEF\xBB\xBF[Archivio]\r\nConnessione=" + database.choice().connection.toUtf8());
        QVERIFY(InstallArchiveStorage(ChooseStorage(ProgramServerOptions())));
        QCOMPARE(m_messages->count(), 0);
        QCOMPARE(Storage().serverStatus().server, database.choice().server);
        // The checks above concern the choice and its name. This value has to come out of the
        // database, so it shows that the connection works.
        QCOMPARE(AccessStore().read(), QStringLiteral("GIRASOLEMARINO"));
        TfrmSchedario_Chiavi card;
        card.show();
        card.txtCodice()->setText(QStringLiteral("K-77"));
        card.txtTipo()->setText(QStringLiteral("Trapano"));
        card.txtUtilizzo()->setText(QStringLiteral("Officina"));
        card.txtLuogo()->setText(QStringLiteral("Armadio 3"));
        card.txtPersone()->setText(QStringLiteral("Tutti"));
        card.cmdSalvaClick();
        QCOMPARE(m_messages->lastText(), QStringLiteral("La scheda corrente \u00E8 stata inserita in archivio."));
        // Counted with SQL and not through the program's own store, so the check does not depend
        // on the code under test.
        QCOMPARE(database.value(QStringLiteral("SELECT count(*) FROM velmora.schedario")).toInt(), 1);
        noRecordFiles();
    }

    // A workstation that was started on the record files goes on running while the archive tool
    // imports them into the server: its next save is refused, telling the clerk to start the
    // program again, and no new record file appears. The tool's export writes them back.
    void workstationLeftBehindByAnImport()
    {
        TPgTestDatabase database;
        QVERIFY2(database.ok(), qPrintable(database.why()));
        WriteRegister(*m_folder, {Card(QStringLiteral("B1"), QStringLiteral("Chiave")),
                                  Card(QStringLiteral("B2"), QStringLiteral("Trapano"))});
        // Kept for two comparisons below: the file the import sets aside and the file the export
        // writes must both have exactly these bytes.
        const QByteArray registerBytes = ReadFile(m_folder->file(QString::fromLatin1(RegisterFileName)));
        TOperazioneStorico done = EmptyOperazione();
        StoreFieldText(done.Codice, QStringLiteral("B1"));
        StoreFieldText(done.DataRit, QStringLiteral("03/03/2025"));
        // The history file is written as the bare bytes of one record, without any header, so its
        // size is exactly sizeof done.
        m_folder->write(QString::fromLatin1(HistoryFileName),
                        QByteArray(reinterpret_cast<const char *>(&done), sizeof done));
        // With no storage installed the screens work on the record files of the program folder.
        // The call comes after the two files are written and before the screens open.
        SetStorage(nullptr);
        TfrmSchedario_Chiavi card;
        card.show();
        TfrmRitiri withdrawal;
        withdrawal.show();
        // The article is selected while the register file is still there, so the later click on
        // btnApplica has a complete selection and can fail only because the archive has moved.
        ChooseArticle(&withdrawal, QStringLiteral("B2"));
        TypeText(withdrawal.txtPersonaRit(), QStringLiteral("operatore 7"));

        // Written only after the screens are open: the running workstation has already made its
        // choice. The tool gets just the folder as argument, so this file is where it finds the
        // server.
        m_folder->write(QStringLiteral("Archivio.ini"),
                        "[Archivio]\r\nConnessione=" + database.choice().connection.toUtf8() + "\r\n");
        QString out;
        QCOMPARE(RunArchiveTool({QStringLiteral("importa"), m_folder->path()}, &out), 0);
        QVERIFY2(!QFile::exists(m_folder->file(QString::fromLatin1(RegisterFileName))), qPrintable(out));
        // The listing after the import, compared again once the refused operations are over. A
        // register or history file created anew by one of them would show up as a difference.
        const QStringList before = QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        const QString refused = QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r")
                                + MovedSituation;
        card.txtCodice()->setText(QStringLiteral("K-78"));
        card.txtTipo()->setText(QStringLiteral("Scala"));
        card.txtUtilizzo()->setText(QStringLiteral("Magazzino"));
        card.txtLuogo()->setText(QStringLiteral("Corridoio"));
        card.txtPersone()->setText(QStringLiteral("Tutti"));
        // The counts below run on from here: 1 after the save, 2 after browsing, 3 after the
        // withdrawal, 4 after the summary. A second message from one action would break the next
        // count.
        m_messages->clear();
        card.cmdSalvaClick();
        QCOMPARE(m_messages->count(), 1);
        QCOMPARE(m_messages->last().text, refused);
        QCOMPARE(m_messages->last().type, TMsgType::Error);
        // The card still has no position in the archive, so the screen does not take it for a
        // stored one.
        QVERIFY(!card.position());
        // Browsing says the same, instead of showing an empty register.
        QTest::mouseClick(card.cmdPrimo(), Qt::LeftButton);
        QCOMPARE(m_messages->count(), 2);
        QCOMPARE(m_messages->last().text, refused);
        QTest::mouseClick(withdrawal.btnApplica(), Qt::LeftButton);
        QCOMPARE(m_messages->count(), 3);
        QCOMPARE(m_messages->last().text, refused);
        // The summary of a return that was stored just before the import: its history record
        // has nowhere to go but the server, which a new start reaches.
        {
            TfrmRiepilogo_Operazione summary(nullptr, done);
            // The error ends with the question whether to try again. Without a No queued before
            // the click, a Yes would repeat an attempt that cannot succeed while the old storage
            // is in use.
            m_messages->answerNext(TMsgResult::No);
            QTest::mouseClick(summary.btnOK(), Qt::LeftButton);
            QCOMPARE(m_messages->count(), 4);
            QCOMPARE(m_messages->last().text,
                     QStringLiteral("Attenzione: il sistema non permette di registrare l'operazione nello "
                                    "storico.\n\r\n\r")
                         + MovedSituation + QStringLiteral("\n\r\n\rRiprovare la registrazione nello storico?"));
        }
        QCOMPARE(QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        // The import does not delete the register: it leaves it, byte for byte, under its name
        // with .importato added.
        QCOMPARE(ReadFile(m_folder->file(QString::fromLatin1(RegisterFileName) + QStringLiteral(".importato"))),
                 registerBytes);

        // The tool's export writes the files back into this very folder, on purpose.
        QCOMPARE(RunArchiveTool({QStringLiteral("esporta"), m_folder->path()}, &out), 0);
        // The records have gone from file to database and back. Equal bytes mean that neither way
        // altered a field or its padding.
        QCOMPARE(ReadFile(m_folder->file(QString::fromLatin1(RegisterFileName))), registerBytes);
        // Archivio.ini is still in the folder after the export, and as long as it is there the
        // program chooses the server. The tool therefore has to tell the administrator to take it
        // away.
        QVERIFY2(out.contains(QStringLiteral("togliere Archivio.ini")), qPrintable(out));
    }

    // No server at login: the clerk is told which server and what to check, not to reinstall.
    void loginWithoutServer()
    {
        // An empty folder serves as host: PostgreSQL's client library takes an absolute path as
        // the folder of a local socket. There is none in it, so the connection fails at once,
        // without network or name lookup.
        QTemporaryDir nowhere;
        const TArchiveChoice choice = CheckConnectionString(
            QStringLiteral("host=%1 dbname=velmora user=velmora").arg(nowhere.path()));
        SetStorage(MakeServerStorage(choice));
        TfrmPassword login;
        login.txtPassword()->setText(QStringLiteral("girasolemarino"));
        // The second click must contact the server again and give the same message. After a first
        // failure the login may neither fall silent nor show a different text.
        for (int attempt = 0; attempt < 2; ++attempt) {
            QTest::mouseClick(login.cmdOK(), Qt::LeftButton);
            QCOMPARE(m_messages->count(), attempt + 1);
            QCOMPARE(m_messages->last().text,
                     QStringLiteral("Attenzione: si \u00E8 verificato un errore durante la procedura di lettura della "
                                    "password.\n\r\n\rIl server dell'archivio %1 non \u00E8 raggiungibile o ha "
                                    "rifiutato la connessione: verificare la rete e che il server sia in funzione, "
                                    "poi riprovare.")
                         .arg(choice.server));
        }
        noRecordFiles();
    }

    // An archive of the previous version holding a planted document name: the login stops with a
    // message naming the row, and the archive stays at its version.
    void loginOnAnArchiveThatCannotBeUpgraded()
    {
        TPgTestDatabase database;
        QVERIFY2(database.ok(), qPrintable(database.why()));
        TServerOptions options;
        options.firstPassword = QStringLiteral("GIRASOLEMARINO");
        // The count itself is not used. The call is there to make the storage reach the database
        // and set up the archive, since the ALTER statements below need its tables.
        MakeServerStorage(database.choice(), options)->registerStore().count();
        // Takes the archive back to version 2. The constraint has to go before the INSERT below,
        // because it would refuse the planted name.
        QVERIFY(database.inDatabase(QStringLiteral(
            "ALTER TABLE velmora.documenti DROP CONSTRAINT documenti_nome_ammesso; "
            "ALTER TABLE velmora.storico DROP COLUMN operazione; UPDATE velmora.versione SET versione = 2")));
        QVERIFY(database.inDatabase(QStringLiteral("INSERT INTO velmora.documenti (nome, contenuto) VALUES "
                                                   "('../Archivio.ini'::bytea, 'x'::bytea)")));
        // A storage made afresh has not looked at the archive yet, so it meets version 2 at its
        // first access, which is the login.
        SetStorage(MakeServerStorage(database.choice(), options));
        TfrmPassword login;
        login.show();
        login.txtPassword()->setText(QStringLiteral("girasolemarino"));
        QTest::mouseClick(login.cmdOK(), Qt::LeftButton);
        QCOMPARE(m_messages->count(), 1);
        QCOMPARE(m_messages->last().text,
                 QStringLiteral("Attenzione: si \u00E8 verificato un errore durante la procedura di lettura della "
                                "password.\n\r\n\rL'archivio sul server %1 non pu\u00F2 essere aggiornato per questa "
                                "versione del programma: la tabella dei documenti allegati contiene un documento dal "
                                "nome non ammesso (\"../Archivio.ini\"). L'archivio \u00E8 rimasto com'era: rivolgersi "
                                "all'amministratore del database.")
                     .arg(Storage().serverStatus().server));
        QVERIFY(login.isVisible());
        // Still 2, so the failed upgrade left the version number alone, as the message promises
        // with "rimasto com'era".
        QCOMPARE(database.value(QStringLiteral("SELECT versione FROM velmora.versione")).toInt(), 2);
        noRecordFiles();
    }

    // A password change on a read-only server: the clerk learns why, and the old password stays.
    void passwordChangeOnAReadOnlyServer()
    {
        TPgTestDatabase database;
        QVERIFY2(database.ok(), qPrintable(database.why()));
        TServerOptions options;
        options.firstPassword = QStringLiteral("GIRASOLEMARINO");
        SetStorage(MakeServerStorage(database.choice(), options));
        // Besides checking the password, this first read takes place while the database still
        // accepts writes, so the archive is set up before it turns read-only.
        QCOMPARE(AccessStore().read(), options.firstPassword);
        // In PostgreSQL such a database setting applies only to sessions opened after it. The next
        // line ends the existing ones, so the program has to reconnect and then finds itself
        // limited to reading. Without that step the old session could still write.
        QVERIFY(database.inCluster(
            QStringLiteral("ALTER DATABASE %1 SET default_transaction_read_only = on").arg(database.name())));
        QVERIFY(database.endSessions());
        TfrmCambiaPassword change;
        change.txtPasswordOld()->setText(QStringLiteral("girasolemarino"));
        change.txtPasswordNew()->setText(QStringLiteral("nuova"));
        change.txtConferma()->setText(QStringLiteral("nuova"));
        QTest::mouseClick(change.cmdOK(), Qt::LeftButton);
        QCOMPARE(m_messages->count(), 1);
        QCOMPARE(m_messages->last().text,
                 QStringLiteral("Attenzione: si \u00E8 verificato un errore durante la procedura di modifica della "
                                "password.\n\r\n\r")
                     + ReadOnlySituation(Storage().serverStatus().server));
        // Reading still works on a read-only server, so the old password can be checked through
        // the same storage.
        QCOMPARE(AccessStore().read(), options.firstPassword);
        noRecordFiles();
    }

    // The database turns read-only (a standby took over) between the selection and the apply:
    // the clerk learns it, and the card stays as it was.
    void withdrawalOnAReadOnlyServer()
    {
        TPgTestDatabase database;
        QVERIFY2(database.ok(), qPrintable(database.why()));
        OnWorkstation(database);
        TSchedaMateriale card = Card(QStringLiteral("B2"), QStringLiteral("Trapano"));
        RegisterStore().appendNew(card);
        TfrmRitiri screen;
        screen.show();
        // Selection and name come before the switch to read-only, so the only thing left to fail
        // is the write made by btnApplica.
        ChooseArticle(&screen, QStringLiteral("B2"));
        TypeText(screen.txtPersonaRit(), QStringLiteral("operatore 7"));
        QVERIFY(database.inCluster(
            QStringLiteral("ALTER DATABASE %1 SET default_transaction_read_only = on").arg(database.name())));
        QVERIFY(database.endSessions());
        QTest::mouseClick(screen.btnApplica(), Qt::LeftButton);
        QCOMPARE(m_messages->count(), 1);
        QCOMPARE(m_messages->last().text,
                 QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r")
                     + ReadOnlySituation(Storage().serverStatus().server));
        QCOMPARE(m_messages->last().type, TMsgType::Error);
        QCOMPARE(m_messages->last().buttons, TMsgButtons::OkCancel);
        QVERIFY(screen.isVisible());
        // Compares the whole record and not just the status, so a change in any field, even in its
        // padding, would be noticed.
        QCOMPARE(RecordBytes(RegisterStore().read(0)), RecordBytes(card));
        noRecordFiles();
    }

    // The return is stored; the database turns read-only while the summary is shown: its OK
    // says the history lacks the operation, naming the server, and offers to try again.
    void historyOnAReadOnlyServer()
    {
        TPgTestDatabase database;
        QVERIFY2(database.ok(), qPrintable(database.why()));
        OnWorkstation(database);
        TSchedaMateriale card = Card(QStringLiteral("B2"), QStringLiteral("Trapano"));
        // Builds an article that is already withdrawn: the status text and the separate date, time
        // and person fields say the same thing, as they would after a real withdrawal.
        StoreFieldText(card.Stato, MakeWithdrawnStatus(QStringLiteral("operatore 7"), QStringLiteral("05/03/2025"),
                                                       QStringLiteral("09:30")));
        StoreFieldText(card.DataRit, QStringLiteral("05/03/2025"));
        StoreFieldText(card.OraRit, QStringLiteral("09:30"));
        StoreFieldText(card.PersonaRit, QStringLiteral("operatore 7"));
        RegisterStore().appendNew(card);
        m_clock->set(ReturnTime);
        TfrmRiconsegne screen;
        screen.show();
        ChooseArticle(&screen, QStringLiteral("B2"));
        TypeText(screen.txtPersonaRic(), QStringLiteral("operatore 8"));
        m_messages->answerNext(TMsgResult::No);
        // The function runs while the summary is open. By then the return is stored in the
        // register and the history record is not yet written, so the switch falls exactly between
        // the two writes.
        ApplyOperation(&screen, [&](TfrmRiepilogo_Operazione *) {
            QVERIFY(database.inCluster(
                QStringLiteral("ALTER DATABASE %1 SET default_transaction_read_only = on").arg(database.name())));
            QVERIFY(database.endSessions());
        });
        // At least one, because other messages may follow the history error. The text is therefore
        // compared with the first message and not with the last.
        QVERIFY(m_messages->count() >= 1);
        QCOMPARE(m_messages->messages().first().text,
                 QStringLiteral("Attenzione: il sistema non permette di registrare l'operazione nello "
                                "storico.\n\r\n\r")
                     + ReadOnlySituation(Storage().serverStatus().server)
                     + QStringLiteral("\n\r\n\rRiprovare la registrazione nello storico?"));
        QCOMPARE(m_messages->messages().first().buttons, TMsgButtons::YesNo);
        // The register holds the return; the history holds nothing.
        QCOMPARE(LoadFieldText(RegisterStore().read(0).Stato), QStringLiteral("Disponibile"));
        // Counts the records by scanning. Zero is the expected state here: register and history
        // are written in two separate steps, and only the first one went through.
        int history = 0;
        HistoryStore().scan([&](const TOperazioneStorico &) { ++history; });
        QCOMPARE(history, 0);
        noRecordFiles();
    }

    // Two workstations on one server: both select the same available article; the first to
    // apply takes it, the second is told it changed and writes nothing. The article comes back
    // through the return screen, and the summary's OK writes the history record that every
    // workstation reads.
    void twoWorkstationsWithdrawAndReturn()
    {
        TPgTestDatabase database;
        QVERIFY2(database.ok(), qPrintable(database.why()));
        OnWorkstation(database);
        // A1 is stored first so that B2 sits at position 1, counted from zero. Reading position 1
        // below also shows that the operation hit the right record.
        for (const auto &[codice, tipo] : {std::pair{"A1", "Chiave"}, std::pair{"B2", "Trapano"}}) {
            TSchedaMateriale card = Card(QLatin1String(codice), QLatin1String(tipo));
            RegisterStore().appendNew(card);
        }
        TfrmRitiri first, second;
        first.show();
        second.show();
        // From here on, a new connection is installed before each workstation acts. Both screens
        // select B2 while it is available, so each keeps the same unchanged card.
        OnWorkstation(database);
        ChooseArticle(&first, QStringLiteral("B2"));
        TypeText(first.txtPersonaRit(), QStringLiteral("operatore 7"));
        OnWorkstation(database);
        ChooseArticle(&second, QStringLiteral("B2"));
        TypeText(second.txtPersonaRit(), QStringLiteral("operatore 9"));

        // This connection is not the one the first screen selected with. What the screen knows
        // about the card has to be enough to apply the withdrawal.
        OnWorkstation(database);
        QTest::mouseClick(first.btnApplica(), Qt::LeftButton);
        QCOMPARE(m_messages->lastText(), WithdrawalDone);
        OnWorkstation(database);
        // The second screen still holds the card as available, but the stored one now carries the
        // first withdrawal. The difference must be noticed before anything is written.
        QTest::mouseClick(second.btnApplica(), Qt::LeftButton);
        QCOMPARE(m_messages->lastText(), ArticleChangedMessage());
        // The status names operatore 7 and not operatore 9, so the refused attempt did not
        // overwrite the first withdrawal.
        QCOMPARE(LoadFieldText(RegisterStore().read(1).Stato),
                 QStringLiteral("Ritirato da operatore 7 in data 05/03/2025 alle ore 09:30"));

        // The next day, on the second workstation.
        m_clock->set(ReturnTime);
        TfrmRiconsegne back;
        back.show();
        ChooseArticle(&back, QStringLiteral("B2"));
        TypeText(back.txtPersonaRic(), QStringLiteral("operatore 9"));
        ApplyOperation(&back);
        QCOMPARE(m_messages->lastText(), ReturnDone);

        // Read through yet another connection, so the values come from the database and not from
        // something the previous storage kept.
        OnWorkstation(database);
        QCOMPARE(LoadFieldText(RegisterStore().read(1).Stato), QStringLiteral("Disponibile"));
        QList<QStringList> history;
        HistoryStore().scan([&](const TOperazioneStorico &r) {
            history.append({LoadFieldText(r.Codice), LoadFieldText(r.Tipo), LoadFieldText(r.Utilizzo),
                            LoadFieldText(r.Luogo), LoadFieldText(r.Persone), LoadFieldText(r.PersonaRit),
                            LoadFieldText(r.DataRit), LoadFieldText(r.OraRit), LoadFieldText(r.PersonaRic),
                            LoadFieldText(r.DataRic), LoadFieldText(r.OraRic)});
        });
        // One record joins both halves: withdrawn by operatore 7 on 05/03/2025 at 09:30, returned
        // by operatore 9 on 06/03/2025 at 17:04. The refused withdrawal leaves no record of its
        // own.
        QCOMPARE(history, (QList<QStringList>{{"B2", "Trapano", "Officina", "Armadio 3", "Tutti", "operatore 7",
                                               "05/03/2025", "09:30", "operatore 9", "06/03/2025", "17:04"}}));
        noRecordFiles();
    }

    // "Sfoglia..." on the server stores the document in the database, never in the program
    // folder, with the same overwrite question as on the files.
    void attachOnTheServer_data()
    {
        QTest::addColumn<QByteArray>("stored"); // the document already stored under the name; null: none
        QTest::addColumn<int>("answer");
        QTest::addColumn<QByteArray>("after");
        const QByteArray chosen("%PDF-1.4 scelto");
        QTest::newRow("new name") << QByteArray() << int(TMsgResult::Yes) << chosen;
        QTest::newRow("name taken, Yes") << QByteArray("vecchio") << int(TMsgResult::Yes) << chosen;
        // No keeps the stored document, but the slot still receives its name. "Apri" then shows
        // the old content, "vecchio", and not the file just chosen.
        QTest::newRow("name taken, No") << QByteArray("vecchio") << int(TMsgResult::No) << QByteArray("vecchio");
    }
    void attachOnTheServer()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, answer);
        QFETCH(QByteArray, after);
        TPgTestDatabase database;
        QVERIFY2(database.ok(), qPrintable(database.why()));
        QTemporaryDir elsewhere, copies;
        TServerOptions options;
        // Sends the copies made for "Apri" to a temporary folder, where the test can check their
        // place and rights.
        options.copiesFolder = copies.path();
        SetStorage(MakeServerStorage(database.choice(), options));
        // Space, apostrophe and accented letter in one name: it has to pass unchanged through the
        // SQL statement, the encoding of the database and the file system.
        const QString name = QStringLiteral("manuale d'uso \u00E8.pdf");
        if (!stored.isNull()) {
            // The content comes from a file called prima, while the document is stored as `name`:
            // the name in the archive is the one passed in, not the one of the source file.
            WriteFile(elsewhere.filePath(QStringLiteral("prima")), stored);
            DocumentStore().store(name, elsewhere.filePath(QStringLiteral("prima")));
        }
        const QString source = elsewhere.filePath(name);
        WriteFile(source, "%PDF-1.4 scelto");
        // Queued in all rows. In "new name" no question is asked, so the answer stays unused and
        // the message count must be 0.
        m_messages->answerNext(TMsgResult(answer));

        TfrmAllegaCartella dialog;
        ChosenFile choice(source);
        dialog.btnSfoglia02()->click();
        QCOMPARE(dialog.txtFile02()->text(), name);
        if (stored.isNull()) {
            QCOMPARE(m_messages->count(), 0);
        } else {
            QCOMPARE(m_messages->count(), 1);
            QCOMPARE(m_messages->last().text, ServerOverwrite());
            QCOMPARE(m_messages->last().type, TMsgType::Confirmation);
        }
        // Another workstation sees it; "Apri" hands the desktop a read-only copy of its bytes.
        OnWorkstation(database);
        QVERIFY(DocumentStore().contains(name));
        // OnWorkstation installs a storage without these options. It is replaced before "Apri", so
        // that the copy goes into the test's own folder.
        SetStorage(MakeServerStorage(database.choice(), options));
        ShellRecorder shell;
        dialog.btnApri02()->click();
        QCOMPARE(shell.opened.size(), 1);
        const QString copy = shell.opened[0];
        // Only the start and the end of the path are fixed, which leaves room for a subfolder in
        // between. The file itself keeps the document's name, since that is what the clerk sees in
        // the program that opens it.
        QVERIFY2(copy.startsWith(copies.path() + QLatin1Char('/')) && copy.endsWith(QLatin1Char('/') + name),
                 qPrintable(copy));
        QCOMPARE(ReadFile(copy), after);
        // No write permission for owner, group or others: edits to the copy would not reach the
        // database, so it must not look like a document that can be changed.
        QVERIFY(!(QFileInfo(copy).permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)));
        QVERIFY(!QFileInfo::exists(m_folder->file(QStringLiteral("Documenti_Allegati"))));
    }

    // On a server site both exports write the spreadsheet file and the workbook into the program
    // folder, and Yes opens the workbook; no record file appears.
    void exportsOnAServerSite()
    {
        TPgTestDatabase database;
        QVERIFY2(database.ok(), qPrintable(database.why()));
        OnWorkstation(database);
        // The leading zeros are the point: a spreadsheet that took the code for a number would
        // show 1234. The check below looks for the complete 0001234 in a table cell.
        TSchedaMateriale card = Card(QStringLiteral("0001234"), QStringLiteral("Trapano"));
        RegisterStore().appendNew(card);
        // 05/03/2025 lies within the period from 01/03/2025 to 31/03/2025 that the history screen
        // is opened with, so its grid shows one row.
        HistoryStore().append(
            Operation(QStringLiteral("0001234"), QStringLiteral("Trapano"), QStringLiteral("05/03/2025")));
        ShellRecorder shell;
        {
            TfrmExpChiavi screen;
            screen.show();
            QCOMPARE(screen.grid()->rowCount(), 1);
            screen.cmdEsportaClick();
        }
        {
            TfrmRiepilogo screen(nullptr, QStringLiteral("01/03/2025"), QStringLiteral("31/03/2025"));
            screen.show();
            QCOMPARE(screen.grid()->rowCount(), 1);
            screen.cmdEsportaClick();
        }
        // Four messages for two exports. No answer is queued in this test, and the workbooks are
        // still expected to open below.
        QCOMPARE(m_messages->count(), 4);
        for (const char *name : {"Schedario_Materiali", "Storico_Operazioni"}) {
            const QString base = QString::fromLatin1(name);
            QVERIFY(m_folder->read(base + QStringLiteral(".xls")).contains(">0001234</td>"));
            // A workbook in .xlsx format is a ZIP archive, and those begin with the letters PK.
            // This tells a real workbook from the HTML table of the .xls file.
            QVERIFY(m_folder->read(base + QStringLiteral(".xlsx")).startsWith("PK"));
        }
        // Just the workbooks are opened, in the order of the exports; the two .xls files are
        // written but not handed to the desktop.
        QCOMPARE(shell.opened, QStringList({m_folder->file(QStringLiteral("Schedario_Materiali.xlsx")),
                                            m_folder->file(QStringLiteral("Storico_Operazioni.xlsx"))}));
        noRecordFiles();
    }

    // "Apri" on the server: a document not stored opens nothing and says so, as on the files; a
    // server out of reach says so, and a chosen document that cannot be stored leaves the slot as
    // it was.
    void documentsWhenTheServerFails()
    {
        TPgTestDatabase database;
        QVERIFY2(database.ok(), qPrintable(database.why()));
        QTemporaryDir copies, elsewhere;
        TServerOptions options;
        options.copiesFolder = copies.path();
        SetStorage(MakeServerStorage(database.choice(), options));
        ShellRecorder shell;
        TfrmAllegaCartella dialog;
        // The name is put into the slot by hand, without storing a document, so "Apri" looks for
        // one that the reachable server does not have. That is a warning, while the unreachable
        // server below is an error.
        dialog.txtFile01()->setText(QStringLiteral("manca.pdf"));
        dialog.btnApri01()->click();
        QCOMPARE(shell.opened, QStringList());
        QCOMPARE(m_messages->count(), 1);
        QCOMPARE(m_messages->last().text, OpenFailedMessage(QStringLiteral("manca.pdf")));
        QCOMPARE(m_messages->last().type, TMsgType::Warning);

        QTemporaryDir nowhere;
        const TArchiveChoice unreachable = CheckConnectionString(
            QStringLiteral("host=%1 dbname=velmora user=velmora").arg(nowhere.path()));
        // The dialog stays open while the storage under it changes, like a server that goes out of
        // reach during the work.
        SetStorage(MakeServerStorage(unreachable, options));
        const QString message =
            QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\rIl server "
                           "dell'archivio %1 non \u00E8 raggiungibile o ha rifiutato la connessione: verificare la "
                           "rete e che il server sia in funzione, poi riprovare.")
                .arg(unreachable.server);
        dialog.btnApri01()->click();
        QCOMPARE(shell.opened, QStringList());
        QCOMPARE(m_messages->count(), 2);
        QCOMPARE(m_messages->last().text, message);
        QCOMPARE(m_messages->last().type, TMsgType::Error);

        // The file exists and can be read, so the failure of the browse button can come only from
        // the server.
        WriteFile(elsewhere.filePath(QStringLiteral("nuovo.pdf")), "nuovo");
        ChosenFile choice(elsewhere.filePath(QStringLiteral("nuovo.pdf")));
        dialog.btnSfoglia01()->click();
        QCOMPARE(m_messages->count(), 3);
        QCOMPARE(m_messages->last().text, message);
        // The slot may change only after the document has been stored. Otherwise it would name a
        // document that the archive does not hold.
        QCOMPARE(dialog.txtFile01()->text(), QStringLiteral("manca.pdf"));
    }

    // The answers to the COMMITs of a return and of its summary's OK are lost on the way back:
    // the return goes on as done (the summary opens), and the operation reaches the history once.
    void returnWithLostCommitAnswers()
    {
        // This macro brings in both `database` and `proxy`, used below. The storage connects
        // through the proxy, which can cut the connection at a chosen moment.
        PROXIED_TEST_DATABASE();
        SetStorage(MakeServerStorage(proxy.choice(database.name())));
        TSchedaMateriale card = Card(QStringLiteral("B2"), QStringLiteral("Trapano"));
        StoreFieldText(card.Stato, MakeWithdrawnStatus(QStringLiteral("operatore 7"), QStringLiteral("05/03/2025"),
                                                       QStringLiteral("09:30")));
        StoreFieldText(card.PersonaRit, QStringLiteral("operatore 7"));
        RegisterStore().appendNew(card);
        m_clock->set(ReturnTime);
        TfrmRiconsegne screen;
        screen.show();
        ChooseArticle(&screen, QStringLiteral("B2"));
        TypeText(screen.txtPersonaRic(), QStringLiteral("operatore 8"));
        bool summary = false;
        // Armed only now, after the card has been stored and selected, so the cut meets the COMMIT
        // of the return. The server has carried it out, but the program does not get the answer
        // and must find out by itself.
        proxy.arm(TPgProxy::TCut::AnswerLost);
        ApplyOperation(&screen, [&](TfrmRiepilogo_Operazione *) {
            // The flag proves that the summary opened at all. If it did not, the checks in this
            // function would not run and their absence would go unnoticed.
            summary = true;
            // One cut so far, so the COMMIT of the return has already been through it. Arming
            // again prepares a second cut for the history record written by the summary's OK.
            QCOMPARE(proxy.cuts(), 1);
            proxy.arm(TPgProxy::TCut::AnswerLost);
        });
        QVERIFY(summary);
        QCOMPARE(proxy.cuts(), 2);
        // The success message is the only one: both lost answers were cleared up without troubling
        // the clerk.
        QCOMPARE(m_messages->count(), 1);
        QCOMPARE(m_messages->lastText(), ReturnDone);
        QCOMPARE(LoadFieldText(RegisterStore().read(0).Stato), QStringLiteral("Disponibile"));
        // Exactly one row: repeating the registration blindly after the lost answer would give
        // two, and giving it up could give none.
        QCOMPARE(database.value(QStringLiteral("SELECT count(*) FROM velmora.storico")).toInt(), 1);
        noRecordFiles();
    }

    // The COMMIT never gets an answer and the server cannot say what became of it: the clerk is
    // told that the outcome is not known and what to check before repeating.
    void outcomeUnknown_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("check");
        QTest::newRow("new card")
            << "new card"
            << "Attenzione: non \u00E8 possibile sapere se la scheda corrente \u00E8 stata inserita in archivio."
            << "Prima di salvarla di nuovo, cercare in archivio una scheda con il codice identificativo \"N1\": se "
               "c'\u00E8, la scheda \u00E8 stata inserita e non va salvata una seconda volta.";
        QTest::newRow("withdrawal")
            << "withdrawal"
            << "Attenzione: non \u00E8 possibile sapere se il ritiro \u00E8 stato registrato in archivio."
            << "Prima di ripeterlo, verificare nell'elenco degli articoli ritirati se l'articolo \"B2\" risulta "
               "ritirato.";
        // The only row where repeating does no harm: an operation is not registered twice, so the
        // message offers a new attempt. The other two ask the clerk to look in the archive first.
        QTest::newRow("summary")
            << "summary"
            << "Attenzione: non \u00E8 possibile sapere se l'operazione \u00E8 stata registrata nello storico."
            << "Riprovando, l'operazione non viene registrata due volte.\n\r\n\rRiprovare la registrazione nello "
               "storico?";
    }
    void outcomeUnknown()
    {
        QFETCH(QString, path);
        QFETCH(QString, headline);
        QFETCH(QString, check);
        PROXIED_TEST_DATABASE();
        TServerOptions options;
        // Limits to one second the time spent trying to learn the outcome, so each row ends soon
        // even though the held COMMIT gives no answer.
        options.outcomeWaitMs = 1000;
        SetStorage(MakeServerStorage(proxy.choice(database.name()), options));
        TSchedaMateriale card = Card(QStringLiteral("B2"), QStringLiteral("Trapano"));
        RegisterStore().appendNew(card);
        const QString situation = QStringLiteral("La connessione con il server dell'archivio %1 si \u00E8 interrotta "
                                                 "mentre l'operazione veniva confermata: non \u00E8 possibile sapere "
                                                 "se \u00E8 stata eseguita.")
                                      .arg(Storage().serverStatus().server);
        if (path == QLatin1String("new card")) {
            TfrmSchedario_Chiavi screen;
            screen.show();
            screen.txtCodice()->setText(QStringLiteral("N1"));
            screen.txtTipo()->setText(QStringLiteral("Trapano"));
            screen.txtUtilizzo()->setText(QStringLiteral("Officina"));
            screen.txtLuogo()->setText(QStringLiteral("Armadio"));
            screen.txtPersone()->setText(QStringLiteral("Tutti"));
            // Armed after the fields are filled and directly before the save, so the COMMIT held
            // back is that of the new card.
            proxy.arm(TPgProxy::TCut::CommitHeld);
            screen.cmdSalva()->click();
        } else {
            TfrmRitiri screen;
            screen.show();
            ChooseArticle(&screen, QStringLiteral("B2"));
            TypeText(screen.txtPersonaRit(), QStringLiteral("operatore 7"));
            if (path == QLatin1String("withdrawal")) {
                proxy.arm(TPgProxy::TCut::CommitHeld);
                QTest::mouseClick(screen.btnApplica(), Qt::LeftButton);
            } else {
                // This withdrawal must go through undisturbed, because the return needs a
                // withdrawn article. The proxy is therefore not armed yet.
                QTest::mouseClick(screen.btnApplica(), Qt::LeftButton);
                QCOMPARE(m_messages->lastText(), WithdrawalDone);
                // Removes the withdrawal message, since the final check looks at the first
                // recorded message.
                m_messages->clear();
                m_clock->set(ReturnTime);
                TfrmRiconsegne back;
                back.show();
                ChooseArticle(&back, QStringLiteral("B2"));
                TypeText(back.txtPersonaRic(), QStringLiteral("operatore 8"));
                m_messages->answerNext(TMsgResult::No);
                // Armed only when the summary is open. Done earlier, the cut would meet the COMMIT
                // of the return and the history would not be reached.
                ApplyOperation(&back, [&](TfrmRiepilogo_Operazione *) { proxy.arm(TPgProxy::TCut::CommitHeld); });
            }
        }
        // A single cut shows that the intended COMMIT was met and that the message below is due to
        // it.
        QCOMPARE(proxy.cuts(), 1);
        QVERIFY(m_messages->count() >= 1);
        QCOMPARE(m_messages->messages().first().text,
                 headline + QStringLiteral("\n\r\n\r") + situation + QLatin1Char(' ') + check);
        QCOMPARE(m_messages->messages().first().type, TMsgType::Error);
        proxy.release();
    }

    // A document the server could never hold (a sparse file just over 1 GB) is refused before a
    // byte of it is read, with the slot left as it was and nothing stored.
    void documentOverTheServerLimit()
    {
        // 1073741824 is 1024 x 1024 x 1024, the "1 GB" in the message. Fixing the number here
        // makes a change of the constant fail at once instead of silently disagreeing with the
        // text.
        QCOMPARE(ServerDocumentLimitBytes, qint64(1073741824));
        TPgTestDatabase database;
        QVERIFY2(database.ok(), qPrintable(database.why()));
        SetStorage(MakeServerStorage(database.choice()));
        QTemporaryDir elsewhere;
        const QString big = elsewhere.filePath(QStringLiteral("grande.iso"));
        {
            QFile f(big);
            // Resizing extends the file without writing its content, so the test needs hardly any
            // disk space on file systems with sparse files. One byte over the limit, 1073741825,
            // is the smallest size that must be refused.
            QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(ServerDocumentLimitBytes + 1));
        }
        TfrmAllegaCartella dialog;
        dialog.txtFile01()->setText(QStringLiteral("prima.pdf"));
        ChosenFile choice(big);
        dialog.btnSfoglia01()->click();
        QCOMPARE(m_messages->count(), 1);
        QCOMPARE(m_messages->last().text,
                 QStringLiteral("Attenzione: il documento supera la dimensione massima consentita dall'archivio sul "
                                "server (1 GB).\n\r\n\rIl documento non \u00E8 stato allegato."));
        QCOMPARE(m_messages->last().type, TMsgType::Warning);
        QCOMPARE(m_messages->last().buttons, TMsgButtons::OkCancel);
        QCOMPARE(dialog.txtFile01()->text(), QStringLiteral("prima.pdf"));
        QCOMPARE(database.value(QStringLiteral("SELECT count(*) FROM velmora.documenti")).toInt(), 0);
        // The store itself refuses it too, without reading it.
        bool refused = false;
        // Goes past the dialog straight to the store, so the limit also holds for callers that do
        // not check the size first. Only FileError counts as the refusal; another exception would
        // not be caught here.
        try {
            DocumentStore().store(QStringLiteral("grande.iso"), big);
        } catch (const FileError &) {
            refused = true;
        }
        QVERIFY(refused);
        QCOMPARE(database.value(QStringLiteral("SELECT count(*) FROM velmora.documenti")).toInt(), 0);
    }
};

// The screens are widgets, so the tests need the full application object that this macro creates.
// The moc file is included after it because the class with Q_OBJECT is defined in this source and
// not in a header.
QTEST_MAIN(TestPgScreens)
#include "tst_pgscreens.moc"
