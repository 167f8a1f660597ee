// What a device's console session asks of the dialogs that run a procedure
// on the device: the configuration tool and editor (a configuration check
// that got no answer) and the all-switch reading dialog (a read that got no
// answer). The dialogs implement these; the console session (comm/) and the
// device layer hold them by these interfaces and stay free of windows.
#pragma once

#include "platform/cstring.h"

// Why a unit's USB session runs (CSDevice::UsbSessionPurpose); 0 outside one.
enum UsbSessionPurposeKind : int {
    USB_SESSION_AUTOCONFIG = 1,
    USB_SESSION_REMOVE_UNIT = 2,
    USB_SESSION_ADD_UNIT = 3,
};

// The unit line of the "connect the USB cable" prompts: the encoder of
// `inputRow` when it is a row of the inputs, else the decoder of `outputRow`
// (rows shown from 1), in the names of the switcher family (2: NX5700).
inline CString UsbPromptUnitLine(int family, int inputRow, int inputCount, int outputRow)
{
    const bool nx5700 = family == 2;
    if (inputRow >= 0 && inputRow < inputCount)
        return CString::Formatted(nx5700 ? u"ZV-NX5700 Encoder %d" : u"ZV-NX470/370 Encoder %d", inputRow + 1);
    return CString::Formatted(nx5700 ? u"ZV-NX5700 Decoder %d" : u"ZV-NX470/370 Decoder %d", outputRow + 1);
}

// The configuration tool and the configuration editor alike.
class CConfigToolTarget {
public:
    virtual ~CConfigToolTarget() = default;
    // The procedure's running flag (0 stops it).
    virtual void SetRunningFlag(int running) = 0;
    virtual void SetStatusText(const CString& text) = 0;
    virtual void UpdateProgress(int step) = 0;
    // The procedure on the current unit ends; the reason may be empty.
    virtual void OnProcedureTerminated(const CString& reason) = 0;
    // The units still waiting for the procedure are dropped.
    virtual void ClearPendingUnits() = 0;
    // Goes on with the next step (the next unit, or the end).
    virtual void RunProcedureStep() = 0;

    // ---- detection prompts ----
    // 2: the NX5700 family; anything else: the NX470/370 family.
    virtual int GetFamily() const = 0;
    // Rows of the plan's input (encoder) and output (decoder) tables.
    virtual int GetInputCount() const = 0;
    virtual int GetOutputCount() const = 0;
    // The rows of the unit the procedure works on, -1 for none.
    virtual int GetProcedureInputRow() const = 0;
    virtual int GetProcedureOutputRow() const = 0;
    // The procedure's result for the current unit: 1 configured, 0 failed.
    virtual void SetUnitResult(int result) = 0;

    // ---- identity check and time-out prompts ----
    // The tool: above 0 when a unit the run passed before reports `mac`.
    virtual int FindUnitWithMac(const CString& mac) = 0;
    // The firmware prompts' "Apply for All" answers, one for the encoders and
    // one for the decoders: not 0 updates the next unit of the kind unasked.
    virtual int GetUpdateAllFirmware(bool decoders) const = 0;
    virtual void SetUpdateAllFirmware(bool decoders, int answer) = 0;
    // The unit timed out: the procedure's pointer to the unit in work is
    // dropped (the unit's record stays).
    virtual void ForgetCurrentUnit() = 0;
    // ---- configuration connect and verification steps ----
    // Check box 3071 " Always ask for a Firmware Update": 1 checked.
    virtual int GetAlwaysAskFirmware() const = 0;
    // The procedure mode: 1 one-to-one (the configuration is checked over
    // IP after the write), 0 sequential.
    virtual int GetProcedureMode() const = 0;
    // ---- unit configuration write ----
    // The encoder and decoder rows most recently started, -1 for none.
    virtual int GetLastInputRow() const = 0;
    virtual int GetLastOutputRow() const = 0;
    // ---- configuration read-back check ----
    // The encoder and decoder rows (from 0) the procedure is at; -1 for none.
    virtual int GetCurrentEncoder() const = 0;
    virtual int GetCurrentDecoder() const = 0;
    // The as-read main IP address of decoder row `row` (from 0); empty for none.
    virtual CString GetDecoderRowAddress(int row) const = 0;
};

class CConfigEditorTarget : public CConfigToolTarget {
public:
    // The rows of the unit the editor adds or removes.
    virtual int GetCurrentInputRow() const = 0;
    virtual int GetCurrentOutputRow() const = 0;
    // The user gave up adding / removing the unit (type code, result 0).
    virtual void OnUnitConnectedForAdd(int typeCode, int result) = 0;
    virtual void OnUnitRemoved(int typeCode, int result) = 0;
    // After a unit's system ID was cleared over USB: the editor resumes the
    // unit in work (type code of the cleared unit); its result is returned.
    virtual int PromptReconnectUnit(int typeCode) = 0;

    // ---- editor identity checks ----
    // 0 when the unit that reports `mac` is the one the session must find,
    // else the 1-based row (inputs, then outputs) of the unit it is, or 1.
    int FindUnitWithMac(const CString& mac) override = 0;
    // 0, or the row of a unit the procedure passed before that reports `mac`.
    virtual int FindEarlierUnitWithMac(const CString& mac) const = 0;
};

class CAllSwReadingTarget {
public:
    virtual ~CAllSwReadingTarget() = default;
    virtual void OnReadTimeout() = 0;
    virtual void ReadNextUnit() = 0;
    // ---- configuration collection ----
    // The status line; the unit's result (1 read, 0 failed).
    virtual void SetStatusText(const CString& text) = 0;
    virtual void SetReadResult(int result) = 0;
};
