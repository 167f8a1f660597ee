// Control modes and service mode of the main frame, without windows: the frame
// asks these what to do and then does it on its widgets.
#pragma once

#include "shell/devicelogswitches.h"

namespace ControlModes {

constexpr int STANDARD = 0;
constexpr int END_USER_SWITCHER = 1;   // end-user mode with an AV-over-IP switcher selected
constexpr int COURT = 2;
constexpr int SPECIAL_LAYOUT = 4;
constexpr int END_USER_OTHER = 16;

// The modes that hide the ribbon and load the special layout.
bool IsSpecial(int mode);
// The modes in which the layout commands do nothing.
bool LocksLayoutCommands(int mode);

int EndUserMode(bool switcherSelected);

// Ctrl+Alt chords.
int ChordJ(int mode);
int ChordN(int mode, bool switcherSelected);
int ChordU(int mode);

enum class Apply { SpecialLayout, DefaultLayout, Nothing };
Apply WhatToApply(int mode);

// Check marks of the mode commands.
bool IsEndUserChecked(int mode);  // 32876, ribbon 531
bool IsCourtChecked(int mode);    // 32877, ribbon 532
bool IsSpecialChecked(int mode);  // 32878
bool IsStandardChecked(int mode); // 32874, ribbon 535

}  // namespace ControlModes

// Service mode and the three flags it switches on. The flags can only be set
// while service mode is on; outside it the hidden chords can clear them but
// never set them.
class ServiceState final : public CDeviceLogSwitches, public CGuiEventLogHost {
public:
    int m_bServiceMode = 0;
    int m_bTrafficDetail = 0;
    int m_bServiceOptionsA = 0;
    int m_bServiceOptionsB = 0;

    void Enter();
    void Leave();
    // Ctrl+Alt+P, K, M.
    void ChordTrafficDetail() { Chord(m_bTrafficDetail); }
    void ChordOptionsA() { Chord(m_bServiceOptionsA); }
    void ChordOptionsB() { Chord(m_bServiceOptionsB); }

    // The traffic detail flag switches the traffic lines and the GUI event log.
    int GetTrafficLogLevel() const override { return m_bTrafficDetail; }
    int GetGuiEventLog() const override { return m_bTrafficDetail; }
    bool IsServiceMode() const override { return m_bServiceMode != 0; }

private:
    void Chord(int& flag) const { flag = m_bServiceMode ? 1 : 0; }
};
