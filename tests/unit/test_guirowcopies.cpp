// The switcher templates' input and output rows copied from one document, once
// the rows are written alike, are the rows that writing and reading every row
// before them gives: every element's written properties and body, its run-time geometry,
// depth, visibility, place in its parent and render object, in the same order,
// and the same saved document. Over the rows alone, and over the whole set-up
// of every shipped switcher template as the loader runs it (the 4K systems'
// variants with their walls included). Beneath them, the tree copy of a read
// element is a second read of its document, for every kind the templates hold.
#include <gtest/gtest.h>

#include <json/json.h>

#include <array>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "device/csdevice.h"
#include "gui/deviceproject.h"
#include "gui/element.h"
#include "gui/esscene.h"
#include "gui/generated/controllergui.h"
#include "gui/generated/guisetup_steps.h"
#include "gui/projectelements.h"
#include "gui/templatechoice.h"
#include "platform/files.h"
#include "tests/support/guicontract.h"
#include "tests/support/guisetup4ktestsupport.h"
#include "tests/support/guitestsupport.h"
#include "tests/support/testkinds.h"

namespace {

std::string Compact(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

std::string Rect(const CGuiRect& r)
{
    std::ostringstream out;
    out << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom;
    return out.str();
}

std::string Point(const CGuiPoint& p) { return std::to_string(p.x) + ',' + std::to_string(p.y); }

// Everything of one element that a user can see or a save can keep, its
// children aside (they follow it in the walk).
std::string State(const CElement& e)
{
    Json::Value written(Json::objectValue);
    e.WriteJson(written, -1, true);
    std::ostringstream out;
    out << Compact(written) << " depth=" << e.m_nDepth << '/' << e.m_nRunDepth << " rect=" << Rect(e.m_rect) << '/'
        << Rect(e.m_rectRun) << '/' << Rect(e.m_rectSaved) << " clip=" << Rect(e.m_rectClip)
        << " origin=" << Point(e.m_ptOrigin) << " page=" << Point(e.m_ptPageOrigin) << " visible=" << e.m_fVisible
        << '/' << e.m_fRunVisible << " index=" << e.m_nIndex << '/' << e.m_nSubIndex << " active=" << e.m_nActive
        << " prev=" << e.m_strPrevName.ToUtf8() << " shows=" << e.GetDisplayText().ToUtf8()
        << " parent=" << (e.m_pParent ? e.m_pParent->m_strName.ToUtf8() : std::string("-"));
    if (const ESObject* o = e.m_pRenderObject)
        out << " object=" << Rect(o->GetBounds()) << " d" << o->GetDepth() << " v" << o->m_bVisible << " a"
            << o->IsActive();
    return out.str();
}

struct Built {
    std::vector<std::string> elements;
    std::string saved;
};

Built Walk(CDeviceProject& project)
{
    Built built;
    for (const CElement* e : CollectProjectElements(project))
        built.elements.push_back(State(*e));
    Json::Value saved(Json::objectValue);
    project.WriteJson(saved, -1);
    built.saved = Compact(saved);
    return built;
}

// The template the loader chooses for the type, with the rows of so many
// inputs and outputs grown the given way.
Built Grow(int type, int inputs, int outputs, RowCopies copies)
{
    GuiFrame frame;
    CSDevice device;
    device.DeviceType = type;
    device.Owner = &frame;
    FillSwitcherTables(device, inputs, outputs);
    const CString file = ChooseTemplateFile(type, 0, device.SpecControl, device.SrcControl);
    std::string text;
    EXPECT_TRUE(platform::ReadWholeFile(CString::FromUtf8(ZV_SOURCE_DIR "/res/") + file, text)) << file.ToUtf8();
    auto* project = new CDeviceProject(&device, &frame, frame.GetTextureCache());
    EXPECT_TRUE(project->ReadJson(ParseGuiJson(text), 0, false));
    device.Project = project;
    SetupInputOutputRows(device, *project, copies);
    Built built = Walk(*project);
    device.DeleteGuiProject();
    return built;
}

struct Unit {
    int type, spec, src, inputs, outputs;
    std::vector<std::array<int, 3>> walls;  // first output, across, down
};

// The unit's template read as the loader reads it and set up as the loader
// does (the set-up, the pages active, "Main_Page" shown, the state refresh),
// with the rows copied the given way; with `stepRows` the set-up runs in
// steps of so many rows, and `steps` counts them.
Built LoadAndSetUp(const Unit& u, RowCopies copies, int stepRows = 0, int* steps = nullptr)
{
    GuiFrame frame;
    CSDevice device;
    device.DeviceType = u.type;
    device.SpecControl = u.spec;
    device.SrcControl = u.src;
    device.Owner = &frame;
    device.MainIPAddress = u"192.168.1.20";
    device.DeviceName = u"Atrium";
    frame.shownDevice = &device;
    FillSwitcherTables(device, u.inputs, u.outputs);
    for (const auto& w : u.walls)
        device.VideoWalls.push_back(zv4k::Wall("Wall", w[0], w[1], w[2]));
    const CString file = ChooseTemplateFile(u.type, 0, u.spec, u.src);
    std::string text;
    EXPECT_TRUE(platform::ReadWholeFile(CString::FromUtf8(ZV_SOURCE_DIR "/res/") + file, text)) << file.ToUtf8();
    auto* project = new CDeviceProject(&device, &frame, frame.GetTextureCache());
    EXPECT_TRUE(project->ReadJson(ParseGuiJson(text), 0, false));
    if (stepRows > 0) {
        CGuiSetupSteps setup(device, *project, copies);
        int taken = 1;
        for (; !setup.Step(stepRows); ++taken)
            EXPECT_EQ(device.Project, nullptr) << "the device holds the project before its set-up is complete";
        EXPECT_EQ(device.Project, project);
        if (steps)
            *steps = taken;
    } else {
        CControllerGui(device).SetupGuiTemplate(project, copies);
    }
    project->ActivatePages(0x0F);
    project->GoToPage(u"Main_Page", CString(), CString());
    CControllerGui(device).RefreshGui();
    Built built = Walk(*project);
    device.DeleteGuiProject();
    return built;
}

// The element and everything nested in it, each once, the element first.
std::vector<std::string> Subtree(const CElement& top)
{
    std::vector<std::string> out;
    std::unordered_set<const CElement*> seen;
    std::vector<const CElement*> pending{&top};
    while (!pending.empty()) {
        const CElement* e = pending.back();
        pending.pop_back();
        if (!seen.insert(e).second)
            continue;
        out.push_back(State(*e));
        std::vector<CElement*> nested;
        e->CollectSearchTargets(nested);
        for (auto it = nested.rbegin(); it != nested.rend(); ++it)
            if (*it)
                pending.push_back(*it);
    }
    return out;
}

}  // namespace

TEST(GuiTreeCopies, ACopyOfAReadElementIsAReadOfItsDocumentForEveryTopElementOfEveryTemplate)
{
    // Every kind the templates hold (lists, sliders, buttons with their
    // state children, graphics with captions, groups) as a copy is made of
    // it: read from its document without render objects, then copied as a tree.
    int count = 0, compared = 0;
    const char16_t* const* files = TemplateFileNames(count);
    for (int f = 0; f < count; ++f) {
        SCOPED_TRACE(CString(files[f]).ToUtf8());
        std::string text;
        ASSERT_TRUE(platform::ReadWholeFile(CString::FromUtf8(ZV_SOURCE_DIR "/res/") + files[f], text));
        GuiFrame frame;
        CSDevice device;
        CDeviceProject project(&device, &frame, frame.GetTextureCache());
        ASSERT_TRUE(project.ReadJson(ParseGuiJson(text), 0, true));
        for (const CElement* top : CollectProjectElements(project)) {
            if (top->m_pParent)
                continue;
            Json::Value written(Json::objectValue);
            top->WriteJson(written, -1, false);
            CElement read(TestKinds(), top->m_pPage, top->m_pProject, nullptr);
            ASSERT_TRUE(read.ReadJson(written, 0, true)) << top->m_strName.ToUtf8();
            std::unique_ptr<CElement> copy(read.CopyTree(nullptr));
            CElement again(TestKinds(), top->m_pPage, top->m_pProject, nullptr);
            again.ReadJson(written, 0, true);
            ASSERT_EQ(Subtree(*copy), Subtree(again)) << top->m_strName.ToUtf8();
            Json::Value fromCopy(Json::objectValue), fromRead(Json::objectValue);
            copy->WriteJson(fromCopy, -1, false);
            again.WriteJson(fromRead, -1, false);
            EXPECT_EQ(Compact(fromCopy), Compact(fromRead)) << top->m_strName.ToUtf8();
            ++compared;
        }
    }
    EXPECT_GT(compared, count);  // every template has top elements
}

TEST(GuiSetUpRowCopies, EverySwitcherTemplateSetUpWithCopiedRowsIsTheSetUpWithRowsWrittenOneByOne)
{
    // The IP switcher with dozens of rows a side, its
    // other types, and every variant of the 4K systems: plain, television
    // (by SpecControl and by SrcControl), monitoring with its tile lists,
    // courthouse, with walls and mosaics among the outputs, and empty.
    const Unit units[] = {
        {45, 0, 0, 61, 70, {}},
        {34, 0, 0, 33, 17, {}},
        {32, 0, 0, 16, 9, {}},
        {43, 0, 0, 20, 24, {{3, 2, 2}, {9, 3, 1}}},
        {43, 4, 0, 9, 12, {{1, 2, 1}}},
        {43, 0, 1, 7, 5, {}},
        {44, 0, 0, 17, 10, {{5, 2, 2}}},
        {44, 4, 0, 6, 6, {}},
        {43, 1, 0, 21, 4, {}},
        {44, 1, 0, 13, 2, {}},
        {44, 2, 0, 8, 4, {}},
        {43, 0, 0, 0, 0, {}},
    };
    for (const Unit& u : units) {
        SCOPED_TRACE(testing::Message() << "type " << u.type << " spec " << u.spec << " src " << u.src << ", "
                                        << u.inputs << "x" << u.outputs);
        const Built copied = LoadAndSetUp(u, RowCopies::FromSettledDocument);
        const Built reference = LoadAndSetUp(u, RowCopies::WrittenPerRow);
        ASSERT_EQ(copied.elements.size(), reference.elements.size());
        for (size_t i = 0; i < copied.elements.size(); ++i)
            ASSERT_EQ(copied.elements[i], reference.elements[i]) << "element " << i;
        EXPECT_EQ(copied.saved, reference.saved);
    }
}

TEST(GuiRowCopies, RowsReadFromOneSettledDocumentAreTheRowsCopiedOneByOne)
{
    struct Case {
        int type, inputs, outputs;
    };
    // One row, a full and a half row, several rows, unequal sides, and a large switcher.
    const Case cases[] = {{45, 1, 2}, {45, 3, 3}, {45, 7, 4}, {45, 64, 64}, {45, 200, 9},
                          {34, 5, 6}, {34, 33, 17}, {32, 4, 9}, {32, 16, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", " << c.inputs << "x" << c.outputs);
        const Built read = Grow(c.type, c.inputs, c.outputs, RowCopies::FromSettledDocument);
        const Built reference = Grow(c.type, c.inputs, c.outputs, RowCopies::WrittenPerRow);
        ASSERT_EQ(read.elements.size(), reference.elements.size());
        // Beyond one row the rows did grow: more elements than the template holds alone.
        if (c.inputs > 2 || c.outputs > 2) {
            EXPECT_GT(read.elements.size(), Grow(c.type, 0, 0, RowCopies::WrittenPerRow).elements.size());
        }
        for (size_t i = 0; i < read.elements.size(); ++i)
            ASSERT_EQ(read.elements[i], reference.elements[i]) << "element " << i;
        EXPECT_EQ(read.saved, reference.saved);
    }
}

// The set-up in steps of a few rows each (as the window builds a large
// switcher's GUI in turns of its event loop) leaves the project the set-up in
// one go leaves, for every switcher template and the 4K systems' variants
// (set up whole in their first step), the 200x9 IP switcher included.
TEST(GuiSetUpInSteps, EverySwitcherTemplateSetUpInStepsIsTheSetUpInOneGo)
{
    const Unit units[] = {
        {45, 0, 0, 200, 9, {}},
        {45, 0, 0, 1, 2, {}},
        {45, 0, 0, 0, 5, {}},
        {34, 0, 0, 33, 17, {}},
        {32, 0, 0, 16, 9, {}},
        {43, 0, 0, 20, 24, {{3, 2, 2}, {9, 3, 1}}},
        {43, 4, 0, 9, 12, {{1, 2, 1}}},
        {44, 0, 0, 17, 10, {{5, 2, 2}}},
        {44, 1, 0, 13, 2, {}},
        {43, 0, 0, 0, 0, {}},
    };
    for (const Unit& u : units) {
        for (int stepRows : {1, 7}) {
            SCOPED_TRACE(testing::Message() << "type " << u.type << " spec " << u.spec << ", " << u.inputs << "x"
                                            << u.outputs << ", " << stepRows << " rows a step");
            int steps = 0;
            const Built stepped = LoadAndSetUp(u, RowCopies::FromSettledDocument, stepRows, &steps);
            const Built whole = LoadAndSetUp(u, RowCopies::FromSettledDocument);
            if ((u.type == 45 || u.type == 34 || u.type == 32) && (u.inputs + 1) / 2 > stepRows) {
                EXPECT_GT(steps, (u.inputs + 1) / 2 / stepRows) << "the rows did not grow in steps";
            }
            ASSERT_EQ(stepped.elements.size(), whole.elements.size());
            for (size_t i = 0; i < stepped.elements.size(); ++i)
                ASSERT_EQ(stepped.elements[i], whole.elements[i]) << "element " << i;
            EXPECT_EQ(stepped.saved, whole.saved);
        }
    }
}
