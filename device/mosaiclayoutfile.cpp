/*
 * Turns a JSON description of a mosaic into windows on the decoders, in two stages that meet in
 * MosaicLayout. Parsing checks the whole document against the mosaic and changes nothing but its
 * output structure. The import then writes the layout into the mosaic, the switcher's output
 * entries and the matching decoder records, and builds the console commands from those records, so
 * the fields must be written before the command texts are made. Its waits let other events run,
 * which is why values are copied before a wait and the switcher is checked for after it.
 */
#include "device/mosaiclayoutfile.h"

#include <exception>
#include <memory>

#include <json/json.h>

#include "comm/mc_texthelpers.h"
#include "common/addresshelpers.h"
#include "common/strictjson.h"
#include "common/strutil.h"
#include "device/csdevice.h"
#include "device/neighbours/devicesessionroles.h"
#include "platform/files.h"
#include "platform/uiwait.h"

namespace {

constexpr int DECODER_TYPE = 40;
// Outputs in mosaic mode; the decoders' "Custom" layout.
constexpr int OUTPUT_IN_MOSAIC = 2;
constexpr int CUSTOM_MOSAIC_TYPE = 1;
// Window values are ten-thousandths of a canvas of this size.
constexpr int MOSAIC_CANVAS = 10000;
// MosaicNameCommand cuts or pads the name to exactly this many characters.
constexpr int NAME_FIELD_LENGTH = 16;
constexpr const char16_t* DECODER_CONSOLE_PORT = u"23";
// Pauses around the switcher's own link and after the sends to one decoder.
constexpr UINT LINK_PAUSE_MS = 30;
constexpr UINT SEND_PAUSE_MS = 50;

const char* const TOP_MEMBERS[] = {"Mosaic Name",    "Mosaic ID",     "Display Info",
                                   "Virtual Screen", "Total Display", "Coordinates"};
const char* const DISPLAY_INFO_MEMBERS[] = {"Outer Width", "Outer Height", "Screen Width", "Screen Height",
                                            "Top Bezel",   "Left Bezel",   "Bottom Bezel", "Right Bezel"};
const char* const GRID_MEMBERS[] = {"Grid X", "Grid Y"};
// Positions in DISPLAY_INFO_MEMBERS, which are also those in MosaicLayout::displayInfo; reordering
// that list without these would mix up the bezels.
enum { TOP_BEZEL = 4, LEFT_BEZEL = 5, BOTTOM_BEZEL = 6, RIGHT_BEZEL = 7 };

// Present and not null (a member of something that is no object is missing).
const Json::Value* Present(const Json::Value& object, const char* key)
{
    const Json::Value* v = strictjson::Member(object, key);
    return v && !v->isNull() ? v : nullptr;
}

// A number as the file may write it: a 32-bit integer as it is, a text by
// its leading decimal number (-1 when it has none). False for anything else.
bool TakeNumber(const Json::Value& v, int& out)
{
    if (strictjson::IsInt(v)) {
        out = v.asInt();
        return true;
    }
    if (v.type() == Json::stringValue) {
        out = ParseLeadingInt(CString::FromUtf8(v.asString()));
        return true;
    }
    return false;
}

// The fallback stands for a missing member or one of another type, because TakeNumber then leaves
// `value` alone. A text without a leading number is not such a case: it gives -1.
int NumberOr(const Json::Value& object, const char* key, int fallback)
{
    int value = fallback;
    const Json::Value* v = strictjson::Member(object, key);
    if (v)
        TakeNumber(*v, value);
    return value;
}

MosaicFileError CheckDocument(const Json::Value& root, const VideoWallInfo& mosaic, MosaicLayout& out)
{
    // A root that is no object fails here too, since its members count as missing. Once this loop
    // has passed, the `*Present(root, ...)` below cannot dereference null.
    for (const char* key : TOP_MEMBERS)
        if (!Present(root, key))
            return MosaicFileError::Structure;

    std::string name;
    // A "Mosaic Name" of another type is no error: hasName stays false and the import keeps the
    // mosaic's own name.
    if (strictjson::GetString(root, "Mosaic Name", name)) {
        out.hasName = true;
        out.name = CString::FromUtf8(name);
        // The name goes to the first decoder inside its "(SaveUN<...>)" record:
        // one that record cannot carry whole refuses the file.
        if (!IsConsoleSafeText(out.name))
            return MosaicFileError::Name;
    }
    out.id = NumberOr(root, "Mosaic ID", mosaic.ID);
    // For a mosaic with MainVer 4, both 4 and "4" pass and 5 is refused; a value such as true
    // falls back to MainVer and passes as well.
    out.totalDisplays = NumberOr(root, "Total Display", mosaic.MainVer);
    if (out.totalDisplays != mosaic.MainVer || out.totalDisplays > MOSAIC_MAX_DISPLAYS)
        return MosaicFileError::TotalDisplay;

    const Json::Value& info = *Present(root, "Display Info");
    for (const char* key : DISPLAY_INFO_MEMBERS)
        if (!Present(info, key))
            return MosaicFileError::DisplayInfo;
    const Json::Value& grid = *Present(root, "Virtual Screen");
    for (const char* key : GRID_MEMBERS)
        if (!Present(grid, key))
            return MosaicFileError::VirtualScreen;
    // Both lists have eight entries and are walked in step, so the index alone ties a value to its
    // member name.
    for (size_t i = 0; i < out.displayInfo.size(); ++i)
        out.displayInfo[i] = NumberOr(info, DISPLAY_INFO_MEMBERS[i], 0);
    out.gridX = NumberOr(grid, "Grid X", 0);
    out.gridY = NumberOr(grid, "Grid Y", 0);

    // One row per display, as many as the mosaic has (the list grows with it).
    const Json::Value& coordinates = *Present(root, "Coordinates");
    out.displays.clear();
    // The keys count from 1 and the rows from 0: display "1" becomes displays[0]. A gap in the
    // numbering refuses the file; members beyond totalDisplays are not looked at.
    for (int n = 1; n <= out.totalDisplays; ++n) {
        const std::string key = std::to_string(n);
        const Json::Value* display = Present(coordinates, key.c_str());
        // Only an array is read by position; an object of five members is no display.
        if (!display || !display->isArray() || display->size() != 5)
            return MosaicFileError::Displays;
        std::array<int, 5> row{};
        // The five values may mix numbers and texts, as in [1, "0", 0, 5000, "5000"].
        for (Json::ArrayIndex i = 0; i < 5; ++i)
            if (!TakeNumber((*display)[i], row[i]))
                return MosaicFileError::Displays;
        out.displays.push_back(row);
    }
    return MosaicFileError::None;
}

}  // namespace

MosaicFileError ParseMosaicLayout(const std::string& text, const VideoWallInfo& mosaic, MosaicLayout& out)
{
    // Starts from the defaults, so nothing of an earlier parse survives; after an error `out` may
    // still hold the part read so far.
    out = MosaicLayout{};
    Json::Value root(Json::objectValue);
    // JsonCpp reports some failures by exception, for instance nesting beyond its stack limit.
    // CheckDocument runs inside the block too, so an exception from reading a value also ends as
    // UnknownFormat.
    try {
        Json::CharReaderBuilder builder;  // comments allowed, as hand-edited files have them
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        std::string errors;
        if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors))
            return MosaicFileError::UnknownFormat;
        return CheckDocument(root, mosaic, out);
    } catch (const std::exception&) {
        return MosaicFileError::UnknownFormat;
    }
}

MosaicFileError ReadMosaicLayoutFile(const CString& path, const VideoWallInfo& mosaic, MosaicLayout& out)
{
    std::string text;
    // When the file cannot be read, `out` keeps what the caller had in it; the reset happens in
    // ParseMosaicLayout.
    if (!platform::ReadWholeFile(path, text))
        return MosaicFileError::CannotOpen;
    return ParseMosaicLayout(text, mosaic, out);
}

CString MosaicFileMessage(MosaicFileError error, const CString& fileName)
{
    const char16_t* prefix = u"";
    switch (error) {
    case MosaicFileError::None:
        return CString();
    case MosaicFileError::CannotOpen:
        prefix = u"Can not Open JSON File ";
        break;
    case MosaicFileError::UnknownFormat:
        prefix = u"Unknown format of File ";
        break;
    case MosaicFileError::Structure:
        prefix = u"Wrong Structure of File ";
        break;
    case MosaicFileError::Name:
        prefix = u"Wrong Mosaic Name in File ";
        break;
    case MosaicFileError::TotalDisplay:
        prefix = u"Wrong Total Display Number in File ";
        break;
    case MosaicFileError::DisplayInfo:
        prefix = u"Wrong Display Info Structure of File ";
        break;
    case MosaicFileError::VirtualScreen:
        prefix = u"Wrong Virtual Screen Structure of File ";
        break;
    case MosaicFileError::Displays:
        prefix = u"Wrong Displays Structure of File ";
        break;
    }
    // Name with a file called wall.json gives: Wrong Mosaic Name in File "wall.json".
    return CString(prefix) + u"\"" + fileName + u"\".";
}

VideoWallInfo* SelectedMosaic(CSDevice& switcher)
{
    const int index = switcher.SelectedWall;
    // The index is checked against the current list because the two are kept separately. The
    // pointer returned is borrowed: the switcher's list keeps the ownership.
    if (index < 0 || index >= static_cast<int>(switcher.VideoWalls.size()))
        return nullptr;
    return switcher.VideoWalls[static_cast<size_t>(index)].get();
}

// The default also takes the -1 that TakeNumber makes of a text without a number, so such a
// display is shown unrotated.
int MosaicRotationCode(int rotationIndex)
{
    switch (rotationIndex) {
    case 1:
        return 5;
    case 2:
        return 3;
    case 3:
        return 6;
    default:
        return 0;
    }
}

bool IsMosaicDecoderOf(const IODeviceInfo& entry, const CSDeviceRecord& decoder)
{
    if (decoder.DeviceType != DECODER_TYPE)
        return false;
    // With two digits and one separator per byte, the fourth byte begins at 3 * 3 = 9.
    const CString fourthByte = entry.MAC.Mid(9, 2);
    if (CompareExact(fourthByte, u"FF") || CompareExact(fourthByte, u"ff"))
        return IsSameIp(decoder.MainIPAddress, entry.IP);
    return IsSameMac(decoder.MainMAC, entry.MAC);
}

CString MosaicWindowCommand(const CSDeviceRecord& decoder)
{
    const IODeviceInfo& own = decoder.OwnIo;
    // Numbers up to 100 are moved above 100 for the command: 1 goes out as 101 and 100 as 200,
    // while 101 stays 101. The stored VW_ID is not changed.
    const int wall = own.VW_ID <= 100 ? own.VW_ID + 100 : own.VW_ID;
    // SysID 7 and VW_ID 1 with the upper left quarter of the canvas and rotation index 1 give
    // "SPO0007MVW101,0,0,5000,5000,5" and the line end.
    return CString::Formatted(u"SPO%04dMVW%d,%d,%d,%d,%d,%d\r\n", own.SysID, wall, own.VW_MoveLeft, own.VW_MoveUp,
                              own.VW_MoveRight, own.VW_MoveDown, own.VW_Rotate);
}

CString MosaicLayoutCommand(const CSDeviceRecord& decoder)
{
    const IODeviceInfo& own = decoder.OwnIo;
    // The second of four displays, with SysID 7, gives "SPO0007MVT1,4,2,10000,10000" and the line
    // end.
    return CString::Formatted(u"SPO%04dMVT%d,%d,%d,%d,%d\r\n", own.SysID, own.MosaicType, own.VW_MainVer,
                              own.VW_MainPos, own.VW_ScreenWidth, own.VW_ScreenHeight);
}

CString MosaicNameCommand(const CSDeviceRecord& decoder)
{
    // A file's name was checked when the file was read; a mosaic's own name
    // may come from elsewhere: what the console does not take goes out as a
    // blank (the stored names keep it), so the record is never cut short.
    CString field = decoder.OwnIo.Name.Left(NAME_FIELD_LENGTH);
    for (int i = 0; i < field.GetLength(); ++i)
        if (IsConsoleUnsafeChar(field[i]))
            field.SetAt(i, u' ');
    // The record has a fixed width: "Lobby" is followed by eleven blanks before the closing
    // bracket.
    while (field.GetLength() < NAME_FIELD_LENGTH)
        field += u' ';
    return u"(SaveUN<" + field + u">)\r";
}

namespace {

// Used on the switcher's entry and on the decoder's own one with the same arguments, so that both
// describe the same window; the commands read the decoder's.
void WriteDisplay(IODeviceInfo& io, const std::array<int, 5>& row, int position, int displays)
{
    // Despite the field names, VW_MoveRight and VW_MoveDown take the width and height of the row,
    // not the right and lower edges.
    io.VW_MoveLeft = row[1];
    io.VW_MoveUp = row[2];
    io.VW_MoveRight = row[3];
    io.VW_MoveDown = row[4];
    io.VW_MainHor = 1;
    io.VW_MainVer = displays;
    io.VW_MainPos = position;
    io.MosaicType = CUSTOM_MOSAIC_TYPE;
    io.VW_ScreenWidth = MOSAIC_CANVAS;
    io.VW_ScreenHeight = MOSAIC_CANVAS;
    // An entry without a wall number gets 1, which MosaicWindowCommand sends as 101; a number
    // already there is kept.
    if (io.VW_ID == 0)
        io.VW_ID = 1;
    // The file's index is translated here, so VW_Rotate holds the decoder's code and goes into the
    // command as it is.
    io.VW_Rotate = MosaicRotationCode(row[0]);
}

CSDeviceRecord* FindDecoder(CDeviceSessionRoles* roles, const IODeviceInfo& entry)
{
    // Without an owner frame no decoder is found, so the import stores the layout but sends
    // nothing and does not reach its `*roles`.
    if (!roles)
        return nullptr;
    // The first match in list order wins. The record still belongs to its unit and may go with it
    // during a wait.
    for (CUnit* unit : roles->Devices().GetDecoderUnits())
        if (unit && IsMosaicDecoderOf(entry, unit->Record()))
            return &unit->Record();
    return nullptr;
}

// One decoder's commands over the session's link: false when the connect or
// a send failed (the rest is then not tried).
bool SendToDecoder(CDeviceSessionRoles& roles, const CString& address, const std::vector<CString>& commands)
{
    // A failed connect returns before the pause and the disconnect, which belong to an opened
    // link.
    if (!roles.Link().ConnectTcpWithin(address, DECODER_CONSOLE_PORT, MOSAIC_DECODER_CONNECT_TIMEOUT_MS))
        return false;
    bool sent = true;
    for (const CString& command : commands) {
        std::string bytes;
        // A text that cannot be turned into bytes counts as a failed send, and the commands after
        // it are skipped.
        if (!ToCommandBytes(command, bytes) ||
            roles.Link().SendTcp(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<int>(bytes.size())) != 1) {
            sent = false;
            break;
        }
    }
    // Reached after a failed send as well, so a link opened here is closed before the next decoder
    // uses it.
    platform::WaitOnUiThread(SEND_PAUSE_MS);
    roles.Link().DisconnectTcp();
    return sent;
}

}  // namespace

MosaicImportResult ImportMosaicLayout(CSDevice& switcher, VideoWallInfo& mosaic, const MosaicLayout& layout,
                                      const std::function<bool()>& stillShown)
{
    // A copy, because `mosaic` is not touched again after the first wait while the name is still
    // needed in the loop.
    const CString name = layout.hasName ? layout.name : mosaic.Name;
    mosaic.Name = name;
    const int* info = layout.displayInfo.data();
    // The mosaic keeps the bezels as left, top, right, bottom, the file as top, left, bottom,
    // right: 1, 2, 3, 4 in the file are stored as 2, 1, 4, 3.
    const int wall[6] = {info[LEFT_BEZEL], info[TOP_BEZEL], info[RIGHT_BEZEL], info[BOTTOM_BEZEL],
                         layout.gridX,     layout.gridY};
    for (int i = 0; i < 6; ++i)
        mosaic.EnableFlags[i] = wall[i];

    MosaicImportResult result;
    CDeviceSessionRoles* roles = switcher.Owner;
    // An empty `stillShown` counts as "still there", so a caller without such a check gets the
    // full import.
    const auto shown = [&stillShown] { return !stillShown || stillShown(); };
    if (roles)
        roles->Panes().BeginWaitCursor();
    // The returns below go through here to balance BeginWaitCursor. It uses the copied `roles` and
    // not the switcher, which may be gone by then.
    auto finish = [roles, &result](bool switcherShown) {
        if (roles)
            roles->Panes().EndWaitCursor();
        result.switcherShown = switcherShown;
        return result;
    };
    // Read before the first wait: from there on only the switcher is checked for.
    const long long displays = static_cast<long long>(mosaic.MainHor) * mosaic.MainVer;
    const long long first = mosaic.MainFirst;
    switcher.Link().DisconnectTcp();
    platform::WaitOnUiThread(LINK_PAUSE_MS);
    if (!shown())
        return finish(false);

    const int total = layout.totalDisplays;
    // The sizes are compared again on each pass, since Outputs may have changed during the
    // previous decoder's waits.
    for (long long n = 0; n < static_cast<long long>(switcher.Outputs.size()) && n < displays &&
                          n < static_cast<long long>(layout.displays.size());
         ++n) {
        // Output numbers count from 1: with MainFirst 5, four displays take outputs 5 to 8, at
        // indexes 4 to 7.
        const long long number = first + n;
        if (number < 1 || number > static_cast<long long>(switcher.Outputs.size()))
            break;
        IODeviceInfo* entry = switcher.Outputs[static_cast<size_t>(number - 1)].get();
        // A skipped output still uses up its row, so the displays after it keep their own windows
        // and positions.
        if (!entry || entry->isVW != OUTPUT_IN_MOSAIC)
            continue;
        const std::array<int, 5>& row = layout.displays[static_cast<size_t>(n)];
        const int position = static_cast<int>(n + 1);
        if (n == 0)
            entry->Name = name;
        // The entry is stored before the decoder is looked for: the switcher keeps the layout even
        // where no unit answers to it.
        WriteDisplay(*entry, row, position, total);

        CSDeviceRecord* decoder = FindDecoder(roles, *entry);
        if (!decoder)
            continue;
        WriteDisplay(decoder->OwnIo, row, position, total);
        if (n == 0)
            decoder->OwnIo.Name = decoder->DeviceName = decoder->NewDeviceName = name;
        // Taken before the connect, whose wait may let the decoder go.
        std::vector<CString> commands = {MosaicWindowCommand(*decoder), MosaicLayoutCommand(*decoder)};
        if (n == 0)
            commands.push_back(MosaicNameCommand(*decoder));
        // Copied for the same reason as the commands. The name is taken after the renaming, so a
        // failed first decoder is reported under its new name.
        const MosaicDecoderFailure unit{decoder->DeviceName, FormatIpPlain(decoder->MainIPAddress)};
        if (!SendToDecoder(*roles, unit.address, commands))
            result.unreached.push_back(unit);
        // Must come before the loop condition, which reads the switcher's Outputs again. Failures
        // noted so far stay in the result.
        if (!shown())
            return finish(false);
    }
    platform::WaitOnUiThread(LINK_PAUSE_MS);
    if (!shown())
        return finish(false);
    switcher.Link().ConnectTcp();
    return finish(true);
}

CString MosaicUnreachedMessage(const std::vector<MosaicDecoderFailure>& unreached)
{
    if (unreached.empty())
        return CString();
    CString text = u"The mosaic was stored, but it could not be sent to these decoders:\r\n";
    // A decoder without a name is listed by its address alone, without brackets.
    for (const MosaicDecoderFailure& unit : unreached)
        text += (unit.name.IsEmpty() ? unit.address : unit.name + u" (" + unit.address + u")") + u"\r\n";
    return text + u"Import the file again once they can be reached.";
}
