// The private PostgreSQL cluster of a test run (tests/pg/cluster.sh, started by the CTest fixture
// pg_cluster) and a fresh database in it for each test, owned by the ordinary role velmora.
#pragma once

#include "server/pgstorage.h"

#include <QString>

struct TPgCluster
{
    QString socketFolder;
    int port = 0;
    // A connection string to `database` as `user` on this cluster.
    QString connection(const QString &database, const QString &user) const;
};

// The cluster that an info file of cluster.sh names; false (and why) when there is none.
bool ReadPgCluster(const QString &infoFile, TPgCluster &cluster, QString *why);
// The shared cluster of the test run.
bool TestPgCluster(TPgCluster &cluster, QString *why);
// Runs tests/pg/cluster.sh with these arguments; false (and its output) when it fails.
bool RunClusterScript(const QStringList &arguments, QString *output = nullptr);

class TPgTestDatabase
{
public:
    // A new database on the run's shared cluster, or on `cluster` when given.
    TPgTestDatabase();
    explicit TPgTestDatabase(const TPgCluster &cluster);
    ~TPgTestDatabase();
    TPgTestDatabase(const TPgTestDatabase &) = delete;
    TPgTestDatabase &operator=(const TPgTestDatabase &) = delete;

    bool ok() const { return m_ok; }
    QString why() const { return m_why; }
    QString name() const { return m_name; }
    const TPgCluster &cluster() const { return m_cluster; }
    // The engine's choice for this database, as the role velmora; `extra` pairs are added.
    TArchiveChoice choice(const QString &extra = QString()) const;
    // Statements as the superuser, in this database or in the cluster's postgres database.
    bool inDatabase(const QString &sql, QString *why = nullptr) const;
    bool inCluster(const QString &sql, QString *why = nullptr) const;
    // A single value of a query as the superuser in this database; null on failure.
    QVariant value(const QString &sql) const;
    // Ends every session on this database, waiting until they are gone (as a failover would).
    bool endSessions() const;

private:
    void create();
    TPgCluster m_cluster;
    QString m_name;
    bool m_ok = false;
    QString m_why;
};
