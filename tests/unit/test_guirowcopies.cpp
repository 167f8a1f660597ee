// The switcher templates' input and output rows read from one document, once
// the rows are written alike, are the rows that writing and reading every row
// before them gives: every element's written properties and body, its run-time geometry,
// depth, visibility, place in its parent and render object, in the same order,
// and the same saved document.
#include <gtest/gtest.h>

#include <json/json.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "device/csdevice.h"
#include "gui/deviceproject.h"
#include "gui/element.h"
#include "gui/esscene.h"
#include "gui/generated/guisetup_steps.h"
#include "gui/projectelements.h"
#include "gui/templatechoice.h"
#include "platform/files.h"
#include "tests/support/guicontract.h"
#include "tests/support/guitestsupport.h"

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

// The template the loader chooses for the type, with the rows of so many
// inputs and outputs grown the given way.
Built Grow(int type, int inputs, int outputs, RowCopies copies)
{
    GuiFrame frame;
    CSDevice device;
    device.DeviceType = type;
    device.OwnerFrame = &frame;
    FillSwitcherTables(device, inputs, outputs);
    const CString file = ChooseTemplateFile(type, 0, device.SpecControl, device.SrcControl);
    std::string text;
    EXPECT_TRUE(platform::ReadWholeFile(CString::FromUtf8(ZV_SOURCE_DIR "/res/") + file, text)) << file.ToUtf8();
    auto* project = new CDeviceProject(&device, &frame);
    EXPECT_TRUE(project->ReadJson(ParseGuiJson(text), 0, false));
    device.Project = project;
    SetupInputOutputRows(device, *project, copies);
    Built built;
    for (const CElement* e : CollectProjectElements(*project))
        built.elements.push_back(State(*e));
    Json::Value saved(Json::objectValue);
    project->WriteJson(saved, -1);
    built.saved = Compact(saved);
    device.DeleteGuiProject();
    return built;
}

}  // namespace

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
