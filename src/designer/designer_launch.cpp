#include "designer/designer_launch.h"

#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <QWidget>
#include <QWindow>
#include <memory>

#include "designer/designer_placement.h"
#include "designer/designer_settings.h"
#include "designer/designer_window.h"
#include "designer/main_window_link.h"

namespace {

// The designer window together with its link to the main window.
class LinkedDesigner : public DesignerWindow {
 public:
  LinkedDesigner(std::unique_ptr<MainWindowLink> link, QWidget* parent, int mode)
      : DesignerWindow(link.get(), parent, mode), link_(std::move(link)) {}

 private:
  std::unique_ptr<MainWindowLink> link_;
};

// Qt's own texts (the file dialog, the fields' context menus) in Japanese,
// loaded when the designer first opens, so the main window's start-up does
// not pay for it. Without the translation files they stay in English.
void LoadQtTranslations() {
  static bool tried = false;
  if (tried) return;
  tried = true;
  auto* translator = new QTranslator(QApplication::instance());
  if (translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                       QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(translator);
  else
    delete translator;
}

// The window manager's frame is known only once the window is shown: the
// first move after that brings a frame that came out larger than foreseen
// back onto the screen, title bar included.
class FrameWatch : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() != QEvent::Move && event->type() != QEvent::Resize) return false;
    auto* window = static_cast<QWidget*>(object);
    const QRect outer = window->frameGeometry(), inner = window->geometry();
    if (outer == inner || !window->screen()) return false;
    window->removeEventFilter(this);
    deleteLater();
    const QRect free = window->screen()->availableGeometry();
    if (!free.contains(outer)) {
      const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                           outer.right() - inner.right(), outer.bottom() - inner.bottom());
      const DesignerPlacement place = KeepOnScreen(free, outer, frame, window->minimumSizeHint());
      window->resize(place.clientSize);
      window->move(place.frameTopLeft);
    }
    return false;
  }
};

// Never larger than the screen, beside the main window where the screen has
// room, and both title bars on the screen; where the last session left the
// window when that still fits the screen.
// Whether the main window is on the screen with its frame.
bool Settled(const QWidget& window) {
  const QWindow* handle = window.windowHandle();
  return handle && handle->isExposed() && window.frameGeometry() != window.geometry();
}

void Present(QWidget& designer) {
  designer.show();
  designer.raise();
  designer.activateWindow();
}

void Place(DesignerWindow& designer, QWidget& window) {
  const QScreen* screen = window.screen();
  if (!screen) return;
  designer.installEventFilter(new FrameWatch(&designer));
  const QRect free = screen->availableGeometry();
  const QByteArray saved = designer_settings::SavedGeometry();
  if (!saved.isEmpty() && designer.restoreGeometry(saved) && free.contains(designer.geometry()))
    return;
  // The main window's frame stands for the designer's, which is not known
  // before it is shown; until the window manager has framed the main window
  // too, a title bar and a border of a common size.
  QRect main = window.frameGeometry();
  const QRect client = window.geometry();
  QMargins frame(client.left() - main.left(), client.top() - main.top(),
                 main.right() - client.right(), main.bottom() - client.bottom());
  if (main == client) {
    frame = QMargins(2, 30, 2, 2);
    main = main.marginsAdded(frame);
  }
  const DesignerPlacement place = PlaceDesigner(free, main, frame, designer.DefaultSize(),
                                                designer.minimumSizeHint(), QSize(900, 520));
  if (place.mainFrameTopLeft) window.move(*place.mainFrameTopLeft);
  designer.resize(place.clientSize);
  designer.move(place.frameTopLeft);
}
}  // namespace

DesignerWindow* ShowDesigner(QWidget& mainWindow, int mode, const MainWindowLinkMaker& makeLink) {
  QWidget* window = &mainWindow;
  auto* designer = window->findChild<DesignerWindow*>(QStringLiteral("DesignerWindow"),
                                                      Qt::FindDirectChildrenOnly);
  if (designer) {
    designer->ChooseMode(mode);
    // Still waiting for the main window's frame: it shows once placed.
    if (designer->isVisible()) Present(*designer);
    return designer;
  }
  LoadQtTranslations();
  designer = new LinkedDesigner(makeLink(), window, mode);
  // Opened with the program, the designer waits until the window manager has
  // placed and framed the main window (a second at most), so that it can
  // stand beside it.
  QWindow* handle = window->windowHandle();
  if (!window->isVisible() || !handle || Settled(*window)) {
    Place(*designer, *window);
    Present(*designer);
    return designer;
  }
  auto* wait = new QTimer(designer);
  wait->setInterval(25);
  QObject::connect(wait, &QTimer::timeout, designer, [designer, window, wait, ticks = 0]() mutable {
    if (!Settled(*window) && ++ticks < 40) return;
    wait->stop();
    wait->deleteLater();
    Place(*designer, *window);
    Present(*designer);
  });
  wait->start();
  return designer;
}
