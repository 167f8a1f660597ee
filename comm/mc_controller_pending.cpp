// The session's tick is the next step of the controller link; until it lands
// the tick does nothing.
#include "comm/mc_controller.h"

void DeviceController::OnTick() {}
