/*
 * Serialises one output's wall values into a fixed record. The table gives each value's offset,
 * width and member; the builder writes the fields first and then derives the check value from
 * those bytes, so summing has to come after the table loop.
 */
#include "device/svwpacket.h"

namespace {

using R = IODeviceInfo;

constexpr SvwPacketField Fields[] = {
    {3, 2, &R::SysID, "Out_SysID"},
    {5, 1, &R::VW_ID, "Out_VW_ID"},
    {6, 1, &R::VW_MainHor, "Out_VW_MainHor"},
    {7, 1, &R::VW_MainVer, "Out_VW_MainVer"},
    {8, 1, &R::VW_MainPos, "Out_VW_MainPos"},
    {9, 1, &R::VW_SubHor, "Out_VW_SubHor"},
    {10, 1, &R::VW_SubVer, "Out_VW_SubVer"},
    {11, 1, &R::VW_SubPos, "Out_VW_SubPos"},
    {12, 2, &R::VW_BezelWidth, "Out_VW_BezelWidth"},
    {14, 2, &R::VW_BezelHeight, "Out_VW_BezelHeight"},
    {16, 2, &R::VW_ScreenWidth, "Out_VW_ScreenWidth"},
    {18, 2, &R::VW_ScreenHeight, "Out_VW_ScreenHeight"},
    {20, 2, &R::VW_MoveLeft, "Out_VW_MoveLeft"},
    {22, 2, &R::VW_MoveRight, "Out_VW_MoveRight"},
    {24, 2, &R::VW_MoveUp, "Out_VW_MoveUp"},
    {26, 2, &R::VW_MoveDown, "Out_VW_MoveDown"},
    {28, 2, &R::VW_ScaleWidth, "Out_VW_ScaleWidth"},
    {30, 2, &R::VW_ScaleHeight, "Out_VW_ScaleHeight"},
    {32, 1, &R::VW_Rotate, "Out_VW_Rotate"},
};

}  // namespace

std::span<const SvwPacketField> SvwPacketFields() { return Fields; }

SvwPacket BuildSvwPacket(const IODeviceInfo& output)
{
    SvwPacket p{};
    p[0] = 'S';
    p[1] = 'V';
    p[2] = 'W';
    for (const SvwPacketField& f : Fields) {
        // Going through unsigned gives negative values a defined byte pattern: -2 in a two-byte
        // field is stored as FE FF.
        const auto value = static_cast<unsigned>(output.*f.value);
        p[static_cast<size_t>(f.offset)] = static_cast<BYTE>(value & 0xFF);
        if (f.width == 2)
            p[static_cast<size_t>(f.offset) + 1] = static_cast<BYTE>((value >> 8) & 0xFF);
    }
    unsigned sum = 0;
    for (int i = SVW_FIELDS_BEGIN; i < SVW_CHECK_OFFSET; ++i)
        sum += p[static_cast<size_t>(i)];
    // The check cancels the sum modulo 0x10000. A sum of 0x0123 gives 0xFEDD, stored as DD FE; a
    // sum of 0 gives 0 because the mask drops bit 16.
    const unsigned check = (0x10000u - sum) & 0xFFFFu;
    p[SVW_CHECK_OFFSET] = static_cast<BYTE>(check & 0xFF);
    p[SVW_CHECK_OFFSET + 1] = static_cast<BYTE>(check >> 8);
    p[SVW_PACKET_SIZE - 1] = 0x0D;
    return p;
}
