// What the switcher, matrix, presentation and video-wall panels send to their
// unit when the user changes a setting: each operation stores the chosen value
// in the device first, then either sends its ASCII set command at once through
// CDeviceLink::SendCommand or queues the controller-link operation that builds
// the command from the stored value when it runs (accepted only while the
// link exists and its queue is empty). The panels' handlers call these with
// the device they show; a null device, a number outside the unit's range or a
// row the device's tables lack does nothing. Those that say so store a value
// only once a route took its command and tell whether one did; no operation
// waits for a reply.
//
// One namespace per panel family; the operations keep the names the panels
// give them.
#pragma once

#include <array>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

class CSDevice;

// ---- input and output names ----------------------------------------------------
namespace ionames {

// The rename prompt's entries: "Input %d" for 1..NumInputs, then "Output %d"
// for 1..NumOutputs.
std::vector<CString> IoNameEntries(const CSDevice& d);
// The 8x8 audio matrix's four-part list: "Input %d", "Analog Input %d",
// "PCM Input %d" (each 1..NumInputs), then "Output %d".
std::vector<CString> Orb8x8IoNameEntries(const CSDevice& d);

// After the rename prompt's OK with entry `entry` of IoNameEntries and its
// name: when the device's table holds the entry and its stored name differs
// (exact compare), the name is stored and "SPI%02dWN" / "SPO%02dWN" + name
// with blanks as full stops + CR LF is sent. Then, in every case, the
// generated GUI is refreshed and the frame repainted. A name that
// IsConsoleSafeText refuses is neither stored nor sent (false); true otherwise.
// A changed name is stored only once a route took its command; when none did,
// `unsent` (if given) says so and giving the name again sends it.
bool ApplyIoName(CSDevice* d, int entry, const CString& name, bool* unsent = nullptr);
// The same for entry `entry` of Orb8x8IoNameEntries: the analog and PCM names
// go out with "SPI%02dAWN" and "SPI%02dPWN".
bool ApplyOrb8x8IoName(CSDevice* d, int entry, const CString& name, bool* unsent = nullptr);

// "Update Names" of the names sub-dialogs: each name that differs from its
// stored name is stored and sent as "SPI0nWN" / "SPO0nWN" + the name as given
// + CR LF, inputs first; then the GUI refresh and repaint. The eight-name form
// sends names 5..8 only for type code 13. Names IsConsoleSafeText refuses
// are skipped. A name is stored once its command was taken; false when a changed
// name found no route (it stays unstored).
bool SendIoNames4x4(CSDevice* d, const std::array<CString, 4>& inputs, const std::array<CString, 4>& outputs);
bool SendIoNames8x8(CSDevice* d, const std::array<CString, 8>& inputs, const std::array<CString, 8>& outputs);

}  // namespace ionames

// ---- 8x8 audio matrix (type code 11) ----------------------------------------------
namespace orb8x8 {
// Input 1..8; type 1..4 ("In_Balanced"), queued as operation 100.
void SetInputAudioType(CSDevice* d, int input, int value);
// Input 1..8, queued as operation 146.
void SetInputAudioAssociation(CSDevice* d, int input, int value);
// Output 1..8 ("Out_Mono"), queued as operation 101.
void SetInputStereoMono(CSDevice* d, int output, int value);
}  // namespace orb8x8

// ---- "G" matrix switchers, both generations (type codes 12 and 13) ---------------
namespace fz8x8g {
// The A/V switching mode of the front-panel buttons, position 0..2, sent as
// "SPCFCM%d\r" even when unchanged. In the boot-loader state nothing is stored
// or sent and false comes back: the panel then shows the stored mode again.
// `sent` (when given) tells whether a route took the command.
bool OnButtonsModeSelected(CSDevice* d, int position, bool* sent = nullptr);
// Input 1..8 and the position in the eight-port EDID list (0..22): 0..7 copy
// output 1..8, 8.. the defaults (256 + d); queued as operation 128 when it
// differs from the stored "In_EDID".
void SetInputEdid(CSDevice* d, int input, int position);
// Output 1..8 and its check state, each queued when it differs from the
// stored value: "ON" (129), "Debug Mode" (132), "Analog" (130), "Digital" (131).
void SetOutputOn(CSDevice* d, int output, int state);
void SetOutputDebugMode(CSDevice* d, int output, int state);
void SetAnalogAudioOut(CSDevice* d, int output, int state);
void SetDigitalAudioOut(CSDevice* d, int output, int state);
}  // namespace fz8x8g

// ---- 8x8 DSP matrix (type code 10) --------------------------------------------------
namespace vex8x8d {
// Input or output 1..8 and the list position; queued when it differs.
void SetInputMode(CSDevice* d, int input, int state);               // 102
void SetOutputVideoFormat(CSDevice* d, int output, int format);     // 103
void SetOutputArc(CSDevice* d, int output, int state);              // 104
void SetOutputLongRange(CSDevice* d, int output, int state);        // 105
// Entry of the 31-entry EDID list: 0..7 HDMI output copy (1..8), 8..15 CAT5
// output copy (129..136), 16..30 defaults (257..271); queued as 128.
void SetInputEdid(CSDevice* d, int input, int entry);
// That mapping (entry 0 and up); and back, for showing a stored source: the
// entry, or -1 to leave the list as it is (a source of 0 or below). An entry
// past the list's end shows no selection.
int EdidSourceOfEntry(int entry);
int EdidEntryOfSource(int source);
// Relay index 0..1 and its check state; queued as 111.
void OnRelayClicked(CSDevice* d, int relay, int state);

// A control port's stored record: control output 0 External I/O, 1 HDMI
// Input, 2 HDMI Output, 3 CAT5e/6 Output; port 0..7.
struct ControlPortRecord {
    int type = 0;   // 0 IR, 1 RS-232, 2 the third kind ("TRO")
    int value = 0;  // source kind x 256 + source number, or the TRO value
};
ControlPortRecord GetControlPort(const CSDevice& d, int output, int port);
// The port chosen in "Control Output:" or shown again by "Current": kept as
// the device's selected control output and port. False (nothing kept) for an
// output outside 0..3 or a port outside 0..7; `shown` is the port's record.
bool OnControlOutputSelected(CSDevice* d, int output, int port, ControlPortRecord* shown);
bool OnControlCurrent(CSDevice* d, int output, int port, ControlPortRecord* shown);
// A type or source chosen in the lists: nothing is stored until "Set New" or
// "Add New"; the controller link's time-out count restarts.
void OnControlTypeSelected(CSDevice* d, int output, int port, int type);
void OnControlSourceSelected(CSDevice* d, int output, int port, int value);
// "Set New" / "Add New": the port becomes the selected one; a record that
// differs from the stored one is stored and queued (RS-232 108 / 109, the
// third kind 110, IR 106 / 107) with port + 8 x output.
void OnControlSetNew(CSDevice* d, int output, int port, int type, int value);
void OnControlAddNew(CSDevice* d, int output, int port, int type, int value);
}  // namespace vex8x8d

// ---- 4x4 multiview matrix (type code 29) ------------------------------------------
namespace qdr4x4 {
// The settings below return false when their command was built but no route to
// the unit took it (the value stays stored); true otherwise.
// Input 1..4, EDID list item 0..15 (HDMI copy, VIZoVO copy, defaults): sent
// as "SPCEDID %02d H|C|D %02d\r\n" when it differs from the stored choice.
bool OnInputEdidSelected(CSDevice* d, int input, int item);
// OSD of input 1..4: on/off item, size 1..3, position X 1..3839 / Y 1..2059.
bool OnOsdSelected(CSDevice* d, int input, int item);
bool OnOsdSizeSelected(CSDevice* d, int input, int size);
bool OnOsdPositionXChanged(CSDevice* d, int input, int x);
bool OnOsdPositionYChanged(CSDevice* d, int input, int y);
// Output 1..4: pattern item 0..9, video format 1..3, serial IR 1..2, no-signal item.
bool OnPatternTypeSelected(CSDevice* d, int output, int item);
bool OnVideoFormatSelected(CSDevice* d, int output, int format);
bool OnSerialIrSelected(CSDevice* d, int output, int direction);
bool OnNoSignalMessageSelected(CSDevice* d, int output, int item);

// The multiview window layout. Those marked * then refresh the generated GUI
// and repaint the frame.
void OnMvAudioOutputClicked(CSDevice* d, int check);  // * "SPMAE" / "SPMAD"
void OnSavePreset(CSDevice* d, int preset);           // "SPM VSS %d"
void OnScreenModeSelected(CSDevice* d, int mode);     // * "SPMVSM%d"
void OnMvAudioInputSelected(CSDevice* d, int input);  // * "SPMAS%02d"
void OnBorderLineSelected(CSDevice* d, int pixels);   // "SPMBLW%d"
void OnMvAudioDelayChanged(CSDevice* d, int delay);   // "SPMAD%03d"
// One coordinate of source 1..4's window; "SPM %02d XY %04d.%04d.%04d.%04d".
void OnSourceStartXChanged(CSDevice* d, int source, int value);
void OnSourceStartYChanged(CSDevice* d, int source, int value);
void OnSourceEndXChanged(CSDevice* d, int source, int value);
void OnSourceEndYChanged(CSDevice* d, int source, int value);
// Red, green and blue of a COLORREF; "SPM BLC %03d.%03d.%03d".
void OnBorderColorChanged(CSDevice* d, COLORREF colour);

// The window priorities after source n (1..4) took priority p (1..4): the
// sources between the old and the new rank shift one towards the old rank.
struct SourcePriorities {
    std::array<int, 4> priority{};  // of sources 1..4
    int code = 0;                   // the four as decimal digits, source 1 first
};
SourcePriorities ReorderPriorities(const std::array<int, 4>& before, int source, int priority);
// Stores the reorder in the sources' rows and "ScreenPriority". The unit has
// no agreed command for it yet: nothing is sent, and the log says so. False
// (nothing changed) without a device, for a source or priority outside 1..4
// or when the output table holds fewer than four rows.
bool OnSourcePrioritySelected(CSDevice* d, int source, int priority, SourcePriorities* result);

// The names of inputs and outputs 1..4 (ionames::SendIoNames4x4).
using ionames::SendIoNames4x4;
}  // namespace qdr4x4

// ---- 4x4 video-wall processor (type code 30) --------------------------------------
namespace hv4x4prok {
using qdr4x4::OnInputEdidSelected;
using qdr4x4::OnPatternTypeSelected;
using qdr4x4::OnSerialIrSelected;
using qdr4x4::OnVideoFormatSelected;
// The settings below return false as the multiviewer's do: a command built
// that no route to the unit took (the value stays stored).
// The OSD of output n, kept in input row n: the multiviewer's commands with "SPO".
bool OnOsdSelected(CSDevice* d, int output, int item);
bool OnOsdSizeSelected(CSDevice* d, int output, int size);
bool OnOsdPositionXChanged(CSDevice* d, int output, int x);
bool OnOsdPositionYChanged(CSDevice* d, int output, int y);
// "SPO %02d DU E" when the value is above 0, else "... DU D"; sent on every click.
bool OnPanelFlipClicked(CSDevice* d, int output, int value);
// The sixteen bezel values of outputs 1..4, stored, then sent as four texts of
// four lines each: VCL (left), VCT (top), VCR (right), VCB (bottom); all four
// go out even when one of them finds no route.
struct Bezels {
    std::array<int, 4> left{}, top{}, right{}, bottom{};
};
bool OnBezelApply(CSDevice* d, const Bezels& bezels);
// One side of one output, "SPO %02d VCL %02d" and its three twins.
void SendBezelLeft(CSDevice* d, int output, int value);
void SendBezelTop(CSDevice* d, int output, int value);
void SendBezelRight(CSDevice* d, int output, int value);
void SendBezelBottom(CSDevice* d, int output, int value);
using ionames::SendIoNames4x4;
}  // namespace hv4x4prok

// ---- presentation switchers (type codes 17..23, 26, 27) ------------------------------
namespace presentation {
// Auto-sense mode 0..2, queued as operation 151 ("SPCAS" + the stored mode).
void OnAutoSenseModeSelected(CSDevice* d, int mode);
void OnAudioOutputSourceSelected(CSDevice* d, int source);  // "SPOAS%d\r"
void OnHdbtInputControlSelected(CSDevice* d, int control);  // "SPI01HBC%d\r"
void OnInputLongRangeClicked(CSDevice* d, int state);       // "SPI01LRM ON\r" / "... OFF\r"
void OnOutputLongRangeClicked(CSDevice* d, int state);      // "SPO01LRMON\r" (26, 27) or "SPO02LRMON\r"

// What "Apply" of the video/audio group reads from its controls.
struct VideoAudioChoice {
    int output1 = 0, output2 = 0;  // check states
    int analog = 0, digital = 0;
    int amplifier = 0, microphone = 0;
    int camera = -1;  // list position, -1 none selected
};
// Sends the whole group, changed or not, 300 ms apart (the wait keeps the
// window's events running); types 22, 23 have one output ("SPO ON"); 26 and
// 27 send every word, those of their hidden boxes too. Then the GUI refresh. Each
// value is stored once its command went out; the first command that no route
// takes ends the pass (nothing after it is sent or stored) and gives false.
bool OnApplyVideoAudio(CSDevice* d, const VideoAudioChoice& choice);
}  // namespace presentation

// ---- USB presentation switchers (type codes 24, 25) ----------------------------------
namespace presentationusb {
using presentation::OnAutoSenseModeSelected;
void OnOutputOnClicked(CSDevice* d, int state);          // "SPOON\r" / "SPOOFF\r"
// The scaler's choices, sent whatever the stored value holds and stored once
// a route took the command; false when none did (the stored value stays).
// VGA EDID list item 0..3: "SPVEDID%d\r"; stored as item + 1, as the status
// reading stores the unit's "DEFAULT n".
bool OnVgaEdidSelected(CSDevice* d, int item);
bool OnOutputResolutionSelected(CSDevice* d, int item);  // "SPVRES%d\r"
bool OnAspectRatioSelected(CSDevice* d, int item);       // "SPVAR%d\r"
bool OnPictureModeSelected(CSDevice* d, int item);       // "SPVPM%d\r"

// The video sub-dialog's "Apply": the colour tone (-1 none selected) and the
// texts of red, green, blue, brightness, contrast, horizontal and vertical
// image position, width and phase, in that order. The tone and every
// non-empty text (its leading number) is sent, 100 ms apart, and stored once
// its command went out; then the settings are read back when the link is
// idle. The first command that no route takes ends the pass without the
// read-back and gives false.
struct VideoSettingsChoice {
    int tone = -1;
    std::array<CString, 9> texts;
};
bool OnApplyVideoSettings(CSDevice* d, const VideoSettingsChoice& choice);
}  // namespace presentationusb

// ---- wall-plate transmitter (type code 46) ------------------------------------------
namespace qmbstx {
void OnAutoSwitchModeSelected(CSDevice* d, int mode);  // "AutoSense", operation 151
void OnInput1EdidSelected(CSDevice* d, int item);      // "SPCEDID01H01\r" / "SPCEDID01D%02d\r"
void OnInput2EdidSelected(CSDevice* d, int item);      // "SPCEDID02..."
// Item 0..1 (HDMI, USB C): "SPO01SI%02d\r" with item + 1, then the GUI refresh.
void OnInputSelected(CSDevice* d, int item);
void OnOutputOnClicked(CSDevice* d, int state);   // "SPOON\r" / "SPOOFF\r"
void OnDebugModeClicked(CSDevice* d, int state);  // "SPODBGON\r" / "SPODBGOFF\r"
}  // namespace qmbstx
