// The designer as a window one lives in: where it opens, what it keeps
// between sessions, how the target keeps its meaning, what a screen reader
// hears, and Qt's own texts in Japanese.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <string>
#include <vector>

#include "app/designer_opener.h"
#include "designer/design_table_model.h"
#include "designer/designer_placement.h"
#include "designer/designer_settings.h"
#include "designer/designer_window.h"
#include "designer/target_meaning.h"
#include "window/unit1.h"

namespace {

TEST(TargetMeaning, SwitchingKindsKeepsTheNumbersMeaning) {
  struct Case {
    const char* text;
    int unit;
    bool toPeriod;
    const char* expectedText;
    int expectedUnit;
  } cases[] = {
      {"1000", 0, true, "0.001", 3},       // 1000 Hz is a 1 ms cycle
      {"1", 1, true, "0.001", 3},          // 1 KHz
      {"2.5", 2, true, "0.0000004", 3},    // 2.5 MHz
      {"440", 0, true, "0.002272727", 3},  // to the 32-bit value's seven digits
      {"0.001", 3, false, "1", 1},         // back to 1 KHz
      {"0.01", 3, false, "100", 0},
      {"0.0000004", 3, false, "2.5", 2},
      {"20", 3, false, "0.05", 0},  // a slow cycle
      {"", 0, true, "", 3},         // nothing typed: the unit of the kind
      {".", 3, false, ".", 0},      // unreadable: kept as typed
      {"0", 0, true, "0", 3},
      {"0.5", 3, true, "0.5", 3},   // already a period
      {"60", 1, false, "60", 1},    // already a frequency
      {"1k", 0, true, "0.001", 3},  // a spelling's unit wins over the list's
      {"2ms", 3, false, "2ms", 0},  // no unit of the field: kept as typed
      {"0.5s", 0, false, "2", 0},   // a period spelt in seconds
      // A reciprocal beyond the 32-bit range: the figure stays as it is,
      // which the search reads with the same meaning.
      {"1e-45", 0, true, "1e-45", 0},
      {"1e-45", 3, false, "1e-45", 3},
      {"0.000000000000000000000000000000000000002938736", 0, true,
       "0.000000000000000000000000000000000000002938736", 0},
      {"340282350000000000000000000000000000000", 3, false,
       "0.000000000000000000000000000000000000002938736", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " unit " + std::to_string(c.unit));
    const FieldValue in{c.text, c.unit};
    const FieldValue out = c.toPeriod ? TargetAsPeriod(in) : TargetAsFrequency(in);
    EXPECT_EQ(out.text, c.expectedText);
    EXPECT_EQ(out.unitIndex, c.expectedUnit);
  }
}

TEST(DesignerPlacement, BesideWhereThereIsRoomAndTitleBarsAlwaysOnScreen) {
  const QMargins frame(1, 24, 1, 1);
  const QSize wanted(1320, 800), minimum(774, 331), comfortable(900, 520);
  enum Where { Beside, OverItsSide, BelowItsTitle, AtTheTop };
  struct Case {
    const char* name;
    QRect screen, main;
    Where where;
  } cases[] = {
      {"2560 wide, main centred: beside it", {0, 0, 2560, 1440}, {1039, 500, 481, 410}, Beside},
      {"1920, main at the left: beside it", {0, 0, 1920, 1080}, {0, 0, 481, 410}, Beside},
      {"1920, main at the right: left of it", {0, 0, 1920, 1080}, {1439, 300, 481, 410}, Beside},
      {"1920, main centred: it moves aside", {0, 0, 1920, 1080}, {718, 322, 481, 410}, Beside},
      {"1380, main near the left: over its side",
       {0, 0, 1380, 800},
       {150, 182, 481, 410},
       OverItsSide},
      {"1280 × 800, main centred: below its title",
       {0, 0, 1280, 800},
       {398, 182, 481, 410},
       BelowItsTitle},
      {"1366 × 768 with a panel", {0, 27, 1366, 741}, {441, 166, 481, 410}, BelowItsTitle},
      {"1024 × 600, main low: at the top", {0, 0, 1024, 600}, {271, 150, 481, 410}, AtTheTop},
      {"second screen right of the first",
       {1920, 0, 1280, 800},
       {2318, 182, 481, 410},
       BelowItsTitle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DesignerPlacement p =
        PlaceDesigner(c.screen, c.main, frame, wanted, minimum, comfortable);
    // The main window moves along its row only, and stays on the screen.
    const QRect main = p.mainFrameTopLeft ? QRect(*p.mainFrameTopLeft, c.main.size()) : c.main;
    EXPECT_EQ(main.top(), c.main.top());
    EXPECT_TRUE(c.screen.contains(main));
    const QRect outer(p.frameTopLeft, p.clientSize.grownBy(frame));
    EXPECT_TRUE(c.screen.contains(outer))
        << outer.x() << "," << outer.y() << " " << outer.width() << "x" << outer.height();
    EXPECT_GE(p.clientSize.width(), minimum.width());
    EXPECT_GE(p.clientSize.height(), minimum.height());
    const QRect mainTitle(c.main.topLeft(), QSize(c.main.width(), frame.top()));
    switch (c.where) {
      case Beside:
        EXPECT_FALSE(outer.intersects(main));
        EXPECT_GE(p.clientSize.width(), comfortable.width());
        break;
      case OverItsSide:
        // The far end of the main window's title bar stays in view.
        EXPECT_GE(outer.left() - c.main.left(), 200);
        EXPECT_EQ(outer.top(), c.screen.top());
        break;
      case BelowItsTitle:
        EXPECT_FALSE(outer.intersects(mainTitle));
        EXPECT_GE(p.clientSize.height(), comfortable.height());
        break;
      case AtTheTop:
        EXPECT_EQ(outer.top(), c.screen.top());
        break;
    }
  }
}

TEST(DesignerPlacement, AFrameLargerThanForeseenComesBackOnScreen) {
  const QRect screen(0, 0, 1280, 800);
  const DesignerPlacement p =
      KeepOnScreen(screen, QRect(-10, -20, 1300, 840), QMargins(4, 30, 4, 4), QSize(774, 331));
  EXPECT_EQ(p.frameTopLeft, QPoint(0, 0));
  EXPECT_EQ(p.clientSize, QSize(1272, 766));
}

class Designer : public testing::Test {
 protected:
  void SetUp() override { designer_settings::Store()->clear(); }
  void TearDown() override { designer_settings::Store()->clear(); }

  void NewMainWindow() {
    form.reset();
    form = std::make_unique<TForm1>();
    form->DoCreate();
    InstallDesignerOpeners(*form, OpenDesigner);
  }
  template <class T>
  static T* Child(QWidget* parent, const char* name) {
    T* child = parent->findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  static void Type(QLineEdit* edit, const char* text) {
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }

  std::unique_ptr<TForm1> form;
};

// Every input the designer has, as text, to compare two sessions.
std::vector<std::string> Inputs(QWidget* designer) {
  std::vector<std::string> values;
  for (auto* w : designer->findChildren<QLineEdit*>())
    if (!w->objectName().startsWith("qt_"))
      values.push_back(w->objectName().toStdString() + "=" + w->text().toStdString());
  for (auto* w : designer->findChildren<QComboBox*>())
    values.push_back(w->objectName().toStdString() + "=" + std::to_string(w->currentIndex()));
  for (auto* w : designer->findChildren<QAbstractSpinBox*>())
    values.push_back(w->objectName().toStdString() + "=" + w->text().toStdString());
  for (auto* w : designer->findChildren<QCheckBox*>())
    values.push_back(w->objectName().toStdString() + "=" + (w->isChecked() ? "1" : "0"));
  return values;
}

TEST_F(Designer, EveryInputAndThePlaceSurviveClosingAndAnotherSession) {
  NewMainWindow();
  DesignerWindow* designer = OpenDesigner(*form, 2);
  Type(Child<QLineEdit>(designer, "timingEdit"), "2.2");
  Child<QComboBox>(designer, "timingUnit")->setCurrentIndex(1);
  Type(Child<QLineEdit>(designer, "dutyEdit"), "35");
  Child<QComboBox>(designer, "resistorSeries")->setCurrentIndex(5);
  Child<QComboBox>(designer, "capacitorSeries")->setCurrentIndex(2);
  Type(Child<QLineEdit>(designer, "RaMinEdit"), "470");
  Child<QComboBox>(designer, "RbMaxUnit")->setCurrentIndex(1);
  Type(Child<QLineEdit>(designer, "CMaxEdit"), "22");
  Child<QSpinBox>(designer, "rowsSpin")->setValue(7);
  Child<QDoubleSpinBox>(designer, "resistorTolerance")->setValue(2.5);
  Type(Child<QLineEdit>(designer, "vccEdit"), "12 V");
  Child<QComboBox>(designer, "timerList")->setCurrentIndex(2);
  Child<QComboBox>(designer, "diodeList")->setCurrentIndex(3);
  Child<QCheckBox>(designer, "rankAsBuilt")->setChecked(true);
  designer->setGeometry(1, 20, 790, 560);  // within the 800-wide test screen
  const std::vector<std::string> before = Inputs(designer);
  const QRect placed = designer->geometry();
  designer->close();  // deletes itself

  // In the platform's place for user settings.
  const QString file = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                       QStringLiteral("/quomira/designer.conf");
  EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();

  NewMainWindow();
  designer = OpenDesigner(*form, 2);
  EXPECT_EQ(Inputs(designer), before);
  // The same size, and the same place give or take the test platform's
  // pretend frame.
  EXPECT_EQ(designer->size(), placed.size());
  EXPECT_LE((designer->geometry().topLeft() - placed.topLeft()).manhattanLength(), 2);
  EXPECT_EQ(designer->Request().mode, 2);
  // Ranked as built with 1N4001: the answer follows the opened window.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !designer->Pending(); }, 30000));
  EXPECT_GT(designer->Model().rowCount(), 0);
}

TEST_F(Designer, ASavedTargetKeepsItsMeaningInTheCircuitNowChosen) {
  NewMainWindow();
  DesignerWindow* designer = OpenDesigner(*form, 1);
  Type(Child<QLineEdit>(designer, "timingEdit"), "1000");
  designer->close();
  NewMainWindow();
  designer = OpenDesigner(*form, 3);
  EXPECT_EQ(Child<QLineEdit>(designer, "timingEdit")->text(), QStringLiteral("0.001"));
  EXPECT_EQ(Child<QComboBox>(designer, "timingUnit")->currentIndex(), 3);
}

TEST_F(Designer, SwitchingCircuitsConvertsTheTargetAndBackRestoresIt) {
  NewMainWindow();
  DesignerWindow* designer = OpenDesigner(*form, 1);
  auto* timing = Child<QLineEdit>(designer, "timingEdit");
  auto* unit = Child<QComboBox>(designer, "timingUnit");
  Type(timing, "1000");
  Child<QToolButton>(designer, "modeButton3")->click();
  EXPECT_EQ(timing->text(), QStringLiteral("0.001"));
  EXPECT_EQ(unit->currentIndex(), 3);
  EXPECT_EQ(timing->accessibleName(), QStringLiteral("パルス幅"));
  designer->Recalculate();
  ASSERT_GT(designer->Model().rowCount(), 0);
  EXPECT_NEAR(designer->Model().Result().targetTiming, 0.001, 1e-9);
  Child<QToolButton>(designer, "modeButton4")->click();
  EXPECT_EQ(timing->text(), QStringLiteral("1000"));  // as typed, not "1 KHz"
  EXPECT_EQ(unit->currentIndex(), 0);
  // A period typed in mode 3 comes back as its frequency.
  Child<QToolButton>(designer, "modeButton3")->click();
  Type(timing, "0.01");
  Child<QToolButton>(designer, "modeButton2")->click();
  EXPECT_EQ(timing->text(), QStringLiteral("100"));
  EXPECT_EQ(unit->currentIndex(), 0);
}

TEST_F(Designer, OpensInTheCircuitOfTheSchematicItWasOpenedFrom) {
  NewMainWindow();
  ASSERT_EQ(form->CurrentMode(), 1);
  form->Edit4->SetText("500");  // 500 Hz in the main window
  DesignerWindow* monostable = OpenDesigner(*form, 3);
  EXPECT_EQ(monostable->Request().mode, 3);
  EXPECT_EQ(monostable->Request().timing.text, "0.002");  // its period
  EXPECT_EQ(monostable->Request().timing.unitIndex, 3);
  monostable->close();

  NewMainWindow();
  DesignerWindow* designer = OpenDesigner(*form, 2);
  EXPECT_EQ(designer->Request().mode, 2);
  EXPECT_TRUE(Child<QToolButton>(designer, "modeButton2")->isChecked());
  EXPECT_EQ(OpenDesigner(*form, 4), designer);  // the open one switches
  EXPECT_EQ(designer->Request().mode, 4);
  EXPECT_EQ(OpenDesigner(*form), designer);  // Ctrl+D keeps the circuit
  EXPECT_EQ(designer->Request().mode, 4);
}

TEST_F(Designer, EscapeInAnOpenListClosesOnlyTheList) {
  NewMainWindow();
  DesignerWindow* designer = OpenDesigner(*form);
  QApplication::setActiveWindow(designer);
  ASSERT_TRUE(QTest::qWaitForWindowActive(designer));
  auto* list = Child<QComboBox>(designer, "RaMinUnit");
  list->setFocus();
  list->showPopup();
  QWidget* popup = QApplication::activePopupWidget();
  ASSERT_NE(popup, nullptr);
  QTest::keyClick(popup, Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == nullptr; }));
  EXPECT_TRUE(designer->isVisible());
}

TEST_F(Designer, EscapeElsewhereClosesTheWindowAndKeepsItsInputs) {
  for (const char* name : {"RaMinUnit", "timingEdit", "rowsSpin", "vccEdit", "resultTable",
                           "rankAsBuilt", "modeButton2"}) {
    SCOPED_TRACE(name);
    NewMainWindow();
    DesignerWindow* designer = OpenDesigner(*form);
    Type(Child<QLineEdit>(designer, "dutyEdit"), "55");
    QApplication::setActiveWindow(designer);
    ASSERT_TRUE(QTest::qWaitForWindowActive(designer));
    QWidget* control = Child<QWidget>(designer, name);
    control->setFocus();
    QTest::keyClick(control, Qt::Key_Escape);
    EXPECT_FALSE(designer->isVisible());
    EXPECT_EQ(designer_settings::Store()->value("inputs/dutyEdit").toString(),
              QStringLiteral("55"));
  }
}

// Counts the focus a widget receives.
class FocusCount : public QObject {
 public:
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) ++count;
    return false;
  }
};

TEST_F(Designer, AScreenReaderHearsTheAnswersAndTrueRoles) {
  NewMainWindow();
  DesignerWindow* designer = OpenDesigner(*form);
  auto role = [](QObject* o) { return QAccessible::queryAccessibleInterface(o)->role(); };
  EXPECT_EQ(role(designer), QAccessible::Window);
  EXPECT_EQ(role(form->Widget()), QAccessible::Window);
  auto* mode1 = Child<QToolButton>(designer, "modeButton1");
  EXPECT_EQ(role(mode1), QAccessible::RadioButton);
  EXPECT_TRUE(QAccessible::queryAccessibleInterface(mode1)->state().checked);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(mode1)->text(QAccessible::Name),
            QStringLiteral("無安定動作 1"));

  // Each list is labelled by what it sets.
  struct Named {
    const char* list;
    const char* label;
  } lists[] = {{"RaMinUnit", "Ra 下限の単位"}, {"RaMaxUnit", "Ra 上限の単位"},
               {"RbMinUnit", "Rb 下限の単位"}, {"CMaxUnit", "C 上限の単位"},
               {"timingUnit", "周波数の単位"}, {"timerList", "タイマー："}};
  for (const Named& n : lists) {
    SCOPED_TRACE(n.list);
    QAccessibleInterface* face =
        QAccessible::queryAccessibleInterface(Child<QComboBox>(designer, n.list));
    QStringList names;
    for (const auto& relation : face->relations(QAccessible::Label))
      names << relation.first->text(QAccessible::Name);
    EXPECT_TRUE(names.contains(QString::fromUtf8(n.label))) << names.join(" | ").toStdString();
  }

  // The answers are read as text: a label named by what it says.
  auto* timing = Child<QLineEdit>(designer, "timingEdit");
  Type(timing, "1000");
  designer->Recalculate();
  for (const char* name : {"statusLabel", "spreadLabel"}) {
    SCOPED_TRACE(name);
    auto* label = Child<QLabel>(designer, name);
    EXPECT_FALSE(label->text().isEmpty());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name), label->text());
  }

  // Refreshing the table while the user types leaves the keyboard where it
  // is and gives the table no current cell to announce.
  QApplication::setActiveWindow(designer);
  ASSERT_TRUE(QTest::qWaitForWindowActive(designer));
  timing->setFocus();
  FocusCount focus;
  designer->Table()->installEventFilter(&focus);
  Type(timing, "1500");
  designer->Recalculate();
  EXPECT_TRUE(timing->hasFocus());
  EXPECT_EQ(focus.count, 0);
  EXPECT_FALSE(designer->Table()->currentIndex().isValid());
  EXPECT_GE(designer->SelectedRow(), 0);  // the best row is still selected
  designer->Table()->removeEventFilter(&focus);
}

TEST_F(Designer, WithFiguresAsBuiltTheStatusSaysWhatTheMainWindowWillShow) {
  NewMainWindow();
  DesignerWindow* designer = OpenDesigner(*form);
  Type(Child<QLineEdit>(designer, "timingEdit"), "1000");
  Type(Child<QLineEdit>(designer, "dutyEdit"), "60");
  auto* status = Child<QLabel>(designer, "statusLabel");
  // With the ideal timer the circuit as built is the ideal one: nothing to say.
  Child<QComboBox>(designer, "timerList")->setCurrentIndex(0);
  designer->Recalculate();
  EXPECT_FALSE(status->text().contains(QStringLiteral("メイン画面")))
      << status->text().toStdString();
  Child<QComboBox>(designer, "timerList")->setCurrentIndex(1);  // NE555
  Child<QCheckBox>(designer, "rankAsBuilt")->setChecked(true);
  designer->Recalculate();
  const DesignRow* best = designer->Model().RowAt(designer->SelectedRow());
  ASSERT_NE(best, nullptr);
  EXPECT_TRUE(status->text().contains(QStringLiteral("メイン画面は理想の回路を計算します")))
      << status->text().toStdString();
  EXPECT_TRUE(status->text().contains(QString::fromStdString(TimingText(1, best->timing))));
}

TEST_F(Designer, QtsOwnTextsAreJapaneseOnceTheDesignerOpens) {
  NewMainWindow();
  OpenDesigner(*form);
  // The save dialog's file name label.
  const QString source = QStringLiteral("File &name:");
  const QString shown = QCoreApplication::translate("QFileDialog", "File &name:");
  if (shown == source) GTEST_SKIP() << "Qt's Japanese translations are not installed";
  EXPECT_EQ(shown, QStringLiteral("ファイル名(&N):"));
}

}  // namespace
