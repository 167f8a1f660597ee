// For a switcher with the medical (SpecControl 1) or courtroom (2)
// interface: one status poll step (a unit of the tables asked over the
// frame's TCP link), and the exchange of "Control.data" and "Status.data" in
// the program folder with the software that shares it. The shown states it
// reads and writes are the device's (SpeakerState, MicrophoneState,
// ThirdStateValue, AllMuteState, the per-output reset flags in bit 0 of
// GuiTable, the per-output addresses GuiAddresses); the poll's and the
// files' own counters are kept here. Each device holds one.
#pragma once

class CUnit;

class CStatusDataExchange {
public:
    explicit CStatusDataExchange(CUnit& unit) : m_unit(unit) {}
    CStatusDataExchange(const CStatusDataExchange&) = delete;
    CStatusDataExchange& operator=(const CStatusDataExchange&) = delete;

    void ReadStatus();
    void LoadControlAndStatusData();

    int StatusPollStep = 0;    // the unit the next step asks; 0 asks nothing
    int StatusSequence = -1;   // first word of the last "Status.data" taken
    int ControlSequence = -1;  // of the last "Control.data" written; 0 follows 32767
    // Courtroom: [n] is 1 when output n's input was in the second set of four.
    int BankFlags[5] = {};

private:
    CUnit& m_unit;
};
