#pragma once

#include <QImage>

// The picture of an XPM array compiled into the program (one character per
// pixel, colours as #RRGGBB or None), as premultiplied 32-bit pixels, the
// form a pixmap keeps: the same pixels Qt reads from it, without its XPM
// reader, the C library's scanf behind it, and a conversion. A null image
// for an array that is not of that form.
QImage XpmImage(const char* const xpm[]);
