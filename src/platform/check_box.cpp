#include "platform/check_box.h"

#include <QCheckBox>
#include <QSignalBlocker>

#include "platform/form.h"

// A user's toggle takes the same path as SetChecked, so that the state and
// OnClick are handled in one place and Qt's signals play no part.
class TCheckBox::View : public QCheckBox {
 public:
  View(TCheckBox& box, QWidget* parent) : QCheckBox(parent), box_(box) {}

 protected:
  void nextCheckState() override { box_.SetChecked(!box_.Checked()); }

 private:
  TCheckBox& box_;
};

TCheckBox::TCheckBox(TForm* owner, std::string name)
    : TControl(owner, std::move(name), new View(*this, owner->Widget())) {}

std::string TCheckBox::Caption() const {
  return static_cast<View*>(Widget())->text().toStdString();
}

void TCheckBox::SetCaption(const std::string& caption) {
  static_cast<View*>(Widget())->setText(QString::fromStdString(caption));
}

bool TCheckBox::Checked() const { return static_cast<View*>(Widget())->isChecked(); }

void TCheckBox::SetChecked(bool checked) {
  if (checked == Checked()) return;
  {
    const QSignalBlocker quiet(Widget());
    static_cast<View*>(Widget())->setChecked(checked);
  }
  Fire(OnClick, *this);
}
