// One selection of each settings panel the Properties pane shows, and of
// each device type whose panel differs by the model it shows (sub-dialogs,
// rows, labels), with what a case selects: a device of its type, or a
// placeholder or scanned record. Tests that walk every panel share it.
#pragma once

#include <memory>
#include <ostream>

#include "comm/mc_controller.h"
#include "device/csdevice.h"
#include "device/switcherrecords.h"
#include "scan/selection.h"
#include "ui/dialogproperties.h"

namespace zvtest {

// One row of the table: what to select, and the panel that should then be current.
// PanelSelectionObjects::Make turns the row into the object to select.
struct PanelSelection {
    const char* name;
    int kind;
    // Used only for PANEL_DEVICE, where Make copies them to DeviceType, MainVersionNumber and
    // SpecControl; the other kinds leave them 0.
    int type, version, subType;
    CDialogProperties::Panel panel;
};

using Host = CDialogProperties;

// Some types need more than the type code to reach their panel: type 32 stands here with version
// 10909 for PANEL_LT650 and 20000 for PANEL_LT650J, and types 12 and 13 change from PANEL_FZ8x8G
// to PANEL_FZ8x8G_2 when subType is 1. Where several types share a panel, the number ending the
// name is the type code.
inline const PanelSelection PANEL_SELECTIONS[] = {
    {"empty", PANEL_DEVICE, 1, 0, 0, Host::PANEL_EMPTY},
    {"lt650", PANEL_DEVICE, 32, 10909, 0, Host::PANEL_LT650},
    {"lt650j", PANEL_DEVICE, 32, 20000, 0, Host::PANEL_LT650J},
    {"rq3000", PANEL_DEVICE, 34, 0, 0, Host::PANEL_RQ3000},
    {"nx2800rx", PANEL_RX_RECORD, 0, 0, 0, Host::PANEL_NX2800RX},
    {"nx2800tx", PANEL_TX_RECORD, 0, 0, 0, Host::PANEL_NX2800TX},
    {"virtualrx", PANEL_OUTPUT_ENTRY, 0, 0, 0, Host::PANEL_VIRTUAL_RX},
    {"virtualtx", PANEL_INPUT_ENTRY, 0, 0, 0, Host::PANEL_VIRTUAL_TX},
    {"nx470rx_38", PANEL_DEVICE, 38, 0, 0, Host::PANEL_NX470RX},
    {"nx470rx_40", PANEL_DEVICE, 40, 0, 0, Host::PANEL_NX470RX},
    {"nx470tx_37", PANEL_DEVICE, 37, 0, 0, Host::PANEL_NX470TX},
    {"nx470tx_39", PANEL_DEVICE, 39, 0, 0, Host::PANEL_NX470TX},
    {"nx370rx", PANEL_DEVICE, 42, 0, 0, Host::PANEL_NX370RX},
    {"nx370tx", PANEL_DEVICE, 41, 0, 0, Host::PANEL_NX370TX},
    {"orb8x8", PANEL_DEVICE, 11, 0, 0, Host::PANEL_ORB8x8},
    {"jb8", PANEL_DEVICE, 28, 0, 0, Host::PANEL_JB8},
    {"jb8_2", PANEL_DEVICE, 31, 0, 0, Host::PANEL_JB8_2},
    {"zvcam", PANEL_DEVICE, 47, 0, 0, Host::PANEL_ZVCAM},
    {"vex8x8d", PANEL_DEVICE, 10, 0, 0, Host::PANEL_VEX8x8D},
    {"fz8x8g_12", PANEL_DEVICE, 12, 0, 0, Host::PANEL_FZ8x8G},
    {"fz8x8g_13", PANEL_DEVICE, 13, 0, 0, Host::PANEL_FZ8x8G},
    {"fz8x8g_2_12", PANEL_DEVICE, 12, 0, 1, Host::PANEL_FZ8x8G_2},
    {"fz8x8g_2_13", PANEL_DEVICE, 13, 0, 1, Host::PANEL_FZ8x8G_2},
    {"py2_8g_15", PANEL_DEVICE, 15, 0, 0, Host::PANEL_PY2_8G},
    {"py2_8g_16", PANEL_DEVICE, 16, 0, 0, Host::PANEL_PY2_8G},
    {"presentation_17", PANEL_DEVICE, 17, 0, 0, Host::PANEL_PRESENTATION},
    {"presentation_18", PANEL_DEVICE, 18, 0, 0, Host::PANEL_PRESENTATION},
    {"presentation_19", PANEL_DEVICE, 19, 0, 0, Host::PANEL_PRESENTATION},
    {"presentation_20", PANEL_DEVICE, 20, 0, 0, Host::PANEL_PRESENTATION},
    {"presentation_21", PANEL_DEVICE, 21, 0, 0, Host::PANEL_PRESENTATION},
    {"presentation_22", PANEL_DEVICE, 22, 0, 0, Host::PANEL_PRESENTATION},
    {"presentation_23", PANEL_DEVICE, 23, 0, 0, Host::PANEL_PRESENTATION},
    {"presentation_26", PANEL_DEVICE, 26, 0, 0, Host::PANEL_PRESENTATION},
    {"presentation_27", PANEL_DEVICE, 27, 0, 0, Host::PANEL_PRESENTATION},
    {"presentationusb_24", PANEL_DEVICE, 24, 0, 0, Host::PANEL_PRESENTATION_USB},
    {"presentationusb_25", PANEL_DEVICE, 25, 0, 0, Host::PANEL_PRESENTATION_USB},
    {"qmbstx", PANEL_DEVICE, 46, 0, 0, Host::PANEL_QMBSTX},
    {"mosaic_43", PANEL_DEVICE, 43, 0, 0, Host::PANEL_MOSAIC},
    {"mosaic_44", PANEL_DEVICE, 44, 0, 0, Host::PANEL_MOSAIC},
    {"qdr4x4", PANEL_DEVICE, 29, 0, 0, Host::PANEL_QDR4x4},
    {"hv4x4prok", PANEL_DEVICE, 30, 0, 0, Host::PANEL_HV4x4PROK},
};

// GoogleTest finds this overload by the argument's namespace and prints the row's name for a
// parameter instead of its raw bytes.
inline void PrintTo(const PanelSelection& c, std::ostream* os) { *os << c.name; }

// What a case selects; the objects live as long as the holder.
struct PanelSelectionObjects {
    // The result points into this holder and carries no type, so the caller must pass it on
    // together with `c.kind` and never delete it. Only the device is made anew: a second
    // PANEL_DEVICE call destroys the earlier one and leaves its pointer dangling, while the
    // records keep whatever a previous case wrote to them.
    void* Make(const PanelSelection& c, CDeviceSessionRoles* owner)
    {
        switch (c.kind) {
        case PANEL_DEVICE:
            device = std::make_unique<CSDevice>();
            device->DeviceType = c.type;
            device->MainVersionNumber = c.version;
            device->SpecControl = c.subType;
            device->SetOwner(owner);
            // Both names start equal, the state a device is in when no typed name waits to be
            // written.
            device->DeviceName = device->NewDeviceName = u"Unit";
            device->Controller = new DeviceController(device.get(), c.type);
            return device.get();
        case PANEL_INPUT_ENTRY:
        // Input and output entries share one object, so two such calls return the same address.
        case PANEL_OUTPUT_ENTRY:
            return &entry;
        case PANEL_TX_RECORD:
            return &tx;
        // PANEL_RX_RECORD lands here, and so would a kind added to the table without a case of its
        // own.
        default:
            return &rx;
        }
    }

    // Empty until the first PANEL_DEVICE case, since the other kinds need no device.
    std::unique_ptr<CSDevice> device;
    IODeviceInfo entry;
    ScannedTxRecord tx;
    ScannedRxRecord rx;
};

}  // namespace zvtest
