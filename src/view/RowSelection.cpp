/*
 * Converts between row indexes and 1-based line numbers and joins rows into text, all by scanning
 * the rows' words, whose DIFF_NUM_MASK bits hold the line number.
 */
#include "RowSelection.h"

#include "DiffLines.h"

int RowLine(const TDiffLines &Rows, int Row, TLineNumbering Numbering)
{
    const quint32 Word = Rows.Word(Row);
    const int LineNum = int(Word & DIFF_NUM_MASK);
    if (Numbering == TLineNumbering::SideText)
        return LineNum != 0 ? LineNum : Word == 0 ? Row + 1 : 0;
    if (LineNum == 0)
        return 0;
    int Line = 0;
    for (int R = 0; R <= Row; ++R)
        if ((Rows.Word(R) & DIFF_NUM_MASK) != 0)
            ++Line;
    return Line;
}

int LineRow(const TDiffLines &Rows, int Line, TLineNumbering Numbering)
{
    if (Line < 1)
        return -1;
    int Seen = 0;
    for (int R = 0; R < Rows.Count(); ++R) {
        const quint32 Word = Rows.Word(R);
        const int LineNum = int(Word & DIFF_NUM_MASK);
        if (Numbering == TLineNumbering::MergedText) {
            if (LineNum != 0 && ++Seen == Line)
                return R;
        } else if ((LineNum != 0 ? LineNum : Word == 0 ? R + 1 : 0) == Line) {
            return R;
        }
    }
    return -1;
}

QString RowsText(const TDiffLines &Rows, int First, int End, TLineNumbering Numbering)
{
    First = std::max(First, 0);
    End = std::min(End, Rows.Count());
    QString Text;
    bool Any = false;
    for (int R = First; R < End; ++R) {
        const quint32 Word = Rows.Word(R);
        // A filler row is no line of the text, whichever way the view numbers its lines.
        const bool Filler = (Word & DIFF_NUM_MASK) == 0 &&
                            (Numbering == TLineNumbering::MergedText || Word != 0);
        if (Filler)
            continue;
        // Testing Any, not Text, keeps a leading empty line: rows "" and "a" give LF, then "a".
        if (Any)
            Text += QLatin1Char('\n');
        Any = true;
        Text += Rows.Text(R).ToString();
    }
    return Text;
}
