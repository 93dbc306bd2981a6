#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWindow>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/fonts.h"
#include "platform/form_fixture.h"

namespace {

// The leftmost and rightmost columns of a label's text in a band of rows.
struct Ink {
  int left = 1 << 30;
  int right = -1;
};

Ink InkOfRows(const QImage& image, int top, int bottom) {
  Ink ink;
  const QRgb background = image.pixel(0, 0);
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) + 40 < qGray(background)) {
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
      }
  return ink;
}

class LabelTest : public FormTest {
 protected:
  LabelTest() { form.SetFont(DesignFont()); }

  TLabel* MakeLabel(const char* name, int left, int top, int width, TAlignment alignment,
                    const char* caption) {
    auto* label = new TLabel(&form, name);
    label->SetBounds(left, top, width, 12);
    label->SetAlignment(alignment);
    label->SetCaption(caption);
    return label;
  }

  QFontMetrics Metrics() const { return QFontMetrics(form.Widget()->font()); }
  int Advance(const char* text) const {
    return Metrics().horizontalAdvance(QString::fromUtf8(text));
  }
};

TEST_F(LabelTest, RightJustifiedKeepsItsRightEdge) {
  TLabel* label = MakeLabel("Label4", 202, 300, 42, TAlignment::taRightJustify, "周波数：");
  for (const char* caption : {"秒数：", "周波数：", ""}) {
    SCOPED_TRACE(caption);
    label->SetCaption(caption);
    EXPECT_EQ(label->Left() + label->Width(), 244);
    EXPECT_EQ(label->Width(), Advance(caption));
    EXPECT_EQ(label->Height(), Metrics().height());
    EXPECT_EQ(label->Top(), 300);
  }
}

TEST_F(LabelTest, CentredAndLeftKeepTheirLeftEdgeAndGrowByLines) {
  for (TAlignment alignment : {TAlignment::taCenter, TAlignment::taLeftJustify}) {
    TLabel* label = MakeLabel("Label5", 200, 328, 77, alignment, "デューティー比");
    label->SetCaption("デューティー比(%)\r\n3番ピンがHの割合");
    EXPECT_EQ(label->Left(), 200);
    EXPECT_EQ(label->Height(), 2 * Metrics().height());
    EXPECT_EQ(label->Width(), std::max(Advance("デューティー比(%)"), Advance("3番ピンがHの割合")));
    EXPECT_EQ(label->Caption(), "デューティー比(%)\r\n3番ピンがHの割合");
  }
}

// Each line of a two-line caption is aligned on its own: compare where the
// ink of the short line and of the long line lies.
TEST_F(LabelTest, EachLineIsAligned) {
  struct Case {
    TAlignment alignment;
    const char* name;
  };
  for (const Case& c :
       {Case{TAlignment::taLeftJustify, "left"}, Case{TAlignment::taCenter, "centre"},
        Case{TAlignment::taRightJustify, "right"}}) {
    SCOPED_TRACE(c.name);
    TLabel* label = MakeLabel("Label", 10, 10, 10, c.alignment, "HH\r\nHHHHHH");
    const QImage image = label->Widget()->grab().toImage();
    const int h = Metrics().height();
    const Ink shortLine = InkOfRows(image, 0, h);
    const Ink longLine = InkOfRows(image, h, 2 * h);
    ASSERT_GE(shortLine.right, 0);
    ASSERT_GE(longLine.right, 0);
    switch (c.alignment) {
      case TAlignment::taLeftJustify:
        EXPECT_EQ(shortLine.left, longLine.left);
        break;
      case TAlignment::taRightJustify:
        EXPECT_EQ(shortLine.right, longLine.right);
        break;
      case TAlignment::taCenter:
        EXPECT_NEAR(shortLine.left + shortLine.right, longLine.left + longLine.right, 2);
        EXPECT_GT(shortLine.left, longLine.left + 4);
        break;
    }
  }
}

TEST_F(LabelTest, DisabledLabelIsGreyed) {
  TLabel* label = MakeLabel("Label2", 224, 236, 20, TAlignment::taRightJustify, "Rb：");
  auto darkest = [&] {
    const QImage image = label->Widget()->grab().toImage();
    int gray = 255;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) gray = std::min(gray, qGray(image.pixel(x, y)));
    return gray;
  };
  const int enabled = darkest();
  label->SetEnabled(false);
  const int disabled = darkest();
  EXPECT_LT(enabled, 80);
  EXPECT_GT(disabled, enabled + 40);
}

TEST_F(FormTest, FindComponentByName) {
  auto* edit = new TEdit(&form, "Edit1");
  auto* box = new TComboBox(&form, "ComboBox1");
  EXPECT_EQ(form.FindComponent("Edit1"), edit);
  EXPECT_EQ(form.Find<TComboBox>("ComboBox1"), box);
  EXPECT_EQ(form.Find<TButton>("Edit1"), nullptr);
  EXPECT_EQ(form.FindComponent("Edit"), nullptr);
  EXPECT_EQ(form.FindComponent(""), nullptr);
  // Qt object names are the control names.
  EXPECT_EQ(form.Widget()->findChild<QLineEdit*>("Edit1"), edit->Widget());
  EXPECT_EQ(form.Widget()->objectName(), "Form1");
}

TEST_F(FormTest, ComboBoxIsAPickOnlyListAndSilentFromCode) {
  auto* box = new TComboBox(&form, "ComboBox3");
  box->SetItems({"pF", "nF", "μF", "mF"});
  auto* qbox = static_cast<QComboBox*>(box->Widget());
  int changes = 0;
  QObject::connect(qbox, &QComboBox::currentIndexChanged, [&] { ++changes; });
  EXPECT_EQ(box->ItemIndex(), -1);
  box->SetItemIndex(2);
  EXPECT_EQ(box->ItemIndex(), 2);
  EXPECT_EQ(box->Text(), "μF");
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(qbox->isEditable());
}

// Controls are created in one order and tabbed through in another; Tab skips
// what is disabled, hidden, or an unchecked radio button, and wraps around.
TEST_F(FormTest, TabFollowsTabOrderAndFocusStartsAtTheFirst) {
  auto make = [&](TControl* control, int order, int top) {
    control->SetBounds(10, top, 80, 20);
    control->SetTabOrder(order);
    return control;
  };
  make(new TComboBox(&form, "ComboBox2"), 3, 10);
  make(new TEdit(&form, "Edit2"), 2, 40);
  make(new TEdit(&form, "Edit1"), 0, 70);
  make(new TComboBox(&form, "ComboBox1"), 1, 100);
  auto* hidden = make(new TButton(&form, "Button6"), 4, 130);
  auto* disabled = make(new TButton(&form, "Button1"), 5, 160);
  make(new TButton(&form, "Button3"), 6, 190);
  auto* radio1 = static_cast<TRadioButton*>(make(new TRadioButton(&form, "RadioButton1"), 7, 220));
  make(new TRadioButton(&form, "RadioButton2"), 8, 250);
  radio1->SetChecked(true);
  hidden->SetVisible(false);
  disabled->SetEnabled(false);

  ShowForm();
  std::vector<std::string> visited;
  for (int i = 0; i < 8; ++i) {
    TControl* active = form.ActiveControl();
    ASSERT_NE(active, nullptr);
    visited.push_back(active->Name());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  EXPECT_EQ(visited, (std::vector<std::string>{"Edit1", "ComboBox1", "Edit2", "ComboBox2",
                                               "Button3", "RadioButton1", "Edit1", "ComboBox1"}));
}

// Activation gives the keys to the first control in Tab order that can take
// them, even where a control outside the Tab sequence comes first in Qt's
// focus chain.
TEST_F(FormTest, ActivationFocusesTheFirstInTabOrder) {
  auto* outside = new TEdit(&form, "Edit9");
  auto* second = new TEdit(&form, "Edit2");
  auto* first = new TEdit(&form, "Edit1");
  outside->SetBounds(10, 10, 80, 20);
  second->SetBounds(10, 40, 80, 20);
  second->SetTabOrder(1);
  first->SetBounds(10, 70, 80, 20);
  first->SetTabOrder(0);
  ShowForm();
  EXPECT_EQ(form.ActiveControl(), first);

  TForm other("Form2");
  auto* disabled = new TEdit(&other, "Edit1");
  disabled->SetTabOrder(0);
  disabled->SetEnabled(false);
  auto* next = new TEdit(&other, "Edit2");
  next->SetTabOrder(1);
  other.Show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(other.Widget()));
  EXPECT_EQ(other.ActiveControl(), next);
}

TEST_F(FormTest, WindowProperties) {
  form.SetCaption("Quomira Ver. 1.0");
  form.SetOuterSize(481, 410);
  ShowForm();
  EXPECT_EQ(form.Caption(), "Quomira Ver. 1.0");
  EXPECT_EQ(form.Widget()->windowTitle(), "Quomira Ver. 1.0");
  // The offscreen platform draws a thin frame; the outer size is what counts.
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.Width() == 481; }));
  EXPECT_EQ(form.Width(), 481);
  EXPECT_EQ(form.Height(), 410);
  const QMargins frame = form.Widget()->windowHandle()->frameMargins();
  EXPECT_EQ(form.ClientWidth(), 481 - frame.left() - frame.right());
  EXPECT_EQ(form.ClientHeight(), 410 - frame.top() - frame.bottom());
  const Qt::WindowFlags flags = form.Widget()->windowFlags();
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  const QPalette palette = form.Widget()->palette();
  EXPECT_EQ(palette.color(QPalette::Window), palette.color(QPalette::Button));
  EXPECT_EQ(palette.color(QPalette::Window).rgb() & 0xFFFFFFu, clBtnFace());

  form.SetLeft(120);
  form.SetTop(90);
  EXPECT_EQ(form.Left(), 120);
  EXPECT_EQ(form.Top(), 90);
}

TEST_F(FormTest, ResizingMovesNoControl) {
  auto* edit = new TEdit(&form, "Edit1");
  edit->SetBounds(248, 200, 81, 20);
  form.SetOuterSize(481, 410);
  ShowForm();
  form.Widget()->resize(300, 250);
  form.Widget()->resize(700, 600);
  EXPECT_EQ(edit->Widget()->geometry(), QRect(248, 200, 81, 20));
}

TEST_F(FormTest, FontReachesEveryControlAndOnCreateRunsOnce) {
  auto* edit = new TEdit(&form, "Edit1");
  auto* label = new TLabel(&form, "Label1");
  label->SetCaption("Ra：");
  int created = 0;
  form.OnCreate = [&](TComponent& sender) {
    EXPECT_EQ(&sender, &form);
    ++created;
  };
  form.DoCreate();
  const QFont font = DesignFont();
  form.SetFont(font);
  EXPECT_EQ(edit->Widget()->font(), font);
  EXPECT_EQ(label->Widget()->font(), font);
  EXPECT_EQ(label->Width(), QFontMetrics(font).horizontalAdvance(QStringLiteral("Ra：")));
  EXPECT_EQ(created, 1);
}

TEST_F(FormTest, HintIsATooltipOnlyWhenSet) {
  auto* box = new TComboBox(&form, "ComboBox4");
  auto* edit = new TEdit(&form, "Edit4");
  box->SetHint("secは1周期あたりの秒数");
  EXPECT_EQ(box->Widget()->toolTip(), "secは1周期あたりの秒数");
  EXPECT_EQ(box->Hint(), "secは1周期あたりの秒数");
  EXPECT_TRUE(edit->Widget()->toolTip().isEmpty());
}

}  // namespace
