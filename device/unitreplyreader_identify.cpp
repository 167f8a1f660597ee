// Identification from a unit's version answer: "(tag)(model)(name)..." items.
#include "device/unitreplyreader.h"

#include <cstdint>

#include "common/addresshelpers.h"
#include "device/csdevicerecord.h"
#include "device/unit.h"
#include "device/csdeviceneighbours.h"
#include "device/engineertags.h"

namespace {

// One row per spelling of a tag. It is compared character by character, brackets and padding
// blanks included, so "(LT650)" and its padded form need a row each. The model may differ from the
// tag: "(ZV-NX470ENC7)" gives ZV-NX5700ENC.
struct ModelTag {
    const char16_t* tag;
    int type;
    const char16_t* model;
    int spec;  // SpecControl to set, -1 to leave
};

// Must stay outside the values of spec in use, since 0 is a real one that is written to
// SpecControl.
enum : int { KEEP = -1 };

// Tested in this order, first match wins: the longer "-II" and "7" forms come
// before the plain forms they begin with.
const ModelTag ModelTags[] = {
    {u"(ZV-RQ3000       )", 34, u"ZV-RQ3000", KEEP},
    {u"(LT650        )", 32, u"ZV-LT650", KEEP},
    {u"(LT650)", 32, u"ZV-LT650", KEEP},
    {u"(ZV-ORB8x8)", 11, u"ZV-ORB8x8", KEEP},
    {u"(ZV-ORB8x8PRO)", 11, u"ZV-ORB8x8", KEEP},
    {u"(ZV-JB8)", 28, u"ZV-JB8", KEEP},
    {u"(ZV-JB8-2)", 31, u"ZV-JB8-2", 1},
    {u"(ZV-JB8-3)", 31, u"ZV-JB8-3", 2},
    {u"(ZV-QMBSTX)", 46, u"ZV-QMBPSTx", KEEP},
    {u"(ZV-QMBPSTX)", 46, u"ZV-QMBPSTx", KEEP},
    {u"(ZV-QMBPSTx)", 46, u"ZV-QMBPSTx", KEEP},
    {u"(ZV-ORB4x4)", 11, u"ZV-ORB4x4", KEEP},
    {u"(ZV-Vex8x8D)", 10, u"ZV-Vex8x8D", KEEP},
    {u"(ZV-VEX8x)", 10, u"ZV-Vex8x8D", KEEP},
    {u"(ZV-NX470ENC7-II)", 39, u"ZV-NX5700ENC-II", 1},
    {u"(ZV-NX470DEC7-II)", 40, u"ZV-NX5700DEC-II", 1},
    {u"(ZV-NX470ENC7)", 39, u"ZV-NX5700ENC", 0},
    {u"(ZV-NX470DEC7)", 40, u"ZV-NX5700DEC", 0},
    {u"(ZV-NX5700ENC-II)", 39, u"ZV-NX5700ENC-II", 1},
    {u"(ZV-NX5700DEC-II)", 40, u"ZV-NX5700DEC-II", 1},
    {u"(ZV-NX5700ENC)", 39, u"ZV-NX5700ENC", 0},
    {u"(ZV-NX5700DEC)", 40, u"ZV-NX5700DEC", 0},
    {u"(ZV-NX470ENC-II)", 37, u"ZV-NX470ENC-II", 1},
    {u"(ZV-NX470DEC-II)", 38, u"ZV-NX470DEC-II", 1},
    {u"(ZV-NX470ENC)", 37, u"ZV-NX470ENC", 0},
    {u"(ZV-NX470DEC)", 38, u"ZV-NX470DEC", 0},
    {u"(NX470ENC7-II)", 39, u"ZV-NX5700ENC-II", 1},
    {u"(NX470DEC7-II)", 40, u"ZV-NX5700DEC-II", 1},
    {u"(NX470ENC7)", 39, u"ZV-NX5700ENC", 0},
    {u"(NX470DEC7)", 40, u"ZV-NX5700DEC", 0},
    {u"(NX5700ENC-II)", 39, u"ZV-NX5700ENC-II", 1},
    {u"(NX5700DEC-II)", 40, u"ZV-NX5700DEC-II", 1},
    {u"(NX5700ENC)", 39, u"ZV-NX5700ENC", 0},
    {u"(NX5700DEC)", 40, u"ZV-NX5700DEC", 0},
    {u"(NX470ENC)", 37, u"ZV-NX470ENC", 0},
    {u"(NX470DEC)", 38, u"ZV-NX470DEC", 0},
    {u"(NX470ENC-II)", 37, u"ZV-NX470ENC-II", 1},
    {u"(NX470DEC-II)", 38, u"ZV-NX470DEC-II", 1},
    {u"(ZV-NX370ENC)", 41, u"ZV-NX370ENC", KEEP},
    {u"(ZV-NX370DEC)", 42, u"ZV-NX370DEC", KEEP},
    {u"(NX370ENC)", 41, u"ZV-NX370ENC", KEEP},
    {u"(NX370DEC)", 42, u"ZV-NX370DEC", KEEP},
};

bool StartsWith(const CString& text, const CString& prefix)
{
    return text.GetLength() >= prefix.GetLength() && text.Left(prefix.GetLength()) == prefix;
}

// Removes the tag from the front, at most twice; true when it was there.
bool StripTag(CString& text, const CString& tag)
{
    if (!StartsWith(text, tag))
        return false;
    text = text.Mid(tag.GetLength());
    if (StartsWith(text, tag))
        text = text.Mid(tag.GetLength());
    return true;
}

// Takes "(value)" from the front of the text.
bool TakeItem(CString& text, CString& value)
{
    if (!StartsWith(text, u"("))
        return false;
    // The search starts behind the opening bracket. For "(1.02)(AB)" close is 5, the value is
    // "1.02" and "(AB)" remains. "()" succeeds with an empty value; without a closing bracket both
    // arguments stay unchanged.
    int close = text.Find(u')', 1);
    if (close < 0)
        return false;
    value = text.Mid(1, close - 1);
    text = text.Mid(close + 1);
    return true;
}

// The first 2 * count characters of the value as bytes; a short or non-hex
// value gives 0 from its first bad pair on.
void HexBytes(const CString& value, uint8_t* out, int count)
{
    // Twelve digits are room for six bytes, so count must not be above 6. Places that the value
    // does not fill stay 0.
    char16_t digits[12] = {};
    for (int i = 0; i < 2 * count && i < value.GetLength(); ++i)
        digits[i] = value[i];
    // Cleared first, so that bytes the conversion does not reach are 0 rather than undefined.
    for (int i = 0; i < count; ++i)
        out[i] = 0;
    HexTextToBytes(out, digits, count);
}

}  // namespace

void CUnitReplyReader::IdentifyFromVersion(const CString& input)
{
    CSDeviceRecord& d = m_unit.Record();
    CString text = input;
    bool tagged = false;
    // The bootloader tag is tested first and the application tag on what remains. A reply carrying
    // both in that order therefore ends with link state 2.
    if (StripTag(text, BootloaderEngineerTag())) {
        m_unit.LinkUnit().SetLinkState(1);
        tagged = true;
    }
    if (StripTag(text, ApplicationEngineerTag())) {
        m_unit.LinkUnit().SetLinkState(2);
        tagged = true;
    }
    if (!tagged) {
        // Gets the untouched input, as the other parser does its own splitting.
        m_unit.LinkUnit().ParseIdentificationReply(input);
        return;
    }

    // Written before the model is looked up, so a tagged reply with no known model also leaves the
    // name "unknown". A known one keeps it unless a name is set further down.
    d.NewDeviceName = d.DeviceName = u"unknown";

    const ModelTag* found = nullptr;
    for (const ModelTag& m : ModelTags) {
        // Each tag ends with its closing bracket, so "(NX470ENC)" does not match a text that
        // starts with "(NX470ENC-II)".
        if (StartsWith(text, m.tag)) {
            found = &m;
            break;
        }
    }
    // A reply of no known model leaves the tables as they were.
    if (!found)
        return;
    // The old lists are dropped only now that the model is known.
    d.ClearIoLists(0);
    text = text.Mid(CString(found->tag).GetLength());

    // Has to come before the new type is stored: the poll is queued only when the unit changes to
    // type 32, not each time it reports as one.
    if (found->type == 32 && d.DeviceType != 32 && d.Controller)
        d.Controller->QueuePoll();
    d.DeviceType = found->type;
    d.ModelName = found->model;
    if (found->spec != KEEP)
        d.SpecControl = found->spec;
    // A default for type 31; the name item below replaces it when the reply has one.
    if (found->type == 31)
        d.NewDeviceName = d.DeviceName = found->model;
    if (found->type == 28 || found->type == 31) {
        // Modes 1 and 4 are kept. Any other value is set to 1 in both copies.
        if (d.NewControl_Mode != 1 && d.NewControl_Mode != 4)
            d.NewControl_Mode = d.Control_Mode = 1;
    }

    if (StartsWith(text, u"(")) {
        CString rest = text.Mid(1);
        int close = rest.Find(u')');
        // Here 0 means an empty "()", which leaves the name as it is. The text moves on only when
        // a name was taken.
        if (close > 0) {
            d.NewDeviceName = d.DeviceName = rest.Left(close);
            text = rest.Mid(close + 1);
        }
    }

    // Only types 37 to 42 have the items and the status read below.
    if (d.DeviceType < 37 || d.DeviceType > 42)
        return;

    // The items have no labels and count by position: boot version, MAC, mask, gateway. When one
    // cannot be taken the text does not move, so those after it fail too and keep their old
    // values.
    if (d.LinkState == 1) {
        CString value;
        if (TakeItem(text, value)) {
            d.BootVersion = value;
            if (TakeItem(text, value)) {
                uint8_t b[6];
                HexBytes(value, b, 6);
                // Two hex digits per byte, joined by colons. Both copies get the same text, so the
                // MAC does not show as an edit.
                d.NewMainMAC.Format(u"%02X:%02X:%02X:%02X:%02X:%02X", b[0], b[1], b[2], b[3], b[4], b[5]);
                d.MainMAC = d.NewMainMAC;
            }
            if (TakeItem(text, value)) {
                uint8_t b[4];
                HexBytes(value, b, 4);
                // Numbers are padded to three digits: "FFFFFF00" becomes 255.255.255.000.
                // Comparisons with this text must allow for the zeros.
                d.NewMainIPMask.Format(u"%03d.%03d.%03d.%03d", b[0], b[1], b[2], b[3]);
                d.MainIPMask = d.NewMainIPMask;
            }
            if (TakeItem(text, value)) {
                uint8_t b[4];
                HexBytes(value, b, 4);
                d.NewMainIPGateway.Format(u"%03d.%03d.%03d.%03d", b[0], b[1], b[2], b[3]);
                d.MainIPGateway = d.NewMainIPGateway;
            }
        }
    }

    // Placed last, so that the type and addresses are already set when the read is queued. It
    // applies in either link state.
    if (d.ConnectionKind == 3 && d.Controller)
        d.Controller->QueueReadStatusAll();
}
