/*
 * Turns panel choices into stored device state and console commands. Text commands go straight
 * through SendCommand, where a result of 0 means that no route took them; other settings are
 * stored first and then queued as a numbered link operation, usually with just an index. The model
 * namespaces reuse the same device arrays and IODeviceInfo members for different settings, so what
 * a field means depends on the model. Spacing and line endings of the commands differ between
 * models and are part of the text.
 */
#include "device/switcherpanelcommands.h"

#include <algorithm>

#include "shell/loglines.h"
#include "common/addresshelpers.h"
#include "common/strutil.h"
#include "comm/mc_texthelpers.h"
#include "device/csdevice.h"

namespace {

constexpr int kSwitchPorts = DEVICE_SWITCH_PORTS;

bool InRange(int v, int lo, int hi)
{
    return v >= lo && v <= hi;
}

// Gives null for a negative slot, a slot past the end or an empty row pointer, so callers have one
// result to test. The row stays owned by the device's vector.
IODeviceInfo* RowOf(std::vector<std::unique_ptr<IODeviceInfo>>& rows, int slot)
{
    return slot >= 0 && static_cast<size_t>(slot) < rows.size() ? rows[static_cast<size_t>(slot)].get() : nullptr;
}

void Refresh(CSDevice& d)
{
    if (CLinkUnitGui* gui = d.LinkGui())
        gui->RefreshGui();
    d.RepaintWindow();
}

// Queues the operation when `value` differs from `field`, and stores it once
// the link took the write (a refused one was told to the user and leaves
// the unit's value in place).
template <class Queue>
void StoreAndQueue(CSDevice& d, int& field, int value, Queue queue, int parameter)
{
    if (field == value)
        return;
    if (!d.Link().WriteReadyOrTell(CDeviceLink::LinkWrite::Setting))
        return;
    // The queue call carries the index alone, so the new value has to be in the field before the
    // operation is queued.
    field = value;
    (d.Link().*queue)(parameter);
}

// A rename's stored text: when the new name differs it is sent, and stored
// only once a route took it, so that giving the same name again sends it.
// False when the name differed and nothing took it.
bool RenameText(CSDevice& d, CString& stored, const CString& name, const CString& prefix, bool blanksAsStops)
{
    if (CompareExact(stored, name))
        return true;
    // Blanks become stops in the sent text alone. With prefix SPI03WN and the name Blu ray the
    // line is SPI03WNBlu.ray, while the row keeps Blu ray, so the next comparison is made against
    // the name as it was given.
    if (d.Link().SendCommand(prefix + (blanksAsStops ? ReplaceCharInText(name, u' ', u'.') : name) + u"\r\n") == 0)
        return false;
    stored = name;
    return true;
}

// False when a changed name found no route.
template <size_t N>
bool SendNames(CSDevice& d, const std::array<CString, N>& names, bool outputs, int from, int to)
{
    auto& rows = outputs ? d.Outputs : d.Inputs;
    bool taken = true;
    // The range is zero-based and excludes to, which may not exceed N because names is indexed
    // without a check. The command number is i + 1: output slot 4 sends SPO05WN.
    for (int i = from; i < to; ++i) {
        IODeviceInfo* row = RowOf(rows, i);
        // A missing row or a text that fails the console check is passed over without turning the
        // result false, which is reserved for a name no route took.
        if (!row || !IsConsoleSafeText(names[static_cast<size_t>(i)]))
            continue;
        if (!RenameText(d, row->Name, names[static_cast<size_t>(i)],
                        CString::Formatted(outputs ? u"SPO%02dWN" : u"SPI%02dWN", i + 1), false))
            taken = false;
    }
    return taken;
}

}  // namespace

// ---- names ------------------------------------------------------------------------------

namespace ionames {

// The position in this list is the entry number ApplyIoName expects, inputs first. With 4 inputs,
// position 5 is Output 2; another order here would rename the wrong port there.
std::vector<CString> IoNameEntries(const CSDevice& d)
{
    std::vector<CString> entries;
    for (int i = 1; i <= d.NumInputs; ++i)
        entries.push_back(CString::Formatted(u"Input %d", i));
    for (int i = 1; i <= d.NumOutputs; ++i)
        entries.push_back(CString::Formatted(u"Output %d", i));
    return entries;
}

// Lists three names per input before the outputs, in the order ApplyOrb8x8IoName takes apart
// again. With 8 inputs the analog names start at 8, the PCM names at 16 and the outputs at 24.
std::vector<CString> Orb8x8IoNameEntries(const CSDevice& d)
{
    std::vector<CString> entries;
    for (const char16_t* label : {u"Input %d", u"Analog Input %d", u"PCM Input %d"})
        for (int i = 1; i <= d.NumInputs; ++i)
            entries.push_back(CString::Formatted(label, i));
    for (int i = 1; i <= d.NumOutputs; ++i)
        entries.push_back(CString::Formatted(u"Output %d", i));
    return entries;
}

// Returns false for a missing device or a text unfit for the console; an entry beyond both ranges
// returns true and renames nothing. A refused command is reported through unsent alone, which is
// cleared first so that the early returns leave it defined.
bool ApplyIoName(CSDevice* d, int entry, const CString& name, bool* unsent)
{
    if (unsent)
        *unsent = false;
    if (!d)
        return false;
    if (!IsConsoleSafeText(name))
        return false;
    const int inputs = d->NumInputs;
    const int outputs = d->NumOutputs;
    bool taken = true;
    if (entry >= 0 && entry < inputs) {
        if (IODeviceInfo* row = RowOf(d->Inputs, entry))
            taken = RenameText(*d, row->Name, name, CString::Formatted(u"SPI%02dWN", entry + 1), true);
    } else if (entry >= inputs && entry < inputs + outputs) {
        if (IODeviceInfo* row = RowOf(d->Outputs, entry - inputs))
            taken = RenameText(*d, row->Name, name, CString::Formatted(u"SPO%02dWN", entry - inputs + 1), true);
    }
    if (unsent)
        *unsent = !taken;
    Refresh(*d);
    return true;
}

bool ApplyOrb8x8IoName(CSDevice* d, int entry, const CString& name, bool* unsent)
{
    if (unsent)
        *unsent = false;
    if (!d)
        return false;
    if (!IsConsoleSafeText(name))
        return false;
    const int n = d->NumInputs;
    const int m = d->NumOutputs;
    // The analog and PCM names are the input row's second and third texts.
    struct Part {
        bool output;
        CString IODeviceInfo::*text;
        const char16_t* prefix;
    };
    // The order has to match the labels in Orb8x8IoNameEntries, since entry / n picks the part. On
    // this model IP and MAC of an input row hold names, not addresses.
    const Part parts[] = {{false, &IODeviceInfo::Name, u"SPI%02dWN"},
                          {false, &IODeviceInfo::IP, u"SPI%02dAWN"},
                          {false, &IODeviceInfo::MAC, u"SPI%02dPWN"}};
    bool taken = true;
    if (entry >= 0 && entry < 3 * n) {
        // The range test above keeps n from being zero here. With n = 8, entry 10 gives part 1 and
        // slot 2, so the analog name of input 3 goes out with SPI03AWN.
        const Part& part = parts[entry / n];
        const int slot = entry % n;
        if (IODeviceInfo* row = RowOf(d->Inputs, slot))
            taken = RenameText(*d, row->*part.text, name, CString::Formatted(part.prefix, slot + 1), true);
    } else if (entry >= 3 * n && entry < 3 * n + m) {
        if (IODeviceInfo* row = RowOf(d->Outputs, entry - 3 * n))
            taken = RenameText(*d, row->Name, name, CString::Formatted(u"SPO%02dWN", entry - 3 * n + 1), true);
    }
    if (unsent)
        *unsent = !taken;
    Refresh(*d);
    return true;
}

bool SendIoNames4x4(CSDevice* d, const std::array<CString, 4>& inputs, const std::array<CString, 4>& outputs)
{
    if (!d)
        return true;
    bool taken = SendNames(*d, inputs, false, 0, 4);
    // SendNames stands left of && so that the outputs are sent even after an input name was
    // refused.
    taken = SendNames(*d, outputs, true, 0, 4) && taken;
    Refresh(*d);
    return taken;
}

bool SendIoNames8x8(CSDevice* d, const std::array<CString, 8>& inputs, const std::array<CString, 8>& outputs)
{
    if (!d)
        return true;
    bool taken = SendNames(*d, inputs, false, 0, 4);
    taken = SendNames(*d, outputs, true, 0, 4) && taken;
    // Only the eight-port model has names 5..8; the four-port model's hidden
    // edits hand over whatever they hold.
    if (d->DeviceType == 13) {
        taken = SendNames(*d, inputs, false, 4, 8) && taken;
        taken = SendNames(*d, outputs, true, 4, 8) && taken;
    }
    Refresh(*d);
    return taken;
}

}  // namespace ionames

// ---- 8x8 audio matrix ---------------------------------------------------------------------

namespace orb8x8 {

// Inputs count from 1, while the array slot and the queued parameter are both input - 1. A null
// device or an input outside 1..8 is ignored.
void SetInputAudioType(CSDevice* d, int input, int value)
{
    if (d && InRange(input, 1, 8))
        StoreAndQueue(*d, d->Sw_Balanced[input - 1], value, &CDeviceLink::QueueOperation100, input - 1);
}

void SetInputAudioAssociation(CSDevice* d, int input, int value)
{
    if (d && InRange(input, 1, 8))
        StoreAndQueue(*d, d->Sw_InLink[input - 1], value, &CDeviceLink::QueueOperation146, input - 1);
}

void SetInputStereoMono(CSDevice* d, int output, int value)
{
    if (d && InRange(output, 1, 8))
        StoreAndQueue(*d, d->Sw_Multiview[output - 1], value, &CDeviceLink::QueueOperation101, output - 1);
}

}  // namespace orb8x8

// ---- "G" matrix switchers ---------------------------------------------------------------

namespace fz8x8g {

// False comes back solely for link state 1, when nothing is stored or sent. A null device, a
// position outside 0..2 and a command without a route all return true, so a caller that needs to
// know whether the text went out has to pass sent.
bool OnButtonsModeSelected(CSDevice* d, int position, bool* sent)
{
    if (sent)
        *sent = false;
    if (!d)
        return true;
    if (d->GetLinkState() == 1)
        return false;
    if (!InRange(position, 0, 2))
        return true;
    d->MatrixControlValues[0] = position;
    const int taken = d->Link().SendCommand(CString::Formatted(u"SPCFCM%d\r", position));
    if (sent)
        *sent = taken != 0;
    return true;
}

void SetInputEdid(CSDevice* d, int input, int position)
{
    if (!d || !InRange(input, 1, 8) || !InRange(position, 0, 22))
        return;
    // Positions 0..7 become 1..8 and positions 8..22 become 257..271: position 7 gives 8, position
    // 8 gives 257.
    const int value = position < 8 ? position + 1 : position + 249;
    StoreAndQueue(*d, d->Sw_EDID[input - 1], value, &CDeviceLink::QueueOperation128, input - 1);
}

void SetOutputOn(CSDevice* d, int output, int state)
{
    if (d && InRange(output, 1, 8))
        StoreAndQueue(*d, d->Sw_Enable[output - 1], state, &CDeviceLink::QueueOperation129, output - 1);
}

void SetOutputDebugMode(CSDevice* d, int output, int state)
{
    if (d && InRange(output, 1, 8))
        StoreAndQueue(*d, d->Sw_ControlType[output - 1], state, &CDeviceLink::QueueOperation132, output - 1);
}

void SetAnalogAudioOut(CSDevice* d, int output, int state)
{
    if (d && InRange(output, 1, 8))
        StoreAndQueue(*d, d->Sw_Balance[output - 1], state, &CDeviceLink::QueueOperation130, output - 1);
}

void SetDigitalAudioOut(CSDevice* d, int output, int state)
{
    if (d && InRange(output, 1, 8))
        StoreAndQueue(*d, d->Sw_Mode[output - 1], state, &CDeviceLink::QueueOperation131, output - 1);
}

}  // namespace fz8x8g

// ---- 8x8 DSP matrix --------------------------------------------------------------------------

namespace vex8x8d {

void SetInputMode(CSDevice* d, int input, int state)
{
    if (d && InRange(input, 1, 8))
        StoreAndQueue(*d, d->Sw_OnOff[input - 1], state, &CDeviceLink::QueueOperation102, input - 1);
}

void SetOutputVideoFormat(CSDevice* d, int output, int format)
{
    if (d && InRange(output, 1, 8))
        StoreAndQueue(*d, d->Sw_OutVideoFormat[output - 1], format, &CDeviceLink::QueueOperation103, output - 1);
}

void SetOutputArc(CSDevice* d, int output, int state)
{
    if (d && InRange(output, 1, 8))
        StoreAndQueue(*d, d->Sw_OutVFormat[output - 1], state, &CDeviceLink::QueueOperation104, output - 1);
}

void SetOutputLongRange(CSDevice* d, int output, int state)
{
    if (d && InRange(output, 1, 8))
        StoreAndQueue(*d, d->Sw_ScreenSettings[output - 1], state, &CDeviceLink::QueueOperation105, output - 1);
}

// entry is a zero-based list position with no upper limit tested here; a negative one is ignored
// before the conversion.
void SetInputEdid(CSDevice* d, int input, int entry)
{
    if (!d || !InRange(input, 1, 8) || entry < 0)
        return;
    StoreAndQueue(*d, d->Sw_EDID[input - 1], EdidSourceOfEntry(entry), &CDeviceLink::QueueOperation128, input - 1);
}

int EdidSourceOfEntry(int entry)
{
    return entry >= 16 ? entry + 241 : entry >= 8 ? entry + 121 : entry + 1;
}

// Undoes EdidSourceOfEntry by testing the highest group first: 257 gives 16, 136 gives 15 and 8
// gives 7. Zero and negative sources have no entry and give -1.
int EdidEntryOfSource(int source)
{
    if (source > 256)
        return source - 241;
    if (source > 128)
        return source - 121;
    return source >= 1 ? source - 1 : -1;
}

void OnRelayClicked(CSDevice* d, int relay, int state)
{
    if (d && InRange(relay, 0, 1))
        StoreAndQueue(*d, d->Sw_Relay[relay], state, &CDeviceLink::QueueOperation111, relay);
}

namespace {

// The tables the status report fills and the link's commands read, per
// control output: the control type and the source/value of each port.
int* TypeTable(CSDevice& d, int output)
{
    // The array position is the control output, and SourceTable keeps the matching sources at the
    // same position. output must have passed IsPort, as the lookup has no check of its own.
    int* tables[] = {d.Sw_SerialIR, d.Sw_PCM, d.Sw_ControlType, d.Sw_Control1};
    return tables[output];
}

int* SourceTable(CSDevice& d, int output)
{
    // The order is the mapping: output 0 uses Sw_Control4 and output 3 uses Sw_HDBTLongRange.
    // Reordering would read and write another output's ports.
    int* tables[] = {d.Sw_Control4, d.Sw_Control3, d.Sw_Control2, d.Sw_HDBTLongRange};
    return tables[output];
}

bool IsPort(int output, int port)
{
    return InRange(output, 0, 3) && InRange(port, 0, kSwitchPorts - 1);
}

bool ShowPort(CSDevice* d, int output, int port, ControlPortRecord* shown)
{
    if (!d || !IsPort(output, port))
        return false;
    d->ControlOutputSelected = output;
    d->ControlPortSelected = port;
    if (shown)
        *shown = GetControlPort(*d, output, port);
    return true;
}

// Serves both Set New and Add New, which differ in addNew alone. The port becomes the selected one
// first, even if the pair turns out to be unchanged or the link refuses the write; in those cases
// the tables and the queue stay untouched.
void WritePort(CSDevice* d, int output, int port, int type, int value, bool addNew)
{
    if (!d || !IsPort(output, port))
        return;
    d->ControlOutputSelected = output;
    d->ControlPortSelected = port;
    int& storedType = TypeTable(*d, output)[port];
    int& storedValue = SourceTable(*d, output)[port];
    if (storedValue == value && storedType == type)
        return;
    if (!d->Link().WriteReadyOrTell(CDeviceLink::LinkWrite::Setting))
        return;
    storedValue = value;
    storedType = type;
    // Control output and port are packed into one number in steps of eight: output 2, port 5 gives
    // 21.
    const int p = port + 8 * output;
    // Type 1 uses operations 108 and 109, types other than 1 and 2 use 106 and 107, with the odd
    // number for an added entry. Type 2 has the single operation 110, so addNew makes no
    // difference to it.
    if (type == 1)
        addNew ? d->Link().QueueOperation109(p) : d->Link().QueueOperation108(p);
    else if (type == 2)
        d->Link().QueueOperation110(p);
    else
        addNew ? d->Link().QueueOperation107(p) : d->Link().QueueOperation106(p);
}

}  // namespace

ControlPortRecord GetControlPort(const CSDevice& d, int output, int port)
{
    if (!IsPort(output, port))
        return {};
    // The const is cast away because the table pickers hand out int pointers that WritePort writes
    // through; here they are just read.
    auto& m = const_cast<CSDevice&>(d);
    return {TypeTable(m, output)[port], SourceTable(m, output)[port]};
}

bool OnControlOutputSelected(CSDevice* d, int output, int port, ControlPortRecord* shown)
{
    return ShowPort(d, output, port, shown);
}

bool OnControlCurrent(CSDevice* d, int output, int port, ControlPortRecord* shown)
{
    return ShowPort(d, output, port, shown);
}

// Choosing a type changes no stored value, since the tables are written in WritePort; here just
// the link's ticks are cleared.
void OnControlTypeSelected(CSDevice* d, int /*output*/, int /*port*/, int /*type*/)
{
    if (d)
        d->Link().ClearLinkTicks();
}

void OnControlSourceSelected(CSDevice* d, int /*output*/, int /*port*/, int /*value*/)
{
    if (d)
        d->Link().ClearLinkTicks();
}

void OnControlSetNew(CSDevice* d, int output, int port, int type, int value)
{
    WritePort(d, output, port, type, value, false);
}

void OnControlAddNew(CSDevice* d, int output, int port, int type, int value)
{
    WritePort(d, output, port, type, value, true);
}

}  // namespace vex8x8d

// ---- 4x4 multiview matrix and video-wall processor ---------------------------------------

namespace {

// The OSD of entry n lives in input row n for both models; the video-wall
// processor's commands address the output ("SPO"), the multiviewer's the input.
struct OsdCommands {
    const char16_t* on;
    const char16_t* off;
    const char16_t* size;
    const char16_t* position;
};
constexpr OsdCommands kInputOsd{u"SPI %02d OSD ON\r\n", u"SPI %02d OSD OFF\r\n", u"SPI %02d OSS %d\r\n",
                                u"SPI %02d OSP %04d.%04d\r\n"};
constexpr OsdCommands kOutputOsd{u"SPO %02d OSD ON\r\n", u"SPO %02d OSD OFF\r\n", u"SPO %02d OSS %d\r\n",
                                 u"SPO %02d OSP %04d.%04d\r\n"};

IODeviceInfo* OsdRow(CSDevice* d, int n)
{
    return d && InRange(n, 1, 4) ? RowOf(d->Inputs, n - 1) : nullptr;
}

// True also covers a missing row, where nothing was sent; false means that the command found no
// route. isVW of an input row serves as the OSD switch, and any nonzero item turns it on.
bool SendOsd(CSDevice* d, int n, int item, const OsdCommands& c)
{
    IODeviceInfo* row = OsdRow(d, n);
    if (!row)
        return true;
    row->isVW = item;
    return d->Link().SendCommand(CString::Formatted(row->isVW != 0 ? c.on : c.off, n)) != 0;
}

bool SendOsdSize(CSDevice* d, int n, int size, const OsdCommands& c)
{
    IODeviceInfo* row = OsdRow(d, n);
    if (!row)
        return true;
    // The OSD size is kept in VW_ScaleHeight of the input row; in an output row
    // OnPatternTypeSelected uses the same member for the pattern.
    row->VW_ScaleHeight = size;
    return d->Link().SendCommand(CString::Formatted(c.size, n, size)) != 0;
}

bool SendOsdPosition(CSDevice* d, int n, int value, bool y, const OsdCommands& c)
{
    IODeviceInfo* row = OsdRow(d, n);
    if (!row)
        return true;
    (y ? row->VW_ScreenHeight : row->VW_ScreenWidth) = value;
    // One command carries both coordinates, so the changed one is stored first and its partner
    // comes from the row. With 100 and 50 stored for input 2 of the multiviewer, a new y of 80
    // sends SPI 02 OSP 0100.0080.
    return d->Link().SendCommand(CString::Formatted(c.position, n, row->VW_ScreenWidth, row->VW_ScreenHeight)) != 0;
}

IODeviceInfo* OutputRow(CSDevice* d, int n)
{
    return d && InRange(n, 1, 4) ? RowOf(d->Outputs, n - 1) : nullptr;
}

// Stores one edge of a source window and sends all four, the other three as last stored. The
// window of source n lives in output row n - 1, with VW_MoveLeft and VW_MoveUp as its start and
// VW_MoveRight and VW_MoveDown as its end.
void SendWindow(CSDevice* d, int source, int value, int IODeviceInfo::*field)
{
    IODeviceInfo* row = OutputRow(d, source);
    if (!row)
        return;
    row->*field = value;
    d->Link().SendCommand(CString::Formatted(u"SPM %02d XY %04d.%04d.%04d.%04d\r\n", source, row->VW_MoveLeft, row->VW_MoveUp,
                                      row->VW_MoveRight, row->VW_MoveDown));
}

}  // namespace

namespace qdr4x4 {

bool OnInputEdidSelected(CSDevice* d, int input, int item)
{
    if (!d || !InRange(input, 1, 4) || !InRange(item, 0, 15))
        return true;
    int& stored = d->Sw_EDID[input - 1];
    if (stored == item)
        return true;
    stored = item;
    // Items fall into three groups, each numbered from 1 in the command: 0..3 are H 01..04, 4..7
    // are C 01..04 and 8..15 are D 01..08. Item 9 on input 2 sends SPCEDID 02 D 02.
    if (item < 4)
        return d->Link().SendCommand(CString::Formatted(u"SPCEDID %02d H %02d\r\n", input, item + 1)) != 0;
    if (item < 8)
        return d->Link().SendCommand(CString::Formatted(u"SPCEDID %02d C %02d\r\n", input, item - 3)) != 0;
    return d->Link().SendCommand(CString::Formatted(u"SPCEDID %02d D %02d\r\n", input, item - 7)) != 0;
}

bool OnOsdSelected(CSDevice* d, int input, int item)
{
    return SendOsd(d, input, item, kInputOsd);
}

bool OnOsdSizeSelected(CSDevice* d, int input, int size)
{
    return SendOsdSize(d, input, size, kInputOsd);
}

bool OnOsdPositionXChanged(CSDevice* d, int input, int x)
{
    return SendOsdPosition(d, input, x, false, kInputOsd);
}

bool OnOsdPositionYChanged(CSDevice* d, int input, int y)
{
    return SendOsdPosition(d, input, y, true, kInputOsd);
}

bool OnPatternTypeSelected(CSDevice* d, int output, int item)
{
    IODeviceInfo* row = OutputRow(d, output);
    if (!row)
        return true;
    row->VW_ScaleHeight = item;
    return d->Link().SendCommand(CString::Formatted(u"SPO %02d PG %d\r\n", output, item)) != 0;
}

bool OnVideoFormatSelected(CSDevice* d, int output, int format)
{
    if (!d || !InRange(output, 1, 4))
        return true;
    d->Sw_OutVFormat[output - 1] = format;
    return d->Link().SendCommand(CString::Formatted(u"SPO %02d VF %02d\r\n", output, format)) != 0;
}

bool OnSerialIrSelected(CSDevice* d, int output, int direction)
{
    if (!d || !InRange(output, 1, 4))
        return true;
    d->Sw_SerialIR[output - 1] = direction;
    return d->Link().SendCommand(CString::Formatted(u"SPO %02d IRS %d\r\n", output, direction)) != 0;
}

bool OnNoSignalMessageSelected(CSDevice* d, int output, int item)
{
    if (!d || !InRange(output, 1, 4))
        return true;
    d->Sw_NOS[output - 1] = item;
    return d->Link().SendCommand(CString::Formatted(item != 0 ? u"SPO%02dNOSON\r\n" : u"SPO%02dNOSOFF\r\n", output)) != 0;
}

// The whole-screen values: [0] border line, [1..3] border red, green, blue,
// [4] screen priority, [5] audio input, [6] audio output, [7] audio delay.
void OnMvAudioOutputClicked(CSDevice* d, int check)
{
    if (!d)
        return;
    d->Sw_ScreenSettings[6] = check;
    d->Link().SendCommand(check >= 1 ? u"SPMAE\r\n" : u"SPMAD\r\n");
    Refresh(*d);
}

void OnSavePreset(CSDevice* d, int preset)
{
    if (d)
        d->Link().SendCommand(CString::Formatted(u"SPM VSS %d\r\n", preset));
}

void OnScreenModeSelected(CSDevice* d, int mode)
{
    if (!d)
        return;
    d->SelectedMode = mode;
    d->Link().SendCommand(CString::Formatted(u"SPMVSM%d\r\n", mode));
    Refresh(*d);
}

void OnMvAudioInputSelected(CSDevice* d, int input)
{
    if (!d)
        return;
    d->Sw_ScreenSettings[5] = input;
    d->Link().SendCommand(CString::Formatted(u"SPMAS%02d\r\n", input));
    Refresh(*d);
}

void OnBorderLineSelected(CSDevice* d, int pixels)
{
    if (!d)
        return;
    d->Sw_ScreenSettings[0] = pixels;
    d->Link().SendCommand(CString::Formatted(u"SPMBLW%d\r\n", pixels));
}

void OnMvAudioDelayChanged(CSDevice* d, int delay)
{
    if (!d)
        return;
    d->Sw_ScreenSettings[7] = delay;
    // The three digits tell this command from the plain SPMAD that OnMvAudioOutputClicked sends to
    // switch the audio output off. A delay of 5 goes out as SPMAD005.
    d->Link().SendCommand(CString::Formatted(u"SPMAD%03d\r\n", delay));
}

void OnSourceStartXChanged(CSDevice* d, int source, int value)
{
    SendWindow(d, source, value, &IODeviceInfo::VW_MoveLeft);
}

void OnSourceStartYChanged(CSDevice* d, int source, int value)
{
    SendWindow(d, source, value, &IODeviceInfo::VW_MoveUp);
}

void OnSourceEndXChanged(CSDevice* d, int source, int value)
{
    SendWindow(d, source, value, &IODeviceInfo::VW_MoveRight);
}

void OnSourceEndYChanged(CSDevice* d, int source, int value)
{
    SendWindow(d, source, value, &IODeviceInfo::VW_MoveDown);
}

void OnBorderColorChanged(CSDevice* d, COLORREF colour)
{
    if (!d)
        return;
    // A COLORREF holds red in its lowest byte, then green, then blue. 0x00FF8000 gives red 0,
    // green 128 and blue 255, sent as SPM BLC 000.128.255.
    const int red = static_cast<int>(colour & 0xFF);
    const int green = static_cast<int>((colour >> 8) & 0xFF);
    const int blue = static_cast<int>((colour >> 16) & 0xFF);
    d->Sw_ScreenSettings[1] = red;
    d->Sw_ScreenSettings[2] = green;
    d->Sw_ScreenSettings[3] = blue;
    d->Link().SendCommand(CString::Formatted(u"SPM BLC %03d.%03d.%03d\r\n", red, green, blue));
}

// Moves one source to a new priority and shifts those in between by one, so four distinct values
// stay distinct. From 1,2,3,4, giving source 1 priority 3 lowers 2 and 3 by one and leaves 4,
// which yields 3,1,2,4. The caller must have checked source, since it indexes before without a
// test.
SourcePriorities ReorderPriorities(const std::array<int, 4>& before, int source, int priority)
{
    SourcePriorities r;
    r.priority = before;
    const int n = source - 1;
    const int old = before[static_cast<size_t>(n)];
    for (int k = 0; k < 4; ++k) {
        if (k == n)
            continue;
        int& q = r.priority[static_cast<size_t>(k)];
        // Moving to a higher number closes the gap left behind by lowering the values up to the
        // target; otherwise the values from the target up to the old place are raised to make
        // room.
        if (old < priority) {
            if (old <= q && q <= priority)
                q -= 1;
        } else if (priority <= q && q <= old) {
            q += 1;
        }
    }
    r.priority[static_cast<size_t>(n)] = priority;
    for (int q : r.priority)
        r.code = r.code * 10 + q;
    return r;
}

bool OnSourcePrioritySelected(CSDevice* d, int source, int priority, SourcePriorities* result)
{
    if (!d || !InRange(source, 1, 4) || !InRange(priority, 1, 4) || d->Outputs.size() < 4)
        return false;
    // All four rows are fetched before the first write, so a missing row ends the call with the
    // stored order intact.
    std::array<IODeviceInfo*, 4> rows{};
    for (int k = 0; k < 4; ++k)
        if (!(rows[static_cast<size_t>(k)] = RowOf(d->Outputs, k)))
            return false;
    std::array<int, 4> before{};
    // On this model VW_Rotate of an output row is the priority of the source with the same number.
    for (int k = 0; k < 4; ++k)
        before[static_cast<size_t>(k)] = rows[static_cast<size_t>(k)]->VW_Rotate;
    const SourcePriorities r = ReorderPriorities(before, source, priority);
    for (int k = 0; k < 4; ++k)
        rows[static_cast<size_t>(k)]->VW_Rotate = r.priority[static_cast<size_t>(k)];
    d->Sw_ScreenSettings[4] = r.code;
    // The unit's command for the window priorities is not agreed yet: the
    // order is kept here and the log tells that the unit was not told.
    if (CLogLines* log = d->LinkLog())
        log->AppendLog(log->MakeLogTimestamp() +
                       CString::Formatted(u"Screen priority %04d kept; not sent to the unit\r\n", r.code));
    if (result)
        *result = r;
    return true;
}

}  // namespace qdr4x4

namespace hv4x4prok {

bool OnOsdSelected(CSDevice* d, int output, int item)
{
    return SendOsd(d, output, item, kOutputOsd);
}

bool OnOsdSizeSelected(CSDevice* d, int output, int size)
{
    return SendOsdSize(d, output, size, kOutputOsd);
}

bool OnOsdPositionXChanged(CSDevice* d, int output, int x)
{
    return SendOsdPosition(d, output, x, false, kOutputOsd);
}

bool OnOsdPositionYChanged(CSDevice* d, int output, int y)
{
    return SendOsdPosition(d, output, y, true, kOutputOsd);
}

// VW_Rotate holds the panel flip on this model; a value above 0 is sent as DU E, any other as DU
// D.
bool OnPanelFlipClicked(CSDevice* d, int output, int value)
{
    IODeviceInfo* row = OutputRow(d, output);
    if (!row)
        return true;
    row->VW_Rotate = value;
    return d->Link().SendCommand(
               CString::Formatted(row->VW_Rotate > 0 ? u"SPO %02d DU E\r\n" : u"SPO %02d DU D\r\n", output)) != 0;
}

namespace {

struct BezelSide {
    int IODeviceInfo::*field;
    const char16_t* line;
};
// The order left, top, right, bottom is shared with the values array in OnBezelApply and with the
// fixed indices in SendBezelLeft to SendBezelBottom, so these have to change together.
constexpr BezelSide kSides[] = {{&IODeviceInfo::VW_MoveLeft, u"SPO %02d VCL %02d\r\n"},
                                {&IODeviceInfo::VW_MoveUp, u"SPO %02d VCT %02d\r\n"},
                                {&IODeviceInfo::VW_MoveRight, u"SPO %02d VCR %02d\r\n"},
                                {&IODeviceInfo::VW_MoveDown, u"SPO %02d VCB %02d\r\n"}};

void SendBezel(CSDevice* d, int output, int value, const BezelSide& side)
{
    if (IODeviceInfo* row = OutputRow(d, output)) {
        row->*side.field = value;
        d->Link().SendCommand(CString::Formatted(side.line, output, value));
    }
}

}  // namespace

bool OnBezelApply(CSDevice* d, const Bezels& bezels)
{
    if (!d)
        return true;
    const std::array<int, 4>* values[] = {&bezels.left, &bezels.top, &bezels.right, &bezels.bottom};
    for (int n = 1; n <= 4; ++n)
        if (IODeviceInfo* row = RowOf(d->Outputs, n - 1))
            for (size_t s = 0; s < 4; ++s)
                row->*kSides[s].field = (*values[s])[static_cast<size_t>(n - 1)];
    // One text per side with the four outputs' lines, from the stored values;
    // all four go out even when one finds no route.
    bool sent = true;
    for (const BezelSide& side : kSides) {
        CString text;
        for (int n = 1; n <= 4; ++n) {
            const IODeviceInfo* row = RowOf(d->Outputs, n - 1);
            // A missing row still gets its line, with 0, so that each text holds four lines.
            text.AppendFormat(side.line, n, row ? row->*side.field : 0);
        }
        // SendCommand stands left of && so that an earlier failure can't skip it.
        sent = d->Link().SendCommand(text) != 0 && sent;
    }
    return sent;
}

void SendBezelLeft(CSDevice* d, int output, int value)
{
    SendBezel(d, output, value, kSides[0]);
}

void SendBezelTop(CSDevice* d, int output, int value)
{
    SendBezel(d, output, value, kSides[1]);
}

void SendBezelRight(CSDevice* d, int output, int value)
{
    SendBezel(d, output, value, kSides[2]);
}

void SendBezelBottom(CSDevice* d, int output, int value)
{
    SendBezel(d, output, value, kSides[3]);
}

}  // namespace hv4x4prok

// ---- presentation switchers ------------------------------------------------------------

namespace presentation {

void OnAutoSenseModeSelected(CSDevice* d, int mode)
{
    if (!d)
        return;
    // The link is asked before AutoSense changes, so a refused write leaves the old mode. The
    // queued operation is given no mode, hence the store before it.
    if (!d->Link().WriteReadyOrTell(CDeviceLink::LinkWrite::Setting))
        return;
    d->AutoSense = mode;
    d->Link().QueueOperation(151);
}

void OnAudioOutputSourceSelected(CSDevice* d, int source)
{
    if (!d)
        return;
    d->Sw_Audio[0] = source;
    d->Link().SendCommand(CString::Formatted(u"SPOAS%d\r", source));
}

void OnHdbtInputControlSelected(CSDevice* d, int control)
{
    if (!d)
        return;
    d->Sw_SerialIR[0] = control;
    d->Link().SendCommand(CString::Formatted(u"SPI01HBC%d\r", control));
}

void OnInputLongRangeClicked(CSDevice* d, int state)
{
    if (!d)
        return;
    d->Sw_HDBTLongRange[0] = state;
    d->Link().SendCommand(state != 0 ? u"SPI01LRM ON\r" : u"SPI01LRM OFF\r");
}

void OnOutputLongRangeClicked(CSDevice* d, int state)
{
    if (!d)
        return;
    d->Sw_HDBTLongRange[1] = state;
    // Types 26 and 27 address output 1, the others output 2; the state is kept in slot 1 either
    // way, as slot 0 belongs to the input.
    const bool firstOutput = d->DeviceType == 26 || d->DeviceType == 27;
    if (firstOutput)
        d->Link().SendCommand(state != 0 ? u"SPO01LRMON\r" : u"SPO01LRMOFF\r");
    else
        d->Link().SendCommand(state != 0 ? u"SPO02LRMON\r" : u"SPO02LRMOFF\r");
}

// Sends the choices in a fixed order: outputs, analog and digital audio, amplifier, microphone,
// camera, then the RSB command when it is due. Unchanged values are sent too. False means that a
// command found no route; what was stored before that point stays.
bool OnApplyVideoAudio(CSDevice* d, const VideoAudioChoice& c)
{
    if (!d)
        return true;
    constexpr int kPauseMs = 300;
    const int type = d->DeviceType;
    auto pause = [d] { d->Link().WaitWithEvents(kPauseMs); };
    // Each value is stored once its command went out. The first command that
    // no route takes ends the pass: what follows is neither sent nor stored.
    bool taken = true;
    // taken is tested first, so after one failure later calls return false without sending; the
    // assignment inside keeps the result for the steps that follow.
    auto send = [&](const CString& text) { return taken && (taken = d->Link().SendCommand(text) != 0); };
    auto step = [&](const CString& text, int& stored, int value) {
        if (send(text))
            stored = value;
    };

    if (type == 22 || type == 23) {
        step(c.output1 ? u"SPO ON\r" : u"SPO OFF\r", d->Sw_Enable[0], c.output1);
    } else {
        step(c.output1 ? u"SPO01ON\r" : u"SPO01OFF\r", d->Sw_Enable[0], c.output1);
        // Types 26 and 27 hide the box of output 2, and of the amplifier and
        // microphone below: each still goes out with the state the unit
        // reported, so that the group is sent whole on every type.
        step(c.output2 ? u"SPO02ON\r" : u"SPO02OFF\r", d->Sw_Enable[1], c.output2);
    }
    if (taken) {
        pause();
        step(c.analog ? u"SPOAAE\r" : u"SPOAAD\r", d->Sw_Balanced[0], c.analog);
    }
    if (taken) {
        pause();
        step(c.digital ? u"SPODAE\r" : u"SPODAD\r", d->Sw_Multiview[0], c.digital);
    }

    bool rateDue = false;
    if (taken) {
        pause();
        // The amplifier has the bit of value 2 in CamAmpControl, beside the camera's bit of value
        // 1. Switching it off at 3 leaves 1, so the camera state survives.
        if (send(c.amplifier ? u"SPOAMPON\r" : u"SPOAMPOFF\r")) {
            if (c.amplifier)
                d->CamAmpControl |= 2;
            else
                d->CamAmpControl &= ~2;
            rateDue = c.amplifier != 0;
        }
    }
    if (taken) {
        pause();
        step(c.microphone ? u"SPOMICON\r" : u"SPOMICOFF\r", d->MicControl, c.microphone);
    }
    if (taken)
        pause();

    // A negative camera number means that no camera command is sent; numbers above 7 are held at
    // 7.
    if (taken && c.camera >= 0) {
        const int selection = std::min(c.camera, 7);
        // With type 23 and SpecControl 1 the camera is just on or off. A selection of 5 then sends
        // SPO CAM ON and stores CamNumber 1; otherwise it sends SPC CAM 5 and stores 5.
        const bool oneCamera = type == 23 && d->SpecControl == 1;
        CString command;
        if (oneCamera)
            command = selection == 0 ? u"SPO CAM OFF\r" : u"SPO CAM ON\r";
        else
            command = selection == 0 ? CString(u"SPC CAM 0\r") : CString::Formatted(u"SPC CAM %d\r", selection);
        if (send(command)) {
            d->CamNumber = oneCamera ? std::min(selection, 1) : selection;
            if (selection == 0)
                d->CamAmpControl &= ~1;
            else
                d->CamAmpControl |= 1;
            // SPC RSB 3 is due when the amplifier was switched on or a numbered camera was chosen,
            // and goes out once even if both apply. In the one-camera case the camera doesn't ask
            // for it.
            rateDue = rateDue || (!oneCamera && selection != 0);
        }
    }
    if (taken && rateDue) {
        pause();
        if (send(u"SPC RSB 3\r"))
            d->RsbModeSet = 1;
    }
    Refresh(*d);
    return taken;
}

}  // namespace presentation

// ---- USB presentation switchers ----------------------------------------------------------

namespace presentationusb {

// UsbValues: [0] resolution, [1] aspect, [2] picture mode, [3] colour tone,
// [4..6] red, green, blue, [7] brightness, [8] contrast, [9] horizontal and
// [10] vertical position, [11] width, [12] phase.
void OnOutputOnClicked(CSDevice* d, int state)
{
    if (!d)
        return;
    d->Sw_Enable[0] = state;
    d->Link().SendCommand(state != 0 ? u"SPOON\r" : u"SPOOFF\r");
}

namespace {

// A scaler setting: stored once a route took its command.
bool SendScalerChoice(CSDevice& d, int& stored, int value, const CString& command)
{
    if (d.Link().SendCommand(command) == 0)
        return false;
    stored = value;
    return true;
}

}  // namespace

bool OnVgaEdidSelected(CSDevice* d, int item)
{
    // Stored as the status reading stores the unit's "DEFAULT n": n + 1.
    return !d || SendScalerChoice(*d, d->Sw_EDID[1], item + 1, CString::Formatted(u"SPVEDID%d\r", item));
}

bool OnOutputResolutionSelected(CSDevice* d, int item)
{
    return !d || SendScalerChoice(*d, d->UsbValues[0], item, CString::Formatted(u"SPVRES%d\r", item));
}

bool OnAspectRatioSelected(CSDevice* d, int item)
{
    return !d || SendScalerChoice(*d, d->UsbValues[1], item, CString::Formatted(u"SPVAR%d\r", item));
}

bool OnPictureModeSelected(CSDevice* d, int item)
{
    return !d || SendScalerChoice(*d, d->UsbValues[2], item, CString::Formatted(u"SPVPM%d\r", item));
}

bool OnApplyVideoSettings(CSDevice* d, const VideoSettingsChoice& c)
{
    if (!d)
        return true;
    constexpr int kPauseMs = 100;
    // Each value is stored once its command went out; the first command no
    // route takes ends the pass, and nothing is read back.
    auto send = [d](int& stored, int value, const CString& command) {
        if (!SendScalerChoice(*d, stored, value, command))
            return false;
        d->Link().ClearLinkTicks();
        d->Link().WaitWithEvents(kPauseMs);
        return true;
    };
    // A tone outside 0..3 is taken as no choice and skipped, while a tone that no route takes ends
    // the pass before the other settings.
    if (InRange(c.tone, 0, 3) && !send(d->UsbValues[3], c.tone, CString::Formatted(u"SPVCT%d\r", c.tone)))
        return false;
    struct Setting {
        int slot;
        const char16_t* command;
    };
    // Row k belongs to c.texts[k], so the texts must come in this order: red, green, blue,
    // brightness, contrast, horizontal and vertical position, width, phase. slot is the place in
    // UsbValues.
    static constexpr Setting kSettings[9] = {{4, u"SPVCTR%03d\r"},  {5, u"SPVCTG%03d\r"}, {6, u"SPVCTB%03d\r"},
                                             {7, u"SPVPB%03d\r"},   {8, u"SPVPC%03d\r"},  {9, u"SPVMIH%03d\r"},
                                             {10, u"SPVMIV%03d\r"}, {11, u"SPVAHS%03d\r"}, {12, u"SPVAP%03d\r"}};
    for (size_t k = 0; k < 9; ++k) {
        // An empty text leaves its setting as it is instead of sending 0. The text 42 for
        // brightness sends SPVPB042 and stores 42 in slot 7.
        if (c.texts[k].IsEmpty())
            continue;
        const int value = static_cast<int>(TextToUInt(c.texts[k]));
        if (!send(d->UsbValues[kSettings[k].slot], value, CString::Formatted(kSettings[k].command, value)))
            return false;
    }
    // Reached when no command was refused, even if there was nothing to send.
    d->Link().OpenLinkSession();
    return true;
}

}  // namespace presentationusb

// ---- wall-plate transmitter --------------------------------------------------------------

namespace qmbstx {

void OnAutoSwitchModeSelected(CSDevice* d, int mode)
{
    presentation::OnAutoSenseModeSelected(d, mode);
}

namespace {
void SendInputEdid(CSDevice* d, int input, int item)
{
    if (!d)
        return;
    // input - 1 indexes the array without a check, which holds because the callers pass 1 and 2.
    // Item 0 has its own form: on input 2 it sends SPCEDID02H01, while item 3 sends SPCEDID02D03.
    d->Sw_EDID[input - 1] = item;
    if (item == 0)
        d->Link().SendCommand(CString::Formatted(u"SPCEDID%02dH01\r", input));
    else
        d->Link().SendCommand(CString::Formatted(u"SPCEDID%02dD%02d\r", input, item));
}
}  // namespace

void OnInput1EdidSelected(CSDevice* d, int item)
{
    SendInputEdid(d, 1, item);
}

void OnInput2EdidSelected(CSDevice* d, int item)
{
    SendInputEdid(d, 2, item);
}

void OnInputSelected(CSDevice* d, int item)
{
    if (!d)
        return;
    // Items count from 0 and inputs from 1: item 1 stores 2 and sends SPO01SI02.
    d->Sw_Input[0] = item + 1;
    d->Link().SendCommand(CString::Formatted(u"SPO01SI%02d\r", item + 1));
    Refresh(*d);
}

void OnOutputOnClicked(CSDevice* d, int state)
{
    presentationusb::OnOutputOnClicked(d, state);
}

void OnDebugModeClicked(CSDevice* d, int state)
{
    if (!d)
        return;
    d->Sw_ControlType[0] = state;
    d->Link().SendCommand(state != 0 ? u"SPODBGON\r" : u"SPODBGOFF\r");
}

}  // namespace qmbstx
