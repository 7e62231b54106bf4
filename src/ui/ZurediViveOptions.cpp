// The options the window keeps between runs: colours, font, start folders, switches,
// recent files, and the geometry written at close (never read: the window opens centred).
#include "ZurediViveForm.h"

#include "ActionList.h"
#include "DiffControl.h"
#include "LineChanges.h"
#include "LxCommonGui.h"
#include "LxIniFile.h"
#include "LxToolIniFile.h"
#include "ThreeWayRows.h"

#include <QActionGroup>
#include <QMenu>

namespace {

// Passed with each single value read or written below, so loading and saving must both use it to
// meet at the same keys.
const QString Root;
// Indexed by the same line colour number that SetColor and GetColor take. Entry 0 has no key, so
// the loops over this table run from 1 to 3; starting at 0 would hand a null name to the store.
const char *const ColorIdents[4] = {nullptr, "AddColor", "ModColor", "DelColor"};
// Laid out as blue, green, red from the high byte down, like the conflict colour below: 0x000FD70F
// is red 15, green 215, blue 15, and 0x00FF8080 is red 128, green 128, blue 255.
const TLxColor DefaultColors[4] = {0, 0x000FD70F, 0x00FF8080, 0x00CF98FF};
// Conflicts of a three-way merge: an orange none of the line colours comes near.
const char *const ConflictColorIdent = "ConflictColor";
const TLxColor DefaultConflictColor = 0x0050B4FF; // red 255, green 180, blue 80
// Tab stops every this many average character widths, as terminals and most editors set.
constexpr int DefaultTabWidth = 8;

} // namespace

// Has to run before LoadOptions, which checks entries of the menu and the action made here.
void TLxZurediViveForm::CreateViewOptions(QMenu *Options)
{
    mnuTabWidth = Options->addMenu("&Tab Width");
    mnuTabWidth->setObjectName("mnuTabWidth");
    // The group is exclusive by default, so checking one width unchecks the one before.
    auto *widths = new QActionGroup(mnuTabWidth);
    for (int columns = 1; columns <= 16; ++columns) {
        QAction *width = mnuTabWidth->addAction(QString::number(columns));
        width->setObjectName(QStringLiteral("actTabWidth%1").arg(columns));
        width->setCheckable(true);
        width->setChecked(columns == DefaultTabWidth);
        widths->addAction(width);
        // Connected to triggered, which setChecked does not emit: SetTabWidth can check an entry
        // without being called again from here.
        connect(width, &QAction::triggered, this, [this, columns] { SetTabWidth(columns); });
    }
    actShowWhitespace = Options->addAction("Show &Whitespace");
    actShowWhitespace->setObjectName("actShowWhitespace");
    actShowWhitespace->setCheckable(true);
    // Connected to toggled, which setChecked does emit on a change, so a stored setting checked in
    // LoadOptions reaches the views by this same path.
    connect(actShowWhitespace, &QAction::toggled, this, [this](bool on) {
        for (TDiffControl *view : TextViews())
            view->SetShowWhitespace(on);
    });
}

void TLxZurediViveForm::SetTabWidth(int Columns)
{
    // The width may come from the settings store, not just the menu: a stored 40 becomes 16 and a
    // stored 0 becomes 1, so a menu entry exists for the result.
    Columns = std::clamp(Columns, 1, 16);
    for (TDiffControl *view : TextViews())
        view->SetTabWidth(Columns);
    if (QAction *width = mnuTabWidth->findChild<QAction *>(
            QStringLiteral("actTabWidth%1").arg(Columns), Qt::FindDirectChildrenOnly))
        width->setChecked(true);
}

// Colours and font are first read into DiffControl1, then copied from it to the other views
// further down.
void TLxZurediViveForm::LoadOptions()
{
    TLxIniFile ini(IniFile1.get(), false);
    for (int i = 1; i <= 3; ++i)
        DiffControl1->SetColor(
            i, LxColorToQColor(ini.ReadColor(Root, ColorIdents[i], DefaultColors[i])));
    ViewFont = LxDefaultGuiFont();
    ini.ReadFont(Root, "Font", ViewFont);
    DiffControl1->setFont(LxFontToQFont(ViewFont));
    InitialDir1 = ini.ReadString(Root, "InitialDir", QString());
    InitialDir2 = ini.ReadString(Root, "InitialDir2", QString());
    Actions->actSplitHorizontally->setChecked(ini.ReadBool(Root, "Horizontal", false));
    Actions->actIgnoreBlanks->setChecked(ini.ReadBool(Root, "IgnoreBlanks", false));
    Actions->actIgnoreCase->setChecked(ini.ReadBool(Root, "IgnoreCase", false));
    Actions->actShowDiffOnly->setChecked(ini.ReadBool(Root, "ShowDiffOnly", false));
    Actions->actWithinLines->setChecked(ini.ReadBool(Root, "HighlightWithinLines", false));
    // Set outright from the action's state, since setChecked emits no signal when the stored value
    // equals the current one.
    fLineChanges->SetEnabled(Actions->actWithinLines->isChecked());
    DiffControl1->SetColor(csThreeWayConflict,
                           LxColorToQColor(ini.ReadColor(Root, ConflictColorIdent,
                                                         DefaultConflictColor)));
    ini.ReadStrings("History1", History1);
    ini.ReadStrings("History2", History2);
    SetSplitHorizontally(Actions->actSplitHorizontally->isChecked());

    for (TDiffControl *view : TextViews())
        view->setFont(DiffControl1->font());
    for (int i = 1; i <= 3; ++i)
        SetLineColor(i, DiffControl1->GetColor(i));
    SetLineColor(csThreeWayConflict, DiffControl1->GetColor(csThreeWayConflict));
    SetTabWidth(ini.ReadInteger(Root, "TabWidth", DefaultTabWidth));
    actShowWhitespace->setChecked(ini.ReadBool(Root, "ShowWhitespace", false));
}

void TLxZurediViveForm::SaveOptions()
{
    // One transaction: one sync of the disk for the whole close, however long the recent
    // lists, and a close that fails half way leaves the store as it was.
    TLxRegistryWrites writes(IniFile1->Backend());
    TLxIniFile ini(IniFile1.get(), false);
    // A maximized, minimized or full screen window leaves the stored geometry untouched, so its
    // size does not replace that of the normal window.
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) {
        const QRect frame = frameGeometry();
        ini.WriteInteger(Root, "Left", frame.x());
        ini.WriteInteger(Root, "Top", frame.y());
        ini.WriteInteger(Root, "Width", frame.width());
        ini.WriteInteger(Root, "Height", frame.height());
    }
    for (int i = 1; i <= 3; ++i)
        ini.WriteColor(Root, ColorIdents[i], LxQColorToColor(DiffControl1->GetColor(i)));
    ini.WriteFont(Root, "Font", ViewFont);
    ini.WriteString(Root, "InitialDir", InitialDir1);
    ini.WriteString(Root, "InitialDir2", InitialDir2);
    ini.WriteBool(Root, "Horizontal", Actions->actSplitHorizontally->isChecked());
    ini.WriteBool(Root, "IgnoreBlanks", Actions->actIgnoreBlanks->isChecked());
    ini.WriteBool(Root, "IgnoreCase", Actions->actIgnoreCase->isChecked());
    ini.WriteBool(Root, "ShowDiffOnly", Actions->actShowDiffOnly->isChecked());
    ini.WriteBool(Root, "HighlightWithinLines", Actions->actWithinLines->isChecked());
    ini.WriteColor(Root, ConflictColorIdent,
                   LxQColorToColor(DiffControl1->GetColor(csThreeWayConflict)));
    // One view's width stands for the whole window, because SetTabWidth gives the same value to
    // each view in TextViews.
    ini.WriteInteger(Root, "TabWidth", DiffControl1->TabWidth());
    ini.WriteBool(Root, "ShowWhitespace", actShowWhitespace->isChecked());
    ini.WriteStrings("History1", History1);
    ini.WriteStrings("History2", History2);
    // Must stay last: an exception from a write above skips it, and the transaction ends
    // uncommitted.
    writes.commit();
}
