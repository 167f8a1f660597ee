/*
 * Turns a control mode number into the next mode, the layout to apply, the lock on layout commands
 * and the check marks, by functions that store nothing. ServiceState holds the service flag and
 * switches its three dependants on and off with it.
 */
#include "shell/controlmodes.h"

namespace ControlModes {

bool IsSpecial(int mode)
{
    return mode == END_USER_SWITCHER || mode == COURT || mode == SPECIAL_LAYOUT || mode == END_USER_OTHER;
}

bool LocksLayoutCommands(int mode)
{
    // END_USER_OTHER is left out, so mode 16 loads the special layout yet does not lock the layout
    // commands.
    return mode == END_USER_SWITCHER || mode == COURT || mode == SPECIAL_LAYOUT;
}

int EndUserMode(bool switcherSelected) { return switcherSelected ? END_USER_SWITCHER : END_USER_OTHER; }

// A chord enters its mode only from STANDARD and otherwise leads back there, so COURT to
// SPECIAL_LAYOUT takes two chords.
int ChordJ(int mode) { return mode == STANDARD ? COURT : STANDARD; }
int ChordN(int mode, bool switcherSelected) { return mode == STANDARD ? EndUserMode(switcherSelected) : STANDARD; }
int ChordU(int mode) { return mode == STANDARD ? SPECIAL_LAYOUT : STANDARD; }

Apply WhatToApply(int mode)
{
    if (IsSpecial(mode))
        return Apply::SpecialLayout;
    if (mode == STANDARD)
        return Apply::DefaultLayout;
    return Apply::Nothing;
}

bool IsEndUserChecked(int mode) { return mode == END_USER_SWITCHER || mode == END_USER_OTHER; }
bool IsCourtChecked(int mode) { return mode == COURT; }
bool IsSpecialChecked(int mode) { return mode == SPECIAL_LAYOUT; }
bool IsStandardChecked(int mode) { return mode != END_USER_SWITCHER && mode != COURT && mode != END_USER_OTHER; }

}  // namespace ControlModes

void ServiceState::Enter()
{
    m_bServiceMode = 1;
    m_bTrafficDetail = m_bServiceOptionsA = m_bServiceOptionsB = 1;
}

void ServiceState::Leave()
{
    m_bServiceMode = 0;
    m_bTrafficDetail = m_bServiceOptionsA = m_bServiceOptionsB = 0;
}
