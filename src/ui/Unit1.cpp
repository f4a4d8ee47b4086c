#include "ui/Unit1.hpp"

#include <QCheckBox>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <QPlainTextEdit>
#include <QShortcut>
#include <algorithm>
#include <array>
#include <chrono>
#include <initializer_list>

#include "assets/resources.hpp"
#include "flight/constants.hpp"
#include "replay/replay.hpp"
#include "run/number_text.hpp"
#include "run/step_control_log.hpp"
#include "ui/clickable_label.hpp"
#include "ui/error_box.hpp"
#include "ui/image_view.hpp"
#include "ui/information_message.hpp"
#include "ui/jpeg_picture.hpp"
#include "ui/window_animation.hpp"
#include "views/run_command.hpp"

namespace orvask {
namespace {

// Window colours.
constexpr QRgb kWindowGrey = 0x707070;
constexpr QRgb kPanelNavy = 0x000080;
constexpr QRgb kButtonGreen = 0x008000;
constexpr QRgb kRed = 0xFF0000;
constexpr QRgb kBrightYellow = 0xFFFF00;
constexpr QRgb kFieldBlue = 0x0000FF;
constexpr QRgb kSilver = 0xC0C0C0;
constexpr QRgb kWhite = 0xFFFFFF;
constexpr QRgb kBlack = 0x000000;
constexpr QRgb kGroupBlue = 0x3030A0;
constexpr QRgb kViewsBlue = 0x0020A0;
constexpr QRgb kHotLight = 0x0066CC;  // medium blue behind the white help text

constexpr const char* kAutoSize = "autoSize";  // property of labels that fit their text

// DejaVu Sans is wider than the narrow sans serif the layout was drawn for; condensed to this
// width (percent) the captions fit their controls.
constexpr int kCaptionStretch = 85;

QFont PixelFont(int pixels, bool bold, int stretch = kCaptionStretch) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(pixels);
  font.setBold(bold);
  font.setStretch(stretch);
  return font;
}

// Loads the font database and the window's font family, which every thread's first text needs.
void LoadFontDatabase() {
  QFontMetrics(PixelFont(16, true)).height();
}

// Narrowest width the captions are condensed to when the common width is still too wide.
constexpr int kNarrowestStretch = 70;

// The control's caption shows whole in the control's size.
bool CaptionFits(const QWidget* w) {
  if (const auto* label = qobject_cast<const QLabel*>(w); label != nullptr && label->wordWrap()) {
    return label->heightForWidth(label->width()) <= label->height();
  }
  return w->sizeHint().width() <= w->width();
}

// Condenses the captions of `controls` together, below the common width only as far as
// needed, so that each shows whole; controls side by side keep one width.
void CondenseToFit(std::initializer_list<QWidget*> controls) {
  for (int stretch = kCaptionStretch; stretch >= kNarrowestStretch; --stretch) {
    for (QWidget* w : controls) {
      QFont font = w->font();
      font.setStretch(stretch);
      w->setFont(font);
    }
    if (std::all_of(controls.begin(), controls.end(), CaptionFits))
      return;
  }
}

// Background and text colour in the roles the control paints with; an opaque control fills its
// background.
void SetColors(QWidget* w, QRgb background, QRgb text, bool opaque = true) {
  QPalette palette = w->palette();
  for (const QPalette::ColorRole role : {QPalette::Window, w->backgroundRole()}) {
    palette.setColor(role, QColor(background));
  }
  for (const QPalette::ColorRole role : {QPalette::WindowText, w->foregroundRole()}) {
    palette.setColor(role, QColor(text));
  }
  w->setPalette(palette);
  w->setAutoFillBackground(opaque);
}

// Colours of a memo's text area.
void SetTextAreaColors(QPlainTextEdit* memo, QRgb background, QRgb text) {
  QPalette palette = memo->palette();
  palette.setColor(QPalette::Base, QColor(background));
  palette.setColor(QPalette::Text, QColor(text));
  memo->setPalette(palette);
}

template <typename W>
W* Make(QWidget* parent, const char* name, QRect geometry) {
  auto* w = new W(parent);
  w->setObjectName(QLatin1String(name));
  w->setGeometry(geometry);
  return w;
}

// A label styled as a coloured button, its caption centred both ways.
ClickableLabel* MakeButton(QWidget* parent, const char* name, QRect geometry, const char* text,
                           QRgb background, int pixels, bool wrap) {
  auto* label = Make<ClickableLabel>(parent, name, geometry);
  label->setText(QString::fromUtf8(text));
  label->setFont(PixelFont(pixels, true));
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(wrap);
  SetColors(label, background, kWhite);
  return label;
}

// A panel with a raised one-pixel bevel.
template <typename W>
W* MakePanel(QWidget* parent, const char* name, QRect geometry, QRgb background) {
  auto* panel = Make<W>(parent, name, geometry);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setLineWidth(1);
  SetColors(panel, background, kWhite);
  return panel;
}

// The labels of the parameter group in painting order (later ones over earlier ones).
struct GroupLabel {
  QLabel* TForm1::Controls::*control;
  const char* name;
  int left, top;
  int width, height;  // 0 × 0: sized to the text
  const char* text;
  int pixels;
  bool bold;
  bool wrap;
};

constexpr std::array kGroupLabels = {
    GroupLabel{&TForm1::Controls::Lb_HohOrbit, "Lb_HohOrbit", 11, 23, 0, 0,
               "Höhe Erdorbit ( km ) = ", 16, false, false},
    GroupLabel{&TForm1::Controls::Lb_GeschwOrbit, "Lb_GeschwOrbit", 11, 47, 0, 0,
               "Geschw. Erdorbit ( km/s ) = ", 16, false, false},
    GroupLabel{&TForm1::Controls::Lb_GeschwStart, "Lb_GeschwStart", 11, 73, 0, 0,
               "Geschw. Start ( km/s ) = ", 19, false, false},
    GroupLabel{&TForm1::Controls::Lb_GeschwGesamt, "Lb_GeschwGesamt", 11, 101, 0, 0,
               "Geschw. gesamt ( km/s ) = ", 16, false, false},
    GroupLabel{&TForm1::Controls::Lb_StartWinkel, "Lb_StartWinkel", 11, 133, 0, 0,
               "Startwinkel ( Grad ) = ", 19, false, false},
    GroupLabel{&TForm1::Controls::Lb_Flugdauer, "Lb_Flugdauer", 11, 172, 0, 0,
               "Flugdauer ( Tage ) = ", 19, false, false},
    GroupLabel{&TForm1::Controls::Lb_Step, "Lb_Step", 11, 346, 176, 25,
               "Schrittweite ( Sek ) =", 16, false, false},
    GroupLabel{&TForm1::Controls::Lb_NoSteps, "Lb_NoSteps", 11, 367, 0, 0, "Anz. Schritte = ", 16,
               false, false},
    GroupLabel{&TForm1::Controls::Lb_Rechzeit, "Lb_Rechzeit", 11, 392, 0, 0,
               "Rechenzeit ( sek ) = ", 16, false, false},
    GroupLabel{&TForm1::Controls::Lb_BremsFak, "Lb_BremsFak", 11, 211, 0, 0,
               "Bremsfaktor = (0,0 -1,0)", 19, false, false},
    GroupLabel{&TForm1::Controls::Lb_BremsLOI, "Lb_BremsLOI", 11, 279, 206, 49,
               "Bremsen für Monorbit      Stunden seit Start (TLI)", 19, false, true},
    GroupLabel{&TForm1::Controls::Lb_TrennLinie, "Lb_TrennLinie", 8, 323, 287, 18,
               "-------------------------------------------", 19, true, false},
    GroupLabel{&TForm1::Controls::Lb_BremsFak2, "Lb_BremsFak2", 11, 233, 189, 40,
               "( 1 : Geschw. unverändert     0 : Geschw. = 0 km/s )", 16, false, true},
};

// The parameter fields in tab order, then the step field.
struct ParameterEdit {
  QLineEdit* TForm1::Controls::*control;
  const char* name;
  int left, top, width, height;
};

constexpr std::array kParameterEdits = {
    ParameterEdit{&TForm1::Controls::Ed_StartGeschw, "Ed_StartGeschw", 236, 70, 65, 30},
    ParameterEdit{&TForm1::Controls::Ed_StartWinkel, "Ed_StartWinkel", 236, 130, 65, 30},
    ParameterEdit{&TForm1::Controls::Ed_Flugdauer, "Ed_Flugdauer", 236, 170, 65, 30},
    ParameterEdit{&TForm1::Controls::Ed_Brems, "Ed_Brems", 235, 208, 65, 32},
    ParameterEdit{&TForm1::Controls::Ed_BremsLOI, "Ed_BremsLOI", 235, 290, 65, 32},
};

// The five fields the reset command rewrites.
constexpr std::array kResetFields = {Field::StartGeschw, Field::StartWinkel, Field::Flugdauer,
                                     Field::Brems, Field::BremsLOI};

// The view check boxes of Pan_Views in tab order.
struct ViewBox {
  QCheckBox* TForm1::Controls::*control;
  const char* name;
  int left, top, width, height;
  const char* text;
  bool checked;
};

constexpr std::array kViewBoxes = {
    ViewBox{&TForm1::Controls::Ch_Box_Bahngrafik, "Ch_Box_Bahngrafik", 14, 8, 196, 28,
            "Ansicht Bahngrafik", true},
    ViewBox{&TForm1::Controls::Ch_Box_Moon, "Ch_Box_Moon", 13, 42, 200, 28, "Ansicht Mondnähe",
            true},
    ViewBox{&TForm1::Controls::Ch_Box_Erde, "Ch_Box_Erde", 14, 76, 200, 28, "Ansicht Erdenähe",
            false},
    ViewBox{&TForm1::Controls::Ch_Box_Hinweis, "Ch_Box_Hinweis", 60, 106, 113, 28, "Hinweise",
            false},
};

}  // namespace

TForm1::TForm1(Dialogs& dialogs, QWidget* parent)
    : QWidget(parent),
      dialogs_(dialogs),
      fontDatabase_(std::async(std::launch::async, LoadFontDatabase)) {
  // Nothing shows the surfaces before FormCreate has waited for this.
  startUpViews_ =
      std::async(std::launch::async, [this, c = sim_.constants] { DrawStartUpViews(c, views_); });
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Orvask"));
  setFixedSize(1861, 865);
  move(32, 154);
  setFont(PixelFont(16, true));
  SetColors(this, kWindowGrey, kBlack);
  setWindowIcon(QIcon(QString::fromLatin1(kIconResource)));

  CreateWindowControls();
  animation_ = std::make_unique<WindowAnimation>(*this, dialogs_);
  ConnectHandlers();
  ConnectKeys();
  SetTabOrder();
  c_.Ed_StartGeschw->setFocus();

  // The diagram is part of the window's description; a picture that does not decode leaves
  // the control empty.
  RunHandler(dialogs_, [this] {
    diagram_ = LoadDiagram();
    c_.Img_Bahngrafik->update();
  });
  FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::CreateWindowControls() {
  // Images and the label on the window first, so that every window-owning control lies above
  // them; among siblings the later one is painted over the earlier one.
  c_.Img_TransLun = Make<ImageView>(this, "Img_TransLun", {328, 8, 800, 800});
  c_.Img_TransLun->setImage(&views_.transfer.image());
  c_.Img_Moon = Make<ImageView>(this, "Img_Moon", {1136, 8, 700, 700});
  c_.Img_Moon->setImage(&views_.moon.image());
  c_.Img_Erde = Make<ImageView>(this, "Img_Erde", {952, 308, 500, 500});
  c_.Img_Erde->setImage(&views_.earth.image());
  c_.Img_Erde->hide();
  c_.Img_Bahngrafik = Make<ImageView>(this, "Img_Bahngrafik", {336, 275, 500, 411});
  c_.Img_Bahngrafik->setStretched(true);
  c_.Img_Bahngrafik->setImage(&diagram_);
  c_.Lb_RESET = MakeButton(this, "Lb_RESET", {90, 750, 152, 63}, "  RESET    Startparameter",
                           kPanelNavy, 16, true);

  CreateParameterGroup();
  CreateHelpMemo();
  CreatePanelsAndLog();

  for (QWidget* w : std::initializer_list<QWidget*>{c_.Lb_RESET, c_.Lb_Step, c_.Lb_BremsLOI,
                                                    c_.Lb_BremsFak2, c_.Lb_Animation, c_.Lb_GoAnim,
                                                    c_.Lb_StopAnim, c_.Lb_GO, c_.Lb_Exit}) {
    CondenseToFit({w});
  }
  CondenseToFit({c_.Ch_Box_Bahngrafik, c_.Ch_Box_Moon, c_.Ch_Box_Erde, c_.Ch_Box_Hinweis});

  timer1_.setObjectName(QStringLiteral("Timer1"));
  timer1_.setTimerType(Qt::PreciseTimer);
  timer1_.setInterval(1);
  c_.Timer1 = &timer1_;
}

void TForm1::CreateParameterGroup() {
  c_.GrBox_SysPar = Make<QGroupBox>(this, "GrBox_SysPar", {12, 8, 307, 423});
  QGroupBox* group = c_.GrBox_SysPar;
  group->setTitle(QStringLiteral("START - PARAMETER"));
  group->setFont(PixelFont(19, true));
  SetColors(group, kGroupBlue, kWhite);

  for (const GroupLabel& def : kGroupLabels) {
    const bool autoSize = def.width == 0;
    auto* label = Make<QLabel>(group, def.name, {def.left, def.top, def.width, def.height});
    label->setFont(PixelFont(def.pixels, def.bold));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(def.wrap);
    label->setProperty(kAutoSize, autoSize);
    SetColors(label, kGroupBlue, kWhite);
    SetCaption(label, QString::fromUtf8(def.text));
    c_.*def.control = label;
  }

  // The fields lie above all labels.
  for (const ParameterEdit& def : kParameterEdits) {
    auto* edit = Make<QLineEdit>(group, def.name, {def.left, def.top, def.width, def.height});
    edit->setFont(PixelFont(19, true));
    edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SetColors(edit, kFieldBlue, kWhite);
    c_.*def.control = edit;
  }
  c_.Ed_Step = Make<QLineEdit>(group, "Ed_Step", {163, 346, 26, 22});
  c_.Ed_Step->setFont(PixelFont(16, false));
  c_.Ed_Step->setReadOnly(true);
  c_.Ed_Step->setFrame(false);
  c_.Ed_Step->setFocusPolicy(Qt::NoFocus);
  SetColors(c_.Ed_Step, kGroupBlue, kWhite);

  // Default texts in the locale's number format, so that a first run reads them everywhere.
  SetFieldTexts(DefaultParameterTexts(DecimalSeparator()));
}

void TForm1::CreateHelpMemo() {
  c_.Mem_Hinweis = Make<QPlainTextEdit>(this, "Mem_Hinweis", {527, 51, 426, 730});
  QPlainTextEdit* help = c_.Mem_Hinweis;
  help->setFont(PixelFont(13, false, QFont::Unstretched));
  SetTextAreaColors(help, kHotLight, kWhite);
  help->setFrameStyle(QFrame::Box | QFrame::Raised);  // raised outer, lowered inner bevel
  help->setLineWidth(1);
  help->setMidLineWidth(0);
  help->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  help->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  help->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  help->setPlainText(LoadHelpText());
  help->hide();
}

void TForm1::CreatePanelsAndLog() {
  c_.Pan_Animation = MakePanel<QFrame>(this, "Pan_Animation", {54, 661, 223, 83}, kPanelNavy);
  c_.Lb_Animation = Make<QLabel>(c_.Pan_Animation, "Lb_Animation", {35, 8, 143, 24});
  c_.Lb_Animation->setText(QStringLiteral("ANIMATION"));
  c_.Lb_Animation->setFont(PixelFont(19, true));
  c_.Lb_Animation->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  SetColors(c_.Lb_Animation, kBrightYellow, kBlack);
  c_.Lb_GoAnim =
      MakeButton(c_.Pan_Animation, "Lb_GoAnim", {35, 42, 71, 31}, "GO", kButtonGreen, 19, false);
  c_.Lb_StopAnim =
      MakeButton(c_.Pan_Animation, "Lb_StopAnim", {116, 43, 62, 31}, "STOP", kRed, 19, false);

  c_.Memo1 = Make<QPlainTextEdit>(this, "Memo1", {997, 18, 327, 787});
  SetTextAreaColors(c_.Memo1, kSilver, kBlack);
  c_.Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  c_.Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  c_.Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The log's designed content: its second line differs from the header a run writes
  // (kLogHeader2), which replaces it at the first run.
  c_.Memo1->setPlainText(QStringLiteral("q : Schrittweitensteuerung\n i     dt        t        q"));

  c_.Ch_Box_q_Fenster = Make<QCheckBox>(this, "Ch_Box_q_Fenster", {331, 779, 208, 26});
  c_.Ch_Box_q_Fenster->setText(QStringLiteral("View q-StepControl"));
  c_.Ch_Box_q_Fenster->hide();

  c_.Pan_NeuBahn = MakePanel<QLabel>(this, "Pan_NeuBahn", {53, 579, 224, 78}, kPanelNavy);
  c_.Pan_NeuBahn->setText(QStringLiteral("Pan_NeuBahn"));  // navy on navy: not readable
  c_.Pan_NeuBahn->setAlignment(Qt::AlignCenter);
  c_.Pan_NeuBahn->setFont(PixelFont(16, true));
  SetColors(c_.Pan_NeuBahn, kPanelNavy, kPanelNavy);
  c_.Lb_GO = MakeButton(c_.Pan_NeuBahn, "Lb_GO", {15, 10, 114, 58}, "Neue Bahn   GO", kButtonGreen,
                        19, true);
  c_.Lb_Exit = MakeButton(c_.Pan_NeuBahn, "Lb_Exit", {143, 25, 62, 25}, "EXIT", kRed, 19, false);

  c_.Pan_Views = MakePanel<QFrame>(this, "Pan_Views", {53, 437, 223, 137}, kViewsBlue);
  for (const ViewBox& def : kViewBoxes) {
    auto* box = Make<QCheckBox>(c_.Pan_Views, def.name, {def.left, def.top, def.width, def.height});
    box->setText(QString::fromUtf8(def.text));
    box->setFont(PixelFont(19, true));
    box->setChecked(def.checked);
    SetColors(box, kViewsBlue, kWhite);
    c_.*def.control = box;
  }
}

namespace {

// The label buttons' keys, and the tooltip that says them; the labels look as they always did.
struct ButtonKey {
  ClickableLabel* TForm1::Controls::*label;
  QKeySequence key;
  const char* tip;
};

const std::array<ButtonKey, 5>& ButtonKeys() {
  static const std::array<ButtonKey, 5> keys{{
      {&TForm1::Controls::Lb_GO, QKeySequence(Qt::Key_F5),
       "Neue Bahn rechnen (F5, oder Eingabe in einem Feld)"},
      {&TForm1::Controls::Lb_RESET, QKeySequence(Qt::CTRL | Qt::Key_R),
       "Startparameter zurücksetzen (Strg+R)"},
      {&TForm1::Controls::Lb_GoAnim, QKeySequence(Qt::Key_F6), "Animation starten (F6)"},
      {&TForm1::Controls::Lb_StopAnim, QKeySequence(Qt::Key_F7), "Animation anhalten (F7)"},
      {&TForm1::Controls::Lb_Exit, QKeySequence(Qt::CTRL | Qt::Key_Q), "Beenden (Strg+Q)"},
  }};
  return keys;
}

}  // namespace

void TForm1::ConnectKeys() {
  // Return in a start field runs the flight as the run label does.
  for (const Field field : kResetFields)
    connect(FieldEdit(field), &QLineEdit::returnPressed, this, &TForm1::Lb_GOClick);
  // A label's key works while the label is shown, as its click does.
  for (const ButtonKey& b : ButtonKeys()) {
    ClickableLabel* label = c_.*b.label;
    label->setToolTip(QString::fromUtf8(b.tip));
    auto* shortcut = new QShortcut(b.key, label);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, label, &ClickableLabel::clicked);
  }
}

void TForm1::ConnectHandlers() {
  // The toggles follow the checked state, whether the user or the program changes it.
  connect(c_.Ch_Box_Bahngrafik, &QCheckBox::toggled, this, &TForm1::Ch_Box_BahngrafikClick);
  connect(c_.Ch_Box_Moon, &QCheckBox::toggled, this, &TForm1::Ch_Box_MoonClick);
  connect(c_.Ch_Box_Erde, &QCheckBox::toggled, this, &TForm1::Ch_Box_ErdeClick);
  connect(c_.Ch_Box_Hinweis, &QCheckBox::toggled, this, &TForm1::Ch_Box_HinweisClick);
  connect(c_.Ch_Box_q_Fenster, &QCheckBox::toggled, this, &TForm1::Ch_Box_q_FensterClick);
  connect(c_.Lb_RESET, &ClickableLabel::clicked, this, &TForm1::Lb_RESETClick);
  connect(c_.Lb_Exit, &ClickableLabel::clicked, this, &TForm1::Lb_ExitClick);
  connect(c_.Lb_GO, &ClickableLabel::clicked, this, &TForm1::Lb_GOClick);
  connect(c_.Lb_GoAnim, &ClickableLabel::clicked, this, &TForm1::Lb_GoAnimClick);
  connect(c_.Lb_StopAnim, &ClickableLabel::clicked, this, &TForm1::Lb_StopAnimClick);
  connect(&timer1_, &QTimer::timeout, this, &TForm1::Timer1Timer);
}

void TForm1::SetTabOrder() {
  // The window's own children: GrBox_SysPar (its fields), Pan_Animation (nothing focusable),
  // Memo1, Ch_Box_q_Fenster, Mem_Hinweis, Pan_NeuBahn (nothing focusable), Pan_Views.
  const std::array<QWidget*, 12> order = {
      c_.Ed_StartGeschw,    c_.Ed_StartWinkel, c_.Ed_Flugdauer,     c_.Ed_Brems,
      c_.Ed_BremsLOI,       c_.Memo1,          c_.Ch_Box_q_Fenster, c_.Mem_Hinweis,
      c_.Ch_Box_Bahngrafik, c_.Ch_Box_Moon,    c_.Ch_Box_Erde,      c_.Ch_Box_Hinweis,
  };
  for (std::size_t i = 1; i < order.size(); ++i)
    QWidget::setTabOrder(order[i - 1], order[i]);
}

QLineEdit* TForm1::FieldEdit(Field field) const {
  switch (field) {
    case Field::StartGeschw:
      return c_.Ed_StartGeschw;
    case Field::StartWinkel:
      return c_.Ed_StartWinkel;
    case Field::Flugdauer:
      return c_.Ed_Flugdauer;
    case Field::Brems:
      return c_.Ed_Brems;
    case Field::BremsLOI:
      return c_.Ed_BremsLOI;
    case Field::Step:
      return c_.Ed_Step;
  }
  return nullptr;
}

ParameterTexts TForm1::FieldTexts() const {
  ParameterTexts texts;
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    texts[i] = FieldEdit(static_cast<Field>(i))->text().toStdString();
  }
  return texts;
}

void TForm1::SetFieldTexts(const ParameterTexts& texts) {
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    FieldEdit(static_cast<Field>(i))->setText(QString::fromStdString(texts[i]));
  }
}

std::string TForm1::DecimalSeparator() {
  return QLocale().decimalPoint().toStdString();
}

void TForm1::SetModel(Model model) {
  model_ = model;
  setWindowTitle(model == Model::Converged
                     ? QStringLiteral("Orvask – physikalisch genau (konvergiert)")
                     : QStringLiteral("Orvask"));
}

void TForm1::SetCaption(QLabel* label, const QString& text) {
  label->setText(text);
  if (label->property(kAutoSize).toBool())
    label->adjustSize();
}

void TForm1::FillOrbitLabels(long double vc, long double vt) {
  const std::string sep = DecimalSeparator();
  const auto caption = [](const char* head, const std::string& number) {
    return QString::fromUtf8(head) + QString::fromStdString(number);
  };
  SetCaption(c_.Lb_HohOrbit, caption("Höhe Erdorbit ( km ) = ", FormatFixed(180, 0, sep)));
  SetCaption(c_.Lb_GeschwOrbit, caption("Geschw. Erdorbit ( km/s ) = ", FormatFixed(vc, 3, sep)));
  ShowTotalSpeed(vt);
}

void TForm1::ShowTotalSpeed(long double vt) {
  SetCaption(c_.Lb_GeschwGesamt,
             QString::fromUtf8("Geschw. gesamt ( km/s ) = ") +
                 QString::fromStdString(FormatFixed(vt, 3, DecimalSeparator())));
}

void TForm1::ShowLog() {
  QStringList lines;
  for (const std::string& line : LogTexts(sim_.log, DecimalSeparator())) {
    lines << QString::fromStdString(line);
  }
  c_.Memo1->setPlainText(lines.join(QLatin1Char('\n')));
}

void TForm1::RepaintViews() {
  // The surfaces are the views' memory: show whatever they hold now.
  for (DrawingSurface* s : {&views_.transfer, &views_.moon, &views_.earth})
    s->TakeDirtyRect();
  c_.Img_TransLun->update();
  c_.Img_Moon->update();
  c_.Img_Erde->update();
}

void TForm1::FormCreate() {
  RunHandler(dialogs_, [this] {
    sim_.constants = InitConstants();
    // Provisional: the start parameters are still 0, so the total speed is the orbital one.
    sim_.vt = StartState(sim_.constants, sim_.parameters.vs, sim_.parameters.alpha, sim_.probe);
    FillOrbitLabels(sim_.constants.circularSpeed, sim_.vt);
    fontDatabase_.get();
    startUpViews_.get();  // rethrows what the drawing threw
    KeepStartUpViews(sim_, views_, &clipboard_);
    RepaintViews();
    // The first run then finds the Earth–Moon positions computed and its labels rendered.
    sim_.memo->StartFilling(MemoHelperThreads());
    QMetaObject::invokeMethod(
        this, [this] { RunHandler(dialogs_, [this] { PrepareRunTexts(views_); }); },
        Qt::QueuedConnection);

    c_.Mem_Hinweis->hide();
    c_.Memo1->hide();
    c_.Pan_Animation->hide();
  });
}

void TForm1::FormActivate() {
  RunHandler(dialogs_, [this] { ShowInformationMessage(dialogs_); });
}

void TForm1::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::ActivationChange || !isActiveWindow() || activated_)
    return;
  activated_ = true;
  // Queued, so that the modal message does not run inside the activation itself.
  QMetaObject::invokeMethod(this, &TForm1::FormActivate, Qt::QueuedConnection);
}

void TForm1::Ch_Box_BahngrafikClick() {
  RunHandler(dialogs_,
             [this] { c_.Img_Bahngrafik->setVisible(c_.Ch_Box_Bahngrafik->isChecked()); });
}

void TForm1::Ch_Box_MoonClick() {
  RunHandler(dialogs_, [this] { c_.Img_Moon->setVisible(c_.Ch_Box_Moon->isChecked()); });
}

void TForm1::Ch_Box_ErdeClick() {
  RunHandler(dialogs_, [this] { c_.Img_Erde->setVisible(c_.Ch_Box_Erde->isChecked()); });
}

void TForm1::Ch_Box_HinweisClick() {
  RunHandler(dialogs_, [this] { c_.Mem_Hinweis->setVisible(c_.Ch_Box_Hinweis->isChecked()); });
}

void TForm1::Ch_Box_q_FensterClick() {
  RunHandler(dialogs_, [this] { c_.Memo1->setVisible(c_.Ch_Box_q_Fenster->isChecked()); });
}

void TForm1::Lb_RESETClick() {
  RunHandler(dialogs_, [this] {
    ParameterTexts texts = FieldTexts();
    ResetFieldTexts(texts, DecimalSeparator());
    for (const Field field : kResetFields) {
      FieldEdit(field)->setText(QString::fromStdString(texts[Index(field)]));
    }
  });
}

void TForm1::Lb_ExitClick() {
  RunHandler(dialogs_, [this] { close(); });
}

void TForm1::Lb_GOClick() {
  RunHandler(dialogs_, [this] {
    c_.Ch_Box_Bahngrafik->setChecked(false);  // hides the diagram through its toggle
    animation_->RunStarting();
    // Monotonic: the time of day jumps at midnight and with clock changes.
    const auto started = std::chrono::steady_clock::now();

    struct Listener : RunCommandListener {
      explicit Listener(TForm1& f) : form(f) {}
      void StartStateReady(const Simulation& sim) override { form.ShowTotalSpeed(sim.vt); }
      void LogStarted() override {
        logStarted = true;
        form.ShowLog();
      }
      TForm1& form;
      bool logStarted = false;
    } listener(*this);

    ParameterTexts texts = FieldTexts();
    const std::string sep = DecimalSeparator();
    std::int32_t steps = 0;
    try {
      steps = RunCommand(sim_, views_, texts, sep, listener, model_);
    } catch (...) {
      // The window shows the state the run had reached.
      SetFieldTexts(texts);
      if (listener.logStarted)
        ShowLog();
      RepaintViews();
      throw;
    }
    SetFieldTexts(texts);
    ShowLog();
    SetCaption(c_.Lb_NoSteps,
               QStringLiteral("Anz. Schritte = ") + QString::fromStdString(FormatInteger(steps)));
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    // "Sek" with a capital: the run replaces the designed caption "( sek )" by this text.
    SetCaption(c_.Lb_Rechzeit, QStringLiteral("Rechenzeit ( Sek ) = ") +
                                   QString::fromStdString(FormatFixed(elapsed.count(), 3, sep)));
    RepaintViews();
    animation_->RunEnded();
    c_.Pan_Animation->show();
  });
}

void TForm1::Lb_GoAnimClick() {
  RunHandler(dialogs_, [this] {
    c_.Ch_Box_Erde->setChecked(false);  // the Earth view would cover the Moon view
    timer1_.setInterval(5);
    if (!timer1_.isActive())
      timer1_.start();
  });
}

void TForm1::Lb_StopAnimClick() {
  RunHandler(dialogs_, [this] { timer1_.stop(); });
}

void TForm1::Timer1Timer() {
  RunHandler(dialogs_, [this] {
    if (ReplayTick(sim_.track, sim_.replayIndex, views_.transfer, views_.moon,
                   DecimalSeparator()) != TickResult::Drew) {
      timer1_.stop();
    }
    // Only what the tick changed, so that the replay keeps its pace.
    c_.Img_TransLun->update(views_.transfer.TakeDirtyRect());
    c_.Img_Moon->update(views_.moon.TakeDirtyRect());
  });
}

}  // namespace orvask
