#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <future>
#include <memory>
#include <string>

#include "converged/model.hpp"
#include "run/simulation.hpp"
#include "run/start_parameters.hpp"
#include "ui/clipboard_sink.hpp"
#include "views/view_surfaces.hpp"

class QCheckBox;
class QEvent;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace orvask {

class ClickableLabel;
class Dialogs;
class ImageView;
class WindowAnimation;

// The program's main window, Form1: the start-parameter group, the run, view and animation
// panels, the three views, the diagram and the two memos at fixed places.
class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // The window's controls, named as in the layout.
  struct Controls {
    // On the window, in stacking order: images and labels first, then the window-owning
    // controls (later ones above earlier ones).
    ImageView* Img_TransLun = nullptr;
    ImageView* Img_Moon = nullptr;
    ImageView* Img_Erde = nullptr;
    ImageView* Img_Bahngrafik = nullptr;
    ClickableLabel* Lb_RESET = nullptr;
    QGroupBox* GrBox_SysPar = nullptr;
    QPlainTextEdit* Mem_Hinweis = nullptr;
    QFrame* Pan_Animation = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QCheckBox* Ch_Box_q_Fenster = nullptr;
    QLabel* Pan_NeuBahn = nullptr;  // a panel with its (unreadable) caption
    QFrame* Pan_Views = nullptr;
    QTimer* Timer1 = nullptr;

    // In GrBox_SysPar.
    QLabel* Lb_HohOrbit = nullptr;
    QLabel* Lb_GeschwOrbit = nullptr;
    QLabel* Lb_GeschwStart = nullptr;
    QLabel* Lb_GeschwGesamt = nullptr;
    QLabel* Lb_StartWinkel = nullptr;
    QLabel* Lb_Flugdauer = nullptr;
    QLabel* Lb_Step = nullptr;
    QLabel* Lb_NoSteps = nullptr;
    QLabel* Lb_Rechzeit = nullptr;
    QLabel* Lb_BremsFak = nullptr;
    QLabel* Lb_BremsLOI = nullptr;
    QLabel* Lb_TrennLinie = nullptr;
    QLabel* Lb_BremsFak2 = nullptr;
    QLineEdit* Ed_StartGeschw = nullptr;
    QLineEdit* Ed_StartWinkel = nullptr;
    QLineEdit* Ed_Flugdauer = nullptr;
    QLineEdit* Ed_Brems = nullptr;
    QLineEdit* Ed_BremsLOI = nullptr;
    QLineEdit* Ed_Step = nullptr;

    // In Pan_Animation.
    QLabel* Lb_Animation = nullptr;
    ClickableLabel* Lb_GoAnim = nullptr;
    ClickableLabel* Lb_StopAnim = nullptr;

    // In Pan_NeuBahn.
    ClickableLabel* Lb_GO = nullptr;
    ClickableLabel* Lb_Exit = nullptr;

    // In Pan_Views.
    QCheckBox* Ch_Box_Bahngrafik = nullptr;
    QCheckBox* Ch_Box_Moon = nullptr;
    QCheckBox* Ch_Box_Erde = nullptr;
    QCheckBox* Ch_Box_Hinweis = nullptr;
  };

  // Builds the controls and runs FormCreate. Messages and error boxes go to `dialogs`, which
  // must outlive the window.
  explicit TForm1(Dialogs& dialogs, QWidget* parent = nullptr);
  ~TForm1() override;

  const Controls& controls() const { return c_; }
  const Simulation& simulation() const { return sim_; }
  const ViewSurfaces& views() const { return views_; }
  WindowAnimation& animation() const { return *animation_; }

  // The parameter field of `field`.
  QLineEdit* FieldEdit(Field field) const;
  // The six field texts, and writing them back (all six).
  ParameterTexts FieldTexts() const;
  void SetFieldTexts(const ParameterTexts& texts);
  // The decimal separator of number texts: that of the default locale (QLocale()).
  static std::string DecimalSeparator();

  // How every run computes its flight; the designed model unless the command line says
  // otherwise. The title names another model; nothing else of the window's look changes.
  void SetModel(Model model);
  // The burns every run of the window makes (none by default): each drawn in red where it acts,
  // as the braking is.
  void SetBurns(const Burns& burns) { sim_.parameters.burns = burns; }
  Model model() const { return model_; }

  // Sets a label's caption; a label that sizes itself to its text grows or shrinks with it.
  static void SetCaption(QLabel* label, const QString& text);

 public slots:
  void FormCreate();
  void FormActivate();

  void Ch_Box_BahngrafikClick();
  void Ch_Box_MoonClick();
  void Ch_Box_ErdeClick();
  void Ch_Box_HinweisClick();
  void Ch_Box_q_FensterClick();

  void Lb_RESETClick();
  void Lb_ExitClick();
  void Lb_GOClick();
  void Lb_GoAnimClick();
  void Lb_StopAnimClick();
  void Timer1Timer();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void CreateWindowControls();
  void CreateParameterGroup();
  void CreateHelpMemo();
  void CreatePanelsAndLog();
  void ConnectHandlers();
  void ConnectKeys();
  void SetTabOrder();
  void FillOrbitLabels(long double vc, long double vt);
  void ShowTotalSpeed(long double vt);
  void ShowLog();
  void RepaintViews();

  Dialogs& dialogs_;
  Controls c_;
  Model model_ = Model::Designed;
  QTimer timer1_;
  bool activated_ = false;  // FormActivate ran: the information message is shown once

  QImage diagram_;  // the explanatory diagram, decoded once

  // Loads the font database on a helper while the members below and the first controls are
  // made, so that neither the GUI thread's first text nor the worker's waits for it as long.
  std::future<void> fontDatabase_;
  Simulation sim_;
  ViewSurfaces views_;  // the views' pictures, shown unscaled by the image controls
  SystemClipboard clipboard_;
  std::unique_ptr<WindowAnimation> animation_;  // "Animation speichern …" (window_animation)
  // The start-up views drawn on a worker while the controls are built; FormCreate waits for it.
  // Declared last: destroyed (and so waited for) before the surfaces it draws on.
  std::future<void> startUpViews_;
};

}  // namespace orvask
