#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <optional>

// Where the designer opens, in screen coordinates of the outer frame, and
// how large its client area is.
struct DesignerPlacement {
  QPoint frameTopLeft;
  QSize clientSize;
  // Where the main window's frame moves to make room beside it; none: it
  // stays.
  std::optional<QPoint> mainFrameTopLeft;
};

// Picks the designer's place on a screen whose free area is `available`,
// given the main window's outer frame `mainFrame` and what the window
// manager adds around a client area (`frame`). In order of preference:
// - beside the main window, on the side with more room, narrowed to that
//   room when it still leaves `comfortable` width;
// - beside it still where the screen is wide enough for both but neither
//   side is: the main window moves aside (along its row only) so that the
//   pair stands centred on the screen;
// - overlapping the main window's side nearer the screen's middle, at full
//   height, leaving `keepVisible` pixels of its title bar in view;
// - below the main window's title bar, across the screen, when that leaves
//   `comfortable` height;
// - at the top of the free area.
// Always within the free area where the window fits, its title bar never
// above it, never smaller than `minimum`.
DesignerPlacement PlaceDesigner(const QRect& available, const QRect& mainFrame,
                                const QMargins& frame, QSize wanted, const QSize& minimum,
                                const QSize& comfortable, int keepVisible = 200);

// Moves and shrinks a placed frame back into the free area (the window
// manager's frame may turn out larger than foreseen).
DesignerPlacement KeepOnScreen(const QRect& available, const QRect& outer, const QMargins& frame,
                               const QSize& minimum);
