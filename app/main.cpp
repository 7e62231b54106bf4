// Dravlin's entry point: the comparison window is the main window; the program ends when
// it closes. No command-line arguments are read.
#include "AppErrors.h"
#include "LxSharedImages.h"
#include "ZurediViveForm.h"

int main(int argc, char **argv)
{
    TLxApplication app(argc, argv);
    QApplication::setApplicationName("Dravlin");
    // Lets Wayland desktops match the window to its menu entry.
    QGuiApplication::setDesktopFileName("dravlin");
    int result = 0;
    RunGuarded([&] {
        TLxZurediViveForm form;
        dmLxSharedImages();
        form.show();
        result = app.exec();
    });
    return result;
}
