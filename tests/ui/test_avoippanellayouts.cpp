// The AV-over-IP encoder and decoder panels as built, one row a panel: their
// groups in order with the caption each shows, which groups open folded,
// which controls the panel has and which it lacks, the first group's
// caption by model, and, with the panel shown and every group open, where
// the groups and the unit's name field are drawn and what they show.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLineEdit>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/qt/qtconvert.h"
#include "tests/support/proppanelhost.h"
#include "tests/support/qtpump.h"
#include "tests/support/widgetgrab.h"
#include "tests/support/devicetestsupport.h"
#include "ui/panels/tasknx370rxproperties.h"
#include "ui/panels/tasknx370txproperties.h"
#include "ui/panels/tasknx470rxproperties.h"
#include "ui/panels/tasknx470txproperties.h"

namespace {

using platform::qt::CXTPTaskPanelGroup;
using platform::qt::FromQString;

constexpr int IDC_DEVICE_NAME = 1520;

struct ModelCaption {
    int type;
    int spec;
    const char* caption;
};

struct PanelLayout {
    const char* name;
    int type;  // the unit the panel is shown for
    std::function<std::unique_ptr<CPropPanel>()> make;
    std::vector<std::string> captions;
    std::vector<int> folded;  // groups that open folded; empty: not checked
    std::vector<int> open;    // groups that open unfolded
    std::vector<int> present;
    std::vector<int> absent;
    std::vector<ModelCaption> models;  // the first group's caption after SetDevice
};

void PrintTo(const PanelLayout& layout, std::ostream* os) { *os << layout.name; }

template <class Panel>
std::function<std::unique_ptr<CPropPanel>()> Make()
{
    return [] { return std::make_unique<Panel>(); };
}

const PanelLayout kLayouts[] = {
    {"NX370 decoder",
     AVOIP_NX370_RX_TYPE,
     Make<CTaskNX370RXProperties>(),
     {"ZV-NX370RX Information", "Main Firmware Update", "Video Firmware Update", "Display Control Settings",
      "Main Network Settings", "Video Network Settings", "Control Port 1", "Control Port 2", "Video/Audio Settings",
      "Video Wall Settings", "Switch Settings"},
     {1, 2, 6, 7, 8, 9, 10},
     {3, 4, 5},
     {1520, 1519, 1580, 1595, 2906, 2910, 1518, 1498, 1569, 1528, 1521, 1522, 1523, 1524, 1525,
      1570, 1565, 1564, 1558, 1559, 1560, 1561, 1579, 1540, 1541, 1535, 1536, 1529, 1530, 1532, 1533,
      1552, 1553, 1555, 1556, 1596, 1597, 1599, 1600, 1566},
     // Two control ports: no controls of a third.
     {1542, 1537, 1531, 1534, 1554, 1557, 1598},
     {}},
    {"NX370 encoder",
     AVOIP_NX370_TX_TYPE,
     Make<CTaskNX370TXProperties>(),
     {"ZV-NX370TX Information", "Main Firmware Update", "Video Firmware Update", "Source Control Settings",
      "Main Network Settings", "Video Network Settings", "EDID Settings", "Control Port 1", "Control Port 2",
      "Video/Audio Settings", "Switch Settings"},
     {1, 2, 6, 7, 8, 9, 10},
     {3, 4, 5},
     {1520, 1519, 1580, 1595, 2906, 2910, 1518, 1569, 1521, 1570, 1565, 1558, 1579, 1540, 1541,
      1535, 1536, 1529, 1530, 1532, 1533, 1552, 1553, 1596, 1597, 1599, 1566},
     // No PJLink edit, no video wall, no third port.
     {1498, 1600, 1542, 1598},
     {}},
    {"NX470 decoder",
     AVOIP_NX470_RX_TYPE,
     Make<CTaskNX470RXProperties>(),
     {"ZV-NX470RX Information", "Main Firmware Update", "Video Firmware Update", "Display Control Settings",
      "Main Network Settings", "Video Network Settings", "Control Port 1", "Control Port 2", "Control Port 3",
      "Video/Audio Settings", "Video Wall/Mosaic Settings", "Switch Settings"},
     {},
     {},
     {IDC_DEVICE_NAME},
     {},
     {{38, 0, "ZV-NX470DEC Information"},
      {38, 1, "ZV-NX470DEC-II Information"},
      {40, 0, "ZV-NX5700DEC Information"},
      {40, 1, "ZV-NX5700DEC-II Information"},
      {38, 2, "ZV-NX470DEC Information"}}},
    {"NX470 encoder",
     AVOIP_NX470_TX_TYPE,
     Make<CTaskNX470TXProperties>(),
     {"ZV-NX470ENC Information", "Main Firmware Update", "Video Firmware Update", "Source Control Settings",
      "Main Network Settings", "Video Network Settings", "EDID Settings", "Control Port 1", "Control Port 2",
      "Control Port 3", "Video/Audio Settings", "Switch Settings"},
     {},
     {},
     {IDC_DEVICE_NAME},
     {},
     {{37, 0, "ZV-NX470ENC Information"},
      {37, 1, "ZV-NX470ENC-II Information"},
      {39, 0, "ZV-NX5700ENC Information"},
      {39, 1, "ZV-NX5700ENC-II Information"}}},
};

class AvoipPanelLayout : public ::testing::TestWithParam<PanelLayout> {
protected:
    void SetUp() override
    {
        panel = GetParam().make();
        panel->SetHost(&host);
        ASSERT_TRUE(panel->Create(host.Window()));
        d.DeviceType = GetParam().type;
        d.SetOwner(&frame);
        d.DeviceName = d.NewDeviceName = u"Lobby";
        d.SystemID = d.NewSystemID = 12;
        d.MainIPAddress = d.NewMainIPAddress = u"192.168.001.060";
        AttachController(d);
    }
    void TearDown() override
    {
        if (panel)
            panel->SetDevice(nullptr);
    }

    CPropTaskPanel& Tp() { return panel->GetTaskPanel(); }
    std::vector<std::string> Captions()
    {
        std::vector<std::string> captions;
        for (int g = 0; g < Tp().GetGroupCount(); ++g)
            captions.push_back(Tp().GetAt(g)->GetCaption().ToUtf8());
        return captions;
    }
    // The group that holds `item`, or none.
    CXTPTaskPanelGroup* GroupOf(const QWidget* item)
    {
        for (int g = 0; g < Tp().GetGroupCount(); ++g)
            if (Tp().GetAt(g)->isAncestorOf(item))
                return Tp().GetAt(g);
        return nullptr;
    }

    ScriptedDeviceUi ui;
    RecordingFrame frame;
    zvtest::RecordingPanelHost host;
    std::unique_ptr<CPropPanel> panel;
    CSDevice d;
};

TEST_P(AvoipPanelLayout, BuildsItsGroupsAndControls)
{
    const PanelLayout& row = GetParam();
    const std::vector<std::string> captions = Captions();
    EXPECT_EQ(captions, row.captions);
    if (!row.folded.empty() || !row.open.empty()) {
        EXPECT_FALSE(Tp().GetAt(0)->IsExpandable());
        for (int g : row.folded)
            EXPECT_FALSE(Tp().GetAt(g)->IsExpanded()) << captions[g];
        for (int g : row.open)
            EXPECT_TRUE(Tp().GetAt(g)->IsExpanded()) << captions[g];
    }
    for (int id : row.present)
        EXPECT_NE(Tp().GetDlgItem(id), nullptr) << id;
    for (int id : row.absent)
        EXPECT_EQ(Tp().GetDlgItem(id), nullptr) << id;

    for (const ModelCaption& m : row.models) {
        d.DeviceType = m.type;
        d.SpecControl = m.spec;
        panel->SetDevice(&d);
        EXPECT_EQ(Tp().GetAt(0)->GetCaption().ToUtf8(), m.caption) << m.type << "/" << m.spec;
    }
}

TEST_P(AvoipPanelLayout, ShowsTheGroupsInOrderAndTheUnitsNameInItsGroup)
{
    panel->SetDevice(&d);
    QWidget* content = zvtest::ShowEveryGroup(*panel, host);
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(zvtest::DrawnInside(&Tp(), host.Window()));

    // Every group is drawn across the panel's content, below the one before
    // it, with its caption in its caption bar.
    int previousBottom = -1;
    for (int g = 0; g < Tp().GetGroupCount(); ++g) {
        CXTPTaskPanelGroup* group = Tp().GetAt(g);
        SCOPED_TRACE(group->GetCaption().ToUtf8());
        EXPECT_TRUE(zvtest::DrawnInside(group, content));
        const QRect r = zvtest::RectIn(group, content);
        EXPECT_GT(r.top(), previousBottom);
        previousBottom = r.bottom();
        auto* bar = group->GetCaptionBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(zvtest::DrawnInside(bar, group));
        // The whole caption fits its bar's text place: nothing is cut off.
        EXPECT_LE(bar->fontMetrics().horizontalAdvance(platform::qt::ToQString(group->GetCaption())),
                  bar->TextRect().width());
        EXPECT_TRUE(zvtest::IsDrawn(zvtest::GrabImage(bar)));
    }

    // The unit's name shows in its edit, drawn inside the group that holds it.
    auto* name = qobject_cast<QLineEdit*>(Tp().GetDlgItem(IDC_DEVICE_NAME));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(FromQString(name->text()), u"Lobby");
    CXTPTaskPanelGroup* holder = GroupOf(name);
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(zvtest::DrawnInside(name, holder));
    EXPECT_TRUE(zvtest::IsDrawn(zvtest::GrabImage(content)));
}

INSTANTIATE_TEST_SUITE_P(Panels, AvoipPanelLayout, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<PanelLayout>& param) {
                             std::string name = param.param.name;
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });

}  // namespace
