#include "database/ProductDatabase.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace quell {

using records::TableKind;

namespace {

bool isPostgres(const QSqlDatabase& db)
{
    return db.driverName() == QLatin1String("QPSQL");
}

QString driverMessage(const QSqlError& error)
{
    QString text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("nepoznata greška") : text;
}

QString sqlType(records::ColumnType type, bool postgres)
{
    switch (type) {
    case records::ColumnType::Integer:
        return QStringLiteral("INTEGER");
    case records::ColumnType::Text:
        return QStringLiteral("TEXT");
    case records::ColumnType::Timestamp:
        return postgres ? QStringLiteral("TIMESTAMP") : QStringLiteral("TEXT");
    }
    return QStringLiteral("TEXT");
}

// Rolls an open transaction back unless it was committed.
class Transaction {
public:
    explicit Transaction(QSqlDatabase& db) : db_(db) {}
    ~Transaction() { rollback(); }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // SQLite takes the write lock at once, so that two stations never both read "no record"
    // and then both append; PostgreSQL locks rows as they are written (and the table where a
    // record is appended).
    bool begin(QString& error)
    {
        QSqlQuery q(db_);
        const bool ok =
            q.exec(isPostgres(db_) ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
        if (!ok)
            error = driverMessage(q.lastError());
        open_ = ok;
        return ok;
    }
    void rollback()
    {
        if (open_)
            QSqlQuery(db_).exec(QStringLiteral("ROLLBACK"));
        open_ = false;
    }
    bool commit(QString& error)
    {
        QSqlQuery q(db_);
        if (!q.exec(QStringLiteral("COMMIT"))) {
            error = driverMessage(q.lastError());
            return false;
        }
        open_ = false;
        return true;
    }

private:
    QSqlDatabase& db_;
    bool open_ = false;
};

QVariant storedValue(const QVariant& value, const QSqlField& field)
{
    if (value.isNull())
        return {};
    // Digits go into a numeric column as a number; anything else as it is, so that a value the
    // column cannot take is refused by the database rather than silently changed.
    if (value.typeId() == QMetaType::QString) {
        const QMetaType::Type type = static_cast<QMetaType::Type>(field.metaType().id());
        const bool numeric = type == QMetaType::Int || type == QMetaType::LongLong
                             || type == QMetaType::Double || type == QMetaType::UInt
                             || type == QMetaType::ULongLong;
        if (numeric) {
            bool ok = false;
            const qlonglong n = value.toString().toLongLong(&ok);
            if (ok)
                return n;
        }
    }
    return value;
}

} // namespace

std::optional<DatabaseTarget> DatabaseTarget::fromPath(const QString& path, QString& error)
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty()) {
        error = QStringLiteral("putanja baze je prazna");
        return std::nullopt;
    }
    DatabaseTarget target;
    if (trimmed.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
        || trimmed.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive)) {
        const QUrl url(trimmed, QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty() || url.path().size() < 2) {
            error = QStringLiteral("adresa baze nije ispravna (očekuje se "
                                   "postgresql://korisnik:lozinka@host:port/baza): ")
                    + url.toString(QUrl::RemovePassword);
            return std::nullopt;
        }
        target.engine = Engine::PostgreSQL;
        target.host = url.host();
        target.port = url.port(-1);
        target.user = url.userName(QUrl::FullyDecoded);
        target.password = url.password(QUrl::FullyDecoded);
        target.databaseName = url.path(QUrl::FullyDecoded).mid(1);
        QStringList options;
        bool timeoutGiven = false;
        for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
            // A semicolon would start another option in the driver's list.
            if (key.contains(u';') || value.contains(u';')) {
                error = QStringLiteral("opcija adrese baze sadrži \";\": ") + key;
                return std::nullopt;
            }
            if (key == QLatin1String("host"))
                target.host = value;
            else if (key == QLatin1String("port"))
                target.port = value.toInt();
            else
                options << key + u'=' + value;
            timeoutGiven = timeoutGiven || key == QLatin1String("connect_timeout");
        }
        if (!timeoutGiven)
            options << QStringLiteral("connect_timeout=%1")
                           .arg(ProductDatabase::kConnectTimeoutSeconds);
        target.options = options.join(u';');
        return target;
    }
    const QString suffix = QFileInfo(trimmed).suffix().toLower();
    if (suffix == QLatin1String("mdb") || suffix == QLatin1String("accdb")) {
        error = QStringLiteral("Access baze (*.%1) ovaj program ne otvara: izaberite SQLite fajl "
                               "(*.db) ili adresu PostgreSQL servera "
                               "(postgresql://korisnik:lozinka@host:port/baza)")
                    .arg(suffix);
        return std::nullopt;
    }
    target.fileName = trimmed;
    return target;
}

QString DatabaseTarget::displayName() const
{
    if (engine == Engine::SQLite)
        return fileName;
    QUrl url;
    url.setScheme(QStringLiteral("postgresql"));
    url.setUserName(user);
    url.setHost(host);
    url.setPort(port);
    url.setPath(u'/' + databaseName);
    return url.toString();
}

bool IsPlainTableName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

// ---------------------------------------------------------------------------------------------

ProductDatabase::ProductDatabase()
{
    static QAtomicInteger<int> counter;
    connectionName_ = QStringLiteral("quell-products-%1").arg(counter.fetchAndAddRelaxed(1));
}

ProductDatabase::~ProductDatabase()
{
    close();
}

bool ProductDatabase::connect(const QString& path, QString& error)
{
    close();
    const auto target = DatabaseTarget::fromPath(path, error);
    if (!target)
        return false;
    // The connection's handles live inside open(): the connection can only be removed again
    // once nothing holds it.
    error = open(*target);
    if (!error.isEmpty()) {
        close();
        return false;
    }
    displayName_ = target->displayName();
    return true;
}

QString ProductDatabase::open(const DatabaseTarget& target) const
{
    const bool postgres = target.engine == DatabaseTarget::Engine::PostgreSQL;
    QSqlDatabase db = QSqlDatabase::addDatabase(
        postgres ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), connectionName_);
    if (!db.isValid())
        return QStringLiteral("upravljački program baze nije instaliran: ")
               + driverMessage(db.lastError());
    if (postgres) {
        db.setHostName(target.host);
        if (target.port > 0)
            db.setPort(target.port);
        db.setUserName(target.user);
        db.setPassword(target.password);
        db.setDatabaseName(target.databaseName);
        db.setConnectOptions(target.options);
    } else {
        db.setDatabaseName(target.fileName);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    }
    if (!db.open())
        return driverMessage(db.lastError());
    if (!postgres) {
        // SQLite opens any file lazily; a file that is not a database shows on the first read.
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
            return driverMessage(probe.lastError()) + QStringLiteral(" (") + target.fileName + u')';
        // With the write-ahead log a station that shows the tables (and so keeps reading them)
        // never holds up another station's save; a file that cannot switch keeps its old mode.
        probe.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    }
    return {};
}

void ProductDatabase::close()
{
    if (!QSqlDatabase::contains(connectionName_))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
    displayName_.clear();
}

bool ProductDatabase::isOpen() const
{
    return QSqlDatabase::contains(connectionName_)
           && QSqlDatabase::database(connectionName_, false).isOpen();
}

QSqlDatabase ProductDatabase::database() const
{
    return QSqlDatabase::database(connectionName_, false);
}

// ---------------------------------------------------------------------------------------------

RecordTable::RecordTable(TableKind kind, const QSqlDatabase& db, QString name)
    : kind_(kind), db_(db), name_(std::move(name)), model_(std::make_unique<QSqlQueryModel>())
{
}

RecordTable::~RecordTable() = default;

QString RecordTable::failure(const QString& what, const QString& driverText) const
{
    return what + QStringLiteral(" u tabeli ") + name_ + QStringLiteral(": ") + driverText;
}

bool RecordTable::open(QString& error)
{
    model_->clear();
    current_ = -1;
    if (!IsPlainTableName(name_)) {
        error = QStringLiteral("naziv tabele \"") + name_
                + QStringLiteral("\" nije dozvoljen (samo slova, cifre i _)");
        return false;
    }
    // Two stations may find the table missing at the same moment: the one whose creation fails
    // uses the table the other made.
    if (!exists() && !create(error) && !exists())
        return false;
    if (!check(error))
        return false;
    QString select = QStringLiteral("select * from ") + name_;
    if (!keyIsTableColumn_)
        select = QStringLiteral("select *, ") + keyExpression() + QStringLiteral(" from ") + name_;
    select += QStringLiteral(" order by Proizvodni_broj");
    QSqlQuery query(db_);
    if (!query.exec(select)) {
        error = failure(QStringLiteral("Čitanje nije uspelo"), driverMessage(query.lastError()));
        return false;
    }
    model_->setQuery(std::move(query));
    while (model_->canFetchMore())
        model_->fetchMore();
    if (model_->lastError().isValid()) {
        error = failure(QStringLiteral("Čitanje nije uspelo"), driverMessage(model_->lastError()));
        model_->clear();
        return false;
    }
    return true;
}

bool RecordTable::exists() const
{
    const QStringList tables = db_.tables();
    return std::any_of(tables.begin(), tables.end(), [&](const QString& table) {
        return table.compare(name_, Qt::CaseInsensitive) == 0;
    });
}

bool RecordTable::create(QString& error)
{
    const bool postgres = isPostgres(db_);
    QStringList columns;
    for (const records::ColumnDef& def : records::columnDefs(kind_))
        columns << def.name + u' ' + sqlType(def.type, postgres);
    columns << QString::fromLatin1(records::kKeyColumn)
                   + (postgres
                          ? QStringLiteral(" BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                          : QStringLiteral(" INTEGER PRIMARY KEY"));
    QSqlQuery q(db_);
    if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + name_ + QStringLiteral(" (")
                + columns.join(QStringLiteral(", ")) + u')')) {
        error = failure(QStringLiteral("Tabela nije napravljena"), driverMessage(q.lastError()));
        return false;
    }
    if (!q.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ") + name_ + QStringLiteral("_ploca ON ")
                + name_ + QStringLiteral(" (Proizvodni_broj)"))) {
        error = failure(QStringLiteral("Indeks nije napravljen"), driverMessage(q.lastError()));
        return false;
    }
    return true;
}

bool RecordTable::check(QString& error)
{
    // PostgreSQL keeps unquoted names in lower case, as the statements here write them.
    const QSqlRecord record = db_.record(isPostgres(db_) ? name_.toLower() : name_);
    tableRecord_ = record;
    columnNames_.clear();
    for (int i = 0; i < record.count(); ++i)
        columnNames_ << record.fieldName(i);
    tableColumns_ = record.count();
    const int required = records::requiredColumns(kind_);
    if (tableColumns_ < required) {
        error = QStringLiteral("tabela ") + name_
                + QStringLiteral(" ima %1 kolona, potrebno je "
                                 "najmanje %2")
                      .arg(tableColumns_)
                      .arg(required);
        return false;
    }
    if (columnNames_.first().compare(QLatin1String(records::kBoardColumn), Qt::CaseInsensitive)
        != 0) {
        error = QStringLiteral("prva kolona tabele ") + name_ + QStringLiteral(" je \"")
                + columnNames_.first() + QStringLiteral("\", a mora biti Proizvodni_broj");
        return false;
    }
    keyIsTableColumn_ = false;
    keyColumn_ = tableColumns_;
    for (int i = required; i < tableColumns_; ++i)
        if (columnNames_[i].compare(QLatin1String(records::kKeyColumn), Qt::CaseInsensitive) == 0) {
            keyIsTableColumn_ = true;
            keyColumn_ = i;
        }
    return true;
}

QString RecordTable::keyExpression() const
{
    if (keyIsTableColumn_)
        return db_.driver()->escapeIdentifier(columnNames_[keyColumn_], QSqlDriver::FieldName);
    return isPostgres(db_) ? QStringLiteral("ctid") : QStringLiteral("rowid");
}

int RecordTable::rowCount() const
{
    return model_->rowCount();
}

void RecordTable::locate(int board)
{
    board_ = board;
    current_ = -1;
    for (int row = 0; row < model_->rowCount(); ++row) {
        const auto value = records::storedInteger(model_->index(row, 0).data());
        if (value && *value == board) {
            current_ = row;
            return;
        }
    }
}

void RecordTable::setCurrentRow(int row)
{
    if (row >= 0 && row < model_->rowCount())
        current_ = row;
}

int RecordTable::currentBoard() const
{
    if (current_ < 0)
        return board_;
    return static_cast<int>(records::storedInteger(model_->index(current_, 0).data()).value_or(0));
}

QVariantList RecordTable::currentRecord() const
{
    QVariantList values;
    if (current_ < 0)
        return values;
    for (int column = 0; column < tableColumns_; ++column)
        values << model_->index(current_, column).data();
    return values;
}

QVariant RecordTable::currentKey() const
{
    const QVariant key = model_->index(current_, keyColumn_).data();
    return keyIsTableColumn_ ? key : QVariant(key.toString());
}

bool RecordTable::save(const std::map<int, QVariant>& columns, bool& appended, QString& error)
{
    appended = false;
    const QString what = QStringLiteral("Upis nije uspeo");
    if (!db_.isOpen()) {
        error = failure(what, QStringLiteral("baza nije otvorena"));
        return false;
    }
    // A record that exists is written by one statement, which the engine applies whole or not
    // at all, in one exchange with the server.
    if (current_ >= 0) {
        QSqlQuery q(db_);
        if (!q.exec(updateStatement(columns, currentKey()))) {
            error = failure(what, driverMessage(q.lastError()));
            return false;
        }
        if (q.numRowsAffected() != 1) {
            error = failure(what, QStringLiteral("zapis više ne postoji (obrisan ili izmenjen sa "
                                                 "druge stanice); otvorite prozor ponovo"));
            return false;
        }
        return true;
    }
    // A new record: looked for again and added in one transaction.
    Transaction transaction(db_);
    QString why;
    if (!transaction.begin(why)) {
        error = failure(what, why);
        return false;
    }
    // A failure rolls the save back at once, while the failed statement still exists.
    const auto run = [&](const QString& statement, QSqlQuery& q) {
        if (q.exec(statement))
            return true;
        error = failure(what, driverMessage(q.lastError()));
        transaction.rollback();
        return false;
    };
    QSqlQuery lock(db_);
    // Another station may be appending this board's record right now: the table lock makes
    // the second one find the first one's record and update it.
    if (isPostgres(db_)
        && !run(QStringLiteral("LOCK TABLE ") + name_
                    + QStringLiteral(" IN SHARE ROW EXCLUSIVE MODE"),
                lock))
        return false;
    QSqlQuery find(db_);
    if (!run(QStringLiteral("SELECT %1 FROM %2 WHERE Proizvodni_broj = %3 LIMIT 1")
                 .arg(keyExpression(), name_)
                 .arg(board_),
             find))
        return false;
    QSqlQuery write(db_);
    if (find.next()) {
        const QVariant key = keyIsTableColumn_ ? find.value(0) : QVariant(find.value(0).toString());
        if (!run(updateStatement(columns, key), write))
            return false;
    } else {
        std::map<int, QVariant> all = columns;
        all[0] = board_;
        if (!run(insertStatement(all), write))
            return false;
        appended = true;
    }
    if (!transaction.commit(why)) {
        appended = false;
        error = failure(what, why);
        return false;
    }
    return true;
}

QString RecordTable::literal(int column, const QVariant& value) const
{
    const QVariant stored = storedValue(value, tableRecord_.field(column));
    // The literal's type is the value's own: a text stays quoted text whatever the column, so
    // the engine refuses what its column cannot take instead of reading it as an expression.
    QSqlField field{QString(), stored.metaType()};
    field.setValue(stored);
    return db_.driver()->formatValue(field);
}

QString RecordTable::updateStatement(const std::map<int, QVariant>& columns,
                                     const QVariant& key) const
{
    QStringList assignments;
    for (const auto& [column, value] : columns)
        assignments << db_.driver()->escapeIdentifier(columnNames_[column], QSqlDriver::FieldName)
                           + QStringLiteral(" = ") + literal(column, value);
    QString where;
    if (keyIsTableColumn_ || !isPostgres(db_)) {
        where = keyExpression() + QStringLiteral(" = ") + QString::number(key.toLongLong());
    } else {
        QSqlField field{QString(), QMetaType(QMetaType::QString)};
        field.setValue(key.toString());
        where = QStringLiteral("ctid = CAST(") + db_.driver()->formatValue(field)
                + QStringLiteral(" AS tid)");
    }
    return QStringLiteral("UPDATE ") + name_ + QStringLiteral(" SET ")
           + assignments.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + where;
}

QString RecordTable::insertStatement(const std::map<int, QVariant>& columns) const
{
    QStringList names;
    QStringList values;
    for (const auto& [column, value] : columns) {
        names << db_.driver()->escapeIdentifier(columnNames_[column], QSqlDriver::FieldName);
        values << literal(column, value);
    }
    return QStringLiteral("INSERT INTO ") + name_ + QStringLiteral(" (")
           + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
           + values.join(QStringLiteral(", ")) + u')';
}

} // namespace quell
