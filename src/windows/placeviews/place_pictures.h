#pragma once
// The small pictures of the place cells: the kind marker left of a place's names, its
// country flag (an airspace's kind picture) at the right, and the overlay marker. A picture
// file of the program's picture folder is taken when there is one; otherwise the picture is
// drawn here, once per name and size, so every place shows its kind and country.

#include <QPixmap>
#include <QSize>

#include "places/location.h"

namespace vs {

// The overlay marker of the first column.
BitmapSpec overlayMarkerBitmap();

// The picture a BitmapSpec names, at the size; a null picture for a null BitmapSpec.
QPixmap placePicture(const BitmapSpec& spec, const QSize& size);

}  // namespace vs
