#include "explorer/explorer_window.hpp"

#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

#include "analysis/state_table.hpp"
#include "assets/resources.hpp"
#include "explorer/cell_texts.hpp"
#include "explorer/map_view.hpp"
#include "run/number_text.hpp"
#include "run/simulation.hpp"
#include "run/start_parameters.hpp"
#include "ui/dialogs.hpp"
#include "ui/error_box.hpp"
#include "ui/image_view.hpp"

namespace orvask {
namespace {

constexpr int kPollMilliseconds = 40;
constexpr int kPollsPerDrawing = 6;

struct KindEntry {
  const char* caption;
  SweepMapKind kind;
};
constexpr KindEntry kKinds[] = {{"Ergebnis der Flüge", SweepMapKind::Outcome},
                                {"Engster Mondabstand", SweepMapKind::Moon},
                                {"Erdabstand bei der Rückkehr", SweepMapKind::Return},
                                {"Perigäumshöhe der Rückkehr", SweepMapKind::Perigee}};

QString Text(const std::string& s) {
  return QString::fromStdString(s);
}

QString Lines(const std::vector<std::string>& lines) {
  QString text;
  for (const std::string& line : lines) {
    if (!text.isEmpty())
      text += QLatin1Char('\n');
    text += Text(line);
  }
  return text;
}

// A view at its own size in a scroll area.
QScrollArea* Scrolled(ImageView* view, int size) {
  view->setFixedSize(size, size);
  auto* area = new QScrollArea;
  area->setWidget(view);
  area->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return area;
}

}  // namespace

ExplorerWindow::ExplorerWindow(Dialogs& dialogs, ExplorerWindowSetup setup)
    : dialogs_(dialogs),
      separator_(std::move(setup.separator)),
      timingFrom_(setup.timingFrom),
      flight_(nullptr) {
  setObjectName(QStringLiteral("Explorer"));
  setWindowTitle(QStringLiteral("Orvask – Karte der freien Rückkehr"));
  setWindowIcon(QIcon(QString::fromLatin1(kIconResource)));
  BuildLayout();

  FlightOptionTexts texts = DefaultFlightOptions(separator_);
  const SweepSettings settings = ReadFlightOptions(texts, separator_);
  days_->setText(Text(texts.days));
  brake_->setText(Text(texts.brake));
  brakeHours_->setText(Text(texts.brakeHours));
  explorer_ =
      std::make_unique<MapExplorer>(DefaultExplorerGrid(), settings, std::move(setup.sweep));
  flight_ = ShownFlight(explorer_->memo());

  const ParameterTexts defaults = DefaultParameterTexts(".");
  explorer_->Select({defaults[Index(Field::StartGeschw)], defaults[Index(Field::StartWinkel)]});
  ShowSelectedFlight();

  connect(&poll_, &QTimer::timeout, this, [this] { PollNow(); });
  poll_.start(kPollMilliseconds);
  ShowProgress();
  resize(1640, 960);
}

ExplorerWindow::~ExplorerWindow() = default;

QString ExplorerWindow::statusText() const {
  return status_->text();
}

QString ExplorerWindow::summaryText() const {
  return summary_->text();
}

void ExplorerWindow::BuildMap() {
  map_ = new MapView;
  map_->setObjectName(QStringLiteral("Karte"));
  map_->afterPaint = [this] { AfterMapPaint(); };
  connect(map_, &MapView::cellHovered, this, [this](std::optional<std::int64_t> c) { Hovered(c); });
  connect(map_, &MapView::cellClicked, this, [this](std::int64_t c) { Clicked(c); });
  connect(map_, &MapView::rectangleDragged, this, [this](std::int64_t a, std::int64_t b) {
    explorer_->Zoom(a, b);
    ShowPicture();
    ShowProgress();
  });
}

QLayout* ExplorerWindow::BuildMapBar() {
  kind_ = new QComboBox;
  for (const KindEntry& k : kKinds)
    kind_->addItem(QString::fromUtf8(k.caption));
  connect(kind_, &QComboBox::currentIndexChanged, this, [this](int i) {
    kindShown_ = kKinds[static_cast<std::size_t>(i)].kind;
    ShowPicture();
  });
  model_ = new QComboBox;
  model_->addItem(QStringLiteral("wie im Hauptfenster"));
  model_->addItem(QStringLiteral("physikalisch genau"));
  model_->setToolTip(QStringLiteral(
      "Wie im Hauptfenster: dessen Rechenschritt. Physikalisch genau: dieselben Gleichungen, "
      "auf Konvergenz gerechnet; die Karte zeigt dann den Bereich seiner Mondvorbeiflüge"));
  connect(model_, &QComboBox::currentIndexChanged, this, [this](int i) {
    explorer_->SetModel(i == 1 ? Model::Converged : Model::Designed);
    ShowPicture();
    ShowProgress();
    ShowSelectedFlight();
  });
  back_ = new QPushButton(QStringLiteral("Zurück"));
  back_->setToolTip(QStringLiteral("Zur Karte vor der letzten Vergrößerung"));
  connect(back_, &QPushButton::clicked, this, [this] {
    explorer_->Back();
    ShowPicture();
    ShowProgress();
  });
  cancel_ = new QPushButton(QStringLiteral("Abbrechen"));
  connect(cancel_, &QPushButton::clicked, this, [this] {
    if (explorer_->computing())
      explorer_->Cancel();
    else
      explorer_->Resume();
    ShowPicture();
    ShowProgress();
  });
  progress_ = new QProgressBar;
  progress_->setFormat(QStringLiteral("%v von %m Flügen"));

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Karte:")));
  top->addWidget(kind_);
  top->addWidget(new QLabel(QStringLiteral("Rechenmodell:")));
  top->addWidget(model_);
  top->addWidget(back_);
  top->addWidget(progress_, 1);
  top->addWidget(cancel_);
  return top;
}

QWidget* ExplorerWindow::BuildOptionFields() {
  days_ = new QLineEdit;
  brake_ = new QLineEdit;
  brakeHours_ = new QLineEdit;
  auto* options = new QGroupBox(QStringLiteral("FLUGDATEN FÜR ALLE FLÜGE"));
  auto* form = new QFormLayout(options);
  form->addRow(QStringLiteral("Flugdauer ( Tage ) ="), days_);
  form->addRow(QStringLiteral("Bremsfaktor = (0,0 -1,0)"), brake_);
  form->addRow(QStringLiteral("Bremsen ( Stunden seit Start ) ="), brakeHours_);
  for (QLineEdit* edit : {days_, brake_, brakeHours_}) {
    edit->setMinimumWidth(70);
    edit->setMaximumWidth(90);
    connect(edit, &QLineEdit::editingFinished, this, [this] { ApplyOptions(); });
  }
  return options;
}

QLayout* ExplorerWindow::BuildActions() {
  copy_ = new QPushButton(QStringLiteral("Werte kopieren"));
  copy_->setToolTip(
      QStringLiteral("Startgeschwindigkeit und Startwinkel der Auswahl, je eine Zeile"));
  connect(copy_, &QPushButton::clicked, this, [this] { CopyValues(); });
  find_ = new QPushButton(QStringLiteral("Freie Rückkehr suchen"));
  connect(find_, &QPushButton::clicked, this, [this] { FindFreeReturn(); });
  auto* actions = new QVBoxLayout;
  actions->addWidget(copy_);
  actions->addWidget(find_);
  actions->addStretch();
  return actions;
}

QWidget* ExplorerWindow::BuildViewTabs() {
  transfer_ = new ImageView;
  moon_ = new ImageView;
  auto* tabs = new QTabWidget;
  tabs->addTab(Scrolled(transfer_, kTransferViewSize), QStringLiteral("Ansicht Bahngrafik"));
  tabs->addTab(Scrolled(moon_, kMoonViewSize), QStringLiteral("Ansicht Mondnähe"));
  tabs->setMinimumWidth(kTransferViewSize + 30);  // the overview whole, beside the map
  tabs->setMaximumWidth(kTransferViewSize + 40);
  tabs->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  return tabs;
}

void ExplorerWindow::BuildLayout() {
  BuildMap();
  QLayout* top = BuildMapBar();
  status_ = new QLabel(QStringLiteral(" "));
  status_->setObjectName(QStringLiteral("Statuszeile"));
  QWidget* options = BuildOptionFields();
  QLayout* actions = BuildActions();
  summary_ = new QLabel;
  summary_->setObjectName(QStringLiteral("Zusammenfassung"));
  summary_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  // Map bar, map, status line and below them the options, actions and summary; the views right.
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(options);
  bottom->addLayout(actions);
  bottom->addSpacing(16);
  bottom->addWidget(summary_, 1);
  auto* left = new QVBoxLayout;
  left->addLayout(top);
  left->addWidget(map_, 1);
  left->addWidget(status_);
  left->addLayout(bottom);
  auto* all = new QHBoxLayout(this);
  all->addLayout(left, 1);
  all->addWidget(BuildViewTabs());
  setTabOrder(map_, kind_);
  map_->setFocus();
}

void ExplorerWindow::PollNow() {
  pictureBehind_ = explorer_->Poll() || pictureBehind_;
  // Drawn at once when the level changes or the map is done, else every few polls: the map
  // drawing takes its time from the workers.
  const std::optional<RefiningPicture>& picture = explorer_->picture();
  const std::int64_t stride = picture ? picture->stride : 0;
  const bool levelChanged = stride != strideShown_ || (picture && picture->complete);
  if (pictureBehind_ && (levelChanged || ++pollsSinceDrawing_ >= kPollsPerDrawing))
    ShowPicture();
  ShowProgress();
  if (finder_ && finder_->Finished())
    TakeFinderAnswer();
}

void ExplorerWindow::ShowPicture() {
  pictureBehind_ = false;
  pollsSinceDrawing_ = 0;
  const std::optional<RefiningPicture>& picture = explorer_->picture();
  strideShown_ = picture ? picture->stride : 0;
  if (!picture) {
    map_->ClearPicture();
    return;
  }
  const DrawingSurface surface = DrawSweepMap(picture->table, kindShown_);
  map_->SetPicture(surface.image(), picture->table.header.grid);
  ShowSelection();
}

void ExplorerWindow::ShowProgress() {
  progress_->setMaximum(static_cast<int>(explorer_->total()));
  progress_->setValue(static_cast<int>(explorer_->done()));
  back_->setEnabled(explorer_->canGoBack());
  cancel_->setEnabled(explorer_->computing() || explorer_->cancelled());
  cancel_->setText(explorer_->computing() || !explorer_->cancelled()
                       ? QStringLiteral("Abbrechen")
                       : QStringLiteral("Fortsetzen"));
  find_->setEnabled(!finder_);
  if (!explorer_->failure().empty())
    status_->setText(Text(explorer_->failure()));
}

void ExplorerWindow::ShowSelection() {
  map_->SetSelectedCell(explorer_->SelectedPictureCell());
}

void ExplorerWindow::Hovered(std::optional<std::int64_t> cell) {
  if (!cell || !explorer_->picture()) {
    status_->setText(QStringLiteral(" "));
    return;
  }
  const std::int64_t k = explorer_->GridIndexOfPicture(*cell);
  const std::optional<SweepRow>& row = explorer_->Row(k);
  if (row) {
    status_->setText(Text(CellFigures(*row, separator_)));
  } else {
    const GridPoint p = explorer_->grid().Point(k);
    status_->setText(Text(FieldSpeedText(p.speed, separator_) + " km/s, " +
                          FieldAngleText(p.angle, separator_) + "°: wird berechnet …"));
  }
}

void ExplorerWindow::Clicked(std::int64_t cell) {
  const GridPoint p = explorer_->grid().Point(explorer_->GridIndexOfPicture(cell));
  explorer_->Select({p.speed, p.angle});
  ShowSelection();
  ShowSelectedFlight();
}

void ExplorerWindow::ShowSelectedFlight() {
  const std::optional<StartValues>& values = explorer_->selected();
  if (!values)
    return;
  const SweepSettings settings = WithStart(explorer_->settings(), values->speed, values->angle);
  RunHandler(dialogs_, [&] {
    std::optional<SweepRow> row = explorer_->SelectedRow();
    if (!row) {
      Simulation sim;
      sim.memo = explorer_->memo();
      row = RunSweepPoint(sim, explorer_->settings(), {0, values->speed, values->angle});
    }
    summary_->setText(Lines(FlightSummary(*row, separator_)));
    flight_.Show(settings);
  });
  transfer_->setImage(&flight_.views().transfer.image());
  moon_->setImage(&flight_.views().moon.image());
  transfer_->update();
  moon_->update();
}

void ExplorerWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left:
      explorer_->MoveSelection(-1, 0);
      break;
    case Qt::Key_Right:
      explorer_->MoveSelection(1, 0);
      break;
    case Qt::Key_Up:
      explorer_->MoveSelection(0, 1);
      break;
    case Qt::Key_Down:
      explorer_->MoveSelection(0, -1);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      ShowSelectedFlight();
      return;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  ShowSelection();
  if (const std::optional<std::int64_t> cell = explorer_->SelectedPictureCell())
    Hovered(cell);
}

void ExplorerWindow::CopyValues() {
  const std::optional<StartValues>& values = explorer_->selected();
  if (!values)
    return;
  if (answer_ && answer_->speed == values->speed && answer_->angle == values->angle) {
    // The targeter's exact values: the window's fields read them in full.
    const auto local = [&](std::string text) {
      std::replace(text.begin(), text.end(), '.', separator_.front());
      return text;
    };
    QGuiApplication::clipboard()->setText(Text(local(values->speed) + "\n" + local(values->angle)));
    return;
  }
  QGuiApplication::clipboard()->setText(Text(FieldSpeedText(values->speed, separator_) + "\n" +
                                             FieldAngleText(values->angle, separator_)));
}

void ExplorerWindow::FindFreeReturn() {
  if (finder_ || !explorer_->selected())
    return;
  const StartValues& from = *explorer_->selected();
  finder_ = std::make_unique<FreeReturnTask>(
      explorer_->settings(), StartPoint{ParseReal(from.speed, "."), ParseReal(from.angle, ".")},
      explorer_->jobs(), explorer_->memo());
  status_->setText(QStringLiteral("Freie Rückkehr wird gesucht …"));
  ShowProgress();
}

void ExplorerWindow::TakeFinderAnswer() {
  const std::unique_ptr<FreeReturnTask> task = std::move(finder_);
  if (!task->result()) {
    status_->setText(Text(task->failure()));
  } else if (!task->result()->converged) {
    status_->setText(QStringLiteral("Keine freie Rückkehr gefunden: ") +
                     Text(task->result()->reason));
  } else {
    const TargeterResult& found = *task->result();
    answer_ = StartValues{ExactNumberText(found.start.speed), ExactNumberText(found.start.angle)};
    explorer_->Select(*answer_);
    // Out to the zoom that holds it.
    while (!explorer_->SelectedPictureCell() && explorer_->canGoBack())
      explorer_->Back();
    ShowPicture();
    ShowSelectedFlight();
    status_->setText(QStringLiteral("Freie Rückkehr gefunden: ") +
                     Text(ExactFigures(found.row, separator_)));
  }
  ShowProgress();
}

void ExplorerWindow::ApplyOptions() {
  if (applying_)
    return;
  applying_ = true;
  RunHandler(dialogs_, [&] {
    FlightOptionTexts texts{days_->text().toStdString(), brake_->text().toStdString(),
                            brakeHours_->text().toStdString()};
    const auto writeBack = [&] {
      days_->setText(Text(texts.days));
      brake_->setText(Text(texts.brake));
      brakeHours_->setText(Text(texts.brakeHours));
    };
    SweepSettings settings;
    try {
      settings = ReadFlightOptions(texts, separator_);
    } catch (...) {
      writeBack();
      throw;
    }
    writeBack();
    settings.model = explorer_->settings().model;
    explorer_->SetSettings(settings);
    ShowPicture();
    ShowProgress();
  });
  applying_ = false;
}

void ExplorerWindow::AfterMapPaint() {
  if (!timingFrom_ || map_->picture().isNull() || !explorer_->picture())
    return;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - *timingFrom_).count();
  const SweepGrid& shown = explorer_->picture()->table.header.grid;
  const auto report = [&](const char* what) {
    std::fprintf(stderr, "orvask-explorer: %s on screen after %.3f s (%lld × %lld)\n", what,
                 seconds, static_cast<long long>(shown.speed.count),
                 static_cast<long long>(shown.angle.count));
  };
  if (!firstMapTimed_) {
    firstMapTimed_ = true;
    report("first map");
  }
  if (!fullMapTimed_ && explorer_->picture()->complete) {
    fullMapTimed_ = true;
    report("whole map");
  }
}

}  // namespace orvask
