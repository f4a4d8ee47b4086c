#pragma once

#include <QTimer>
#include <QWidget>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "explorer/flight_options.hpp"
#include "explorer/free_return_task.hpp"
#include "explorer/map_explorer.hpp"
#include "explorer/shown_flight.hpp"
#include "views/sweep_map.hpp"

class QComboBox;
class QKeyEvent;
class QLabel;
class QLayout;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace orvask {

class Dialogs;
class ImageView;
class MapView;

struct ExplorerWindowSetup {
  std::string separator = ",";  // decimal separator of the fields and figures
  ExplorerSetup sweep;
  // With a start time, the times until the first coarse map and the whole map are on screen
  // are written to stderr.
  std::optional<std::chrono::steady_clock::time_point> timingFrom;
};

// The explorer's window: the map, the flight of the selected cell and the flight options. It
// shows what MapExplorer computes and passes the user's actions on.
class ExplorerWindow : public QWidget {
 public:
  ExplorerWindow(Dialogs& dialogs, ExplorerWindowSetup setup);
  ~ExplorerWindow() override;

  MapExplorer& explorer() { return *explorer_; }
  MapView* mapView() const { return map_; }
  const ViewSurfaces& shownViews() const { return flight_.views(); }
  QString statusText() const;
  QString summaryText() const;
  QLineEdit* daysEdit() const { return days_; }
  QLineEdit* brakeEdit() const { return brake_; }
  QLineEdit* brakeHoursEdit() const { return brakeHours_; }
  QPushButton* copyButton() const { return copy_; }
  QPushButton* findButton() const { return find_; }
  QPushButton* backButton() const { return back_; }
  QPushButton* cancelButton() const { return cancel_; }
  QComboBox* mapKindBox() const { return kind_; }
  QComboBox* modelBox() const { return model_; }
  bool finding() const { return finder_ != nullptr; }

  // Takes the finished rows and answers now, as the timer does.
  void PollNow();
  // Reads the option fields and recomputes the map when they changed, as leaving a field does.
  void ApplyOptions();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The window's widgets, one group each, and their layout.
  void BuildLayout();
  void BuildMap();
  QLayout* BuildMapBar();
  QWidget* BuildOptionFields();
  QLayout* BuildActions();
  QWidget* BuildViewTabs();
  void ShowPicture();
  void ShowProgress();
  void ShowSelection();
  void ShowSelectedFlight();
  void Hovered(std::optional<std::int64_t> cell);
  void Clicked(std::int64_t cell);
  void CopyValues();
  void FindFreeReturn();
  void TakeFinderAnswer();
  void AfterMapPaint();

  Dialogs& dialogs_;
  std::string separator_;
  std::optional<std::chrono::steady_clock::time_point> timingFrom_;
  bool firstMapTimed_ = false;
  bool fullMapTimed_ = false;
  std::unique_ptr<MapExplorer> explorer_;
  ShownFlight flight_;
  std::unique_ptr<FreeReturnTask> finder_;
  std::optional<StartValues> answer_;  // the targeter's last answer, exact
  SweepMapKind kindShown_ = SweepMapKind::Outcome;
  bool applying_ = false;
  bool pictureBehind_ = false;  // rows came that the map does not show yet
  std::int64_t strideShown_ = 0;
  int pollsSinceDrawing_ = 0;
  QTimer poll_;

  MapView* map_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* summary_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* back_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* copy_ = nullptr;
  QPushButton* find_ = nullptr;
  QComboBox* kind_ = nullptr;
  QComboBox* model_ = nullptr;
  QLineEdit* days_ = nullptr;
  QLineEdit* brake_ = nullptr;
  QLineEdit* brakeHours_ = nullptr;
  ImageView* transfer_ = nullptr;
  ImageView* moon_ = nullptr;
};

}  // namespace orvask
