// The baseline of the start-up comparison: the least a Qt 6 Widgets program
// does to put a window of the calculator's size on the screen.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("empty"));
  window.resize(481, 410);
  window.show();
  return app.exec();
}
