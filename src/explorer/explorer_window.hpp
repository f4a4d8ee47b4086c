#pragma once

#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "animation/animation_frames.hpp"
#include "explorer/correction_search.hpp"
#include "explorer/flight_options.hpp"
#include "explorer/free_return_task.hpp"
#include "explorer/map_explorer.hpp"
#include "explorer/option_fields.hpp"
#include "explorer/shown_flight.hpp"
#include "ui/flight_hand_over.hpp"
#include "views/sweep_map.hpp"

class QCheckBox;
class QCloseEvent;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLayout;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSettings;
class QSplitter;

namespace orvask {

class Dialogs;
class FlightTimeBar;
class FlightAnimationButton;
class FlightViews;
class MapView;

// Starts a program with its arguments, detached; false when it could not be started.
using ProgramStarter = std::function<bool(const QString& program, const QStringList& arguments)>;

struct ExplorerWindowSetup {
  std::string separator = ",";  // decimal separator of the fields and figures
  ExplorerSetup sweep;
  // The grid the window starts with; DefaultExplorerGrid() when none.
  std::optional<SweepGrid> grid;
  // The main window's program, and how it is started (a test may record it).
  QString mainWindowProgram = QStringLiteral("orvask");
  ProgramStarter startProgram;  // QProcess::startDetached when empty
  // With a start time, the times until the first coarse map, the whole grid's map and the
  // refined map are on screen are written to stderr.
  std::optional<std::chrono::steady_clock::time_point> timingFrom;
  // Where the window remembers its options, model, range, map kind and size between sessions;
  // nothing is remembered without it.
  std::shared_ptr<QSettings> remembered;
};

// The explorer's window: the map, the flight of the selected cell and the flight options. It
// shows what MapExplorer computes and passes the user's actions on.
class ExplorerWindow : public QWidget {
 public:
  ExplorerWindow(Dialogs& dialogs, ExplorerWindowSetup setup);
  ~ExplorerWindow() override;

  MapExplorer& explorer() { return *explorer_; }
  MapView* mapView() const { return map_; }
  FlightViews* flightViews() const { return views_; }
  // The window of an enlarged view, once a view was double-clicked.
  QScrollArea* enlargedWindow() const { return enlarged_.get(); }
  FlightTimeBar* timeBar() const { return time_; }
  QCheckBox* bothModelsBox() const { return both_; }
  const ShownFlight& shownFlight() const { return flight_; }
  QString momentText() const;
  const ViewSurfaces& shownViews() const { return flight_.views(); }
  QString hoverText() const;
  QString taskText() const;
  QString summaryText() const;
  QLineEdit* optionEdit(OptionField field) const { return edits_[Index(field)]; }
  QLabel* optionNotice(OptionField field) const { return notices_[Index(field)]; }
  QLineEdit* daysEdit() const { return optionEdit(OptionField::Days); }
  QPushButton* openButton() const { return open_; }
  QPushButton* copyButton() const { return copy_; }
  QPushButton* findButton() const { return find_; }
  QPushButton* correctButton() const { return correct_; }
  QLineEdit* correctionHoursEdit() const { return correctAt_; }
  QPushButton* saveMapButton() const { return saveMap_; }
  QPushButton* saveTableButton() const { return saveTable_; }
  QPushButton* backButton() const { return back_; }
  QPushButton* cancelButton() const { return cancel_; }
  QComboBox* mapKindBox() const { return kind_; }
  FlightAnimationButton* animationButton() const { return animation_; }
  // The selected flight as its animation runs it: the map's options and model, its start values.
  std::optional<AnimatedFlight> SelectedFlight() const;
  QComboBox* modelBox() const { return model_; }
  QComboBox* rangeBox() const { return range_; }
  bool finding() const { return finder_ != nullptr; }
  bool correcting() const { return corrector_ != nullptr; }
  // The burn the selected flight is shown with, once "Korrektur suchen" found it.
  std::optional<Burn> correction() const;
  // The map's subtitle as last drawn.
  const std::string& subtitle() const { return subtitle_; }

  // The window at `size` (at least its smallest), the map's and the views' shares of it as at
  // the start.
  void FitTo(QSize size);

  // Takes the finished rows and answers now, as the timer does.
  void PollNow();
  // Reads the option fields and recomputes the map when they changed, as leaving a field does.
  void ApplyOptions();
  // The main window with the selected start values and the map's options.
  void OpenInMainWindow();
  // The text "Werte kopieren" puts on the clipboard.
  QString ValuesText() const;
  // The whole map as PNG (the kind shown) and its table as CSV with its description beside it
  // (FILE.csv.json, naming this program), with the bytes of `orvask-cli sweep --png/--csv` of
  // the grid; both files of the table or neither. An empty text when written, else why not.
  QString SaveMapPng(const QString& path);
  QString SaveTableCsv(const QString& path);
  // The context menu of a cell of the picture: show, open in the main window, copy values.
  std::unique_ptr<QMenu> CellMenu(std::int64_t pictureCell);

  static std::size_t Index(OptionField f) { return static_cast<std::size_t>(f); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // The window's layout in the order its parts are made (which gives the tab order): the map,
  // the bar above, the map's side, the flight's side.
  void BuildLayout();
  void BuildMap();
  void BuildMapChoices();
  void BuildProgress();
  QLayout* BuildTopBar();
  QWidget* BuildMapSide();
  QScrollArea* BuildDetails();
  QWidget* BuildFlightSide();
  // Writes the options, model, range, map kind and size into `remembered_`, if any.
  void Remember() const;
  // The map's and the views' shares of a window `w` pixels wide.
  void SplitForWidth(int w);
  QWidget* BuildOptions();
  QWidget* BuildActions();
  void ShowPicture();
  void ShowProgress();
  void ShowSelection();
  void ShowSelectedFlight();
  // The time bar's moment k of the shown flight: its figures and its marks in the views.
  void ShowMoment(int k);
  // View `view` of the flight at 100 % in a window of its own, following the selection and the
  // time bar.
  void ShowEnlarged(int view);
  void SyncEnlarged();
  void Hovered(std::optional<std::int64_t> cell);
  void Clicked(std::int64_t cell);
  // Selects the run the picture's cell shows (its grid point while none is computed there).
  void SelectShown(std::int64_t cell);
  // Moves the selection by a cell of the map, to the run the next cell shows.
  void MoveToNextCell(int speedCells, int angleCells);
  void Zoomed(std::int64_t corner1, std::int64_t corner2);
  // The wheel over a cell: in round it, or out to the map before.
  void Wheeled(std::int64_t cell, int steps);
  // The next (direction 1) or previous (−1) cell of the picture in its order that shows a free
  // return other than the selected one's, selected and shown.
  void SelectFreeReturn(int direction);
  void CopyValues();
  void FindFreeReturn();
  void TakeFinderAnswer();
  // "Korrektur suchen": the least burn at the field's hours that brings the selected flight's
  // return into the corridor's middle; found, the flight is shown with it, the uncorrected one
  // beside it in the rotating picture.
  void FindCorrection();
  void TakeCorrection();
  // The map's settings with the correction's burn when the selected flight has one.
  SweepSettings SelectedSettings() const;
  void AfterMapPaint();
  void SaveWithDialog(bool map);
  std::string MapSubtitle() const;
  // The selected flight as the main window and orvask-cli take it: start values and options as
  // '.' texts, the model.
  std::optional<FlightHandOver> SelectedHandOver() const;

  Dialogs& dialogs_;
  std::string separator_;
  QString mainWindowProgram_;
  ProgramStarter startProgram_;
  std::optional<std::chrono::steady_clock::time_point> timingFrom_;
  bool firstMapTimed_ = false;
  bool fullMapTimed_ = false;
  bool refinedMapTimed_ = false;
  std::unique_ptr<MapExplorer> explorer_;
  ShownFlight flight_;
  std::unique_ptr<FreeReturnTask> finder_;
  FlightOptionTexts inUse_;            // the option texts the map is computed with
  std::optional<StartValues> answer_;  // the targeter's last answer, exact
  std::unique_ptr<CorrectionSearch> corrector_;
  // The correction found, and the flight it is of (cleared when another is selected).
  std::optional<Burn> correction_;
  std::optional<StartValues> correctionOf_;
  SweepSettings correctionSettings_;  // the map's options it was found with
  SweepMapKind kindShown_ = SweepMapKind::Outcome;
  bool applying_ = false;
  bool pictureBehind_ = false;  // rows came that the map does not show yet
  std::int64_t strideShown_ = 0;
  int pollsSinceDrawing_ = 0;
  std::string subtitle_;
  QTimer poll_;

  MapView* map_ = nullptr;
  QLabel* hover_ = nullptr;
  QLabel* task_ = nullptr;
  QLabel* summary_ = nullptr;
  QScrollArea* details_ = nullptr;
  QSplitter* split_ = nullptr;
  std::unique_ptr<QScrollArea> enlarged_;
  std::shared_ptr<QSettings> remembered_;
  int enlargedView_ = -1;
  QProgressBar* progress_ = nullptr;
  QPushButton* back_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* open_ = nullptr;
  QPushButton* copy_ = nullptr;
  QPushButton* find_ = nullptr;
  QPushButton* correct_ = nullptr;
  QLineEdit* correctAt_ = nullptr;
  QPushButton* saveMap_ = nullptr;
  QPushButton* saveTable_ = nullptr;
  QComboBox* kind_ = nullptr;
  QComboBox* model_ = nullptr;
  QComboBox* range_ = nullptr;
  std::array<QLineEdit*, kOptionFields> edits_{};
  std::array<QLabel*, kOptionFields> notices_{};
  FlightViews* views_ = nullptr;
  FlightTimeBar* time_ = nullptr;
  QLabel* moment_ = nullptr;
  QCheckBox* both_ = nullptr;
  FlightAnimationButton* animation_ = nullptr;
};

}  // namespace orvask
