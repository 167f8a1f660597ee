// The contract test of the default GUI templates (see guicontract.h), with
// the set-up's own section: every device state of the table loads its
// template, is set up and shown, and every element the set-up names is there.
#include "tests/support/guicontract.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "device/csdevice.h"
#include "device/switcherrecords.h"
#include "gui/deviceproject.h"
#include "gui/generated/controllergui.h"
#include "gui/generated/controllerguiinput.h"
#include "gui/generated/guipresskeys.h"
#include "gui/templatechoice.h"
#include "platform/files.h"
#include "tests/support/guitestsupport.h"

std::vector<GuiContractSection>& GuiContractSections()
{
    static std::vector<GuiContractSection> sections;
    return sections;
}

void FillSwitcherTables(CSDevice& device, int inputs, int outputs)
{
    device.NumInputs = inputs;
    device.NumOutputs = outputs;
    device.Inputs.clear();
    device.Outputs.clear();
    for (int n = 1; n <= inputs; ++n) {
        auto row = std::make_unique<IODeviceInfo>();
        row->Name = CString::Formatted(u"Cam %d", n);
        row->IP = CString::Formatted(u"10.0.1.%d", n);
        row->Input = 100 + n;
        device.Inputs.push_back(std::move(row));
    }
    for (int n = 1; n <= outputs; ++n) {
        auto row = std::make_unique<IODeviceInfo>();
        row->Name = CString::Formatted(u"Screen %d", n);
        row->IP = CString::Formatted(u"10.0.2.%d", n);
        row->Input = inputs > 0 ? 100 + n % inputs + 1 : 0;
        device.Outputs.push_back(std::move(row));
    }
}

namespace {

// ---- the set-up's section ----

const int kCounts[] = {0, 1, 2, 5, 16, 64};

struct TypeVariant {
    int type;
    int firmware;
    int spec;
    int src;
    const char* what;
};

// Every type code with a template, and every variant the choice knows.
const TypeVariant kTypes[] = {
    {1, 0, 0, 0, ""},   {2, 0, 0, 0, ""},   {3, 0, 0, 0, ""},   {4, 0, 0, 0, ""},   {5, 0, 0, 0, ""},
    {6, 0, 0, 0, ""},   {7, 0, 0, 0, ""},   {8, 0, 0, 0, ""},   {9, 0, 0, 0, ""},   {10, 0, 0, 0, ""},
    {11, 0, 0, 0, ""},  {12, 0, 0, 0, ""},  {13, 0, 0, 0, ""},  {15, 0, 0, 0, ""},  {16, 0, 0, 0, ""},
    {17, 0, 0, 0, ""},  {22, 0, 0, 0, ""},  {24, 0, 0, 0, ""},  {26, 0, 0, 0, ""},  {28, 0, 0, 0, ""},
    {29, 0, 0, 0, ""},  {30, 0, 0, 0, ""},  {31, 0, 0, 0, ""},  {32, 19999, 0, 0, " fw 19999"},
    {32, 20000, 0, 0, " fw 20000"},         {33, 0, 0, 0, ""},  {34, 0, 0, 0, ""},  {45, 0, 0, 0, ""},
    {46, 0, 0, 0, ""},  {47, 0, 0, 0, ""},  {48, 0, 0, 0, ""},
    {43, 0, 0, 0, " enterprise"},           {43, 0, 1, 0, " monitoring"},           {43, 0, 2, 0, " courthouse"},
    {43, 0, 4, 0, " TV"},                   {43, 0, 0, 2, " SrcControl 2"},         {44, 0, 0, 0, " enterprise"},
    {44, 0, 1, 0, " monitoring"},           {44, 0, 2, 0, " courthouse"},           {44, 0, 4, 0, " TV"},
};

void SetVariant(CSDevice& d, const TypeVariant& v)
{
    d.DeviceType = v.type;
    d.MainVersionNumber = v.firmware;
    d.SpecControl = v.spec;
    d.SrcControl = v.src;
    d.ModelName = u"ZV-Model";
    d.DeviceName = d.NewDeviceName = u"Unit";
    d.MainIPAddress = d.NewMainIPAddress = u"192.168.1.20";
}

// Walls of the 4K switcher systems: a 2x2 wall at output 3 and a 1x1 wall at output 1.
void AddWalls(CSDevice& d)
{
    auto wall = std::make_unique<VideoWallInfo>();
    wall->MainHor = 2;
    wall->MainVer = 2;
    wall->MainFirst = 3;
    d.VideoWalls.push_back(std::move(wall));
    auto single = std::make_unique<VideoWallInfo>();
    single->ID = 2;
    single->MainHor = 1;
    single->MainVer = 1;
    single->MainFirst = 1;
    d.VideoWalls.push_back(std::move(single));
    for (int o = 2; o < 6 && o < static_cast<int>(d.Outputs.size()); ++o) {
        d.Outputs[o]->isVW = 1;
        d.Outputs[o]->VW_ID = 1;
    }
}

std::vector<GuiContractRow> SetupRows()
{
    std::vector<GuiContractRow> rows;
    for (const TypeVariant& v : kTypes) {
        for (int count : kCounts)
            rows.push_back({"type " + std::to_string(v.type) + v.what + ", " + std::to_string(count) + "x" +
                                std::to_string(count),
                            [v, count](CSDevice& d) {
                                SetVariant(d, v);
                                FillSwitcherTables(d, count, count);
                            }});
        rows.push_back({"type " + std::to_string(v.type) + v.what + ", 5x2 and tables of 3x8", [v](CSDevice& d) {
                            SetVariant(d, v);
                            FillSwitcherTables(d, 3, 8);
                            d.NumInputs = 5;
                            d.NumOutputs = 2;
                        }});
        if (v.type == 43 || v.type == 44)
            rows.push_back({"type " + std::to_string(v.type) + v.what + ", 8x8 with walls", [v](CSDevice& d) {
                                SetVariant(d, v);
                                FillSwitcherTables(d, 8, 8);
                                AddWalls(d);
                            }});
    }
    return rows;
}

// The rows the set-up made are found by their numbered names.
void FindRows(CSDevice& d, CDeviceProject& project)
{
    const bool rowTemplate = d.DeviceType == 34 || d.DeviceType == 45 ||
                             (d.DeviceType == 32 && d.MainVersionNumber < 20000);
    if (!rowTemplate)
        return;
    const char16_t* inputRoles[] = {u"ButtonInput_",  u"ButtonPreviewInput_", u"ImagePreviewInput_",
                                    u"NameInput_",    u"NumberInput_",        u"AddressInput_",
                                    u"SelectInput_",  u"GroupPreviewInput_"};
    const char16_t* outputRoles[] = {u"ButtonOutput_", u"ButtonPreviewOutput_", u"ImagePreviewOutput_",
                                     u"NameOutput_",   u"NumberOutput_",        u"AddressOutput_",
                                     u"SelectOutput_", u"SwitchOutput_",        u"GroupPreviewOutput_"};
    for (int n = 1; n <= d.NumInputs; ++n)
        for (const char16_t* role : inputRoles)
            project.FindElement(CString(role) + CString::Formatted(u"%d", n), u"Main_Page", u"", u"");
    for (int n = 1; n <= d.NumOutputs; ++n)
        for (const char16_t* role : outputRoles)
            project.FindElement(CString(role) + CString::Formatted(u"%d", n), u"Main_Page", u"", u"");
}

GuiContractRegistration setupSection{{"setup", SetupRows, FindRows}};

// ---- the device-selection panel's section ----

// The frame of a contract row: its own device-selection list and status
// reading, so that the panel shows a selection, a page and both switches.
class ContractFrame : public GuiFrame {
public:
    CDeviceSelectList* GetDeviceSelectList() override { return &selectList; }
    bool IsStatusReadOn() const override { return statusOn; }
    CDeviceSelectList selectList;
    bool statusOn = false;
};

std::vector<GuiContractRow> SelectionRows()
{
    std::vector<GuiContractRow> rows;
    for (const TypeVariant& v : kTypes)
        rows.push_back({"type " + std::to_string(v.type) + v.what + ", eight units listed", [v](CSDevice& d) {
                            SetVariant(d, v);
                            FillSwitcherTables(d, 8, 8);
                        }});
    return rows;
}

// The settings group open with the status reading on, a unit picked on the
// first page, then the second page with the unit picked there.
void ShowSelection(CSDevice& d, CDeviceProject& project)
{
    auto* frame = static_cast<ContractFrame*>(d.Owner);
    ASSERT_NE(frame, nullptr);
    CDeviceSelectList& list = frame->selectList;
    for (int i = 0; i < 8; ++i)
        list.Devices[i] = &d;
    list.DeviceSelectCount = 8;
    list.DeviceSelectIndex = 1;
    list.SettingsPageOpen = 1;
    frame->statusOn = true;
    CControllerGui(d).RefreshDeviceSelectPage(&project);
    list.DeviceSelectPage = 1;
    list.DeviceSelectIndex = 7;
    CControllerGui(d).RefreshDeviceSelectPage(&project);
}

GuiContractRegistration selectionSection{{"device selection", SelectionRows, ShowSelection}};

// ---- the test ----

// The template file's text, read once a run.
const std::string& ReadTemplate(const CString& file)
{
    static std::map<std::string, std::string> texts;
    auto it = texts.find(file.ToUtf8());
    if (it == texts.end()) {
        std::string text;
        const CString path = CString::FromUtf8(ZV_SOURCE_DIR "/res/") + file;
        EXPECT_TRUE(platform::ReadWholeFile(path, text)) << path.ToUtf8();
        it = texts.emplace(file.ToUtf8(), std::move(text)).first;
    }
    return it->second;
}

// The template as the loader parses it, parsed once a run: every row reads
// its project from the same document.
const Json::Value& TemplateDocument(const CString& file)
{
    static std::map<std::string, Json::Value> documents;
    auto it = documents.find(file.ToUtf8());
    if (it == documents.end())
        it = documents.emplace(file.ToUtf8(), ParseGuiJson(ReadTemplate(file))).first;
    return it->second;
}

// What the template holds for the press contract: every element name, and for
// each button name the faces ("imageUp", "textDown" ...) of each button so named.
struct TemplateKeys {
    std::set<std::string> names;
    std::map<std::string, std::vector<std::set<std::string>>> buttonFaces;
};

void CollectKeys(const Json::Value& node, TemplateKeys& keys)
{
    if (node.isObject()) {
        if (node["name"].isString() && node["type"].isString()) {
            keys.names.insert(node["name"].asString());
            if (node["type"].asString() == "button" && node["body"].isObject()) {
                std::set<std::string> faces;
                for (const std::string& member : node["body"].getMemberNames())
                    if (member.rfind("image", 0) == 0 || member.rfind("text", 0) == 0)
                        faces.insert(member);
                keys.buttonFaces[node["name"].asString()].push_back(std::move(faces));
            }
        }
        for (const std::string& member : node.getMemberNames())
            CollectKeys(node[member], keys);
    } else if (node.isArray()) {
        for (const Json::Value& item : node)
            CollectKeys(item, keys);
    }
}

const TemplateKeys& KeysOf(const CString& file)
{
    static std::map<std::string, TemplateKeys> cache;
    auto it = cache.find(file.ToUtf8());
    if (it == cache.end()) {
        TemplateKeys keys;
        CollectKeys(TemplateDocument(file), keys);
        it = cache.emplace(file.ToUtf8(), std::move(keys)).first;
    }
    return it->second;
}

// True when the template holds a member of the numbered family ("ButtonInput_3").
bool HoldsFamily(const TemplateKeys& keys, const std::string& prefix)
{
    for (auto it = keys.names.lower_bound(prefix); it != keys.names.end() && it->rfind(prefix, 0) == 0; ++it) {
        const std::string rest = it->substr(prefix.size());
        if (!rest.empty() && std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return true;
    }
    return false;
}

// A project that notes the buttons a row sets "down" or "over" (by either
// spelling), so that the test can ask whether the template draws that state.
class ContractProject : public CDeviceProject {
public:
    using CDeviceProject::CDeviceProject;
    bool SetElementProperty(int mode, const CString& mainPage, const CString& controlPage, const CString& lastPage,
                            const CString& element, const CString& property, const CString& value) override
    {
        if (property == CString(u"value")) {
            if (value == CString(u"down") || value == CString(u"2"))
                states[element.ToUtf8()].insert("Down");
            else if (value == CString(u"over") || value == CString(u"3"))
                states[element.ToUtf8()].insert("Over");
        }
        return CDeviceProject::SetElementProperty(mode, mainPage, controlPage, lastPage, element, property, value);
    }
    std::map<std::string, std::set<std::string>> states;
};

// The elements the sections write that the templates do not hold yet: the
// only misses the test lets pass, each listed by template, page path and
// element (a trailing number as N), so that none is missing unnoticed. Every
// "*_pending.txt" of the fixture folder holds such lines (one file a section
// family, so that families are listed apart).
std::set<std::string> ReadPendingList()
{
    std::set<std::string> keys;
    const std::filesystem::path folder(ZV_SOURCE_DIR "/tests/fixtures/guicontract");
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string file = entry.path().filename().string();
        if (file.size() < 12 || file.compare(file.size() - 12, 12, "_pending.txt") != 0)
            continue;
        std::string text;
        EXPECT_TRUE(platform::ReadWholeFile(CString::FromUtf8(entry.path().string()), text)) << file;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line[0] != '#')
                keys.insert(line);
    }
    return keys;
}

// One miss as the test reports it, with its parts.
struct GuiMiss {
    std::string text;
    std::string op;
    CString main, sub, last, element;
};

// "setup: write Main_Page/Switcher_Page \"NameInput_12\".value" of file F is
// "F Main_Page/Switcher_Page NameInput_N"; other misses have no key.
std::string PendingKey(const std::string& file, const std::string& miss)
{
    const size_t write = miss.find(": write ");
    const size_t open = miss.find('"');
    const size_t close = open == std::string::npos ? open : miss.find('"', open + 1);
    if (write == std::string::npos || close == std::string::npos)
        return std::string();
    const std::string path = miss.substr(write + 8, open - 1 - (write + 8));
    std::string element = miss.substr(open + 1, close - open - 1);
    size_t digits = element.size();
    while (digits > 0 && element[digits - 1] >= '0' && element[digits - 1] <= '9')
        --digits;
    if (digits < element.size())
        element = element.substr(0, digits) + "N";
    return file + " " + path + " " + element;
}

// The rows a numbered name belongs to: every family of inputs ("NameInput_",
// "SelectPCMInput_" ...) counts the template's inputs, every family of
// outputs its outputs; any other family counts itself.
std::string RowClass(const std::string& prefix)
{
    for (const char* side : {"Output_", "Input_"})
        if (const size_t at = prefix.rfind(side); at != std::string::npos && at + std::strlen(side) == prefix.size())
            return side;
    return prefix;
}

// Splits "NameInput_12" into "NameInput_" and 12; false for a name that is
// no member of a row family.
bool SplitNumbered(const std::string& element, std::string& prefix, int& number)
{
    size_t digits = element.size();
    while (digits > 0 && element[digits - 1] >= '0' && element[digits - 1] <= '9')
        --digits;
    // Row families end their prefix in "_" ("NameInput_12"); a name such as
    // "AudioTab_Button3" is one element of its own.
    if (digits == element.size() || digits == 0 || element.size() - digits > 6 || element[digits - 1] != '_')
        return false;
    prefix = element.substr(0, digits);
    number = std::atoi(element.c_str() + digits);
    return true;
}

// The highest number of the row class that the template file itself names
// (0 when it names none), cached per file.
int TemplateRowEnd(const CString& file, const std::string& rowClass)
{
    static std::map<std::string, std::map<std::string, int>> cache;
    const std::string key = file.ToUtf8();
    auto it = cache.find(key);
    if (it == cache.end()) {
        std::map<std::string, int> ends;
        const std::string text = ReadTemplate(file);
        const std::string needle = "\"name\": \"";
        for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
            const size_t first = at + needle.size();
            const size_t close = text.find('"', first);
            std::string prefix;
            int number = 0;
            if (close != std::string::npos && SplitNumbered(text.substr(first, close - first), prefix, number)) {
                int& end = ends[RowClass(prefix)];
                end = std::max(end, number);
            }
        }
        it = cache.emplace(key, std::move(ends)).first;
    }
    const auto end = it->second.find(rowClass);
    return end == it->second.end() ? 0 : end->second;
}

// A miss of a numbered element ("NameInput_12") that is no name the template
// lacks: a number past the end of the family the template holds (its model
// has fewer rows than the device state, a 2x1 switcher shown with 64 inputs),
// or a number the set-up left out of a family it grew from the template's
// row (the outputs a video wall's one slot stands for).
bool PastTheFamily(CDeviceProject& project, const CString& file, const GuiMiss& miss)
{
    if (miss.op != "write")
        return false;
    std::string prefix;
    int number = 0;
    if (!SplitNumbered(miss.element.ToUtf8(), prefix, number))
        return false;
    // Rows of a class the template names reach as far as its highest number;
    // a family of rows it names none of may be one the set-up grew.
    if (const int end = TemplateRowEnd(file, RowClass(prefix)); end > 0)
        return number > end;
    return project.FindElement(CString::FromUtf8(prefix + "1"), miss.main, miss.sub, miss.last) != nullptr;
}

// The template a row's device loads.
std::string RowTemplate(const GuiContractRow& row)
{
    GuiFrame frame;
    CSDevice device;
    device.Owner = &frame;
    row.state(device);
    return ChooseTemplateFile(device.DeviceType, static_cast<uint32_t>(device.MainVersionNumber), device.SpecControl,
                              device.SrcControl)
        .ToUtf8();
}

// Every section's rows with the template each loads, made once a run.
struct PlannedRow {
    const GuiContractSection* section;
    GuiContractRow row;
    std::string file;
};

const std::vector<PlannedRow>& ContractPlan()
{
    static const std::vector<PlannedRow> plan = [] {
        std::vector<PlannedRow> rows;
        for (const GuiContractSection& section : GuiContractSections())
            for (GuiContractRow& row : section.rows()) {
                std::string file = RowTemplate(row);
                rows.push_back({&section, std::move(row), std::move(file)});
            }
        return rows;
    }();
    return plan;
}

// Every template some section's rows load, each once: one test a template,
// so that each stays short under a loaded run.
std::vector<std::string> ContractTemplates()
{
    std::set<std::string> files;
    for (const PlannedRow& planned : ContractPlan())
        files.insert(planned.file);
    return {files.begin(), files.end()};
}

class GuiTemplateContract : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(GuiTemplateContract, EveryNameTheSectionsAddressIsInTheTemplate)
{
    const std::string wanted = GetParam();
    std::set<std::string> pending;
    for (const std::string& key : ReadPendingList())
        if (key.compare(0, wanted.size() + 1, wanted + " ") == 0)
            pending.insert(key);
    std::set<std::string> seen;
    const CString file = CString::FromUtf8(wanted);
    // The keys the dispatcher tries in any row's state, with the first row
    // that tried each; the buttons the rows set "down" or "over", likewise.
    std::map<std::pair<std::string, bool>, std::string> pressKeys;
    std::map<std::pair<std::string, std::string>, std::string> shownStates;
    TemplateKeys grown;
    for (const PlannedRow& planned : ContractPlan()) {
        if (planned.file != wanted)
            continue;
        const GuiContractSection& section = *planned.section;
        const GuiContractRow& row = planned.row;
        {
            ContractFrame frame;
            auto device = std::make_unique<CSDevice>();
            device->Owner = &frame;
            row.state(*device);
            auto* project = new ContractProject(device.get(), &frame, frame.GetTextureCache());
            project->SetGuiInput(std::make_unique<CControllerGuiInput>(*device));
            ASSERT_TRUE(project->ReadJson(TemplateDocument(file), 0, false)) << wanted;
            std::vector<GuiMiss> misses;
            std::string phase = "setup";
            project->SetMissHook([&](const char* op, const CString& main, const CString& sub, const CString& last,
                                     const CString& element, const CString& property) {
                std::ostringstream miss;
                miss << phase << ": " << op << " " << main.ToUtf8();
                if (!sub.IsEmpty())
                    miss << "/" << sub.ToUtf8();
                if (!last.IsEmpty())
                    miss << "/" << last.ToUtf8();
                if (!element.IsEmpty())
                    miss << " \"" << element.ToUtf8() << "\"";
                if (!property.IsEmpty())
                    miss << "." << property.ToUtf8();
                misses.push_back({miss.str(), op, main, sub, last, element});
            });
            // As the loader does: set up, activate, show "Main_Page".
            CControllerGui(*device).SetupGuiTemplate(project);
            ASSERT_EQ(device->Project, project);
            project->ActivatePages(15);
            project->GoToPage(u"Main_Page", CString(), CString());
            phase = section.name;
            if (section.run)
                section.run(*device, *project);
            project->SetMissHook(nullptr);
            // Elements the set-up or a press grew from a template element
            // (the rows of a model, a presets list: numbered names) are read
            // from the live document, when a numbered key the file does not
            // hold, and the pending list does not name, asks for one.
            bool unheld = false;
            for (const GuiPressKey& key : GuiPressKeys(*device, project)) {
                const std::string name = key.name.ToUtf8();
                pressKeys.emplace(std::make_pair(name, key.family), section.name + ", " + row.label);
                const TemplateKeys& own = KeysOf(file);
                if (pending.count(wanted + " press " + name + (key.family ? "<n>" : "")))
                    continue;
                if (key.family)
                    unheld = unheld || !(HoldsFamily(own, name) || HoldsFamily(grown, name));
                else if (!name.empty() && std::isdigit(static_cast<unsigned char>(name.back())))
                    unheld = unheld || !(own.names.count(name) || grown.names.count(name));
            }
            if (unheld) {
                Json::Value live;
                project->WriteJson(live, 0);
                CollectKeys(live, grown);
            }
            for (const auto& [element, states] : project->states)
                for (const std::string& state : states)
                    shownStates.emplace(std::make_pair(element, state), section.name + ", " + row.label);
            for (const GuiMiss& miss : misses) {
                if (PastTheFamily(*project, file, miss))
                    continue;
                const std::string key = PendingKey(wanted, miss.text);
                if (pending.count(key)) {
                    seen.insert(key);
                    continue;
                }
                ADD_FAILURE() << wanted << " [" << section.name << "] " << row.label << ": " << miss.text;
            }
        }
    }
    // Every key the dispatcher handles for the family can be pressed: the
    // template holds it, or a page grows it in some row (a numbered family:
    // at least one member).
    TemplateKeys keys = KeysOf(file);
    keys.names.insert(grown.names.begin(), grown.names.end());
    for (const auto& [key, where] : pressKeys) {
        const bool held = key.second ? HoldsFamily(keys, key.first) : keys.names.count(key.first) > 0;
        // A key the template does not carry yet is listed as "F press Name"
        // ("F press Prefix<n>" for a numbered family); an entry whose key is
        // held, or no longer handled, fails below.
        const std::string pendingKey = wanted + " press " + key.first + (key.second ? "<n>" : "");
        if (!held && pending.count(pendingKey)) {
            seen.insert(pendingKey);
            continue;
        }
        EXPECT_TRUE(held) << wanted << " [presses] " << where << ": the dispatcher handles \"" << key.first
                          << (key.second ? "<n>" : "") << "\", which the template does not hold";
    }
    for (const std::string& key : pending)
        EXPECT_TRUE(seen.count(key)) << "no longer missing, take it out of the pending list: " << key;
    // A button the GUI sets "down" or "over" keeps its caption in that state:
    // each button so named with an up caption has one for the state too.
    for (const auto& [entry, where] : shownStates) {
        const auto& [element, state] = entry;
        const auto faces = keys.buttonFaces.find(element);
        if (faces == keys.buttonFaces.end())
            continue;
        for (const std::set<std::string>& button : faces->second)
            EXPECT_TRUE(!button.count("textUp") || button.count("text" + state))
                << wanted << " [faces] " << where << ": \"" << element << "\" is set " << state
                << " but has no caption for it";
    }
}

INSTANTIATE_TEST_SUITE_P(Templates, GuiTemplateContract, ::testing::ValuesIn(ContractTemplates()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                             std::string name = param.param.substr(0, param.param.find('.'));
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// Every pending entry names a template the sections load (else it would be
// checked by no test), and the sections cover the templates' variants.
TEST(GuiTemplateContractList, EveryPendingEntryBelongsToALoadedTemplate)
{
    const std::vector<std::string> files = ContractTemplates();
    const std::set<std::string> loaded(files.begin(), files.end());
    for (const std::string& key : ReadPendingList())
        EXPECT_TRUE(loaded.count(key.substr(0, key.find(' ')))) << "no section loads the template of: " << key;
    size_t rows = 0;
    for (const GuiContractSection& section : GuiContractSections())
        rows += section.rows().size();
    EXPECT_GT(rows, 200u);
}
