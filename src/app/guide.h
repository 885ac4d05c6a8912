// Guide topics and the one call that opens the guide window on a topic.
#pragma once

#include <QList>
#include <QString>

class QWidget;

enum class GuideTopic { Avvio, Schedario, Operazioni, Esportazione, Storico };

struct TGuideText
{
    QString title;
    QString body; // paragraphs joined by CR LF CR LF
};

// The topic's title and body, read from the program's resources (resources/guide).
TGuideText GuideText(GuideTopic topic);

// One paragraph of a topic as written; a paragraph that stands for a whole other
// topic (the launcher's topic gathers three) names it instead of carrying text.
struct TGuideParagraph
{
    QString text;
    bool isTopic = false;
    GuideTopic topic = GuideTopic::Avvio;
};
QList<TGuideParagraph> GuideParagraphs(GuideTopic topic, QString *title = nullptr);
// Every topic, in the order of the user guide.
QList<GuideTopic> GuideTopics();

// Every guide control calls this: a fresh TfrmGuida owned by `opener`, shown
// modally on the topic and destroyed when it closes.
void OpenGuide(QWidget *opener, GuideTopic topic);

// The user guide beside the executable, as handed to the shell (in double quotes).
QString GuidePdfCommand();
