// Presets of a device: the presets file (name, writer, bounded reader) and
// the operations of the presets page of the device's generated GUI.
#include "device/switcherpresets.h"

#include <string_view>
#include <json/json.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "common/addresshelpers.h"
#include "common/devicemodels.h"
#include "common/programfolders.h"
#include "common/strutil.h"
#include "device/configdocument.h"
#include "device/csdevicerecord.h"
#include "device/neighbours/devicesessionroles.h"
#include "device/deviceguipages.h"
#include "device/switchfile.h"
#include "platform/files.h"
#include "platform/modal.h"

namespace {

// Shared by RenamePreset and EditNewPresetName, the two places where a name is typed in.
constexpr const char16_t* NAME_USED = u"The Name already Used. Please enter another Name.";
constexpr const char16_t* PAGE = u"Main_Page";
constexpr const char16_t* SUB_PAGE = u"Presets_Page";

// Presets page list: the slider shows beyond this many presets.
constexpr int PAGE_ROWS = 11;

// True for the types whose presets file is named by the first output's MAC. NewPreset and
// ApplyPreset test the same two codes to keep routes in the Outputs entries instead of the Sw_
// arrays, so a further type of this kind has to be added there too.
bool IsFourKSwitcher(int typeCode)
{
    return typeCode == DEVTYPE_NX470_SWITCHER || typeCode == DEVTYPE_NX5700_SWITCHER;
}

// The member when it holds a value of `type`; null otherwise.
const Json::Value* TypedMember(const Json::Value& object, const char* key, Json::ValueType type)
{
    // jsoncpp's find expects an object, so an array element such as 5 is treated as having no
    // members. The type must match exactly; nothing is converted.
    const Json::Value* v = object.isObject() ? object.find(key, key + std::strlen(key)) : nullptr;
    return v && v->type() == type ? v : nullptr;
}

// Leaves `out` as it was when the member is missing or is not a string, so a preset keeps its
// initial text.
void ReadText(const Json::Value& object, const char* key, CString& out)
{
    const char* begin = nullptr;
    const char* end = nullptr;
    if (const Json::Value* v = TypedMember(object, key, Json::stringValue); v && v->getString(&begin, &end))
        out = UnescapeUnicode(std::string(begin, end));
}

// The route count: an integer of either sign, a count above the lists'
// size becoming their size; 4.0, "4" and true leave it as it was.
void ReadRouteCount(const Json::Value& object, int& out)
{
    // jsoncpp may hold a whole number as unsigned or signed, so both are tried. The limit is
    // applied before narrowing to int, as 5000000000 would not fit. A negative count becomes -1,
    // which ReadPreset refuses.
    if (const Json::Value* v = TypedMember(object, "number", Json::uintValue))
        out = v->asLargestUInt() > static_cast<Json::LargestUInt>(Switcher_Preset::LIST_SIZE)
                  ? Switcher_Preset::LIST_SIZE
                  : static_cast<int>(v->asLargestUInt());
    else if (const Json::Value* n = TypedMember(object, "number", Json::intValue))
        out = n->asLargestInt() > Switcher_Preset::LIST_SIZE ? Switcher_Preset::LIST_SIZE
              : n->asLargestInt() < 0                         ? -1
                                                              : static_cast<int>(n->asLargestInt());
}

// Builds one preset from an array element, or returns null when it has no positive route count;
// ParsePresetsFileText leaves such elements out without failing the file.
std::unique_ptr<Switcher_Preset> ReadPreset(const Json::Value& e)
{
    auto preset = std::make_unique<Switcher_Preset>();
    ReadText(e, "name", preset->Name);
    // Read before the lists are parsed, because ParseRouteList is given this count; its cap at
    // LIST_SIZE keeps the parsing within the route arrays.
    ReadRouteCount(e, preset->Number);
    ReadText(e, "outputs", preset->OutputsText);
    ReadText(e, "aud_outs", preset->AudOutsText);
    ReadText(e, "usb_outs", preset->UsbOutsText);
    if (preset->Number <= 0)
        return nullptr;
    const struct {
        const CString& text;
        int* routes;
    } lists[] = {{preset->OutputsText, preset->Outputs},
                 {preset->AudOutsText, preset->AudOuts},
                 {preset->UsbOutsText, preset->UsbOuts}};
    // An empty or missing list is not parsed, so its routes stay as the new record has them.
    for (const auto& list : lists)
        if (!list.text.IsEmpty())
            ParseRouteList(list.text, preset->Number, list.routes);
    return preset;
}

// The whole file when it is a regular file of at most the bound; `tooLarge`
// tells a file beyond it from one that cannot be read.
bool ReadPresetsBytes(const CString& path, std::string& text, bool& tooLarge)
{
    tooLarge = false;
    std::error_code ec;
    const std::filesystem::path p(platform::PathBytes(path));
    // The error_code forms are used so that a missing or unreadable file gives false rather than
    // an exception.
    if (!std::filesystem::is_regular_file(p, ec))
        return false;
    const auto size = std::filesystem::file_size(p, ec);
    // Must come before the size test: on an error file_size returns the largest value, which would
    // pass for a file that is too large.
    if (ec)
        return false;
    // Returns true with `text` unfilled, so the caller has to look at `tooLarge` before using the
    // text.
    if (size > static_cast<std::uintmax_t>(PRESETS_FILE_MAX_BYTES)) {
        tooLarge = true;
        return true;
    }
    return platform::ReadWholeFile(path, text);
}

}  // namespace

CString PresetsFileNameForMac(const CString& mac)
{
    // The empty name is the failure sign that MakePresetsFileName tests for.
    if (mac.IsEmpty())
        return CString();
    return u"Presets_" + MacToHex12(mac) + u".prs";
}

CString MakeRouteListText(const int* routes, int count)
{
    // Keeps the loop inside the route array; a count of 0 or less gives an empty text.
    if (count > Switcher_Preset::LIST_SIZE)
        count = Switcher_Preset::LIST_SIZE;
    std::u16string text;
    for (int i = 0; i < count; ++i) {
        AppendDecimal(text, routes[i]);
        text += u',';
    }
    return CString(text);
}

std::string MakePresetsFileText(PresetTable& presets)
{
    Json::Value root(Json::objectValue);
    // An empty table is written as an object without "presets", which ParsePresetsFileText reports
    // as NoPresets, not as an empty list.
    if (!presets.empty()) {
        Json::Value list(Json::arrayValue);
        for (const auto& preset : presets) {
            if (!preset)
                continue;
            // The routes are what NewPreset fills and ApplyPreset uses; the texts are derived from
            // them, so they are renewed before being written.
            preset->OutputsText = MakeRouteListText(preset->Outputs, preset->Number);
            preset->AudOutsText = MakeRouteListText(preset->AudOuts, preset->Number);
            preset->UsbOutsText = MakeRouteListText(preset->UsbOuts, preset->Number);
            Json::Value p(Json::objectValue);
            // EscapeUnicode pairs with the UnescapeUnicode in ReadText; change them together.
            p["name"] = EscapeUnicode(preset->Name);
            p["number"] = preset->Number;
            p["outputs"] = EscapeUnicode(preset->OutputsText);
            p["aud_outs"] = EscapeUnicode(preset->AudOutsText);
            p["usb_outs"] = EscapeUnicode(preset->UsbOutsText);
            list.append(p);
        }
        root["presets"] = list;
    }
    return root.toStyledString();
}

PresetsFileStatus ParsePresetsFileText(const std::string& text, PresetTable& presets)
{
    // Cleared first, so that each early return below leaves the table empty.
    presets.clear();
    if (text.size() > static_cast<size_t>(PRESETS_FILE_MAX_BYTES))
        return PresetsFileStatus::Damaged;
    // The text ends at its first NUL, as the file's reader terminates it.
    const size_t nul = text.find('\0');
    Json::Value root;
    if (!ParseConfigDocument(nul == std::string::npos ? text : text.substr(0, nul), root).ok())
        return PresetsFileStatus::NotJson;
    // Has to precede the find below, which jsoncpp allows on an object or null but not on an array
    // or a number.
    if (!root.isObject())
        return PresetsFileStatus::Damaged;
    static constexpr std::string_view kPresets = "presets";
    const Json::Value* list = root.find(kPresets.data(), kPresets.data() + kPresets.size());
    if (!list || list->isNull())
        return PresetsFileStatus::NoPresets;
    // The bound counts raw elements, including those ReadPreset will drop: 1025 elements are
    // refused even if some hold no routes.
    if (!list->isArray() || list->size() > static_cast<Json::ArrayIndex>(PRESETS_FILE_MAX_PRESETS))
        return PresetsFileStatus::Damaged;
    PresetTable read;
    // Dropped elements close up: if the second of three has no routes, the third becomes preset 2.
    for (const Json::Value& e : *list)
        if (auto preset = ReadPreset(e))
            read.push_back(std::move(preset));
    presets = std::move(read);
    return PresetsFileStatus::Ok;
}

bool IsPresetNameUsed(const PresetTable& presets, const CString& name)
{
    for (const auto& preset : presets)
        if (preset && CompareExact(preset->Name, name))
            return true;
    return false;
}

CString FirstFreePresetName(const PresetTable& presets)
{
    CString name;
    // The lowest gap wins: with "New Preset1" and "New Preset3" in use the result is "New
    // Preset2".
    for (int k = 1; k <= PRESET_NEW_NAME_LIMIT; ++k) {
        name = CString::Formatted(u"New Preset%d", k);
        if (!IsPresetNameUsed(presets, name))
            break;
    }
    return name;
}

// ---- the device's operations ------------------------------------------------------------------

bool CSwitcherPresets::MakePresetsFileName()
{
    // A name once made is kept, even if the device's MAC changes later. It is joined to the
    // presets folder, so it is checked to be a plain file name each time.
    if (!PresetsFilePath.IsEmpty())
        return IsPlainFileName(PresetsFilePath);
    CString mac;
    if (IsFourKSwitcher(m_device.DeviceType)) {
        // Without a record for the first output there is no MAC to name the file by, so reading
        // and writing both fail.
        if (m_device.Outputs.empty() || !m_device.Outputs[0])
            return false;
        mac = m_device.Outputs[0]->MAC;
    } else {
        mac = m_device.MainMAC;
    }
    PresetsFilePath = PresetsFileNameForMac(mac);
    return !PresetsFilePath.IsEmpty();
}

bool CSwitcherPresets::ReadPresetsFile()
{
    if (!m_device.Owner || !MakePresetsFileName())
        return false;
    std::string text;
    bool tooLarge = false;
    if (!ReadPresetsBytes(ProgramFolders().PresetsFolder + PresetsFilePath, text, tooLarge))
        return false;
    PresetTable read;
    // A file over the bound was not read and `text` is empty, so it is marked Damaged instead of
    // being parsed.
    const PresetsFileStatus status =
        tooLarge ? PresetsFileStatus::Damaged : ParsePresetsFileText(text, read);
    if (status == PresetsFileStatus::NotJson || status == PresetsFileStatus::Damaged)
        MessageBox(u"Unknown format of '" + PresetsFilePath + u"'", u"Error", MB_OK);
    // NoPresets ends here without a message; the device keeps the table it had.
    if (status != PresetsFileStatus::Ok)
        return false;
    m_device.Presets = std::move(read);
    // Worked out from the table just taken over, so it must follow the move.
    NewPresetName = FirstFreePresetName(m_device.Presets);
    return true;
}

bool CSwitcherPresets::WritePresetsFile()
{
    if (!MakePresetsFileName())
        return false;
    const CString& folder = ProgramFolders().PresetsFolder;
    platform::CreateFolders(folder);  // a missing folder makes the write below fail
    // Making the text also renews the list texts held in the device's presets.
    if (!platform::WriteWholeFile(folder + PresetsFilePath, MakePresetsFileText(m_device.Presets))) {
        MessageBox(u"The presets file '" + folder + PresetsFilePath + u"' can't be written:\n" +
                       CString::FromUtf8(platform::LastFileError()),
                   u"Error", MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

Switcher_Preset* CSwitcherPresets::GetCurrentPreset() const
{
    // Checked at each call, because ReadPresetsFile replaces the table without touching
    // CurrentPreset. The number is one-based: 3 means Presets[2].
    if (m_device.CurrentPreset < 1 || m_device.CurrentPreset > static_cast<int>(m_device.Presets.size()))
        return nullptr;
    return m_device.Presets[static_cast<size_t>(m_device.CurrentPreset - 1)].get();
}

void CSwitcherPresets::NewPreset()
{
    auto preset = std::make_unique<Switcher_Preset>();
    preset->Name = NewPresetName;
    // A preset holds LIST_SIZE routes; outputs beyond them are not kept.
    preset->Number = std::clamp(m_device.NumOutputs, 0, Switcher_Preset::LIST_SIZE);
    for (int i = 0; i < preset->Number; ++i) {
        // Zeroed first, so an output without a record, or a kind of route the device type does not
        // fill below, is stored as 0.
        preset->Outputs[i] = preset->AudOuts[i] = preset->UsbOuts[i] = 0;
        const IODeviceInfo* out =
            i < static_cast<int>(m_device.Outputs.size()) ? m_device.Outputs[static_cast<size_t>(i)].get() : nullptr;
        if (m_device.DeviceType == DEVTYPE_NX5700_SWITCHER || m_device.DeviceType == DEVTYPE_NX470_SWITCHER) {
            if (!out)
                continue;
            preset->Outputs[i] = out->Input;
            // The NX470 type stores video routes alone; its audio and USB routes stay 0.
            if (m_device.DeviceType == DEVTYPE_NX5700_SWITCHER) {
                preset->AudOuts[i] = out->AudInput;
                preset->UsbOuts[i] = out->USBInput;
            }
        } else if (i < DEVICE_SWITCH_PORTS) {
            // The device's own sources: eight outputs, later routes stay 0.
            preset->Outputs[i] = m_device.Sw_Input[i];
            preset->AudOuts[i] = m_device.Sw_Audio[i];
        }
    }
    m_device.Presets.push_back(std::move(preset));
    // The result is not used: if the write fails, its message is shown and the preset stays in the
    // table.
    WritePresetsFile();
    // The new preset is the last, so the size is its one-based number. Set before the refresh,
    // which shows the current preset's button as down.
    m_device.CurrentPreset = static_cast<int>(m_device.Presets.size());
    RefreshPresetsPage(true);
}

void CSwitcherPresets::ApplyPreset()
{
    const Switcher_Preset* preset = GetCurrentPreset();
    // A preset with fewer routes than the device has outputs is refused whole: with 8 outputs and
    // 4 routes nothing changes.
    if (!preset || preset->Number < m_device.NumOutputs)
        return;
    for (int i = 0; i < m_device.NumOutputs && i < preset->Number; ++i) {
        IODeviceInfo* out =
            i < static_cast<int>(m_device.Outputs.size()) ? m_device.Outputs[static_cast<size_t>(i)].get() : nullptr;
        if (m_device.DeviceType == DEVTYPE_NX5700_SWITCHER || m_device.DeviceType == DEVTYPE_NX470_SWITCHER) {
            if (!out)
                continue;
            out->Input = preset->Outputs[i];
            // For the NX470 type the present audio and USB routing is left alone, matching what
            // NewPreset stores.
            if (m_device.DeviceType == DEVTYPE_NX5700_SWITCHER) {
                out->AudInput = preset->AudOuts[i];
                out->USBInput = preset->UsbOuts[i];
            }
            continue;
        }
        // The Sw_ arrays are used up to DEVICE_SWITCH_PORTS, the same bound as in NewPreset;
        // outputs beyond it are set through their Outputs entry alone.
        if (i < DEVICE_SWITCH_PORTS) {
            m_device.Sw_Input[i] = preset->Outputs[i];
            m_device.Sw_Audio[i] = preset->AudOuts[i];
        }
        // Where the output also has a record it gets the same sources, so the two views of the
        // routing agree.
        if (out) {
            out->Input = preset->Outputs[i];
            out->AudInput = preset->AudOuts[i];
        }
    }
}

void CSwitcherPresets::DeletePreset()
{
    if (m_device.CurrentPreset < 1 || m_device.CurrentPreset > static_cast<int>(m_device.Presets.size()))
        return;
    m_device.Presets.erase(m_device.Presets.begin() + (m_device.CurrentPreset - 1));
    // The later presets have moved up by one: after deleting 2 of 4, the old 3 is now 2. Keeping
    // the number would select that neighbour, so nothing is selected.
    m_device.CurrentPreset = 0;
    WritePresetsFile();
    // The number of presets changed, so the page's groups have to be made again.
    RefreshPresetsPage(true);
}

void CSwitcherPresets::RenamePreset()
{
    Switcher_Preset* preset = GetCurrentPreset();
    if (!preset || !m_device.Owner)
        return;
    // The dialog works on a copy, so a cancelled or refused name leaves the preset as it was.
    CString name = preset->Name;
    if (!m_device.Owner->Prompts().AskPresetName(name))
        return;
    // NewPresetName is refused as well, since it is held for the next preset that NewPreset makes.
    if (CompareExact(name, NewPresetName) || IsPresetNameUsed(m_device.Presets, name)) {
        AfxMessageBox(NAME_USED, MB_OK);
        return;
    }
    preset->Name = name;
    WritePresetsFile();
    // No rebuild is needed: the groups stay and just a button's text changes.
    RefreshPresetsPage(false);
}

void CSwitcherPresets::EditNewPresetName()
{
    m_device.CurrentPreset = 0;
    if (!m_device.Owner)
        return;
    CString name = NewPresetName;
    if (!m_device.Owner->Prompts().AskPresetName(name))
        return;
    // NewPresetName itself is not in the table, so confirming it unchanged is accepted.
    if (IsPresetNameUsed(m_device.Presets, name)) {
        AfxMessageBox(NAME_USED, MB_OK);
        return;
    }
    // Kept in memory and not written to the presets file; ReadPresetsFile replaces it with a free
    // name.
    NewPresetName = name;
    RefreshPresetsPage(false);
}

void CSwitcherPresets::SelectPreset(int number)
{
    // With 3 presets, 3 is accepted, while 0, 4 or -1 clears the selection.
    m_device.CurrentPreset = number >= 1 && number <= static_cast<int>(m_device.Presets.size()) ? number : 0;
    RefreshPresetsPage(false);
}

void CSwitcherPresets::RefreshPresetsPage(bool rebuild)
{
    // A device without a GUI project has no page to update; the callers have already changed the
    // table by then.
    if (!m_device.Project)
        return;
    CDeviceGuiPages& p = *m_device.Project;
    const int count = static_cast<int>(m_device.Presets.size());
    auto set = [&p](const CString& element, const CString& property, const CString& value) {
        p.SetElementProperty(0, PAGE, SUB_PAGE, u"", element, property, value);
    };
    auto selectButton = [](int n) { return CString::Formatted(u"Button_SelectPreset%d", n); };
    if (rebuild) {
        // The groups are numbered from 1 without gaps, so the first one that cannot be deleted
        // ends the loop. The old groups go before the copies below take the same names.
        for (int n = 1; n <= PRESET_NEW_NAME_LIMIT; ++n)
            if (!p.DeleteElement(PAGE, SUB_PAGE, CString::Formatted(u"Preset%d_Group", n)))
                break;
        // Without the template group no preset groups can be made, but the rest of the page is
        // still updated.
        if (p.HasElement(PAGE, SUB_PAGE, u"PresetRef_Group")) {
            for (int j = 1; j <= count; ++j) {
                const CString group = CString::Formatted(u"Preset%d_Group", j);
                // The select button gets a numbered name in each copy, so the loop below can
                // address it by preset. The template itself is hidden, hence the copy is made
                // visible separately.
                p.AppendTemplateCopy(PAGE, SUB_PAGE, u"PresetRef_Group", group, u"SelectPresetRef_Button", selectButton(j));
                set(group, u"visible", u"1");
            }
        }
    }
    set(u"PresetRef_Group", u"visible", u"0");
    // All buttons are raised first and the current one is pressed afterwards, so no earlier
    // selection stays down.
    for (int j = 1; j <= count; ++j) {
        const Switcher_Preset* preset = m_device.Presets[static_cast<size_t>(j - 1)].get();
        set(selectButton(j), u"text", preset ? preset->Name : CString());
        set(selectButton(j), u"value", u"up");
    }
    // Without a current preset the detail group is hidden, as there is nothing for it to show.
    if (GetCurrentPreset()) {
        set(selectButton(m_device.CurrentPreset), u"value", u"down");
        set(u"PresetDetail_Group", u"visible", u"1");
    } else {
        set(u"PresetDetail_Group", u"visible", u"0");
    }
    set(u"NewNamePreset_Button", u"text", NewPresetName);
    set(u"Presets_List", u"visible", count > 0 ? u"1" : u"0");
    set(u"Presets_Slider", u"visible", count > PAGE_ROWS ? u"1" : u"0");
}
