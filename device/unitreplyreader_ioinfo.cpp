// The input/output information text of an AV-over-IP unit: a fixed-width,
// ";"-separated record of its system ID, its counts, one row per input and
// per output, a decoder's video-wall place and the release date.
#include "device/unitreplyreader.h"

#include <algorithm>
#include <cstdint>

#include "common/addresshelpers.h"
#include "device/csdevicerecord.h"
#include "device/unit.h"
#include "device/csdeviceneighbours.h"
#include "device/replyparser_internal.h"

namespace {

// The sum of the skips in ReadRows: 5 + 5 + 16 + 18 + 17. It has to change together with them, as
// the length tests and the skipping of surplus rows use it.
constexpr int kRowWidth = 61;

// Reads a fixed-width field and drops it with its separator.
class FieldReader {
public:
    explicit FieldReader(CString text) : m_text(std::move(text)) {}

    // width is what is read and skip is what is dropped, separator included. Number(4, 5) on
    // "0012;0003" gives 12 and leaves "0003".
    int Number(int width, int skip)
    {
        int v = ParseLeadingInt(m_text.Left(width));
        Skip(skip);
        return v;
    }
    CString Text(int width, int skip)
    {
        CString v = m_text.Left(width);
        Skip(skip);
        return v;
    }
    // Limited to what is left, so a short text ends up empty instead of being cut past its end.
    // The 64-bit argument keeps a large product from wrapping before it is limited.
    void Skip(int64_t n) { m_text = m_text.Mid(static_cast<int>(std::min<int64_t>(n, m_text.GetLength()))); }
    const CString& Rest() const { return m_text; }
    int Length() const { return m_text.GetLength(); }

private:
    CString m_text;
};

bool IsDecoder(int type)
{
    return type == 38 || type == 40 || type == 42;
}

bool IsEncoder(int type)
{
    return type == 37 || type == 39 || type == 41;
}

// Adds rows up to count and never removes one. New rows are numbered from 1: with three present
// and count 5 it adds "Input 4" and "Input 5". A zero or negative count adds nothing.
void GrowTable(std::vector<std::unique_ptr<IODeviceInfo>>& rows, int count, const char16_t* format)
{
    while (static_cast<int>(rows.size()) < count) {
        auto row = std::make_unique<IODeviceInfo>();
        row->Name.Format(format, static_cast<int>(rows.size()) + 1);
        rows.push_back(std::move(row));
    }
}

void ReadRows(FieldReader& r, std::vector<std::unique_ptr<IODeviceInfo>>& rows, int count)
{
    int read = std::min(count, kMaxUnitRows);
    for (int i = 0; i < read; ++i) {
        // All five fields are taken before the row is looked up, so a missing row does not shift
        // the ones after it.
        int id = r.Number(4, 5);
        int sysid = r.Number(4, 5);
        CString ip = r.Text(15, 16);
        CString mac = r.Text(17, 18);
        CString name = TrimTrailingSpaces(r.Text(16, 17));
        if (IODeviceInfo* row = RowAt(rows, i)) {
            row->Input = id;
            row->SysID = sysid;
            row->IP = ip;
            row->MAC = mac;
            row->Name = name;
        }
    }
    // Rows past the bound are not kept, but the text still holds them.
    if (count > read)
        r.Skip(int64_t{count - read} * kRowWidth);
}

// The first project unit at the row's address gives the row its name.
void NameFromUnit(IODeviceInfo& row, const std::vector<CUnit*>& units)
{
    for (CUnit* unit : units) {
        if (unit && IsSameIp(unit->Record().MainIPAddress, row.IP)) {
            row.Name = unit->Record().DeviceName;
            return;
        }
    }
}

// Moves names one place up, across both tables. Inputs A, B and outputs C, D become B, C and D,
// "Output 2", or the name of the decoder unit at that last row's address. Addresses and the other
// fields stay where they are.
void ShiftNames(CSDeviceRecord& d)
{
    const int ni = d.NumInputs;
    const int no = d.NumOutputs;
    const int inputs = std::min<int>(ni, static_cast<int>(d.Inputs.size()));
    // Going upwards, each row reads its neighbour before that one is overwritten. The inputs must
    // be done before the outputs, because the last input needs the old name of the first output.
    for (int i = 0; i < inputs; ++i) {
        IODeviceInfo* row = RowAt(d.Inputs, i);
        if (!row)
            continue;
        if (i < ni - 1) {
            if (IODeviceInfo* next = RowAt(d.Inputs, i + 1))
                row->Name = next->Name;
        } else if (no >= 1) {
            if (IODeviceInfo* first = RowAt(d.Outputs, 0))
                row->Name = first->Name;
        } else {
            // The numbered name is set first and remains when no unit has the row's address.
            row->Name.Format(u"Input %d", i + 1);
            if (d.Owner)
                NameFromUnit(*row, d.Owner->Devices().GetEncoderUnits());
        }
    }
    const int outputs = std::min<int>(no, static_cast<int>(d.Outputs.size()));
    for (int i = 0; i < outputs; ++i) {
        IODeviceInfo* row = RowAt(d.Outputs, i);
        if (!row)
            continue;
        if (i < no - 1) {
            if (IODeviceInfo* next = RowAt(d.Outputs, i + 1))
                row->Name = next->Name;
        } else {
            row->Name.Format(u"Output %d", i + 1);
            if (d.Owner)
                NameFromUnit(*row, d.Owner->Devices().GetDecoderUnits());
        }
    }
}

// A row named like a known unit but in other letter case takes the unit's
// spelling.
void MatchNameCase(std::vector<std::unique_ptr<IODeviceInfo>>& rows, int count, const std::vector<CUnit*>& units)
{
    for (int i = 0; i < count; ++i) {
        IODeviceInfo* row = RowAt(rows, i);
        if (!row)
            continue;
        for (CUnit* unit : units) {
            const CSDeviceRecord* other = unit ? &unit->Record() : nullptr;
            // The address must agree as well, so a unit of the same name elsewhere in the project
            // is passed over.
            if (other && IsSameIp(other->MainIPAddress, row->IP) && CompareNoCase(other->DeviceName, row->Name)) {
                row->Name = other->DeviceName;
                break;
            }
        }
    }
}

}  // namespace

void CUnitReplyReader::ParseIoInfoReply(CString text, CString)
{
    CSDeviceRecord& d = m_unit.Record();
    // A text without the leading ";" is dropped before anything is stored.
    if (text.Left(1) != u";")
        return;
    ReplyFields f(d);
    FieldReader r(text.Mid(1));
    f.ReportedSystemID = r.Number(4, 5);
    d.NumInputs = r.Number(4, 5);
    d.NumOutputs = r.Number(4, 5);

    // Both the sum and the product below are 64-bit, so large reported counts cannot overflow and
    // pass the length test. With 4 inputs and 4 outputs the rows need 488 characters, and a
    // decoder needs 578. Types that are neither encoder nor decoder are not tested.
    const int64_t rows = int64_t{d.NumInputs} + d.NumOutputs;
    if (IsDecoder(d.DeviceType) && r.Length() < rows * kRowWidth + 90)
        return;
    if (IsEncoder(d.DeviceType) && r.Length() < rows * kRowWidth)
        return;

    // The tables grow before they are read, so that new rows have a place. Rows already there are
    // reused and keep the fields that this text does not carry.
    GrowTable(d.Inputs, std::min(d.NumInputs, kMaxUnitRows), u"Input %d");
    GrowTable(d.Outputs, std::min(d.NumOutputs, kMaxUnitRows), u"Output %d");
    ReadRows(r, d.Inputs, d.NumInputs);
    ReadRows(r, d.Outputs, d.NumOutputs);

    if (IsDecoder(d.DeviceType)) {
        IODeviceInfo& own = f.OwnIOInfo;
        own.VW_ID = r.Number(4, 5);
        // Without a wall ID the fields after it are not read, and the stored wall values stay.
        if (own.VW_ID <= 0) {
            own.isVW = 0;
        } else {
            // Only 0 is raised to 1. A 2 from earlier stays and decides below how the next field
            // is read.
            if (own.isVW == 0)
                own.isVW = 1;
            // For type 40 an ID above 100 carries a second meaning: 105 is stored as ID 5 with
            // isVW 2, while 100 stays 100.
            if (d.DeviceType == 40 && own.VW_ID > 100) {
                own.VW_ID -= 100;
                own.isVW = 2;
            }
            // The same five characters hold either the mosaic type or the horizontal count, so the
            // fields after them line up in both cases.
            if (own.isVW == 2) {
                own.MosaicType = r.Number(4, 5);
                own.VW_MainHor = 1;
            } else {
                own.VW_MainHor = r.Number(4, 5);
            }
            own.VW_MainVer = r.Number(4, 5);
            own.VW_MainPos = r.Number(4, 5);
            own.VW_SubHor = r.Number(4, 5);
            own.VW_SubVer = r.Number(4, 5);
            own.VW_SubPos = r.Number(4, 5);
            own.VW_BezelWidth = r.Number(4, 5);
            own.VW_BezelHeight = r.Number(4, 5);
            own.VW_ScreenWidth = r.Number(5, 6);
            own.VW_ScreenHeight = r.Number(5, 6);
            own.VW_MoveLeft = r.Number(4, 5);
            own.VW_MoveRight = r.Number(4, 5);
            own.VW_MoveUp = r.Number(4, 5);
            own.VW_MoveDown = r.Number(4, 5);
            own.VW_ScaleWidth = r.Number(4, 5);
            own.VW_ScaleHeight = r.Number(4, 5);
            // Nothing is dropped after the last field; the search for "(" below passes over its
            // digits.
            own.VW_Rotate = r.Number(4, 0);
        }
    }

    // 10599 still shifts and 10600 does not. Shifting comes after the rows are read and before the
    // names are matched, so that matching sees the final names.
    if ((d.DeviceType == 40 || d.DeviceType == 39) && static_cast<unsigned>(f.FirmwareVersionNumber) < 10600u)
        ShiftNames(d);

    if (r.Length() > 0) {
        CString rest = r.Rest();
        int open = rest.Find(u'(');
        if (open >= 0) {
            rest = rest.Mid(open + 1);
            int close = rest.Find(u')');
            // An empty "()" gives 0 here and keeps the date already stored.
            if (close > 0)
                d.ReleaseDate = rest.Left(close);
        }
    }

    if (d.Owner) {
        MatchNameCase(d.Inputs, d.NumInputs, d.Owner->Devices().GetEncoderUnits());
        MatchNameCase(d.Outputs, d.NumOutputs, d.Owner->Devices().GetDecoderUnits());
    }
}
