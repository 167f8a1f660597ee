// Status dump of the AV-over-IP units (37..42): the unit's own status and the
// encoder and decoder tables of the whole system as the unit sees it, from
// which the device's input, output and video-wall tables are rebuilt.
#include <cstdint>
#include <string_view>

#include "common/addresshelpers.h"
#include "device/replyparser_internal.h"

namespace {

// Odd types from 37 to 41 are encoders and even types from 38 to 42 are decoders. The answer
// decides which table holds the unit's own row and which layout its own status has.
bool IsEncoder(int type)
{
    return type == 37 || type == 39 || type == 41;
}

bool IsDecoder(int type)
{
    return type == 38 || type == 40 || type == 42;
}

// Types 41 and 42 are left out, so their rows are read without the audio labels. Searching for
// labels a row does not print could run on into a later row.
bool HasAudio(int type)
{
    return type >= 37 && type <= 40;
}

// Types 39 and 40 differ from the other decoders inside ReadDecoderBody: a USB input replaces the
// debug flag, and an audio input comes before the volume.
bool IsNx5700(int type)
{
    return type == 39 || type == 40;
}

// ReadLabelledIntAndCut and ReadLabelledFlag (common/addresshelpers.h) on the
// working text.
void ReadIntAndCut(ReplyText& w, std::u16string_view label, int& value)
{
    // A missing label leaves value as it was, while a label with no digit after it sets 0.
    if (!w.SkipPastLabel(label))
        return;
    int digits = 0;
    std::u16string_view v = w.View();
    // The length is tested before the character is read, so a number that ends the text stops the
    // count. For "1920, SHL=" the count is 4, and the cut leaves ", SHL=" for the next call.
    while (static_cast<size_t>(digits) < v.size() && v[digits] >= u'0' && v[digits] <= u'9')
        ++digits;
    value = digits == 0 ? 0 : w.TakeNumber(digits);
    w.SkipChars(digits);
}

void ReadFlag(ReplyText& w, std::u16string_view label, int& value)
{
    if (!w.SkipPastLabel(label))
        return;
    value = OnFlag(w);
    // Two characters are dropped whatever the word's length; the next label search passes over the
    // rest of a longer word.
    w.SkipChars(2);
}

// The name, MAC and group texts that open every row.
struct RowHead {
    // Texts are collected here first, so that a row reader can store them in the entry only once
    // the labels it needs have been found.
    CString name, mac, group, ip;
};

// Stops just before the IP text and leaves that to the caller, because the label that ends it
// differs: " , VA=" for encoders, ", IN=" for decoders. The link flag goes straight into the
// entry, so it can be set even when the row later fails.
bool ReadRowHead(ReplyText& w, IODeviceInfo& e, RowHead& h)
{
    if (!w.TakeToLabel(u", MAC=", h.name))
        return false;
    // A MAC printed as six pairs with separators is 6 * 2 + 5 = 17 characters.
    h.mac = w.TakeFixed(17);
    w.SkipChars(17);
    if (!w.SkipPastLabel(u", GID="))
        return false;
    h.group = w.TakeFixed(4);
    if (!w.SkipPastLabel(u", LINK="))
        return false;
    e.LinkStatus = OnFlag(w);
    return w.SkipPastLabel(u"--       IP=");
}

// Shared by the encoder rows and the encoder's own status. The calls follow the order in which the
// labels are printed, since each one goes on from where the last stopped.
void ReadInputAudio(ReplyText& w, IODeviceInfo& e)
{
    ReadInt(w, u", AV=", 2, e.Volume);
    ReadInt(w, u", AB=", 2, e.Balance);
    ReadInt(w, u", AL=", 2, e.Bass);
    ReadInt(w, u", AM=", 2, e.Middle);
    ReadInt(w, u", AH=", 2, e.Treble);
    ReadInt(w, u", AD=", 2, e.LipSync);
    ReadFlag(w, u", MUTE=", e.Mute);
}

// An encoder row after its "%04d: DN=" label. False when a label was missing
// (the entry keeps what it got).
bool ReadEncoderRow(ReplyFields& f, ReplyText& w, IODeviceInfo& e, int r)
{
    CSDeviceRecord& d = f.dev;
    RowHead h;
    if (!ReadRowHead(w, e, h) || !w.TakeToLabel(u" , VA=", h.ip))
        return false;
    e.VType = w.MatchPrefix(u"HDMI") ? 0 : 1;
    ReadFlag(w, u", HPD=", e.HPD);
    ReadFlag(w, u",HCP=", e.HDCP);
    if (!w.SkipPastLabel(u", AUD="))
        return false;
    e.AFormat = w.MatchPrefix(u"2CH PCM") ? 1 : 0;
    w.SkipChars(2);
    if (HasAudio(d.DeviceType)) {
        if (!w.SkipPastLabel(u"--       AS="))
            return false;
        e.AType = w.MatchPrefix(u"HDMI") ? 0 : 1;
        ReadInputAudio(w, e);
    }
    // Name, IP and MAC are stored only from here on, so a row that broke off earlier keeps its
    // flags but gets none of these texts.
    e.Name = TrimTrailingSpaces(h.name);
    e.IP = h.ip;
    e.MAC = h.mac;
    if (IsEncoder(d.DeviceType) && IsSameIp(h.ip, d.MainIPAddress)) {
        // The caller appends this entry after the return, so the present size of Inputs is the
        // index it will get. ReadOwnStatus uses that index to find the row again.
        f.OwnRowIndex = static_cast<int>(d.Inputs.size());
        f.OwnIOInfo.CopyFrom(e, false);
    }
    if (e.Index < 0)
        e.Index = r;
    // The group number serves as both the input number and the system ID: "0012" gives 12 for
    // each.
    e.Input = e.SysID = static_cast<int>(TextToUInt(h.group));
    return true;
}

// The decoder fields after the IP text, shared by the rows and the unit's own
// status. False when a label was missing.
bool ReadDecoderBody(CSDeviceRecord& d, ReplyText& w, IODeviceInfo& e)
{
    CString four = w.TakeFixed(4);
    // "EXT." selects the decoder's local input and leaves Input alone, so the last network source
    // is still known. Otherwise "0003" gives Input 3, and a number below 1 keeps the old Input.
    if (four == u"EXT.") {
        e.Local_In = 1;
    } else {
        e.Local_In = 0;
        int n = static_cast<int>(TextToUInt(four));
        if (n >= 1)
            e.Input = n;
    }
    ReadFlag(w, u", OUT=", e.Enable);
    ReadFlag(w, u", HPD=", e.HPD);
    ReadFlag(w, u", HCP=", e.HDCP);
    if (IsNx5700(d.DeviceType))
        ReadInt(w, u",UI=", 4, e.USBInput);
    else
        ReadFlag(w, u", DG=", e.Debug);
    if (HasAudio(d.DeviceType)) {
        // The first audio value opens a new printed line, so its label carries the leading dashes.
        // With an audio input printed, that is AI and the volume follows after a comma; without
        // one, it is the volume itself.
        if (IsNx5700(d.DeviceType)) {
            ReadInt(w, u"--       AI=", 4, e.AudInput);
            ReadInt(w, u", AV=", 2, e.Volume);
        } else {
            ReadInt(w, u"--       AV=", 2, e.Volume);
        }
        ReadInt(w, u", AB=", 2, e.Balance);
        ReadInt(w, u", AL=", 2, e.Bass);
        ReadInt(w, u", AM=", 2, e.Middle);
        ReadInt(w, u", AH=", 2, e.Treble);
        ReadInt(w, u", AD=", 2, e.LipSync);
        ReadFlag(w, u", MUTE=", e.Mute);
    }
    if (!w.SkipPastLabel(u"--       VW="))
        return false;
    // 0 is no wall, 1 a video wall and 2 a mosaic wall. The value chooses how MWH is read below
    // and how AddToWall names the wall.
    e.isVW = w.MatchPrefix(u"OFF") ? 0 : w.MatchPrefix(u"MOS") ? 2 : 1;
    ReadInt(w, u", VID=", 3, e.VW_ID);
    // Type 40 marks a mosaic wall by an ID above 100: 105 becomes wall 5 with isVW 2. This has to
    // come before the MWH field, whose meaning depends on isVW.
    if (d.DeviceType == 40 && e.VW_ID > 100) {
        e.VW_ID -= 100;
        e.isVW = 2;
    }
    // MWH has two meanings: the main grid's column count for a plain wall, the mosaic type for a
    // mosaic wall. A mosaic wall then counts as one column wide.
    if (e.isVW != 2) {
        ReadInt(w, u" MWH=", 2, e.VW_MainHor);
        e.MosaicType = 0;
    } else {
        ReadInt(w, u" MWH=", 2, e.MosaicType);
        e.VW_MainHor = 1;
    }
    ReadInt(w, u", MWV=", 2, e.VW_MainVer);
    ReadInt(w, u", MWP=", 3, e.VW_MainPos);
    ReadInt(w, u", SWH=", 2, e.VW_SubHor);
    ReadInt(w, u", SWV=", 2, e.VW_SubVer);
    ReadInt(w, u"--       SWP=", 3, e.VW_SubPos);
    ReadInt(w, u", BWL=", 4, e.VW_BezelWidth);
    ReadInt(w, u", BHL=", 4, e.VW_BezelHeight);
    // These sizes and offsets are printed without a fixed width, so their digits are counted
    // instead of taking a set number of characters.
    ReadIntAndCut(w, u", SWL=", e.VW_ScreenWidth);
    ReadIntAndCut(w, u", SHL=", e.VW_ScreenHeight);
    ReadIntAndCut(w, u", MSL=", e.VW_MoveLeft);
    ReadIntAndCut(w, u"--       MSR=", e.VW_MoveRight);
    ReadIntAndCut(w, u", MSU=", e.VW_MoveUp);
    ReadIntAndCut(w, u", MSD=", e.VW_MoveDown);
    ReadInt(w, u", SUH=", 4, e.VW_ScaleWidth);
    ReadInt(w, u", SUV=", 4, e.VW_ScaleHeight);
    ReadInt(w, u", SRR=", 1, e.VW_Rotate);
    ReadInt(w, u", VFC=", 1, e.VW_Resolution);
    if (e.isVW == 2) {
        if (e.VW_ScreenWidth == 1)
            e.VW_ScreenWidth = 10000;
        if (e.VW_ScreenHeight == 1)
            e.VW_ScreenHeight = 10000;
    }
    return true;
}

// Lives for one pass over the decoder table. Only rows with an ID of 1 or more reach AddToWall, so
// the starting 0 makes the first of them open a wall.
struct WallTracking {
    int lastWallId = 0;
    int window = 0;
};

// The row's window of its wall; a new wall when its ID differs from the
// previous wall row's.
void AddToWall(CSDeviceRecord& d, const IODeviceInfo& e, WallTracking& t)
{
    VideoWallInfo* wall = d.VideoWalls.empty() ? nullptr : d.VideoWalls.back().get();
    // Only the previous wall row is compared, so the rows of one wall must follow each other: IDs
    // 1, 1, 2 give two walls, but 1, 2, 1 give three entries. Rows outside any wall may lie
    // between.
    if (e.VW_ID != t.lastWallId) {
        t.lastWallId = e.VW_ID;
        t.window = 0;
        auto made = std::make_unique<VideoWallInfo>();
        made->ID = e.VW_ID;
        made->Name.Format(e.isVW == 2 ? u"Mosaic VW %d" : u"Video Wall %d", e.VW_ID);
        made->MainHor = e.VW_MainHor;
        made->MainVer = e.VW_MainVer;
        // The row is not yet in Outputs, so size + 1 is its own position counted from 1: with two
        // outputs stored, the wall starts at output 3. Appending the row before this call would
        // shift the value by one.
        made->MainFirst = static_cast<int>(d.Outputs.size()) + 1;
        made->EnableFlags[0] = e.VW_BezelWidth;
        made->EnableFlags[1] = e.VW_BezelHeight;
        made->EnableFlags[2] = e.VW_ScreenWidth;
        made->EnableFlags[3] = e.VW_ScreenHeight;
        made->EnableFlags[4] = e.VW_ScaleWidth;
        made->EnableFlags[5] = e.VW_ScaleHeight;
        made->Values[0] = e.VW_MoveLeft;
        made->Values[1] = e.VW_MoveRight;
        made->Values[2] = e.VW_MoveUp;
        made->Values[3] = e.VW_MoveDown;
        made->MosaicType = e.MosaicType;
        wall = made.get();
        d.VideoWalls.push_back(std::move(made));
    }
    // Rows beyond the fixed window array are dropped, and the counter stays at its limit.
    if (!wall || t.window >= VideoWallInfo::WINDOW_COUNT)
        return;
    const int64_t w = t.window;
    VideoWallWindow& win = wall->Windows[t.window];
    // A sub-grid printed with no columns counts as one column: the window's
    // source and edges must not come from a division by zero.
    const int64_t columns = e.VW_SubHor > 0 ? e.VW_SubHor : 1;
    const int64_t subPos = int64_t{e.VW_SubPos} - 1;
    const int64_t source = int64_t{e.VW_MainPos} - (subPos * e.VW_MainHor) / columns - subPos % columns;
    win.Number = t.window + 1;
    win.Source = static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(source)));
    win.Width = e.VW_SubHor;
    win.Height = e.VW_SubVer;
    win.Layer = e.VW_SubPos;
    win.Enable = e.Input;
    // The bits mark the outer edges of the sub-grid, by the order of the rows: 1 first row, 2 last
    // column, 4 last row, 8 first column. In a grid of 3 columns and 2 rows, window 0 gets 1 + 8 =
    // 9 and window 5 gets 2 + 4 = 6.
    int flags = 0;
    if (w < columns)
        flags |= 1;
    if ((w + 1) % columns == 0)
        flags |= 2;
    if (w / columns == int64_t{e.VW_SubVer} - 1)
        flags |= 4;
    if (w % columns == 0)
        flags |= 8;
    win.Alpha = flags;
    ++t.window;
}

void ReadEncoderTable(ReplyFields& f, ReplyText text)
{
    CSDeviceRecord& d = f.dev;
    // The old entries are owned by this list and destroyed here, so a pointer to one must not be
    // kept across a dump.
    d.Inputs.clear();
    for (int r = 1; r <= kMaxUnitRows; ++r) {
        if (!text.SkipPastLabel(CString::Formatted(u"%04d: DN=", r).view()))
            continue;
        auto e = std::make_unique<IODeviceInfo>();
        // The result is ignored on purpose of position: a row that broke off is still appended,
        // with whatever was read.
        ReadEncoderRow(f, text, *e, r);
        d.NumInputs = r;
        d.Inputs.push_back(std::move(e));
    }
}

void ReadDecoderTable(ReplyFields& f, ReplyText text)
{
    CSDeviceRecord& d = f.dev;
    WallTracking walls;
    d.Outputs.clear();
    for (int r = 1; r <= kMaxUnitRows; ++r) {
        if (!text.SkipPastLabel(CString::Formatted(u"%04d: DN=", r).view()))
            continue;
        auto e = std::make_unique<IODeviceInfo>();
        RowHead h;
        // The three steps run in this order and stop at the first failure. The entry is then
        // appended without name, addresses or index, and does not join a wall.
        if (ReadRowHead(text, *e, h) && text.TakeToLabel(u", IN=", h.ip) && ReadDecoderBody(d, text, *e)) {
            e->Name = TrimTrailingSpaces(h.name);
            e->IP = h.ip;
            e->MAC = h.mac;
            e->Index = r;
            e->SysID = static_cast<int>(TextToUInt(h.group));
            if (e->VW_ID >= 1)
                AddToWall(d, *e, walls);
            if (IsDecoder(d.DeviceType) && IsSameIp(h.ip, d.MainIPAddress)) {
                f.OwnRowIndex = r - 1;
                f.OwnIOInfo.CopyFrom(*e, false);
            }
        }
        d.NumOutputs = r;
        d.Outputs.push_back(std::move(e));
    }
}

void ReadOwnStatus(ReplyFields& f, ReplyText text)
{
    CSDeviceRecord& d = f.dev;
    const bool decoder = IsDecoder(d.DeviceType);
    auto& table = decoder ? d.Outputs : d.Inputs;
    // When the table pass found the unit's own row, the own status refines that row in place;
    // otherwise OwnIOInfo takes the values directly.
    IODeviceInfo* target = RowAt(table, f.OwnRowIndex);
    IODeviceInfo& R = target ? *target : f.OwnIOInfo;

    if (!text.SkipPastLabel(u": DN="))
        return;
    RowHead h;
    if (decoder) {
        if (ReadRowHead(text, R, h) && text.TakeToLabel(u", IN=", h.ip) && ReadDecoderBody(d, text, R)) {
            R.Name = TrimTrailingSpaces(h.name);
            R.IP = h.ip;
            R.MAC = h.mac;
            R.SysID = static_cast<int>(TextToUInt(h.group));
        }
    } else if (ReadRowHead(text, R, h)) {
        bool haveIp = text.TakeToLabel(u" , VA=", h.ip);
        if (haveIp)
            R.VType = text.MatchPrefix(u"HDMI") ? 1 : text.MatchPrefix(u"DVI") ? 2 : 0;
        ReadFlag(text, u", HPD=", R.HPD);
        ReadFlag(text, u",HCP=", R.HDCP);
        if (text.SkipPastLabel(u", AUD=")) {
            static constexpr std::u16string_view kFormats[] = {u"2CH PCM", u"DOLBY", u"DTS", u"HD AUDIO"};
            R.AFormat = 0;
            for (int k = 0; k < 4; ++k) {
                // The stored code is the place in the list plus 1, so "DTS" at place 2 gives 3; an
                // unlisted format stays 0.
                if (text.MatchPrefix(kFormats[k])) {
                    R.AFormat = k + 1;
                    break;
                }
            }
            text.SkipChars(7);
        }
        if ((d.DeviceType == 37 || d.DeviceType == 39) && text.SkipPastLabel(u"--       AS=")) {
            R.AType = text.MatchPrefix(u"HDMI") ? 1 : 2;
            ReadInputAudio(text, R);
        }
        R.Name = TrimTrailingSpaces(h.name);
        // Without the VA label the end of the IP text is unknown, so the IP is emptied, while
        // name, MAC and group are still taken from the row head.
        R.IP = haveIp ? h.ip : CString();
        R.MAC = h.mac;
        R.Input = R.SysID = static_cast<int>(TextToUInt(h.group));
    }
    // OwnIOInfo mirrors the table row after the update; the test avoids copying the object onto
    // itself.
    if (&R != &f.OwnIOInfo)
        f.OwnIOInfo.CopyFrom(R, false);
}

}  // namespace

// Cuts the dump into own status, encoder table and decoder table before anything is parsed, so
// that a label search in one part cannot run into the next.
void ReadUnitTablesSection(ReplyFields& f, const ReplyText& dump)
{
    CSDeviceRecord& d = f.dev;
    const int type = d.DeviceType;
    const bool decoder = IsDecoder(type);
    const std::u16string_view ownHeader =
        decoder ? u"--          Video Output Status" : u"--          Video Input Status";
    const std::u16string_view encoderHeader = type <= 38   ? u"NX470ENC Video Input Status"
                                              : type <= 40 ? u"NX5700ENC Video Input Status"
                                                           : u"NX370ENC Video Input Status";
    const std::u16string_view decoderHeader = type <= 38   ? u"NX470DEC Video Output Status"
                                              : type <= 40 ? u"NX5700DEC Video Output Status"
                                                           : u"NX370DEC Video Output Status";

    ReplyText w = dump;
    ReplyText own;
    if (w.SkipPastLabel(ownHeader))
        own = w;
    ReplyText encoders, decoders;
    if (w.Contains(encoderHeader)) {
        // The own status ends where the encoder table starts. With no encoder heading it runs to
        // the end of the dump.
        if (!own.IsEmpty())
            own.CutAt(own.Find(encoderHeader));
        w.SkipPastLabel(encoderHeader);
        int p = w.Find(decoderHeader);
        // Both tables depend on the decoder heading, which ends one and starts the other. Without
        // it neither is read, and the device's lists stay as they were.
        if (p >= 0) {
            encoders = w.Before(p);
            decoders = w.From(p + static_cast<int>(decoderHeader.size()));
        }
    }
    if (!encoders.IsEmpty())
        ReadEncoderTable(f, encoders);
    if (!decoders.IsEmpty())
        ReadDecoderTable(f, decoders);
    // The own status comes last because it looks up its row in the tables just rebuilt; read
    // earlier, its values would be lost when the lists are cleared.
    if (!own.IsEmpty())
        ReadOwnStatus(f, own);
}
