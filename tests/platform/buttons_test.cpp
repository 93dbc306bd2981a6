#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/form_fixture.h"

namespace {

// Four radio buttons straight on the form, as the mode selectors are, and a
// check box; every OnClick writes the sender's name and what was checked at
// that moment.
class RadioGroupTest : public FormTest {
 protected:
  RadioGroupTest() {
    for (int i = 1; i <= 4; ++i) {
      auto* radio = new TRadioButton(&form, "RadioButton" + std::to_string(i));
      radio->SetBounds(10, 20 * i, 113, 17);
      radio->SetCaption("無安定動作 " + std::to_string(i));
      radio->SetTabOrder(15 + i);
      radio->OnClick = [this](TComponent& sender) {
        log.push_back(sender.Name() + " " + States());
      };
      radios.push_back(radio);
    }
    box = new TCheckBox(&form, "CheckBox1");
    box->SetBounds(10, 120, 129, 17);
    box->SetCaption("デューティー比固定");
    box->SetTabOrder(14);
    box->OnClick = [this](TComponent& sender) {
      log.push_back(sender.Name() + (box->Checked() ? " on" : " off"));
    };
  }

  std::string States() const {
    std::string states;
    for (const TRadioButton* radio : radios) states += radio->Checked() ? '1' : '0';
    return states;
  }

  void ClickWithMouse(TControl* control) {
    QTest::mouseClick(control->Widget(), Qt::LeftButton, {}, QPoint(6, 8));
  }

  std::vector<TRadioButton*> radios;
  TCheckBox* box = nullptr;
};

TEST_F(RadioGroupTest, CheckingFromCodeUnchecksTheOthersBeforeOnClick) {
  radios[0]->SetChecked(true);
  radios[2]->SetChecked(true);
  EXPECT_EQ(log, (std::vector<std::string>{"RadioButton1 1000", "RadioButton3 0010"}));
  EXPECT_EQ(States(), "0010");
}

TEST_F(RadioGroupTest, CheckingTheCheckedOneDoesNothing) {
  radios[1]->SetChecked(true);
  log.clear();
  radios[1]->SetChecked(true);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(States(), "0100");
}

TEST_F(RadioGroupTest, UncheckingFromCodeRaisesNothing) {
  radios[1]->SetChecked(true);
  log.clear();
  radios[1]->SetChecked(false);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(States(), "0000");
}

TEST_F(RadioGroupTest, UserClickTakesTheSamePath) {
  radios[0]->SetChecked(true);
  ShowForm();
  log.clear();
  ClickWithMouse(radios[3]);
  ClickWithMouse(radios[3]);  // already checked: stays checked, no event
  EXPECT_EQ(log, (std::vector<std::string>{"RadioButton4 0001"}));
  EXPECT_EQ(States(), "0001");
  EXPECT_TRUE(radios[3]->Focused());
}

TEST_F(RadioGroupTest, SpaceAndArrowsCheckAndRaiseOnce) {
  radios[0]->SetChecked(true);
  ShowForm();
  radios[0]->SetFocus();
  log.clear();
  QTest::keyClick(radios[0]->Widget(), Qt::Key_Down);
  EXPECT_TRUE(radios[1]->Focused());
  QTest::keyClick(radios[1]->Widget(), Qt::Key_Up);
  QTest::keyClick(radios[0]->Widget(), Qt::Key_Left);   // wraps to the last one
  QTest::keyClick(radios[3]->Widget(), Qt::Key_Space);  // checked already
  EXPECT_EQ(log, (std::vector<std::string>{"RadioButton2 0100", "RadioButton1 1000",
                                           "RadioButton4 0001"}));
  EXPECT_TRUE(radios[3]->Focused());
}

TEST_F(RadioGroupTest, OnlyTheCheckedOneIsATabStop) {
  radios[2]->SetChecked(true);
  for (const TRadioButton* radio : radios) {
    SCOPED_TRACE(radio->Name());
    const bool tabStop = radio->Widget()->focusPolicy() & Qt::TabFocus;
    EXPECT_EQ(tabStop, radio->Checked());
    EXPECT_TRUE(radio->Widget()->focusPolicy() & Qt::ClickFocus);
  }
}

// A handler that sets another control runs that control's OnClick to the end
// before its own next step, as a mode change clearing the fixed-duty box does.
TEST_F(RadioGroupTest, NestedSetCheckedRunsInsideTheHandler) {
  radios[0]->SetChecked(true);
  box->SetChecked(true);
  log.clear();
  radios[3]->OnClick = [this](TComponent&) {
    log.push_back("RadioButton4 begins");
    box->SetChecked(false);
    log.push_back("RadioButton4 ends");
  };
  radios[1]->OnClick = [this](TComponent& sender) {
    log.push_back(sender.Name());
    radios[2]->SetChecked(true);
  };
  radios[3]->SetChecked(true);
  radios[1]->SetChecked(true);
  EXPECT_EQ(log,
            (std::vector<std::string>{"RadioButton4 begins", "CheckBox1 off", "RadioButton4 ends",
                                      "RadioButton2", "RadioButton3 0010"}));
  EXPECT_EQ(States(), "0010");
}

TEST_F(RadioGroupTest, CheckBoxRaisesOnClickOnlyOnARealChange) {
  box->SetChecked(false);
  box->SetChecked(true);
  box->SetChecked(true);
  box->SetChecked(false);
  EXPECT_EQ(log, (std::vector<std::string>{"CheckBox1 on", "CheckBox1 off"}));
}

TEST_F(RadioGroupTest, CheckBoxUserClickAndSpaceToggleOnce) {
  ShowForm();
  ClickWithMouse(box);
  box->SetFocus();
  QTest::keyClick(box->Widget(), Qt::Key_Space);
  ClickWithMouse(box);
  EXPECT_EQ(log, (std::vector<std::string>{"CheckBox1 on", "CheckBox1 off", "CheckBox1 on"}));
  EXPECT_TRUE(box->Checked());
}

TEST_F(FormTest, ButtonClickRunsOnClickOnlyWhenEnabledAndVisible) {
  auto* button = new TButton(&form, "Button4");
  button->SetBounds(392, 296, 40, 20);
  button->SetCaption("Hz");
  int clicks = 0;
  button->OnClick = [&](TComponent& sender) {
    EXPECT_EQ(&sender, button);
    ++clicks;
  };
  button->Click();
  button->SetEnabled(false);
  button->Click();
  button->SetEnabled(true);
  button->SetVisible(false);
  button->Click();
  EXPECT_EQ(clicks, 1);

  button->SetVisible(true);
  ShowForm();
  QTest::mouseClick(button->Widget(), Qt::LeftButton);
  button->SetFocus();
  QTest::keyClick(button->Widget(), Qt::Key_Space);
  QTest::keyClick(button->Widget(), Qt::Key_Return);
  EXPECT_EQ(clicks, 4);
  EXPECT_EQ(button->Caption(), "Hz");
}

}  // namespace
