#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow cWindow;
  cWindow.setWindowTitle("Untitled");
  cWindow.resize(1024, 700);
  cWindow.show();
  return app.exec();
}
