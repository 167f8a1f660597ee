// Presentation systems: the control box in presentation mode and the
// presentation switchers.
#include "gui/generated/guidispatch_internal.h"

void PressControlBox(GuiPress& p) { (void)p; }

void PressPresentationSwitcher(GuiPress& p) { (void)p; }
