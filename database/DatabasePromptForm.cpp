#include "database/DatabasePromptForm.h"

#include "client/Dialogs.h"

#include <QApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <cstdio>

namespace quell {

namespace {

template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

TDatabasePromptForm::TDatabasePromptForm(QWidget* parent)
    : QDialog(parent, Qt::Tool), ledDBName_(named(new QLineEdit(this), "ledDBName"))
{
    setObjectName(QStringLiteral("DatabasePromptForm"));
    setWindowTitle(QApplication::applicationDisplayName());
    auto* label = named(new QLabel(QStringLiteral("Naziv baze"), this), "ledDBNameLabel");
    label->setBuddy(ledDBName_);
    ledDBName_->setMinimumWidth(420);
    ledDBName_->setToolTip(QStringLiteral("SQLite fajl (*.db) ili adresa servera: "
                                          "postgresql://korisnik:lozinka@host:port/baza"));
    auto* buttonPath = named(new QPushButton(QStringLiteral("..."), this), "ButtonPath");
    buttonPath->setFixedWidth(32);
    auto* buttonCancel = named(new QPushButton(QStringLiteral("Otkazi"), this), "ButtonCancel");
    auto* buttonOK = named(new QPushButton(QStringLiteral("Spoji "), this), "ButtonOK");
    buttonOK->setDefault(true);

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(ledDBName_, 1);
    pathRow->addWidget(buttonPath);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(buttonCancel);
    buttons->addWidget(buttonOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(pathRow);
    layout->addLayout(buttons);

    connect(buttonPath, &QPushButton::clicked, this, &TDatabasePromptForm::ButtonPathClick);
    connect(buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(buttonOK, &QPushButton::clicked, this, &TDatabasePromptForm::ButtonOKClick);

    adjustSize();
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TDatabasePromptForm::ButtonPathClick()
{
    Dialogs::FileRequest request;
    request.filter = QStringLiteral("Baza podataka (SQLite)|*.db;*.sqlite;*.sqlite3|"
                                    "Access file|*.mdb|Svi fajlovi|*");
    request.fileName = ledDBName_->text();
    request.folder = QFileInfo(ledDBName_->text()).absolutePath();
    const QString chosen = Dialogs::instance().openFileName(request, this);
    if (chosen.isEmpty())
        return;
    const QString suffix = QFileInfo(chosen).suffix().toLower();
    if (suffix == QLatin1String("mdb") || suffix == QLatin1String("accdb")) {
        Dialogs::instance().message(
            Dialogs::Kind::Warning,
            QStringLiteral("Access baze (*.%1) ovaj program ne otvara.\r\nIzaberite SQLite fajl "
                           "(*.db) ili upišite adresu PostgreSQL servera "
                           "(postgresql://korisnik:lozinka@host:port/baza).")
                .arg(suffix),
            this, {});
        return;
    }
    ledDBName_->setText(chosen);
}

void TDatabasePromptForm::ButtonOKClick()
{
    if (ledDBName_->text().trimmed().isEmpty()) {
        Dialogs::instance().message(Dialogs::Kind::Warning,
                                    QStringLiteral("Morate uneti korektnu putanju i naziv baze."),
                                    this, {});
        return;
    }
    accept();
}

bool PromptDatabasePath(QString& path, QWidget* parent)
{
    if (qEnvironmentVariable("QUELL_NONINTERACTIVE") == QLatin1String("1"))
        return false;
    TDatabasePromptForm form(parent);
    form.ledDBName()->setText(path);
    if (form.exec() != QDialog::Accepted)
        return false;
    path = form.ledDBName()->text().trimmed();
    return true;
}

} // namespace quell
