// The settings file in bad shape: damaged, cut short, of another program, locked by another
// instance, read-only, or its folder impossible to create. The window always starts and
// closes; a file it cannot use is set aside whole, never deleted or overwritten.
#include "E2EFixture.h"

#include "LxSqliteRegistry.h"

#include <QRegularExpression>
#include <iostream>
#include <sqlite3.h>

using namespace e2e;

namespace {

const QString Key = QStringLiteral("Software\\Quillon\\Brevane\\Dravlin");

// A second connection to the settings file, as another running instance holds it.
class TOtherInstance
{
public:
    explicit TOtherInstance(const QString &path)
    {
        EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &fDb), SQLITE_OK);
    }
    ~TOtherInstance() { sqlite3_close(fDb); }
    void Exec(const char *sql)
    {
        char *error = nullptr;
        EXPECT_EQ(sqlite3_exec(fDb, sql, nullptr, nullptr, &error), SQLITE_OK)
            << sql << ": " << (error ? error : "");
        sqlite3_free(error);
    }

private:
    sqlite3 *fDb = nullptr;
};

} // namespace

class SettingsFault : public E2ETest
{
protected:
    // A first run that leaves something in the store: ignore case on, one recent file.
    void StoreADay()
    {
        StartWindow();
        recent = work.filePath("notes.txt");
        WriteBytes(recent, "a note\n");
        View(1)->setFocus();
        OpenWithKeys(1, recent);
        Key(Qt::Key_I, Qt::ControlModifier);
        ASSERT_TRUE(A().actIgnoreCase->isChecked());
        EndProgram();
        ASSERT_TRUE(dialogs.boxes.empty());
    }
    // What the day left behind is there.
    void ExpectTheDay()
    {
        EXPECT_TRUE(A().actIgnoreCase->isChecked());
        EXPECT_EQ(form->History1, QStringList{recent});
    }
    void ExpectDefaults()
    {
        EXPECT_FALSE(A().actIgnoreCase->isChecked());
        EXPECT_TRUE(form->History1.isEmpty());
    }

    QString recent;
};

TEST_F(SettingsFault, UnusableFileIsSetAsideAndDefaultsServe)
{
    const struct
    {
        const char *name;
        std::function<void(const QString &path)> spoil;
    } cases[] = {
        {"damaged",
         [](const QString &p) { WriteBytes(p, QByteArray(4096, 'x').prepend("not a database")); }},
        {"cut short",
         [](const QString &p) {
             QFile f(p);
             ASSERT_TRUE(f.resize(f.size() / 2));
         }},
        {"another program's database",
         [](const QString &p) {
             QFile::remove(p);
             TOtherInstance other(p);
             other.Exec("CREATE TABLE invoices(id INTEGER, total REAL);"
                        "INSERT INTO invoices VALUES(1, 9.5);");
         }},
        {"our store without its values table",
         [](const QString &p) {
             TOtherInstance other(p);
             other.Exec("DROP TABLE reg_values;");
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(SettingsPath());
        StoreADay();
        c.spoil(SettingsPath());
        const QByteArray spoilt = ReadBytes(SettingsPath());

        StartWindow();
        ExpectDefaults();
        static const QRegularExpression notice(
            "^The settings file could not be read and was moved to (.+)\\. "
            "Default settings are used\\.$");
        const QRegularExpressionMatch m = notice.match(Status());
        ASSERT_TRUE(m.hasMatch()) << Status().toStdString();
        const QString aside = m.captured(1);
        EXPECT_TRUE(aside.startsWith(SettingsPath() + ".corrupt-")) << aside.toStdString();
        EXPECT_EQ(ReadBytes(aside), spoilt);

        // The fresh file keeps what this run changes.
        Key(Qt::Key_B, Qt::ControlModifier);
        EndProgram();
        StartWindow();
        EXPECT_EQ(Status(), "");
        EXPECT_TRUE(A().actIgnoreBlanks->isChecked());
        EXPECT_FALSE(A().actIgnoreCase->isChecked());
        EndProgram();
        EXPECT_EQ(ReadBytes(aside), spoilt);
        EXPECT_TRUE(dialogs.boxes.empty());
        QFile::remove(aside);
    }
}

TEST_F(SettingsFault, ConfigFolderThatCannotBeCreated)
{
    const QString blocker = work.filePath("config-is-a-file");
    WriteBytes(blocker, "in the way\n");
    UseConfigHome(blocker + "/config");
    StartWindow();
    ExpectDefaults();
    EXPECT_EQ(Status(), QString("The folder %1 cannot be created. Settings changed now will not "
                                "be kept after the program ends.")
                            .arg(blocker + "/config/Dravlin"));
    // Working and closing go on as usual; the settings last until the end of the run. Any
    // later status text (a comparison's) replaces the notice, so the close says it again.
    Key(Qt::Key_I, Qt::ControlModifier);
    EndProgram();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].title, "Dravlin");
    EXPECT_EQ(dialogs.boxes[0].text, QString("The folder %1 cannot be created. Settings changed "
                                             "now will not be kept after the program ends.")
                                         .arg(blocker + "/config/Dravlin"));
    EXPECT_EQ(ReadBytes(blocker), "in the way\n");
    StartWindow();
    ExpectDefaults();
}

TEST_F(SettingsFault, LockedByAnotherInstance)
{
    StoreADay();
    {
        // Another instance is in the middle of writing. A short wait keeps the test quick;
        // the program waits the same way, only longer.
        TOtherInstance other(SettingsPath());
        other.Exec("BEGIN EXCLUSIVE; UPDATE reg_values SET data = data WHERE 0;");
        SetLxRegistry(std::make_shared<TLxSqliteRegistry>(SettingsPath(), 50));
        StartWindow();
        ExpectTheDay(); // reading goes on while the other one writes
        EXPECT_EQ(Status(), "");
        Key(Qt::Key_B, Qt::ControlModifier);
        Key(Qt::Key_F4, Qt::ControlModifier);
        EXPECT_FALSE(form->isVisible()) << "the window closes all the same";
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].title, "Dravlin");
        EXPECT_EQ(dialogs.boxes[0].text,
                  QString("The settings file %1 is in use by another program.").arg(SettingsPath()));
        EndProgram();
        other.Exec("COMMIT");
    }
    // Nothing was half written: the next start finds the day before, without a notice.
    StartWindow();
    EXPECT_EQ(Status(), "");
    ExpectTheDay();
    EXPECT_FALSE(A().actIgnoreBlanks->isChecked());
    EndProgram();
}

TEST_F(SettingsFault, ReadOnlyFile)
{
    if (RunningAsRoot()) {
        std::cout << "[  SKIPPED ] root writes any file\n";
        return;
    }
    StoreADay();
    ASSERT_TRUE(QFile::setPermissions(SettingsPath(), QFile::ReadOwner));
    const QByteArray before = ReadBytes(SettingsPath());
    // The stored options are read; the first write at close says why it cannot be kept.
    StartWindow();
    EXPECT_EQ(Status(), "");
    ExpectTheDay();
    Key(Qt::Key_B, Qt::ControlModifier);
    EndProgram();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].title, "Dravlin");
    EXPECT_EQ(dialogs.boxes[0].text,
              QString("The settings file %1 cannot be used: attempt to write a readonly "
                      "database.")
                  .arg(SettingsPath()));
    EXPECT_EQ(ReadBytes(SettingsPath()), before);
    StartWindow();
    ExpectTheDay();
    EXPECT_FALSE(A().actIgnoreBlanks->isChecked());
}
