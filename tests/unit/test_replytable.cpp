// Every row of the reply table against the parser: a reply with distinct bytes
// in each field must put those bytes into the record field the row names and
// into its log line; a failed status or a short payload must change nothing.
// And the rows' layouts stay inside a reply's payload.
#include "tests/support/scantestsupport.h"

#include <cstdio>
#include <optional>
#include <set>
#include <type_traits>

namespace {

using iptv::ReplyField;
using iptv::ReplyRow;
using iptv::ReplyStatus;
using iptv::ReplyTarget;
using iptv::ValueKind;

// The record member a target names, as text. Written apart from the parser's
// own table of members so that the two check each other. Nothing when the
// record's family has no such member.
template <class R>
std::optional<std::string> RecordValue(const R& r, ReplyTarget target)
{
    // Being a compile-time constant, this lets the if constexpr branches below drop out of the
    // instantiation whose record lacks the member. With a plain if, the decoder cases would have
    // to compile for ScannedTxRecord too, and the encoder cases for ScannedRxRecord.
    constexpr bool decoder = std::is_same_v<R, ScannedRxRecord>;
    // Both helpers turn a member into text, so numbers, addresses and names can be compared with
    // the strings Build makes by one equality check.
    auto number = [](int v) { return std::optional<std::string>(std::to_string(v)); };
    auto text = [](const CString& v) { return std::optional<std::string>(v.ToUtf8()); };
    switch (target) {
    case ReplyTarget::LanStatus: return number(r.LanSt);
    case ReplyTarget::HdcpStatus: return number(r.Hdcp);
    case ReplyTarget::VideoLock: return number(r.VLock);
    case ReplyTarget::GroupId: return number(r.Id);
    case ReplyTarget::DhcpMode: return number(r.Dhcp);
    case ReplyTarget::UartBaudrate: return number(r.UartBr);
    case ReplyTarget::IpAddress: return text(r.IpAddr);
    case ReplyTarget::Netmask: return text(r.IpMask);
    case ReplyTarget::Gateway: return text(r.IpGateway);
    case ReplyTarget::MacAddress: return text(r.MacAddr);
    case ReplyTarget::DeviceName: return text(r.Name);
    case ReplyTarget::CommandPort: return number(r.IpPort);
    case ReplyTarget::FirmwareVersion: return text(r.VersionFw);
    case ReplyTarget::EncoderVersion: return text(r.VersionEc);
    case ReplyTarget::ScreenMode:
        if constexpr (decoder)
            return number(r.ScreenMode);
        break;
    case ReplyTarget::TxDeviceIp:
        if constexpr (decoder)
            return text(r.TxDeviceId);
        break;
    case ReplyTarget::InfoDisplayMode:
        if constexpr (decoder)
            return number(r.DisplayMode);
        break;
    case ReplyTarget::VideoOutputMode:
        if constexpr (!decoder)
            return number(r.VidOutMd);
        break;
    case ReplyTarget::ScaleFhd:
        if constexpr (!decoder)
            return number(r.ScaleFhd);
        break;
    case ReplyTarget::ScaleHd:
        if constexpr (!decoder)
            return number(r.ScaleHd);
        break;
    case ReplyTarget::VideoBitrate:
        // The group byte of the built reply is above 1, which names the SD rate.
        if constexpr (!decoder)
            return number(r.SdBitrate);
        break;
    case ReplyTarget::None:
        break;
    }
    // Reached for None and for a target the other family owns. Check asserts on the empty result
    // when a row names a target, so a row filed under the wrong family fails there instead of
    // going unnoticed.
    return std::nullopt;
}

// In a row with a status, field 0 is the status byte. It decides between success and failure, so
// Check looks for it neither in the log line nor in the record.
bool IsStatusField(const ReplyRow& row, int index)
{
    return row.status != ReplyStatus::None && index == 0;
}

// A reply for the row whose fields hold distinct bytes (texts: letters, a
// fixed-width text filling its width, the last one running to the payload's
// end), status 0; with what each field should read as.
struct BuiltReply {
    // The payload holds the bytes after the reply's header fields, which MakeReply receives
    // separately as sender and code; expected has one slot per field, and the layout test holds
    // each row to at most five.
    std::vector<BYTE> payload;
    std::string expected[5];
    // Used unless an address field with a sender check replaces it with the address that the
    // payload itself carries.
    std::string sender = "10.20.30.40";
};

// Walks the row's fields in order, growing the payload as needed, and works out each expected text
// from the bytes just written rather than from the parser.
BuiltReply Build(const ReplyRow& row)
{
    BuiltReply b;
    for (int k = 0; k < row.fieldCount; ++k) {
        const ReplyField& f = row.fields[k];
        // Width 0 marks a text that runs to the payload's end; six letters are used for it.
        const int width = f.width > 0 ? f.width : 6;
        // Gaps between fields keep the filler 0x7E. With 1 byte so far and a two-byte field at
        // offset 4, the payload grows to 6 bytes and bytes 1 to 3 stay filler. The pointer below
        // must be taken after the resize, which may move the buffer.
        if (b.payload.size() < static_cast<size_t>(f.offset + width))
            b.payload.resize(static_cast<size_t>(f.offset + width), 0x7E);
        BYTE* p = b.payload.data() + f.offset;
        // Each field starts at its own value, so a reader using a wrong offset gets a different
        // result. Number field 1 with width 2 holds 0x41 0x42, and text field 2 starts at 'o',
        // which is 14 letters after 'a'.
        for (int j = 0; j < width; ++j)
            p[j] = f.kind == ValueKind::Text ? static_cast<BYTE>('a' + (7 * k + j) % 26)
                                             : static_cast<BYTE>(0x21 + 0x20 * k + j);
        // Zero is the success status; it is set before the expected text is formed, so that text
        // becomes "0".
        if (IsStatusField(row, k))
            p[0] = 0;
        std::string& e = b.expected[k];
        switch (f.kind) {
        case ValueKind::U8:
        case ValueKind::U16:
        case ValueKind::U32: {
            unsigned v = 0;
            // The most significant byte comes first, and the row's width sets how many bytes
            // count: 0x41 0x42 gives 16706.
            for (int j = 0; j < width; ++j)
                v = (v << 8) | p[j];
            e = std::to_string(v);
            break;
        }
        case ValueKind::Ipv4:
            e = std::to_string(p[0]) + "." + std::to_string(p[1]) + "." + std::to_string(p[2]) + "." +
                std::to_string(p[3]);
            // The reply has to come from the address written in it, so the sender follows the
            // field. Check then uses this same address for the record, the reply and the log
            // prefix.
            if (f.senderCheck)
                b.sender = e;
            break;
        case ValueKind::Mac: {
            // Six pairs of hex digits and five colons make 17 characters, plus the terminating
            // zero.
            char text[18];
            std::snprintf(text, sizeof(text), "%02X:%02X:%02X:%02X:%02X:%02X", p[0], p[1], p[2], p[3], p[4], p[5]);
            e = text;
            break;
        }
        case ValueKind::Text:
            e.assign(p, p + width);
            break;
        // Without this failure the expected text would stay empty, and the search for an empty
        // text in the log line would succeed every time.
        default:
            ADD_FAILURE() << "reply " << row.code << " field " << k << ": no reply kind";
        }
    }
    return b;
}

std::string FamilyName(iptv::Family f)
{
    return f == iptv::Family::Any ? "any" : (f == iptv::Family::Decoder ? "decoder" : "encoder");
}

class ReplyTableRows : public ScanFixture {
protected:
    // An empty log gives an empty text, since back() needs at least one entry.
    std::string LastLine() const { return host.log.empty() ? std::string() : host.log.back().ToUtf8(); }

    // Sends the row's reply to a unit of the given family (none: the reply
    // itself makes the record) and checks the log and the record.
    void Check(const ReplyRow& row, std::optional<bool> decoder)
    {
        const BuiltReply b = Build(row);
        const std::string prefix = "12:00:00    R << (" + b.sender + ") ";
        // An empty optional equals neither true nor false, so with no unit both pointers stay
        // null. Testing !decoder instead would mix up "no unit" with "an encoder".
        ScannedRxRecord* dec = decoder == true ? &AddDecoder(b.sender.c_str()) : nullptr;
        ScannedTxRecord* enc = decoder == false ? &AddEncoder(b.sender.c_str()) : nullptr;
        // Copies taken before any reply is received; the unchanged check compares the live record
        // with them.
        const ScannedRxRecord freshDec = dec ? *dec : ScannedRxRecord();
        const ScannedTxRecord freshEnc = enc ? *enc : ScannedTxRecord();
        // Reads the record at the moment of the call, because a reply sent without a unit makes
        // its record only later. Without a unit the first decoder record is used, then the first
        // encoder record, and nothing if neither exists.
        auto value = [&](ReplyTarget t) {
            if (dec)
                return RecordValue(*dec, t);
            if (enc)
                return RecordValue(*enc, t);
            if (ctx.m_nRxCount > 0)
                return RecordValue(ctx.m_rxRecords[0], t);
            return ctx.m_nTxCount > 0 ? RecordValue(ctx.m_txRecords[0], t) : std::nullopt;
        };
        // Compares just the members that the row names. A field without a target gives an empty
        // value on both sides and so counts as equal.
        auto unchanged = [&](const char* what) {
            for (int k = 0; k < row.fieldCount; ++k) {
                const ReplyTarget t = row.fields[k].target;
                EXPECT_EQ(value(t), dec ? RecordValue(freshDec, t) : RecordValue(freshEnc, t)) << what << k;
            }
        };

        // The failed and the short reply go first, while the record still equals its copy. After
        // the complete reply below, the unchanged check could no longer hold.
        if (row.status != ReplyStatus::None) {
            // A failed status: its own line, nothing stored.
            std::vector<BYTE> failed = b.payload;
            // The other bytes stay those of the good reply, so a parser that stores fields despite
            // the status changes the record visibly.
            failed[0] = 0x03;
            Receive(MakeReply(b.sender.c_str(), row.code, failed), b.sender.c_str());
            if (row.failedText) {
                EXPECT_EQ(LastLine(), prefix + CString(row.failedText).ToUtf8() + "\r\n");
            }
            if (decoder.has_value())
                unchanged("failed status changed field ");
        }
        const int minimum = iptv::ReplyMinimumBytes(row);
        // The test for a minimum above 0 keeps the cut length from going negative. For a minimum
        // of 7 bytes, 6 are sent.
        if (row.status != ReplyStatus::Ack && minimum > 0) {
            // One byte short: a protocol error, nothing stored.
            const std::vector<BYTE> cut(b.payload.begin(), b.payload.begin() + (minimum - 1));
            Receive(MakeReply(b.sender.c_str(), row.code, cut), b.sender.c_str());
            EXPECT_EQ(LastLine(), prefix + "Protocol Error.\r\n");
            if (decoder.has_value())
                unchanged("short reply changed field ");
            else
                EXPECT_EQ(ctx.m_nRxCount + ctx.m_nTxCount, 0) << "a short reply made a record";
        }

        Receive(MakeReply(b.sender.c_str(), row.code, b.payload), b.sender.c_str());
        const std::string line = LastLine();
        // Searching backwards from position 0 can match only at the start, so this is a "starts
        // with" test. A mismatch ends the check here.
        ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
        EXPECT_EQ(line.find("Protocol Error"), std::string::npos) << line;
        EXPECT_EQ(line.find("Dropped"), std::string::npos) << line;
        // These rows have no values to show beyond a status, so the whole line must equal the
        // row's text.
        if ((row.status == ReplyStatus::Ack || row.fieldCount == 0) && row.text) {
            EXPECT_EQ(line, prefix + CString(row.text).ToUtf8() + "\r\n");
        }
        for (int k = 0; k < row.fieldCount; ++k) {
            if (IsStatusField(row, k))
                continue;
            const ReplyField& f = row.fields[k];
            SCOPED_TRACE(testing::Message() << "field " << k);
            if (row.text) {
                std::string shown = b.expected[k];
                // The logged value is an entry of the list, with a number past its end taking the
                // last entry. A one-byte field 0 holds 33, so a list of three choices gives index
                // 2. The conversion throws on text, hence the layout test's rule that choices need
                // a number.
                if (!f.choices.empty())
                    shown = CString(f.choices[std::min<size_t>(std::stoul(shown), f.choices.size() - 1)]).ToUtf8();
                EXPECT_NE(line.find(shown), std::string::npos) << line << " lacks " << shown;
            }
            if (f.target != ReplyTarget::None) {
                // The record holds the raw value, not the choice text shown in the log. The
                // assertion must come before the optional is read.
                const auto got = value(f.target);
                ASSERT_TRUE(got.has_value()) << "the record has no such field";
                EXPECT_EQ(*got, b.expected[k]);
            }
        }
    }
};

}  // namespace

TEST_F(ReplyTableRows, EveryRowFillsTheFieldsItNamesWithItsBytes)
{
    std::set<std::pair<int, iptv::Family>> seen;
    for (int i = 0; i < iptv::ReplyTableCount; ++i) {
        const ReplyRow& row = iptv::ReplyTable[i];
        // A code may appear once for each family value, but the same pair twice is reported.
        EXPECT_TRUE(seen.insert({row.code, row.family}).second) << "two rows for reply " << row.code;
        std::vector<std::optional<bool>> units;
        // A scan reply makes the record itself, so no unit is prepared. A row for any family runs
        // twice, once on a decoder and once on an encoder.
        if (row.code == iptv::REPLY_SCAN)
            units = {std::nullopt};
        else if (row.family == iptv::Family::Any)
            units = {true, false};
        else
            units = {row.family == iptv::Family::Decoder};
        for (const auto& decoder : units) {
            SCOPED_TRACE(testing::Message() << "reply " << row.code << " (" << FamilyName(row.family) << " row) to "
                                            << (!decoder ? "no unit" : (*decoder ? "a decoder" : "an encoder")));
            // Leftovers from an earlier row would hide errors: a stale record could pass for one
            // made by this scan reply, and a stale log line for this reply's line.
            ctx.m_nRxCount = ctx.m_nTxCount = 0;
            host.log.clear();
            Check(row, decoder);
        }
    }
}

TEST(ReplyTableLayout, FieldsStayInsideThePayloadAndTheTextsNameThem)
{
    const int payloadBytes = iptv::MAX_REPLY_LENGTH - 1;  // the check byte follows
    for (int i = 0; i < iptv::ReplyTableCount; ++i) {
        const ReplyRow& row = iptv::ReplyTable[i];
        SCOPED_TRACE(testing::Message() << "reply " << row.code << " (" << FamilyName(row.family) << " row)");
        ASSERT_GE(row.fieldCount, 0);
        ASSERT_LE(row.fieldCount, 5);
        // Holds the value numbers that the row's text can refer to as {1} to {5}; they need not
        // follow the field order.
        std::set<int> args;
        int end = 0;
        for (int k = 0; k < row.fieldCount; ++k) {
            const ReplyField& f = row.fields[k];
            EXPECT_TRUE(args.insert(f.arg).second) << "value number " << f.arg << " twice";
            EXPECT_GE(f.arg, 1);
            EXPECT_LE(f.arg, 5);
            // Fields must be in ascending order without overlap, though gaps are allowed. A byte
            // at 0 and a four-byte number at 1 move the end to 1 and then 5, so the next field may
            // start at 5 or later.
            EXPECT_GE(f.offset, end) << "field " << k << " overlaps the one before or is out of order";
            EXPECT_GE(f.width, 0);
            EXPECT_TRUE(f.width > 0 || (f.kind == ValueKind::Text && k == row.fieldCount - 1))
                << "only a last text runs to the payload's end";
            // An open-ended text counts as one byte here, so at least its first character must fit
            // in the payload.
            end = f.offset + std::max(f.width, 1);
            EXPECT_LE(end, payloadBytes) << "field " << k << " runs past the payload";
            EXPECT_TRUE(f.choices.empty() || iptv::IsNumberKind(f.kind)) << "choices need a number";
            EXPECT_TRUE(!f.senderCheck || f.kind == ValueKind::Ipv4) << "a sender check needs an address";
        }
        if (row.status != ReplyStatus::None) {
            // Stops the test before field 0 is read from a row that has none.
            ASSERT_GE(row.fieldCount, 1);
            const ReplyField& s = row.fields[0];
            EXPECT_TRUE(s.offset == 0 && s.width == 1 && s.kind == ValueKind::U8 && s.arg == 1 &&
                        s.target == ReplyTarget::None)
                << "the status byte comes first";
            EXPECT_EQ(!row.text, !row.failedText) << "a status row has both lines or neither";
        }
        if (row.status == ReplyStatus::Ack) {
            EXPECT_EQ(row.fieldCount, 1) << "an acknowledgement carries only its status";
        }
        // A row without a text skips the loop. The checks run left to right, so a brace at the
        // very end fails on the terminating zero before p[2] is read.
        for (const char16_t* p = row.text; p && *p; ++p)
            if (*p == u'{') {
                ASSERT_TRUE(p[1] >= u'1' && p[1] <= u'5' && p[2] == u'}');
                // The digit must belong to one of the row's fields: {3} needs a field whose value
                // number is 3.
                EXPECT_TRUE(args.count(p[1] - u'0')) << "the line names value " << static_cast<char>(p[1]);
            }
    }
}
