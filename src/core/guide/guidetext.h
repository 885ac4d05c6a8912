// Guide topics: their texts, read from the program's resources, and where the user guide lies.
#pragma once

#include <QList>
#include <QString>

enum class GuideTopic { Avvio, Schedario, Operazioni, Esportazione, Storico, Etichette };

struct TGuideText
{
    QString title;
    QString body; // paragraphs joined by CR LF CR LF
};

// The topic's title and body, read from the program's resources (resources/guide).
TGuideText GuideText(GuideTopic topic);
// The launcher topic's backup advice for the record files, and what it says instead on a site
// whose archive is on a database server (Archivio.ini).
QString FolderBackupSentence();
QString ServerBackupSentence();

// One paragraph of a topic as written; a paragraph that stands for a whole other
// topic (the launcher's topic gathers three) names it instead of carrying text.
struct TGuideParagraph
{
    QString text;
    bool isTopic = false;
    GuideTopic topic = GuideTopic::Avvio;
};
QList<TGuideParagraph> GuideParagraphs(GuideTopic topic, QString *title = nullptr);
// The first-access password of this build, as the guide tells it (a newly created archive on a
// database server starts with it, like the delivered store file).
QString FirstAccessPassword();
// Every topic, in the order of the user guide.
QList<GuideTopic> GuideTopics();

// The user guide beside the executable, as handed to the shell (in double quotes).
QString GuidePdfCommand();
