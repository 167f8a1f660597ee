/*
 * These tests drive a device definition and the manager that holds a list of them. JSON text goes
 * through Parse into ReadJson, and the fields are compared with a table of expected values.
 * Ownership is checked with a counting deleter, and the tree code runs against a fake control that
 * records its calls. The project and context pointers are made-up addresses, so code reached from
 * here must not dereference them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <json/json.h>

#include "gui/csdevicemanager.h"

namespace {

Json::Value Parse(const char* text)
{
    Json::Value v;
    Json::CharReaderBuilder b;
    std::unique_ptr<Json::CharReader> r(b.newCharReader());
    std::string errors;
    // A failed parse is reported with the reader's message but does not stop the test, because
    // EXPECT_TRUE is non-fatal and v is returned either way.
    EXPECT_TRUE(r->parse(text, text + std::strlen(text), &v, &errors)) << errors;
    return v;
}

// Stand-ins for the project objects: only their addresses are kept.
CDeviceProject* const kProject = reinterpret_cast<CDeviceProject*>(0x1000);
ControlSystemProject* const kContext = reinterpret_cast<ControlSystemProject*>(0x2000);

// Deleter runs are counted at namespace scope so that lambdas without captures can reach the
// counter; a test must set it to zero before relying on it.
int g_devicesDeleted = 0;

// Replaces the real control and keeps the inserted items in order, so tests can check text, image
// and parent by position. Setting fail makes each insertion return null without recording
// anything.
class FakeTree : public DefinitionTreeCtrl {
public:
    struct Item {
        CString text;
        int image;
        HTREEITEM parent;
    };
    std::vector<Item> items;
    std::vector<std::pair<HTREEITEM, bool>> expands;
    bool fail = false;

    HTREEITEM InsertItem(const CString& text, int image, int selectedImage, HTREEITEM parent) override
    {
        EXPECT_EQ(image, selectedImage);
        if (fail)
            return nullptr;
        items.push_back({text, image, parent});
        // The handle is the item count after the push, so the first item gets 1 and the third gets
        // 3. It can't be confused with the null that signals failure.
        return reinterpret_cast<HTREEITEM>(static_cast<uintptr_t>(items.size()));
    }
    void Expand(HTREEITEM item, bool expand) override { expands.push_back({item, expand}); }
};

}  // namespace

TEST(CSDeviceDefinition, ReadsNameMasterAndType)
{
    struct Row {
        const char* json;
        int index;
        bool read;
        const char16_t* name;
        const char16_t* master;
        int type;
    };
    // An index of -1 reads the value itself, while 0 or more picks an array element. Type text is
    // matched with case: "shared" gives 1 but "Shared" gives 0. A numeric type or master falls
    // back to 0 or empty text, whereas a missing or numeric name fails the whole read.
    const Row rows[] = {
        {R"({"name": "TV", "master": "Rack", "type": "inmaster"})", -1, true, u"TV", u"Rack", 2},
        {R"({"name": "TV", "type": "shared"})", -1, true, u"TV", u"", 1},
        {R"({"name": "TV", "type": "Shared"})", -1, true, u"TV", u"", 0},
        {R"({"name": "TV", "type": 1, "master": 5})", -1, true, u"TV", u"", 0},
        {R"({"name": "Caf\\u00E9"})", -1, true, u"Caf\u00E9", u"", 0},
        {R"([{"name": "A"}, {"name": "B", "type": "inmaster"}])", 1, true, u"B", u"", 2},
        // Not read: the old values stay.
        {R"({"name": 7, "type": "inmaster"})", -1, false, u"Old", u"OldMaster", 1},
        {R"({"type": "inmaster"})", -1, false, u"Old", u"OldMaster", 1},
        {R"(["name"])", -1, false, u"Old", u"OldMaster", 1},
        {R"([{"name": "A"}])", 3, false, u"Old", u"OldMaster", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.json);
        CSDeviceDefinition d(kProject, kContext);
        d.Name = u"Old";
        d.Master = u"OldMaster";
        d.Type = 1;
        // A non-zero start value shows whether the read took place: success resets it to 0, and
        // failure must leave the 4.
        d.Reserved = 4;
        EXPECT_EQ(d.ReadJson(Parse(row.json), row.index), row.read);
        EXPECT_EQ(d.Name, row.name);
        EXPECT_EQ(d.Master, row.master);
        EXPECT_EQ(d.Type, row.type);
        EXPECT_EQ(d.Reserved, row.read ? 0 : 4);
    }

    // Either pointer being null is enough to refuse the read, even with valid JSON.
    CSDeviceDefinition noProject(nullptr, kContext), noContext(kProject, nullptr);
    EXPECT_FALSE(noProject.ReadJson(Parse(R"({"name": "TV"})"), -1));
    EXPECT_FALSE(noContext.ReadJson(Parse(R"({"name": "TV"})"), -1));
    EXPECT_TRUE(noProject.Name.IsEmpty());

    Json::Value out(Json::objectValue);
    CSDeviceDefinition d(kProject, kContext);
    d.Name = u"TV";
    d.WriteJson(out, -1);
    EXPECT_TRUE(out.empty());
}

TEST(CSDeviceDefinition, ClearAndDestructionDeleteTheOwnedDevice)
{
    // A real address is needed because a unique_ptr skips its deleter for null.
    static int token;
    auto fakeDevice = reinterpret_cast<CSDevice*>(&token);  // never dereferenced
    g_devicesDeleted = 0;
    {
        CSDeviceDefinition d(kProject, kContext);
        d.Device = CSDeviceDefinition::DevicePtr(fakeDevice, [](CSDevice*) { ++g_devicesDeleted; });
        d.Clear();
        EXPECT_EQ(g_devicesDeleted, 1);
        EXPECT_EQ(d.Device, nullptr);
        // A second device is given after Clear so that leaving the scope has something to delete,
        // which takes the count from 1 to 2.
        d.Device = CSDeviceDefinition::DevicePtr(fakeDevice, [](CSDevice*) { ++g_devicesDeleted; });
    }
    EXPECT_EQ(g_devicesDeleted, 2);
}

TEST(CSDeviceManager, TreeJsonAndRemoveAll)
{
    CSDeviceManager m(kProject, kContext);
    EXPECT_EQ(m.CountDefinitions(), 0);
    EXPECT_TRUE(m.ReadJson(Parse(R"({"devices": [{"name": "TV"}]})"), -1));
    EXPECT_EQ(m.CountDefinitions(), 0);  // reads nothing

    FakeTree empty;
    HTREEITEM parent = reinterpret_cast<HTREEITEM>(uintptr_t(99));
    // Even with no definitions the manager inserts its own item under the given parent, then
    // collapses it because Expanded is still 0.
    HTREEITEM item = m.AddToTree(empty, parent);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(empty.items.size(), 1u);
    EXPECT_EQ(empty.items[0].text, u"aaaa");
    EXPECT_EQ(empty.items[0].image, 29);
    EXPECT_EQ(empty.items[0].parent, parent);
    EXPECT_EQ(m.TreeItem, item);
    EXPECT_EQ(empty.expands, (std::vector<std::pair<HTREEITEM, bool>>{{item, false}}));

    for (const char16_t* name : {u"TV", u"Projector"}) {
        m.Definitions.push_back(std::make_unique<CSDeviceDefinition>(kProject, kContext));
        m.Definitions.back()->Name = name;
    }
    m.Expanded = 1;
    FakeTree tree;
    item = m.AddToTree(tree, nullptr);
    // One item for the manager plus one for each of the two definitions, which hang below the
    // manager's item.
    ASSERT_EQ(tree.items.size(), 3u);
    EXPECT_EQ(tree.items[1].text, u"TV");
    EXPECT_EQ(tree.items[1].image, 0);
    EXPECT_EQ(tree.items[2].parent, item);
    EXPECT_EQ(tree.expands.back(), std::make_pair(item, true));

    FakeTree failing;
    failing.fail = true;
    // A failed insertion must also clear the TreeItem left by the previous call, and Expand must
    // not be called with a null handle.
    EXPECT_EQ(m.AddToTree(failing, nullptr), nullptr);
    EXPECT_EQ(m.TreeItem, nullptr);
    EXPECT_TRUE(failing.expands.empty());

    // The failed insertion cleared TreeItem, so it is set again; otherwise the null check after
    // RemoveAll would prove nothing. Expanded still holds 1 from above.
    m.TreeItem = item;
    m.RemoveAll();
    EXPECT_EQ(m.CountDefinitions(), 0);
    EXPECT_EQ(m.TreeItem, nullptr);
    EXPECT_EQ(m.Expanded, 0);
}
