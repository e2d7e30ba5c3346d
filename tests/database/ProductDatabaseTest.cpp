#include "database/ProductDatabase.h"

#include "tests/database/PostgresServer.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quell {
namespace {

using records::TableKind;
using testsupport::PostgresServer;

TEST(DatabaseTarget, PathNamesAFileOrAServer)
{
    QString error;
    const auto server = DatabaseTarget::fromPath(
        "postgresql://line:s3cret@db.plant:5433/boards?sslmode=disable", error);
    ASSERT_TRUE(server) << error.toStdString();
    EXPECT_EQ(server->engine, DatabaseTarget::Engine::PostgreSQL);
    EXPECT_EQ(server->host, "db.plant");
    EXPECT_EQ(server->port, 5433);
    EXPECT_EQ(server->user, "line");
    EXPECT_EQ(server->password, "s3cret");
    EXPECT_EQ(server->databaseName, "boards");
    EXPECT_EQ(server->options, "sslmode=disable;connect_timeout=5");
    EXPECT_EQ(server->displayName(), "postgresql://line@db.plant:5433/boards");

    const auto socket =
        DatabaseTarget::fromPath("postgres://db/boards?host=/run/pg&port=6000", error);
    ASSERT_TRUE(socket) << error.toStdString();
    EXPECT_EQ(socket->host, "/run/pg");
    EXPECT_EQ(socket->port, 6000);

    const auto file = DatabaseTarget::fromPath(" /data/BORAN.db ", error);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->engine, DatabaseTarget::Engine::SQLite);
    EXPECT_EQ(file->fileName, "/data/BORAN.db");

    const struct {
        const char* path;
        const char* says;
    } refused[] = {
        {"", "prazna"},
        {"  ", "prazna"},
        {"/data/BORAN.mdb", "Access"},
        {"C:/Baze/BORAN.MDB", "Access"},
        {"postgresql://db.plant", "postgresql://korisnik"},
        {"postgresql://db/boards?options=a;b", "\";\""},
    };
    for (const auto& r : refused) {
        error.clear();
        EXPECT_FALSE(DatabaseTarget::fromPath(r.path, error)) << r.path;
        EXPECT_TRUE(error.contains(QString::fromUtf8(r.says)))
            << r.path << ": " << error.toStdString();
    }
}

// One engine the same cases run on: an SQLite file of the test's own, or the private server.
struct Engine {
    const char* name;
    bool postgres;
};

class EngineTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        if (GetParam().postgres) {
            PostgresServer& server = PostgresServer::shared();
            ASSERT_TRUE(server.ready()) << server.error().toStdString();
            path_ = server.uri();
        } else {
            ASSERT_TRUE(folder_.isValid());
            path_ = folder_.filePath("BORAN.db");
        }
        // Table names of this test only, so that the cases on the shared server stay apart.
        static int counter = 0;
        suffix_ = QStringLiteral("_%1_%2").arg(::getpid()).arg(++counter);
        QString error;
        ASSERT_TRUE(db_.connect(path_, error)) << error.toStdString();
    }

    QString table(const char* base) const { return QLatin1String(base) + suffix_; }

    // Runs a statement on a connection of its own; the first column of the first row.
    QVariant sql(const QString& statement, ProductDatabase* on = nullptr)
    {
        QSqlQuery q((on ? *on : db_).database());
        EXPECT_TRUE(q.exec(statement))
            << statement.toStdString() << ": " << q.lastError().text().toStdString();
        return q.next() ? q.value(0) : QVariant();
    }

    // A table of columns c0 (Proizvodni_broj) .. c<n-1>, as another tool would have made it.
    void makeLegacyTable(const QString& name, int columns, const QString& lastColumnRule = {})
    {
        QStringList defs{QStringLiteral("Proizvodni_broj INTEGER")};
        for (int c = 1; c < columns; ++c)
            defs << QStringLiteral("c%1 %2").arg(c).arg(c >= 109 ? "TEXT" : "INTEGER");
        if (!lastColumnRule.isEmpty())
            defs.last() += u' ' + lastColumnRule;
        sql(QStringLiteral("CREATE TABLE %1 (%2)").arg(name, defs.join(", ")));
    }

    // The test columns for board: every value the board number plus its column.
    static std::map<int, QVariant> testValues(int board, const QString& station = "K1")
    {
        std::map<int, QVariant> columns;
        columns[0] = board;
        for (int c = 1; c <= 108; ++c)
            columns[c] = board * 1000 + c;
        columns[109] = QStringLiteral("PB: %1").arg(board);
        columns[110] = QDateTime(QDate(2026, 12, 10), QTime(9, 0));
        columns[111] = QStringLiteral("T.Orvel");
        columns[112] = station;
        return columns;
    }

    bool save(RecordTable& t, const std::map<int, QVariant>& columns, bool& appended)
    {
        QString error;
        const bool ok = t.save(columns, appended, error);
        if (!ok)
            lastError_ = error;
        return ok;
    }

    QTemporaryDir folder_;
    QString path_;
    QString suffix_;
    ProductDatabase db_;
    QString lastError_;
};

TEST_P(EngineTest, MissingTablesAreMadeWithTheirIndex)
{
    for (const auto kind : {TableKind::Product, TableKind::Test}) {
        const QString name = table(kind == TableKind::Product ? "p" : "t");
        RecordTable t(kind, db_.database(), name);
        QString error;
        ASSERT_TRUE(t.open(error)) << error.toStdString();
        // The positioned columns and our row key after them.
        EXPECT_EQ(t.tableColumns(), records::requiredColumns(kind) + 1);
        EXPECT_EQ(t.model()->columnCount(), t.tableColumns());
        EXPECT_EQ(t.rowCount(), 0);
        const QString indexes =
            GetParam().postgres
                ? QStringLiteral("SELECT count(*) FROM pg_indexes WHERE tablename = '%1' AND "
                                 "indexdef LIKE '%proizvodni_broj%'")
                      .arg(name.toLower())
                : QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND "
                                 "tbl_name = '%1' AND sql LIKE '%Proizvodni_broj%'")
                      .arg(name);
        EXPECT_EQ(sql(indexes).toInt(), 1);
        // Opening again finds the table as it is.
        RecordTable again(kind, db_.database(), name);
        ASSERT_TRUE(again.open(error)) << error.toStdString();
    }
}

TEST_P(EngineTest, BoardWithoutRecordGetsANewOneAndKeepsItAfterwards)
{
    const QString name = table("t");
    for (const int board : {9, 3, 5}) {
        RecordTable t(TableKind::Test, db_.database(), name);
        QString error;
        ASSERT_TRUE(t.open(error)) << error.toStdString();
        t.locate(board);
        EXPECT_TRUE(t.onNewRecord());
        EXPECT_EQ(t.currentBoard(), board);
        bool appended = false;
        ASSERT_TRUE(save(t, testValues(board), appended)) << lastError_.toStdString();
        EXPECT_TRUE(appended);
    }
    RecordTable t(TableKind::Test, db_.database(), name);
    QString error;
    ASSERT_TRUE(t.open(error));
    ASSERT_EQ(t.rowCount(), 3);
    // In board order, whatever order they were saved in.
    EXPECT_EQ(t.model()->index(0, 0).data().toInt(), 3);
    EXPECT_EQ(t.model()->index(2, 0).data().toInt(), 9);

    const struct {
        int board;
        int row; // -1: a new record
    } located[] = {{5, 1}, {3, 0}, {9, 2}, {4, -1}, {0, -1}, {-7, -1}};
    for (const auto& l : located) {
        t.locate(l.board);
        EXPECT_EQ(t.currentRow(), l.row) << l.board;
        EXPECT_EQ(t.currentBoard(), l.board);
    }

    // Saving on an existing record changes it and adds nothing.
    t.locate(5);
    EXPECT_EQ(t.currentRecord().value(37).toInt(), 5037);
    bool appended = true;
    ASSERT_TRUE(save(t, testValues(50), appended)) << lastError_.toStdString();
    EXPECT_FALSE(appended);
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM %1").arg(name)).toInt(), 3);
    EXPECT_EQ(
        sql(QStringLiteral("SELECT c FROM (SELECT Proizvodni_broj AS b, EMC1_T1_izmereno AS c "
                           "FROM %1) x WHERE b = 50")
                .arg(name))
            .toInt(),
        50037);
    // Moving to another record by hand and saving overwrites that record.
    t.setCurrentRow(0);
    ASSERT_TRUE(save(t, testValues(77), appended));
    EXPECT_FALSE(appended);
    EXPECT_EQ(
        sql(QStringLiteral("SELECT count(*) FROM %1 WHERE Proizvodni_broj = 3").arg(name)).toInt(),
        0);
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM %1").arg(name)).toInt(), 3);
}

TEST_P(EngineTest, TwoStationsAppendingOneBoardLeaveOneRecord)
{
    const QString name = table("p");
    ProductDatabase other;
    QString error;
    ASSERT_TRUE(other.connect(path_, error)) << error.toStdString();
    RecordTable first(TableKind::Product, db_.database(), name);
    ASSERT_TRUE(first.open(error)) << error.toStdString();
    RecordTable second(TableKind::Product, other.database(), name);
    ASSERT_TRUE(second.open(error)) << error.toStdString();
    first.locate(11);
    second.locate(11);
    ASSERT_TRUE(first.onNewRecord() && second.onNewRecord());
    bool appended = false;
    ASSERT_TRUE(save(first, {{3, 100}, {4, 200}}, appended));
    EXPECT_TRUE(appended);
    ASSERT_TRUE(save(second, {{3, 111}, {4, 222}}, appended)) << lastError_.toStdString();
    EXPECT_FALSE(appended);
    EXPECT_EQ(
        sql(QStringLiteral("SELECT count(*) FROM %1 WHERE Proizvodni_broj = 11").arg(name)).toInt(),
        1);
    EXPECT_EQ(
        sql(QStringLiteral("SELECT P12_Cal_EMC1_10K + 1000 * P13_Cal_EMC1_100K FROM %1").arg(name))
            .toInt(),
        111 + 1000 * 222);
}

TEST_P(EngineTest, TablesThatCannotBeAddressedByPositionAreRefused)
{
    const QString shortName = table("short");
    makeLegacyTable(shortName, 40);
    const QString wrongName = table("wrong");
    sql(QStringLiteral("CREATE TABLE %1 (Broj INTEGER, %2)").arg(wrongName, [] {
        QStringList c;
        for (int i = 1; i < records::kProductColumns; ++i)
            c << QStringLiteral("c%1 INTEGER").arg(i);
        return c.join(", ");
    }()));
    const struct {
        TableKind kind;
        QString name;
        QString says;
    } cases[] = {
        {TableKind::Product, shortName, "40 kolona"},
        {TableKind::Test, shortName, "najmanje 113"},
        {TableKind::Product, wrongName, "Proizvodni_broj"},
        {TableKind::Product, "x; DROP TABLE y", "nije dozvoljen"},
        {TableKind::Test, "", "nije dozvoljen"},
    };
    for (const auto& c : cases) {
        RecordTable t(c.kind, db_.database(), c.name);
        QString error;
        EXPECT_FALSE(t.open(error)) << c.name.toStdString();
        EXPECT_TRUE(error.contains(c.says)) << error.toStdString();
        if (!c.name.isEmpty() && !c.name.contains(u' ')) {
            EXPECT_TRUE(error.contains(c.name)) << error.toStdString();
        }
        EXPECT_EQ(t.rowCount(), 0);
    }
}

TEST_P(EngineTest, TableMadeElsewhereIsUsedByPosition)
{
    const QString name = table("legacy");
    makeLegacyTable(name, records::kTestColumns);
    sql(QStringLiteral("INSERT INTO %1 (Proizvodni_broj, c1, c112) VALUES (4, 1, 'x')").arg(name));
    RecordTable t(TableKind::Test, db_.database(), name);
    QString error;
    ASSERT_TRUE(t.open(error)) << error.toStdString();
    EXPECT_EQ(t.tableColumns(), records::kTestColumns);
    t.locate(4);
    ASSERT_EQ(t.currentRow(), 0);
    EXPECT_EQ(t.currentRecord().size(), records::kTestColumns);
    bool appended = true;
    ASSERT_TRUE(save(t, testValues(4), appended)) << lastError_.toStdString();
    EXPECT_FALSE(appended);
    EXPECT_EQ(sql(QStringLiteral("SELECT c1 FROM %1").arg(name)).toInt(), 4001);
    t.locate(8);
    ASSERT_TRUE(save(t, testValues(8), appended)) << lastError_.toStdString();
    EXPECT_TRUE(appended);
    EXPECT_EQ(
        sql(QStringLiteral("SELECT c108 FROM %1 WHERE Proizvodni_broj = 8").arg(name)).toInt(),
        8108);
}

TEST_P(EngineTest, FailedSaveLeavesTheOldRecordWhole)
{
    const QString name = table("checked");
    // The station column takes short names only: a save with a long one fails on its last column.
    makeLegacyTable(name, records::kTestColumns, QStringLiteral("CHECK (length(c112) < 5)"));
    sql(QStringLiteral("INSERT INTO %1 (Proizvodni_broj, c1, c108, c112) VALUES (4, 11, 12, 'ok')")
            .arg(name));
    RecordTable t(TableKind::Test, db_.database(), name);
    QString error;
    ASSERT_TRUE(t.open(error)) << error.toStdString();
    for (const int board : {4, 6}) { // the existing record, and a new one
        t.locate(board);
        bool appended = true;
        EXPECT_FALSE(save(t, testValues(board, "Kalibrator 1"), appended)) << board;
        EXPECT_FALSE(appended);
        EXPECT_TRUE(lastError_.contains(name)) << lastError_.toStdString();
        EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM %1").arg(name)).toInt(), 1);
        EXPECT_EQ(sql(QStringLiteral("SELECT c1 + 1000 * c108 FROM %1").arg(name)).toInt(),
                  11 + 12000);
    }
    // A value the column's type cannot take is refused by the engine that types its columns.
    if (GetParam().postgres) {
        t.locate(4);
        bool appended = false;
        EXPECT_FALSE(save(t, {{1, QStringLiteral("1-2")}}, appended));
        EXPECT_TRUE(lastError_.contains(name)) << lastError_.toStdString();
        EXPECT_EQ(sql(QStringLiteral("SELECT c1 FROM %1").arg(name)).toInt(), 11);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, EngineTest,
                         ::testing::Values(Engine{"SQLite", false}, Engine{"PostgreSQL", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SQLiteFile, LockedByAnotherStationRefusesTheSaveAndKeepsTheRecord)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("BORAN.db");
    ProductDatabase db;
    ProductDatabase holder;
    QString error;
    ASSERT_TRUE(db.connect(path, error)) << error.toStdString();
    ASSERT_TRUE(holder.connect(path, error)) << error.toStdString();
    RecordTable t(TableKind::Product, db.database(), "Table_VRQ08_4");
    ASSERT_TRUE(t.open(error)) << error.toStdString();
    t.locate(3);
    bool appended = false;
    ASSERT_TRUE(t.save({{3, 100}}, appended, error)) << error.toStdString();

    QSqlQuery lock(holder.database());
    ASSERT_TRUE(lock.exec("BEGIN EXCLUSIVE")) << lock.lastError().text().toStdString();
    ASSERT_TRUE(lock.exec("UPDATE Table_VRQ08_4 SET P13_Cal_EMC1_100K = 5"));
    ASSERT_TRUE(t.open(error)) << error.toStdString();
    t.locate(3);
    EXPECT_FALSE(t.save({{3, 999}}, appended, error));
    EXPECT_TRUE(error.contains("locked")) << error.toStdString();
    EXPECT_TRUE(error.contains("Table_VRQ08_4")) << error.toStdString();
    ASSERT_TRUE(lock.exec("ROLLBACK"));

    QSqlQuery check(holder.database());
    ASSERT_TRUE(check.exec("SELECT P12_Cal_EMC1_10K, P13_Cal_EMC1_100K FROM Table_VRQ08_4"));
    ASSERT_TRUE(check.next());
    EXPECT_EQ(check.value(0).toInt(), 100);
    EXPECT_TRUE(check.value(1).isNull());
    check.finish();
    EXPECT_TRUE(t.save({{3, 999}}, appended, error)) << error.toStdString();
}

TEST(SQLiteFile, FileThatIsNoDatabaseIsReportedAndLeftAlone)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("BORAN.db");
    const QByteArray bytes = QByteArray("Standard Jet DB\0 not for us", 27).repeated(100);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    ProductDatabase db;
    QString error;
    EXPECT_FALSE(db.connect(path, error));
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_FALSE(db.isOpen());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);

    EXPECT_FALSE(db.connect(folder.filePath("no/such/folder/BORAN.db"), error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(PostgreSQLServer, StoppedServerFailsTheSaveAndLosesNothing)
{
    PostgresServer& server = PostgresServer::shared();
    ASSERT_TRUE(server.ready()) << server.error().toStdString();
    const QString name = QStringLiteral("stopped_%1").arg(::getpid());
    {
        ProductDatabase db;
        QString error;
        ASSERT_TRUE(db.connect(server.uri(), error)) << error.toStdString();
        RecordTable t(TableKind::Test, db.database(), name);
        ASSERT_TRUE(t.open(error)) << error.toStdString();
        t.locate(2);
        bool appended = false;
        std::map<int, QVariant> columns{{0, 2}, {1, 21}, {2, 22}};
        ASSERT_TRUE(t.save(columns, appended, error)) << error.toStdString();
        ASSERT_TRUE(t.open(error));
        t.locate(2);
        ASSERT_TRUE(server.stop()) << server.error().toStdString();
        columns = {{0, 2}, {1, 91}, {2, 92}};
        EXPECT_FALSE(t.save(columns, appended, error));
        EXPECT_TRUE(error.contains(name)) << error.toStdString();
        t.locate(5);
        EXPECT_FALSE(t.save(columns, appended, error));
        EXPECT_FALSE(appended);
        ASSERT_TRUE(server.start()) << server.error().toStdString();
    }
    QString rows;
    ASSERT_TRUE(server.psql(QStringLiteral("SELECT proizvodni_broj, temp1_t1_izmereno, "
                                           "temp1_t1_ocekivano FROM %1")
                                .arg(name),
                            &rows))
        << server.error().toStdString();
    EXPECT_EQ(rows, "2|21|22");
}

} // namespace
} // namespace quell
