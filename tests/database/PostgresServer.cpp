#include "tests/database/PostgresServer.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>

#include <memory>

#include <pwd.h>
#include <unistd.h>

namespace quell::testsupport {

namespace {

// The newest installed server's programs.
QString serverBinDir()
{
    const QDir root(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    std::sort(versions.begin(), versions.end(),
              [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
        const QString bin = root.filePath(*it + QStringLiteral("/bin"));
        if (QFileInfo::exists(bin + QStringLiteral("/initdb")))
            return bin;
    }
    return {};
}

int freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

} // namespace

PostgresServer::PostgresServer()
{
    binDir_ = serverBinDir();
    if (binDir_.isEmpty()) {
        error_ =
            QStringLiteral("PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/initdb); "
                           "scripts/setup installs it");
        return;
    }
    if (!folder_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return;
    }
    dataDir_ = folder_.filePath(QStringLiteral("data"));
    asPostgres_ = ::geteuid() == 0;
    if (asPostgres_) {
        const passwd* user = ::getpwnam("postgres");
        if (user == nullptr
            || ::chown(QFile::encodeName(folder_.path()).constData(), user->pw_uid, user->pw_gid)
                   != 0) {
            error_ = QStringLiteral("running as root, but the folder cannot be given to the "
                                    "postgres user");
            return;
        }
    }
    QString output;
    if (!run(binDir_ + QStringLiteral("/initdb"),
             {QStringLiteral("-D"), dataDir_, QStringLiteral("-U"), QStringLiteral("postgres"),
              QStringLiteral("--auth=trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
              QStringLiteral("--no-sync"), QStringLiteral("--locale=C")},
             &output, 120000)) {
        error_ = QStringLiteral("initdb failed: ") + output;
        return;
    }
    ready_ = start();
}

PostgresServer::~PostgresServer()
{
    if (ready_)
        stop();
}

bool PostgresServer::run(const QString& program, const QStringList& arguments, QString* output,
                         int timeoutMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(folder_.path());
    if (asPostgres_)
        process.start(QStringLiteral("runuser"),
                      QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                  QStringLiteral("--"), program}
                          + arguments);
    else
        process.start(program, arguments);
    const bool finished = process.waitForFinished(timeoutMs);
    if (output)
        *output = QString::fromLocal8Bit(process.readAll());
    if (!finished) {
        process.kill();
        process.waitForFinished(2000);
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool PostgresServer::start()
{
    port_ = freePort();
    QString output;
    // No fsync: the tests need a real server, not durable files.
    const QString options =
        QStringLiteral("-p %1 -k %2 -h 127.0.0.1 -F").arg(port_).arg(folder_.path());
    if (!run(binDir_ + QStringLiteral("/pg_ctl"),
             {QStringLiteral("-D"), dataDir_, QStringLiteral("-l"),
              folder_.filePath(QStringLiteral("server.log")), QStringLiteral("-w"),
              QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-o"), options,
              QStringLiteral("start")},
             &output, 90000)) {
        QFile log(folder_.filePath(QStringLiteral("server.log")));
        log.open(QIODevice::ReadOnly);
        error_ = QStringLiteral("pg_ctl start failed: ") + output
                 + QString::fromLocal8Bit(log.readAll());
        return false;
    }
    ready_ = true;
    return true;
}

bool PostgresServer::stop()
{
    QString output;
    const bool ok = run(binDir_ + QStringLiteral("/pg_ctl"),
                        {QStringLiteral("-D"), dataDir_, QStringLiteral("-m"),
                         QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")},
                        &output, 60000);
    if (!ok)
        error_ = QStringLiteral("pg_ctl stop failed: ") + output;
    return ok;
}

QString PostgresServer::uri(const QString& database) const
{
    return QStringLiteral("postgresql://postgres:not-asked@127.0.0.1:%1/%2")
        .arg(port_)
        .arg(database);
}

bool PostgresServer::psql(const QString& sql, QString* output, const QString& database)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QStringLiteral("psql"),
                  {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                   QString::number(port_), QStringLiteral("-U"), QStringLiteral("postgres"),
                   QStringLiteral("-At"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                   QStringLiteral("-c"), sql, database});
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(2000);
        error_ = QStringLiteral("psql did not finish");
        return false;
    }
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error_ = QStringLiteral("psql failed: ")
                 + QString::fromLocal8Bit(process.readAllStandardError());
        return false;
    }
    return true;
}

namespace {

std::unique_ptr<PostgresServer>& sharedSlot()
{
    static std::unique_ptr<PostgresServer> server;
    return server;
}

} // namespace

PostgresServer& PostgresServer::shared()
{
    auto& server = sharedSlot();
    if (!server)
        server = std::make_unique<PostgresServer>();
    return *server;
}

void PostgresServer::releaseShared()
{
    sharedSlot().reset();
}

} // namespace quell::testsupport
