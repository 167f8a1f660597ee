// The mosaic window of a ZV-NX5700DEC output: its rectangle, layouts and the
// commands that carry them to the unit.
#include "ui/panels/tasknx470rxproperties.h"

void CTaskNX470RXProperties::SendMosaicWindowAndLayout() {}

void CTaskNX470RXProperties::StoreMosaicRotation(int /*index*/) {}
