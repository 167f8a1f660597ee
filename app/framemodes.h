// The main frame's control modes and service mode: the standard, end-user
// (MMS), court and special control modes with the layout and ribbon each
// wants, the service mode behind its password, and the specialized UIs of the
// "AVoIP UIs" tab (531 Medical, 532 Courtroom, 535 Default UI) for the
// selected controller.
#pragma once

#include "app/modeshost.h"
#include "platform/types.h"

class CScanSession;
class CSelectionHost;
class ServiceState;

// The frame's objects this part works on (the frame's members, which
// outlive the part's use of them).
struct CFrameModesParts {
    CScanSession& session;
    CSelectionHost& selection;
    ServiceState& service;
};

class CFrameModes {
    CModesHost& m_host;
    CFrameModesParts m;

public:
    CFrameModes(CModesHost& host, const CFrameModesParts& parts) : m_host(host), m(parts) {}

    // The layout and the ribbon of the current control mode.
    void ApplyControlMode();
    void OnStandardControlMode();
    void OnEndUserControlMode();
    void OnCourtControlMode();
    // Command 32840: leaves service mode, or enters it after the password.
    void OnServiceMode();
    // The check marks of 531, 532 and 535 after the control mode.
    void UpdateSpecializedUiButtons();
    // Whether the selected controller is a switcher (NX470 or NX5700).
    bool IsSwitcherSelected() const;
    // Whether 531, 532 or 535 has a controller to work on.
    bool CanSpecialControllerUi(UINT id) const;
    // Why it has none (a tool tip's second line); null when it has.
    const char* SpecialControllerUiRefusal(UINT id) const;
    void OnSpecialControllerUi(UINT id);

    // The control mode ([Project] spec_control; values in shell/controlmodes.h).
    int m_nControlMode = 0;
};
