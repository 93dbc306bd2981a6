#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/form_fixture.h"

namespace {

// Two fields whose key handler keeps what a number field keeps (digits, the
// point and Backspace) and records every character it is offered.
class EditTest : public FormTest {
 protected:
  EditTest() {
    edit1 = MakeEdit("Edit1", 200, 0);
    edit2 = MakeEdit("Edit2", 232, 1);
  }

  TEdit* MakeEdit(const char* name, int top, int tabOrder) {
    auto* edit = new TEdit(&form, name);
    edit->SetBounds(248, top, 81, 20);
    edit->SetTabOrder(tabOrder);
    edit->OnKeyPress = [this](TComponent&, char32_t& key) {
      seen.push_back(key);
      if (keepAll) return;
      const bool number = (key >= U'0' && key <= U'9') || key == U'.' || key == 8;
      if (!number) key = 0;
    };
    return edit;
  }

  QLineEdit* Line(TEdit* edit) const { return static_cast<QLineEdit*>(edit->Widget()); }

  void FocusFirst() {
    ShowForm();
    edit1->SetFocus();
    seen.clear();
  }

  TEdit* edit1 = nullptr;
  TEdit* edit2 = nullptr;
  std::u32string seen;
  bool keepAll = false;
};

TEST_F(EditTest, TypedCharactersPassTheHandler) {
  struct Case {
    const char* typed;
    const char* text;
  };
  const Case cases[] = {
      {"12a.b3", "12.3"}, {"-5", "5"},  {"1e3", "13"},
      {"1,5", "15"},      {" 7 ", "7"}, {"1.2.3", "1.2.3"},
  };
  FocusFirst();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    edit1->SetText("");
    seen.clear();
    QTest::keyClicks(edit1->Widget(), c.typed);
    EXPECT_EQ(edit1->Text(), c.text);
    EXPECT_EQ(seen.size(), std::string(c.typed).size());
  }
}

TEST_F(EditTest, BackspaceIsACharacterAndDeletes) {
  FocusFirst();
  edit1->SetText("123");
  QTest::keyClick(edit1->Widget(), Qt::Key_Backspace);
  EXPECT_EQ(edit1->Text(), "12");
  EXPECT_EQ(seen, U"\b");
}

TEST_F(EditTest, ControlLettersReachTheHandlerAndDiscardedOnesDoNothing) {
  FocusFirst();
  QGuiApplication::clipboard()->setText("999");
  edit1->SetText("12");
  Line(edit1)->selectAll();
  QTest::keyClick(edit1->Widget(), Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(edit1->Widget(), Qt::Key_X, Qt::ControlModifier);
  QTest::keyClick(edit1->Widget(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(seen, (std::u32string{3, 24, 22}));
  EXPECT_EQ(edit1->Text(), "12");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "999");

  // Kept, the same keys do what they always do.
  keepAll = true;
  QTest::keyClick(edit1->Widget(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit1->Text(), "999");
}

TEST_F(EditTest, DiscardedEnterAndEscapeStayInTheField) {
  int reachedForm = 0;
  struct Counter : QObject {
    int* count;
    explicit Counter(int* c) : count(c) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::KeyPress) ++*count;
      return false;
    }
  } counter(&reachedForm);
  form.Widget()->installEventFilter(&counter);
  FocusFirst();
  edit1->SetText("12");
  QTest::keyClick(edit1->Widget(), Qt::Key_Return);
  QTest::keyClick(edit1->Widget(), Qt::Key_Enter, Qt::KeypadModifier);
  QTest::keyClick(edit1->Widget(), Qt::Key_Escape);
  EXPECT_EQ(seen, U"\r\r\x1b");
  EXPECT_EQ(edit1->Text(), "12");
  EXPECT_EQ(reachedForm, 0);

  keepAll = true;  // kept, Enter goes on to the form as usual
  QTest::keyClick(edit1->Widget(), Qt::Key_Return);
  EXPECT_EQ(reachedForm, 1);
}

TEST_F(EditTest, NavigationKeysAreNotCharacters) {
  FocusFirst();
  edit1->SetText("12345");
  QWidget* w = edit1->Widget();
  QTest::keyClick(w, Qt::Key_Home);
  QTest::keyClick(w, Qt::Key_Right);
  QTest::keyClick(w, Qt::Key_Delete);
  EXPECT_EQ(edit1->Text(), "1345");
  EXPECT_EQ(Line(edit1)->cursorPosition(), 1);
  QTest::keyClick(w, Qt::Key_End);
  QTest::keyClick(w, Qt::Key_Left);
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_EQ(Line(edit1)->cursorPosition(), 3);
  EXPECT_TRUE(seen.empty());
  QTest::keyClick(w, Qt::Key_Tab);
  EXPECT_TRUE(edit2->Focused());
  EXPECT_TRUE(seen.empty());
}

TEST_F(EditTest, AReplacedCharacterIsTypedInstead) {
  FocusFirst();
  edit1->OnKeyPress = [](TComponent&, char32_t& key) {
    if (key == U',') key = U'.';
  };
  QTest::keyClicks(edit1->Widget(), "1,5");
  EXPECT_EQ(edit1->Text(), "1.5");
}

TEST_F(EditTest, InputMethodCommitIsFilteredCharacterByCharacter) {
  FocusFirst();
  edit1->SetText("0");
  Line(edit1)->end(false);
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("1ア.２2"));
  QCoreApplication::sendEvent(edit1->Widget(), &commit);
  EXPECT_EQ(edit1->Text(), "01.2");
  EXPECT_EQ(seen, U"1ア.２2");

  // A commit that would replace the character before the cursor, all of it
  // discarded, replaces nothing.
  QInputMethodEvent replacing;
  replacing.setCommitString(QStringLiteral("x"), -1, 1);
  QCoreApplication::sendEvent(edit1->Widget(), &replacing);
  EXPECT_EQ(edit1->Text(), "01.2");
}

TEST_F(EditTest, EnteringByKeyboardOrSetFocusSelectsAll) {
  edit1->SetText("12");
  edit2->SetText("3456");
  FocusFirst();
  EXPECT_EQ(Line(edit1)->selectedText(), "12");
  Line(edit2)->setSelection(1, 1);  // a partial selection left from before
  QTest::keyClick(edit1->Widget(), Qt::Key_Tab);
  EXPECT_EQ(Line(edit2)->selectedText(), "3456");
  QTest::keyClick(edit2->Widget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(edit1->Focused());
  EXPECT_EQ(Line(edit1)->selectedText(), "12");
  QTest::keyClicks(edit1->Widget(), "7");  // typing replaces the old value
  EXPECT_EQ(edit1->Text(), "7");
}

TEST_F(EditTest, NoLengthLimit) {
  FocusFirst();
  edit1->SetText(std::string(40000, '1'));
  Line(edit1)->end(false);
  QTest::keyClick(edit1->Widget(), Qt::Key_2);
  EXPECT_EQ(edit1->Text().size(), 40001u);
}

}  // namespace
