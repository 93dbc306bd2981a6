#pragma once

#include <array>
#include <functional>
#include <string>

#include "platform/canvas.h"

// A picture box's drawing surface and the box's current size.
struct Picture {
  TCanvas* canvas = nullptr;
  int width = 0;
  int height = 0;
};

// Draws the four circuits once, at window creation: the classic astable on
// the first picture (with the selection frame right after its background),
// the astable with steering diodes, the monostable, and the astable with Rb
// in the pin 7 wire, in this order.
void DrawSchematics(const std::array<Picture, 4>& pictures);

// Looks up a picture box of the main window by name ("Image1" to "Image4");
// a null canvas when there is none.
using FindPicture = std::function<Picture(const std::string& name)>;

// Paints the frame of mode oldMode over in button face, then draws it in
// black on the picture of newMode; with equal modes the frame stays drawn.
// Does nothing unless both modes lie in 1 to 4.
void MoveFrame(const FindPicture& find, int oldMode, int newMode);

// The selection frame with the canvas's current pen: a ring of pixels in
// columns 2 and width - 3 and rows 2 and height - 3.
void DrawFrame(TCanvas& canvas, int width, int height);
