#include "windows/display/titled_canvas.h"

namespace vs {

void Tgm::paint() {
    graphics_.setStringFont(24, true);
    graphics_.paintString(100, 100, cTitle_);
    graphics_.end();
}

}  // namespace vs
