#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSettings>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/designer_opener.h"
#include "design/timer_parts.h"
#include "designer/csv_export.h"
#include "designer/design_table_model.h"
#include "designer/designer_settings.h"
#include "designer/designer_window.h"
#include "designer/timing_diagram.h"
#include "window/unit1.h"

// Readable failures.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

PartValue Ohms(const char* text, int unit, float value) { return {value, text, unit}; }
PartValue Farads(const char* text, int unit, float value) { return {value, text, unit}; }

DesignRow Row(int rank, PartValue ra, PartValue rb, PartValue c, double hertz, double duty,
              double timingError, double dutyError) {
  DesignRow row;
  row.rank = rank;
  row.ra = std::move(ra);
  row.rb = std::move(rb);
  row.c = std::move(c);
  row.timing = hertz;
  row.duty = duty;
  row.timingError = timingError;
  row.dutyError = dutyError;
  return row;
}

// Three rows whose texts sort otherwise than their values.
DesignResult ThreeRows(int mode, bool dutyTarget) {
  DesignResult result;
  result.mode = mode;
  result.targetTiming = 1000;
  if (dutyTarget) result.targetDuty = 60;
  result.rows = {
      Row(1, Ohms("8.2", 1, 8200), Ohms("10", 1, 10000), Farads("47", 1, 4.7e-8f), 1002, 59.4,
          0.002, -0.01),
      Row(2, Ohms("910", 0, 910), Ohms("2.2", 1, 2200), Farads("330", 1, 3.3e-7f), 995, 61.2,
          -0.005, 0.02),
      Row(3, Ohms("1", 1, 1000), Ohms("1.5", 2, 1.5e6f), Farads("1", 2, 1e-6f), 1020, 60.1, -0.02,
          0.0017),
  };
  result.rows[2].warnings = {"Rbが大きすぎます", "a, \"quoted\" note"};
  // As built, the first does not oscillate; the others run a little slow.
  for (DesignRow& row : result.rows) {
    row.asBuiltWorks = row.rank != 1;
    row.asBuiltTiming = row.timing * 0.99;
    row.asBuiltDuty = row.duty + 0.5;
    row.asBuiltTimingError = (row.asBuiltTiming - 1000) / 1000;
  }
  return result;
}

std::vector<std::string> Column(const QAbstractItemModel& model, int column) {
  std::vector<std::string> cells;
  for (int row = 0; row < model.rowCount(); ++row)
    cells.push_back(model.index(row, column).data().toString().toStdString());
  return cells;
}

TEST(DesignTable, ShowsPartsInTheWindowsUnitsAndSortsByValue) {
  DesignTableModel model;
  model.SetResult(ThreeRows(1, true));
  DesignSortModel sorted;
  sorted.setSourceModel(&model);
  using M = DesignTableModel;
  EXPECT_EQ(Column(model, M::Ra), (std::vector<std::string>{"8.2 KΩ", "910 Ω", "1 KΩ"}));
  EXPECT_EQ(Column(model, M::C), (std::vector<std::string>{"47 nF", "330 nF", "1 μF"}));
  EXPECT_EQ(Column(model, M::Timing),
            (std::vector<std::string>{"1.002 KHz", "995 Hz", "1.02 KHz"}));
  EXPECT_EQ(Column(model, M::TimingError), (std::vector<std::string>{"+0.2 %", "-0.5 %", "-2 %"}));
  EXPECT_EQ(Column(model, M::AsBuiltTiming), (std::vector<std::string>{"—", "985 Hz", "1.01 KHz"}));

  struct Case {
    int column;
    Qt::SortOrder order;
    std::vector<std::string> ranks;
  } cases[] = {
      {M::Ra, Qt::AscendingOrder, {"2", "3", "1"}},  // 910 Ω, 1 KΩ, 8.2 KΩ: not by text
      {M::Ra, Qt::DescendingOrder, {"1", "3", "2"}},
      {M::Rb, Qt::AscendingOrder, {"2", "1", "3"}},  // 2.2 KΩ, 10 KΩ, 1.5 MΩ
      {M::C, Qt::AscendingOrder, {"1", "2", "3"}},
      {M::Timing, Qt::AscendingOrder, {"2", "1", "3"}},
      {M::TimingError, Qt::AscendingOrder, {"1", "2", "3"}},  // by size: 0.2, 0.5, 2 %
      {M::DutyError, Qt::AscendingOrder, {"3", "1", "2"}},
      {M::Rank, Qt::DescendingOrder, {"3", "2", "1"}},
      // What does not work as built sorts last, either way.
      {M::AsBuiltTiming, Qt::AscendingOrder, {"2", "3", "1"}},
      {M::AsBuiltTimingError, Qt::AscendingOrder, {"3", "2", "1"}},  // 0.98 %, 1.5 %
      {M::AsBuiltTiming, Qt::DescendingOrder, {"3", "2", "1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column * 10 + c.order);
    sorted.sort(c.column, c.order);
    EXPECT_EQ(Column(sorted, M::Rank), c.ranks);
  }
}

TEST(DesignTable, ColumnsFollowTheModeAndTheTarget) {
  DesignTableModel model;
  using M = DesignTableModel;
  model.SetResult(ThreeRows(1, false));
  EXPECT_TRUE(model.Applies(M::Rb));
  EXPECT_TRUE(model.Applies(M::Duty));
  EXPECT_FALSE(model.Applies(M::DutyError));  // no duty target, no duty error
  EXPECT_EQ(model.headerData(M::Timing, Qt::Horizontal, Qt::DisplayRole).toString(),
            QStringLiteral("周波数\n理想"));
  EXPECT_EQ(model.headerData(M::AsBuiltDuty, Qt::Horizontal, Qt::DisplayRole).toString(),
            QStringLiteral("デューティー比\n実回路"));

  DesignResult monostable = ThreeRows(3, false);
  for (DesignRow& row : monostable.rows) row.timing = 1.1e-3;
  model.SetResult(monostable);
  EXPECT_FALSE(model.Applies(M::Rb));
  EXPECT_FALSE(model.Applies(M::Duty));
  EXPECT_FALSE(model.Applies(M::AsBuiltDuty));
  EXPECT_TRUE(model.Applies(M::AsBuiltTiming));
  EXPECT_FALSE(model.index(0, M::Rb).data().isValid());
  EXPECT_EQ(model.headerData(M::Timing, Qt::Horizontal, Qt::DisplayRole).toString(),
            QStringLiteral("パルス幅\n理想"));
  EXPECT_EQ(model.CsvHeading(M::AsBuiltTiming), QStringLiteral("パルス幅 実回路 (s)"));
  EXPECT_EQ(model.index(0, M::Timing).data().toString(), QStringLiteral("0.0011 sec"));
}

// A fresh main window per test, created as the program creates it, with the
// designer's openers installed.
class WithMainWindow : public testing::Test {
 protected:
  void SetUp() override {
    // Each case starts as a first session would: nothing remembered.
    form.reset();
    designer_settings::Store()->clear();
    form = std::make_unique<TForm1>();
    form->DoCreate();
    InstallDesignerOpeners(*form, OpenDesigner);
  }

  static void Type(TEdit* edit, const char* text) {
    edit->SelectAll();
    QTest::keyClicks(edit->Widget(), text);
  }
  static void Type(QLineEdit* edit, const char* text) {
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  // Picks a unit with the keyboard: Home, then Down.
  static void Pick(TComboBox* box, int index) {
    QTest::keyClick(box->Widget(), Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(box->Widget(), Qt::Key_Down);
  }
  static void Click(TControl* control) {
    QTest::mouseClick(control->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
  }
  template <class T>
  static T* Child(QWidget* parent, const char* name) {
    T* child = parent->findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }

  std::unique_ptr<TForm1> form;
};

TEST_F(WithMainWindow, NothingOfTheDesignerExistsUntilItIsOpenedAndThenOnlyOne) {
  EXPECT_TRUE(form->Widget()->findChildren<DesignerWindow*>().isEmpty());
  EXPECT_TRUE(form->Widget()->findChildren<QTableView*>().isEmpty());
  form->Show();
  QApplication::setActiveWindow(form->Widget());
  ASSERT_TRUE(QTest::qWaitForWindowActive(form->Widget()));
  // From a field, where Ctrl+letters are typed characters too.
  QTest::keyClick(form->Edit1->Widget(), Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(form->Edit1->Text(), "");
  const QList<DesignerWindow*> open = form->Widget()->findChildren<DesignerWindow*>();
  ASSERT_EQ(open.size(), 1);
  EXPECT_TRUE(open.front()->isVisible());
  EXPECT_EQ(open.front()->windowTitle(), QStringLiteral("標準部品で設計"));
  EXPECT_EQ(OpenDesigner(*form), open.front());  // raised, not doubled
  EXPECT_EQ(form->Widget()->findChildren<DesignerWindow*>().size(), 1);
}

TEST_F(WithMainWindow, InputsStartFromTheMainWindow) {
  struct Case {
    const char* name;
    TRadioButton* TForm1::*radio;
    const char* freq;
    int freqUnit;  // -1: the unit the mode gives
    const char* duty;
    int mode;
    const char* timingText;
    int timingUnit;
    const char* dutyText;
    bool dutyEnabled;
  } cases[] = {
      {"frequency and duty read", &TForm1::RadioButton2, "2.5", 1, "30", 2, "2.5", 1, "30", true},
      {"duty outside mode 1's range", &TForm1::RadioButton1, "440", -1, "30", 1, "440", 0, "",
       true},
      {"unreadable frequency", &TForm1::RadioButton4, ".", -1, "60", 4, "", 0, "60", true},
      {"a period in mode 3", &TForm1::RadioButton3, "0.0011", -1, "60", 3, "0.0011", 3, "", false},
      {"mode 3 with an empty row", &TForm1::RadioButton3, "", -1, "", 3, "", 3, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Click(form.get()->*c.radio);
    Type(form->Edit4, c.freq);
    if (c.freqUnit >= 0) Pick(form->ComboBox4, c.freqUnit);
    if (form->Edit5->Enabled()) Type(form->Edit5, c.duty);

    DesignerWindow* designer = OpenDesigner(*form);
    for (int mode = 1; mode <= 4; ++mode) {
      const std::string name = "modeButton" + std::to_string(mode);
      EXPECT_EQ(Child<QToolButton>(designer, name.c_str())->isChecked(), mode == c.mode) << mode;
    }
    EXPECT_EQ(Child<QLineEdit>(designer, "timingEdit")->text().toStdString(), c.timingText);
    EXPECT_EQ(Child<QComboBox>(designer, "timingUnit")->currentIndex(), c.timingUnit);
    auto* duty = Child<QLineEdit>(designer, "dutyEdit");
    EXPECT_EQ(duty->text().toStdString(), c.dutyText);
    EXPECT_EQ(duty->isEnabled(), c.dutyEnabled);
    EXPECT_EQ(designer->Request().mode, c.mode);
    EXPECT_EQ(designer->Model().rowCount() > 0, *c.timingText != '\0');
  }
}

// Everything of the main window that a user can see or that the commands read.
struct MainWindowPicture {
  int mode = 0;
  std::vector<std::string> texts;
  std::vector<int> units;
  std::vector<bool> enabled, visible, checked;
  std::vector<std::string> captions;
  std::vector<QImage> schematics;

  bool operator==(const MainWindowPicture&) const = default;
};

MainWindowPicture Picture(const TForm1& f) {
  MainWindowPicture p;
  p.mode = Mode;
  for (TEdit* e : {f.Edit1, f.Edit2, f.Edit3, f.Edit4, f.Edit5}) p.texts.push_back(e->Text());
  for (TComboBox* b : {f.ComboBox1, f.ComboBox2, f.ComboBox3, f.ComboBox4})
    p.units.push_back(b->ItemIndex());
  for (const auto& control : f.Controls()) {
    p.enabled.push_back(control->Enabled());
    p.visible.push_back(control->Visible());
  }
  for (TRadioButton* r : {f.RadioButton1, f.RadioButton2, f.RadioButton3, f.RadioButton4})
    p.checked.push_back(r->Checked());
  p.checked.push_back(f.CheckBox1->Checked());
  p.captions = {f.Button4->Caption(), f.Label4->Caption(), f.Label5->Caption()};
  for (TImage* i : {f.Image1, f.Image2, f.Image3, f.Image4}) p.schematics.push_back(i->Surface());
  return p;
}

TEST_F(WithMainWindow, SendingPartsLeavesTheMainWindowAsTypingWould) {
  struct Case {
    const char* name;
    TRadioButton* TForm1::*start;
    bool fixedDuty;
    int designerMode;
    int pick;  // the row sent, in rank order
  } cases[] = {
      {"mode 1 to mode 4 with the fixed-duty option on", &TForm1::RadioButton1, true, 4, 1},
      {"mode 2 stays mode 2", &TForm1::RadioButton2, false, 2, 3},
      {"mode 1 to mode 2 with the fixed-duty option on", &TForm1::RadioButton1, true, 2, 0},
      {"mode 2 to mode 3: Rb keeps its text", &TForm1::RadioButton2, true, 3, 0},
      {"mode 3 to mode 1", &TForm1::RadioButton3, false, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same start in both windows: some texts, odd units, a mode.
    auto arrange = [&] {
      SetUp();
      Type(form->Edit1, "3.3");
      Type(form->Edit2, "47");
      Type(form->Edit3, "2.2");
      Type(form->Edit4, "500");
      Type(form->Edit5, "75");
      Pick(form->ComboBox1, 2);
      Pick(form->ComboBox2, 0);
      Pick(form->ComboBox3, 3);
      Click(form.get()->*c.start);
      if (c.fixedDuty && form->CheckBox1->Enabled()) Click(form->CheckBox1);
    };

    // Through the designer.
    arrange();
    DesignerWindow* designer = OpenDesigner(*form);
    Child<QToolButton>(designer, ("modeButton" + std::to_string(c.designerMode)).c_str())->click();
    Type(Child<QLineEdit>(designer, "timingEdit"), c.designerMode == 3 ? "0.01" : "1000");
    if (c.designerMode != 3) Type(Child<QLineEdit>(designer, "dutyEdit"), "60");
    designer->Recalculate();
    ASSERT_GT(designer->Model().rowCount(), c.pick);
    designer->Table()->selectRow(c.pick);
    const DesignRow sent = *designer->Model().RowAt(designer->SelectedRow());
    QTest::mouseClick(Child<QWidget>(designer, "toMainButton"), Qt::LeftButton);
    const MainWindowPicture viaDesigner = Picture(*form);
    EXPECT_EQ(form->Edit1->Text(), sent.ra.text);
    EXPECT_TRUE(Child<QLabel>(designer, "statusLabel")
                    ->text()
                    .endsWith(c.designerMode == 3 ? QStringLiteral("sec を押しました")
                                                  : QStringLiteral("Hz を押しました")));
    // The main window has computed the row: its figure, not the old one.
    const std::string shown = form->Edit4->Text() + " " + form->ComboBox4->Text();
    EXPECT_EQ(shown, TimingText(c.designerMode, sent.timing));
    if (c.designerMode != 3) {
      EXPECT_EQ(form->Edit5->Text() + " %", DutyText(sent.duty));
    }

    // By hand: the radio button, the check box, each part typed and its unit
    // picked, then Hz (sec) pressed.
    arrange();
    const std::string radio = "RadioButton" + std::to_string(c.designerMode);
    Click(form->Find<TRadioButton>(radio));
    if (form->CheckBox1->Checked()) Click(form->CheckBox1);
    Type(form->Edit1, sent.ra.text.c_str());
    Pick(form->ComboBox1, sent.ra.unitIndex);
    if (c.designerMode != 3) {
      Type(form->Edit2, sent.rb.text.c_str());
      Pick(form->ComboBox2, sent.rb.unitIndex);
    }
    Type(form->Edit3, sent.c.text.c_str());
    Pick(form->ComboBox3, sent.c.unitIndex);
    Click(form->Button4);
    const MainWindowPicture byHand = Picture(*form);

    EXPECT_EQ(viaDesigner.mode, byHand.mode);
    EXPECT_EQ(viaDesigner.texts, byHand.texts);
    EXPECT_EQ(viaDesigner.units, byHand.units);
    EXPECT_EQ(viaDesigner.checked, byHand.checked);
    EXPECT_EQ(viaDesigner.enabled, byHand.enabled);
    EXPECT_EQ(viaDesigner.visible, byHand.visible);
    EXPECT_EQ(viaDesigner.captions, byHand.captions);
    EXPECT_TRUE(viaDesigner.schematics == byHand.schematics) << "the frame differs";
  }
}

TEST_F(WithMainWindow, TableCopiesAsTextAndExportsAsCsv) {
  DesignerWindow* designer = OpenDesigner(*form);
  Type(Child<QLineEdit>(designer, "timingEdit"), "1000");
  Type(Child<QLineEdit>(designer, "dutyEdit"), "60");
  Child<QSpinBox>(designer, "rowsSpin")->setValue(5);
  designer->Recalculate();
  ASSERT_EQ(designer->Model().rowCount(), 5);
  designer->Table()->sortByColumn(DesignTableModel::Ra, Qt::AscendingOrder);

  QApplication::setActiveWindow(designer);
  ASSERT_TRUE(QTest::qWaitForWindowActive(designer));
  designer->Table()->setFocus();
  QTest::keyClick(designer->Table(), Qt::Key_C, Qt::ControlModifier);
  const QStringList lines = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
  // The request first, then the table as shown.
  const QStringList about = lines.filter(QRegularExpression(QStringLiteral("^# ")));
  EXPECT_EQ(about.value(0), QStringLiteral("# 回路: 無安定動作 1"));
  EXPECT_TRUE(about.contains(QStringLiteral("# 周波数: 1000 Hz")));
  EXPECT_TRUE(about.contains(QStringLiteral("# デューティー比: 60 %")));
  EXPECT_TRUE(about.contains(QStringLiteral("# 系列: 抵抗 E24、コンデンサ E6")));
  EXPECT_TRUE(about.contains(QStringLiteral("# タイマー: NE555")));
  ASSERT_EQ(lines.size(), about.size() + 6);
  const QStringList table = lines.mid(about.size());
  EXPECT_EQ(table[0], QStringLiteral("順位\tRa\tRb\tC\t周波数 理想\t周波数誤差 理想\t"
                                     "デューティー比 理想\tデューティー比誤差 理想\t"
                                     "周波数 実回路\t周波数誤差 実回路\t"
                                     "デューティー比 実回路\tデューティー比誤差 実回路\t警告"));
  // In the order shown: Ra ascending.
  double previous = 0;
  for (int i = 1; i <= 5; ++i) {
    const QStringList cells = table[i].split('\t');
    ASSERT_EQ(cells.size(), 13);
    const DesignRow* row = designer->Model().RowAt(cells[0].toInt() - 1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(cells[1].toStdString(), PartText(row->ra, true));
    EXPECT_GE(row->ra.value, previous);
    previous = row->ra.value;
  }

  // The file: a byte-order mark, the same request, the same order, every
  // part as the shortest text of its exact value and as marked.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("design.csv"));
  ASSERT_TRUE(designer->WriteCsv(path));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF# 回路: 無安定動作 1\r\n"));
  const QStringList csv =
      QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(csv.size(), about.size() + 6);
  EXPECT_EQ(csv.mid(0, about.size()), about);
  const QStringList heading = csv[about.size()].split(',');
  EXPECT_EQ(heading.mid(0, 7),
            (QStringList{"順位", "Ra (Ω)", "Ra 表記", "Rb (Ω)", "Rb 表記", "C (F)", "C 表記"}));
  EXPECT_EQ(heading[8], QStringLiteral("周波数誤差 理想 (目標に対する相対誤差 %)"));
  for (int i = 1; i <= 5; ++i) {
    const QStringList cells = csv[about.size() + i].split(',');
    const QStringList shown = table[i].split('\t');
    ASSERT_EQ(cells[0], shown[0]);
    const DesignRow* row = designer->Model().RowAt(cells[0].toInt() - 1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(cells[1].toFloat(), row->ra.value);
    EXPECT_EQ(cells[5].toFloat(), row->c.value);
    EXPECT_FALSE(cells[5].contains(QStringLiteral("0000"))) << cells[5].toStdString();
    EXPECT_EQ(cells[6], MarkedText(row->c, false));
    EXPECT_FLOAT_EQ(cells[8].toFloat(), static_cast<float>(row->timingError * 100));
  }

  QString why;
  EXPECT_FALSE(designer->WriteCsv(dir.filePath(QStringLiteral("missing/design.csv")), &why));
  EXPECT_FALSE(why.isEmpty());
}

// With the ideal timer (and ideal diodes in mode 2) the circuit as built is
// the ideal one; a real timer moves the figures, and a supply too low for
// the part stops it.
TEST_F(WithMainWindow, AsBuiltFiguresFollowTheChosenParts) {
  DesignerWindow* designer = OpenDesigner(*form);
  Type(Child<QLineEdit>(designer, "timingEdit"), "1000");
  Type(Child<QLineEdit>(designer, "dutyEdit"), "60");
  auto* timer = Child<QComboBox>(designer, "timerList");
  auto* diode = Child<QComboBox>(designer, "diodeList");
  for (int mode : {1, 2, 3, 4}) {
    SCOPED_TRACE(mode);
    Child<QToolButton>(designer, ("modeButton" + std::to_string(mode)).c_str())->click();
    EXPECT_EQ(diode->isEnabled(), mode == 2);
    timer->setCurrentIndex(0);
    diode->setCurrentIndex(0);
    designer->Recalculate();
    ASSERT_GT(designer->Model().rowCount(), 0);
    const DesignRow ideal = *designer->Model().RowAt(0);
    ASSERT_TRUE(ideal.asBuiltWorks);
    EXPECT_NEAR(ideal.asBuiltTiming / ideal.timing, 1, 1e-6);
    if (mode != 3) {
      EXPECT_NEAR(ideal.asBuiltDuty, ideal.duty, 1e-4);
    }

    timer->setCurrentIndex(timer->findText(QStringLiteral("NE555")));
    diode->setCurrentIndex(diode->findText(QStringLiteral("1N4148")));
    designer->Recalculate();
    const DesignRow real = *designer->Model().RowAt(0);
    EXPECT_EQ(real.ra.value, ideal.ra.value);  // the ranking is the ideal circuit's
    ASSERT_TRUE(real.asBuiltWorks);
    EXPECT_NE(real.asBuiltTiming, real.timing);
    EXPECT_NEAR(real.asBuiltTimingError,
                (real.asBuiltTiming - designer->Model().Result().targetTiming) /
                    designer->Model().Result().targetTiming,
                1e-12);
  }
}

// Ranked as built, the best row meets the target as built at least as well
// as the best of the ideal ranking does; over real steering diodes, where
// the ideal best runs about a fifth slow, it comes close.
TEST_F(WithMainWindow, RankingAsBuiltMeetsTheTargetAsBuilt) {
  DesignerWindow* designer = OpenDesigner(*form);
  auto* rank = Child<QCheckBox>(designer, "rankAsBuilt");
  struct Case {
    int mode;
    const char* freq;
    const char* duty;
  } cases[] = {{1, "1000", "60"}, {4, "20000", "55"}, {3, "0.01", ""}, {2, "440", "25"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Child<QToolButton>(designer, ("modeButton" + std::to_string(c.mode)).c_str())->click();
    Type(Child<QLineEdit>(designer, "timingEdit"), c.freq);
    if (c.mode != 3) Type(Child<QLineEdit>(designer, "dutyEdit"), c.duty);
    auto worstAsBuilt = [](const DesignRow& row) {
      EXPECT_TRUE(row.asBuiltWorks);
      return std::max(std::fabs(row.asBuiltTimingError), std::fabs(row.asBuiltDutyError));
    };
    rank->setChecked(false);
    designer->Recalculate();
    ASSERT_GT(designer->Model().rowCount(), 0);
    const double ideal = worstAsBuilt(*designer->Model().RowAt(0));
    rank->setChecked(true);
    designer->Recalculate();
    ASSERT_GT(designer->Model().rowCount(), 0);
    const DesignRow best = *designer->Model().RowAt(0);
    EXPECT_LE(worstAsBuilt(best), ideal);
    if (c.mode == 2) {
      EXPECT_GT(ideal, 0.1);
      EXPECT_LT(worstAsBuilt(best), 0.03);
    }
    // Rows stay in their order as built; a row warned of a resistor ranks
    // as if it missed by the library's tie margin more.
    auto rankAsBuilt = [&](const DesignRow& row) {
      const bool warned = std::any_of(row.warnings.begin(), row.warnings.end(), [](auto& w) {
        return w.find("KΩ未満") != std::string::npos || w.find("MΩ超") != std::string::npos;
      });
      return worstAsBuilt(row) + (warned ? Limits().tieMargin : 0);
    };
    for (int i = 1; i < designer->Model().rowCount(); ++i)
      EXPECT_LE(rankAsBuilt(*designer->Model().RowAt(i - 1)),
                rankAsBuilt(*designer->Model().RowAt(i)) + 1e-12);
  }
}

// The diagram and the spread show the circuit the table ranks by, and say
// which: the ideal one, or the one as built with the chosen parts.
TEST_F(WithMainWindow, DiagramAndSpreadShowTheCircuitTheTableRanksBy) {
  DesignerWindow* designer = OpenDesigner(*form);
  auto* rank = Child<QCheckBox>(designer, "rankAsBuilt");
  auto* spread = Child<QLabel>(designer, "spreadLabel");
  Child<QToolButton>(designer, "modeButton2")->click();
  Type(Child<QLineEdit>(designer, "timingEdit"), "1000");
  Type(Child<QLineEdit>(designer, "dutyEdit"), "60");
  auto* timer = Child<QComboBox>(designer, "timerList");
  auto* diode = Child<QComboBox>(designer, "diodeList");
  timer->setCurrentIndex(timer->findText(QStringLiteral("NE555")));
  diode->setCurrentIndex(diode->findText(QStringLiteral("1N4148")));
  for (bool asBuilt : {false, true}) {
    SCOPED_TRACE(asBuilt);
    rank->setChecked(asBuilt);
    designer->Recalculate();
    ASSERT_GT(designer->Model().rowCount(), 0);
    const DesignRow& best = *designer->Model().RowAt(designer->SelectedRow());
    const std::optional<TimingScene>& shown = designer->Diagram()->Shown();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->asBuilt, asBuilt);
    // The diagram's period is the table's: 1/f of the row, as built or not.
    const double f = asBuilt ? best.asBuiltTiming : best.timing;
    EXPECT_NEAR(shown->Period() * f, 1, 1e-5);
    EXPECT_TRUE(spread->text().contains(asBuilt ? QStringLiteral("（実回路）")
                                                : QStringLiteral("（理想の回路）")))
        << spread->text().toStdString();
  }
}

// Ranking as built with diodes that store charge runs away from the window
// once the typing pauses: the answer that comes is the one the inputs ask
// for now, the same rows a search on the spot gives, and an answer to
// inputs changed meanwhile never shows.
TEST_F(WithMainWindow, SlowRankingAnswersTheInputsAsTheyStand) {
  DesignerWindow* designer = OpenDesigner(*form);
  Child<QToolButton>(designer, "modeButton2")->click();
  auto* timer = Child<QComboBox>(designer, "timerList");
  auto* diode = Child<QComboBox>(designer, "diodeList");
  timer->setCurrentIndex(timer->findText(QStringLiteral("NE555")));
  diode->setCurrentIndex(diode->findText(QStringLiteral("1N4148")));
  Child<QCheckBox>(designer, "rankAsBuilt")->setChecked(true);
  Type(Child<QLineEdit>(designer, "dutyEdit"), "60");
  auto* timing = Child<QLineEdit>(designer, "timingEdit");
  Type(timing, "2000");
  // The first target's search starts; another is typed while it runs.
  QTest::qWait(30);
  Type(timing, "1000");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !designer->Pending(); }, 30000));
  EXPECT_EQ(designer->Model().Result().targetTiming, 1000);
  std::vector<std::array<double, 3>> away;
  for (int i = 0; i < designer->Model().rowCount(); ++i) {
    const DesignRow& row = *designer->Model().RowAt(i);
    away.push_back({row.ra.value, row.rb.value, row.c.value});
  }
  ASSERT_FALSE(away.empty());
  designer->Recalculate();
  ASSERT_EQ(designer->Model().rowCount(), static_cast<int>(away.size()));
  for (int i = 0; i < designer->Model().rowCount(); ++i) {
    const DesignRow& row = *designer->Model().RowAt(i);
    EXPECT_EQ((std::array<double, 3>{row.ra.value, row.rb.value, row.c.value}), away[i]) << i;
  }
}

// The design library's advice reaches the rows in the window's words: a
// resistor below 1 kΩ on exactly the rows that have one, and a target beyond
// a 555 once, for the status line.
TEST(DesignAdviceInRows, ResistorsAndTargetAreWarnedOf) {
  DesignRequest request;
  request.mode = 1;
  request.timing = {"200", 1};  // 200 KHz
  request.duty = "60";
  const DesignResult result = RunDesign(request);
  ASSERT_FALSE(result.rows.empty());
  int warned = 0;
  for (const DesignRow& row : result.rows) {
    const bool low = row.ra.value < 1000 || row.rb.value < 1000;
    bool said = false;
    for (const std::string& w : row.warnings)
      said = said || w.find("1 KΩ未満") != std::string::npos;
    EXPECT_EQ(said, low) << row.rank;
    warned += said;
  }
  EXPECT_GT(warned, 0);
  // With an NE555 the ideal best runs a few percent slow at 200 kHz: ranked
  // as built, the rows say so and the note says what to change.
  ASSERT_EQ(result.notes.size(), 1u);
  EXPECT_NE(result.notes.front().find("実回路の値で並べ替えてください"), std::string::npos);
  EXPECT_NE(result.rows.front().warnings.back().find("実回路で目標から3 %以上"), std::string::npos);

  request.timer = 0;  // the ideal timer: nothing to say about the target
  EXPECT_TRUE(RunDesign(request).notes.empty());
  request.timing = {"2", 2};  // 2 MHz
  const DesignResult fast = RunDesign(request);
  ASSERT_EQ(fast.notes.size(), 1u);
  EXPECT_NE(fast.notes.front().find("1.2 MHz"), std::string::npos);
}

// The window words each problem of the service with the library's own
// limits: the message and the check are one rule.
TEST(DesignWording, ProblemsQuoteTheLibrarysLimits) {
  struct Case {
    const char* name;
    std::function<void(DesignRequest&)> change;
    const char* words;
  } cases[] = {
      {"no target",
       [](DesignRequest& r) {
         r.timing = {"", 0};
       },
       "周波数を入力してください"},
      {"no period in mode 3",
       [](DesignRequest& r) {
         r.mode = 3;
         r.timing = {"", 3};
       },
       "パルス幅を入力してください"},
      {"mode 1 at 50 %", [](DesignRequest& r) { r.duty = "50"; },
       "デューティー比が適切ではありません（50を超え100未満の間で入力してください）"},
      {"mode 4 at 24 %",
       [](DesignRequest& r) {
         r.mode = 4;
         r.duty = "24";
       },
       "（25以上100未満の間で入力してください）"},
      {"Ra from 0.5 Ω",
       [](DesignRequest& r) {
         r.raMin = {"0.5", 0};
       },
       "Raの範囲が適切ではありません（1 Ω〜1000 MΩ）"},
      {"C to 2 F",
       [](DesignRequest& r) {
         r.cMax = {"2000", 3};
       },
       "Cの範囲が適切ではありません（1 pF〜1000 mF）"},
      {"Rb upside down",
       [](DesignRequest& r) {
         r.rbMin = {"20", 2};
       },
       "Rbの範囲の下限が上限を超えています"},
      {"no E3 capacitor",
       [](DesignRequest& r) {
         r.capacitorSeries = 0;
         r.cMin = {"1.1", 1};
         r.cMax = {"1.2", 1};
       },
       "Cの範囲にE3の値がありません"},
      {"500 rows", [](DesignRequest& r) { r.rows = 500; }, "表示件数は1〜100件で指定してください"},
      {"40 V", [](DesignRequest& r) { r.vcc = 40; }, "電源電圧は1〜30 Vで指定してください"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DesignRequest request;
    request.timing = {"1", 1};
    c.change(request);
    const DesignResult result = RunDesign(request);
    EXPECT_TRUE(result.rows.empty());
    EXPECT_NE(result.problem.find(c.words), std::string::npos) << result.problem;
  }
}

TEST(DesignCsv, QuotesCellsThatHoldCommasOrQuotes) {
  DesignTableModel model;
  model.SetResult(ThreeRows(1, true));
  EXPECT_EQ(model.index(2, DesignTableModel::Warnings).data(DesignTableModel::CsvRole).toString(),
            QStringLiteral("Rbが大きすぎます; a, \"quoted\" note"));
}

// A field may hold a pasted line break or tab; the copied table still has
// one "# " line per item of the request and one column per heading, and
// the CSV, which quotes, keeps the text as it is.
TEST(DesignCsv, PastedLineBreaksStayInsideTheirLine) {
  struct Case {
    const char* typed;
    const char* shown;
  } cases[] = {
      {"1\n2", "1 2"},
      {"1\r\n2", "1  2"},
      {"1\t2", "1 2"},
      {"1\u2028"
       "2",
       "1 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ExportTable table;
    table.about = {{QStringLiteral("回路"), QStringLiteral("無安定動作 1")},
                   {QStringLiteral("周波数"), QString::fromUtf8(c.typed) + QStringLiteral(" Hz")}};
    table.headings = {QStringLiteral("順位"), QStringLiteral("Ra")};
    table.rows = {{QStringLiteral("1"), QStringLiteral("4.7 KΩ")}};
    const QStringList lines = AsTabText(table).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[1],
              QStringLiteral("# 周波数: ") + QString::fromUtf8(c.shown) + QStringLiteral(" Hz"));
    EXPECT_EQ(lines[2].count(QLatin1Char('\t')), 1);
    EXPECT_TRUE(QString::fromUtf8(AsCsv(table)).contains(QString::fromUtf8(c.typed)));
  }
}

// The diagram's trip-level lines lie on the rows the geometry gives for the
// scene's levels, and the capacitor trace turns on them: for the ideal
// circuit, and for one as built whose levels a control voltage moved.
TEST(TimingDiagram, ThresholdsSitWhereTheSceneSays) {
  BuildParts moved;
  moved.timer = *FindTimerPart("NE555");
  moved.timer.controlVoltage = 4;  // trip levels at 4 V and 2 V of 5 V
  const std::optional<TimingScene> scenes[] = {
      IdealScene(1, 1000, 10000, 1e-7), IdealScene(2, 4700, 2200, 1e-8),
      IdealScene(4, 10000, 3300, 4.7e-8), IdealScene(3, 10000, 0, 1e-7),
      AsBuiltScene({1, 1000, 10000, 1e-7}, moved)};
  for (const std::optional<TimingScene>& scene : scenes) {
    ASSERT_TRUE(scene.has_value());
    SCOPED_TRACE(testing::Message()
                 << "mode " << scene->mode << (scene->asBuilt ? " as built" : ""));
    TimingDiagramView view;
    view.resize(640, 300);
    view.SetScene(scene);
    const TimingScene& s = *view.Shown();
    const QImage image = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(640, 300));
    const DiagramGeometry g = view.Geometry();
    // The strip names fit on one line; the voltage labels stand beside them
    // or, on a tall enough strip, clear above and below them.
    const QFontMetrics metrics = view.fontMetrics();
    const int name = metrics.horizontalAdvance(QStringLiteral("コンデンサ電圧"));
    EXPECT_GE(g.output.left(), name);
    if (g.output.left() < name + metrics.horizontalAdvance(QStringLiteral("2/3 Vcc"))) {
      // The monostable circuit's capacitor names only its threshold.
      for (size_t i = 0; i < (s.monostable ? 1 : s.levels.size()); ++i) {
        EXPECT_GE(std::fabs(g.ThresholdRow(s.levels[i].fraction) - g.capacitor.center().y()),
                  metrics.height());
      }
    }
    const QRgb threshold = TimingDiagramView::ThresholdColour().rgb();

    const double top = s.levels[0].fraction, bottom = s.levels[1].fraction;
    std::vector<double> levels{top};
    if (!s.monostable) levels.push_back(bottom);
    // Mid-phase, where the trace lies between the levels.
    const int x = static_cast<int>(g.X(s.monostable ? 1.4 * s.high : s.high / 2));
    for (double v : levels) {
      const int row = g.ThresholdRow(v);
      EXPECT_EQ(image.pixel(x, row), threshold) << v;
      EXPECT_NE(image.pixel(x, row - 2), threshold) << v;
      EXPECT_NE(image.pixel(x, row + 2), threshold) << v;
      EXPECT_NEAR(row, g.CapacitorY(v), 1.0);
    }

    // Where the trace touches a level: its highest point at the end of a
    // high phase, its lowest at the end of a low one.
    auto traceRows = [&](int column) {
      std::vector<int> rows;
      for (int y = static_cast<int>(g.capacitor.top()); y < g.capacitor.bottom(); ++y) {
        const QColor p(image.pixel(column, y));
        if (p.red() > 150 && p.green() < 140 && p.blue() < 110) rows.push_back(y);
      }
      return rows;
    };
    const std::vector<int> peak = traceRows(static_cast<int>(std::lround(g.X(s.high))));
    ASSERT_FALSE(peak.empty());
    EXPECT_NEAR(peak.front(), g.CapacitorY(top), 2.0);
    if (!s.monostable) {
      const std::vector<int> trough = traceRows(static_cast<int>(std::lround(g.X(s.Period()))));
      ASSERT_FALSE(trough.empty());
      EXPECT_NEAR(trough.back(), g.CapacitorY(bottom), 2.0);
    }
  }
}

}  // namespace
