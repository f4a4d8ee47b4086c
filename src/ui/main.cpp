#include <QApplication>

#include "ui/Unit1.hpp"
#include "ui/dialogs.hpp"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  orvask::MessageBoxDialogs dialogs;
  orvask::TForm1 form(dialogs);
  form.show();
  form.activateWindow();  // also without a window manager that would activate it
  return QApplication::exec();
}
