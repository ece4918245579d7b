// What screen readers learn of the drawn controls: the drawn buttons and the tiles are buttons
// (their caption is the name, a press action clicks them), the progress boxes are progress bars.
#pragma once

namespace zelvo {

// Installs the accessibility factory for the drawn controls, once per program.
void InstallDrawnAccessibility();

}  // namespace zelvo
