// The frame the four AV-over-IP unit panels share (NX370 and NX470 decoders
// and encoders, with the NX5700 models and the "-II" variants).
//
// CAvoipPanel adds to the panel template what all four panels show the same
// way: the switcher configuration the unit holds, in one read-only multi-line
// text, and the sizes and type codes the panels are chosen by. A panel class
// derives from it, builds its own groups in BuildGroups (calling
// AddSwitchConfiguration where its information group lists it) and fills its
// own controls in OnBindDevice after calling the frame's.
#pragma once

#include "ui/proppanel.h"

class QPlainTextEdit;

// Type codes of the AV-over-IP units shown on this frame.
constexpr int AVOIP_NX470_TX_TYPE = 37;
constexpr int AVOIP_NX470_RX_TYPE = 38;
constexpr int AVOIP_NX470_TX2_TYPE = 39;
constexpr int AVOIP_NX470_RX2_TYPE = 40;
constexpr int AVOIP_NX370_TX_TYPE = 41;
constexpr int AVOIP_NX370_RX_TYPE = 42;
// Control-port controls are arrays of this size whether a panel uses two
// ports (NX370) or three (NX470).
constexpr int AVOIP_CONTROL_PORTS = 3;
// Height of the multi-line "Switch Configuration:" text.
constexpr int AVOIP_SWITCH_TEXT_HEIGHT = 120;

// True for the type codes a frame panel serves (37 to 42).
bool IsAvoipFrameType(int typeCode);

// The switcher configuration of the unit as the "Switch Configuration:"
// text shows it: a heading with the size, then the input and output rows
// (number, three-digit address, name), bounded by both the size and the rows
// the device holds; a fixed line when there is none or one side is zero.
CString BuildSwitchConfigText(const CSDevice& device);

class CAvoipPanel : public CPropPanel {
public:
    explicit CAvoipPanel(TaskPanelOwner slot);

    // The switch-configuration text (null until AddSwitchConfiguration ran).
    QPlainTextEdit* GetSwitchConfigEdit() const { return m_pSwitchConfig; }

protected:
    // "Switch Configuration:", then the read-only multi-line text.
    QPlainTextEdit* AddSwitchConfiguration(platform::qt::CXTPTaskPanelGroup* group);
    // Refreshes the switch-configuration text; panels call it from their own.
    void OnBindDevice(CSDevice& device) override;

private:
    QPlainTextEdit* m_pSwitchConfig = nullptr;
};
