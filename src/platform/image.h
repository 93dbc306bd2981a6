#pragma once

#include <QImage>
#include <functional>
#include <memory>
#include <string>

#include "platform/canvas.h"
#include "platform/control.h"

// A picture box with a retained surface of its own size, white at first,
// drawn on through Canvas(). The surface holds opaque RGB pixels, as 8-bit
// indices into its colour table while it has at most 256 colours (a
// schematic has up to four) and as 32-bit words beyond; shown with two
// colours or one, it is kept at one bit a pixel until it is drawn on again.
// It repaints by copying the surface, never by replaying the drawing.
class TImage : public TControl {
 public:
  TImage(TForm* owner, std::string name);
  ~TImage() override;

  void SetBounds(int left, int top, int width, int height) override;

  TCanvas& Canvas();
  const QImage& Surface() const { return surface_; }

  std::function<void(TComponent& sender)> OnClick;  // a left click on the picture

 private:
  class View;

  void FitSurface();
  void Pack();

  QImage surface_;
  std::unique_ptr<TCanvas> canvas_;
};
