// A unit's configuration collected into its record: the unit's MAC address
// ("(GetMacAddr)"), then what it has stored, read with the "SRP" exchange
// (device/srpexchange.h) — main settings, its stored switch table and, for a
// decoder, its video wall. The values are kept instead of compared; a
// switcher given with the unit is compared with the collected tables and the
// differences are noted in Flags (0x100 sizes, 0x200 addresses, 0x400 names).
//
// For the collecting dialog (CDialogAllSwReading) the unit connects over its
// TCP link (or the serial/USB link it has open), its controller session opens
// with pending action 8 and reads the unit's configuration, ending with
// operation 154, the collection. The dialog hears exactly one ending: the
// collection's success report, or the time-out report when the link could
// not be made or the session ran out of time (DeviceController::EndSession) —
// a collection that failed leaves the dialog to that time-out. The dialog is
// unbound before it is called, so no later step can reach it again.
#include <string>

#include "comm/mc_controller.h"
#include "common/addresshelpers.h"
#include "comm/configchecktargets.h"
#include "device/csdevicerecord.h"
#include "device/devicelink.h"
#include "device/unit.h"
#include "device/unitconfiguration.h"
#include "device/csdeviceneighbours.h"
#include "device/srpexchange.h"
#include "device/svwpacket.h"
#include "comm/scanprogress.h"

namespace {

// Poll ticks of the configuration session before it times out.
constexpr int CONFIG_READ_TICKS = 300;
constexpr int TCP_OPEN_PAUSE_MS = 50;
constexpr double TCP_POLL_SECONDS = 0.01;

}  // namespace

void CUnitConfiguration::ConnectForConfigRead(CAllSwReadingTarget* reading)
{
    m_record.ReadingDialog = reading;
    if (!reading)
        return;
    if (!m_record.Controller)
        m_record.Controller = new DeviceController(&m_unit.LinkUnit(), m_record.DeviceType);
    // An earlier session may have left the link's type code cleared for a
    // fresh identification; the read is chosen by the unit's kind.
    m_record.Controller->TypeCode = m_record.DeviceType;
    if (m_record.Owner)
        m_record.Owner->Devices().SetCurrentDevice(&m_unit.Device());
    m_record.UsbSessionPurpose = 0;
    m_record.SessionMode = 1;
    ConfigTimeoutTicks = CONFIG_READ_TICKS;
    if (!m_unit.Link().ConnectTcp()) {
        if (m_record.Owner) {
            m_record.Owner->Log().LogTimed(u"Can't connect to Device for collecting configuration info.\r\n");
            m_record.Owner->Devices().SetCurrentDevice(nullptr);
        }
        m_record.ReadingDialog = nullptr;
        reading->OnReadTimeout();
        reading->ReadNextUnit();
        return;
    }
    DeviceUi().Wait(TCP_OPEN_PAUSE_MS);
    m_unit.Link().StartPollTimer(TCP_POLL_SECONDS);
    m_record.Controller->OpenSession(SESSION_SRP_SECOND_FORM);
}

namespace {

constexpr unsigned BIT_SYSTEM_ID = 0x1;
constexpr unsigned BIT_MAIN_MODE = 0x2;
constexpr unsigned BIT_SMP_CHECKSUM = 0x8;
constexpr unsigned BIT_SCP_CHECKSUM = 0x80;
constexpr unsigned BIT_SWB_CHECKSUM = 0x800;
constexpr unsigned BIT_SWI_CHECKSUM = 0x8000;
constexpr unsigned BIT_ENTRY_ID = 0x10000;
constexpr unsigned BIT_SWO_CHECKSUM = 0x80000;
constexpr unsigned BIT_SVW_CHECKSUM = 0x800000;
// A reply record that did not arrive: the unit is not counted as collected
// when part of what it stored is missing.
constexpr unsigned BIT_RECORD_MISSING = 0x1000000;

constexpr int FLAG_TABLE_SIZES = 0x100;
constexpr int FLAG_TABLE_ADDRESSES = 0x200;
constexpr int FLAG_TABLE_NAMES = 0x400;
constexpr int FLAG_TABLE_MASK = 0x700;

constexpr int NX5700_ENCODER = 39;
constexpr int NX5700_DECODER = 40;
constexpr int NAMES_IN_PLACE_FIRMWARE = 10600;
constexpr int MOSAIC_ID_OFFSET = 100;
constexpr int OUTPUT_IS_WALL = 1;
constexpr int OUTPUT_IS_MOSAIC = 2;

constexpr int START_PAUSE_MS = 1000;
constexpr int REQUEST_PAUSE_MS = 1000;
constexpr int SUCCESS_PAUSE_MS = 100;
constexpr int MAC_POLLS = 200;
constexpr int MAC_MIN_PENDING = 14;
constexpr int MAC_MIN_ANSWER = 13;
constexpr int MAC_REST = 12;  // eleven digits and ')'

// The SVW table's entries from the single byte 4 on (see unitconfiguration_check.cpp).
constexpr int SVW_TABLE_STORED_FROM = 3;

using Table = std::vector<std::unique_ptr<IODeviceInfo>>;

// The answer to "(GetMacAddr)": "(" + twelve hex digits + ")"; the unit's
// echo "(GetMacAddr)" is passed over. True with the MAC text set; false when
// fewer than 13 bytes of an answer came (the rest is dropped then).
bool ReadMacAnswer(SrpReplySource& source, CString& mac, bool& complete)
{
    complete = false;
    int count = 0;
    BYTE first = 0;
    bool begun = false;
    for (int poll = 0; poll < MAC_POLLS && !begun; ++poll) {
        count = source.Pending();
        if (count >= MAC_MIN_PENDING) {
            while (count > 0) {
                BYTE b = 0;
                if (!source.Read(b)) {
                    count = 0;
                    break;
                }
                if (b != '(') {
                    --count;
                    continue;
                }
                if (!source.Read(first)) {
                    count = 0;
                    break;
                }
                if (first == 'G') {
                    count -= 2;
                    continue;
                }
                begun = true;
                break;
            }
        }
        if (!begun)
            DeviceUi().Wait(SRP_POLL_MS);
    }
    if (count < MAC_MIN_ANSWER) {
        BYTE b = 0;
        for (int i = 0; i < count - 2 && source.Read(b); ++i) {
        }
        return false;
    }
    BYTE rest[MAC_REST] = {};
    for (int i = 0; i < MAC_REST; ++i)
        if (!source.Read(rest[i]))
            return true;
    if (rest[MAC_REST - 1] != ')')
        return true;
    std::string digits(1, static_cast<char>(first));
    digits.append(reinterpret_cast<const char*>(rest), MAC_REST - 1);
    std::string text;
    for (size_t i = 0; i < digits.size(); i += 2) {
        if (i > 0)
            text.push_back(':');
        text.append(digits, i, 2);
    }
    mac = CString::FromLatin1(text);
    complete = true;
    return true;
}

// Entry `index` of a table, made when the table has at most `index` entries
// (one is appended) or an empty slot there; null when it still has none.
IODeviceInfo* EntryToFill(Table& table, int index, int newId, int newSysId)
{
    if (static_cast<int>(table.size()) <= index) {
        auto entry = std::make_unique<IODeviceInfo>();
        entry->Input = newId;
        entry->SysID = newSysId;
        table.push_back(std::move(entry));
    }
    if (static_cast<int>(table.size()) <= index)
        return nullptr;
    auto& slot = table[static_cast<size_t>(index)];
    if (!slot) {
        slot = std::make_unique<IODeviceInfo>();
        slot->Input = newId;
        slot->SysID = newSysId;
    }
    return slot.get();
}

IODeviceInfo* HeldEntry(Table& table, int index, int count)
{
    if (index < 0 || index >= count || index >= static_cast<int>(table.size()))
        return nullptr;
    return table[static_cast<size_t>(index)].get();
}

// The as-read name of the first unit of `units` at `host`, or `name` when none.
CString NameOfUnitAt(const std::vector<CUnit*>& units, const CString& host, const CString& name)
{
    for (const CUnit* unit : units)
        if (unit && IsSameIp(unit->Record().MainIPAddress, host))
            return unit->Record().DeviceName;
    return name;
}

// The NX5700 units below 1.6.0 report every name of their tables one place
// late: each entry takes its successor's name; the last input takes the first
// output's, the last output (and the last input without outputs) is named by
// its number or by the found unit at its address.
void RepairLateNames(CSDeviceRecord& unit, const std::vector<CUnit*>& encoders, const std::vector<CUnit*>& decoders)
{
    const int inputs = unit.NumInputs;
    const int outputs = unit.NumOutputs;
    for (int i = 0; i < inputs; ++i) {
        IODeviceInfo* entry = HeldEntry(unit.Inputs, i, inputs);
        if (!entry)
            continue;
        if (i + 1 < inputs) {
            if (const IODeviceInfo* next = HeldEntry(unit.Inputs, i + 1, inputs))
                entry->Name = next->Name;
        } else if (outputs > 0) {
            if (const IODeviceInfo* first = HeldEntry(unit.Outputs, 0, outputs))
                entry->Name = first->Name;
        } else {
            entry->Name = NameOfUnitAt(encoders, entry->IP, CString::Formatted(u"Input %d", i + 1));
        }
    }
    for (int j = 0; j < outputs; ++j) {
        IODeviceInfo* entry = HeldEntry(unit.Outputs, j, outputs);
        if (!entry)
            continue;
        if (j + 1 < outputs) {
            if (const IODeviceInfo* next = HeldEntry(unit.Outputs, j + 1, outputs))
                entry->Name = next->Name;
        } else {
            entry->Name = NameOfUnitAt(decoders, entry->IP, CString::Formatted(u"Output %d", j + 1));
        }
    }
}

// A collected name that differs from a found unit's at the same address only
// in letter case takes the unit's spelling.
void TakeUnitsLetterCase(Table& table, const std::vector<CUnit*>& units)
{
    for (auto& entry : table) {
        if (!entry)
            continue;
        for (const CUnit* found : units) {
            const CSDeviceRecord* unit = found ? &found->Record() : nullptr;
            if (unit && IsSameIp(unit->MainIPAddress, entry->IP) && CompareNoCase(unit->DeviceName, entry->Name)) {
                entry->Name = unit->DeviceName;
                break;
            }
        }
    }
}

// Flags bits of one table against the switcher's.
int CompareTables(const Table& own, const Table& theirs)
{
    if (own.size() != theirs.size())
        return FLAG_TABLE_SIZES;
    int flags = 0;
    const IODeviceInfo empty;
    for (size_t i = 0; i < own.size(); ++i) {
        const IODeviceInfo& a = own[i] ? *own[i] : empty;
        const IODeviceInfo& b = theirs[i] ? *theirs[i] : empty;
        if (!IsSameIp(a.IP, b.IP))
            flags |= FLAG_TABLE_ADDRESSES;
        if (!CompareNoCase(a.Name, b.Name))
            flags |= FLAG_TABLE_NAMES;
    }
    return flags;
}

}  // namespace

void CUnitConfiguration::RequestDeviceConfigByMac(int argument)
{
    (void)argument;
    // ConfigCollecting is 1 for the length of the run, whichever way it ends.
    ConfigCollecting = 1;
    struct FlagReset {
        int& flag;
        ~FlagReset() { flag = 0; }
    } collecting{ConfigCollecting};
    if (!m_record.Owner)
        return;
    CDeviceSessionRoles& roles = *m_record.Owner;
    const CSDeviceRecord* switcher = m_record.SwitcherLink ? &m_record.SwitcherLink->Record() : nullptr;
    m_record.SessionMode = 0;
    unsigned bits = 0;
    int inputCount = 0;
    int outputCount = 0;
    BYTE buffer[SRP_BUFFER_SIZE] = {};
    SrpReplySource source(m_unit, SrpReplySource::SERIAL_FOR_KIND_0);

    DeviceUi().Wait(START_PAUSE_MS);
    source.DropPending();
    static const BYTE macQuestion[] = {'(', 'G', 'e', 't', 'M', 'a', 'c', 'A', 'd', 'd', 'r', ')'};
    m_unit.Link().SendBytes(macQuestion, sizeof macQuestion);
    CString mac;
    bool macComplete = false;
    if (!ReadMacAnswer(source, mac, macComplete))
        return;
    if (macComplete)
        m_record.MainMAC = mac;

    m_unit.Link().SendBytes(SRP_REQUEST, SRP_REQUEST_LENGTH);
    DeviceUi().Wait(REQUEST_PAUSE_MS);
    roles.Log().AppendLog(roles.Log().MakeLogTimestamp() + u"Send Device Config Request\r\n");
    // One record: its checksum bit when bad, the missing bit when it did not come.
    const auto read = [&](const char* tag, int length, int polls, unsigned checksumBit) {
        const SrpRecord r = ReadSrpRecord(source, tag, length, polls, buffer);
        if (r == SrpRecord::BadChecksum)
            bits |= checksumBit;
        else if (r == SrpRecord::Missing)
            bits |= BIT_RECORD_MISSING;
        return r == SrpRecord::Good;
    };

    if (read("SMP", SRP_SMP_LENGTH, SRP_SMP_POLLS, BIT_SMP_CHECKSUM)) {
        const BYTE* p = buffer;
        m_record.SystemID = SrpWord(p);
        m_record.DeviceName = SrpName(p + 4);
        if (p[20] != 0)
            bits |= BIT_MAIN_MODE;
        m_record.NewMainIPAddress = SrpAddress(p + 21);
        m_record.NewMainIPMask = SrpAddress(p + 25);
        m_record.NewMainIPGateway = SrpAddress(p + 29);
        m_record.NewVideoValid = p[33] != 1 ? 1 : 0;
        m_record.NewVideoIPAddress = SrpAddress(p + 34);
        m_record.NewVideoIPMask = SrpAddress(p + 38);
        m_record.NewVideoIPGateway = SrpAddress(p + 42);
    }
    read("SCP", SRP_SCP_LENGTH, SRP_RECORD_POLLS, BIT_SCP_CHECKSUM);
    const int systemId = m_record.SystemID & 0xFFFF;
    if (read("SWB", SRP_SWB_LENGTH, SRP_RECORD_POLLS, BIT_SWB_CHECKSUM)) {
        if (SrpWord(buffer) != systemId)
            bits |= BIT_SYSTEM_ID;
        m_record.NumInputs = inputCount = buffer[2];
        m_record.NumOutputs = outputCount = buffer[3];
    }

    // One "SWI" / "SWO" into its entry: id, sysid, host, mac and name.
    const auto fill = [&](IODeviceInfo& entry, const BYTE* p) {
        entry.SysID = SrpWord(p + 3);
        entry.IP = SrpAddress(p + 5);
        entry.MAC = CString::Formatted(u"3a:c4:17:%02x:%02x:%02x", p[9], p[10], p[11]);
        entry.Name = SrpName(p + 12);
    };
    for (int i = 0; i < inputCount; ++i) {
        if (!read("SWI", SRP_ENTRY_LENGTH, SRP_RECORD_POLLS, BIT_SWI_CHECKSUM))
            continue;
        IODeviceInfo* entry = EntryToFill(m_record.Inputs, i, i, i);
        if (!entry)
            continue;
        if (SrpWord(buffer) != systemId)
            bits |= BIT_SYSTEM_ID;
        if (buffer[2] != i + 1)
            bits |= BIT_ENTRY_ID;
        entry->Input = i + 1;
        fill(*entry, buffer);
    }
    for (int j = 0; j < outputCount; ++j) {
        if (!read("SWO", SRP_ENTRY_LENGTH, SRP_RECORD_POLLS, BIT_SWO_CHECKSUM))
            continue;
        IODeviceInfo* entry = EntryToFill(m_record.Outputs, j, 1, j);
        if (!entry)
            continue;
        if (SrpWord(buffer) != systemId)
            bits |= BIT_SYSTEM_ID;
        entry->Input = buffer[2];
        fill(*entry, buffer);
    }

    if (IsSrpDecoder(m_record.DeviceType) && read("SVW", SRP_SVW_LENGTH, SRP_RECORD_POLLS, BIT_SVW_CHECKSUM)) {
        const BYTE* p = buffer;
        IODeviceInfo& own = m_record.OwnIo;
        if (SrpWord(p) != systemId)
            bits |= BIT_SYSTEM_ID;
        own.VW_ID = p[2];
        if (own.VW_ID == 0) {
            own.isVW = 0;
        } else {
            if (own.isVW == 0)
                own.isVW = OUTPUT_IS_WALL;
            roles.Log().AppendLog(roles.Log().MakeLogTimestamp() + CString::Formatted(u"VW id:%d, %d, ", own.VW_ID, m_record.DeviceType) +
                            m_record.NewDeviceName + u"\r\n");
            if (m_record.DeviceType == NX5700_DECODER && own.VW_ID > MOSAIC_ID_OFFSET) {
                own.VW_ID -= MOSAIC_ID_OFFSET;
                own.isVW = OUTPUT_IS_MOSAIC;
            }
            if (own.isVW == OUTPUT_IS_MOSAIC) {
                own.MosaicType = p[3];
                own.VW_MainHor = 1;
            } else {
                own.VW_MainHor = p[3];
            }
            const std::span<const SvwPacketField> fields = SvwPacketFields();
            for (size_t k = SVW_TABLE_STORED_FROM; k < fields.size(); ++k) {
                const BYTE* at = p + fields[k].offset - SVW_FIELDS_BEGIN;
                own.*fields[k].value = fields[k].width == 2 ? SrpWord(at) : at[0];
            }
        }
    }

    if (bits != 0) {
        if (ReportConfigMismatch(m_unit, *this, m_record.ConfigEditor, bits, m_record.UsbSessionPurpose == 0)) {
            ConnectForConfigEdit(m_record.ConfigEditor, EditorConnectionChoice, 0);
            return;
        }
    } else {
        const std::vector<CUnit*> encoders = roles.Devices().GetEncoderUnits();
        const std::vector<CUnit*> decoders = roles.Devices().GetDecoderUnits();
        if ((m_record.DeviceType == NX5700_ENCODER || m_record.DeviceType == NX5700_DECODER) && m_record.MainVersionNumber < NAMES_IN_PLACE_FIRMWARE)
            RepairLateNames(m_record, encoders, decoders);
        TakeUnitsLetterCase(m_record.Inputs, encoders);
        TakeUnitsLetterCase(m_record.Outputs, decoders);
        DeviceUi().Wait(SUCCESS_PAUSE_MS);
        if (CConfigEditorTarget* editor = m_record.ConfigEditor) {
            roles.Log().LogTimed(u"Device configuration info successfully collected.\r\n");
            editor->SetUnitResult(1);
            editor->SetStatusText(u"Device configuration info successfully collected.");
            editor->RunProcedureStep();
        }
        if (m_record.ReadingDialog)
            ReportConfigCollected();
    }

    if (m_record.DeviceType >= 37 && m_record.DeviceType <= 42 && m_record.ConnectionKind == 0) {
        if (CScanProgressView* dialog = roles.UsbPorts().GetUsbScanDialog()) {
            m_record.UsbScanProgress = 100;
            dialog->SetProgress(100);
            dialog->SetFound(1);
            dialog->SetStatusText(u"USB device found.", 1);
            dialog->OnScanFinished();
        }
    }
    if (switcher) {
        m_record.Flags &= ~FLAG_TABLE_MASK;
        m_record.Flags |= CompareTables(m_record.Inputs, switcher->Inputs) | CompareTables(m_record.Outputs, switcher->Outputs);
    }
}

void CUnitConfiguration::ReportConfigCollected()
{
    CAllSwReadingTarget* reading = m_record.ReadingDialog;
    if (!reading)
        return;
    m_record.ReadingDialog = nullptr;
    if (m_record.Owner)
        m_record.Owner->Log().LogTimed(u"Device configuration info successfully collected.\r\n");
    reading->SetReadResult(1);
    reading->SetStatusText(u"Device (" + m_record.MainIPAddress + u") configuration info collected.");
    reading->ReadNextUnit();
}

void CUnitConfiguration::EndConfigReadAsTimeout()
{
    m_unit.Link().CloseConnection();
    CAllSwReadingTarget* reading = m_record.ReadingDialog;
    if (!reading)
        return;
    m_record.ReadingDialog = nullptr;
    reading->OnReadTimeout();
    reading->ReadNextUnit();
}

void CUnitConfiguration::AbandonConfigRead()
{
    if (!m_record.ReadingDialog)
        return;
    m_record.ReadingDialog = nullptr;
    m_unit.Link().StopPollTimer();
    if (m_record.Controller)
        m_record.Controller->ResetQueue();
    m_unit.Link().CloseConnection();
}
