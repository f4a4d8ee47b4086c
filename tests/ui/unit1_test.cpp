/*
 * Builds the main window for each test and checks its start state, its texts under two locales,
 * its stacking and focus order, and what its labels and check boxes do. The fixture sets the
 * default locale before it creates the form, and tests that need another locale create the form
 * again. Clicks are either sent as mouse events or made by calling the handler directly, and the
 * results are read back from the controls. Message boxes go to a recording object that the tests
 * inspect, so no real dialog has to be answered.
 */
#include "ui/Unit1.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTest>
#include <memory>

#include "recording_dialogs.hpp"
#include "run/simulation.hpp"
#include "ui/clickable_label.hpp"
#include "ui/image_view.hpp"
#include "ui/information_message.hpp"
#include "views/run_command.hpp"
#include "views/view_surfaces.hpp"

namespace orvask {
namespace {

// A form under a chosen default locale; the locale is restored afterwards.
class FormTest : public testing::Test {
 protected:
  void SetUp() override { CreateForm(QLocale(QLocale::German, QLocale::Germany)); }
  void TearDown() override {
    // The form goes before the locale changes back, so it lives under one default locale from
    // start to end.
    form_.reset();
    QLocale::setDefault(saved_);
  }

  // Can be called again within a test to replace the form from SetUp. The old form is destroyed
  // first, and the locale is set before the new one is built because its start texts take their
  // separator from it.
  void CreateForm(const QLocale& locale) {
    form_.reset();
    QLocale::setDefault(locale);
    form_ = std::make_unique<TForm1>(dialogs_);
  }

  // Null when no widget has this object name, so callers check the result before they use it.
  QWidget* Child(const char* name) const { return form_->findChild<QWidget*>(QLatin1String(name)); }
  const TForm1::Controls& c() const { return form_->controls(); }

  RecordingDialogs dialogs_;
  // Declared after dialogs_, which the form is given at construction, so the form is destroyed
  // first even without TearDown.
  std::unique_ptr<TForm1> form_;
  // Filled when the fixture is constructed, before SetUp changes the default.
  QLocale saved_;
};

TEST_F(FormTest, StartsWithoutErrorBoxes) {
  EXPECT_TRUE(dialogs_.errors.empty());
}

TEST_F(FormTest, WindowCaptionAndFixedSize) {
  EXPECT_EQ(form_->objectName(), QStringLiteral("Form1"));
  EXPECT_EQ(form_->windowTitle(), QStringLiteral("Orvask"));
  EXPECT_EQ(form_->size(), QSize(1861, 865));
  // Equal minimum and maximum sizes keep the user from resizing the window.
  EXPECT_EQ(form_->minimumSize(), form_->maximumSize());
}

// The start-up views, drawn on a worker while the controls are built, are those drawn on this
// thread; the kept background is the transfer view.
TEST_F(FormTest, StartUpViewsAreThoseOfThePlainStartUp) {
  Simulation sim;
  ViewSurfaces views;
  PaintStartUpViews(sim, views, nullptr);
  EXPECT_EQ(form_->views().transfer.image(), views.transfer.image());
  EXPECT_EQ(form_->views().moon.image(), views.moon.image());
  EXPECT_EQ(form_->views().earth.image(), views.earth.image());
  // Starts at one pixel, so the comparison below also proves that Restore brings the size of the
  // kept view along.
  DrawingSurface kept(1, 1);
  form_->views().background.Restore(kept);
  EXPECT_EQ(kept.image(), views.transfer.image());
  EXPECT_EQ(form_->simulation().earthViewScale, sim.earthViewScale);
}

struct Shown {
  const char* name;
  bool visible;
};

TEST_F(FormTest, StartUpShowsOnlyGroupPanelsResetTransferMoonAndDiagram) {
  // A child of a window that is not shown reports itself as not visible, whatever its own setting.
  form_->show();
  for (const Shown& s :
       {Shown{"GrBox_SysPar", true}, Shown{"Pan_NeuBahn", true}, Shown{"Pan_Views", true},
        Shown{"Lb_RESET", true}, Shown{"Img_TransLun", true}, Shown{"Img_Moon", true},
        Shown{"Img_Bahngrafik", true}, Shown{"Img_Erde", false}, Shown{"Mem_Hinweis", false},
        Shown{"Memo1", false}, Shown{"Pan_Animation", false}, Shown{"Ch_Box_q_Fenster", false}}) {
    QWidget* w = Child(s.name);
    ASSERT_NE(w, nullptr) << s.name;
    // The form itself must be the parent, not one of the panels.
    EXPECT_EQ(w->parentWidget(), form_.get()) << s.name;
    EXPECT_EQ(w->isVisible(), s.visible) << s.name;
  }
}

struct LocaleCase {
  const char* name;
  QLocale::Language language;
  QLocale::Territory territory;
  const char* speed;  // the orbit speeds shown, three decimals
  const char* fields[6];
  // GoogleTest finds this by argument lookup and prints the name instead of the raw bytes of the
  // case.
  friend void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }
};

class FormLocaleTest : public FormTest, public testing::WithParamInterface<LocaleCase> {};

TEST_P(FormLocaleTest, CaptionsAndFieldTextsUseTheLocaleSeparator) {
  const LocaleCase& p = GetParam();
  // Replaces the German form that SetUp has already built.
  CreateForm(QLocale(p.language, p.territory));
  EXPECT_EQ(c().Lb_HohOrbit->text(), QStringLiteral("Höhe Erdorbit ( km ) = 180"));
  EXPECT_EQ(c().Lb_GeschwOrbit->text(),
            QStringLiteral("Geschw. Erdorbit ( km/s ) = ") + QLatin1String(p.speed));
  EXPECT_EQ(c().Lb_GeschwGesamt->text(),
            QStringLiteral("Geschw. gesamt ( km/s ) = ") + QLatin1String(p.speed));
  // The index is cast to Field, so LocaleCase::fields must follow the order of that enumeration.
  // The step, "16", has no separator and is the same in both cases.
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    EXPECT_EQ(form_->FieldEdit(static_cast<Field>(i))->text(), QLatin1String(p.fields[i])) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Locales, FormLocaleTest,
    testing::Values(LocaleCase{"Comma",
                               QLocale::German,
                               QLocale::Germany,
                               "7,800",
                               {"3,088", "226,0", "5,57", "1,0", "66,0", "16"}},
                    LocaleCase{"Dot",
                               QLocale::English,
                               QLocale::UnitedStates,
                               "7.800",
                               {"3.088", "226.0", "5.57", "1.0", "66.0", "16"}}),
    [](const testing::TestParamInfo<LocaleCase>& test) { return std::string(test.param.name); });

TEST_F(FormTest, TabGoesThroughTheFiveFieldsAndStartsInTheFirst) {
  const std::vector<QWidget*> chain = {c().Ed_StartGeschw, c().Ed_StartWinkel, c().Ed_Flugdauer,
                                       c().Ed_Brems, c().Ed_BremsLOI};
  // Compares neighbours only: five fields give four links, and where Tab goes after the last is
  // not checked.
  for (std::size_t i = 1; i < chain.size(); ++i) {
    EXPECT_EQ(chain[i - 1]->nextInFocusChain(), chain[i]) << i;
  }
  // Works without showing the form, since a window remembers which child was given the focus.
  EXPECT_EQ(form_->focusWidget(), c().Ed_StartGeschw);
}

TEST_F(FormTest, StepFieldCannotBeEditedOrReachedByTab) {
  EXPECT_EQ(c().Ed_Step->focusPolicy(), Qt::NoFocus);
  EXPECT_TRUE(c().Ed_Step->isReadOnly());
  EXPECT_FALSE(c().Ed_Step->hasFrame());
}

struct ToggleCase {
  const char* box;
  const char* target;
  friend void PrintTo(const ToggleCase& c, std::ostream* os) { *os << c.box; }
};

class ViewToggleTest : public FormTest, public testing::WithParamInterface<ToggleCase> {};

TEST_P(ViewToggleTest, TargetVisibleExactlyWhenChecked) {
  form_->show();
  auto* box = form_->findChild<QCheckBox*>(QLatin1String(GetParam().box));
  QWidget* target = Child(GetParam().target);
  ASSERT_NE(box, nullptr);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->isVisible(), box->isChecked());
  // setChecked emits toggled but not clicked, so a target tied to clicked alone would fail here.
  // The two clicks after it take the box through both states: the Earth box starts unchecked, then
  // goes on, off and on.
  box->setChecked(!box->isChecked());  // by the program
  EXPECT_EQ(target->isVisible(), box->isChecked());
  box->click();  // by the user
  EXPECT_EQ(target->isVisible(), box->isChecked());
  box->click();
  EXPECT_EQ(target->isVisible(), box->isChecked());
}

INSTANTIATE_TEST_SUITE_P(Boxes, ViewToggleTest,
                         testing::Values(ToggleCase{"Ch_Box_Bahngrafik", "Img_Bahngrafik"},
                                         ToggleCase{"Ch_Box_Moon", "Img_Moon"},
                                         ToggleCase{"Ch_Box_Erde", "Img_Erde"},
                                         ToggleCase{"Ch_Box_Hinweis", "Mem_Hinweis"},
                                         ToggleCase{"Ch_Box_q_Fenster", "Memo1"}),
                         [](const testing::TestParamInfo<ToggleCase>& test) {
                           return std::string(test.param.box);
                         });

// True when the topmost widget at `point` of the form is `control` or lies inside it.
bool OnTop(const TForm1& form, QPoint point, const QWidget* control) {
  // childAt gives the innermost visible widget. For a text field with scroll bars that is its
  // viewport, hence the ancestor check; where no child lies, top is null and the result is false.
  const QWidget* top = form.childAt(point);
  return top == control || control->isAncestorOf(top);
}

// The boxes are checked one after another and stay checked, so each later control is tested
// against those already open beneath it.
TEST_F(FormTest, WindowOwningControlsLieAboveImagesAndLaterAboveEarlier) {
  form_->show();
  c().Ch_Box_Erde->setChecked(true);
  EXPECT_TRUE(OnTop(*form_, {1200, 500}, c().Img_Erde));       // over the Moon view
  EXPECT_TRUE(OnTop(*form_, {500, 400}, c().Img_Bahngrafik));  // over the transfer view
  c().Ch_Box_q_Fenster->setChecked(true);
  EXPECT_TRUE(OnTop(*form_, {1100, 500}, c().Memo1));  // over the transfer and Earth views
  c().Ch_Box_Hinweis->setChecked(true);
  EXPECT_TRUE(OnTop(*form_, {600, 400}, c().Mem_Hinweis));  // over diagram and transfer view
  EXPECT_TRUE(OnTop(*form_, {182, 358}, c().Ed_Step));      // fields above the group's labels
}

TEST_F(FormTest, ResetRewritesTheFiveFieldsAndLeavesTheStep) {
  form_->show();
  // All six texts are overwritten, the step included, so that its "99" can show that the reset
  // passed it by.
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    form_->FieldEdit(static_cast<Field>(i))->setText(QStringLiteral("99"));
  }
  QTest::mouseClick(c().Lb_RESET, Qt::LeftButton);
  const ParameterTexts texts = form_->FieldTexts();
  EXPECT_EQ(texts, (ParameterTexts{"3,088", "226,0", "5,57", "1,0", "66,0", "99"}));
}

TEST_F(FormTest, ResetUnderADotLocaleWritesDots) {
  CreateForm(QLocale(QLocale::English, QLocale::UnitedStates));
  // A comma on purpose: the reset must write its own text with a point and not keep the separator
  // found in the field.
  c().Ed_StartGeschw->setText(QStringLiteral("3,1"));
  form_->Lb_RESETClick();
  EXPECT_EQ(c().Ed_StartGeschw->text(), QStringLiteral("3.088"));
}

TEST_F(FormTest, InformationMessageOnFirstActivationOnly) {
  EXPECT_TRUE(dialogs_.informations.empty());
  form_->show();
  form_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  QCoreApplication::processEvents();
  ASSERT_EQ(dialogs_.informations.size(), 1u);
  EXPECT_EQ(dialogs_.informations[0].text, InformationMessageText());
  // Nine carriage returns divide the text into ten parts.
  EXPECT_EQ(dialogs_.informations[0].text.split(QLatin1Char('\r')).size(), 10);

  // A second window takes the activation away, so that the form is really activated again and the
  // count of one means something.
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  form_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  QCoreApplication::processEvents();
  EXPECT_EQ(dialogs_.informations.size(), 1u);
}

TEST_F(FormTest, ExitClosesTheWindow) {
  form_->show();
  QTest::mouseClick(c().Lb_Exit, Qt::LeftButton);
  EXPECT_FALSE(form_->isVisible());
}

TEST_F(FormTest, ReplayTimerStartsStoppedAtOneMillisecond) {
  EXPECT_FALSE(c().Timer1->isActive());
  EXPECT_EQ(c().Timer1->interval(), 1);
  EXPECT_EQ(c().Timer1->timerType(), Qt::PreciseTimer);
}

TEST_F(FormTest, AnimationGoHidesEarthViewAndRunsTimerAtFiveMilliseconds) {
  form_->show();
  // The Earth view is hidden at start, so it has to be opened for its hiding to be seen.
  c().Ch_Box_Erde->setChecked(true);
  form_->Lb_GoAnimClick();
  EXPECT_FALSE(c().Ch_Box_Erde->isChecked());
  EXPECT_FALSE(c().Img_Erde->isVisible());
  EXPECT_TRUE(c().Timer1->isActive());
  // Starting the replay raises the interval from the 1 ms it has at start-up.
  EXPECT_EQ(c().Timer1->interval(), 5);
  form_->Lb_StopAnimClick();
  EXPECT_FALSE(c().Timer1->isActive());
}

TEST_F(FormTest, RunLabelHidesTheDiagram) {
  form_->show();
  form_->Lb_GOClick();
  EXPECT_FALSE(c().Ch_Box_Bahngrafik->isChecked());
  EXPECT_FALSE(c().Img_Bahngrafik->isVisible());
}

TEST_F(FormTest, SelfSizingLabelsFollowTheirCaptionFixedOnesKeepTheirSize) {
  const int before = c().Lb_NoSteps->width();
  // The caption is longer than the one at start, so a label that sizes itself must grow. The
  // second label gets a single letter and must not shrink.
  TForm1::SetCaption(c().Lb_NoSteps, QStringLiteral("Anz. Schritte = 30078"));
  EXPECT_GT(c().Lb_NoSteps->width(), before);
  TForm1::SetCaption(c().Lb_BremsLOI, QStringLiteral("x"));
  EXPECT_EQ(c().Lb_BremsLOI->size(), QSize(206, 49));
}

TEST_F(FormTest, FixedCaptionsShowWhole) {
  for (const char* name : {"Lb_RESET", "Lb_Step", "Lb_BremsLOI", "Lb_BremsFak2", "Lb_Animation",
                           "Lb_GoAnim", "Lb_StopAnim", "Lb_GO", "Lb_Exit"}) {
    const auto* label = form_->findChild<QLabel*>(QLatin1String(name));
    ASSERT_NE(label, nullptr) << name;
    // The text has to be measured with the same wrapping as the label uses, or a caption of
    // several lines would seem too wide.
    const int wrap = label->wordWrap() ? Qt::TextWordWrap : 0;
    // Measured at the label's width with 1000 pixels of height to spare, so wrapped text shows the
    // height it really needs.
    const QRect needed =
        QFontMetrics(label->font())
            .boundingRect(QRect(0, 0, label->width(), 1000),
                          static_cast<int>(label->alignment()) | wrap, label->text());
    EXPECT_LE(needed.width(), label->width()) << name;
    EXPECT_LE(needed.height(), label->height()) << name;
  }
  for (const QCheckBox* box :
       {c().Ch_Box_Bahngrafik, c().Ch_Box_Moon, c().Ch_Box_Erde, c().Ch_Box_Hinweis}) {
    // A check box also needs room for its indicator and the gap after it, and both depend on the
    // style in use.
    const int indicator = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) +
                          box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box);
    EXPECT_LE(indicator + QFontMetrics(box->font()).horizontalAdvance(box->text()), box->width())
        << box->objectName().toStdString();
  }
}

TEST_F(FormTest, CaptionsBesideAFieldEndBeforeIt) {
  for (const auto& [label, field] :
       {std::pair{c().Lb_GeschwStart, c().Ed_StartGeschw},
        std::pair{c().Lb_StartWinkel, c().Ed_StartWinkel},
        std::pair{c().Lb_Flugdauer, c().Ed_Flugdauer}, std::pair{c().Lb_BremsFak, c().Ed_Brems},
        std::pair{c().Lb_Step, c().Ed_Step}}) {
    // Assumes text that starts at the label's left edge. Label and field must share a parent, as
    // x() counts from the parent's edge.
    const int textEnd = label->x() + QFontMetrics(label->font()).horizontalAdvance(label->text());
    EXPECT_LE(textEnd, field->x()) << label->objectName().toStdString();
  }
}

TEST_F(FormTest, HelpAndDiagramAreLoaded) {
  EXPECT_TRUE(c().Mem_Hinweis->toPlainText().contains(QStringLiteral("HINWEISE")));
  // Stops the test on null, because the next line reads through the pointer.
  ASSERT_NE(c().Img_Bahngrafik->image(), nullptr);
  EXPECT_EQ(c().Img_Bahngrafik->image()->size(), QSize(500, 411));
  EXPECT_TRUE(c().Img_Bahngrafik->stretched());
  EXPECT_FALSE(form_->windowIcon().isNull());
}

}  // namespace
}  // namespace orvask
