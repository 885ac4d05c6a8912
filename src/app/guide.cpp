/*
 * Loads guide topics from text resources and shows them in a dialog. A topic is mapped to a
 * resource name, its file is cut into a title and paragraphs, and the paragraphs are joined into
 * one body for the window.
 */
#include "app/guide.h"

#include "app/dialogs.h"
#include "app/frmguida.h"
#include "app/services.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>

namespace {

const char *ResourceName(GuideTopic topic)
{
    switch (topic) {
    case GuideTopic::Avvio: return "avvio";
    case GuideTopic::Schedario: return "schedario";
    case GuideTopic::Operazioni: return "operazioni";
    case GuideTopic::Esportazione: return "esportazione";
    case GuideTopic::Storico: return "storico";
    }
    // Reached only by a value outside the enumeration.
    return "avvio";
}

// A topic file: the title on the first line, then paragraphs separated by empty
// lines. A paragraph "{name}" stands for the title and paragraphs of that topic.
QStringList ReadParagraphs(const QString &name, QString *title, int depth = 0)
{
    QFile file(QStringLiteral(":/guide/") + name + QStringLiteral(".txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    // The split below looks for bare line feeds, so CR LF pairs are reduced first.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList blocks = text.split(QRegularExpression(QStringLiteral("\n[ \t]*\n")), Qt::SkipEmptyParts);
    // Folds the line breaks inside a paragraph into single spaces; blocks of nothing but white
    // space become empty and are dropped next.
    for (QString &b : blocks)
        b = b.simplified();
    blocks.removeAll(QString());
    if (blocks.isEmpty())
        return {};
    *title = blocks.takeFirst();
    QStringList out;
    static const QRegularExpression include(QStringLiteral("^\\{([a-z]+)\\}$"));
    for (const QString &b : blocks) {
        const auto m = include.match(b);
        // Only the outermost call expands a name. One level down "{name}" stays as plain text, so
        // topics that name each other cannot recurse without end.
        if (m.hasMatch() && depth == 0) {
            QString innerTitle;
            const QStringList inner = ReadParagraphs(m.captured(1), &innerTitle, depth + 1);
            out << innerTitle << inner;
        } else {
            out << b;
        }
    }
    return out;
}

} // namespace

TGuideText GuideText(GuideTopic topic)
{
    TGuideText t;
    // The title is filled through the pointer during the call; a resource that cannot be opened
    // leaves title and body empty.
    t.body = ReadParagraphs(QLatin1String(ResourceName(topic)), &t.title).join(QStringLiteral("\r\n\r\n"));
    return t;
}

QList<GuideTopic> GuideTopics()
{
    return {GuideTopic::Avvio, GuideTopic::Schedario, GuideTopic::Operazioni, GuideTopic::Esportazione,
            GuideTopic::Storico};
}

void OpenGuide(QWidget *opener, GuideTopic topic)
{
    const TGuideText text = GuideText(topic);
    OpenDialog<TfrmGuida>(opener, [&](TfrmGuida &guide) { guide.ShowTopic(text.title, text.body); });
}

QString GuidePdfCommand()
{
    // The quotes keep a path with spaces together. The folder must already end with its separator,
    // as none is added.
    return QLatin1Char('"') + ProgramFolder() + QStringLiteral("Guida.pdf") + QLatin1Char('"');
}
