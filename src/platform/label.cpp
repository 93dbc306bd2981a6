#include "platform/label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QStringList>
#include <QStyle>
#include <algorithm>

#include "platform/form.h"

namespace {

QStringList Lines(const QString& text) {
  QString lines = text;
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return lines.split(QLatin1Char('\n'));
}

Qt::Alignment HorizontalFlag(TAlignment alignment) {
  switch (alignment) {
    case TAlignment::taRightJustify:
      return Qt::AlignRight;
    case TAlignment::taCenter:
      return Qt::AlignHCenter;
    case TAlignment::taLeftJustify:
      break;
  }
  return Qt::AlignLeft;
}

}  // namespace

// A QLabel, so that accessibility sees the caption; painted line by line here
// so that the line height is the one the size was computed with.
class TLabel::View : public QLabel {
 public:
  View(TLabel& label, QWidget* parent) : QLabel(parent), label_(label) {
    setTextFormat(Qt::PlainText);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const int lineHeight = fontMetrics().height();
    const Qt::Alignment align = HorizontalFlag(label_.alignment_) | Qt::AlignTop;
    int y = 0;
    for (const QString& line : Lines(text())) {
      style()->drawItemText(&painter, QRect(0, y, width(), lineHeight),
                            int(align | Qt::TextSingleLine), palette(), isEnabled(), line,
                            QPalette::WindowText);
      y += lineHeight;
    }
  }

  void changeEvent(QEvent* event) override {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) label_.AdjustSize();
  }

 private:
  TLabel& label_;
};

TLabel::TLabel(TForm* owner, std::string name)
    : TControl(owner, std::move(name), new View(*this, owner->Widget())),
      view_(static_cast<View*>(Widget())) {
  AdjustSize();
}

void TLabel::SetCaption(const std::string& caption) {
  caption_ = caption;
  QString text = QString::fromStdString(caption);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  view_->setText(text);
  AdjustSize();
}

void TLabel::SetAlignment(TAlignment alignment) {
  alignment_ = alignment;
  AdjustSize();
  view_->update();
}

void TLabel::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  right_ = left + width;
  TControl::SetBounds(left, top, width, height);
  AdjustSize();
}

void TLabel::AdjustSize() {
  const QFontMetrics metrics = view_->fontMetrics();
  const QStringList lines = Lines(view_->text());
  int width = 0;
  for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
  const int height = int(lines.size()) * metrics.height();
  const int left = alignment_ == TAlignment::taRightJustify ? right_ - width : left_;
  view_->setGeometry(left, view_->y(), width, height);
}
