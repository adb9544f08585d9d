#pragma once

namespace zuvo {

class frmControl;

// Gives every control of the panel a name that says what it does, for
// screen readers and other assistive tools, and presents the two bars as
// sliders whose values (0 to 100) follow the bars.
void namePanelControls(frmControl& panel);

} // namespace zuvo
