// The default templates' routing, camera, level, tab and presets keys in
// emulation: a click where each key is drawn, on the page it shows on, reaches
// the device as a press of that key (not of a key drawn over it or of none).
// And on the audio matrix's "16x8 Routing" page every key shown sends what its
// label names: an analog source key its analog route, a PCM source key its
// PCM route, and no key of that page a video route.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <QWidget>

#include <json/json.h>

#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "platform/files.h"

#include "app/mainfrm.h"
#include "device/csdevice.h"
#include "gui/deviceproject.h"
#include "gui/view/childview.h"
#include "platform/timers.h"
#include "tests/support/programfolders.h"
#include "tests/support/guishots.h"
// The GUI document's test helpers name a member "slots", Qt's keyword macro.
#undef slots
#include "tests/support/guitestsupport.h"
#define slots Q_SLOTS

namespace {

// The keys pressed on a device's GUI, as its input was told of them.
std::vector<std::string> PressedKeys(const CSDevice& device)
{
    std::vector<std::string> pressed;
    for (const CSDeviceGuiEvent& e : GuiEvents(device))
        if (e.kind == CSDeviceGuiEvent::PRESS)
            pressed.push_back(e.name.ToUtf8());
    return pressed;
}

struct KeyClick {
    int type;
    int spec;
    int firmware;
    const char16_t* subPage;  // the page the key shows on; empty: the template's first
    const char* key;
    int x, y;  // where the key is drawn, in page points
};

const KeyClick kRows[] = {
    {7, 0, 0, u"", "AllOutputs_Button", 424, 742},
    {7, 0, 0, u"", "RShift_Button", 928, 742},
    {11, 0, 0, u"Switcher8x8_Page", "LShift_Button", 803, 474},
    {34, 0, 0, u"", "PassThru_Button", 387, 742},
    {12, 0, 0, u"", "RShift_Button", 887, 742},
    {16, 0, 0, u"", "LShift_Button", 319, 674},
    {16, 0, 0, u"", "RShift_Button", 437, 674},
    {43, 0, 0, u"", "PassThru_Button", 766, 80},
    {44, 4, 0, u"", "RShift_Button", 962, 80},
    {44, 2, 0, u"", "Cam_Left_Arrow", 384, 559},
    {44, 2, 0, u"", "Cam_LRReverseOff", 635, 636},
    {44, 2, 0, u"", "Position_9", 641, 673},
    {44, 2, 0, u"Settings_Page", "Judge_TVMinus_Button", 703, 552},
    {44, 2, 0, u"Settings_Page", "Operator_MicPlus_Button", 831, 188},
    {44, 1, 0, u"", "Cam_ZoomOut", 294, 607},
    {44, 1, 0, u"", "Position_5", 638, 645},
    {44, 1, 0, u"", "VolumePlus_Button", 805, 280},
    {44, 1, 0, u"", "VolumeMinus_Button", 805, 554},
    {17, 0, 0, u"", "Switcher_Button", 94, 742},
    {17, 0, 0, u"Presets_Page", "SavePreset_Button", 758, 246},
    {24, 0, 0, u"Presets_Page", "CancelPreset_Button", 758, 668},
    {32, 0, 20000, u"", "Switcher_Button", 94, 742},
    {47, 0, 0, u"", "CamSelect_Button", 805, 596},
    {47, 0, 0, u"", "Default_Button", 725, 505},
    {47, 0, 0, u"", "Default_Cancel", 885, 505},
};

void Fill(CSDevice& d, int count)
{
    d.NumInputs = d.NumOutputs = count;
    for (int n = 1; n <= count; ++n) {
        d.Inputs.push_back(std::make_unique<IODeviceInfo>());
        d.Inputs.back()->Name = CString::Formatted(u"Camera %d", n);
        d.Outputs.push_back(std::make_unique<IODeviceInfo>());
        d.Outputs.back()->Name = CString::Formatted(u"Display %d", n);
    }
}

// A key of a template page as the template draws it: its place and the
// texts that label it (its own caption and the texts drawn inside it).
struct DrawnKey {
    std::string name;
    int x, y, width, height;
    std::vector<std::string> labels;
};

bool Inside(const Json::Value& e, const DrawnKey& key)
{
    const int x = e["x"].asInt(), y = e["y"].asInt();
    return x >= key.x && y >= key.y && x + e["width"].asInt() <= key.x + key.width &&
           y + e["height"].asInt() <= key.y + key.height;
}

const Json::Value* FindPage(const Json::Value& v, const std::string& name)
{
    if (v.isObject()) {
        if (v.isMember("name") && v["name"].asString() == name && v.isMember("elements"))
            return &v;
        for (const std::string& member : v.getMemberNames())
            if (const Json::Value* found = FindPage(v[member], name))
                return found;
    } else if (v.isArray()) {
        for (const Json::Value& item : v)
            if (const Json::Value* found = FindPage(item, name))
                return found;
    }
    return nullptr;
}

// The shown keys of a page of a default template, with their labels.
std::vector<DrawnKey> ShownKeys(const char* file, const std::string& page)
{
    std::string text;
    EXPECT_TRUE(platform::ReadWholeFile(CString::FromUtf8(std::string(ZV_SOURCE_DIR "/res/") + file), text));
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value doc;
    std::string errors;
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &doc, &errors)) << errors;
    const Json::Value* found = FindPage(doc, page);
    std::vector<DrawnKey> keys;
    if (!found)
        return keys;
    const Json::Value& elements = (*found)["elements"];
    for (const Json::Value& e : elements) {
        if (e["type"].asString() != "button" || e["visible"].asInt() == 0)
            continue;
        DrawnKey key{e["name"].asString(), e["x"].asInt(), e["y"].asInt(), e["width"].asInt(), e["height"].asInt(), {}};
        const std::string caption = e["body"]["textUp"]["body"]["value"].asString();
        if (!caption.empty())
            key.labels.push_back(caption);
        for (const Json::Value& t : elements)
            if (t["type"].asString() == "text" && t["visible"].asInt() != 0 && Inside(t, key) &&
                !t["body"]["value"].asString().empty())
                key.labels.push_back(t["body"]["value"].asString());
        keys.push_back(key);
    }
    return keys;
}

}  // namespace

TEST(TemplateKeyClicks, EveryKeyOfTheAudioRoutingPageSendsWhatItsLabelNames)
{
    QTemporaryDir dir;
    zvtest::ScopedProgramFolders folders(CString::FromUtf8(dir.path().toStdString() + "/"));
    CMainFrame mainFrame;
    platform::TestClock clock;
    platform::TestTimerHost host(clock);
    QWidget parent;
    CChildView view;  // before the device: the device's project goes first
    GuiFrame guiFrame;
    guiFrame.tcpConnected = true;
    CSDevice device;
    device.DeviceType = 11;
    device.ModelName = u"ZV-ORB8x8";
    device.MainIPAddress = u"10.0.0.2";
    device.SetOwner(&guiFrame);
    Fill(device, 8);
    CDeviceProject* project = zvtest::LoadDefaultGui(device, &guiFrame, guiFrame.GetTextureCache());
    ASSERT_NE(project, nullptr);
    ASSERT_TRUE(view.Create(&parent, CChildView::FIRST_PANE_ID));
    parent.resize(1028, 772);
    view.GetWindow()->setGeometry(0, 0, 1028, 772);
    parent.show();
    view.SetTimerHost(&host);
    view.SetOwner(mainFrame.CanvasRoles());
    view.m_pProject = project;
    view.m_rectPlacement = {0, 0, 1024, 768};
    view.m_nZoom = 100;
    const auto click = [&](int x, int y) {
        view.OnLButtonDown(MK_LBUTTON, {x, y});
        host.Advance(10);
        view.OnLButtonUp(0, {x, y});
        host.Advance(10);
    };
    // The page's tab on the main page, then output 1, as the user goes there.
    click(258, 742);
    const std::vector<DrawnKey> keys = ShownKeys("8x8_AudioSwitcher.zcp", "Switcher16x8_Page");
    ASSERT_FALSE(keys.empty());
    for (const DrawnKey& k : keys)
        if (k.name == "ButtonOutput_1")
            click(k.x + k.width / 2, k.y + k.height / 2);

    const std::regex source(R"((ANALOG|Analog|PCM) (\d+))");
    const std::regex videoRoute(R"(^SPO(\d\d|A)SI)");
    int sourceKeys = 0;
    for (const DrawnKey& k : keys) {
        // The source the labels name (a number and a name may name the same
        // one); two sources are a key that says two things.
        std::vector<std::pair<std::string, int>> named;
        for (const std::string& label : k.labels) {
            std::smatch m;
            if (std::regex_match(label, m, source)) {
                const std::pair<std::string, int> one{m[1] == "PCM" ? "SP" : "SA", std::stoi(m[2])};
                if (std::find(named.begin(), named.end(), one) == named.end())
                    named.push_back(one);
            }
        }
        ClearGuiEvents(device);
        guiFrame.sentTexts.clear();
        click(k.x + k.width / 2, k.y + k.height / 2);
        std::vector<std::string> sent;
        for (const CString& t : guiFrame.sentTexts)
            sent.push_back(t.ToUtf8());
        const std::string trace = k.name + " " + ::testing::PrintToString(k.labels) + " sent " +
                                  ::testing::PrintToString(sent);
        EXPECT_EQ(PressedKeys(device), std::vector<std::string>{k.name}) << trace;
        ASSERT_LE(named.size(), 1u) << trace;
        for (const std::string& line : sent)
            EXPECT_FALSE(std::regex_search(line, videoRoute)) << trace << ": a video route from the audio page";
        if (named.empty())
            continue;
        ++sourceKeys;
        char wanted[32];
        std::snprintf(wanted, sizeof wanted, "SA%02d\r\n", named[0].second);
        std::memcpy(wanted, named[0].first.c_str(), 2);
        ASSERT_EQ(sent.size(), 1u) << trace;
        EXPECT_TRUE(std::regex_match(sent[0].substr(0, 5), std::regex("SPO(\\d\\d|AS)"))) << trace;
        EXPECT_EQ(sent[0].substr(sent[0].size() - 6), wanted) << trace;
    }
    EXPECT_EQ(sourceKeys, 16) << "eight analog and eight PCM source keys";
    view.m_pProject = nullptr;
}

TEST(TemplateKeyClicks, AClickWhereAKeyIsDrawnPressesThatKey)
{
    QTemporaryDir dir;
    zvtest::ScopedProgramFolders folders(CString::FromUtf8(dir.path().toStdString() + "/"));
    CMainFrame mainFrame;
    for (const KeyClick& r : kRows) {
        platform::TestClock clock;
        platform::TestTimerHost host(clock);
        QWidget parent;
        CChildView view;  // before the device: the device's project goes first
        GuiFrame guiFrame;
        CSDevice device;
        device.DeviceType = r.type;
        device.SpecControl = r.spec;
        device.MainVersionNumber = r.firmware;
        device.ModelName = u"ZV-Model";
        Fill(device, 8);
        CDeviceProject* project = zvtest::LoadDefaultGui(device, &guiFrame, guiFrame.GetTextureCache());
        ASSERT_NE(project, nullptr) << r.key;
        if (*r.subPage)
            project->GoToPage(u"Main_Page", r.subPage, u"");
        project->ReleasePointer();

        ASSERT_TRUE(view.Create(&parent, CChildView::FIRST_PANE_ID));
        parent.resize(1028, 772);
        view.GetWindow()->setGeometry(0, 0, 1028, 772);
        parent.show();
        view.SetTimerHost(&host);
        view.SetOwner(mainFrame.CanvasRoles());
        view.m_pProject = project;
        view.m_rectPlacement = {0, 0, 1024, 768};
        view.m_nZoom = 100;

        view.OnLButtonDown(MK_LBUTTON, {r.x, r.y});
        host.Advance(10);
        view.OnLButtonUp(0, {r.x, r.y});
        EXPECT_EQ(PressedKeys(device), std::vector<std::string>{r.key})
            << "type " << r.type << " spec " << r.spec << " at " << r.x << "," << r.y;
        view.m_pProject = nullptr;
    }
}
