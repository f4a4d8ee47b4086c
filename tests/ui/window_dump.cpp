// window_dump OUTDIR: drives the main window offscreen through a fixed set of flights and writes
// what it shows into OUTDIR — the three views after each run and after its replay, a grab of
// the whole window, every caption, field text and log line — so that two builds can be compared
// byte for byte (scripts/window-golden). The computing time's digits are masked: they are the
// machine's.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QWidget>
#include <cstdio>
#include <string>
#include <vector>

#include "recording_dialogs.hpp"
#include "ui/Unit1.hpp"
#include "ui/start_options.hpp"

namespace {

struct Flight {
  const char* name;
  std::vector<std::string> args;  // the window's command line
};

// The flights of scripts/golden, started from the window's command line.
const std::vector<Flight> kFlights = {
    {"default", {}},
    {"day1", {"--days", "1"}},
    {"day10", {"--days", "10"}},
    {"brake02", {"--brake", "0.2", "--brake-hours", "70"}},
    {"brake0", {"--brake", "0", "--brake-hours", "66"}},
    {"radial", {"--speed", "2.7", "--angle", "0", "--days", "3"}},
    {"zero", {"--days", "0"}},
    {"edges", {"--speed", "3.3", "--angle", "360", "--days", "15"}},
    {"graze", {"--angle", "226.01497", "--days", "4"}},
};

// Everything the window writes in its controls, one line each.
QString ControlTexts(const orvask::TForm1& form) {
  QString text = QStringLiteral("title=") + form.windowTitle() + QLatin1Char('\n');
  for (const QLabel* label : form.findChildren<QLabel*>()) {
    text += label->objectName() + QLatin1Char('=') +
            QString(label->text()).replace(QLatin1Char('\n'), QStringLiteral("\\n")) +
            QStringLiteral(" @") + QString::number(label->x()) + QLatin1Char(',') +
            QString::number(label->y()) + QLatin1Char(' ') + QString::number(label->width()) +
            QLatin1Char('x') + QString::number(label->height()) +
            (label->isVisibleTo(&form) ? QString() : QStringLiteral(" hidden")) + QLatin1Char('\n');
  }
  for (const QLineEdit* edit : form.findChildren<QLineEdit*>())
    text += edit->objectName() + QLatin1Char('=') + edit->text() + QLatin1Char('\n');
  for (const QPlainTextEdit* memo : form.findChildren<QPlainTextEdit*>()) {
    if (memo->objectName() == QStringLiteral("Memo1"))
      text += QStringLiteral("Memo1:\n") + memo->toPlainText() + QLatin1Char('\n');
  }
  return text;
}

// The computing time's digits, which differ from run to run, as in a fresh window.
void MaskComputingTime(orvask::TForm1& form) {
  QLabel* label = form.controls().Lb_Rechzeit;
  label->setText(
      label->text().replace(QRegularExpression(QStringLiteral("\\d")), QStringLiteral("0")));
}

bool Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool Dump(const QDir& out, const QString& stage, orvask::TForm1& form) {
  const orvask::ViewSurfaces& v = form.views();
  MaskComputingTime(form);
  return v.transfer.image().save(out.filePath(stage + QStringLiteral(".transfer.png"))) &&
         v.moon.image().save(out.filePath(stage + QStringLiteral(".moon.png"))) &&
         v.earth.image().save(out.filePath(stage + QStringLiteral(".earth.png"))) &&
         form.grab().toImage().save(out.filePath(stage + QStringLiteral(".window.png"))) &&
         Write(out.filePath(stage + QStringLiteral(".texts")), ControlTexts(form).toUtf8());
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_dump OUTDIR\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  const QDir out(QString::fromLocal8Bit(argv[1]));
  if (!out.mkpath(QStringLiteral(".")))
    return 2;
  bool ok = true;
  for (const char* locale : {"de", "C"}) {
    QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
    for (const Flight& f : kFlights) {
      orvask::RecordingDialogs dialogs;
      orvask::TForm1 form(dialogs);
      orvask::ApplyWindowOptions(orvask::ParseWindowOptions(f.args), form);
      form.show();
      const QString stem =
          QString::fromLatin1(locale) + QLatin1Char('.') + QString::fromLatin1(f.name);
      if (f.args.empty())
        ok = Dump(out, stem + QStringLiteral(".start"), form) && ok;
      form.Lb_GOClick();
      ok = Dump(out, stem + QStringLiteral(".run"), form) && ok;
      form.Lb_GoAnimClick();
      while (form.controls().Timer1->isActive())
        form.Timer1Timer();
      ok = Dump(out, stem + QStringLiteral(".replay"), form) && ok;
      for (const auto& e : dialogs.errors)
        ok = Write(out.filePath(stem + QStringLiteral(".errors")), e.text.toUtf8()) && ok;
    }
  }
  return ok ? 0 : 1;
}
