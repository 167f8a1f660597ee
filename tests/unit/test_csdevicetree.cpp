/*
 * Checks how a CSDevice shows itself in a tree and in a scan report. The tree tests fill a device
 * by hand, run AddToTree against a RecordingTree and read the recorded items back through the
 * handles the device kept, so a wrong handle fails as surely as a wrong text. The rows, NumInputs
 * and NumOutputs have to be set before that call. The last test lets WriteScanXmlItems append
 * elements to an XML node and compares their names, order and values.
 */
#include <gtest/gtest.h>

#include "common/xmldocument.h"
#include "tests/support/devicetestsupport.h"

namespace {

// Appends count linked rows named Out1, Out2 and so on. NumOutputs is set to count, not to the
// number of rows present, so the two agree only if the device had no outputs before.
void AddOutputs(CSDevice& d, int count)
{
    for (int i = 0; i < count; ++i) {
        IODeviceInfo* r = AddRow(d.Outputs, CString::Formatted(u"Out%d", i + 1));
        r->Link = 1;
    }
    d.NumOutputs = count;
}

std::vector<CString> Texts(std::initializer_list<const char16_t*> list)
{
    std::vector<CString> v;
    for (const char16_t* s : list)
        v.push_back(s);
    return v;
}

}  // namespace

TEST(DeviceTree, NoInputsInsertsNothing)
{
    RecordingTree tree;
    CSDevice d;
    AddOutputs(d, 3);
    EXPECT_EQ(d.AddToTree(&tree, 0, nullptr), nullptr);
    EXPECT_TRUE(tree.items.empty());
    EXPECT_EQ(d.AddToTree(nullptr, 0, nullptr), nullptr);
}

TEST(DeviceTree, DeviceInputsAndOutputs)
{
    RecordingTree tree;
    CSDevice d;
    d.NewDeviceName = u"System";
    d.Modified = 1;
    for (int i = 0; i < 4; ++i)
        AddRow(d.Inputs, CString::Formatted(u"In%d", i + 1))->Link = 1;
    d.NumInputs = 3;  // only the first three are shown
    // Empties the second slot while it still lies within NumInputs. The row keeps its number but
    // has no name, hence the red "02. " expected below, and In3 does not move up.
    d.Inputs[1].reset();
    AddOutputs(d, 2);
    // Slot 2 is the Outputs heading: that branch must come out collapsed while Inputs, whose flag
    // is left alone, comes out expanded.
    d.TreeExpand[2] = 0;
    HTREEITEM root = tree.Handle(0);
    HTREEITEM item = d.AddToTree(&tree, 0, nullptr);
    ASSERT_EQ(item, root);
    EXPECT_EQ(d.TreeItems[0], root);
    const RecordingTree::Item& dev = tree.At(root);
    EXPECT_EQ(dev.text, u"System");
    EXPECT_EQ(dev.image, 1);
    EXPECT_EQ(dev.color, TREE_COLOR_GREEN);
    EXPECT_EQ(dev.state, 0x6000u);
    EXPECT_EQ(dev.data.kind, DeviceTreeItemData::Device);
    EXPECT_EQ(dev.data.pointer, &d);
    EXPECT_EQ(dev.expanded, 1);
    EXPECT_EQ(tree.Children(root), Texts({u"Inputs", u"Outputs", u"Video Walls / Mosaics"}));

    HTREEITEM inputs = d.TreeItems[1];
    EXPECT_EQ(tree.At(inputs).image, 2);
    EXPECT_EQ(tree.At(inputs).state, 0x2000u);
    EXPECT_EQ(tree.Children(inputs), Texts({u"01. In1", u"02. ", u"03. In3"}));
    HTREEITEM missing = tree.Find(u"02. ");
    EXPECT_EQ(tree.At(missing).color, TREE_COLOR_RED);
    EXPECT_EQ(d.Inputs[0]->TreeItem, tree.Find(u"01. In1"));
    EXPECT_EQ(tree.At(d.Inputs[0]->TreeItem).image, 4);
    EXPECT_EQ(tree.At(d.Inputs[0]->TreeItem).data.pointer, d.Inputs[0].get());
    // In4 exists as a row but lies past NumInputs, so it gets no item and its handle stays null.
    EXPECT_EQ(d.Inputs[3]->TreeItem, nullptr);
    EXPECT_EQ(tree.At(inputs).expanded, 1);

    HTREEITEM outputs = d.TreeItems[2];
    EXPECT_EQ(tree.At(outputs).image, 3);
    EXPECT_EQ(tree.At(outputs).expanded, 0);
    EXPECT_EQ(tree.Children(outputs), Texts({u"01. Out1", u"02. Out2"}));
    EXPECT_EQ(tree.At(d.Outputs[1]->TreeItem).image, 5);
    // No wall: the outputs do not appear in the walls branch.
    EXPECT_TRUE(tree.Children(d.TreeItems[3]).empty());
}

TEST(DeviceTree, RowTextsAndColours)
{
    RecordingTree tree;
    CSDevice d;
    d.NewDeviceName = u"S";
    struct RowCase {
        int link;
        int scanLinked;
        COLORREF color;
    };
    // ScanLinked changes the colour of a link: 1 is green and 2 black when it is set, yet both are
    // blue when it is 0. The links 0 and 0x11 are expected red.
    const RowCase cases[] = {
        {0, 0, TREE_COLOR_RED},   {0x11, 1, TREE_COLOR_RED},   {1, 1, TREE_COLOR_GREEN},
        {2, 1, TREE_COLOR_BLACK}, {2, 0, TREE_COLOR_BLUE},     {1, 0, TREE_COLOR_BLUE},
    };
    for (const RowCase& c : cases) {
        CSDevice dev;
        dev.ScanLinked = c.scanLinked;
        IODeviceInfo* r = AddRow(dev.Inputs, u"Enc");
        r->Link = c.link;
        r->IP = u"192.168.1.20";
        r->MAC = u"00:11:22:33:44:55";
        dev.NumInputs = 1;
        RecordingTree t;
        dev.AddToTree(&t, 1, nullptr);
        EXPECT_EQ(t.At(r->TreeItem).text, u"01. (.001.020 / :33:44:55) - Enc");
        EXPECT_EQ(t.At(r->TreeItem).color, c.color) << c.link << " " << c.scanLinked;
        EXPECT_EQ(t.At(t.Handle(0)).color, TREE_COLOR_BLACK);
    }
}

TEST(DeviceTree, VideoWallBranch)
{
    RecordingTree tree;
    CSDevice d;
    d.NewDeviceName = u"S";
    AddRow(d.Inputs, u"In1")->Link = 1;
    d.NumInputs = 1;
    AddOutputs(d, 8);
    // The 2x2 size and the name in the expected text are what a new VideoWallInfo starts with; the
    // test sets neither.
    d.VideoWalls.push_back(std::make_unique<VideoWallInfo>());
    d.VideoWalls[0]->MainFirst = 3;  // 2 x 2 wall on outputs 3..6
    d.VideoWalls[0]->Expanded = 0;
    d.AddToTree(&tree, 0, nullptr);

    HTREEITEM walls = d.TreeItems[3];
    EXPECT_EQ(tree.At(walls).image, 7);
    EXPECT_EQ(tree.Children(walls), Texts({u"VW (2x2) - Video Wall"}));
    HTREEITEM wall = d.VideoWalls[0]->TreeItem;
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(tree.At(wall).image, 6);
    EXPECT_EQ(tree.At(wall).data.kind, DeviceTreeItemData::VideoWall);
    EXPECT_EQ(tree.At(wall).expanded, 0);
    // Each text holds the output's number in the device, then its place in the wall. MainFirst
    // counts from 1, so 3 means Outputs[2] to Outputs[5].
    EXPECT_EQ(tree.Children(wall), Texts({u"03/vw01. Out3", u"04/vw02. Out4", u"05/vw03. Out5", u"06/vw04. Out6"}));
    EXPECT_EQ(tree.At(d.Outputs[2]->WallTreeItem).image, 8);
    EXPECT_EQ(d.Outputs[0]->WallTreeItem, nullptr);
    EXPECT_EQ(d.Outputs[7]->WallTreeItem, nullptr);
    EXPECT_EQ(tree.Children(d.TreeItems[2]).size(), 8u);  // every output under "Outputs"
}

TEST(DeviceTree, MosaicAndSecondWall)
{
    RecordingTree tree;
    CSDevice d;
    d.DeviceType = 44;
    d.NewDeviceName = u"S";
    AddRow(d.Inputs, u"In1")->Link = 1;
    d.NumInputs = 1;
    AddOutputs(d, 6);
    // The wall that begins at this output is the one expected as a mosaic; the wall from output 4
    // gets the VW text although it belongs to the same device.
    d.Outputs[0]->isVW = 2;
    auto mosaic = std::make_unique<VideoWallInfo>();
    mosaic->ID = 4;
    mosaic->Name = u"Lobby";
    mosaic->MainHor = 1;
    mosaic->MainVer = 2;
    mosaic->MainFirst = 1;
    d.VideoWalls.push_back(std::move(mosaic));
    auto wall = std::make_unique<VideoWallInfo>();
    wall->MainHor = 2;
    wall->MainVer = 1;
    wall->MainFirst = 4;
    wall->Name = u"Bar";
    d.VideoWalls.push_back(std::move(wall));
    // 0x3000 is the base for walls and the low part a zero-based index, so this means
    // VideoWalls[1].
    d.TreeSelectBranch = 0x3001;
    d.AddToTree(&tree, 0, nullptr);

    EXPECT_EQ(tree.Children(d.TreeItems[3]), Texts({u"Mosaic 4 (2 Outputs) - Lobby", u"VW (2x1) - Bar"}));
    EXPECT_EQ(tree.Children(d.VideoWalls[0]->TreeItem), Texts({u"01/ms01. Out1", u"02/ms02. Out2"}));
    EXPECT_EQ(tree.Children(d.VideoWalls[1]->TreeItem), Texts({u"04/vw01. Out4", u"05/vw02. Out5"}));
    EXPECT_EQ(d.TreeSelectItem, d.VideoWalls[1]->TreeItem);
}

TEST(DeviceTree, RememberedSelection)
{
    struct Case {
        int branch;
        int slot;     // TreeItems slot, or -1 for a row
        size_t row;
    };
    // Branches 1 to 3 are the headings themselves. 0x1000 and 0x2000 are the bases for input and
    // output rows, with the zero-based row added: 0x1001 is the second input, 0x2000 the first
    // output.
    for (const Case& c : {Case{1, 1, 0}, Case{2, 2, 0}, Case{3, 3, 0}, Case{0x1001, -1, 1}, Case{0x2000, -1, 0}}) {
        RecordingTree tree;
        CSDevice d;
        AddRow(d.Inputs, u"a")->Link = 1;
        AddRow(d.Inputs, u"b")->Link = 1;
        d.NumInputs = 2;
        AddOutputs(d, 1);
        d.TreeSelectBranch = c.branch;
        d.AddToTree(&tree, 0, nullptr);
        HTREEITEM expected;
        if (c.slot >= 0)
            expected = d.TreeItems[c.slot];
        else
            expected = c.branch >= 0x2000 ? d.Outputs[c.row]->TreeItem : d.Inputs[c.row]->TreeItem;
        EXPECT_EQ(d.TreeSelectItem, expected) << std::hex << c.branch;
    }
}

// A second build of the tree makes new items for the walls too.
TEST(DeviceTree, RebuildingMakesNewWallItems)
{
    CSDevice d;
    AddRow(d.Inputs, u"a")->Link = 1;
    d.NumInputs = 1;
    AddOutputs(d, 4);
    d.VideoWalls.push_back(std::make_unique<VideoWallInfo>());
    RecordingTree first, second;
    d.AddToTree(&first, 0, nullptr);
    // A wall holds a single TreeItem, so this build has to replace the handle from the first tree
    // and attach the four outputs again.
    d.AddToTree(&second, 0, nullptr);
    ASSERT_NE(d.VideoWalls[0]->TreeItem, nullptr);
    EXPECT_EQ(second.At(d.VideoWalls[0]->TreeItem).text, u"VW (2x2) - Video Wall");
    EXPECT_EQ(second.Children(d.VideoWalls[0]->TreeItem).size(), 4u);
}

TEST(ScanReportItems, NewDeviceWritesItsNetworkItems)
{
    CSDevice d;
    // With a null node there is nowhere to write, and the call must simply return.
    d.WriteScanXmlItems(nullptr);
    CXmlDocument doc;
    CXmlNode* item = doc.GetRoot().AddChild();
    item->SetName(u"ITEM");
    d.MainMAC = u"00:11:22:33:44:55";
    d.MainVersion = u"1.2.\u00E93";
    d.WriteScanXmlItems(item);
    std::vector<std::string> names, values;
    for (CXmlNode* child : item->GetChildrenInOrder()) {
        names.push_back(child->GetName().ToUtf8());
        values.push_back(child->GetValue().ToUtf8());
    }
    const std::vector<std::string> expectedNames = {"IP_MASK",      "IP_GATEWAY",    "IP_PORT",      "MAIN_MAC",
                                                    "VIDEO_MAC",    "MAIN_VERSION",  "VIDEO_VERSION", "BOOT_VERSION",
                                                    "V_IP_ADDRESS", "V_IP_MASK",     "V_IP_GATEWAY"};
    EXPECT_EQ(names, expectedNames);
    // The test sets only MainMAC and MainVersion, so the addresses and the port are the values a
    // new device starts with.
    EXPECT_EQ(values[0], "255.255.255.000");
    EXPECT_EQ(values[1], "000.000.000.001");
    EXPECT_EQ(values[2], "23");
    EXPECT_EQ(values[3], "00:11:22:33:44:55");
    // The literal is split because a hex escape takes in every hex digit that follows, and the 3
    // would otherwise join \xA9.
    EXPECT_EQ(values[5], "1.2.\xC3\xA9" "3");
    EXPECT_EQ(values[8], "000.000.000.002");
    EXPECT_EQ(values[9], "255.255.000.000");
    CString text = doc.ToText(XML_WRITE_RAW);
    EXPECT_NE(text.Find(u"<ITEM><IP_MASK>255.255.255.000</IP_MASK>"), -1) << text;
    EXPECT_NE(text.Find(u"<VIDEO_MAC/>"), -1) << text;
}
