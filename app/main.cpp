#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Dravlin");
    window.resize(752, 480);
    window.show();
    return app.exec();
}
