#pragma once
// The style the maintenance windows share: a separator under the title and one above
// the footer, and the shadow in the frame's bright white on blue.

#include "app/shell/window.h"

namespace tw::app {

// The spec with the maintenance windows' separators and shadow.
inline WindowSpec maintenance_window(WindowSpec spec) {
  spec.cross_rows = {3, spec.height - 3};
  spec.shadow = Shadow::kFrameColour;
  return spec;
}

}  // namespace tw::app
