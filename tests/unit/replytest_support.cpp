/*
 * Supports tests that feed stored device replies to a CSDevice and check which fields change.
 * LoadReply supplies the text of a reply, MakeDevice a device to apply it to, and Snapshot turns
 * the device's state into lines of the form name=value through Writer. A test takes one snapshot
 * before the reply and one after it, and ChangedNames lists the names whose lines differ. The line
 * format is therefore shared: what Writer puts out, ChangedNames has to be able to split again.
 */
#include "tests/support/replytest_support.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace replytest {

namespace {

// The slash at the end is needed, because LoadReply appends the file name directly.
std::string FixtureDir()
{
    return std::string(ZV_SOURCE_DIR) + "/tests/fixtures/replies/";
}

// Collects the snapshot as text, one line for each value. The names serve as keys in ChangedNames,
// so two values written under the same name would hide one another.
class Writer {
public:
    void Add(const std::string& name, int v) { m_out << name << '=' << v << '\n'; }
    // The stream's default precision is six significant digits: 0.1234567 is written as 0.123457,
    // and two values that differ only beyond that give the same line.
    void Add(const std::string& name, float v) { m_out << name << '=' << v << '\n'; }
    // The quotes keep an empty text visible as "" and set the text "5" apart from the number 5.
    void Add(const std::string& name, const CString& v) { m_out << name << "=\"" << v.ToUtf8() << "\"\n"; }
    // Taking the array by reference lets the compiler deduce N, so the full length is written
    // whatever it is. An array of two under the name X gives the lines X[0] and X[1].
    template <size_t N>
    void Add(const std::string& name, const int (&v)[N])
    {
        for (size_t i = 0; i < N; ++i)
            Add(name + "[" + std::to_string(i) + "]", v[i]);
    }
    void Row(const std::string& p, const IODeviceInfo& r)
    {
        Add(p + ".Name", r.Name);
        Add(p + ".IP", r.IP);
        Add(p + ".MAC", r.MAC);
        // These values are named by their position, not by their field: Index is .v0, Input is .v1
        // and Volume is .v4. A new field belongs at the end, since one put in the middle renames
        // those after it and changes the names that ChangedNames reports.
        const int values[] = {r.Index, r.Input, r.SysID, r.Link, r.Volume, r.Balance, r.Bass, r.Middle, r.Treble,
                              r.LipSync, r.Mute, r.LinkStatus, r.VType, r.AType, r.AFormat, r.Mono, r.HPD, r.HDCP,
                              r.Enable, r.Debug, r.AudInput, r.USBInput, r.isVW, r.VW_ID, r.VW_MainHor,
                              r.VW_MainVer, r.VW_MainPos, r.VW_SubHor, r.VW_SubVer, r.VW_SubPos, r.VW_BezelWidth,
                              r.VW_BezelHeight, r.VW_ScreenWidth, r.VW_ScreenHeight, r.VW_ScaleWidth,
                              r.VW_ScaleHeight, r.VW_MoveLeft, r.VW_MoveRight, r.VW_MoveUp, r.VW_MoveDown,
                              r.VW_Rotate, r.VW_Resolution, r.MosaicType, r.Local_In, r.AutoVSwitch, r.CtrlDisp};
        for (size_t i = 0; i < std::size(values); ++i)
            Add(p + ".v" + std::to_string(i), values[i]);
    }
    std::string Text() const { return m_out.str(); }

private:
    std::ostringstream m_out;
};

}  // namespace

// Returns the reply with CR LF line ends, however the file is stored, so a checkout that converts
// line ends does not change the input of a test. A file that cannot be opened reads as no bytes at
// all, without an error here.
CString LoadReply(const std::string& name)
{
    // Binary mode keeps the bytes as they are in the file, so that the loop below alone decides
    // about line ends.
    std::ifstream in(FixtureDir() + name, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string crlf;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Adds a CR only where it is missing: "a\nb" becomes "a\r\nb", while "a\r\nb" stays as it
        // is. The test for i == 0 keeps a line feed at the very start from looking at the byte
        // before the text.
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            crlf += '\r';
        crlf += bytes[i];
    }
    return CString::FromUtf8(crlf);
}

// Returns bare file names, which can be passed to LoadReply as they are. If the folder does not
// exist, the directory iterator throws.
std::vector<std::string> AllReplyNames()
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(FixtureDir()))
        if (e.path().extension() == ".txt")
            names.push_back(e.path().filename().string());
    // The order of a directory listing is unspecified; sorting gives the same order on each
    // machine.
    std::sort(names.begin(), names.end());
    return names;
}

// The announced counts (NumInputs, NumOutputs) and the rows really created are set apart, so a
// test can build a device that reports eight inputs but holds no row yet. Fields not set here keep
// what the CSDevice constructor gives them.
std::unique_ptr<CSDevice> MakeDevice(const DeviceSetup& s)
{
    auto d = std::make_unique<CSDevice>();
    d->DeviceType = s.type;
    d->SpecControl = s.spec;
    d->MainVersionNumber = s.version;
    d->NumInputs = s.inputs;
    d->NumOutputs = s.outputs;
    // The names count from 1 and the rows from 0: with inputRows 2, Inputs[0] is "Input 1" and
    // Inputs[1] is "Input 2".
    for (int i = 1; i <= s.inputRows; ++i) {
        d->Inputs.push_back(std::make_unique<IODeviceInfo>());
        d->Inputs.back()->Name.Format(u"Input %d", i);
    }
    for (int i = 1; i <= s.outputRows; ++i) {
        d->Outputs.push_back(std::make_unique<IODeviceInfo>());
        d->Outputs.back()->Name.Format(u"Output %d", i);
    }
    return d;
}

// Writes the fields named here and no others, so a field added to CSDevice must be added here too
// before ChangedNames can report a change of it. The device is only read.
std::string Snapshot(const CSDevice& d)
{
    Writer w;
    w.Add("DeviceType", d.DeviceType);
    w.Add("SpecControl", d.SpecControl);
    w.Add("ModelName", d.ModelName);
    w.Add("DeviceName", d.DeviceName);
    w.Add("NewDeviceName", d.NewDeviceName);
    w.Add("MainVersion", d.MainVersion);
    w.Add("VideoVersion", d.VideoVersion);
    w.Add("BootVersion", d.BootVersion);
    w.Add("ReleaseDate", d.ReleaseDate);
    w.Add("MainVersionNumber", d.MainVersionNumber);
    w.Add("BootVersionNumber", d.BootVersionNumber);
    w.Add("MainMAC", d.MainMAC);
    w.Add("NewMainMAC", d.NewMainMAC);
    w.Add("SwitchMAC", d.SwitchMAC);
    w.Add("VideoMAC", d.VideoMAC);
    w.Add("NewVideoMAC", d.NewVideoMAC);
    w.Add("MainIPAddress", d.MainIPAddress);
    w.Add("NewMainIPAddress", d.NewMainIPAddress);
    w.Add("MainIPMask", d.MainIPMask);
    w.Add("NewMainIPMask", d.NewMainIPMask);
    w.Add("MainIPGateway", d.MainIPGateway);
    w.Add("NewMainIPGateway", d.NewMainIPGateway);
    w.Add("MainIPPort", d.MainIPPort);
    w.Add("NewMainIPPort", d.NewMainIPPort);
    w.Add("NdValue", d.NdValue);
    w.Add("NewNdValue", d.NewNdValue);
    w.Add("VideoValid", d.VideoValid);
    w.Add("NewVideoValid", d.NewVideoValid);
    w.Add("VideoIPAddress", d.VideoIPAddress);
    w.Add("NewVideoIPAddress", d.NewVideoIPAddress);
    w.Add("VideoIPMask", d.VideoIPMask);
    w.Add("NewVideoIPMask", d.NewVideoIPMask);
    w.Add("VideoIPGateway", d.VideoIPGateway);
    w.Add("NewVideoIPGateway", d.NewVideoIPGateway);
    w.Add("SystemID", d.SystemID);
    w.Add("NewSystemID", d.NewSystemID);
    w.Add("ExpInputsNum", d.ExpInputsNum);
    w.Add("ExpOutputsNum", d.ExpOutputsNum);
    w.Add("ExpDevicesNum", d.ExpDevicesNum);
    w.Add("NewExpInputsNum", d.NewExpInputsNum);
    w.Add("NewExpOutputsNum", d.NewExpOutputsNum);
    w.Add("NewExpDevicesNum", d.NewExpDevicesNum);
    w.Add("Control_Mode", d.Control_Mode);
    w.Add("NewControl_Mode", d.NewControl_Mode);
    w.Add("MMS_Mode", d.MMS_Mode);
    w.Add("MMS_Mode2", d.MMS_Mode2);
    w.Add("AvStatusSeen", d.AvStatusSeen);
    w.Add("GuiOption", d.GuiOption);
    w.Add("SelectedMode", d.SelectedMode);
    w.Add("MatrixControlValues", d.MatrixControlValues);
    w.Add("DumpWork", d.DumpWork);
    w.Add("NumInputs", d.NumInputs);
    w.Add("NumOutputs", d.NumOutputs);
    w.Add("FirstRowNumber", d.FirstRowNumber);
    w.Add("Modified", d.Modified);
    w.Add("SwitchFilePath", d.SwitchFilePath);
    w.Add("CamAmpControl", d.CamAmpControl);
    w.Add("CamNumber", d.CamNumber);
    w.Add("MicControl", d.MicControl);
    w.Add("AutoSense", d.AutoSense);
    w.Add("LT_Dev_IPAddress", d.LT_Dev_IPAddress);
    w.Add("LT_PJLink_IPAddress", d.LT_PJLink_IPAddress);
    w.Add("LT_Text", d.LT_Text);
    w.Add("LT_Dev_TypeName", d.LT_Dev_TypeName);
    // Written by position like the values in Writer::Row: LT.0 is LT_Dev_Type and LT.14 is
    // JB8_OnOff. Append new fields at the end to keep the names stable.
    const int lt[] = {d.LT_Dev_Type, d.LT_Dev_Delay, d.LT_AutoSwitch, d.LT_AutoOnOff, d.LT_AutoUpDow,
                      d.LT_IRtoRS, d.LT_SensorTarget, d.LT_SensorValue, d.LT_HB_Type, d.LT_HB_Execute,
                      d.LT_HB_Port, d.LT_Cam_Control, d.LT_Amp_Control, d.LT_Control_Type, d.JB8_OnOff};
    for (size_t i = 0; i < std::size(lt); ++i)
        w.Add("LT." + std::to_string(i), lt[i]);
    w.Add("LT_Display_Type", d.LT_Display_Type);
    w.Add("LT_Display_Delay", d.LT_Display_Delay);
    w.Add("LT_Display_Power", d.LT_Display_Power);
    w.Add("LT_PortValues", d.LT_PortValues);
    w.Add("LT_Output_Input", d.LT_Output_Input);
    w.Add("JB8Button_Input", d.JB8Button_Input);
    w.Add("Cam_Values", d.Cam_Values);
    w.Add("Cam_Text1", d.Cam_Text1);
    w.Add("Cam_Text2", d.Cam_Text2);
    // The bound is a literal and not taken from the array, so it has to follow if the array's
    // length changes.
    for (int i = 0; i < 8; ++i)
        w.Add("Cam_Texts[" + std::to_string(i) + "]", d.Cam_Texts[i]);
    w.Add("CamWorkTexts[0]", d.CamWorkTexts[0]);
    w.Add("CamWorkTexts[1]", d.CamWorkTexts[1]);
    for (int i = 0; i < 16; ++i) {
        w.Add("Btn_Name[" + std::to_string(i) + "]", d.Btn_Name[i]);
        w.Add("Btn_LED[" + std::to_string(i) + "]", d.Btn_LED[i]);
    }
    w.Add("UsbValues", d.UsbValues);
    w.Add("Sw_Mode", d.Sw_Mode);
    w.Add("Sw_Input", d.Sw_Input);
    w.Add("Sw_Audio", d.Sw_Audio);
    w.Add("Sw_TypeSource", d.Sw_TypeSource);
    w.Add("Sw_Spare", d.Sw_Spare);
    w.Add("Sw_InLink", d.Sw_InLink);
    w.Add("Sw_OutLink", d.Sw_OutLink);
    w.Add("Sw_Balanced", d.Sw_Balanced);
    w.Add("Sw_Multiview", d.Sw_Multiview);
    w.Add("Sw_OnOff", d.Sw_OnOff);
    w.Add("Sw_InVFormat", d.Sw_InVFormat);
    w.Add("Sw_OutVFormat", d.Sw_OutVFormat);
    w.Add("Sw_ScreenSettings", d.Sw_ScreenSettings);
    w.Add("Sw_OutMute", d.Sw_OutMute);
    w.Add("Sw_NOS", d.Sw_NOS);
    w.Add("Sw_EDID", d.Sw_EDID);
    w.Add("Sw_ControlType", d.Sw_ControlType);
    w.Add("Sw_Control1", d.Sw_Control1);
    w.Add("Sw_PCM", d.Sw_PCM);
    w.Add("Sw_SerialIR", d.Sw_SerialIR);
    w.Add("Sw_Control2", d.Sw_Control2);
    w.Add("Sw_HDBTLongRange", d.Sw_HDBTLongRange);
    w.Add("Sw_Control3", d.Sw_Control3);
    w.Add("Sw_Control4", d.Sw_Control4);
    w.Add("Sw_Relay", d.Sw_Relay);
    w.Add("Sw_Volume", d.Sw_Volume);
    w.Add("Sw_Balance", d.Sw_Balance);
    w.Add("Sw_Bass", d.Sw_Bass);
    w.Add("Sw_Middle", d.Sw_Middle);
    w.Add("Sw_Treble", d.Sw_Treble);
    w.Add("Sw_LipSync", d.Sw_LipSync);
    w.Add("Sw_Mute", d.Sw_Mute);
    w.Add("Sw_Enable", d.Sw_Enable);
    w.Add("Out_CEC_On", d.Out_CEC_On);
    w.Add("Out_CEC_Mute", d.Out_CEC_Mute);
    w.Add("Out_CEC_AVMute", d.Out_CEC_AVMute);
    w.Add("Main_APIPort", d.Main_APIPort);
    w.Add("NewMain_APIPort", d.NewMain_APIPort);
    // One group of lines for each port, told apart by the prefix: P0.APIMode up to P3.NewTxGID.
    for (int n = 0; n < 4; ++n) {
        std::string p = "P" + std::to_string(n) + ".";
        w.Add(p + "APIMode", d.APIMode[n]);
        w.Add(p + "NewAPIMode", d.NewAPIMode[n]);
        w.Add(p + "PortMode", d.PortMode[n]);
        w.Add(p + "NewPortMode", d.NewPortMode[n]);
        w.Add(p + "Level", d.Level[n]);
        w.Add(p + "NewLevel", d.NewLevel[n]);
        w.Add(p + "RSBaudrate", d.RSBaudrate[n]);
        w.Add(p + "NewRSBaudrate", d.NewRSBaudrate[n]);
        w.Add(p + "RSLength", d.RSLength[n]);
        w.Add(p + "NewRSLength", d.NewRSLength[n]);
        w.Add(p + "RSParity", d.RSParity[n]);
        w.Add(p + "NewRSParity", d.NewRSParity[n]);
        w.Add(p + "RSStop", d.RSStop[n]);
        w.Add(p + "NewRSStop", d.NewRSStop[n]);
        w.Add(p + "IRType", d.IRType[n]);
        w.Add(p + "NewIRType", d.NewIRType[n]);
        w.Add(p + "APIPort", d.APIPort[n]);
        w.Add(p + "NewAPIPort", d.NewAPIPort[n]);
        w.Add(p + "RxGID", d.RxGID[n]);
        w.Add(p + "NewRxGID", d.NewRxGID[n]);
        w.Add(p + "TxGID", d.TxGID[n]);
        w.Add(p + "NewTxGID", d.NewTxGID[n]);
    }
    // The size has its own line, so adding or removing a row shows even when the row itself is
    // null. A null row gets no lines of its own but still counts in the size.
    w.Add("Inputs.size", static_cast<int>(d.Inputs.size()));
    for (size_t i = 0; i < d.Inputs.size(); ++i)
        if (d.Inputs[i])
            w.Row("Inputs[" + std::to_string(i) + "]", *d.Inputs[i]);
    w.Add("Outputs.size", static_cast<int>(d.Outputs.size()));
    for (size_t i = 0; i < d.Outputs.size(); ++i)
        if (d.Outputs[i])
            w.Row("Outputs[" + std::to_string(i) + "]", *d.Outputs[i]);
    w.Row("OwnIo", d.OwnIo);
    w.Add("VideoWalls.size", static_cast<int>(d.VideoWalls.size()));
    for (size_t i = 0; i < d.VideoWalls.size(); ++i) {
        const VideoWallInfo& v = *d.VideoWalls[i];
        std::string p = "VideoWalls[" + std::to_string(i) + "].";
        w.Add(p + "Name", v.Name);
        w.Add(p + "ID", v.ID);
        w.Add(p + "MainHor", v.MainHor);
        w.Add(p + "MainVer", v.MainVer);
        w.Add(p + "MainFirst", v.MainFirst);
        w.Add(p + "MosaicType", v.MosaicType);
        w.Add(p + "EnableFlags", v.EnableFlags);
        w.Add(p + "Values", v.Values);
        for (int k = 0; k < 8; ++k) {
            const VideoWallWindow& win = v.Windows[k];
            // The window's values are numbered in this order: VideoWalls[0].Win2[1] is the Source
            // of the third window of the first wall, and index 6 is Alpha.
            const int wv[] = {win.Number, win.Source, win.Width, win.Height, win.Layer, win.Enable, win.Alpha};
            w.Add(p + "Win" + std::to_string(k), wv);
        }
    }
    return w.Text();
}

// Compares two snapshots by name, so the order of their lines does not matter. With "A=1, B=2"
// before and "A=1, B=3, C=4" after, on separate lines, the result is B and C. Equal snapshots give
// an empty list.
std::vector<std::string> ChangedNames(const std::string& before, const std::string& after)
{
    auto parse = [](const std::string& text) {
        std::map<std::string, std::string> m;
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            // Splits at the first '=', so a value that contains the sign itself stays whole:
            // LT_Text="a=b" has the name LT_Text.
            size_t eq = line.find('=');
            // A line without '=', such as the rest of a text that holds a line break, has eq ==
            // npos. Then eq + 1 wraps to 0, and the whole line becomes both name and value.
            m[line.substr(0, eq)] = line.substr(eq + 1);
        }
        return m;
    };
    auto a = parse(before);
    auto b = parse(after);
    std::vector<std::string> changed;
    // Names come out in the map's text order, in which Inputs[10] stands before Inputs[2].
    // Expected lists have to use that order too.
    for (const auto& [k, v] : b) {
        auto it = a.find(k);
        if (it == a.end() || it->second != v)
            changed.push_back(k);
    }
    // Names that exist only in the earlier snapshot, such as those of a removed row, follow after
    // the others, so the list as a whole is not sorted.
    for (const auto& [k, v] : a)
        if (!b.count(k))
            changed.push_back(k);
    return changed;
}

}  // namespace replytest
