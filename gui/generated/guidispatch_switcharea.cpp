// The 4K switcher systems' switch area: routing, video-wall, presets and
// settings pages.
#include "gui/generated/guidispatch_internal.h"

void PressSwitchArea(GuiPress& p) { (void)p; }
