#include "designer/designer_placement.h"

#include <algorithm>

namespace {

// Space left between the two frames.
constexpr int kGap = 8;

}  // namespace

DesignerPlacement PlaceDesigner(const QRect& available, const QRect& mainFrame,
                                const QMargins& frame, QSize wanted, const QSize& minimum,
                                const QSize& comfortable, int keepVisible) {
  const int extraW = frame.left() + frame.right(), extraH = frame.top() + frame.bottom();
  const int screenRight = available.right() + 1, screenBottom = available.bottom() + 1;
  // No larger than the free area, no smaller than usable.
  auto clampWidth = [&](int w) {
    return std::clamp(w, minimum.width(), std::max(minimum.width(), available.width() - extraW));
  };
  auto clampHeight = [&](int h) {
    return std::clamp(h, minimum.height(), std::max(minimum.height(), available.height() - extraH));
  };
  QSize client(clampWidth(wanted.width()), clampHeight(wanted.height()));
  // The frame's top stays on the screen even when the window is taller.
  auto topFor = [&](int y) {
    return std::max(available.top(), std::min(y, screenBottom - client.height() - extraH));
  };

  // Beside the main window.
  const int roomRight = screenRight - (mainFrame.right() + 1 + kGap) - extraW;
  const int roomLeft = mainFrame.left() - kGap - available.left() - extraW;
  const bool rightSide = roomRight >= roomLeft;
  const int room = std::max(roomRight, roomLeft);
  if (room >= std::min(client.width(), std::max(comfortable.width(), minimum.width()))) {
    client.setWidth(std::min(client.width(), room));
    const int x = rightSide ? mainFrame.right() + 1 + kGap
                            : mainFrame.left() - kGap - client.width() - extraW;
    return {QPoint(x, topFor(mainFrame.top())), client, std::nullopt};
  }

  // Side by side, the main window moved aside: it keeps its height on the
  // screen, the pair is centred, the designer on the side the main window
  // was nearer to the middle of.
  const int besideWidth = available.width() - mainFrame.width() - kGap - extraW;
  if (besideWidth >= std::max(comfortable.width(), minimum.width())) {
    client.setWidth(std::min(client.width(), besideWidth));
    const int pair = mainFrame.width() + kGap + client.width() + extraW;
    const int left = available.left() + (available.width() - pair) / 2;
    DesignerPlacement p;
    p.clientSize = client;
    if (rightSide) {
      p.mainFrameTopLeft = QPoint(left, mainFrame.top());
      p.frameTopLeft = QPoint(left + mainFrame.width() + kGap, topFor(mainFrame.top()));
    } else {
      p.frameTopLeft = QPoint(left, topFor(mainFrame.top()));
      p.mainFrameTopLeft = QPoint(left + client.width() + extraW + kGap, mainFrame.top());
    }
    return p;
  }

  // Over the main window's nearer side, its title bar's far end in view.
  const int overlapWidth = rightSide
                               ? screenRight - (mainFrame.left() + keepVisible) - extraW
                               : mainFrame.right() + 1 - keepVisible - available.left() - extraW;
  if (overlapWidth >= std::max(comfortable.width(), minimum.width())) {
    client.setWidth(std::min(client.width(), overlapWidth));
    const int x = rightSide ? screenRight - client.width() - extraW : available.left();
    return {QPoint(x, available.top()), client, std::nullopt};
  }

  // Across the screen, below the main window's title bar.
  const int x = std::max(available.left(), screenRight - client.width() - extraW);
  const int below = mainFrame.top() + frame.top();
  const int roomBelow = screenBottom - below - extraH;
  if (below >= available.top() && roomBelow >= std::max(comfortable.height(), minimum.height())) {
    client.setHeight(std::min(client.height(), roomBelow));
    return {QPoint(x, below), client, std::nullopt};
  }
  return {QPoint(x, available.top()), client, std::nullopt};
}

DesignerPlacement KeepOnScreen(const QRect& available, const QRect& outer, const QMargins& frame,
                               const QSize& minimum) {
  const int extraW = frame.left() + frame.right(), extraH = frame.top() + frame.bottom();
  const int w = std::max(minimum.width() + extraW, std::min(outer.width(), available.width()));
  const int h = std::max(minimum.height() + extraH, std::min(outer.height(), available.height()));
  const int x = std::max(available.left(), std::min(outer.left(), available.right() + 1 - w));
  const int y = std::max(available.top(), std::min(outer.top(), available.bottom() + 1 - h));
  return {QPoint(x, y), QSize(w - extraW, h - extraH), std::nullopt};
}
