/*
 * Shows a map of flights over start speed and angle beside the views and figures of one selected
 * flight. A MapExplorer holds the grid, the rows and the selection; the widgets' handlers change
 * it and then redraw through ShowPicture, ShowProgress and ShowSelectedFlight. A timer drives
 * PollNow, which takes finished rows and the answers of two background searches. The widgets are
 * built before the explorer exists, so signals are blocked while the remembered choices are filled
 * in. A correction that was found holds for one start and one set of settings and is checked
 * against both when used.
 */
#include "explorer/explorer_window.hpp"

#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

#include "analysis/state_table.hpp"
#include "assets/resources.hpp"
#include "explorer/cell_texts.hpp"
#include "explorer/flight_animation_button.hpp"
#include "explorer/flight_time_bar.hpp"
#include "explorer/flight_views.hpp"
#include "explorer/map_view.hpp"
#include "explorer/saved_files.hpp"
#include "geometry/palette.hpp"
#include "run/number_text.hpp"
#include "run/simulation.hpp"
#include "run/start_parameters.hpp"
#include "sweep/map_subtitle.hpp"
#include "sweep/sweep_sidecar.hpp"
#include "ui/dialogs.hpp"
#include "ui/error_box.hpp"
#include "ui/flight_hand_over.hpp"

namespace orvask {
namespace {

constexpr int kPollMilliseconds = 40;

// The rings of the time bar's moment: the probe's, the Moon's.
constexpr QRgb kProbeMark = 0xFF40FF;
constexpr QRgb kMoonMark = 0xFFFFFF;
// With a poll every 40 ms, newly finished rows alone redraw the map about every 240 ms; a change
// of level does not wait for this count.
constexpr int kPollsPerDrawing = 6;

// The smallest map the layout gives; a map drawn smaller would crowd its texts.
constexpr int kMapMinimumWidth = 560;
constexpr int kMapMinimumHeight = 420;

struct KindEntry {
  const char* caption;
  SweepMapKind kind;
};
// The order is that of the combo box, and Remember stores the index under "map". Reordering the
// entries would change what a remembered index means.
constexpr KindEntry kKinds[] = {{"Ergebnis der Flüge", SweepMapKind::Outcome},
                                {"Engster Mondabstand", SweepMapKind::Moon},
                                {"Erdabstand im Perigäum", SweepMapKind::Return},
                                {"Perigäumshöhe der Rückkehr", SweepMapKind::Perigee}};

struct OptionCaption {
  const char* label;
  const char* tip;
};
// The order is also that of edits_ and notices_: ApplyOptions reads the fields 0, 1 and 2 as days,
// brake factor and brake hours.
constexpr std::array<OptionCaption, kOptionFields> kOptionCaptions{{
    {"Flugdauer ( Tage )", "Flugdauer aller Flüge der Karte, 0 bis 15 Tage"},
    {"Bremsfaktor (0–1)", "Faktor der Geschwindigkeit beim Bremsen, 0 bis 1 (1: kein Bremsen)"},
    {"Bremsen ( Std. )", "Zeitpunkt des Bremsens in Stunden nach dem Start"},
}};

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

// A one-line label whose text never widens the window.
QLabel* StatusLine(const char* name) {
  auto* label = new QLabel(QStringLiteral(" "));
  label->setObjectName(QString::fromUtf8(name));
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  label->setMinimumHeight(label->fontMetrics().height() + 4);
  return label;
}

QPushButton* Button(const char* caption, const char* tip) {
  auto* button = new QPushButton(QString::fromUtf8(caption));
  button->setToolTip(QString::fromUtf8(tip));
  return button;
}

// QProcess::startDetached is overloaded and has defaulted parameters, so its bare name could not
// stand in the constructor's choice of startProgram_; this wrapper has the plain two-argument
// form.
bool StartDetached(const QString& program, const QStringList& arguments) {
  return QProcess::startDetached(program, arguments);
}

}  // namespace

// The order of the steps matters. BuildLayout creates the widgets, the remembered choices are put
// into them with their signals blocked, and then the explorer is made from the same choices. The
// shown flight needs the explorer's memo, the first selection needs the explorer, and the timer
// starts once there is something to poll. The size is applied last.
ExplorerWindow::ExplorerWindow(Dialogs& dialogs, ExplorerWindowSetup setup)
    : dialogs_(dialogs),
      separator_(std::move(setup.separator)),
      mainWindowProgram_(std::move(setup.mainWindowProgram)),
      startProgram_(setup.startProgram ? std::move(setup.startProgram) : StartDetached),
      timingFrom_(setup.timingFrom),
      flight_(nullptr) {
  setObjectName(QStringLiteral("Explorer"));
  setWindowTitle(QStringLiteral("Orvask – Karte der freien Rückkehr"));
  setWindowIcon(QIcon(QString::fromLatin1(kIconResource)));
  BuildLayout();

  // The options, model, range and map kind of the last session, read as if typed and chosen.
  remembered_ = std::move(setup.remembered);
  FlightOptionTexts typed = DefaultFlightOptions(separator_);
  Model model = Model::Designed;
  std::optional<Model> range;
  int kind = 0;
  QSize size(1920, 1080);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    size = size.boundedTo(screen->availableSize());
  if (remembered_) {
    // Remember stores numbers with a point; here the point becomes the first character of the
    // locale's separator, so a stored "3.5" is read as "3,5", as if typed.
    const auto text = [&](const char* key, const std::string& otherwise) {
      std::string t =
          remembered_->value(QLatin1String(key), Text(otherwise)).toString().toStdString();
      std::replace(t.begin(), t.end(), '.', separator_.empty() ? '.' : separator_[0]);
      return t;
    };
    typed = {text("days", typed.days), text("brake", typed.brake),
             text("brakeHours", typed.brakeHours)};
    // A missing or unknown name falls back to the designed model. The range has no such fallback
    // here: it stays empty and follows the model further down.
    model = ModelFromName(remembered_->value(QStringLiteral("model")).toString().toStdString())
                .value_or(Model::Designed);
    range = ModelFromName(remembered_->value(QStringLiteral("range")).toString().toStdString());
    // A stored index may lie outside the table, so it is clamped before it is used: 7 becomes 3,
    // -1 becomes 0. A value that is not a number reads as 0.
    kind = std::clamp(remembered_->value(QStringLiteral("map")).toInt(), 0,
                      static_cast<int>(std::size(kKinds)) - 1);
    // Bounding the remembered size by the one worked out above keeps a window last used on a
    // larger screen within this one.
    size = remembered_->value(QStringLiteral("size"), size).toSize().boundedTo(size);
  }
  const OptionFieldsReading reading =
      ReadOptionFields(typed, DefaultFlightOptions(separator_), separator_);
  for (std::size_t f = 0; f < kOptionFields; ++f) {
    edits_[f]->setText(Text(reading.fields[f].shown));
    notices_[f]->setText(Text(reading.fields[f].notice));
  }
  inUse_ = reading.inUse;
  // Reading works on a copy, so inUse_ keeps the texts exactly as the fields gave them.
  FlightOptionTexts texts = inUse_;
  SweepSettings settings = ReadFlightOptions(texts, separator_);
  settings.model = model;
  {
    // The handlers of these boxes use explorer_, which does not exist yet, partly by way of
    // Remember. Since they do not run, kindShown_ has to be set by hand below.
    const QSignalBlocker quietModel(model_);
    const QSignalBlocker quietRange(range_);
    const QSignalBlocker quietKind(kind_);
    model_->setCurrentIndex(model == Model::Converged ? 1 : 0);
    range_->setCurrentIndex(range.value_or(model) == Model::Converged ? 1 : 0);
    kind_->setCurrentIndex(kind);
    kindShown_ = kKinds[static_cast<std::size_t>(kind)].kind;
  }
  // A finished level is taken at once, not at the next tick of the poll timer.
  setup.sweep.sweepEnded = [this] {
    // The queued call runs PollNow on the window's own thread, whichever thread the hook is called
    // from; widgets may be touched on no other.
    QMetaObject::invokeMethod(
        this, [this] { PollNow(); }, Qt::QueuedConnection);
  };
  // A grid given in the setup goes first, then the remembered range, then the range that belongs
  // to the model.
  explorer_ = std::make_unique<MapExplorer>(
      setup.grid ? *setup.grid : DefaultExplorerGrid(range.value_or(model)), settings,
      std::move(setup.sweep));
  // Replaces the placeholder from the initializer list; the flight shares the explorer's memo, as
  // the single runs of ShowSelectedFlight do.
  flight_ = ShownFlight(explorer_->memo());

  const ParameterTexts defaults = DefaultParameterTexts(".");
  const std::string& speed = defaults[orvask::Index(Field::StartGeschw)];
  const std::string& angle = defaults[orvask::Index(Field::StartWinkel)];
  // The first selection is the main window's default start, passed both as numbers and as texts.
  // The texts are asked for with a point, the form in which start values are compared and handed
  // over.
  explorer_->Select({{ParseReal(speed, "."), ParseReal(angle, ".")}, speed, angle});
  ShowSelectedFlight();

  connect(&poll_, &QTimer::timeout, this, [this] { PollNow(); });
  poll_.start(kPollMilliseconds);
  ShowProgress();
  FitTo(size);
}

// Does nothing when no settings store was given. Handlers call it after each choice they make, so
// it must be cheap to repeat and must find explorer_ in place.
void ExplorerWindow::Remember() const {
  if (!remembered_)
    return;
  // Numbers are stored with a point whatever the locale, "0,85" as "0.85", so a session with
  // another separator can read them back.
  const auto dot = [](std::string t) {
    std::replace(t.begin(), t.end(), ',', '.');
    return Text(t);
  };
  remembered_->setValue(QStringLiteral("days"), dot(inUse_.days));
  remembered_->setValue(QStringLiteral("brake"), dot(inUse_.brake));
  remembered_->setValue(QStringLiteral("brakeHours"), dot(inUse_.brakeHours));
  remembered_->setValue(QStringLiteral("model"),
                        Text(std::string(ModelName(explorer_->settings().model))));
  remembered_->setValue(QStringLiteral("range"),
                        Text(std::string(ModelName(
                            range_->currentIndex() == 1 ? Model::Converged : Model::Designed))));
  remembered_->setValue(QStringLiteral("map"), kind_->currentIndex());
  remembered_->setValue(QStringLiteral("size"), size());
  remembered_->sync();
}

// Changes of map, model, range and options are stored as they happen; the window's size is not, so
// closing stores it.
void ExplorerWindow::closeEvent(QCloseEvent* event) {
  Remember();
  QWidget::closeEvent(event);
}

// The split is worked out from the width after the resize, since the minimum size may have made
// the window wider than asked.
void ExplorerWindow::FitTo(QSize size) {
  resize(size.expandedTo(minimumSizeHint()));
  SplitForWidth(width());
}

// At a width of 1920 half would be 960, so the map side gets 820 and the views 1100; at 1400 both
// get 700. The minimum of the left side overrides the cap if it is larger.
void ExplorerWindow::SplitForWidth(int w) {
  // Half the width for the map, but no more than it needs to show its cells and texts well:
  // beyond that the views take the room.
  constexpr int kMapWidest = 820;
  const int leftMinimum = split_->widget(0)->minimumSizeHint().width();
  const int left = std::max(leftMinimum, std::min(w / 2, kMapWidest));
  split_->setSizes({left, std::max(1, w - left)});
}

ExplorerWindow::~ExplorerWindow() {
  // A field that loses the focus as the window goes would read the options into a window
  // already half gone.
  for (QLineEdit* edit : edits_)
    edit->disconnect(this);
}

QString ExplorerWindow::hoverText() const {
  return hover_->text();
}

QString ExplorerWindow::taskText() const {
  return task_->text();
}

QString ExplorerWindow::momentText() const {
  return moment_->text();
}

QString ExplorerWindow::summaryText() const {
  return summary_->text();
}

// The map comes first because BuildMapSide places it and BuildFlightSide's neighbours in the
// splitter depend on finished widgets. The tab order can be set once both map_ and kind_ exist.
void ExplorerWindow::BuildLayout() {
  BuildMap();
  QLayout* top = BuildTopBar();
  QWidget* left = BuildMapSide();
  QWidget* right = BuildFlightSide();
  split_ = new QSplitter(Qt::Horizontal);
  split_->addWidget(left);
  split_->addWidget(right);
  split_->setChildrenCollapsible(false);
  // A wider window widens the views; the map keeps its share (SplitForWidth).
  split_->setStretchFactor(0, 0);
  split_->setStretchFactor(1, 1);
  auto* all = new QVBoxLayout(this);
  all->addLayout(top);
  all->addWidget(split_, 1);
  setTabOrder(map_, kind_);
  map_->setFocus();
}

void ExplorerWindow::BuildMap() {
  map_ = new MapView;
  map_->setObjectName(QStringLiteral("Karte"));
  map_->setMinimumSize(kMapMinimumWidth, kMapMinimumHeight);
  map_->setToolTip(
      QStringLiteral("Klick: Flug zeigen · Ziehen oder Mausrad: Ausschnitt vergrößern, Mausrad "
                     "zurück: verkleinern · rechte Maustaste: Menü · Pfeiltasten: Auswahl "
                     "bewegen, Eingabe: zeigen · N / Umschalt+N: nächste / vorige freie "
                     "Rückkehr"));
  map_->afterPaint = [this] { AfterMapPaint(); };
  // The picture is drawn for the widget's size, so a resize needs a new one. Resizes can arrive
  // before the constructor has made the explorer, and those are passed over.
  map_->afterResize = [this] {
    if (explorer_)
      ShowPicture();
  };
  connect(map_, &MapView::cellHovered, this, [this](std::optional<std::int64_t> c) { Hovered(c); });
  connect(map_, &MapView::cellClicked, this, [this](std::int64_t c) { Clicked(c); });
  connect(map_, &MapView::rectangleDragged, this,
          [this](std::int64_t a, std::int64_t b) { Zoomed(a, b); });
  connect(map_, &MapView::wheelTurned, this,
          [this](std::int64_t cell, int steps) { Wheeled(cell, steps); });
  // The temporary menu lives until the end of this statement, and exec returns when the menu is
  // closed, so it stays alive for as long as it is on screen.
  connect(map_, &MapView::cellMenuRequested, this,
          [this](std::int64_t cell, QPoint at) { CellMenu(cell)->exec(at); });
}

// What the map shows: its kind, the model, the range of start values.
void ExplorerWindow::BuildMapChoices() {
  kind_ = new QComboBox;
  kind_->setToolTip(QStringLiteral("Was die Karte zeigt"));
  for (const KindEntry& k : kKinds)
    kind_->addItem(QString::fromUtf8(k.caption));
  // Connected after the items are added: adding the first item changes the current index from -1
  // to 0, which would otherwise call the handler before there is an explorer. The model and range
  // boxes follow the same order.
  connect(kind_, &QComboBox::currentIndexChanged, this, [this](int i) {
    kindShown_ = kKinds[static_cast<std::size_t>(i)].kind;
    Remember();
    ShowPicture();
  });
  model_ = new QComboBox;
  model_->addItem(QStringLiteral("wie im Hauptfenster"));
  model_->addItem(QStringLiteral("physikalisch genau"));
  model_->setToolTip(QStringLiteral(
      "Wie im Hauptfenster: dessen Rechenschritt. Physikalisch genau: dieselben Gleichungen, "
      "auf Konvergenz gerechnet; die Karte zeigt dann den Bereich seiner Mondvorbeiflüge"));
  connect(model_, &QComboBox::currentIndexChanged, this, [this](int i) {
    const Model model = i == 1 ? Model::Converged : Model::Designed;
    {
      // Without the blocker, the range's handler would set a grid and redraw the map while the
      // explorer still computes with the old model.
      const QSignalBlocker quiet(range_);
      range_->setCurrentIndex(i);  // the model's own range first
    }
    explorer_->SetModel(model);
    Remember();
    // What was found or shown of the other model's flights is no longer true.
    answer_.reset();
    correction_.reset();
    task_->setText(QStringLiteral(" "));
    hover_->setText(QStringLiteral(" "));
    ShowPicture();
    ShowProgress();
    ShowSelectedFlight();
  });
  range_ = new QComboBox;
  range_->setObjectName(QStringLiteral("Bereich"));
  range_->setToolTip(
      QStringLiteral("Der Bereich der Startwerte: der Mondvorbeiflüge des einen oder des anderen "
                     "Rechenmodells, in jedem der beiden Modelle zu rechnen"));
  // The order of the items fixes what index 0 and 1 mean to the handlers, to the constructor and
  // to Remember. The captions show the first and last speed of each model's default grid.
  for (const Model m : {Model::Designed, Model::Converged}) {
    const SweepGrid g = DefaultExplorerGrid(m);
    range_->addItem(QStringLiteral("%1 bis %2 km/s")
                        .arg(Text(FieldSpeedText(g.speed.Value(0), separator_)),
                             Text(FieldSpeedText(g.speed.Value(g.speed.count - 1), separator_))));
  }
  // Changes the grid alone: the model, the found answers and the drawn flight are left as they
  // are, unlike in the model's handler.
  connect(range_, &QComboBox::currentIndexChanged, this, [this](int i) {
    explorer_->SetGrid(DefaultExplorerGrid(i == 1 ? Model::Converged : Model::Designed));
    Remember();
    task_->setText(QStringLiteral(" "));
    ShowPicture();
    ShowProgress();
  });
}

// Back from a zoom, the progress of the map and its cancel.
void ExplorerWindow::BuildProgress() {
  back_ = Button("Zurück", "Zur Karte vor der letzten Vergrößerung");
  // The status line is cleared because its message belongs to the map being left.
  connect(back_, &QPushButton::clicked, this, [this] {
    explorer_->Back();
    task_->setText(QStringLiteral(" "));
    ShowPicture();
    ShowProgress();
  });
  cancel_ = Button("Abbrechen", "Das Rechnen der Karte anhalten oder fortsetzen");
  // The width is fixed to hold the longer of the two captions, so the bar does not shift when
  // ShowProgress changes the text.
  cancel_->setFixedWidth(
      std::max(cancel_->sizeHint().width(),
               cancel_->fontMetrics().horizontalAdvance(QStringLiteral("Fortsetzen")) + 32));
  // One button does both jobs; it asks the same computing() that ShowProgress uses to choose its
  // caption, so the action matches the text shown.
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
  progress_->setToolTip(QStringLiteral("Berechnete Flüge der Karte"));
  // Room for the counts of the finest map (196 × 196 cells) on one line.
  progress_->setMinimumWidth(
      progress_->fontMetrics().horizontalAdvance(QStringLiteral("00000 von 00000 Flügen")) + 24);
}

QLayout* ExplorerWindow::BuildTopBar() {
  BuildMapChoices();
  BuildProgress();
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Karte:")));
  top->addWidget(kind_);
  top->addWidget(new QLabel(QStringLiteral("Rechenmodell:")));
  top->addWidget(model_);
  top->addWidget(new QLabel(QStringLiteral("Bereich:")));
  top->addWidget(range_);
  top->addWidget(back_);
  top->addWidget(progress_, 1);
  top->addWidget(cancel_);
  return top;
}

// The map with its status lines, the flight options and the actions below it.
QWidget* ExplorerWindow::BuildMapSide() {
  hover_ = StatusLine("Zeigerzeile");
  hover_->setToolTip(QStringLiteral("Die Werte der Zelle unter dem Mauszeiger"));
  task_ = StatusLine("Statuszeile");
  task_->setToolTip(QStringLiteral("Suche, Speichern und Vergrößern"));

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(BuildOptions(), 1);
  bottom->addWidget(BuildActions());

  auto* left = new QWidget;
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addWidget(map_, 1);
  leftLayout->addWidget(hover_);
  leftLayout->addWidget(task_);
  leftLayout->addLayout(bottom);
  return left;
}

// The numbers of the selected flight, scrolled where they do not fit.
QScrollArea* ExplorerWindow::BuildDetails() {
  summary_ = new QLabel;
  summary_->setObjectName(QStringLiteral("Zusammenfassung"));
  summary_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  summary_->setWordWrap(true);
  summary_->setToolTip(QStringLiteral("Die Zahlen des gewählten Flugs"));
  // Its lines at most when there is room, else a scroll bar: never cut.
  details_ = new QScrollArea;
  details_->setObjectName(QStringLiteral("Einzelheiten"));
  details_->setWidget(summary_);
  details_->setWidgetResizable(true);
  details_->setFrameShape(QFrame::NoFrame);
  details_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Room for four to twelve lines and a small margin. FlightFigureLines gives at most twelve
  // entries, so the scroll bar is needed when lines wrap or the window is low.
  const int line = summary_->fontMetrics().lineSpacing();
  details_->setMinimumHeight(line * 4 + 6);
  details_->setMaximumHeight(line * 12 + 6);
  details_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  return details_;
}

// The selected flight's views, its time bar and moment, and its numbers.
QWidget* ExplorerWindow::BuildFlightSide() {
  views_ = new FlightViews;
  views_->setToolTip(
      QStringLiteral("Der gewählte Flug, wie das Hauptfenster ihn zeichnet; Doppelklick: die "
                     "Ansicht in voller Größe in einem Fenster für sich"));
  connect(views_, &FlightViews::viewDoubleClicked, this, [this](int v) { ShowEnlarged(v); });
  // Fills details_, which is placed below the time bar further down; the returned pointer is the
  // same one.
  BuildDetails();
  auto* right = new QWidget;
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  time_ = new FlightTimeBar;
  connect(time_, &FlightTimeBar::momentChanged, this, [this](int k) { ShowMoment(k); });
  moment_ = new QLabel;
  moment_->setObjectName(QStringLiteral("Zeitpunkt"));
  moment_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  moment_->setWordWrap(true);
  moment_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  moment_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  // Four lines for the four entries of MomentLines. The height is fixed so that moving the slider
  // does not make the views above jump.
  moment_->setFixedHeight(moment_->fontMetrics().lineSpacing() * 4 + 6);
  moment_->setToolTip(
      QStringLiteral("Der Flug zum Zeitpunkt des Schiebers; die Ringe in den "
                     "Ansichten zeigen, wo Sonde und Mond dann sind"));
  both_ = new QCheckBox(QStringLiteral("beide Modelle"));
  both_->setObjectName(QStringLiteral("beideModelle"));
  both_->setToolTip(QStringLiteral(
      "Zeichnet im mitrotierenden Bild auch den Flug des anderen Rechenmodells mit denselben "
      "Startwerten, in Türkis"));
  // The views hold pointers to the flight's images, so a repaint is enough after Compare has run.
  // Calling ShowMoment again with the same moment adds or removes the other flight's ring.
  connect(both_, &QCheckBox::toggled, this, [this](bool on) {
    RunHandler(dialogs_, [&] { flight_.Compare(on); });
    views_->update();
    ShowMoment(time_->moment());
  });
  auto* timeRow = new QHBoxLayout;
  timeRow->addWidget(time_, 1);
  timeRow->addWidget(both_);
  rightLayout->addWidget(views_, 1);
  rightLayout->addLayout(timeRow);
  rightLayout->addWidget(moment_);
  rightLayout->addWidget(details_);
  return right;
}

QWidget* ExplorerWindow::BuildOptions() {
  auto* options = new QGroupBox(QStringLiteral("Flugdaten für alle Flüge"));
  options->setToolTip(
      QStringLiteral("Gelten für jeden Flug der Karte; Eingabe oder Verlassen "
                     "des Felds rechnet die Karte neu"));
  auto* grid = new QGridLayout(options);
  for (std::size_t f = 0; f < kOptionFields; ++f) {
    auto* edit = new QLineEdit;
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000,000")) + 16);
    edit->setToolTip(QString::fromUtf8(kOptionCaptions[f].tip));
    // Qt sends editingFinished on Enter and on loss of focus. Handling one field can therefore
    // cause the signal of another, which ApplyOptions guards against.
    connect(edit, &QLineEdit::editingFinished, this, [this] { ApplyOptions(); });
    auto* notice = new QLabel;
    notice->setObjectName(QStringLiteral("Hinweis%1").arg(f));
    notice->setWordWrap(true);
    // The notice takes what width is left and wraps, so a long message cannot widen the window.
    notice->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    notice->setStyleSheet(QStringLiteral("color: #a01010;"));
    auto* label = new QLabel(QString::fromUtf8(kOptionCaptions[f].label));
    label->setToolTip(edit->toolTip());
    const int row = static_cast<int>(f);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(notice, row, 2);
    edits_[f] = edit;
    notices_[f] = notice;
  }
  grid->setColumnStretch(2, 1);
  return options;
}

QWidget* ExplorerWindow::BuildActions() {
  open_ = Button("Im Hauptfenster öffnen",
                 "Startet das Hauptfenster mit Startwerten, Flugdauer und Bremsen der Auswahl");
  connect(open_, &QPushButton::clicked, this, [this] { OpenInMainWindow(); });
  copy_ = Button("Werte kopieren",
                 "Je Zeile ein Wert der Auswahl wie die Felder des Hauptfensters ihn nehmen, "
                 "dann die Befehlszeilen für orvask und orvask-cli");
  connect(copy_, &QPushButton::clicked, this, [this] { CopyValues(); });
  find_ = Button("Freie Rückkehr suchen",
                 "Sucht um die Auswahl herum Startwerte einer freien Rückkehr");
  connect(find_, &QPushButton::clicked, this, [this] { FindFreeReturn(); });
  correct_ = Button("Korrektur suchen",
                    "Sucht für den gezeigten Flug den kleinsten Schub zur Stunde daneben, der "
                    "seine Rückkehr in die Mitte des Korridors bringt");
  connect(correct_, &QPushButton::clicked, this, [this] { FindCorrection(); });
  // A starting value for the hour, written with the locale's separator; FindCorrection reads it
  // when the button is pressed.
  correctAt_ = new QLineEdit(QString::fromStdString(FormatFixed(20, 1, separator_)));
  correctAt_->setToolTip(QStringLiteral("Die Stunde nach dem Start, zu der der Schub wirkt"));
  correctAt_->setMaximumWidth(80);
  auto* correction = new QWidget;
  auto* row = new QHBoxLayout(correction);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(correct_);
  row->addWidget(new QLabel(QStringLiteral("nach")));
  row->addWidget(correctAt_);
  row->addWidget(new QLabel(QStringLiteral("h")));
  saveMap_ = Button("Karte speichern …",
                    "Die fertige Karte als PNG, wie orvask-cli sweep --png sie zeichnet");
  connect(saveMap_, &QPushButton::clicked, this, [this] { SaveWithDialog(true); });
  saveTable_ = Button("Tabelle speichern …",
                      "Die Flüge der fertigen Karte als CSV, wie orvask-cli sweep --csv");
  connect(saveTable_, &QPushButton::clicked, this, [this] { SaveWithDialog(false); });
  auto* actions = new QWidget;
  auto* grid = new QGridLayout(actions);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(open_, 0, 0);
  grid->addWidget(copy_, 1, 0);
  grid->addWidget(find_, 2, 0);
  grid->addWidget(correction, 3, 0, 1, 2);
  grid->addWidget(saveMap_, 0, 1);
  grid->addWidget(saveTable_, 1, 1);
  // The button is given functions, not a flight, so it gets the selection as it stands at the
  // moment it asks, and it reports through the same status line as the other actions.
  grid->addWidget(
      animation_ = new FlightAnimationButton([this] { return SelectedFlight(); }, separator_,
                                             [this](const QString& t) { task_->setText(t); }),
      2, 1);
  return actions;
}

// Runs on the window's thread, from the timer and when a sweep ends. It collects rows, decides
// whether the map is worth a drawing now, refreshes the progress and then looks for finished
// searches. A search is taken once, because the taking method moves it out of its member.
void ExplorerWindow::PollNow() {
  // Poll stands first so that it runs each time; with the operands swapped, a picture still
  // waiting to be drawn would skip it and leave the rows uncollected.
  pictureBehind_ = explorer_->Poll() || pictureBehind_;
  // Drawn at once when the level changes or the map is done, else every few polls: the map
  // drawing takes its time from the workers. The refinement's cells are drawn every few polls.
  bool levelChanged = false;
  if (!explorer_->pictureRefined()) {
    const std::optional<RefiningPicture>& picture = explorer_->picture();
    // No picture counts as stride 0, the same value ShowPicture notes, so the first picture
    // differs from it and is drawn without delay.
    const std::int64_t stride = picture ? picture->stride : 0;
    levelChanged = stride != strideShown_ || (picture && picture->complete);
  } else {
    levelChanged = explorer_->refinementDone() && !explorer_->computing();
  }
  // The counter grows when there is something new to draw and no reason to draw it at once.
  // ShowPicture clears both the flag and the counter, so a finished map is not drawn again on
  // later polls.
  if (pictureBehind_ && (levelChanged || ++pollsSinceDrawing_ >= kPollsPerDrawing))
    ShowPicture();
  ShowProgress();
  if (finder_ && finder_->Finished())
    TakeFinderAnswer();
  if (corrector_ && corrector_->Finished())
    TakeCorrection();
}

std::string ExplorerWindow::MapSubtitle() const {
  // The qualified name is needed: inside the class the plain one would find this member, not the
  // free function that builds the text.
  return orvask::MapSubtitle(explorer_->done(), explorer_->total(), explorer_->grid(),
                             explorer_->refinedLevels(), explorer_->FixedOptions());
}

// Draws the explorer's current table into an image and gives it to the map widget with the grid
// and layout that turn a pointer position into a cell. The polling state is reset first, so it is
// right on the early return too.
void ExplorerWindow::ShowPicture() {
  pictureBehind_ = false;
  pollsSinceDrawing_ = 0;
  const std::optional<RefiningPicture>& picture = explorer_->picture();
  strideShown_ = picture ? picture->stride : 0;
  if (!picture) {
    map_->ClearPicture();
    return;
  }
  SweepMapStyle style;
  // The drawing is kept at or above the minimum size, even if the widget is smaller for a moment.
  style.layout = SweepMapLayoutFor(std::max(map_->width(), kMapMinimumWidth),
                                   std::max(map_->height(), kMapMinimumHeight));
  // The same text goes into the drawing and into LayoutForSubtitle below, so that the layout the
  // map uses for the pointer matches the picture as drawn.
  subtitle_ = MapSubtitle();
  style.subtitle = subtitle_;
  style.counts = explorer_->ComputedCounts(kindShown_);
  style.omitEmptyClasses = true;
  const DrawingSurface surface = DrawSweepMap(picture->table, kindShown_, style);
  map_->SetPicture(surface.image(), picture->table.header.grid,
                   LayoutForSubtitle(style.layout, subtitle_));
  // The selected cell is an index into the picture's grid, so it has to be worked out again after
  // the grid may have changed.
  ShowSelection();
}

// Derives the state of the buttons from the explorer and the two searches. Methods that change one
// of these call it afterwards, and the poll repeats it.
void ExplorerWindow::ShowProgress() {
  progress_->setMaximum(static_cast<int>(explorer_->total()));
  progress_->setValue(static_cast<int>(explorer_->done()));
  back_->setEnabled(explorer_->canGoBack());
  // The button works while rows are computed or after a cancel. "Fortsetzen" appears when the map
  // is cancelled and nothing is computing; a map that is simply done shows a disabled "Abbrechen".
  cancel_->setEnabled(explorer_->computing() || explorer_->cancelled());
  cancel_->setText(explorer_->computing() || !explorer_->cancelled()
                       ? QStringLiteral("Abbrechen")
                       : QStringLiteral("Fortsetzen"));
  find_->setEnabled(!finder_);
  correct_->setEnabled(!corrector_ && explorer_->selected().has_value());
  // Saving needs the rows of the whole map; the save methods ask the explorer again and refuse on
  // their own.
  const bool complete = explorer_->done() == explorer_->total();
  saveMap_->setEnabled(complete);
  saveTable_->setEnabled(complete);
  open_->setEnabled(explorer_->selected().has_value());
  copy_->setEnabled(explorer_->selected().has_value());
  // As this runs on each poll, the failure replaces other messages for as long as the explorer
  // reports it.
  if (!explorer_->failure().empty())
    task_->setText(Text(explorer_->failure()));
}

void ExplorerWindow::ShowSelection() {
  map_->SetSelectedCell(explorer_->SelectedPictureCell());
}

// No cell means the line is blanked. A cell whose run is not in yet still has its start values, so
// the line shows these and whether the run is on its way or the computing has stopped.
void ExplorerWindow::Hovered(std::optional<std::int64_t> cell) {
  if (!cell || map_->picture().isNull()) {
    hover_->setText(QStringLiteral(" "));
    return;
  }
  const std::optional<SweepRow> row = explorer_->PictureRow(*cell);
  if (row) {
    hover_->setText(Text(CellFigures(*row, separator_)));
  } else {
    const GridPoint p = explorer_->PicturePoint(*cell);
    hover_->setText(Text(FieldSpeedText(p.start.speed, separator_) + " km/s, " +
                         FieldAngleText(p.start.angle, separator_) + "°: " +
                         (explorer_->computing() ? "wird berechnet …" : "nicht berechnet")));
  }
}

void ExplorerWindow::SelectShown(std::int64_t cell) {
  // The run the cell shows, so that the line under the map and the details name one flight: a
  // refined map's cell may show a run of another point (its parent's, while its own is not in).
  if (const std::optional<SweepRow> row = explorer_->PictureRow(cell)) {
    explorer_->Select({row->point.start, row->point.speed, row->point.angle});
  } else {
    const GridPoint p = explorer_->PicturePoint(cell);
    explorer_->Select({p.start, p.speed, p.angle});
  }
}

// The selection is changed first because the two calls after it read it from the explorer. Hovered
// comes last so the line below the map names the clicked cell, also when the call comes from the
// menu.
void ExplorerWindow::Clicked(std::int64_t cell) {
  SelectShown(cell);
  ShowSelection();
  ShowSelectedFlight();
  Hovered(cell);
}

// Takes two opposite corners as cell indices. A refused zoom leaves the map alone and says why:
// the fields' smallest steps are reached, or the rectangle would give no finer map.
void ExplorerWindow::Zoomed(std::int64_t corner1, std::int64_t corner2) {
  if (explorer_->Zoom(corner1, corner2)) {
    task_->setText(QStringLiteral(" "));
    ShowPicture();
    ShowProgress();
    return;
  }
  task_->setText(explorer_->atFinestSteps()
                     ? Text("Feiner geht es nicht: 0" + separator_ + "001 km/s × 0" + separator_ +
                            "1° sind die kleinsten Schritte der Felder")
                     : QStringLiteral("Dieser Ausschnitt gibt keine feinere Karte; einen "
                                      "kleineren Bereich ziehen"));
}

void ExplorerWindow::Wheeled(std::int64_t cell, int steps) {
  // The sign of the steps gives the direction, not their number: one turn goes back one zoom,
  // whatever its size.
  if (steps < 0) {  // out again: the map before the last zoom
    if (!explorer_->canGoBack())
      return;
    explorer_->Back();
    task_->setText(QStringLiteral(" "));
    ShowPicture();
    ShowProgress();
    return;
  }
  // In: the middle half of each axis of the picture, round the cell under the pointer.
  const std::optional<RefiningPicture>& picture = explorer_->picture();
  if (!picture)
    return;
  const SweepGrid& g = picture->table.header.grid;
  const GridCell at = g.CellOf(cell);
  // The corners lie a quarter of the axis to each side of the pointer's cell, cut off at the
  // edges. On an axis of 49 points that is 12 cells: from cell 20 it gives 8 to 32, from cell 5 it
  // gives 0 to 17. At least one cell is taken, so short axes still yield a rectangle.
  const auto corner = [&](std::int64_t sign) {
    const auto clampTo = [](std::int64_t v, std::int64_t count) {
      return std::clamp<std::int64_t>(v, 0, count - 1);
    };
    return g.IndexOf(
        {clampTo(at.i + sign * std::max<std::int64_t>(1, g.speed.count / 4), g.speed.count),
         clampTo(at.j + sign * std::max<std::int64_t>(1, g.angle.count / 4), g.angle.count)});
  };
  Zoomed(corner(-1), corner(1));
}

// Walks the picture's cells in index order and round its end, forwards for 1 and backwards for -1,
// until it finds a free return that is a different run from the one selected.
void ExplorerWindow::SelectFreeReturn(int direction) {
  const std::optional<RefiningPicture>& picture = explorer_->picture();
  if (!picture)
    return;
  const std::int64_t cells = picture->table.header.grid.size();
  const std::optional<std::int64_t> from = explorer_->SelectedPictureCell();
  const std::optional<SweepRow> was = from ? explorer_->PictureRow(*from) : std::nullopt;
  // Without a selected cell the walk starts just outside: forwards from -1 the first step gives
  // cell 0, backwards from 0 it wraps to the last cell.
  std::int64_t k = from.value_or(direction > 0 ? -1 : 0);
  for (std::int64_t n = 0; n < cells; ++n) {
    // Adding the number of cells keeps the left side of the remainder from going negative when the
    // walk goes backwards from cell 0.
    k = (k + direction + cells) % cells;
    const std::optional<SweepRow> row = explorer_->PictureRow(k);
    // In a refined map neighbouring cells may show one run. Comparing the texts of speed and angle
    // steps over those cells, which would otherwise look like a key press without effect.
    if (row && row->outcome == OutcomeClass::FreeReturn &&
        (!was || row->point.speed != was->point.speed || row->point.angle != was->point.angle)) {
      SelectShown(k);
      ShowSelection();
      ShowSelectedFlight();
      Hovered(k);
      return;
    }
  }
  task_->setText(QStringLiteral("Keine freie Rückkehr auf dieser Karte"));
}

std::optional<AnimatedFlight> ExplorerWindow::SelectedFlight() const {
  const std::optional<StartValues>& values = explorer_->selected();
  if (!values)
    return std::nullopt;
  // Starts from SelectedSettings, so a correction that still applies is part of the flight; the
  // selection's start values then replace those of the settings.
  AnimatedFlight flight{explorer_->settings().model, SelectedSettings().fixed.parameters()};
  SetStart(flight.parameters, values->start.speed, values->start.angle);
  return flight;
}

// Brings the summary, the three views and the time bar to the selected flight. The map's own row
// is used when there is one; otherwise the single flight is computed here, so the caller waits for
// it.
void ExplorerWindow::ShowSelectedFlight() {
  const std::optional<StartValues>& values = explorer_->selected();
  if (!values)
    return;
  RunHandler(dialogs_, [&] {
    // correction_ holds what was found, while correction() returns it just when selection and
    // settings still match. The two differ after a change, and the old burn is then dropped.
    if (correction_ && !correction()) {
      correction_.reset();  // another flight, or other options
      correctionOf_.reset();
    }
    // The map's rows are flown without the correction, so with one the row must be computed anew
    // for the figures to match the drawn flight.
    std::optional<SweepRow> row = correction_ ? std::nullopt : explorer_->SelectedRow();
    if (!row) {
      Simulation sim;
      sim.memo = explorer_->memo();
      row =
          RunSweepPoint(sim, SelectedSettings(), {0, values->start, values->speed, values->angle});
    }
    summary_->setText(Lines(FlightFigureLines(*row, separator_)));
    if (correction_)
      flight_.ShowCorrected(SelectedSettings(), explorer_->settings(), values->start);
    else
      flight_.Show(explorer_->settings(), values->start, both_->isChecked());
  });
  // The views receive pointers to images owned by flight_, not copies, and are given them again
  // after each change. The order of transfer, Moon and rotating view is the one ShowMoment follows
  // for its rings.
  views_->SetViews({{&flight_.views().transfer.image(), QStringLiteral("Ansicht Bahngrafik"), {}},
                    {&flight_.views().moon.image(), QStringLiteral("Ansicht Mondnähe"), {}},
                    {&flight_.rotating().image(), QStringLiteral("Ansicht mitrotierend"), {}}});
  SyncEnlarged();
  // The new flight may have another number of moments, so the bar gets its range first and the
  // display then returns to the first moment.
  time_->SetMoments(static_cast<int>(flight_.moments().size()));
  ShowMoment(0);
}

// The cast turns a negative index into a huge one, so one comparison catches both ends as well as
// a flight without moments; text and rings are cleared then.
void ExplorerWindow::ShowMoment(int k) {
  const auto at = static_cast<std::size_t>(k);
  if (at >= flight_.moments().size()) {
    moment_->setText(QString());
    views_->SetMarks({});
    return;
  }
  moment_->setText(Lines(MomentLines(flight_.FiguresAt(at), separator_)));
  const std::optional<MomentPixels> px = flight_.PixelsAt(at);
  // The figures can exist where the pixels do not; the text stays and the rings go.
  if (!px) {
    views_->SetMarks({});
    return;
  }
  const auto mark = [](Pixel p, QRgb colour) {
    return FlightViews::Mark{QPoint(p.x, p.y), QColor(colour)};
  };
  // The second ring is drawn when the other model's flight is shown and has a position at this
  // moment.
  std::vector<FlightViews::Mark> rotating{mark(px->probeRotating, kProbeMark)};
  if (px->comparedRotating)
    rotating.push_back(mark(*px->comparedRotating, palette::kCyan));
  // One list for each view, in the order given to SetViews. The Moon's ring appears in the
  // transfer view alone.
  views_->SetMarks({{mark(px->probeTransfer, kProbeMark), mark(px->moonTransfer, kMoonMark)},
                    {mark(px->probeMoon, kProbeMark)},
                    rotating});
  SyncEnlarged();
}

// One window serves all enlarged views and is reused, so a second double click changes its picture
// instead of opening another.
void ExplorerWindow::ShowEnlarged(int view) {
  if (view < 0 || static_cast<std::size_t>(view) >= views_->views().size())
    return;
  enlargedView_ = view;
  if (!enlarged_) {
    enlarged_ = std::make_unique<QScrollArea>();
    enlarged_->setObjectName(QStringLiteral("Vergroessert"));
    enlarged_->setWindowIcon(windowIcon());
    enlarged_->setWidget(new FlightViews);
    enlarged_->setWidgetResizable(false);
  }
  // Has to come after enlargedView_ is set, which it reads, and before the size is taken, which it
  // determines.
  SyncEnlarged();
  auto* big = static_cast<FlightViews*>(enlarged_->widget());
  const FlightViews::View& v = views_->views()[static_cast<std::size_t>(view)];
  enlarged_->setWindowTitle(QStringLiteral("Orvask – ") + v.caption);
  // The picture at 100 %, the window no larger than the screen leaves room for.
  const QSize whole = big->size() + QSize(2 * enlarged_->frameWidth(), 2 * enlarged_->frameWidth());
  QSize room(1920, 1080);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    room = screen->availableSize();
  // A picture larger than the screen gets a window of the screen's available size, and the scroll
  // area reaches the rest.
  enlarged_->resize(whole.boundedTo(room));
  enlarged_->show();
  enlarged_->raise();
}

// Copies the view as it now stands in the small display, so the large one follows a new flight or
// moment. It returns at once when no enlarged window has been opened yet.
void ExplorerWindow::SyncEnlarged() {
  if (!enlarged_ || enlargedView_ < 0 ||
      static_cast<std::size_t>(enlargedView_) >= views_->views().size())
    return;
  auto* big = static_cast<FlightViews*>(enlarged_->widget());
  FlightViews::View v = views_->views()[static_cast<std::size_t>(enlargedView_)];
  big->SetViews({v});
  // The size is fixed to the hint because the scroll area does not resize its widget; a view
  // without an image keeps the size it had.
  if (v.image != nullptr)
    big->setFixedSize(big->sizeHint());
}

// The arrow keys break out of the switch and share the ShowSelection at the end; the other keys
// return. Arrows move the selection without drawing its flight, which may need computing; Enter
// does that.
void ExplorerWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Space:
      time_->TogglePlay();
      return;
    case Qt::Key_N:
      SelectFreeReturn((event->modifiers() & Qt::ShiftModifier) != 0 ? -1 : 1);
      return;
    case Qt::Key_Left:
      MoveToNextCell(-1, 0);
      break;
    case Qt::Key_Right:
      MoveToNextCell(1, 0);
      break;
    case Qt::Key_Up:
      MoveToNextCell(0, 1);
      break;
    case Qt::Key_Down:
      MoveToNextCell(0, -1);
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
}

// Moves the selection by grid steps until the picture shows a different run, then selects the run
// found there.
void ExplorerWindow::MoveToNextCell(int speedCells, int angleCells) {
  // A refined map's cell spans many points of its picture, all showing its run: on to the first
  // point that shows another run, or to the edge.
  const auto shown = [this] {
    const std::optional<std::int64_t> cell = explorer_->SelectedPictureCell();
    const std::optional<SweepRow> row = cell ? explorer_->PictureRow(*cell) : std::nullopt;
    // The run is identified by its speed and angle texts joined together; a cell without a run
    // gives an empty string.
    return std::pair(cell, row ? row->point.speed + " " + row->point.angle : std::string());
  };
  const auto from = shown();
  auto now = from;
  // From the second of four neighbouring cells that show one run, a move to the right takes three
  // steps. If the first cell had no run, there is nothing to compare with and the loop ends after
  // one step.
  do {
    const std::optional<std::int64_t> before = now.first;
    explorer_->MoveSelection(speedCells, angleCells);
    now = shown();
    // An unchanged cell means the explorer could not move on; without this exit the loop would not
    // end at the edge.
    if (now.first == before)
      break;  // at the edge
  } while (!from.second.empty() && now.second == from.second);
  if (now.first) {
    // The selection sits on a grid point, while the cell may show a run of another point; this
    // takes over the values of the run shown.
    SelectShown(*now.first);
    Hovered(now.first);
  }
}

// Collects what the main window needs to fly the selection. Numbers are written with a point,
// whatever the locale, since they go onto a command line; ValuesText localises its copy.
std::optional<FlightHandOver> ExplorerWindow::SelectedHandOver() const {
  const std::optional<StartValues>& values = explorer_->selected();
  if (!values)
    return std::nullopt;
  const ParameterTexts& t = explorer_->settings().fixed.texts();
  // The targeter's exact values as they are: the window's fields read them in full.
  const bool exact = answer_ && answer_->speed == values->speed && answer_->angle == values->angle;
  FlightHandOver flight;
  // A point picked on the map is written with the fields' decimals, 10.91 as "10.910"; the
  // targeter's answer keeps its digits, because rounding it would give another flight.
  flight.texts[orvask::Index(Field::StartGeschw)] =
      exact ? values->speed : FieldSpeedText(values->start.speed, ".");
  flight.texts[orvask::Index(Field::StartWinkel)] =
      exact ? values->angle : FieldAngleText(values->start.angle, ".");
  for (const Field f : {Field::Flugdauer, Field::Brems, Field::BremsLOI})
    flight.texts[orvask::Index(f)] = t[orvask::Index(f)];
  flight.model = explorer_->settings().model;
  // Taken from SelectedSettings, so a correction that still applies goes along with the flight.
  flight.burns = SelectedSettings().fixed.burns();
  return flight;
}

// The burn is added to a result for the selected flight alone; the explorer's settings, from which
// the map is computed, stay without it.
SweepSettings ExplorerWindow::SelectedSettings() const {
  const std::optional<Burn> burn = correction();
  return burn ? WithBurn(explorer_->settings(), *burn) : explorer_->settings();
}

// Returns the burn if the selection and the settings are those it was sought for: the same start
// texts, fixed options, model and corridor. It changes nothing itself; ShowSelectedFlight drops a
// burn that no longer fits.
std::optional<Burn> ExplorerWindow::correction() const {
  const std::optional<StartValues>& values = explorer_->selected();
  const SweepSettings& now = explorer_->settings();
  const SweepSettings& then = correctionSettings_;
  if (!correction_ || !values || !correctionOf_ || correctionOf_->speed != values->speed ||
      correctionOf_->angle != values->angle || !(now.fixed == then.fixed) ||
      now.model != then.model || !(now.corridor == then.corridor))
    return std::nullopt;
  return correction_;
}

void ExplorerWindow::FindCorrection() {
  if (corrector_ || !explorer_->selected())
    return;
  long double hours = 0;
  try {
    std::string text = correctAt_->text().toStdString();
    // Both separators are accepted here, so "20,5" and "20.5" mean the same hour.
    std::replace(text.begin(), text.end(), ',', '.');
    hours = ParseReal(text, ".");
  } catch (const ConversionError&) {
    task_->setText(QStringLiteral("Die Stunde der Korrektur ist keine Zahl"));
    return;
  }
  const SweepSettings& settings = explorer_->settings();
  const long double days = settings.fixed.parameters().T / 86400;
  // Written as negated comparisons so that a value that is not a number is refused too. The end is
  // excluded: with a flight of 6 days, or 518400 s, hour 143.9 is accepted and hour 144 is not.
  if (!(hours >= 0) || !(hours * 3600 < settings.fixed.parameters().T)) {
    task_->setText(QStringLiteral("Die Korrektur muss zwischen 0 und %1 h nach dem Start wirken")
                       .arg(Text(FormatFixed(days * 24, 1, separator_))));
    return;
  }
  CorrectionTask task;
  task.settings = settings;
  task.start = explorer_->selected()->start;
  task.at = StepTimeOfHours(hours);
  // The perigee aimed for is the middle of the corridor; limits of 40 and 60 km would give 50.
  task.perigee = (settings.corridor.low + settings.corridor.high) / 2;
  // The user can select another flight while the search runs. The start and settings are kept so
  // that the answer can be matched against the selection when it arrives.
  correctionOf_ = explorer_->selected();
  correctionSettings_ = settings;
  corrector_ =
      std::make_unique<CorrectionSearch>(std::move(task), explorer_->jobs(), explorer_->memo());
  task_->setText(QStringLiteral("Korrektur wird gesucht …"));
  ShowProgress();
}

void ExplorerWindow::TakeCorrection() {
  // Moving the search out empties the member, which lets ShowProgress enable the button again; the
  // search itself is destroyed when this method ends.
  const std::unique_ptr<CorrectionSearch> search = std::move(corrector_);
  const std::optional<StartValues>& values = explorer_->selected();
  const bool same = values && correctionOf_ && correctionOf_->speed == values->speed &&
                    correctionOf_->angle == values->angle;
  if (!search->result()) {
    task_->setText(Text(search->failure()));
  } else if (!search->result()->converged) {
    task_->setText(
        QStringLiteral("Keine Korrektur gefunden: ") +
        Text(CorrectionFailureText(search->result()->row, *search->task().perigee, separator_)));
  } else if (same) {
    correction_ = search->result()->burn;
    ShowSelectedFlight();
    task_->setText(QStringLiteral("Korrektur gefunden: ") +
                   Text(CorrectionText(*correction_, search->result()->row, separator_)));
  }
  ShowProgress();
}

namespace {

// ValuesText uses one index for these captions and for kFieldOptions, so both need the same order
// and length.
constexpr std::array<const char*, 5> kValueCaptions{
    "Startgeschwindigkeit ( km/s ) = ", "Startwinkel ( Grad ) = ", "Flugdauer ( Tage ) = ",
    "Bremsfaktor = ", "Bremsen ( Stunden seit Start ) = "};

}  // namespace

void ExplorerWindow::OpenInMainWindow() {
  const std::optional<FlightHandOver> flight = SelectedHandOver();
  if (!flight)
    return;
  QStringList arguments;
  for (const std::string& arg : HandOverArguments(*flight))
    arguments << Text(arg);
  // The starter reports whether the program could be started, and nothing about what it does with
  // the arguments afterwards.
  if (startProgram_(mainWindowProgram_, arguments))
    task_->setText(QStringLiteral("Hauptfenster geöffnet: ") + arguments.join(QLatin1Char(' ')));
  else
    task_->setText(QStringLiteral("Das Hauptfenster (%1) konnte nicht gestartet werden")
                       .arg(mainWindowProgram_));
}

// Gives one line for each value with the locale's separator, followed by two command lines that
// share the same options and keep the point. Without a selection the text is empty, and CopyValues
// then leaves the clipboard alone.
QString ExplorerWindow::ValuesText() const {
  const std::optional<FlightHandOver> flight = SelectedHandOver();
  if (!flight)
    return {};
  std::string lines;
  for (std::size_t k = 0; k < kFieldOptions.size(); ++k) {
    // The dereference relies on SelectedHandOver having set a text for each field listed in
    // kFieldOptions.
    std::string local = *flight->texts[orvask::Index(kFieldOptions[k].field)];
    std::replace(local.begin(), local.end(), '.', separator_.empty() ? '.' : separator_[0]);
    lines += std::string(kValueCaptions[k]) + local + "\n";
  }
  std::string options;
  for (const std::string& arg : HandOverArguments(*flight))
    options += " " + arg;
  return Text(lines + "orvask" + options + "\norvask-cli summary" + options + "\n");
}

void ExplorerWindow::CopyValues() {
  const QString text = ValuesText();
  if (!text.isEmpty())
    QGuiApplication::clipboard()->setText(text);
}

// Returns an empty string on success and otherwise the message to show, as SaveTableCsv does;
// SaveWithDialog depends on this.
QString ExplorerWindow::SaveMapPng(const QString& path) {
  const std::optional<MapExplorer::SavedSweep> saved = explorer_->Saved();
  if (!saved)
    return QStringLiteral("Die Karte ist noch nicht fertig berechnet");
  // The layout is left at its default, so the saved picture does not depend on the size of the
  // window.
  SweepMapStyle style;
  if (saved->fine) {
    style.subtitle = RefinedMapSubtitle(saved->table, *saved->fine);
    style.counts = CountRuns(MapEntriesOf(saved->table, kindShown_));  // its runs, not its cells
  }
  // The image is encoded in memory first, so a failed encoding is noticed before a file is
  // touched.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) ||
      !DrawSweepMap(saved->fine ? *saved->fine : saved->table, kindShown_, style)
           .image()
           .save(&buffer, "png"))
    return QStringLiteral("Die Karte konnte nicht als PNG geschrieben werden");
  return SaveTogether({{path, bytes}});
}

QString ExplorerWindow::SaveTableCsv(const QString& path) {
  std::optional<MapExplorer::SavedSweep> saved = explorer_->Saved();
  if (!saved)
    return QStringLiteral("Die Karte ist noch nicht fertig berechnet");
  // The table names the program that computed it; its description names the file by its name.
  saved->table.program = "orvask-explorer " ORVASK_VERSION;
  // The text is made once and used twice: as the file's content and as input to the description,
  // so both refer to the same bytes.
  const std::string csv = SweepCsvText(saved->table);
  const std::string name = QFile::encodeName(QFileInfo(path).fileName()).toStdString();
  // The table and its description go to SaveTogether in one call because each belongs to the
  // other.
  return SaveTogether({{path, QByteArray::fromStdString(csv)},
                       {path + QStringLiteral(".json"),
                        QByteArray::fromStdString(SweepSidecarText(saved->table, name, csv))}});
}

void ExplorerWindow::SaveWithDialog(bool map) {
  const QString path = QFileDialog::getSaveFileName(
      this, map ? QStringLiteral("Karte speichern") : QStringLiteral("Tabelle speichern"),
      map ? QStringLiteral("karte.png") : QStringLiteral("karte.csv"),
      map ? QStringLiteral("PNG-Bild (*.png)") : QStringLiteral("CSV-Tabelle (*.csv)"));
  // A dialog that was cancelled returns an empty path, and the status line then keeps its message.
  if (path.isEmpty())
    return;
  const QString failure = map ? SaveMapPng(path) : SaveTableCsv(path);
  task_->setText(failure.isEmpty() ? QStringLiteral("Gespeichert: ") + path : failure);
}

std::unique_ptr<QMenu> ExplorerWindow::CellMenu(std::int64_t pictureCell) {
  auto menu = std::make_unique<QMenu>(this);
  // The menu's actions select their cell first, so opening or copying works on the cell that was
  // clicked and not on an earlier selection. The cell is captured by value because the actions run
  // after this function has returned.
  const auto select = [this, pictureCell] { Clicked(pictureCell); };
  menu->addAction(QStringLiteral("Flug zeigen"), this, select);
  menu->addAction(QStringLiteral("Im Hauptfenster öffnen"), this, [this, select] {
    select();
    OpenInMainWindow();
  });
  menu->addAction(QStringLiteral("Werte kopieren"), this, [this, select] {
    select();
    CopyValues();
  });
  return menu;
}

// Starts one search at a time, from the selected point and with the map's settings, so a
// correction's burn plays no part in it. The answer is collected by PollNow.
void ExplorerWindow::FindFreeReturn() {
  if (finder_ || !explorer_->selected())
    return;
  const StartValues& from = *explorer_->selected();
  finder_ = std::make_unique<FreeReturnTask>(explorer_->settings(), from.start, explorer_->jobs(),
                                             explorer_->memo());
  task_->setText(QStringLiteral("Freie Rückkehr wird gesucht …"));
  ShowProgress();
}

void ExplorerWindow::TakeFinderAnswer() {
  const std::unique_ptr<FreeReturnTask> task = std::move(finder_);
  if (!task->result()) {
    task_->setText(Text(task->failure()));
  } else if (!task->result()->converged) {
    // The default targets, which the message compares with the best flight's altitudes.
    const TargetAltitudes wanted;
    task_->setText(
        QStringLiteral("Keine freie Rückkehr gefunden: ") +
        Text(FinderFailureText(task->result()->row, wanted.perilune, wanted.perigee, separator_)));
  } else {
    const TargeterResult& found = *task->result();
    // The texts hold the numbers in full. SelectedHandOver later compares these texts with the
    // selection to tell whether it may pass on the exact values.
    answer_ = StartValues{found.start, ExactNumberText(found.start.speed),
                          ExactNumberText(found.start.angle)};
    // Selected before the loop below, which asks whether the current picture contains the
    // selection and goes back one zoom at a time until it does or no zoom is left.
    explorer_->Select(*answer_);
    // Out to the zoom that holds it.
    while (!explorer_->SelectedPictureCell() && explorer_->canGoBack())
      explorer_->Back();
    ShowPicture();
    ShowSelectedFlight();
    // Written after the flight is drawn, so the message stands in the line at the end.
    task_->setText(QStringLiteral("Freie Rückkehr gefunden: ") +
                   Text(ExactFigures(found.row, separator_)));
  }
  ShowProgress();
}

// Reads the three fields, shows what was made of them and gives the result to the explorer.
void ExplorerWindow::ApplyOptions() {
  // Changing focus or opening a dialog while the options are handled can send editingFinished
  // again; the flag keeps that second call from running inside the first.
  if (applying_)
    return;
  applying_ = true;
  RunHandler(dialogs_, [&] {
    const FlightOptionTexts typed{edits_[0]->text().toStdString(), edits_[1]->text().toStdString(),
                                  edits_[2]->text().toStdString()};
    // The texts in use are the reference here, where the constructor passes the defaults.
    const OptionFieldsReading reading = ReadOptionFields(typed, inUse_, separator_);
    for (std::size_t f = 0; f < kOptionFields; ++f) {
      const OptionFieldReading& field = reading.fields[f];
      edits_[f]->setText(Text(field.shown));
      notices_[f]->setText(Text(field.notice));
      // An empty style sheet takes the colour away again once the field is valid.
      edits_[f]->setStyleSheet(field.invalid ? QStringLiteral("background: #ffd8d8;") : QString());
    }
    inUse_ = reading.inUse;
    FlightOptionTexts texts = inUse_;
    SweepSettings settings = ReadFlightOptions(texts, separator_);
    // The three option texts do not include the model, so it is carried over from the settings in
    // use.
    settings.model = explorer_->settings().model;
    explorer_->SetSettings(settings);
    Remember();
    ShowPicture();
    ShowProgress();
  });
  applying_ = false;
}

// Reports to stderr how long after the given starting time a map was first painted. It is called
// after the paint, so the figure includes the drawing. Without a starting time nothing is
// measured.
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
  // The three checks are independent, not alternatives, so one paint can report more than one
  // stage; each flag lets its line through once.
  if (!firstMapTimed_) {
    firstMapTimed_ = true;
    report("first map");
  }
  if (!fullMapTimed_ && explorer_->picture()->complete) {
    fullMapTimed_ = true;
    report("whole map");
  }
  if (!refinedMapTimed_ && explorer_->refinementDone() && !explorer_->computing()) {
    refinedMapTimed_ = true;
    report("refined map");
  }
}

}  // namespace orvask
