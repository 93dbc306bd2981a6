#include "platform/message_form.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "platform/fonts.h"

namespace {

std::optional<QStyle::StandardPixmap> IconFor(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::mtWarning:
      return QStyle::SP_MessageBoxWarning;
    case TMsgDlgType::mtError:
      return QStyle::SP_MessageBoxCritical;
    case TMsgDlgType::mtInformation:
      return QStyle::SP_MessageBoxInformation;
    case TMsgDlgType::mtConfirmation:
      return QStyle::SP_MessageBoxQuestion;
    case TMsgDlgType::mtCustom:
      break;
  }
  return std::nullopt;
}

// CR LF, a lone LF and a lone CR each break the line, so "\r\n\n" leaves an
// empty line between its two parts.
QString MessageLines(const std::string& message) {
  QString text = QString::fromStdString(message);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

QScreen* ScreenOf(const QWidget* widget) {
  QScreen* screen = widget->screen();
  return screen ? screen : QGuiApplication::primaryScreen();
}

}  // namespace

QString TMessageForm::CaptionFor(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::mtWarning:
      return QStringLiteral("警告");
    case TMsgDlgType::mtError:
      return QStringLiteral("エラー");
    case TMsgDlgType::mtInformation:
      return QStringLiteral("情報");
    case TMsgDlgType::mtConfirmation:
      return QStringLiteral("確認");
    case TMsgDlgType::mtCustom:
      break;
  }
  return QGuiApplication::applicationName();
}

TMessageForm::TMessageForm(const std::string& message, TMsgDlgType type, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
  setWindowTitle(CaptionFor(type));
  setModal(true);
  setFont(MessageFont());

  const QFontMetrics metrics(font());
  const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  const int w = (metrics.horizontalAdvance(letters) + 26) / 52;  // average character width
  const int h = metrics.height();
  auto across = [w](double n) { return int(std::lround(n * w)); };
  auto down = [h](double n) { return int(std::lround(n * h)); };

  const QString text = MessageLines(message);
  const int wrapWidth = ScreenOf(this)->geometry().width() / 2;
  const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
  const QSize textSize = metrics.boundingRect(QRect(0, 0, wrapWidth, 0), flags, text).size();

  int textLeft = across(2);
  int contentHeight = textSize.height();
  if (const auto icon = IconFor(type)) {
    constexpr int kIconSize = 32;
    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image"));
    image->setPixmap(style()
                         ->standardIcon(*icon, nullptr, this)
                         .pixmap(QSize(kIconSize, kIconSize), devicePixelRatioF()));
    image->setGeometry(across(2), h, kIconSize, kIconSize);
    textLeft += kIconSize + across(2.5);
    contentHeight = std::max(contentHeight, kIconSize);
  }

  auto* label = new QLabel(text, this);
  label->setObjectName(QStringLiteral("Message"));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setGeometry(textLeft, h, textSize.width(), textSize.height());

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OK"));
  ok->setDefault(true);
  // Escape rejects a QDialog, which closes it just as OK does: the one
  // button is the cancel button too.
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  const int buttonWidth =
      std::max(across(12.5), metrics.horizontalAdvance(ok->text()) + 2 * across(2));
  const int buttonHeight = down(1.75);
  const int buttonTop = h + contentHeight + down(1.25);

  const int width = std::max(textLeft + textSize.width() + across(2), buttonWidth + 2 * across(2));
  const int height = buttonTop + buttonHeight + h;
  ok->setGeometry((width - buttonWidth) / 2, buttonTop, buttonWidth, buttonHeight);
  setFixedSize(width, height);
}

void TMessageForm::PlaceAt(int x, int y) {
  x_ = x;
  y_ = y;
  placed_ = true;
  Reposition();
}

// The frame is known only once the window manager has decorated the dialog.
// Until then a centred dialog assumes the frame of the window it belongs to.
QMargins TMessageForm::KnownFrame() const {
  if (isVisible() && windowHandle() && !windowHandle()->frameMargins().isNull())
    return windowHandle()->frameMargins();
  if (const QWidget* owner = parentWidget(); owner && owner->window()->windowHandle())
    return owner->window()->windowHandle()->frameMargins();
  return {};
}

void TMessageForm::Reposition() {
  const QRect screen = ScreenOf(this)->geometry();
  const QMargins frame = KnownFrame();
  const int outerWidth = width() + frame.left() + frame.right();
  const int outerHeight = height() + frame.top() + frame.bottom();
  // For a window, move() places the outer corner of the frame.
  move(x_ >= 0 ? x_ : screen.left() + (screen.width() - outerWidth) / 2,
       y_ >= 0 ? y_ : screen.top() + (screen.height() - outerHeight) / 2);
  placedWith_ = frame;
}

bool TMessageForm::event(QEvent* event) {
  const bool handled = QDialog::event(event);
  const auto type = event->type();
  if (placed_ && (x_ < 0 || y_ < 0) &&
      (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize) &&
      KnownFrame() != placedWith_)
    Reposition();  // centre again with the real frame
  return handled;
}

int ShowMessageForm(const MessageRequest& request) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    std::fprintf(stderr, "%s\n", request.text.c_str());
    return mrOk;
  }
  TMessageForm form(request.text, request.type, QApplication::activeWindow());
  form.PlaceAt(request.x, request.y);
  form.exec();
  return mrOk;
}

void InstallMessageDialog() { SetMessagePresenter(ShowMessageForm); }
