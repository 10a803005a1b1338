#pragma once
// The style the maintenance windows share: a separator under the title and one above
// the footer, and the shadow in the frame's bright white on blue.

#include "app/shell/window.h"

namespace tw::app {

// The layout with the maintenance windows' separators and shadow.
inline WindowLayout maintenance_window(WindowLayout layout) {
  layout.cross_rows = {3, layout.height - 3};
  layout.shadow = Shadow::kFrameColour;
  return layout;
}

}  // namespace tw::app
