// A whole archive handed from one engine to another: the register, the history, the stored
// access password and the attached documents, each part in its order.
#pragma once

#include "core/records/historyrecord.h"
#include "core/records/materialrecord.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <stdexcept>

struct TArchiveCounts
{
    int cards = 0;
    int operations = 0;
    int documents = 0;
    bool password = false;
    bool isEmpty() const { return cards == 0 && operations == 0 && documents == 0; }
};

// Hands a whole archive over, each part in its order.
class TArchiveFeed
{
public:
    virtual ~TArchiveFeed() = default;
    virtual void cards(const std::function<void(const TSchedaMateriale &)> &take) = 0;
    virtual void operations(const std::function<void(const TOperazioneStorico &)> &take) = 0;
    // The access password as stored (enciphered); empty when there is none.
    virtual QString storedPassword() = 0;
    // Each document: its name (a plain name that a card's field can hold) and its bytes.
    virtual void documents(const std::function<void(const QString &, const QByteArray &)> &take) = 0;
    // Called last, before anything is made lasting: throws when what was handed over is no
    // longer what the source holds.
    virtual void finish() {}
};

// Takes a whole archive, each part in its order.
class TArchiveSink
{
public:
    virtual ~TArchiveSink() = default;
    virtual void card(const TSchedaMateriale &record) = 0;
    virtual void operation(const TOperazioneStorico &record) = 0;
    virtual void storedPassword(const QString &value) = 0;
    virtual void document(const QString &name, const QByteArray &bytes) = 0;
};

// The target already holds an archive, and replacing it was not asked for.
class ArchiveNotEmpty : public std::runtime_error
{
public:
    explicit ArchiveNotEmpty(const TArchiveCounts &counts)
        : std::runtime_error("the archive on the server is not empty"), m_counts(counts)
    {
    }
    const TArchiveCounts &counts() const { return m_counts; }

private:
    TArchiveCounts m_counts;
};

// The bulk path of an engine that takes or hands over a whole archive at once, where a record at
// a time through its stores would cost a round trip each. Failures leave the archive as it was.
class TArchiveBulk
{
public:
    virtual ~TArchiveBulk() = default;
    virtual TArchiveCounts counts() = 0;
    // Replaces the whole archive by the feed's, all or nothing, with every card at its position and
    // every field's bytes as they are; ArchiveNotEmpty when the archive holds cards, operations or
    // documents and `replace` is false.
    virtual TArchiveCounts load(TArchiveFeed &feed, bool replace) = 0;
    // Hands the whole archive to the sink as one moment of it.
    virtual TArchiveCounts dump(TArchiveSink &sink) = 0;
};
