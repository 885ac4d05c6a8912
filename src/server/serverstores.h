// The stores of the server engine, each on the engine's one session.
#pragma once

#include "core/storage/storage.h"
#include "server/serversession.h"

#include <QTemporaryDir>
#include <memory>

class TServerRegister final : public TRegisterStore
{
public:
    explicit TServerRegister(TServerSession &session) : m_session(session) {}
    int count() override;
    TSchedaMateriale read(int index) override;
    void scan(const std::function<bool(const TSchedaMateriale &, int)> &visit) override;
    int appendNew(TSchedaMateriale &record) override;
    bool rewriteIfUnchanged(int index, const TSchedaMateriale &expected, const TSchedaMateriale &record) override;
    bool rewriteIfStill(int index, const TRewriteCheck &check, const TSchedaMateriale &record) override;
    void checkWritable() override;

private:
    bool rewrite(int index, const TSchedaMateriale &record, const std::function<bool(const TSchedaMateriale &)> &still);
    TServerSession &m_session;
};

class TServerHistory final : public THistoryStore
{
public:
    explicit TServerHistory(TServerSession &session) : m_session(session) {}
    int append(const TOperazioneStorico &record) override { return storeOperation(record, QUuid()); }
    int appendOnce(const TOperazioneStorico &record, const QUuid &operation) override
    {
        return storeOperation(record, operation);
    }
    void scan(const std::function<void(const TOperazioneStorico &)> &visit) override;

private:
    // Appended after the last operation; with an id, only when no operation of that id is stored.
    int storeOperation(const TOperazioneStorico &record, const QUuid &operation);
    TServerSession &m_session;
};

class TServerAccess final : public TAccessStore
{
public:
    explicit TServerAccess(TServerSession &session) : m_session(session) {}
    QString read() override;
    void change(const QString &password) override;

private:
    TServerSession &m_session;
};

class TServerDocuments final : public TDocumentStore
{
public:
    explicit TServerDocuments(TServerSession &session) : m_session(session) {}
    void prepare() override {}
    bool contains(const QString &name) override;
    qint64 sizeLimit() const override;
    // A file chosen on this workstation is never the stored document itself.
    bool isStoredFile(const QString &, const QString &) override { return false; }
    void store(const QString &name, const QString &source) override;
    QString fileToOpen(const QString &name) override;

private:
    QString writeCopy(const QString &name, const QByteArray &bytes);
    TServerSession &m_session;
    std::unique_ptr<QTemporaryDir> m_copies;
};

// A document's name as the register's fields hold it.
QByteArray DocumentKey(const QString &name);
