#include "platform/radio_button.h"

#include <QKeyEvent>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>

#include "platform/form.h"

// Qt's own exclusivity is switched off: it would uncheck the siblings after
// the fact and by its own signals. A click and the arrow keys come here.
class TRadioButton::View : public QRadioButton {
 public:
  View(TRadioButton& button, QWidget* parent) : QRadioButton(parent), button_(button) {
    setAutoExclusive(false);
    setFocusPolicy(Qt::ClickFocus);
  }

 protected:
  void nextCheckState() override { button_.SetChecked(true); }

  void keyPressEvent(QKeyEvent* event) override {
    switch (event->key()) {
      case Qt::Key_Up:
      case Qt::Key_Left:
        button_.SelectSibling(-1);
        break;
      case Qt::Key_Down:
      case Qt::Key_Right:
        button_.SelectSibling(+1);
        break;
      default:
        QRadioButton::keyPressEvent(event);
    }
  }

 private:
  TRadioButton& button_;
};

TRadioButton::TRadioButton(TForm* owner, std::string name)
    : TControl(owner, std::move(name), new View(*this, owner->Widget())) {}

std::string TRadioButton::Caption() const {
  return static_cast<View*>(Widget())->text().toStdString();
}

void TRadioButton::SetCaption(const std::string& caption) {
  static_cast<View*>(Widget())->setText(QString::fromStdString(caption));
}

bool TRadioButton::Checked() const { return static_cast<View*>(Widget())->isChecked(); }

void TRadioButton::SetChecked(bool checked) {
  if (checked == Checked()) return;
  SetState(checked);
  if (!checked) return;
  for (TRadioButton* sibling : Group())
    if (sibling != this) sibling->SetState(false);
  Fire(OnClick, *this);
}

void TRadioButton::SetState(bool checked) {
  {
    const QSignalBlocker quiet(Widget());
    static_cast<View*>(Widget())->setChecked(checked);
  }
  // Tab enters a group at its checked button; the others still take a click.
  Widget()->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
}

// The siblings in Tab order, this one included.
std::vector<TRadioButton*> TRadioButton::Group() const {
  std::vector<TRadioButton*> group;
  for (const auto& control : Owner().Controls()) {
    auto* radio = dynamic_cast<TRadioButton*>(control.get());
    if (radio && radio->Widget()->parentWidget() == Widget()->parentWidget())
      group.push_back(radio);
  }
  std::stable_sort(group.begin(), group.end(), [](const TRadioButton* a, const TRadioButton* b) {
    return a->TabOrder() < b->TabOrder();
  });
  return group;
}

void TRadioButton::SelectSibling(int step) {
  const std::vector<TRadioButton*> group = Group();
  const auto n = static_cast<int>(group.size());
  const int self = int(std::find(group.begin(), group.end(), this) - group.begin());
  for (int i = 1; i < n; ++i) {
    TRadioButton* next = group[static_cast<size_t>(((self + step * i) % n + n) % n)];
    if (!next->CanFocus()) continue;
    next->SetFocus();
    next->SetChecked(true);
    return;
  }
}
