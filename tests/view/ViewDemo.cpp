// A small host for looking at one difference view by eye: coloured, numbered rows with
// fillers and a focus block. With a file name as argument it saves a screenshot of the
// window once shown and quits; without, it stays open.
#include "DiffControl.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication App(argc, argv);
    TDiffControl View;
    View.setWindowTitle(QStringLiteral("Difference view"));
    View.setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
    View.SetColor(1, QColor(0xA6, 0xF0, 0xA6));
    View.SetColor(2, QColor(0xB4, 0xC8, 0xFF));
    View.SetColor(3, QColor(0xFF, 0xB4, 0xB4));
    View.SetMaxLineNum(1234);
    View.resize(560, 300);

    struct Row
    {
        const char *Text;
        int Colour;
    } Rows[] = {
        {"#include <stdio.h>", 0},        {"", 0},
        {"int main(void)", 0},            {"{", 0},
        {"    int count = 0;", 2},        {"    int total = 0;", 2},
        {"", 1},                          {"", 1},
        {"    for (;;) {", 0},            {"        count++;", 0},
        {"        if (count > 10)", 3},   {"            break;", 3},
        {"    }", 0},                     {"    printf(\"%d\\n\", count);", 0},
        {"    return 0;", 0},             {"}", 0},
    };
    int LineNum = 0;
    {
        TDiffLinesUpdate Bracket(View.Lines());
        for (const Row &R : Rows) {
            const bool Filler = R.Colour == 1;
            View.Lines().AddLineInfo(QString::fromUtf8(R.Text), Filler ? 0 : ++LineNum,
                                     quint32(R.Colour));
        }
    }
    View.SetUseFocusRect(true);
    View.show();
    View.activateWindow();
    View.setFocus();
    View.SetFocusStart(10);

    if (argc > 1) {
        const QString File = QString::fromLocal8Bit(argv[1]);
        QTimer::singleShot(500, &View, [&View, File] {
            View.grab().save(File);
            QApplication::quit();
        });
    }
    return App.exec();
}
