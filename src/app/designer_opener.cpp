#include "app/designer_opener.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QShortcut>
#include <QWidget>
#include <string>

#include "window/unit1.h"

namespace {

// `mode`: the schematic the menu was opened on, or 0 for the window itself.
void ShowMenu(TForm1& form, DesignerOpener open, QWidget* widget, const QPoint& at, int mode) {
  QMenu menu(widget);
  QAction* action = menu.addAction(QStringLiteral("標準部品で設計…"));
  action->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
  if (menu.exec(widget->mapToGlobal(at)) == action) open(form, mode);
}

}  // namespace

void InstallDesignerOpeners(TForm1& form, DesignerOpener open) {
  QWidget* window = form.Widget();
  auto* shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+D")), window);
  QObject::connect(shortcut, &QShortcut::activated, window, [&form, open] { open(form, 0); });
  // The fields keep their own menus; the rest of the window and the four
  // schematics offer the designer.
  for (int mode = 1; mode <= 4; ++mode)
    if (auto* image = form.Find<TImage>("Image" + std::to_string(mode))) {
      QWidget* picture = image->Widget();
      picture->setContextMenuPolicy(Qt::CustomContextMenu);
      QObject::connect(picture, &QWidget::customContextMenuRequested, picture,
                       [&form, open, picture, mode](const QPoint& at) {
                         ShowMenu(form, open, picture, at, mode);
                       });
    }
  window->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(
      window, &QWidget::customContextMenuRequested, window,
      [&form, open, window](const QPoint& at) { ShowMenu(form, open, window, at, 0); });
}
