// Random key sequences into the real fields of a real main window, in every
// mode: typed characters of any script, control characters and the clipboard
// shortcuts, Enter, Backspace, Delete, navigation with and without selection,
// input-method commits, clicks on other fields and mode changes. The seed is
// fixed, so a failure names the event that broke the rule and replays.
//
// After every key: no field but the focused one changed; the focused field
// only lost characters or gained digits and points; Enter moved the focus to
// the next enabled field of the chain Edit1 → … → Edit5 → Edit1 and selected
// its text, and left every text alone. Any message dialog fails the test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "window/unit1.h"

namespace {

// Some of what a paste, a program or an input method may bring, and what a
// keyboard of another script types.
const std::vector<QString> kForeign{
    QStringLiteral("０"), QStringLiteral("９"),  QStringLiteral("．"), QStringLiteral("ー"),
    QStringLiteral("あ"), QStringLiteral("漢"),  QStringLiteral("€"),  QStringLiteral("µ"),
    QStringLiteral("Ω"),  QStringLiteral("٣"),   QString(QChar(0xA0)), QString(QChar(0x3000)),
    QString(QChar(0x301)), QString(QChar(0x200F)), QStringLiteral("😀"), QStringLiteral("e"),
};
const std::vector<QString> kPasted{
    QStringLiteral("-1e5"), QStringLiteral(" 12"), QStringLiteral("1,5"), QStringLiteral("4.7K"),
    QStringLiteral("１２．５"), QStringLiteral("0x1F"), QStringLiteral("abc"), QString(),
    QStringLiteral("3.4e38"), QStringLiteral("\t\r\n"), QStringLiteral("12"), QStringLiteral("."),
};

// The field texts with everything typing may add (digits and points) taken
// out: typing may remove characters and add those, nothing else.
std::u32string Residue(const QString& text) {
  std::u32string kept;
  for (char32_t c : text.toUcs4())
    if (!((c >= U'0' && c <= U'9') || c == U'.')) kept += c;
  return kept;
}

bool IsSubsequence(const std::u32string& part, const std::u32string& whole) {
  std::size_t at = 0;
  for (char32_t c : whole)
    if (at < part.size() && part[at] == c) ++at;
  return at == part.size();
}

std::string Utf8(const QString& s) { return s.toStdString(); }

class KeyFuzz : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    form = std::make_unique<TForm1>();
    form->DoCreate();
    form->Show();
    QApplication::setActiveWindow(form->Widget());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->Widget()));
    edits = {form->Edit1, form->Edit2, form->Edit3, form->Edit4, form->Edit5};
    // Whatever is on the clipboard must never reach a field by a key.
    QGuiApplication::clipboard()->setText(QStringLiteral("-1e5 Ω"));
    EnterMode(GetParam());
  }

  std::uint32_t Next(std::uint32_t n) { return rng() % n; }

  // A key press and release with the text the X11 platform gives it.
  static void Press(QWidget* target, Qt::Key key, const QString& text,
                    Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::sendKeyEvent(QTest::Click, target, key, text, mods);
  }

  void EnterMode(int mode) {
    TRadioButton* radios[] = {form->RadioButton1, form->RadioButton2, form->RadioButton3,
                              form->RadioButton4};
    QTest::mouseClick(radios[mode - 1]->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
  }

  QLineEdit* Line(int i) const { return static_cast<QLineEdit*>(edits[i]->Widget()); }

  // The field that has the keys, or -1.
  int FocusedField() const {
    for (int i = 0; i < 5; ++i)
      if (QApplication::focusWidget() == edits[i]->Widget()) return i;
    return -1;
  }

  int NextInChain(int from) const {
    for (int step = 1; step <= 5; ++step) {
      const int i = (from + step) % 5;
      if (edits[i]->Enabled()) return i;
    }
    return from;
  }

  // Makes sure an enabled field has the keys: a click into it, as a user does.
  void FocusSomeField() {
    if (FocusedField() >= 0) return;
    int i = Next(5);
    while (!edits[i]->Enabled()) i = (i + 1) % 5;
    QTest::mouseClick(edits[i]->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
  }

  // Sends one random key (or input-method commit) to the focused field and
  // says what it was.
  std::string SendKey(QWidget* target) {
    const std::uint32_t kind = Next(100);
    if (kind < 30) {
      // The key code of a printable ASCII character is its upper-case code.
      const char c = static_cast<char>(32 + Next(95));
      const auto key = static_cast<Qt::Key>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
      Press(target, key, QString(QChar(c)));
      return std::string("type '") + c + "'";
    }
    if (kind < 40) {
      const QString& text = kForeign[Next(kForeign.size())];
      Press(target, Qt::Key_unknown, text);
      return "type \"" + Utf8(text) + "\"";
    }
    if (kind < 52) {
      static constexpr char kLetters[] = "VCXZYAVVCXHMIJ";
      const char letter = Next(3) == 0 ? static_cast<char>('A' + Next(26))
                                       : kLetters[Next(sizeof kLetters - 1)];
      const Qt::KeyboardModifiers mods =
          Next(4) == 0 ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier;
      Press(target, static_cast<Qt::Key>(Qt::Key_A + (letter - 'A')), QChar(letter - 'A' + 1),
            mods);
      return std::string("Ctrl+") + (mods & Qt::ShiftModifier ? "Shift+" : "") + letter;
    }
    if (kind < 62) {
      struct Named {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* text;
        const char* name;
      };
      static const Named kKeys[] = {
          {Qt::Key_Backspace, Qt::NoModifier, "\b", "Backspace"},
          {Qt::Key_Backspace, Qt::ControlModifier, "\x7f", "Ctrl+Backspace"},
          {Qt::Key_Backspace, Qt::AltModifier, "\b", "Alt+Backspace"},
          {Qt::Key_Delete, Qt::NoModifier, "\x7f", "Delete"},
          {Qt::Key_Delete, Qt::ShiftModifier, "\x7f", "Shift+Delete"},
          {Qt::Key_Insert, Qt::ShiftModifier, "", "Shift+Insert"},
          {Qt::Key_Insert, Qt::ControlModifier, "", "Ctrl+Insert"},
          {Qt::Key_Paste, Qt::NoModifier, "", "Paste key"},
          {Qt::Key_Cut, Qt::NoModifier, "", "Cut key"},
          {Qt::Key_Undo, Qt::NoModifier, "", "Undo key"},
          {Qt::Key_Redo, Qt::NoModifier, "", "Redo key"},
          {Qt::Key_F18, Qt::NoModifier, "", "F18"},
          {Qt::Key_F20, Qt::NoModifier, "", "F20"},
          {Qt::Key_Escape, Qt::NoModifier, "\x1b", "Escape"},
          {Qt::Key_Space, Qt::ControlModifier, " ", "Ctrl+Space"},
          {Qt::Key_Minus, Qt::AltModifier, "-", "Alt+-"},
          {Qt::Key_Tab, Qt::NoModifier, "\t", "Tab"},
      };
      const Named& k = kKeys[Next(std::size(kKeys))];
      Press(target, k.key, QString::fromLatin1(k.text), k.mods);
      return k.name;
    }
    if (kind < 77) {
      static const Qt::Key kMoves[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End,
                                       Qt::Key_Up,   Qt::Key_Down,  Qt::Key_PageUp};
      const Qt::Key key = kMoves[Next(std::size(kMoves))];
      const Qt::KeyboardModifiers mods = Next(2) ? Qt::ShiftModifier : Qt::NoModifier;
      Press(target, key, QString(), mods);
      return "move " + std::to_string(key) + (mods ? " with Shift" : "");
    }
    // Input method: an optional pre-edit and a commit that may replace text
    // around the cursor.
    QString commit;
    for (std::uint32_t n = Next(4); n > 0; --n) {
      const std::uint32_t pick = Next(3);
      commit += pick == 0 ? QString(QChar('0' + Next(10)))
                : pick == 1 ? kForeign[Next(kForeign.size())]
                            : kPasted[Next(kPasted.size())];
    }
    // The replaced span lies within the text, as an input method asks for it.
    QInputMethodEvent event(Next(2) ? QStringLiteral("にゅう") : QString(), {});
    const auto* line = static_cast<QLineEdit*>(target);
    const int cursor = line->cursorPosition();
    const int start = -static_cast<int>(Next(cursor + 1)) * static_cast<int>(Next(2));
    const int length = static_cast<int>(Next(line->text().size() - cursor - start + 1));
    event.setCommitString(commit, start, length);
    QApplication::sendEvent(target, &event);
    return "input method commits \"" + Utf8(commit) + "\" replacing (" + std::to_string(start) +
           ", " + std::to_string(length) + ")";
  }

  std::string SendEnter(QWidget* target) {
    const std::uint32_t pick = Next(3);
    const Qt::Key key = pick == 0 ? Qt::Key_Enter : Qt::Key_Return;
    const Qt::KeyboardModifiers mods = pick == 0   ? Qt::KeypadModifier
                                       : pick == 1 ? Qt::NoModifier
                                                   : Qt::ShiftModifier;
    Press(target, key, QStringLiteral("\r"), mods);
    return pick == 0 ? "keypad Enter" : pick == 1 ? "Return" : "Shift+Return";
  }

  // One key into the focused field, and the rules it must keep.
  void KeyStep(int step) {
    FocusSomeField();
    const int field = FocusedField();
    ASSERT_GE(field, 0) << "no field has the focus at step " << step;
    std::array<QString, 5> before;
    for (int i = 0; i < 5; ++i) before[i] = Line(i)->text();

    const bool enter = Next(8) == 0;
    const std::string what = enter ? SendEnter(Line(field)) : SendKey(Line(field));
    const std::string where = "step " + std::to_string(step) + ", mode " +
                              std::to_string(Mode) + ", " + what + " in Edit" +
                              std::to_string(field + 1) + " holding \"" +
                              Utf8(before[field]) + "\"";

    for (int i = 0; i < 5; ++i) {
      const QString after = Line(i)->text();
      if (i != field || enter) {
        ASSERT_EQ(Utf8(after), Utf8(before[i])) << "Edit" << i + 1 << " changed; " << where;
        continue;
      }
      ASSERT_TRUE(IsSubsequence(Residue(after), Residue(before[i])))
          << "typing put \"" << Utf8(after) << "\" into the field; " << where;
    }
    if (enter) {
      const int expected = NextInChain(field);
      ASSERT_EQ(FocusedField(), expected) << where;
      ASSERT_EQ(Line(expected)->selectedText(), Line(expected)->text()) << where;
    }
  }

  // Now and then something other than a key: a click into another field, a
  // text written by the program (or pasted from the menu), a new mode, the
  // fixed-duty option.
  void OtherStep() {
    switch (Next(4)) {
      case 0: {
        const int i = Next(5);
        if (edits[i]->Enabled())
          QTest::mouseClick(edits[i]->Widget(), Qt::LeftButton, {}, QPoint(3 + Next(60), 5));
        break;
      }
      case 1: edits[Next(5)]->SetText(Utf8(kPasted[Next(kPasted.size())])); break;
      case 2: EnterMode(1 + Next(4)); break;
      default:
        if (form->CheckBox1->Enabled())
          QTest::mouseClick(form->CheckBox1->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
        break;
    }
  }

  std::unique_ptr<TForm1> form;
  std::array<TEdit*, 5> edits{};
  std::mt19937 rng{20240615u + static_cast<std::uint32_t>(GetParam())};
};

TEST_P(KeyFuzz, TypingKeepsOnlyDigitsAndPointsAndEnterWalksTheChain) {
  constexpr int kSteps = 1500;
  const int startMode = GetParam();
  for (int step = 0; step < kSteps && !HasFailure(); ++step) {
    // Mostly keys in the starting mode; every so often something else.
    if (Next(40) == 0) {
      OtherStep();
      if (Next(2)) EnterMode(startMode);
      continue;
    }
    KeyStep(step);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryMode, KeyFuzz, testing::Values(1, 2, 3, 4),
                         [](const testing::TestParamInfo<int>& info) {
                           return "Mode" + std::to_string(info.param);
                         });

}  // namespace
