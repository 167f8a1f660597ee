/*
 * Turns the current scan state into one XML text and writes it to a file named after the minute of
 * the export. OnExportNetScan asks the host for the time once and uses it for both the name and
 * the content. BuildScanReport makes a builder for that one call, which appends items to a single
 * root and then converts the finished text to bytes. The items are all siblings, so only their
 * order tells which heading a unit belongs to; moving a step in Build changes what the report
 * says.
 */
#include "scan/scanreport.h"

#include <algorithm>
#include <vector>

#include "common/addresshelpers.h"
#include "common/xmldocument.h"
#include "device/csdevice.h"
#include "platform/files.h"
#include "scan/networkscan.h"
#include "scan/scancontext.h"
#include "scan/scanfile.h"

namespace {

// Put in front as plain bytes after the conversion, so the encoding it names has to stay the one
// that ToLatin1 produces.
const char XmlDeclaration[] = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n";

enum class Family { Nx470, Nx5700 };

// The fixed texts of one AV-over-IP switcher's part of the report.
struct SwitcherSection {
    int position;  // in the switcher list
    const char16_t* header;
    const char16_t* inputs;
    const char16_t* outputs;
    const char16_t* wall;
    const char16_t* others;
    // Both slots are compared with a unit's code, so a family with a single code repeats it, as
    // {39, 39} does.
    int otherEncoders[2];  // type codes of the units listed outside the switcher
    int otherDecoders[2];
};

// The header and wall texts are format strings that receive two numbers each, so a changed text
// must keep both %d.
constexpr SwitcherSection Sections[] = {
    {1, u"Video Over NX470 Switcher %dx%d", u"NX470 Inputs (ENC)", u"NX470 Outputs (DEC)", u"NX470 Video Wall (%dx%d)",
     u"Other NX470 Devices", {37, 41}, {38, 42}},
    {2, u"Video Over NX5700 Switcher %dx%d", u"NX5700 Inputs (ENC)", u"NX5700 Outputs (DEC)",
     u"NX5700 Video Wall (%dx%d)", u"Other NX5700 Devices", {39, 39}, {40, 40}},
};

// The section picks the family and the code only separates models within the first one: 41 and 42
// give the NX370 names, any other code there the NX470 name.
CString UnitModel(const SwitcherSection& section, bool encoder, int typeCode)
{
    if (section.position == 2)
        return encoder ? u"ZV-NX5700ENC" : u"ZV-NX5700DEC";
    if (encoder)
        return typeCode == 41 ? u"ZV-NX370ENC" : u"ZV-NX470ENC";
    return typeCode == 42 ? u"ZV-NX370DEC" : u"ZV-NX470DEC";
}

// The three type tests have no code in common, so a project device is listed under one heading at
// most. A code that none of them accepts, such as 14, is left out of the project part.
bool IsSwitcherType(int t)
{
    return t == 1 || t == 2 || (t >= 5 && t <= 13) || (t >= 15 && t <= 27) || t == 33 || t == 46;
}
bool IsProcessorType(int t)
{
    return t == 3 || t == 4 || t == 29 || t == 30;
}
bool IsControllerType(int t)
{
    return t == 28 || t == 31 || t == 32 || t == 34 || t == 47;
}

struct ProjectPass {
    const char16_t* title;
    bool (*matches)(int typeCode);
};
// The order here is the order of the headings in the report. ConnectedDeviceGroup uses the same
// table, so a change to a test also moves the single-connection device.
constexpr ProjectPass ProjectPasses[] = {
    {u"Switchers", IsSwitcherType},
    {u"Processors", IsProcessorType},
    {u"Controllers", IsControllerType},
};

// Group title of the single-connection device by its type code; null: not listed.
const char16_t* ConnectedDeviceGroup(int typeCode)
{
    switch (typeCode) {
    case 37: return u"Video Over NX470 Input (ENC)";
    case 38: return u"Video Over NX470 Output (DEC)";
    case 39: return u"Video Over NX5700 Input (ENC)";
    case 40: return u"Video Over NX5700 Output (DEC)";
    case 41: return u"Video Over NX370 Input (ENC)";
    case 42: return u"Video Over NX370 Output (DEC)";
    default: break;
    }
    for (const ProjectPass& pass : ProjectPasses)
        if (pass.matches(typeCode))
            return pass.title;
    return nullptr;
}

CString Number(int value)
{
    return CString::Formatted(u"%d", value);
}

// The document in ISO-8859-1: characters above U+00FF become character
// references, so no text is cut or lost (element names are plain ASCII).
std::string ToLatin1(const CString& text)
{
    static const char hex[] = "0123456789ABCDEF";
    const std::u16string& s = text.str();
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const char32_t c = platform::ReadCodePoint(s, i);
        // XML does not allow a character reference to a surrogate, so one that comes back unpaired
        // is replaced by a question mark.
        if (platform::IsSurrogate(c)) {
            out += '?';
            continue;
        }
        // XML 1.0 has no way to write a null character, not even as a reference, so it is dropped.
        if (c == 0)
            continue;
        // ISO-8859-1 bytes equal the code points below 0x100, so U+00E9 becomes the single byte
        // E9.
        if (c < 0x100) {
            out += static_cast<char>(c);
            continue;
        }
        std::string digits;
        // Takes the lowest four bits first and inserts each digit in front: U+20AC yields C, A, 0,
        // 2 and so "20AC", written as "&#x20AC;". The value is at least 0x100 here, so the digits
        // are never empty.
        for (char32_t v = c; v; v >>= 4)
            digits.insert(digits.begin(), hex[v & 0xF]);
        out += "&#x" + digits + ";";
    }
    return out;
}

// Serves one report: Build appends to the root made in the constructor, so a second call on the
// same object would list everything twice. It keeps a reference to the context, which must outlive
// it.
class ReportBuilder {
public:
    ReportBuilder(const CScanContext& context, const CString& additionalNetwork, std::time_t when)
        : m_ctx(context), m_strAdditional(additionalNetwork), m_when(when)
    {
        m_root = m_doc.GetRoot().AddChild();
        m_root->SetName(u"RECORD");
    }

    std::string Build()
    {
        ScanHeader();
        ScannedRecords();
        // With both unit lists empty the AV-over-IP part is skipped whole, even if a switcher
        // still holds entries.
        if (!m_ctx.m_arrEncoders.empty() || !m_ctx.m_arrDecoders.empty()) {
            for (const SwitcherSection& section : Sections) {
                Switcher(section);
                OtherUnits(section);
            }
        }
        ProjectDevices();
        ConnectedDevice();
        // The conversion runs on the serialized text, so the ampersands of its character
        // references are added after the serializer has dealt with the node values.
        return XmlDeclaration + ToLatin1(m_doc.ToText(XML_WRITE_LINES));
    }

private:
    // Writes ID and TYPE first; callers append further fields to the returned node, and the order
    // of those calls is the order in the file.
    CXmlNode* Item(const CString& id, const CString& type)
    {
        CXmlNode* item = m_root->AddChild();
        item->SetName(u"ITEM");
        Field(item, u"ID", id);
        Field(item, u"TYPE", type);
        return item;
    }
    static void Field(CXmlNode* item, const char16_t* name, const CString& value)
    {
        CXmlNode* child = item->AddChild();
        child->SetName(name);
        child->SetValue(value);
    }
    void Group(const CString& title) { Item(u" ", title); }

    void UnitItem(const CSDevice& d, const CString& id, CString model, bool details)
    {
        // A negative SystemID or link state 1 marks the model: "ZV-NX470ENC" with SystemID -1 is
        // listed as "ZV-NX470ENC Boot".
        if (d.SystemID < 0 || d.GetLinkState() == 1)
            model += u" Boot";
        CXmlNode* item = Item(id, model);
        Field(item, u"IP_ADDRESS", FormatIp3Digit(d.MainIPAddress));
        Field(item, u"NAME", d.DeviceName);
        if (details)
            d.WriteScanXmlItems(item);
    }

    void ScanHeader()
    {
        const int kind = m_ctx.m_nScanType;
        // Any kind other than these two is reported as a single connection.
        const bool network = kind == SCAN_NETWORK || kind == SCAN_ADD;
        CXmlNode* item = Item(u" ", network ? u"Network Scan" : u"Single Direct Connection");
        if (network) {
            Field(item, u"IP_ADDRESS", m_ctx.m_strScannedNetwork);
            Field(item, u"ADD_ADDRESS", m_strAdditional);
        } else {
            const CSDevice* d = m_ctx.m_pConnectedDevice;
            CString address = u"Not Founed";
            if (d)
                address = d->ConnectionKind == 0 ? CString(u"USB") : d->ConnectionKind == 2 ? CString(u"RS232") : d->MainIPAddress;
            Field(item, u"IP_ADDRESS", address);
        }
        Field(item, u"NAME", CString(FormatScanDate(m_when)));
    }

    void ScannedRecords()
    {
        // The counts are stored apart from the tables, so they are limited to the table size
        // before they serve as loop bounds; a negative count becomes 0. The header prints the
        // limited values.
        const int tx = std::clamp(m_ctx.m_nTxCount, 0, static_cast<int>(m_ctx.m_txRecords.size()));
        const int rx = std::clamp(m_ctx.m_nRxCount, 0, static_cast<int>(m_ctx.m_rxRecords.size()));
        if (tx <= 0 && rx <= 0)
            return;
        CXmlNode* header = Item(u" ", u"VOIP Switcher");
        Field(header, u"IP_ADDRESS", u" ");
        Field(header, u"NAME", CString::Formatted(u"Video Over IP Switcher %dx%d", tx, rx));
        // Takes either table and reads its rows through their common part. A side without rows
        // gets no heading.
        auto records = [this](const auto& table, int count, const char16_t* group, const char16_t* type) {
            if (count <= 0)
                return;
            Group(group);
            for (int i = 0; i < count; ++i) {
                const ScannedUnitCommon& r = table[static_cast<size_t>(i)];
                CXmlNode* item = Item(Number(r.Id), type);
                Field(item, u"IP_ADDRESS", r.IpAddr);
                Field(item, u"NAME", r.Name);
            }
        };
        records(m_ctx.m_txRecords, tx, u"Inputs (TX)", u"ZV-NX2800 TX");
        records(m_ctx.m_rxRecords, rx, u"Outputs (RX)", u"ZV-NX2800 RX");
    }

    // An input or output entry: its unit when the entry is linked and a unit
    // of the list has its address, else the entry itself as "Not Found".
    void EntryItem(const SwitcherSection& section, const IODeviceInfo& entry, bool encoder, bool details)
    {
        const CSDevice* unit = nullptr;
        // An entry with Link 0 is not looked up, even if a unit has its address. Otherwise the
        // first unit with a matching address is taken, and its own SystemID is printed instead of
        // the entry's.
        if (entry.Link != 0) {
            for (const CSDevice* d : encoder ? m_ctx.m_arrEncoders : m_ctx.m_arrDecoders)
                if (d && IsSameIp(d->MainIPAddress, entry.IP)) {
                    unit = d;
                    break;
                }
        }
        if (unit) {
            UnitItem(*unit, Number(unit->SystemID), UnitModel(section, encoder, unit->DeviceType), details);
            return;
        }
        CXmlNode* item = Item(Number(entry.SysID), u"Not Found");
        Field(item, u"IP_ADDRESS", FormatIp3Digit(entry.IP));
        Field(item, u"NAME", entry.Name);
    }

    void Switcher(const SwitcherSection& section)
    {
        const CSDevice* sw = m_ctx.GetSwitcher(section.position);
        // Without inputs the outputs and video walls are left out too.
        if (!sw || sw->Inputs.empty())
            return;
        CXmlNode* header = Item(u" ", u"VOIP Switcher");
        Field(header, u"IP_ADDRESS", u" ");
        Field(header, u"NAME",
              CString::Formatted(section.header, static_cast<int>(sw->Inputs.size()), static_cast<int>(sw->Outputs.size())));
        Group(section.inputs);
        for (const auto& entry : sw->Inputs)
            if (entry)
                EntryItem(section, *entry, true, true);
        if (sw->Outputs.empty())
            return;
        Group(section.outputs);
        for (const auto& entry : sw->Outputs)
            if (entry)
                EntryItem(section, *entry, false, true);
        VideoWalls(section, *sw);
    }

    // The outputs again, wall by wall: each wall's header before its first
    // output; outputs before a wall are listed without one, outputs after
    // the last wall's last output are not listed.
    void VideoWalls(const SwitcherSection& section, const CSDevice& sw)
    {
        // Null walls are removed first, so that the index below steps through real walls only.
        std::vector<const VideoWallInfo*> walls;
        for (const auto& w : sw.VideoWalls)
            if (w)
                walls.push_back(w.get());
        if (walls.empty())
            return;
        // Walks outputs and walls forward together, one wall at a time, so it relies on walls that
        // do not overlap and come in ascending order of MainFirst. A 2x2 wall with MainFirst 3
        // ends before 7: outputs 1 and 2 come without a header, the header precedes output 3, and
        // after output 6 the next wall becomes current.
        size_t current = 0;
        bool headerWritten = false;
        for (size_t i = 0; i < sw.Outputs.size() && current < walls.size(); ++i) {
            const VideoWallInfo& wall = *walls[current];
            // MainFirst counts outputs from 1 while the list index starts at 0. The wide type
            // keeps the size product and the sum from overflowing an int.
            const long long number = static_cast<long long>(i) + 1;
            const long long first = wall.MainFirst;
            const long long end = first + static_cast<long long>(wall.MainHor) * wall.MainVer;
            if (number >= first && number < end && !headerWritten) {
                CXmlNode* header = Item(u" ", CString::Formatted(section.wall, wall.MainHor, wall.MainVer));
                Field(header, u"NAME", wall.Name);
                headerWritten = true;
            }
            if (sw.Outputs[i])
                EntryItem(section, *sw.Outputs[i], false, false);
            // Checked even when the output slot is null, so an empty last slot still closes the
            // wall.
            if (number == end - 1) {
                ++current;
                headerWritten = false;
            }
        }
    }

    void OtherUnits(const SwitcherSection& section)
    {
        // Skips units with the switcher member flag, leaving those outside the switcher. The array
        // reference makes a type list of another length fail to compile.
        auto collect = [](const std::vector<CSDevice*>& list, const int (&types)[2]) {
            std::vector<const CSDevice*> out;
            for (const CSDevice* d : list)
                if (d && (d->DeviceType == types[0] || d->DeviceType == types[1]) &&
                    !(d->Flags & DEVICE_FLAG_SWITCHER_MEMBER))
                    out.push_back(d);
            return out;
        };
        const auto encoders = collect(m_ctx.m_arrEncoders, section.otherEncoders);
        const auto decoders = collect(m_ctx.m_arrDecoders, section.otherDecoders);
        if (encoders.empty() && decoders.empty())
            return;
        Group(section.others);
        if (!encoders.empty()) {
            Group(section.inputs);
            for (const CSDevice* d : encoders)
                UnitItem(*d, Number(d->SystemID), UnitModel(section, true, d->DeviceType), true);
        }
        if (!decoders.empty()) {
            Group(section.outputs);
            for (const CSDevice* d : decoders)
                UnitItem(*d, Number(d->SystemID), UnitModel(section, false, d->DeviceType), true);
        }
    }

    void ProjectDevices()
    {
        // Goes through the product list once per heading, so devices are grouped by kind and keep
        // their list order within a group. The heading waits for the first match, which leaves no
        // empty groups.
        for (const ProjectPass& pass : ProjectPasses) {
            bool first = true;
            for (const CSDevice* d : m_ctx.m_arrProducts) {
                if (!d || !pass.matches(d->DeviceType))
                    continue;
                if (first)
                    Group(pass.title);
                first = false;
                UnitItem(*d, u" ", d->ModelName, true);
            }
        }
    }

    void ConnectedDevice()
    {
        const CSDevice* d = m_ctx.m_pConnectedDevice;
        // Depends on the numeric order of the scan kinds: the device is listed only for kinds
        // above SCAN_NETWORK.
        if (!d || m_ctx.m_nScanType <= SCAN_NETWORK)
            return;
        const char16_t* group = ConnectedDeviceGroup(d->DeviceType);
        if (!group)
            return;
        Group(group);
        const bool avoip = IsEncoderType(d->DeviceType) || IsDecoderType(d->DeviceType);
        UnitItem(*d, avoip ? Number(d->SystemID) : CString(u" "), d->ModelName, true);
    }

    const CScanContext& m_ctx;
    CString m_strAdditional;
    std::time_t m_when;
    CXmlDocument m_doc;
    CXmlNode* m_root = nullptr;
};

}  // namespace

CString ScanReportFileName(std::time_t when)
{
    std::tm local{};
    localtime_r(&when, &local);
    // tm_year counts from 1900 and tm_mon from 0, so a tm_mon of 2 prints as "03".
    return CString::Formatted(u"Scan %d.%02d.%02d@%02d_%02d.xml", local.tm_year + 1900, local.tm_mon + 1,
                              local.tm_mday, local.tm_hour, local.tm_min);
}

std::string CScanReport::BuildScanReport(std::time_t when) const
{
    return ReportBuilder(m_ctx, m_netScan.GetAdditionalNetwork(), when).Build();
}

bool CScanReport::OnExportNetScan()
{
    const std::time_t when = m_host.GetExportTime();
    const CString name = ScanReportFileName(when);
    const std::string text = BuildScanReport(when);
    CString folder = m_strFolder;
    // Adds the separator only when it is missing. An empty folder stays empty, and the file then
    // goes to the working directory.
    if (!folder.IsEmpty() && folder.Right(1) != u"/")
        folder += u"/";
    if (!folder.IsEmpty())
        platform::CreateFolders(folder);
    if (platform::WriteWholeFile(folder + name, text))
        return true;
    m_log.AppendLog(m_log.MakeLogTimestamp() + u"Error: scan report \"" + name + u"\" could not be written.\r\n");
    return false;
}
