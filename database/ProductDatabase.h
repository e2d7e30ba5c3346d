#pragma once

#include "database/RecordLayout.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <map>
#include <memory>
#include <optional>

class QSqlQueryModel;

namespace quell {

// Where a database Path points: an SQLite file, or a PostgreSQL server named by a connection URI
// (postgresql://user:password@host:port/dbname?option=value).
struct DatabaseTarget {
    enum class Engine { SQLite, PostgreSQL };
    Engine engine = Engine::SQLite;
    QString fileName; // SQLite
    QString host;     // PostgreSQL ...
    int port = -1;
    QString user;
    QString password;
    QString databaseName;
    QString options; // libpq options, "key=value;key=value"

    // The target a Path names; none (and error) for an empty path, an Access file or a URI that
    // cannot be read.
    static std::optional<DatabaseTarget> fromPath(const QString& path, QString& error);
    // The path for people and logs: the file, or the URI without its password.
    QString displayName() const;
};

// One open table of the production database: its rows as "select * from TABLE order by
// Proizvodni_broj" gives them, the record the operator is on, and the writes to that record.
// Columns are addressed by position; the board number's column by name.
class RecordTable {
public:
    RecordTable(records::TableKind kind, const QSqlDatabase& db, QString name);
    ~RecordTable();
    RecordTable(const RecordTable&) = delete;
    RecordTable& operator=(const RecordTable&) = delete;

    // Creates the table when it is missing (with an index on the board number), checks that an
    // existing one has the columns, then runs the query and reads every row. False with error
    // (naming the table) when any of it fails; the table then shows nothing.
    bool open(QString& error);

    const QString& name() const { return name_; }
    records::TableKind kind() const { return kind_; }
    // The rows for a grid; the last column is hidden when it is our row key and not the table's.
    QSqlQueryModel* model() const { return model_.get(); }
    int rowCount() const;
    // Columns of the table itself (the model may carry the row key after them).
    int tableColumns() const { return tableColumns_; }

    // Makes the board's record the current one: the first row with that board number, or, when
    // the table has none, a new record for that board that a save appends.
    void locate(int board);
    // The current row; -1 while on a new record.
    int currentRow() const { return current_; }
    // Moves to a row (out of range is ignored).
    void setCurrentRow(int row);
    bool onNewRecord() const { return current_ < 0; }
    // The board the table was put on (the one a new record is for, and the one a saved test
    // record names, whichever record is current).
    int board() const { return board_; }
    // The board number of the current record (the new record's board while on it).
    int currentBoard() const;
    // The current record's columns in table order; empty on a new record.
    QVariantList currentRecord() const;

    // Writes columns (position → value; a null value clears the column) into the current record,
    // or appends the new record with its board number. One transaction: on any failure nothing
    // is written and error names the table and gives the driver's message. appended tells which
    // happened. A new record whose board another station has just given a record updates that one
    // instead, so a board never gets two.
    bool save(const std::map<int, QVariant>& columns, bool& appended, QString& error);

private:
    bool exists() const;
    bool create(QString& error);
    bool check(QString& error);
    QString keyExpression() const;
    QVariant currentKey() const;
    // The statements of a save, with every value written as a literal of its own type.
    QString literal(int column, const QVariant& value) const;
    QString updateStatement(const std::map<int, QVariant>& columns, const QVariant& key) const;
    QString insertStatement(const std::map<int, QVariant>& columns) const;
    QString failure(const QString& what, const QString& driverText) const;

    records::TableKind kind_;
    QSqlDatabase db_;
    QString name_;
    std::unique_ptr<QSqlQueryModel> model_;
    QSqlRecord tableRecord_;
    QStringList columnNames_;
    int tableColumns_ = 0;
    // Where the row key sits in the model: a column of the table, or one the query adds.
    int keyColumn_ = -1;
    bool keyIsTableColumn_ = false;
    int current_ = -1;
    int board_ = 0;
};

// The production database of one station, over Qt SQL: an SQLite file by default, or a
// PostgreSQL server shared by the stations of a line. Each object has a connection of its own.
class ProductDatabase {
public:
    ProductDatabase();
    ~ProductDatabase();
    ProductDatabase(const ProductDatabase&) = delete;
    ProductDatabase& operator=(const ProductDatabase&) = delete;

    // Opens the database a Path names (closing any open one); an SQLite file that does not exist
    // is created. False with the driver's message (or why the path is not usable) in error.
    bool connect(const QString& path, QString& error);
    void close();
    bool isOpen() const;
    // The open database for people: the file, or the URI without its password.
    QString displayName() const { return displayName_; }
    QSqlDatabase database() const;

    // How long a write waits for another station's lock on an SQLite file.
    static constexpr int kBusyTimeoutMs = 3000;
    // How long a connection to a server may take before it counts as failed.
    static constexpr int kConnectTimeoutSeconds = 5;

private:
    // Adds and opens the connection; the driver's message when that fails, else empty.
    QString open(const DatabaseTarget& target) const;

    QString connectionName_;
    QString displayName_;
};

// Whether a table name can go into the statements as it is: letters, digits and "_", not
// starting with a digit (the statements name tables without quotes, as operators type them).
bool IsPlainTableName(const QString& name);

} // namespace quell
