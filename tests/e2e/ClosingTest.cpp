// Closing the window while the block editor is open over it (the session ends, or another
// program asks the window to close): the options are stored once, nothing crashes when the
// editor comes back, and the window's work ends cleanly. Storing them is one transaction.
#include "E2EFixture.h"

#include "LxMemoryRegistry.h"
#include "LxToolIniFile.h"

#include <QTimer>

using namespace e2e;

TEST_F(E2ETest, ClosingWhileTheBlockEditorIsOpen)
{
    const struct
    {
        const char *name;
        bool ok; // how the editor is left after the window has closed
    } cases[] = {{"editor cancelled", false}, {"editor saved", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StartWindow();
        clipboard = "a\nb\nc";
        form->ClipboardHasText = true;
        ASSERT_TRUE(Run(A().actPaste1));
        clipboard = "a\nx\nc";
        ASSERT_TRUE(Run(A().actPaste2));
        View(1)->setFocus();
        Key(Qt::Key_F9);
        Key(Qt::Key_B, Qt::ControlModifier); // something to store
        ASSERT_TRUE(Run(A().actMergeFromFile1));

        bool closedWhileOpen = false;
        form->ExecDialog = [&](QDialog &d) {
            auto &editor = static_cast<TLxDiffEditorForm &>(d);
            QTimer::singleShot(0, &d, [&] {
                form->close();
                closedWhileOpen = !form->isVisible() && d.isVisible();
                QTest::keyClicks(editor.Memo, "typed");
                if (c.ok)
                    QTest::keyClick(editor.Memo, Qt::Key_Return, Qt::ControlModifier);
                else
                    QTest::keyClick(editor.Memo, Qt::Key_Escape);
            });
            return d.exec(); // the real modal loop
        };
        DoubleClick(3, 1);
        EXPECT_TRUE(closedWhileOpen);
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(Merged(), c.ok ? QStringList({"a", "typedb", "c"}) : QStringList({"a", "b", "c"}));
        EXPECT_TRUE(dialogs.boxes.empty());
        EndProgram(); // a second close stores nothing twice and frees everything

        StartWindow();
        EXPECT_TRUE(A().actIgnoreBlanks->isChecked());
        Key(Qt::Key_B, Qt::ControlModifier);
        EndProgram();
    }
}

namespace {

// The settings store under the window, noting each write and where transactions begin
// and end.
class TRecordingRegistry : public TLxMemoryRegistry
{
public:
    QStringList log;

    void createKey(const QString &key) override
    {
        log << "key " + key;
        TLxMemoryRegistry::createKey(key);
    }
    void writeString(const QString &key, const QString &name, const QString &value) override
    {
        log << "write " + name;
        TLxMemoryRegistry::writeString(key, name, value);
    }
    void writeDWord(const QString &key, const QString &name, uint32_t value) override
    {
        log << "write " + name;
        TLxMemoryRegistry::writeDWord(key, name, value);
    }
    bool deleteValue(const QString &key, const QString &name) override
    {
        log << "delete " + name;
        return TLxMemoryRegistry::deleteValue(key, name);
    }
    void beginWrites() override { log << "begin"; }
    void commitWrites() override { log << "commit"; }
    void rollbackWrites() noexcept override { log << "rollback"; }
};

} // namespace

TEST_F(E2ETest, ClosingWritesEveryValueInOneTransaction)
{
    auto store = std::make_shared<TRecordingRegistry>();
    SetLxRegistry(store);
    StartWindow();
    const QString file = work.filePath("notes.txt");
    WriteBytes(file, "a note\n");
    View(1)->setFocus();
    OpenWithKeys(1, file);
    Key(Qt::Key_I, Qt::ControlModifier);
    store->log.clear();
    form->close();

    ASSERT_GE(store->log.size(), 3);
    EXPECT_EQ(store->log.first(), "begin");
    EXPECT_EQ(store->log.last(), "commit");
    EXPECT_EQ(store->log.count("begin"), 1);
    EXPECT_EQ(store->log.count("commit"), 1);
    EXPECT_EQ(store->log.count("rollback"), 0);
    // What is written is what the options are, the defaults rule as ever.
    EXPECT_TRUE(store->log.contains("write IgnoreCase"));
    EXPECT_FALSE(store->log.contains("write IgnoreBlanks"));
    const auto ignoreCase = store->readValue(csLxDravlinKey, "IgnoreCase");
    ASSERT_TRUE(ignoreCase);
    EXPECT_EQ(ignoreCase->Str, "1");
    const auto item = store->readValue(csLxDravlinKey + "\\History1", "Item0");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Str, file);
    EXPECT_TRUE(dialogs.boxes.empty());
}
