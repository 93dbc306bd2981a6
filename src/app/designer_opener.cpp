#include "app/designer_opener.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeySequence>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QTranslator>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <string>

#include "app/form1_link.h"
#include "designer/designer_placement.h"
#include "designer/designer_settings.h"
#include "designer/designer_window.h"
#include "window/unit1.h"

namespace {

// The designer window together with its link to the main window.
class LinkedDesigner : public DesignerWindow {
 public:
  LinkedDesigner(std::unique_ptr<Form1Link> link, QWidget* parent, int mode)
      : DesignerWindow(link.get(), parent, mode), link_(std::move(link)) {}

 private:
  std::unique_ptr<Form1Link> link_;
};

// `mode`: the schematic the menu was opened on, or 0 for the window itself.
void ShowMenu(TForm1& form, QWidget* widget, const QPoint& at, int mode) {
  QMenu menu(widget);
  QAction* open = menu.addAction(QStringLiteral("標準部品で設計…"));
  open->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
  if (menu.exec(widget->mapToGlobal(at)) == open) OpenDesigner(form, mode);
}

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

void InstallDesignerOpeners(TForm1& form) {
  QWidget* window = form.Widget();
  auto* shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+D")), window);
  QObject::connect(shortcut, &QShortcut::activated, window, [&form] { OpenDesigner(form); });
  // The fields keep their own menus; the rest of the window and the four
  // schematics offer the designer.
  for (int mode = 1; mode <= 4; ++mode)
    if (auto* image = form.Find<TImage>("Image" + std::to_string(mode))) {
      QWidget* picture = image->Widget();
      picture->setContextMenuPolicy(Qt::CustomContextMenu);
      QObject::connect(
          picture, &QWidget::customContextMenuRequested, picture,
          [&form, picture, mode](const QPoint& at) { ShowMenu(form, picture, at, mode); });
    }
  window->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(window, &QWidget::customContextMenuRequested, window,
                   [&form, window](const QPoint& at) { ShowMenu(form, window, at, 0); });
}

DesignerWindow* OpenDesigner(TForm1& form, int mode) {
  QWidget* window = form.Widget();
  auto* designer = window->findChild<DesignerWindow*>(QStringLiteral("DesignerWindow"),
                                                      Qt::FindDirectChildrenOnly);
  if (designer) {
    designer->ChooseMode(mode);
    // Still waiting for the main window's frame: it shows once placed.
    if (designer->isVisible()) Present(*designer);
    return designer;
  }
  LoadQtTranslations();
  designer = new LinkedDesigner(std::make_unique<Form1Link>(form), window, mode);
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
