/*
 * Holds the constant data behind the controller's command texts and looks it up by number. A
 * packed entry is split into an operation index and a parameter. The index picks a table row that
 * names the word and the format of each part around it, while the parameter is left for the code
 * that builds the text. The open operation is the exception, as its whole text depends on the
 * connection kind and comes from two small tables of its own. Out-of-range input is mapped to a
 * valid row, kind or parameter instead of being reported, and no function here changes any state.
 */
#include "comm/mc_operations.h"

namespace {

// A row's position is its operation index, so the order must match McOperation and the trailing
// numbers; inserting a row in the middle shifts every later operation. Too many rows fail to
// compile, but too few leave the tail zero-filled with null words. Words repeat, so a word alone
// doesn't identify a row: with parameter 5, row 82 gives "(ReadGN<5,1>)" and row 84 gives
// "(ReadGN<5,0>)". Row 55 is the only one using both parameter parts: port 3 with value 1 gives
// "(SaveRSO[3]<1>)". Many ASCII rows carry their parameter in the ending instead, as 112 does.
constexpr OperationRow OperationTable[MC_OPERATION_COUNT] = {
    {"OpenIP", OpPrefix::Open, OpFirst::None, OpSecond::None, OpEnding::None},  // 0
    {"ReadDN", OpPrefix::Paren, OpFirst::None, OpSecond::None, OpEnding::CloseParen},  // 1
    {"ReadUN", OpPrefix::Paren, OpFirst::None, OpSecond::None, OpEnding::CloseParen},  // 2
    {"ReadBV", OpPrefix::Paren, OpFirst::None, OpSecond::None, OpEnding::CloseParen},  // 3
    {"ReadAV", OpPrefix::Paren, OpFirst::None, OpSecond::None, OpEnding::CloseParen},  // 4
    {"ReadMV", OpPrefix::Paren, OpFirst::None, OpSecond::None, OpEnding::CloseParen},  // 5
    {"ReadRD", OpPrefix::Paren, OpFirst::None, OpSecond::None, OpEnding::CloseParen},  // 6
    {"GETRTC", OpPrefix::Cr, OpFirst::None, OpSecond::None, OpEnding::Cr},  // 7
    {"DownFW", OpPrefix::Paren, OpFirst::None, OpSecond::None, OpEnding::CloseParen},  // 8
    {"JumpAP", OpPrefix::Paren, OpFirst::None, OpSecond::None, OpEnding::CloseParen},  // 9
    {"SaveAV", OpPrefix::Paren, OpFirst::AvText, OpSecond::None, OpEnding::CloseParen},  // 10
    {"SaveRD", OpPrefix::Paren, OpFirst::RdText, OpSecond::None, OpEnding::CloseParen},  // 11
    {"JumpBP", OpPrefix::Paren, OpFirst::None, OpSecond::None, OpEnding::CloseParen},  // 12
    {"ReadMC", OpPrefix::Paren, OpFirst::None, OpSecond::None, OpEnding::CloseParen},  // 13
    {"ReadIP", OpPrefix::Paren, OpFirst::None, OpSecond::None, OpEnding::CloseParen},  // 14
    {"ReadSM", OpPrefix::Paren, OpFirst::None, OpSecond::None, OpEnding::CloseParen},  // 15
    {"ReadDG", OpPrefix::Paren, OpFirst::None, OpSecond::None, OpEnding::CloseParen},  // 16
    {"ReadPT", OpPrefix::Paren, OpFirst::None, OpSecond::None, OpEnding::CloseParen},  // 17
    {"SaveMC", OpPrefix::Paren, OpFirst::None, OpSecond::MacHex, OpEnding::CloseParen},  // 18
    {"SaveIP", OpPrefix::Paren, OpFirst::None, OpSecond::IpHex, OpEnding::CloseParen},  // 19
    {"SaveSM", OpPrefix::Paren, OpFirst::None, OpSecond::MaskHex, OpEnding::CloseParen},  // 20
    {"SaveDG", OpPrefix::Paren, OpFirst::None, OpSecond::GatewayHex, OpEnding::CloseParen},  // 21
    {"SavePT", OpPrefix::Paren, OpFirst::None, OpSecond::PortHex, OpEnding::CloseParen},  // 22
    {"AppNET", OpPrefix::Paren, OpFirst::None, OpSecond::None, OpEnding::CloseParen},  // 23
    {"SPCETIPA", OpPrefix::Ascii, OpFirst::None, OpSecond::Ip3, OpEnding::Cr},  // 24
    {"SPCETIPB", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::Cr},  // 25
    {"SPAETMOD", OpPrefix::Ascii, OpFirst::None, OpSecond::Two, OpEnding::Cr},  // 26
    {"SPAETIPA", OpPrefix::Ascii, OpFirst::None, OpSecond::VideoIp3, OpEnding::Cr},  // 27
    {"SPAETIPM", OpPrefix::Ascii, OpFirst::None, OpSecond::VideoMask3, OpEnding::Cr},  // 28
    {"SPAETIPR", OpPrefix::Ascii, OpFirst::None, OpSecond::VideoGateway3, OpEnding::Cr},  // 29
    {"SPAETIPB", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::Cr},  // 30
    {"SPCRST", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::Cr},  // 31
    {"SPCSID", OpPrefix::Ascii, OpFirst::None, OpSecond::SystemId, OpEnding::Cr},  // 32
    {"SaveUN", OpPrefix::Paren, OpFirst::None, OpSecond::UnitName, OpEnding::CloseParen},  // 33
    {"ReadFP", OpPrefix::Paren, OpFirst::None, OpSecond::None, OpEnding::CloseParen},  // 34
    {"ReadRC", OpPrefix::Paren, OpFirst::None, OpSecond::None, OpEnding::CloseParen},  // 35
    {"ReadR1", OpPrefix::Paren, OpFirst::None, OpSecond::None, OpEnding::CloseParen},  // 36
    {"ReadR2", OpPrefix::Paren, OpFirst::None, OpSecond::None, OpEnding::CloseParen},  // 37
    {"ReadR3", OpPrefix::Paren, OpFirst::None, OpSecond::None, OpEnding::CloseParen},  // 38
    {"ReadR4", OpPrefix::Paren, OpFirst::None, OpSecond::None, OpEnding::CloseParen},  // 39
    {"ReadR5", OpPrefix::Paren, OpFirst::None, OpSecond::None, OpEnding::CloseParen},  // 40
    {"ReadIC", OpPrefix::Paren, OpFirst::None, OpSecond::None, OpEnding::CloseParen},  // 41
    {"SaveRC", OpPrefix::Paren, OpFirst::RcValue, OpSecond::None, OpEnding::CloseParen},  // 42
    {"SaveR1", OpPrefix::Paren, OpFirst::None, OpSecond::None, OpEnding::CloseParen},  // 43
    {"SaveR2", OpPrefix::Paren, OpFirst::None, OpSecond::None, OpEnding::CloseParen},  // 44
    {"SaveR3", OpPrefix::Paren, OpFirst::None, OpSecond::None, OpEnding::CloseParen},  // 45
    {"SaveR4", OpPrefix::Paren, OpFirst::None, OpSecond::None, OpEnding::CloseParen},  // 46
    {"SaveR5", OpPrefix::Paren, OpFirst::None, OpSecond::None, OpEnding::CloseParen},  // 47
    {"AppMRP", OpPrefix::Paren, OpFirst::None, OpSecond::None, OpEnding::CloseParen},  // 48
    {"SaveIC", OpPrefix::Paren, OpFirst::None, OpSecond::None, OpEnding::CloseParen},  // 49
    {"ReadIRO", OpPrefix::Paren, OpFirst::Bracket, OpSecond::None, OpEnding::CloseParen},  // 50
    {"SaveIRO", OpPrefix::Paren, OpFirst::Bracket, OpSecond::None, OpEnding::CloseParen},  // 51
    {"ReadTRO", OpPrefix::Paren, OpFirst::Bracket, OpSecond::None, OpEnding::CloseParen},  // 52
    {"SaveTRO", OpPrefix::Paren, OpFirst::Bracket, OpSecond::None, OpEnding::CloseParen},  // 53
    {"ReadRSO", OpPrefix::Paren, OpFirst::Bracket, OpSecond::None, OpEnding::CloseParen},  // 54
    {"SaveRSO", OpPrefix::Paren, OpFirst::Bracket, OpSecond::RsoOfPort, OpEnding::CloseParen},  // 55
    {"ReadASV", OpPrefix::Paren, OpFirst::Bracket, OpSecond::None, OpEnding::CloseParen},  // 56
    {"SaveASV", OpPrefix::Paren, OpFirst::Bracket, OpSecond::None, OpEnding::CloseParen},  // 57
    {"ReadASA", OpPrefix::Paren, OpFirst::Bracket, OpSecond::None, OpEnding::CloseParen},  // 58
    {"SaveASA", OpPrefix::Paren, OpFirst::Bracket, OpSecond::None, OpEnding::CloseParen},  // 59
    {"ReadTSM", OpPrefix::Paren, OpFirst::Bracket, OpSecond::None, OpEnding::CloseParen},  // 60
    {"SaveTSM", OpPrefix::Paren, OpFirst::Bracket, OpSecond::None, OpEnding::CloseParen},  // 61
    {"ReadSSM", OpPrefix::Paren, OpFirst::Bracket, OpSecond::None, OpEnding::CloseParen},  // 62
    {"SaveSSM", OpPrefix::Paren, OpFirst::Bracket, OpSecond::None, OpEnding::CloseParen},  // 63
    {"ReadSSS", OpPrefix::Paren, OpFirst::None, OpSecond::None, OpEnding::CloseParen},  // 64
    {"ReadSSS", OpPrefix::Paren, OpFirst::None, OpSecond::None, OpEnding::CloseParen},  // 65
    {"ReadIOS", OpPrefix::Paren, OpFirst::None, OpSecond::None, OpEnding::CloseParen},  // 66
    {"ReadL1", OpPrefix::Paren, OpFirst::None, OpSecond::None, OpEnding::CloseParen},  // 67
    {"ReadL2", OpPrefix::Paren, OpFirst::None, OpSecond::None, OpEnding::CloseParen},  // 68
    {"ReadIS", OpPrefix::Paren, OpFirst::None, OpSecond::None, OpEnding::CloseParen},  // 69
    {"ReadND", OpPrefix::Paren, OpFirst::None, OpSecond::None, OpEnding::CloseParen},  // 70
    {"SaveND", OpPrefix::Paren, OpFirst::None, OpSecond::NdValue, OpEnding::CloseParen},  // 71
    {"SETDATE", OpPrefix::Cr, OpFirst::None, OpSecond::SetTime, OpEnding::Cr},  // 72
    {"SaveDC", OpPrefix::Paren, OpFirst::None, OpSecond::DcValue, OpEnding::CloseParen},  // 73
    {"ReadDC", OpPrefix::Paren, OpFirst::None, OpSecond::None, OpEnding::CloseParen},  // 74
    {"SavePM", OpPrefix::Paren, OpFirst::None, OpSecond::PmOfPort, OpEnding::CloseParen},  // 75
    {"ReadPM", OpPrefix::Paren, OpFirst::Param, OpSecond::None, OpEnding::CloseParen},  // 76
    {"SavePC", OpPrefix::Paren, OpFirst::None, OpSecond::PcValue, OpEnding::CloseParen},  // 77
    {"ReadPC", OpPrefix::Paren, OpFirst::Three, OpSecond::None, OpEnding::CloseParen},  // 78
    {"SaveAP", OpPrefix::Paren, OpFirst::None, OpSecond::ApOfPort, OpEnding::CloseParen},  // 79
    {"ReadAP", OpPrefix::Paren, OpFirst::Param, OpSecond::None, OpEnding::CloseParen},  // 80
    {"SaveGN", OpPrefix::Paren, OpFirst::None, OpSecond::GnFirstOfPort, OpEnding::CloseParen},  // 81
    {"ReadGN", OpPrefix::Paren, OpFirst::GnFirst, OpSecond::None, OpEnding::CloseParen},  // 82
    {"SaveGN", OpPrefix::Paren, OpFirst::None, OpSecond::GnSecondOfPort, OpEnding::CloseParen},  // 83
    {"ReadGN", OpPrefix::Paren, OpFirst::GnSecond, OpSecond::None, OpEnding::CloseParen},  // 84
    {"SaveRS", OpPrefix::Paren, OpFirst::None, OpSecond::SerialOfPort, OpEnding::CloseParen},  // 85
    {"ReadRS", OpPrefix::Paren, OpFirst::Param, OpSecond::None, OpEnding::CloseParen},  // 86
    {"ReadSA", OpPrefix::Paren, OpFirst::None, OpSecond::None, OpEnding::CloseParen},  // 87
    {"SaveSA", OpPrefix::Paren, OpFirst::None, OpSecond::SaValue, OpEnding::CloseParen},  // 88
    {"ReadNI", OpPrefix::Paren, OpFirst::None, OpSecond::None, OpEnding::CloseParen},  // 89
    {"SaveNI", OpPrefix::Paren, OpFirst::None, OpSecond::NiValue, OpEnding::CloseParen},  // 90
    {"ReadNO", OpPrefix::Paren, OpFirst::None, OpSecond::None, OpEnding::CloseParen},  // 91
    {"SaveNO", OpPrefix::Paren, OpFirst::None, OpSecond::NoValue, OpEnding::CloseParen},  // 92
    {"ReadEX", OpPrefix::Paren, OpFirst::None, OpSecond::None, OpEnding::CloseParen},  // 93
    {"SaveEX", OpPrefix::Paren, OpFirst::None, OpSecond::ExValue, OpEnding::CloseParen},  // 94
    {"STA", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::Cr},  // 95
    {"SPI", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::NameRead},  // 96
    {"SPI", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::ANameRead},  // 97
    {"SPI", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::PNameRead},  // 98
    {"SPO", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::NameRead},  // 99
    {"SPI", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::InputAs},  // 100
    {"SPO", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::OutputMn},  // 101
    {"SPI", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::InputSwitch},  // 102
    {"SPO", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::OutputHfm},  // 103
    {"SPO", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::OutputArc},  // 104
    {"SPO", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::OutputLrm},  // 105
    {"SP", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::GroupedIrr},  // 106
    {"SP", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::GroupedIr},  // 107
    {"SP", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::GroupedRss},  // 108
    {"SP", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::GroupedRs},  // 109
    {"SP", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::GroupedTro},  // 110
    {"SPC", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::Relay},  // 111
    {"SPCNI", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::NiValue},  // 112
    {"SPCNO", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::NoValue},  // 113
    {"SPCEX", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::ExValue},  // 114
    {"SPB", OpPrefix::Ascii, OpFirst::None, OpSecond::SpbControlMode, OpEnding::Cr},  // 115
    {"SPB", OpPrefix::Ascii, OpFirst::None, OpSecond::SpbPortMode, OpEnding::Cr},  // 116
    {"SPB", OpPrefix::Ascii, OpFirst::None, OpSecond::SpbRso, OpEnding::Cr},  // 117
    {"SPB", OpPrefix::Ascii, OpFirst::None, OpSecond::SpbAp, OpEnding::Cr},  // 118
    {"SPB", OpPrefix::Ascii, OpFirst::None, OpSecond::SpbGnFirst, OpEnding::Cr},  // 119
    {"SPB", OpPrefix::Ascii, OpFirst::None, OpSecond::SpbGnSecond, OpEnding::Cr},  // 120
    {"SPB", OpPrefix::Ascii, OpFirst::None, OpSecond::SpbSpeed, OpEnding::Cr},  // 121
    {"SPB", OpPrefix::Ascii, OpFirst::None, OpSecond::SpbLength, OpEnding::Cr},  // 122
    {"SPB", OpPrefix::Ascii, OpFirst::None, OpSecond::SpbParity, OpEnding::Cr},  // 123
    {"SPB", OpPrefix::Ascii, OpFirst::None, OpSecond::SpbStop, OpEnding::Cr},  // 124
    {"SPB", OpPrefix::Ascii, OpFirst::None, OpSecond::SpbIrs, OpEnding::Cr},  // 125
    {"SPCE", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::Preview},  // 126
    {"SPCD", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::Preview},  // 127
    {"SPCEDID", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::InputEdid},  // 128
    {"SPO", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::OutputSwitch},  // 129
    {"SPO", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::OutputAa},  // 130
    {"SPO", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::OutputDa},  // 131
    {"SPO", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::OutputDbg},  // 132
    {"SPAETMAC", OpPrefix::Ascii, OpFirst::None, OpSecond::Get, OpEnding::Cr},  // 133
    {"SPAETMAC", OpPrefix::Ascii, OpFirst::None, OpSecond::SecondMacColons, OpEnding::Cr},  // 134
    {"SPARST", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::Cr},  // 135
    {"SPCWN", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::UnitName16},  // 136
    {"SPCRN", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::Cr},  // 137
    {"SPCA", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::SystemId2},  // 138
    {"SPCETIPC", OpPrefix::Ascii, OpFirst::None, OpSecond::MacColons, OpEnding::Cr},  // 139
    {"SPCETIPP", OpPrefix::Ascii, OpFirst::None, OpSecond::Port3, OpEnding::Cr},  // 140
    {"SPCETIPM", OpPrefix::Ascii, OpFirst::None, OpSecond::Mask3, OpEnding::Cr},  // 141
    {"SPCETIPR", OpPrefix::Ascii, OpFirst::None, OpSecond::Gateway3, OpEnding::Cr},  // 142
    {"GLRESET", OpPrefix::Paren, OpFirst::None, OpSecond::None, OpEnding::CloseParen},  // 143
    {"SPCDF", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::Cr},  // 144
    {"SPCRST", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::Cr},  // 145
    {"SPI", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::InputAa},  // 146
    {"SPO0VMST", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::Cr},  // 147
    {"STAA", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::Cr},  // 148
    {"SPCETMAC", OpPrefix::Ascii, OpFirst::None, OpSecond::MacColons, OpEnding::Cr},  // 149
    {"", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::Cr},  // 150
    {"SPCAS", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::AutoSense},  // 151
    {"SPM", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::NoText},  // 152
    {"SRP", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::NoText},  // 153
    {"SRP", OpPrefix::Ascii, OpFirst::None, OpSecond::None, OpEnding::NoText},  // 154
    {"SP", OpPrefix::Ascii, OpFirst::None, OpSecond::AudioFormatGet, OpEnding::Cr},  // 155
};

// Complete texts, parentheses included, because row 0 of the operation table has the ending None
// and so nothing adds a closing one. The index is the connection kind: 0 gives "(OpenUB)", 2 gives
// "(OpenRS)", and 1 and 3 share "(OpenIP)". The strings are char16_t, unlike the plain char words
// of the operation table.
constexpr const char16_t* OpenWordTable[4] = {u"(OpenUB)", u"(OpenIP)", u"(OpenRS)", u"(OpenIP)"};
// The same words in the same order as OpenWordTable, without the parentheses. The two tables must
// change together, or the word expected in the answer no longer matches the one that was sent for
// that kind.
constexpr const char16_t* OpenReplyTable[4] = {u"OpenUB", u"OpenIP", u"OpenRS", u"OpenIP"};

// Turns any connection kind into a valid index for the two open tables. Both lookups go through
// it, so the text sent and the reply word are chosen by the same rule, even for an unknown kind.
int KindIndex(int connectionKind)
{
    // Both bounds are tested because the kind is a signed int. For example 2 stays 2, while -1 and
    // 7 both become 1, the IP entry. The literal 3 is the last index of the four-element tables,
    // so a new kind needs an entry in each table and a higher limit here.
    return connectionKind >= 0 && connectionKind <= 3 ? connectionKind : 1;
}

}  // namespace

// Accepts any int and gives back a reference, never a null, so callers can read the row without
// checking. The row lives in a constant table with static storage, so the reference stays valid
// for the whole run and needs no release.
const OperationRow& OperationRowOf(int operation)
{
    // An index taken from an entry's low byte can be anything from 0 to 255, so 156 to 255 do
    // reach this test; without it they would read past the table. Negative values are caught for
    // callers that pass an index directly. The parameter is a copy, so replacing it doesn't affect
    // the caller's value.
    if (operation < 0 || operation >= MC_OPERATION_COUNT)
        operation = MC_OP_PROBE;
    // In range at this point: either the caller's own index or 150, which is below
    // MC_OPERATION_COUNT. Shrinking the table below 151 rows would break that.
    return OperationTable[operation];
}

// The bare word, without prefix, parameter parts or ending. It points at a string literal, so it
// must not be freed or written to.
const char* OperationWord(int operation)
{
    // Goes through OperationRowOf to get the same range handling, so 200 gives the word of row
    // 150. For operation 0 the result is "OpenIP" whatever the connection kind is; the word that
    // depends on the kind comes from OpenReplyWord.
    return OperationRowOf(operation).word;
}

// Gives the finished text, to be used as it stands; putting row 0's word or further parentheses
// around it would double them. The pointer refers to a literal and stays valid for the whole run.
const char16_t* OpenWordText(int connectionKind)
{
    // KindIndex keeps the subscript within 0..3, so an unknown kind such as 9 gives "(OpenIP)".
    return OpenWordTable[KindIndex(connectionKind)];
}

// Counterpart of OpenWordText. Pass both the same connection kind, since a reply word for another
// kind would differ from what was opened, for example "OpenUB" against "OpenRS".
const char16_t* OpenReplyWord(int connectionKind)
{
    // The fallback matches the one in OpenWordText: kind 9 gives "OpenIP" here too.
    return OpenReplyTable[KindIndex(connectionKind)];
}

// Takes the part of the entry above its low byte, the half that McOperationOf drops. Entry 1362 is
// 5 * 256 + 82, so this gives 5 and McOperationOf gives 82. The result is always within
// 0..MC_MAX_PARAM.
int McParamOf(int entry)
{
    // The cast comes before the shift so that a negative entry turns into a large positive number.
    // Shifted as a signed value, -1 would usually stay -1, pass the upper limit below and be
    // returned as a negative parameter.
    const unsigned parameter = static_cast<unsigned>(entry) >> 8;
    // MC_MAX_PARAM itself passes unchanged and anything above it is lowered without notice: entry
    // 10326 is 40 * 256 + 86 and gives 32, not 40. Negative entries end up at 32 as well. The
    // limit is cast so that both sides of the comparison are unsigned, and the cast back to int
    // can't overflow because the value is at most 32 by then.
    return parameter > static_cast<unsigned>(MC_MAX_PARAM) ? MC_MAX_PARAM : static_cast<int>(parameter);
}
