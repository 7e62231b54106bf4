// Files that differ only in two lines whose fingerprints coincide: a person sees the line
// as modified, in texts, with an option on and in binary files.
#include "WindowFixture.h"

#include "CollidingLines.h"

TEST_F(WindowTest, LinesThatShareAFingerprintShowAsModified)
{
    const auto [x, y] = CollidingLines();
    const auto [bx, by] = CollidingByteLines();
    const QByteArray nul("a\0\n", 3); // a NUL makes the file binary
    const struct {
        const char *name;
        QByteArray one, two;
        bool ignoreCase;
        QString status;
        QStringList rows1, rows2;
    } cases[] = {
        {"texts",
         "a\n" + x.toUtf8() + "\nb\n",
         "a\n" + y.toUtf8() + "\nb\n",
         false,
         "  Changes: 1 ",
         {"a|1|0", x + "|2|2", "b|3|0"},
         {"a|1|0", y + "|2|2", "b|3|0"}},
        {"case ignored",
         "A\n" + x.toUtf8() + "\n",
         "a\n" + y.toUtf8() + "\n",
         true,
         "  Changes: 1   (Case Ignored)",
         {"A|1|0", x + "|2|2"},
         {"a|1|0", y + "|2|2"}},
        {"binary files",
         nul + bx + "\n",
         nul + by + "\n",
         false,
         "  Changes: 1 ",
         {"a\u2400|1|0", bx + "|2|2"},
         {"a\u2400|1|0", by + "|2|2"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Open(1, WriteFile("one.txt", c.one));
        Open(2, WriteFile("two.txt", c.two));
        if (A().actIgnoreCase->isChecked() != c.ignoreCase) {
            ASSERT_TRUE(Run(A().actIgnoreCase));
        }
        ASSERT_TRUE(Run(A().actCompare));
        EXPECT_EQ(Status(), c.status);
        EXPECT_EQ(Rows(1), c.rows1);
        EXPECT_EQ(Rows(2), c.rows2);
    }
}
