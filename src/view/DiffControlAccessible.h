// What a screen reader finds in a difference view: a list whose items are the view's rows,
// read as a person would say them, with the view's current row as the selected and (while
// the view has the keyboard focus) focused item. Row items are made only when a client
// asks for one, so a text of a million lines costs nothing until it is read.
#pragma once

#include "AccessiblePart.h"

#include <QAccessibleWidget>

class TDiffControl;
class TDiffLines;

// The longest part of a row's text that is spoken; a longer row ends in "…".
constexpr int csSpokenRowChars = 1000;

// "Line 12, modified: count = 2;", "Line 40, added: ...", "Line 7: ..." for an unchanged
// row, "Missing line" for a filler. Rows of a text shown before any comparison carry no
// number; their line is their position. Prerequisites: 0 <= Row < Lines.Count().
QString AccessibleRowText(const TDiffLines &Lines, int Row);
// A count as it is read out: 1,000,000.
QString SpokenNumber(int Value);

// Makes QAccessible build the interfaces below for every TDiffControl; once per process.
void InstallDiffControlAccessibility();

class TDiffControlAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit TDiffControlAccessible(TDiffControl *View);

    TDiffControl *View() const;
    // How many row items clients have asked for since the rows last changed.
    int MadeRows() const { return fRows.Count(); }

    void *interface_cast(QAccessible::InterfaceType Type) override;
    int childCount() const override;
    QAccessibleInterface *child(int Index) const override;
    int indexOfChild(const QAccessibleInterface *Child) const override;
    QAccessibleInterface *childAt(int X, int Y) const override;
    QAccessibleInterface *focusChild() const override;

    // One column, one row per row of the view; the current row is the one selected.
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int Row, int Column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface *> selectedCells() const override;
    QString columnDescription(int) const override { return QString(); }
    QString rowDescription(int) const override { return QString(); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return selectedCellCount(); }
    int columnCount() const override { return 1; }
    int rowCount() const override { return childCount(); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int Row) const override;
    // The current row follows the keyboard, not the client.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override { fRows.Clear(); }

private:
    mutable TAccessibleParts fRows;
};
