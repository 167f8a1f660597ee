// The neighbouring classes a device owns or calls. Until their own subsystems
// land these are the small stand-ins in device/neighbours/; switch the
// includes here when they do.
#pragma once

#include "device/neighbours/archive.h"
#include "comm/commthread.h"
#include "comm/mc_controller.h"
#include "device/neighbours/devicesessionroles.h"
#include "comm/tcpclient.h"
#include "device/neighbours/deviceui.h"
