#pragma once

#include <QImage>
#include <functional>
#include <memory>
#include <string>

#include "platform/canvas.h"
#include "platform/control.h"

// A picture box with a retained 32-bit RGB surface of its own size, white at
// first, drawn on through Canvas(). It repaints by copying the surface, never
// by replaying the drawing.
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

  QImage surface_;
  std::unique_ptr<TCanvas> canvas_;
};
