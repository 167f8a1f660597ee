/*
 * Copies both sides of each paired setting when a CReadPairs is built, then compares those copies
 * with the record after the read to decide which side follows the other. The member-pointer tables
 * name the pairs; the constructor and Follow walk them in the same order, texts in one list and
 * the numbers of the other four tables in a second. The copies carry no labels, so position alone
 * ties a value to its setting. The object has to be built before the read, and Follow called after
 * the read has stored its values.
 */
#include "device/readpairs.h"

#include "common/strutil.h"
#include "device/csdevicerecord.h"

namespace {

using R = CSDeviceRecord;

struct TextPair {
    CString R::*reported;
    CString R::*edited;
};

// A pair added here is both copied and followed with no other change, since both loops run over
// the table. Ten pairs give 20 strings in the text list.
constexpr TextPair kTextPairs[] = {
    {&R::DeviceName, &R::NewDeviceName},         {&R::MainMAC, &R::NewMainMAC},
    {&R::VideoMAC, &R::NewVideoMAC},             {&R::MainIPAddress, &R::NewMainIPAddress},
    {&R::MainIPMask, &R::NewMainIPMask},         {&R::MainIPGateway, &R::NewMainIPGateway},
    {&R::MainIPPort, &R::NewMainIPPort},         {&R::VideoIPAddress, &R::NewVideoIPAddress},
    {&R::VideoIPMask, &R::NewVideoIPMask},       {&R::VideoIPGateway, &R::NewVideoIPGateway},
};

struct IntPair {
    int R::*reported;
    int R::*edited;
};

constexpr IntPair kIntPairs[] = {
    {&R::NdValue, &R::NewNdValue},           {&R::VideoValid, &R::NewVideoValid},
    {&R::Control_Mode, &R::NewControl_Mode}, {&R::Main_APIPort, &R::NewMain_APIPort},
    {&R::ExpInputsNum, &R::NewExpInputsNum}, {&R::ExpOutputsNum, &R::NewExpOutputsNum},
    {&R::ExpDevicesNum, &R::NewExpDevicesNum}, {&R::SystemID, &R::NewSystemID},
};

using PortInts = int[DEVICE_PORT_ROWS];
// These point at a whole per-port array, so the row count is part of the type and a member with
// another number of rows would not compile in the table.
struct PortIntPair {
    PortInts R::*reported;
    PortInts R::*edited;
};

constexpr PortIntPair kPortIntPairs[] = {
    {&R::PortMode, &R::NewPortMode},     {&R::APIMode, &R::NewAPIMode},     {&R::IRType, &R::NewIRType},
    {&R::RSBaudrate, &R::NewRSBaudrate}, {&R::RSLength, &R::NewRSLength},   {&R::RSParity, &R::NewRSParity},
    {&R::RSStop, &R::NewRSStop},         {&R::APIPort, &R::NewAPIPort},     {&R::TxGID, &R::NewTxGID},
    {&R::RxGID, &R::NewRxGID},
};

using PortFloats = float[DEVICE_PORT_ROWS];
struct PortFloatPair {
    PortFloats R::*reported;
    PortFloats R::*edited;
};

constexpr PortFloatPair kPortFloatPairs[] = {{&R::Level, &R::NewLevel}};

// The unit's own row (OwnIo) and its edited copy (NewOwnIo): the values of its
// video-wall and mosaic place.
constexpr int IODeviceInfo::*kOwnRowFields[] = {
    &IODeviceInfo::isVW,          &IODeviceInfo::MosaicType,     &IODeviceInfo::VW_ID,
    &IODeviceInfo::VW_MainHor,    &IODeviceInfo::VW_MainVer,     &IODeviceInfo::VW_MainPos,
    &IODeviceInfo::VW_SubHor,     &IODeviceInfo::VW_SubVer,      &IODeviceInfo::VW_SubPos,
    &IODeviceInfo::VW_BezelWidth, &IODeviceInfo::VW_BezelHeight, &IODeviceInfo::VW_ScreenWidth,
    &IODeviceInfo::VW_ScreenHeight, &IODeviceInfo::VW_ScaleWidth, &IODeviceInfo::VW_ScaleHeight,
    &IODeviceInfo::VW_MoveLeft,   &IODeviceInfo::VW_MoveRight,   &IODeviceInfo::VW_MoveUp,
    &IODeviceInfo::VW_MoveDown,   &IODeviceInfo::VW_Rotate,
};

// Both sides of the pair after the read, given them before it: a side the
// read changed is taken by the other while the pair was not edited. An
// edited copy that was never set (an empty text) counts as not edited.
template <class T, class Same>
void FollowPair(T& reported, T& edited, const T& reportedBefore, const T& editedBefore, bool neverSet, Same same)
{
    // Sides that differed before the read mean a user's edit, and the pair stays as the read left
    // it: 5 and 6 before with 7 now reported ends as 7 and 6. A pair that was never set goes on
    // although its sides differ.
    if (!neverSet && !same(reportedBefore, editedBefore))
        return;
    const bool reportedChanged = !same(reported, reportedBefore);
    const bool editedChanged = !same(edited, editedBefore);
    // A copy is made only when exactly one side moved. From 5 and 5, a read that stores 7 as
    // reported makes the edited side 7 too, and the reverse works alike; if the read set both
    // sides, each keeps what it was given.
    if (reportedChanged && !editedChanged)
        edited = reported;
    else if (editedChanged && !reportedChanged)
        reported = edited;
}

bool SameText(const CString& a, const CString& b) { return CompareExact(a, b); }

}  // namespace

// Holds a reference to the record, which therefore has to outlive this object.
CReadPairs::CReadPairs(CSDeviceRecord& device) : m_device(device)
{
    for (const TextPair& p : kTextPairs) {
        m_texts.push_back(device.*p.reported);
        m_texts.push_back(device.*p.edited);
    }
    for (const IntPair& p : kIntPairs) {
        // A double holds a 32-bit int or a float exactly, so one list serves both and the casts in
        // Follow give back the original values.
        m_numbers.push_back(device.*p.reported);
        m_numbers.push_back(device.*p.edited);
    }
    for (const PortIntPair& p : kPortIntPairs)
        for (int i = 0; i < DEVICE_PORT_ROWS; ++i) {
            m_numbers.push_back((device.*p.reported)[i]);
            m_numbers.push_back((device.*p.edited)[i]);
        }
    for (const PortFloatPair& p : kPortFloatPairs)
        for (int i = 0; i < DEVICE_PORT_ROWS; ++i) {
            m_numbers.push_back((device.*p.reported)[i]);
            m_numbers.push_back((device.*p.edited)[i]);
        }
    for (int IODeviceInfo::*field : kOwnRowFields) {
        m_numbers.push_back(device.OwnIo.*field);
        m_numbers.push_back(device.NewOwnIo.*field);
    }
}

// The copies are not renewed here, so another read needs a new object.
void CReadPairs::Follow()
{
    CSDeviceRecord& d = m_device;
    size_t t = 0;
    for (const TextPair& p : kTextPairs) {
        const CString& before = m_texts[t];
        const CString& editedBefore = m_texts[t + 1];
        // An empty edited text marks the pair as never set. The number pairs below pass false
        // instead, so a zero there counts as a value like any other.
        FollowPair(d.*p.reported, d.*p.edited, before, editedBefore, editedBefore.IsEmpty(), SameText);
        t += 2;
    }
    size_t n = 0;
    const auto sameInt = [](int a, int b) { return a == b; };
    for (const IntPair& p : kIntPairs) {
        // The casts are needed to compile: FollowPair deduces one type from all four values, and a
        // double beside an int would conflict.
        FollowPair(d.*p.reported, d.*p.edited, static_cast<int>(m_numbers[n]), static_cast<int>(m_numbers[n + 1]),
                   false, sameInt);
        n += 2;
    }
    for (const PortIntPair& p : kPortIntPairs)
        for (int i = 0; i < DEVICE_PORT_ROWS; ++i) {
            // The index runs on from the table before: eight integer pairs fill slots 0 to 15, so
            // row 0 of PortMode is at 16 and 17 and row 1 at 18 and 19.
            FollowPair((d.*p.reported)[i], (d.*p.edited)[i], static_cast<int>(m_numbers[n]),
                       static_cast<int>(m_numbers[n + 1]), false, sameInt);
            n += 2;
        }
    // Two floats are the same when neither is below the other, with no tolerance, so the smallest
    // step in a level counts as a change.
    const auto sameFloat = [](float a, float b) { return !(a < b) && !(b < a); };
    for (const PortFloatPair& p : kPortFloatPairs)
        for (int i = 0; i < DEVICE_PORT_ROWS; ++i) {
            FollowPair((d.*p.reported)[i], (d.*p.edited)[i], static_cast<float>(m_numbers[n]),
                       static_cast<float>(m_numbers[n + 1]), false, sameFloat);
            n += 2;
        }
    for (int IODeviceInfo::*field : kOwnRowFields) {
        FollowPair(d.OwnIo.*field, d.NewOwnIo.*field, static_cast<int>(m_numbers[n]), static_cast<int>(m_numbers[n + 1]),
                   false, sameInt);
        n += 2;
    }
}
