/*
 * Turns a topic's resource text into a title and paragraphs, and joins those into one body for
 * display. GuideText calls GuideParagraphs for the topic asked for and again for each topic it
 * refers to, one level deep. Placeholders and the backup advice are replaced in the raw text
 * before it is split. Texts are read anew at each call, so a changed archive choice shows at the
 * next one.
 */
#include "core/guide/guidetext.h"

#include "core/base/services.h"
#include "core/storage/pgstorage.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// The name is both the resource's file name and the word written between braces in a topic file.
// It must consist of lower-case letters a to z, or the reference pattern in GuideParagraphs will
// not match it.
const char *ResourceName(GuideTopic topic)
{
    switch (topic) {
    case GuideTopic::Avvio: return "avvio";
    case GuideTopic::Schedario: return "schedario";
    case GuideTopic::Operazioni: return "operazioni";
    case GuideTopic::Esportazione: return "esportazione";
    case GuideTopic::Storico: return "storico";
    case GuideTopic::Etichette: return "etichette";
    }
    return "avvio";
}

// Without a match *topic is left as it was.
bool TopicFromName(const QString &name, GuideTopic *topic)
{
    for (GuideTopic t : GuideTopics())
        if (name == QLatin1String(ResourceName(t))) {
            *topic = t;
            return true;
        }
    return false;
}

} // namespace

// GuideParagraphs searches for this sentence letter by letter before white space is folded. The
// resource must carry it on one line with the same wording, or the server advice does not take its
// place.
QString FolderBackupSentence()
{
    return QStringLiteral("La copia della cartella \u00E8 anche il modo pi\u00F9 rapido per eseguire il backup di tutti "
                          "gli archivi.");
}

QString ServerBackupSentence()
{
    return QStringLiteral("Su un archivio sul server le copie di sicurezza si fanno sul server (vedere il README).");
}

QString FirstAccessPassword()
{
    return QStringLiteral(VELMORA_FIRST_PASSWORD);
}

// A topic file: the title on the first line, then paragraphs separated by empty
// lines. A paragraph "{name}" stands for the topic of that file.
QList<TGuideParagraph> GuideParagraphs(GuideTopic topic, QString *title)
{
    QFile file(QStringLiteral(":/guide/") + QLatin1String(ResourceName(topic)) + QStringLiteral(".txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    // The split below knows only \n: an empty line holding a \r would not separate paragraphs.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The first-access password is a build setting; the guide names the one this build delivers.
    text.replace(QStringLiteral("{password}"), FirstAccessPassword());
    // On a site whose archive is on a database server, copying the folder backs nothing up.
    if (topic == GuideTopic::Avvio && ReadArchiveChoice().kind == TArchiveKind::Server)
        text.replace(FolderBackupSentence(), ServerBackupSentence());
    QStringList blocks = text.split(QRegularExpression(QStringLiteral("\n[ \t]*\n")), Qt::SkipEmptyParts);
    // Folds a paragraph wrapped over several lines into one line. Blocks of mere white space
    // become empty only here, after SkipEmptyParts has done its work, hence the removal that
    // follows.
    for (QString &b : blocks)
        b = b.simplified();
    blocks.removeAll(QString());
    if (blocks.isEmpty())
        return {};
    // The title is the whole first block, so it needs an empty line after it; otherwise the next
    // text joins it.
    const QString first = blocks.takeFirst();
    if (title)
        *title = first;
    static const QRegularExpression include(QStringLiteral("^\\{([a-z]+)\\}$"));
    QList<TGuideParagraph> out;
    for (const QString &b : blocks) {
        TGuideParagraph p;
        // An unknown name, or a topic naming itself, stays as literal text. TopicFromName may
        // already have set p.topic in the second case, so topic counts only when isTopic is true.
        const auto m = include.match(b);
        if (m.hasMatch() && TopicFromName(m.captured(1), &p.topic) && p.topic != topic)
            p.isTopic = true;
        else
            p.text = b;
        out << p;
    }
    return out;
}

TGuideText GuideText(GuideTopic topic)
{
    TGuideText t;
    QStringList paragraphs;
    for (const TGuideParagraph &p : GuideParagraphs(topic, &t.title)) {
        if (!p.isTopic) {
            paragraphs << p.text;
            continue;
        }
        // A gathered topic: its title, then its own paragraphs.
        QString innerTitle;
        // References inside a gathered topic are dropped, not followed, so two topics that name
        // each other cannot loop.
        const QList<TGuideParagraph> inner = GuideParagraphs(p.topic, &innerTitle);
        paragraphs << innerTitle;
        for (const TGuideParagraph &q : inner)
            if (!q.isTopic)
                paragraphs << q.text;
    }
    t.body = paragraphs.join(QStringLiteral("\r\n\r\n"));
    return t;
}

// TopicFromName searches this list: a topic left out of it is not recognised as a reference.
QList<GuideTopic> GuideTopics()
{
    return {GuideTopic::Avvio,        GuideTopic::Schedario, GuideTopic::Operazioni,
            GuideTopic::Esportazione, GuideTopic::Storico,   GuideTopic::Etichette};
}

QString GuidePdfCommand()
{
    // The quotes keep a folder name with spaces in one piece; TMisc::Unquote takes them off again.
    return QLatin1Char('"') + ProgramFolder() + QStringLiteral("Guida.pdf") + QLatin1Char('"');
}
