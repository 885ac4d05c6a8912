// Reading Archivio.ini: one connection string, or a plain statement of what is wrong with the file.
#include "core/storage/archivechoice.h"

#include "core/base/services.h"
#include "core/text/fieldtext.h"

#include <QFile>
#include <QFileInfo>

#include <QStringConverter>

namespace {

// The text of the file: UTF-8 (Notepad writes it with a byte-order mark, or without), else
// Windows-1252 as the other settings files.
QString DecodeSettings(const QByteArray &content)
{
    static const QByteArray Bom("\xEF\xBB\xBF");
    if (content.startsWith(Bom))
        return QString::fromUtf8(content.mid(Bom.size()));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(content);
    if (!utf8.hasError())
        return text;
    return FromWindows1252(content);
}

bool SameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

TArchiveLayoutFault ParseArchiveSettings(const QByteArray &content, QString &connection)
{
    connection.clear();
    if (content.contains('\0'))
        return TArchiveLayoutFault::NulByte;
    // Names without regard to case, blanks around names and values trimmed, as in the other
    // settings file; every [Archivio] section counts, so a second one cannot hide a line.
    bool sectionSeen = false;
    bool inSection = false;
    int keys = 0;
    for (const QString &raw : DecodeSettings(content).split(QLatin1Char('\n'))) {
        const QString line = TrimControls(raw);
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            if (close >= 0) {
                inSection = SameName(TrimControls(line.mid(1, close - 1)), u"Archivio");
                sectionSeen = sectionSeen || inSection;
                continue;
            }
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inSection || eq < 0 || !SameName(TrimControls(line.left(eq)), u"Connessione"))
            continue;
        if (++keys == 1)
            connection = TrimControls(line.mid(eq + 1));
    }
    if (!sectionSeen)
        return TArchiveLayoutFault::NoSection;
    if (keys == 0)
        return TArchiveLayoutFault::NoKey;
    if (keys > 1) {
        connection.clear();
        return TArchiveLayoutFault::SecondKey;
    }
    if (connection.isEmpty())
        return TArchiveLayoutFault::EmptyKey;
    return TArchiveLayoutFault::None;
}

QString ArchiveLayoutProblem(TArchiveLayoutFault fault)
{
    switch (fault) {
    case TArchiveLayoutFault::NoSection: return QStringLiteral("non contiene la sezione [Archivio]");
    case TArchiveLayoutFault::NoKey:
        return QStringLiteral("non contiene la chiave Connessione nella sezione [Archivio]");
    case TArchiveLayoutFault::EmptyKey:
        return QStringLiteral("ha la chiave Connessione della sezione [Archivio] vuota");
    case TArchiveLayoutFault::SecondKey:
        return QStringLiteral("contiene pi\u00F9 di una chiave Connessione nella sezione [Archivio]");
    case TArchiveLayoutFault::NulByte:
        return QStringLiteral("contiene un carattere nullo (NUL): forse \u00E8 stato salvato come Unicode "
                              "(UTF-16)");
    case TArchiveLayoutFault::None: break;
    }
    return QString();
}

std::optional<TArchiveChoice> ReadArchiveSettings(QString &connection)
{
    const QString path = ProgramFolder() + QString::fromLatin1(ArchiveSettingsFileName);
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return TArchiveChoice();
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        TArchiveChoice choice;
        choice.kind = TArchiveKind::Unreadable;
        return choice;
    }
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        TArchiveChoice choice;
        choice.kind = TArchiveKind::Unreadable;
        return choice;
    }
    if (const TArchiveLayoutFault fault = ParseArchiveSettings(content, connection);
        fault != TArchiveLayoutFault::None) {
        // A file that is there never means the record files: the clerk would work on a copy.
        TArchiveChoice choice;
        choice.kind = TArchiveKind::Malformed;
        choice.layout = fault;
        return choice;
    }
    return std::nullopt;
}

