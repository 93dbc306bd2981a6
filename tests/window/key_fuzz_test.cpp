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
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "window/unit1.h"

namespace {

// Some of what a paste, a program or an input method may bring, and what a
// keyboard of another script types.
const std::vector<QString> kForeign{
    QStringLiteral("０"),  QStringLiteral("９"),   QStringLiteral("．"), QStringLiteral("ー"),
    QStringLiteral("あ"),  QStringLiteral("漢"),   QStringLiteral("€"),  QStringLiteral("µ"),
    QStringLiteral("Ω"),   QStringLiteral("٣"),    QString(QChar(0xA0)), QString(QChar(0x3000)),
    QString(QChar(0x301)), QString(QChar(0x200F)), QStringLiteral("😀"),  QStringLiteral("e"),
};
const std::vector<QString> kPasted{
    QStringLiteral("-1e5"),     QStringLiteral(" 12"),
    QStringLiteral("1,5"),      QStringLiteral("4.7K"),
    QStringLiteral("１２．５"), QStringLiteral("0x1F"),
    QStringLiteral("abc"),      QString(),
    QStringLiteral("3.4e38"),   QStringLiteral("\t\r\n"),
    QStringLiteral("12"),       QStringLiteral("."),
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

// The characters of a text as code points, for failures that involve
// invisible ones.
std::string CodePoints(const QString& s) {
  std::string all;
  for (char32_t c : s.toUcs4()) all += QString::asprintf(" U+%04X", c).toStdString();
  return all;
}

// A longer or different run: QUOMIRA_KEY_FUZZ_SEED and QUOMIRA_KEY_FUZZ_STEPS.
std::uint32_t Seed() {
  const char* seed = std::getenv("QUOMIRA_KEY_FUZZ_SEED");
  return seed ? static_cast<std::uint32_t>(std::strtoul(seed, nullptr, 10)) : 20240615u;
}
int Steps() {
  const char* steps = std::getenv("QUOMIRA_KEY_FUZZ_STEPS");
  return steps ? std::atoi(steps) : 4000;
}

// A key press and release with the text the X11 platform gives it.
void Press(QWidget* target, Qt::Key key, const QString& text,
           Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QTest::sendKeyEvent(QTest::Click, target, key, text, mods);
}

void Commit(QWidget* target, const QString& preedit, const QString& commit, int start = 0,
            int length = 0) {
  QInputMethodEvent event(preedit, {});
  event.setCommitString(commit, start, length);
  QApplication::sendEvent(target, &event);
}

// The main window as the program shows it, active, with something on the
// clipboard that must never reach a field by a key.
std::unique_ptr<TForm1> ShowMainWindow() {
  auto form = std::make_unique<TForm1>();
  form->DoCreate();
  form->Show();
  QApplication::setActiveWindow(form->Widget());
  EXPECT_TRUE(QTest::qWaitForWindowActive(form->Widget()));
  QGuiApplication::clipboard()->setText(QStringLiteral("-1e5 Ω"));
  return form;
}

// The ways around the key filter that the random sequences below found, each
// from a field holding "12" with the cursor at its end.
TEST(KeyFilter, NoKeyOrCommitBringsInAnythingButDigitsAndPoints) {
  struct Case {
    const char* name;
    std::function<void(QLineEdit*)> act;
    const char* expected;
  };
  const Case cases[] = {
      {"Shift+Insert pastes", [](QLineEdit* l) { Press(l, Qt::Key_Insert, {}, Qt::ShiftModifier); },
       "12"},
      {"Alt+Backspace undoes a replaced text",
       [](QLineEdit* l) {
         l->setText(QStringLiteral("1e5"));
         l->selectAll();
         Press(l, Qt::Key_7, QStringLiteral("7"));
         Press(l, Qt::Key_Backspace, QStringLiteral("\b"), Qt::AltModifier);
       },
       "7"},
      {"right-to-left mark typed", [](QLineEdit* l) { Press(l, Qt::Key_unknown, QChar(0x200F)); },
       "12"},
      {"soft hyphen typed", [](QLineEdit* l) { Press(l, Qt::Key_unknown, QChar(0xAD)); }, "12"},
      {"private-use character typed",
       [](QLineEdit* l) { Press(l, Qt::Key_unknown, QChar(0xE000)); }, "12"},
      {"commit past the end of the text", [](QLineEdit* l) { Commit(l, {}, "3", 2, 0); }, "123"},
      {"digit typed after an arrow key in a pre-edit",
       [](QLineEdit* l) {
         Commit(l, QStringLiteral("にゅう"), {});
         Press(l, Qt::Key_Right, {});
         Press(l, Qt::Key_5, QStringLiteral("5"));
       },
       "125"},
      {"commit with a span beyond a selection",
       [](QLineEdit* l) {
         l->selectAll();
         Commit(l, {}, "9", 1, 2);
       },
       nullptr},
  };
  const std::unique_ptr<TForm1> form = ShowMainWindow();
  auto* line = static_cast<QLineEdit*>(form->Edit1->Widget());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    line->setText(QStringLiteral("12"));
    line->setFocus();
    line->end(false);
    c.act(line);
    if (c.expected) {
      EXPECT_EQ(Utf8(line->text()), c.expected) << CodePoints(line->text());
    } else {
      EXPECT_TRUE(Residue(line->text()).empty()) << CodePoints(line->text());
    }
  }
}

class KeyFuzz : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    form = ShowMainWindow();
    edits = {form->Edit1, form->Edit2, form->Edit3, form->Edit4, form->Edit5};
    EnterMode(GetParam());
  }

  std::uint32_t Next(std::uint32_t n) { return rng() % n; }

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
      const char letter =
          Next(3) == 0 ? static_cast<char>('A' + Next(26)) : kLetters[Next(sizeof kLetters - 1)];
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
      static const std::pair<Qt::Key, const char*> kMoves[] = {
          {Qt::Key_Left, "Left"},    {Qt::Key_Right, "Right"}, {Qt::Key_Home, "Home"},
          {Qt::Key_End, "End"},      {Qt::Key_Up, "Up"},       {Qt::Key_Down, "Down"},
          {Qt::Key_PageUp, "PageUp"}};
      const auto& [key, name] = kMoves[Next(std::size(kMoves))];
      const bool shift = Next(2);
      Press(target, key, QString(), shift ? Qt::ShiftModifier : Qt::NoModifier);
      return std::string(shift ? "Shift+" : "") + name;
    }
    // Input method: an optional pre-edit and a commit that may replace text
    // around the cursor.
    QString commit;
    for (std::uint32_t n = Next(4); n > 0; --n) {
      const std::uint32_t pick = Next(3);
      commit += pick == 0   ? QString(QChar('0' + Next(10)))
                : pick == 1 ? kForeign[Next(kForeign.size())]
                            : kPasted[Next(kPasted.size())];
    }
    // The replaced span mostly lies within the text, as an input method asks
    // for it; now and then it reaches past either end.
    QInputMethodEvent event(Next(2) ? QStringLiteral("にゅう") : QString(), {});
    const auto* line = static_cast<QLineEdit*>(target);
    // With a pre-edit showing, the cursor may stand past the committed text.
    const int size = static_cast<int>(line->text().size());
    const int cursor = std::min(line->cursorPosition(), size);
    int start = -static_cast<int>(Next(cursor + 1)) * static_cast<int>(Next(2));
    int length = static_cast<int>(Next(size - cursor - start + 1));
    if (Next(8) == 0) {
      start = static_cast<int>(Next(7)) - 3;
      length = static_cast<int>(Next(4));
    }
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
    const std::string where = "step " + std::to_string(step) + ", mode " + std::to_string(Mode) +
                              ", " + what + " in Edit" + std::to_string(field + 1) + " holding \"" +
                              Utf8(before[field]) + "\"; before it: " + Recent();
    Remember(what + " in Edit" + std::to_string(field + 1));

    for (int i = 0; i < 5; ++i) {
      const QString after = Line(i)->text();
      if (i != field || enter) {
        ASSERT_EQ(Utf8(after), Utf8(before[i])) << "Edit" << i + 1 << " changed; " << where;
        continue;
      }
      ASSERT_TRUE(IsSubsequence(Residue(after), Residue(before[i])))
          << "typing put \"" << Utf8(after) << "\" (" << CodePoints(after) << ") into the field; "
          << where;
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
        Remember("click into Edit" + std::to_string(i + 1));
        break;
      }
      case 1: {
        const int i = Next(5);
        const QString& text = kPasted[Next(kPasted.size())];
        edits[i]->SetText(Utf8(text));
        Remember("program writes \"" + Utf8(text) + "\" into Edit" + std::to_string(i + 1));
        break;
      }
      case 2: {
        const int mode = 1 + Next(4);
        EnterMode(mode);
        Remember("mode " + std::to_string(mode));
        break;
      }
      default:
        if (form->CheckBox1->Enabled())
          QTest::mouseClick(form->CheckBox1->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
        Remember("fixed-duty option clicked");
        break;
    }
  }

  // The last few events, for the message of a failure.
  void Remember(std::string event) {
    if (recent.size() == 6) recent.erase(recent.begin());
    recent.push_back(std::move(event));
  }
  std::string Recent() const {
    std::string all;
    for (const std::string& event : recent) all += (all.empty() ? "" : "; ") + event;
    return all;
  }

  std::unique_ptr<TForm1> form;
  std::array<TEdit*, 5> edits{};
  std::vector<std::string> recent;
  std::mt19937 rng{Seed() + static_cast<std::uint32_t>(GetParam())};
};

TEST_P(KeyFuzz, TypingKeepsOnlyDigitsAndPointsAndEnterWalksTheChain) {
  const int kSteps = Steps();
  const int startMode = GetParam();
  for (int step = 0; step < kSteps && !HasFailure(); ++step) {
    // Mostly keys in the starting mode; every so often something else.
    if (Next(40) == 0) {
      OtherStep();
      if (Next(2)) {
        EnterMode(startMode);
        Remember("mode " + std::to_string(startMode));
      }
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
