// Video-wall processors, multiviewers and wall plates.
#include "gui/generated/guidispatch_internal.h"

void PressVideoWallProcessor(GuiPress& p) { (void)p; }

void PressMultiviewer4x2(GuiPress& p) { (void)p; }

void PressVideoWallProK(GuiPress& p) { (void)p; }

void PressMultiviewer4x4Pro(GuiPress& p) { (void)p; }

void PressWallPlateKeypad(GuiPress& p) { (void)p; }

void PressWallPlateTransmitter(GuiPress& p) { (void)p; }
