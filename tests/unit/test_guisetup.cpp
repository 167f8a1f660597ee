// The template set-up of the generated GUIs on the templates in res/: the
// titles of every type, the input and output rows, the list and slider
// ranges and the device-selection index; and the video-wall page graphics on
// a small page of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "common/addresshelpers.h"
#include "common/palettecolors.h"
#include "device/csdevice.h"
#include "device/guifields.h"
#include "device/switcherrecords.h"
#include "gui/deviceproject.h"
#include "gui/element.h"
#include "gui/generated/controllergui.h"
#include "gui/generated/controllerguiinput.h"
#include "gui/groupelement.h"
#include "gui/listelement.h"
#include "gui/projectelements.h"
#include "gui/templatechoice.h"
#include "platform/files.h"
#include "tests/support/guicontract.h"
#include "tests/support/guitestsupport.h"

namespace {

// A write of the device-selection page (its element names).
bool IsSelectPageWrite(const std::string& write)
{
    // The leading bar is the empty sub-page of a Main_Page write. Names closed by a second bar
    // match one element exactly; the two left open, such as "|EUM_Select_Device", also match
    // longer names that start the same way.
    static const char* const names[] = {"|EUM_Select_Device",   "|Device_Select_Page",    "|Selected_Device_Text|",
                                        "|Settings_Status_OnOff|", "|Main_Settings_Button|", "|Select_Settings_Group|",
                                        "|Read_Status_Image|"};
    // rfind with position 0 can match only at the start of the string, so this is a prefix test
    // and a name further along in a value does not count.
    for (const char* n : names)
        if (write.rfind(n, 0) == 0)
            return true;
    return false;
}

// Records every named write ("sub-page|element|property=value", the
// sub-page empty on "Main_Page" itself) and lets it through.
class RecordingProject : public CDeviceProject {
public:
    using CDeviceProject::CDeviceProject;
    // The override sees the writes the set-up makes through this project, so tests can check their
    // order and count as well as the final state. Mode, main page and last page are passed on but
    // not recorded.
    bool SetElementProperty(int mode, const CString& mainPage, const CString& controlPage, const CString& lastPage,
                            const CString& element, const CString& property, const CString& value) override
    {
        // The record is made before the base class acts, so a write to an element that does not
        // exist is listed too.
        writes.push_back(controlPage.ToUtf8() + "|" + element.ToUtf8() + "|" + property.ToUtf8() + "=" +
                         value.ToUtf8());
        return CDeviceProject::SetElementProperty(mode, mainPage, controlPage, lastPage, element, property, value);
    }
    // The writes to elements whose names begin with `prefix`.
    std::vector<std::string> WritesTo(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& w : writes)
            if (w.find("|" + prefix) != std::string::npos)
                out.push_back(w.substr(w.find('|') + 1));
        return out;
    }
    // Kept in call order. Tests clear it between steps to see only what the next step writes.
    std::vector<std::string> writes;
};

// A frame that keeps a device-selection list.
class SelectListFrame : public GuiFrame {
public:
    // The list is a member, so the pointer handed out is good only as long as the frame lives.
    CDeviceSelectList* GetDeviceSelectList() override { return &list; }
    CDeviceSelectList list;
};

// A file that cannot be read fails the running test and names the file, but the function still
// returns, with whatever text it has.
std::string ResText(const CString& file)
{
    std::string text;
    EXPECT_TRUE(platform::ReadWholeFile(CString::FromUtf8(ZV_SOURCE_DIR "/res/") + file, text)) << file.ToUtf8();
    return text;
}

// A device set up on the template the loader would choose for it.
struct SetupRun {
    // Without an owner the run uses its own plain frame. A test that passes one must keep that
    // frame alive longer than the run, because the device goes on pointing to it.
    explicit SetupRun(int type, CDeviceSessionRoles* owner = nullptr) : frame(owner ? owner : &ownFrame)
    {
        // Only type and owner are set here. Tests fill in firmware, names and tables between
        // construction and Run(), since Run() picks the template from the device's fields and then
        // writes from them.
        device.DeviceType = type;
        device.Owner = frame;
    }
    // The project goes in the destructor's body, while the device and the frame it points to still
    // exist; members are destroyed only afterwards.
    ~SetupRun() { device.DeleteGuiProject(); }
    // Call this once, after the device is filled: it chooses the file, parses it into a recording
    // project and runs the real set-up on that. The expectations here do not stop the test, so a
    // bad template shows up as several failures.
    RecordingProject& Run()
    {
        const CString file = ChooseTemplateFile(device.DeviceType, static_cast<uint32_t>(device.MainVersionNumber),
                                                device.SpecControl, device.SrcControl);
        EXPECT_FALSE(file.IsEmpty());
        // No code here deletes this object directly; the destructor leaves that to the device's
        // DeleteGuiProject().
        auto* p = new RecordingProject(&device, frame);
        EXPECT_TRUE(p->ReadJson(ParseGuiJson(ResText(file)), 0, false));
        CControllerGui(device).SetupGuiTemplate(p);
        // Find(), Value(), Shown() and Count() all go through this pointer, so they may be used
        // only after Run().
        project = p;
        return *p;
    }
    // Looks on Main_Page itself; the empty strings stand for no sub-page.
    CElement* Find(const CString& name) const { return project->FindElement(name, u"Main_Page", u"", u""); }
    std::string Value(const CString& name) const
    {
        // A missing element gives "<missing>" and not an empty string, so a test that expects ""
        // also proves that the element is there.
        CElement* e = Find(name);
        return e ? e->GetProperty(u"value").ToUtf8() : "<missing>";
    }
    bool Shown(const CString& name) const
    {
        // A missing element counts as not shown, so a false result alone does not prove that the
        // element exists.
        CElement* e = Find(name);
        return e && e->m_fRunVisible != 0.0;
    }
    // How many elements of the project bear the name.
    int Count(const std::string& name) const
    {
        // The count runs over the whole project, not just Main_Page. Each comparison adds 0 or 1,
        // which lets tests prove that a template name is gone (0) or that a copied row did not
        // double a name (1).
        int n = 0;
        for (CElement* e : CollectProjectElements(*project))
            n += e->m_strName.ToUtf8() == name;
        return n;
    }
    // Declared before the device and so destroyed after it, which matters because device.Owner may
    // point here.
    GuiFrame ownFrame;
    CDeviceSessionRoles* frame;
    CSDevice device;
    RecordingProject* project = nullptr;
};

}  // namespace

// ---- titles ----

TEST(GuiSetup, TheTitleOfEveryType)
{
    // The working and the reported name differ in each row, so the title shows which one was used:
    // types 34 and 45, and type 32 below firmware 20000, show the reported name, while the other
    // titles with a quoted name show the working one. Addresses come out padded to three digits,
    // and text that is no address becomes 000.000.000.000.
    struct Case {
        int type;
        int firmware;
        int inputs;
        int outputs;
        const char* model;
        const char* name;      // the working name (the panels edit it)
        const char* reported;  // the name as read from the unit
        const char* address;
        const char* title;
    } cases[] = {
        {48, 0, 0, 0, "No Device", "n", "r", "1.2.3.4", "No Device selected"},
        {32, 20000, 4, 2, "ZV-LT650", "Stage", "Old", "192.168.1.239", "Jack & Deliver \"Stage\" (192.168.001.239)"},
        {32, 19999, 4, 2, "ZV-LT650", "Stage", "Box", "192.168.1.239", "Devezavuzi AV 4x2 \"Box\" (192.168.001.239)"},
        {34, 0, 16, 8, "ZV-RQ3000", "n", "Master", "10.0.0.2", "Devezavuzi AV 16x8 \"Master\" (010.000.000.002)"},
        {45, 0, 16, 16, "RU-Rivaduro", "n", "Lobby", "10.0.0.2", "IP System AV 16x16 Matrix Switcher \"Lobby\""},
        {10, 0, 8, 8, "ZV-Vex8x8D", "Hall", "r", "10.0.0.5", "ZV-Vex8x8D Video Matrix 8x8 DSP \"Hall\" (010.000.000.005)"},
        {1, 0, 6, 6, "ZV-VEX6x6CC", "A", "r", "10.0.0.5", "ZV-VEX6x6CC Video Matrix 6x6 \"A\" (010.000.000.005)"},
        {7, 0, 4, 4, "ZV-4x4RWB", "A", "r", "10.0.0.5", "ZV-4x4RWB Video Matrix 4x4 \"A\" (010.000.000.005)"},
        {12, 0, 4, 4, "ZV-FZ4x4G", "A", "r", "10.0.0.5", "ZV-FZ4x4G Video Matrix 4x4 \"A\" (010.000.000.005)"},
        {2, 0, 8, 8, "ZV-VEX8x8CC", "A", "r", "10.0.0.5", "ZV-VEX8x8CC Video Matrix 8x8 \"A\" (010.000.000.005)"},
        {33, 0, 8, 8, "ZA-8z8IVIR", "A", "r", "10.0.0.5", "ZA-8z8IVIR Video Matrix 8x8 \"A\" (010.000.000.005)"},
        {8, 0, 8, 8, "ZV-8x8RWB", "A", "r", "10.0.0.5", "ZV-8x8RWB Video Matrix 8x8 \"A\" (010.000.000.005)"},
        {13, 0, 8, 8, "ZV-FZ8x8G", "A", "r", "10.0.0.5", "ZV-FZ8x8G Video Matrix 8x8 \"A\" (010.000.000.005)"},
        {4, 0, 4, 4, "ZV-HV4x4PRO", "W", "r", "10.0.0.5", "ZV-HV4x4PRO Video Wall 4x4 \"W\" (010.000.000.005)"},
        {3, 0, 4, 2, "ZV-QDR4x2", "M", "r", "10.0.0.5", "ZV-QDR4x2 Multi View 4x2 \"M\" (010.000.000.005)"},
        {29, 0, 4, 4, "ZV-QDR4x4Pro", "M", "r", "10.0.0.5", "ZV-QDR4x4Pro Multi View 4x4 Pro \"M\" (010.000.000.005)"},
        {30, 0, 4, 4, "ZV-HV4x4ProK", "W", "r", "10.0.0.5", "ZV-HV4x4ProK Video Wall 4x4 ProK \"W\" (010.000.000.005)"},
        {11, 0, 8, 8, "ZV-ORB8x8", "Au", "r", "10.0.0.5", "ZV-ORB8x8 Audio Matrix 8x8 \"Au\" (010.000.000.005)"},
        {28, 0, 0, 0, "ZV-JB8", "K", "r", "10.0.0.5", "ZV-JB8 Wall Plate Keypad JB8 \"K\" (010.000.000.005)"},
        {31, 0, 0, 0, "ZV-JB8-N", "K", "r", "10.0.0.5", "ZV-JB8-N Wall Plate Keypad JB8-2 \"K\" (010.000.000.005)"},
        {47, 0, 0, 0, "ZVCam Pro", "C", "r", "10.0.0.5", "ZVCam Pro ZV Camera \"C\" (010.000.000.005)"},
        {17, 0, 2, 1, "ZV-GM22UTx", "P", "r", "10.0.0.5", "ZV-GM22UTx Presentation Switcher \"P\" (010.000.000.005)"},
        {27, 0, 4, 1, "ZV-J4x1HNTx", "P", "r", "10.0.0.5", "ZV-J4x1HNTx Presentation Switcher \"P\" (010.000.000.005)"},
        {46, 0, 4, 1, "ZV-QMBPSTx", "Q", "r", "10.0.0.5", "ZV-QMBPSTx Video Switcher (USB)"},
        {24, 0, 2, 1, "ZV-J2x1HLTx", "Wp", "r", "10.0.0.5", "ZV-J2x1HLTx Wallplate Switcher \"Wp\""},
        {5, 0, 2, 1, "ZV-VEX2x1", "S", "r", "10.0.0.5", "ZV-VEX2x1 Video Switcher \"S\" (010.000.000.005)"},
        {6, 0, 4, 1, "ZV-VEX4x1", "S", "r", "not an address", "ZV-VEX4x1 Video Switcher \"S\" (000.000.000.000)"},
        {9, 0, 6, 6, "ZV-Vex6x6D", "S", "r", "10.0.0.5", ""},
        {15, 0, 2, 4, "ZV-PY2x4G", "S", "r", "10.0.0.5", ""},
        {16, 0, 2, 8, "ZV-PY2x8G", "S", "r", "10.0.0.5", ""},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh device and project, so no title or write can carry over from the
        // case before.
        SetupRun run(c.type);
        // Must be set before Run(), which passes it to the template choice. Type 32 has one case
        // on each side of 20000, and the two titles differ.
        run.device.MainVersionNumber = c.firmware;
        run.device.ModelName = CString::FromUtf8(c.model);
        run.device.NewDeviceName = CString::FromUtf8(c.name);
        run.device.DeviceName = CString::FromUtf8(c.reported);
        run.device.NewMainIPAddress = CString::FromUtf8(c.address);
        run.device.MainIPAddress = u"9.9.9.9";
        FillSwitcherTables(run.device, c.inputs, c.outputs);
        run.Run();
        // For types 9, 15 and 16 the expected title is empty, yet the element must exist, or
        // Value() would return "<missing>".
        EXPECT_EQ(run.Value(u"Title_Text"), c.title) << "type " << c.type << " fw " << c.firmware;
        // The title is written in the closing steps: after it come only the
        // device-selection page's elements.
        const auto& writes = run.project->writes;
        // The size serves as "not found". The loop runs to the end and so keeps the last title
        // write if there are several.
        size_t last = writes.size();
        for (size_t i = 0; i < writes.size(); ++i)
            if (writes[i].rfind("|Title_Text|", 0) == 0)
                last = i;
        // Stops here if the title was never written; this holds for the types with an empty title
        // too, which must still write it.
        ASSERT_LT(last, writes.size()) << "type " << c.type;
        for (size_t i = last + 1; i < writes.size(); ++i)
            EXPECT_TRUE(IsSelectPageWrite(writes[i])) << "type " << c.type << ": " << writes[i];
    }
}

TEST(GuiSetup, TheSelectedInputOfTheSmallSwitchersAndKeypads)
{
    // Type 1 is the contrast: it ends with -1, no input selected, while the other four end with 0.
    for (int type : {5, 6, 28, 31, 1}) {
        SetupRun run(type);
        run.Run();
        EXPECT_EQ(run.device.GuiSelectedInput, type == 1 ? -1 : 0) << type;
    }
}

// ---- rows ----

TEST(GuiSetup, RowsForZeroOneTwoAndFiveInputsAndOutputs)
{
    // The counts cover the edges: 0 leaves the template row unfilled, 1 fills half a row, 2 fills
    // exactly one, and 5 needs three rows with the last one half used.
    for (int count : {0, 1, 2, 5}) {
        SCOPED_TRACE(count);
        SetupRun run(45);
        FillSwitcherTables(run.device, count, count);
        // Index 1 is input and output number 2, which is why n == 2 below expects "Input 2" and
        // "Output 2" and not the table's names. With fewer than two rows there is no such entry to
        // empty.
        if (count >= 2) {
            run.device.Inputs[1]->Name.Empty();  // shows the default name
            run.device.Outputs[1]->Name.Empty();
        }
        run.Run();
        EXPECT_EQ(run.Shown(u"Inputs_Group"), count > 0);
        EXPECT_EQ(run.Shown(u"Outputs_Group"), count > 0);
        // Two cells to a row, rounded up: 5 gives (5 + 1) / 2 = 3 and 0 gives 0.
        const int rows = (count + 1) / 2;
        EXPECT_EQ(run.Count("LineOfInputs"), rows);
        EXPECT_EQ(run.Count("LineOfOutputs"), rows);
        // Filling a row renames its line to LineOfInputs, so the template name survives only when
        // there was nothing to fill.
        EXPECT_EQ(run.Count("Inputs_Line"), count == 0 ? 1 : 0);
        // The group of the second cell keeps its template name in each copy, giving one per row;
        // with no inputs the untouched template row still has its one.
        EXPECT_EQ(run.Count("InputEven_Group"), std::max(rows, 1));
        // Each numbered name must occur exactly once in the project. A copied row that kept its
        // source's numbers would show up as a count of 2 or 0.
        for (int n = 1; n <= count; ++n) {
            const CString k = CString::Formatted(u"%d", n);
            for (const char16_t* role : {u"ButtonInput_", u"ButtonPreviewInput_", u"ImagePreviewInput_",
                                         u"SelectInput_", u"GroupPreviewInput_", u"ButtonOutput_",
                                         u"ButtonPreviewOutput_", u"ImagePreviewOutput_", u"SelectOutput_",
                                         u"GroupPreviewOutput_"})
                EXPECT_EQ(run.Count((CString(role) + k).ToUtf8()), 1) << CString(role).ToUtf8() << n;
            EXPECT_EQ(run.Value(u"NameInput_" + k), n == 2 ? "Input 2" : "Cam " + std::to_string(n));
            EXPECT_EQ(run.Value(u"NameOutput_" + k), n == 2 ? "Output 2" : "Screen " + std::to_string(n));
            EXPECT_EQ(run.Value(u"NumberInput_" + k), std::to_string(n));
            EXPECT_EQ(run.Value(u"NumberOutput_" + k), std::to_string(n));
            // Held in the short form, shown padded.
            EXPECT_EQ(run.Value(u"AddressInput_" + k), FormatIp3Digit(u"10.0.1." + k).ToUtf8());
            EXPECT_EQ(run.Value(u"AddressOutput_" + k), FormatIp3Digit(u"10.0.2." + k).ToUtf8());
            // Output n receives input n mod count + 1 (FillSwitcherTables).
            EXPECT_EQ(run.Value(u"SwitchOutput_" + k), std::to_string(n % count + 1));
        }
        // No cell is numbered past the count, not even the unused second cell of an odd count's
        // last row.
        EXPECT_EQ(run.Count("ButtonInput_" + std::to_string(count + 1)), 0);
        // The template names of filled cells are gone; an odd count keeps
        // the hidden second cell of its last row as it was.
        EXPECT_EQ(run.Count("Input1_Button"), count == 0 ? 1 : 0);
        // The conditional binds last, so this reads as (odd or zero) ? 1 : 0. With 5 inputs the
        // third row's second cell is the one left with its template name.
        EXPECT_EQ(run.Count("Input2_Button"), count % 2 == 1 || count == 0 ? 1 : 0);
        EXPECT_EQ(run.Count("Output2_Switch"), count % 2 == 1 || count == 0 ? 1 : 0);
        // The second cell of every row but an odd count's last one is shown.
        const CListElement* list = run.Find(u"Inputs_List")->m_pListBody;
        ASSERT_NE(list, nullptr);
        // The list never becomes empty: with a count of 0 the template row stays in it.
        ASSERT_EQ(static_cast<int>(list->m_rows.size()), std::max(rows, 1));
        for (int r = 0; r < rows; ++r) {
            // The search starts at the row and not at the project, because all rows hold a group
            // of this name.
            CElement* even = list->m_rows[r]->FindByName(u"InputEven_Group", u"Main_Page", u"", u"");
            ASSERT_NE(even, nullptr);
            // With 5 inputs rows 0 and 1 show the second cell and row 2 hides it; with 2 inputs
            // the only row shows it.
            EXPECT_EQ(even->m_fRunVisible != 0.0, r < rows - 1 || count % 2 == 0) << "row " << r + 1;
            // Row r shows inputs 2r + 1 and 2r + 2.
            EXPECT_NE(list->m_rows[r]->FindByName(CString::Formatted(u"ButtonInput_%d", 2 * r + 1), u"Main_Page",
                                                  u"", u""),
                      nullptr);
        }
    }
}

TEST(GuiSetup, ManyRowsAreLaidOutOnceAndStackedInOrder)
{
    // The layout passes of the rows' lists do not grow with the rows; every
    // row starts where the one before it ends.
    int passes[2] = {0, 0};
    // Both counts are even, so they make 4 and 40 full rows: ten times the rows, with the same
    // number of layout passes expected.
    const int counts[2] = {8, 80};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(counts[k]);
        SetupRun run(45);
        FillSwitcherTables(run.device, counts[k], counts[k]);
        run.Run();
        for (const char16_t* name : {u"Inputs_List", u"Outputs_List"}) {
            const CListElement* list = run.Find(name)->m_pListBody;
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(static_cast<int>(list->m_rows.size()), counts[k] / 2);
            // Adds the passes of the input and the output list, so growth in either one breaks the
            // comparison at the end.
            passes[k] += list->LayoutPassCount();
            // Running sum of the sizes of the rows already visited, which is where the next row
            // has to start.
            int along = 0;
            for (const CElement* row : list->m_rows) {
                // Direction 1 stacks the rows downwards, so the offset goes into y; otherwise they
                // run sideways and it goes into x.
                const CGuiPoint origin = list->m_nDirection == 1 ? CGuiPoint{0, along} : CGuiPoint{along, 0};
                EXPECT_EQ(row->m_ptPageOrigin, origin);
                const CGuiPoint size = row->GetSize();
                along += list->m_nDirection == 1 ? size.y : size.x;
            }
            // After the last row the sum must equal the list's own content length, so there is no
            // gap and no leftover space at the end.
            EXPECT_EQ(list->ContentLength(), along);
        }
    }
    EXPECT_EQ(passes[1], passes[0]);
}

TEST(GuiSetup, TheSwitchedInputIsTheFirstInputWithTheOutputsId)
{
    SetupRun run(34);
    FillSwitcherTables(run.device, 5, 6);
    run.device.NumOutputs = 8;  // outputs 7 and 8 have no table row
    // Inputs 1 to 5 in order. The repeated 77 tests which of two equal IDs wins, and the 0 tests
    // that an unset ID is not taken for a match.
    const int inputIds[] = {0, 77, 12, 77, 5};
    for (int i = 0; i < 5; ++i)
        run.device.Inputs[i]->Input = inputIds[i];
    // Outputs 1 to 6 in order: 0 is no unit, 999 is held only by the extra table row added below,
    // -4 is held by no input, and the rest name real inputs.
    const int outputIds[] = {0, 999, 77, 12, -4, 5};
    for (int o = 0; o < 6; ++o)
        run.device.Outputs[o]->Input = outputIds[o];
    // This sixth entry is added after the tables are filled and the input count is left alone, so
    // the output with ID 999 is expected to show 6, the entry's position in the table.
    run.device.Inputs.push_back(std::make_unique<IODeviceInfo>());  // a table row past the count
    run.device.Inputs.back()->Input = 999;
    run.Run();
    // ID 0 names no unit: it does not match input 1's ID 0.
    EXPECT_EQ(run.Value(u"SwitchOutput_1"), "");
    // A table row past the count still counts for the search.
    EXPECT_EQ(run.Value(u"SwitchOutput_2"), "6");
    EXPECT_EQ(run.Value(u"SwitchOutput_3"), "2");  // inputs 2 and 4 share the ID: the first counts
    // ID 12 is at index 2, and what is shown is the one-based number 3, not the ID.
    EXPECT_EQ(run.Value(u"SwitchOutput_4"), "3");
    EXPECT_EQ(run.Value(u"SwitchOutput_5"), "");
    EXPECT_EQ(run.Value(u"SwitchOutput_6"), "5");
    // Outputs counted but without a table row still get a cell: the default name, with the address
    // and the switched input left empty.
    for (int n : {7, 8}) {
        const CString k = CString::Formatted(u"%d", n);
        EXPECT_EQ(run.Value(u"NameOutput_" + k), "Output " + std::to_string(n));
        EXPECT_EQ(run.Value(u"AddressOutput_" + k), "");
        EXPECT_EQ(run.Value(u"SwitchOutput_" + k), "");
    }
}

TEST(GuiSetup, ARowTemplateOutsideAListFillsOnlyItsFirstRow)
{
    // The line in a plain group: no copies, inputs 1 and 2 only.
    const char* doc = R"({"deviceName":"X","landscapeView":{"name":"L","mainPages":[{"name":"Main_Page","elements":[
      {"name":"Title_Text","type":"text","body":{"value":""}},
      {"name":"Inputs_Group","type":"group","body":{"value":1,"elements":[
        {"name":"Inputs_Line","type":"group","body":{"value":1,"elements":[
          {"name":"Input1_Name","type":"text","body":{"value":""}},
          {"name":"InputEven_Group","type":"group","body":{"value":1,"elements":[
            {"name":"Input2_Name","type":"text","body":{"value":""}}]}}]}}]}}]}]}})";
    // Built by hand and not through SetupRun, because the template is the text above and not a
    // file chosen by type.
    GuiFrame frame;
    CSDevice device;
    device.DeviceType = 45;
    // Five inputs are on offer although the document has cells for two, so a third name could
    // appear only if the line were copied.
    FillSwitcherTables(device, 5, 0);
    auto* project = new CDeviceProject(&device, &frame, frame.GetTextureCache());
    ASSERT_TRUE(project->ReadJson(ParseGuiJson(doc), 0, false));
    CControllerGui(device).SetupGuiTemplate(project);
    EXPECT_NE(project->FindElement(u"NameInput_1", u"Main_Page", u"", u""), nullptr);
    EXPECT_NE(project->FindElement(u"NameInput_2", u"Main_Page", u"", u""), nullptr);
    // Rows are copied inside a list body; a plain group has none, so inputs 3 to 5 are simply not
    // shown.
    EXPECT_EQ(project->FindElement(u"NameInput_3", u"Main_Page", u"", u""), nullptr);
    // The line is still filled and renamed like a list's first row.
    EXPECT_NE(project->FindElement(u"LineOfInputs", u"Main_Page", u"", u""), nullptr);
}

// ---- list and slider ranges ----

TEST(GuiSetup, ListValuesAndSliderRanges)
{
    // In these cases a slider's max is the number of two-cell rows beyond eight: 32 outputs make
    // 16 rows, so 8; 17 inputs make 9 rows, so 1; 64 make 32, so 24. With 16 or fewer nothing is
    // left over and the slider is only hidden. The value is set to max, after max itself. An empty
    // list means that the type writes to none of the four elements.
    struct Case {
        int type;
        int firmware;
        int inputs;
        int outputs;
        std::vector<std::string> writes;  // to the lists and sliders, in order
    } cases[] = {
        {45, 0, 16, 32,
         {"Outputs_List|value=0", "Inputs_List|value=0", "Inputs_Slider|visible=0", "Outputs_Slider|max=8",
          "Outputs_Slider|value=8", "Outputs_Slider|visible=1"}},
        {34, 0, 17, 0,
         {"Outputs_List|value=0", "Inputs_List|value=0", "Inputs_Slider|max=1", "Inputs_Slider|value=1",
          "Inputs_Slider|visible=1", "Outputs_Slider|visible=0"}},
        {32, 19999, 18, 1,
         {"Outputs_List|value=0", "Inputs_List|value=0", "Inputs_Slider|max=1", "Inputs_Slider|value=1",
          "Inputs_Slider|visible=1", "Outputs_Slider|visible=0"}},
        {32, 20000, 64, 64, {}},
        {10, 0, 64, 64,
         {"Outputs_List|value=0", "Inputs_List|value=0", "Inputs_Slider|max=24", "Inputs_Slider|value=24",
          "Inputs_Slider|visible=1", "Outputs_Slider|max=24", "Outputs_Slider|value=24",
          "Outputs_Slider|visible=1"}},
        {2, 0, 8, 8,
         {"Outputs_List|value=0", "Inputs_List|value=0", "Inputs_Slider|visible=0", "Outputs_Slider|visible=0"}},
        {33, 0, 8, 8,
         {"Outputs_List|value=0", "Inputs_List|value=0", "Inputs_Slider|visible=0", "Outputs_Slider|visible=0"}},
        {11, 0, 8, 8,
         {"Outputs_List|value=0", "Inputs_List|value=0", "Inputs_Slider|visible=0", "Outputs_Slider|visible=0"}},
        {9, 0, 64, 64, {}},
        {8, 0, 64, 64, {}},
    };
    for (const Case& c : cases) {
        SetupRun run(c.type);
        run.device.MainVersionNumber = c.firmware;
        FillSwitcherTables(run.device, c.inputs, c.outputs);
        RecordingProject& project = run.Run();
        std::vector<std::string> writes;
        for (const std::string& w : project.writes) {
            // Cuts off the sub-page: "|Inputs_Slider|max=1" becomes "Inputs_Slider|max=1", and the
            // next line takes "Inputs_Slider" from that.
            const std::string write = w.substr(w.find('|') + 1);  // "element|property=value"
            const std::string element = write.substr(0, write.find('|'));
            // The four the set-up ranges (the state refresh writes other lists and sliders).
            if (element == "Inputs_List" || element == "Outputs_List" || element == "Inputs_Slider" ||
                element == "Outputs_Slider")
                writes.push_back(write);
        }
        // Comparing whole vectors checks the order and also that no further write to these four
        // elements was made.
        EXPECT_EQ(writes, c.writes) << "type " << c.type << " fw " << c.firmware;
    }
    // The slider takes its range; a hidden one keeps the template's.
    SetupRun run(45);
    // One input past the limit and outputs exactly on it: 17 inputs make 9 rows and 16 outputs
    // make 8, so only the input slider is needed.
    FillSwitcherTables(run.device, 17, 16);
    run.Run();
    // Only the first character is compared, so the test does not depend on how the number's text
    // goes on after it.
    EXPECT_EQ(run.Find(u"Inputs_Slider")->GetProperty(u"max").ToUtf8().substr(0, 1), "1");
    EXPECT_TRUE(run.Shown(u"Inputs_Slider"));
    EXPECT_FALSE(run.Shown(u"Outputs_Slider"));
    EXPECT_EQ(run.Count("LineOfInputs"), 9);
}

// ---- device-selection list ----

TEST(GuiSetup, TheDeviceBecomesTheSelectedEntryOfTheFramesList)
{
    // The index must change only when the device lies within the counted entries. With slot 5 and
    // count 5 the device sits just past the end, and a count of -1 leaves nothing to search; both
    // keep the old 2.
    struct Case {
        int slot;   // where the device is; -1 not in the list
        int count;  // entries of the list
        int index;  // the selected index afterwards (it was 2)
    } cases[] = {
        {6, 10, 6}, {0, 1, 0}, {23, 24, 23}, {23, 40, 23}, {5, 5, 2}, {-1, 24, 2}, {4, -1, 2},
    };
    for (const Case& c : cases) {
        SelectListFrame frame;
        // The frame is declared before the run and so outlives it, as the run's device points to
        // it.
        SetupRun run(8, &frame);
        CSDevice other;
        // All slots get another device first, so a match can come only from the slots set below.
        for (CSDevice*& slot : frame.list.Devices)
            slot = &other;
        if (c.slot >= 0) {
            frame.list.Devices[c.slot] = &run.device;
            // Guards the last slot, where a second copy would be written past the end of the
            // array. Elsewhere the copy makes a search that keeps the last match return slot + 1
            // and fail.
            if (c.slot + 1 < CDeviceSelectList::SLOT_COUNT)
                frame.list.Devices[c.slot + 1] = &run.device;  // the first entry counts
        }
        frame.list.DeviceSelectCount = c.count;
        // The starting value 2 is no expected result of a case that finds the device, so "left
        // alone" and "set" can be told apart.
        frame.list.DeviceSelectIndex = 2;
        run.Run();
        EXPECT_EQ(frame.list.DeviceSelectIndex, c.index) << "slot " << c.slot << " count " << c.count;
    }
}

// ---- the GUI the device's replies refresh ----

namespace {

// A matrix with two named inputs and outputs, whose refresh writes the names.
void GiveNamedRows(CSDevice& matrix)
{
    // The counts are set here and the rows appended below, so the tables must be empty on entry;
    // otherwise the named rows would land behind the old ones and past the count.
    matrix.NumInputs = matrix.NumOutputs = 2;
    for (int i = 1; i <= 2; ++i) {
        matrix.Inputs.push_back(std::make_unique<IODeviceInfo>());
        matrix.Inputs.back()->Name = CString::Formatted(u"In %d", i);
        matrix.Outputs.push_back(std::make_unique<IODeviceInfo>());
        matrix.Outputs.back()->Name = CString::Formatted(u"Out %d", i);
    }
}

}  // namespace

// The set-up hands the device the GUI written from its data: a reply's
// refresh then writes what a refresh of that GUI writes. A GUI handed
// before (a test's) is kept.
TEST(GuiSetup, TheSetUpHandsTheDeviceTheGuiItsRepliesRefresh)
{
    // The reference run: set up the same way, then refreshed directly, which gives the list of
    // writes that a reply should cause.
    SetupRun direct(2);
    GiveNamedRows(direct.device);
    direct.Run();
    // Drops the writes of the set-up itself, so that only those of the refresh are compared.
    direct.project->writes.clear();
    CControllerGui(direct.device).RefreshGui();
    // Without this check two empty lists would compare equal below and the test would prove
    // nothing.
    ASSERT_FALSE(direct.project->writes.empty());

    SetupRun run(2);
    GiveNamedRows(run.device);
    // No GUI is linked before the set-up, so the one found after Run() must come from it.
    EXPECT_EQ(run.device.LinkGui(), nullptr);
    run.Run();
    ASSERT_NE(run.device.LinkGui(), nullptr);
    run.project->writes.clear();
    // Changing the sensing mode is the trigger: the device refreshes its linked GUI, and the
    // recorded writes must match the reference in content and order.
    run.device.SetAutoSensingMode(1);
    EXPECT_EQ(run.project->writes, direct.project->writes);

    SetupRun noted(2);
    GiveNamedRows(noted.device);
    std::vector<std::string> log;
    auto own = std::make_unique<NotedGuiRefreshes>(log);
    // Ownership moves to the device on the next line, so the address is kept to check afterwards
    // that the same object is still linked.
    const CLinkUnitGui* handed = own.get();
    // Has to come before Run(), since the point is that the set-up leaves a GUI alone when one is
    // already linked.
    noted.device.SetLinkGui(std::move(own));
    noted.Run();
    EXPECT_EQ(noted.device.LinkGui(), handed);
    noted.project->writes.clear();
    noted.device.SetAutoSensingMode(1);
    // Exactly one refresh reached the handed GUI, and the next line shows that nothing was written
    // to the project by another route.
    EXPECT_EQ(log, std::vector<std::string>{"refresh"});
    EXPECT_TRUE(noted.project->writes.empty());
}

// ---- video-wall page ----

namespace {

// "Main_Page" with the two switcher sub-pages: the pad group keeps its
// background, touch pad and template graphic first.
const char* const kWallDoc = R"({"deviceName":"Wall","landscapeView":{"name":"L","mainPages":[
  {"name":"Main_Page","elements":[{"name":"Title_Text","type":"text","body":{"value":""}}],
   "pages":[
    {"name":"Switcher_Page","elements":[{"name":"PreviewInput_1","type":"image","body":{"value":""}}]},
    {"name":"VideoWall_Page","elements":[
      {"name":"PreviewInput_1","type":"image","body":{"value":""}},
      {"name":"VideoWall_Pad","type":"group","x":0,"y":0,"width":800,"height":560,"body":{"value":1,"elements":[
        {"name":"VideoWall_Background","type":"graphic","x":0,"y":0,"width":778,"height":536,"body":{"value":"","flags":2}},
        {"name":"VideoWall_TouchPad","type":"image","x":0,"y":0,"width":778,"height":536,"body":{"value":"","touch":1}},
        {"name":"VWDisplay_Graphic","type":"graphic","visible":0,"x":5,"y":5,"width":100,"height":60,
         "body":{"value":"","flags":3}}]}}]}]}]}})";

struct WallRun {
    // The set-up is not run here. The document is read and linked to the device by hand, so a test
    // sees only the writes of the wall calls it makes itself.
    WallRun()
    {
        device.DeviceType = 44;
        device.Owner = &frame;
        project = new RecordingProject(&device, &frame, frame.GetTextureCache());
        EXPECT_TRUE(project->ReadJson(ParseGuiJson(kWallDoc), 0, false));
        device.Project = project;
        // The hook notes each look-up that finds nothing, as operation, element and property. It
        // captures this, so a WallRun must stay where it was built and not be copied.
        project->SetMissHook([this](const char* op, const CString&, const CString&, const CString&,
                                    const CString& element, const CString& property) {
            misses.push_back(std::string(op) + " " + element.ToUtf8() + "." + property.ToUtf8());
        });
        auto wall = std::make_unique<VideoWallInfo>();
        for (int i = 0; i < VideoWallInfo::WINDOW_COUNT; ++i) {
            // Sources repeat from 1 to 8: window 0 shows 1, window 7 shows 8 and window 8 shows 1
            // again. A source can thus be told from its display number beyond the eighth.
            wall->Windows[i].Enable = i % 8 + 1;  // the input it shows
            wall->Windows[i].Alpha = 15;
        }
        // This is the only wall, at index 0; tests that need "no current wall" move the index off
        // it.
        device.VideoWalls.push_back(std::move(wall));
    }
    // Asking for a display that does not exist returns null and also adds an entry to misses, so
    // clear or allow for that before checking misses.
    CElement* Display(int n) const
    {
        return project->FindElement(CString::Formatted(u"VW_Graphic_Display_%d", n), u"Main_Page",
                                    u"VideoWall_Page", u"");
    }
    CGroupElement& Pad() const
    {
        // The children of the pad are the three fixed elements of the document followed by the
        // rectangles drawn, hence the "3u +" in the tests.
        return *project->FindElement(u"VideoWall_Pad", u"Main_Page", u"VideoWall_Page", u"")->m_pGroupBody;
    }
    // The four highlight writes of display n, "mask,stroke,fill,value".
    std::string Highlight(int n) const
    {
        // The closing bar keeps display 1 from also matching displays 10 to 16 or 100.
        const std::string name = "VW_Graphic_Display_" + std::to_string(n) + "|";
        std::string out;
        // Takes the part after "=" of each matching write, in write order, so the result covers
        // everything since writes was last cleared. A display that was not written gives an empty
        // string.
        for (const std::string& w : project->writes)
            if (w.rfind("VideoWall_Page|" + name, 0) == 0)
                out += (out.empty() ? "" : ",") + w.substr(w.find('=') + 1);
        return out;
    }
    GuiFrame frame;
    CSDevice device;
    RecordingProject* project = nullptr;
    std::vector<std::string> misses;
};

}  // namespace

TEST(GuiVideoWall, CellSizesByRotation)
{
    // At rotation 0 the 4x4 wall is bound by width: 768 / 4 = 192, and 192 * 9 / 16 = 108. The 1x4
    // wall is bound by height: its cells are 131 high, and 131 * 16 / 9 gives 232 in whole
    // numbers. Rotation 1 gives the same cell as 0, while rotation 2 makes cells taller than wide.
    // With 1000 columns the division gives 0, and the size is held at 1.
    struct Case {
        int columns, rows, rotation, width, height;
    } cases[] = {
        {4, 4, 0, 192, 108}, {2, 1, 0, 384, 216}, {1, 4, 0, 232, 131}, {4, 1, 2, 192, 284},
        {2, 2, 2, 176, 263}, {4, 4, 1, 192, 108}, {1000, 1, 0, 1, 1},
    };
    for (const Case& c : cases) {
        WallRun run;
        run.device.VideoWallRotation = c.rotation;
        CControllerGuiInput(run.device).DrawVideoWallLayout(c.columns, c.rows);
        const int* v = run.device.WallDrawValues;
        EXPECT_EQ(v[CSDevice::WALL_COLUMNS], c.columns);
        EXPECT_EQ(v[CSDevice::WALL_ROWS], c.rows);
        EXPECT_EQ(v[CSDevice::WALL_CELL_WIDTH], c.width) << c.columns << "x" << c.rows << " r" << c.rotation;
        EXPECT_EQ(v[CSDevice::WALL_CELL_HEIGHT], c.height) << c.columns << "x" << c.rows << " r" << c.rotation;
        // The totals are multiplied up from the rounded cell, so they can be smaller than the
        // space available: four rows of 131 make 524.
        EXPECT_EQ(v[CSDevice::WALL_TOTAL_WIDTH], c.width * c.columns);
        EXPECT_EQ(v[CSDevice::WALL_TOTAL_HEIGHT], c.height * c.rows);
        // No look-up failed during the drawing, even for the 1000-column wall, which has more
        // cells than windows.
        EXPECT_EQ(run.misses, std::vector<std::string>{});
    }
    // No columns or no rows: nothing is written, the layout stays.
    WallRun none;
    CControllerGuiInput(none.device).DrawVideoWallLayout(0, 3);
    CControllerGuiInput(none.device).DrawVideoWallLayout(3, -1);
    EXPECT_TRUE(none.project->writes.empty());
    // 768 is the width held before any layout has been drawn, so it shows that the refused calls
    // changed nothing.
    EXPECT_EQ(none.device.WallDrawValues[CSDevice::WALL_CELL_WIDTH], 768);
}

TEST(GuiVideoWall, OneRectanglePerDisplayPlacedOnThePad)
{
    WallRun run;
    CControllerGuiInput(run.device).DrawVideoWallLayout(4, 4);
    // The drawn size plus 5 on each side: 4 * 192 + 10 = 778 and 4 * 108 + 10 = 442. The touch pad
    // gets the same rectangle, so touches and drawing cover one area.
    EXPECT_EQ(run.project->writes[0], "VideoWall_Page|VideoWall_Background|ltrb=0,0,778,442");
    EXPECT_EQ(run.project->writes[1], "VideoWall_Page|VideoWall_TouchPad|ltrb=0,0,778,442");
    EXPECT_EQ(run.Pad().m_children.size(), 3u + 16u);
    for (int n = 1; n <= 16; ++n) {
        CElement* display = run.Display(n);
        ASSERT_NE(display, nullptr) << n;
        EXPECT_NE(display->m_fRunVisible, 0.0);
        // Displays are numbered row by row from 1, so (n - 1) % 4 is the column and (n - 1) / 4
        // the row; the 5 is the margin.
        EXPECT_EQ(display->GetProperty(u"x").ToUtf8(), std::to_string((n - 1) % 4 * 192 + 5));
        EXPECT_EQ(display->GetProperty(u"y").ToUtf8(), std::to_string((n - 1) / 4 * 108 + 5));
    }
    // The same rule in plain numbers: display 6 is in column 1 and row 1 counted from zero, so 192
    // + 5 = 197 and 108 + 5 = 113.
    EXPECT_EQ(run.Display(6)->GetProperty(u"x").ToUtf8(), "197");
    EXPECT_EQ(run.Display(6)->GetProperty(u"y").ToUtf8(), "113");
    // The outline is 3 smaller than the 192 by 108 cell in both directions, which leaves a gap
    // between neighbours.
    EXPECT_EQ(run.Display(1)->GetProperty(u"path").ToUtf8(), "0,0;189,0;189,105;0,105;");
    EXPECT_EQ(run.Display(17), nullptr);
    // The template stays as it was.
    CElement* graphic = run.project->FindElement(u"VWDisplay_Graphic", u"Main_Page", u"VideoWall_Page", u"");
    ASSERT_NE(graphic, nullptr);
    // The rectangles are copies of this graphic, made visible; the original has to stay hidden or
    // it would lie on the pad as an extra display.
    EXPECT_EQ(graphic->m_fRunVisible, 0.0);

    // A new layout frees the old rectangles (ASan sees a leak or a stale use).
    run.misses.clear();
    // Going from 16 displays to 2 must remove the old ones and not add to them: 3 + 2 children,
    // not 3 + 16 + 2.
    CControllerGuiInput(run.device).DrawVideoWallLayout(2, 1);
    EXPECT_EQ(run.Pad().m_children.size(), 3u + 2u);
    EXPECT_NE(run.Display(2), nullptr);
    EXPECT_EQ(run.Display(3), nullptr);
    EXPECT_EQ(run.misses.size(), 1u);  // the look-up of display 3 above
}

TEST(GuiVideoWall, WallsAboveAHundredDisplaysKeepTheHundredWindows)
{
    WallRun run;
    // 11 * 10 is 110 cells, but only the first hundred get a rectangle, one for each window.
    CControllerGuiInput(run.device).DrawVideoWallLayout(11, 10);
    EXPECT_EQ(run.Pad().m_children.size(), 3u + 100u);
    EXPECT_EQ(run.misses, std::vector<std::string>{});  // no write to a display past the 100th
    // The last window is still highlighted, so the limit does not cut off one too early.
    EXPECT_NE(run.Highlight(100), "");
}

TEST(GuiVideoWall, TheHighlightPaintsWindowsAndTheDraggedBlock)
{
    WallRun run;
    CControllerGuiInput(run.device).DrawVideoWallLayout(4, 2);
    // After the layout: every display shows its window's source and mask.
    const CString color3 = PaletteColors[2];
    EXPECT_EQ(run.Highlight(3), "15,C0C0C0FF," + color3.ToUtf8() + ",3");
    // Window 7 belongs to display 8. Source 65 has no palette colour, so the fill falls back to
    // 404040FF while the value written stays 65.
    run.device.VideoWalls[0]->Windows[7].Enable = 65;  // outside the palette
    // Window 6 belongs to display 7, which lies inside the dragged block, so this 0 shows only in
    // the later check without a block.
    run.device.VideoWalls[0]->Windows[6].Enable = 0;

    run.project->writes.clear();
    int* v = run.device.WallDrawValues;
    // The drag runs backwards, from column 3, row 2 to column 1, row 1, so the code has to sort
    // the corners before it can tell what lies inside.
    v[CSDevice::WALL_DRAG_START_COLUMN] = 3;
    v[CSDevice::WALL_DRAG_START_ROW] = 2;
    v[CSDevice::WALL_DRAG_END_COLUMN] = 1;
    v[CSDevice::WALL_DRAG_END_ROW] = 1;
    run.device.GuiVideoWallDisplay = 5;  // the input being placed
    CControllerGuiInput(run.device).HighlightVideoWallDisplay();
    const std::string five = CString(PaletteColors[4]).ToUtf8();
    // The mask bits name the edges to draw: 1 top, 2 right, 4 bottom, 8 left. In the 4x2 wall the
    // block covers displays 1 to 3 and 5 to 7, so display 1 has top and left (9), display 2 only
    // top (1) and display 7 right and bottom (6). Together they outline the block with no inner
    // lines.
    const std::map<int, int> blockMasks = {{1, 9}, {2, 1}, {3, 3}, {5, 12}, {6, 4}, {7, 6}};
    for (const auto& [n, mask] : blockMasks)
        EXPECT_EQ(run.Highlight(n), std::to_string(mask) + ",C0C0C0FF," + five + ",5") << n;
    // Display 4 lies outside the block, so it keeps its own source and the full outline of 15.
    EXPECT_EQ(run.Highlight(4), "15,C0C0C0FF," + CString(PaletteColors[3]).ToUtf8() + ",4");
    EXPECT_EQ(run.Highlight(8), "15,C0C0C0FF,404040FF,65");
    // The writes go in order, row by row.
    EXPECT_EQ(run.project->writes.size(), 8u * 4u);
    EXPECT_EQ(run.project->writes[0], "VideoWall_Page|VW_Graphic_Display_1|stroke_mask=9");
    // Read back from the element itself, to show that the colour was applied and not just sent.
    EXPECT_EQ(run.Display(1)->GetProperty(u"fill_color").ToUtf8(), five);

    // With no input being placed the block shows the windows again.
    run.project->writes.clear();
    // The drag corners are left as they were; it is the 0 here that switches the block off.
    run.device.GuiVideoWallDisplay = 0;
    CControllerGuiInput(run.device).HighlightVideoWallDisplay();
    EXPECT_EQ(run.Highlight(1), "15,C0C0C0FF," + CString(PaletteColors[0]).ToUtf8() + ",1");
    // Source 0 gets the same fallback colour as a source beyond the palette.
    EXPECT_EQ(run.Highlight(7), "15,C0C0C0FF,404040FF,0");

    // No current wall: nothing.
    run.project->writes.clear();
    // Index 1 is just past the only wall and -1 is before it; both have to be refused before any
    // window is read.
    run.device.GuiVideoWallIndex = 1;
    CControllerGuiInput(run.device).HighlightVideoWallDisplay();
    run.device.GuiVideoWallIndex = -1;
    CControllerGuiInput(run.device).HighlightVideoWallDisplay();
    EXPECT_TRUE(run.project->writes.empty());
    EXPECT_TRUE(run.misses.empty());
}

TEST(GuiVideoWall, WithoutTheTemplateGraphicOnlyThePadIsSized)
{
    WallRun run;
    CElement* graphic = run.project->FindElement(u"VWDisplay_Graphic", u"Main_Page", u"VideoWall_Page", u"");
    // Renaming the template makes the look-up by name fail, without the need for a second
    // document.
    graphic->m_strName = u"Other";
    CControllerGuiInput(run.device).DrawVideoWallLayout(2, 2);
    // The two writes are the sizes of the background and the touch pad, which come before the
    // template is looked up.
    EXPECT_EQ(run.project->writes.size(), 2u);
    EXPECT_EQ(run.device.WallDrawValues[CSDevice::WALL_COLUMNS], 1);  // the layout stays
    EXPECT_EQ(run.Pad().m_children.size(), 3u);
}

TEST(GuiVideoWall, PreviewImagesGoToTheirPages)
{
    WallRun run;
    // This call writes to both the switcher and the wall page, the next one to the wall page only,
    // which makes the three writes expected below.
    CControllerGui(run.device).SetPreviewImage(u"PreviewInput_1", u"PreviewInput_1.bmp");
    CControllerGui(run.device).SetVideoWallPreviewImage(u"PreviewInput_1", u"PreviewInput_1.bmp");
    EXPECT_EQ(run.project->writes,
              (std::vector<std::string>{"Switcher_Page|PreviewInput_1|new_value=PreviewInput_1.bmp",
                                        "VideoWall_Page|PreviewInput_1|new_value=PreviewInput_1.bmp",
                                        "VideoWall_Page|PreviewInput_1|new_value=PreviewInput_1.bmp"}));
    EXPECT_TRUE(run.misses.empty());
    // A device without a project. These calls have no result to check; the test passes if they
    // return without touching the missing project.
    CSDevice alone;
    CControllerGui(alone).SetPreviewImage(u"PreviewInput_1", u"x.bmp");  // no project: nothing
    CControllerGuiInput(alone).DrawVideoWallLayout(2, 2);
    CControllerGuiInput(alone).HighlightVideoWallDisplay();
}

// ---- row colours ----

namespace {

// Every element of the project: its name and all it would save.
std::vector<std::string> SavedElements(const CDeviceProject& project)
{
    // One line per element in the project's own order, so two projects compare equal only if
    // names, order, colours and saved properties all agree.
    std::vector<std::string> out;
    Json::StreamWriterBuilder writer;
    for (const CElement* e : CollectProjectElements(project)) {
        Json::Value value;
        e->WriteJson(value, 0, true);
        out.push_back(e->m_strName.ToUtf8() + " " + e->GetProperty(u"color").ToUtf8() + " " +
                      Json::writeString(writer, value));
    }
    return out;
}

}  // namespace

// The row colours reach the elements the search of the whole list reaches
// name by name: the first of a name in row order, in the rows' own nesting,
// and nothing for names no row holds.
TEST(GuiSetup, RowColoursGoWhereTheWholeListSearchFindsEachName)
{
    struct Case {
        const char* what;
        int inputs, outputs, tableRows;
        bool duplicate;  // a later row holds an element named as the first row's
    };
    // The third case has 6 inputs and outputs but only 4 table entries, so rows exist on screen
    // with no data behind them. In the second, the table is longer than the input count, so
    // entries 6 and 7 must be passed over for the inputs.
    const Case cases[] = {
        {"one of each", 1, 1, 1, false},
        {"odd counts", 5, 7, 7, false},
        {"fewer table rows than the count", 6, 6, 4, false},
        {"a name twice", 6, 6, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Index 0 holds the result of ColorIoLists(), index 1 that of the plain search by name.
        std::vector<std::string> saved[2];
        for (int route = 0; route < 2; ++route) {
            // Each route gets its own freshly set-up project, so colours from the first cannot
            // hide something missing in the second.
            SetupRun run(45);
            FillSwitcherTables(run.device, c.tableRows, c.tableRows);
            // Overrides the counts after the tables are filled, so the two can differ as the case
            // asks.
            run.device.NumInputs = c.inputs;
            run.device.NumOutputs = c.outputs;
            for (int i = 0; i < c.tableRows; ++i) {
                // Inputs 1, 4 and 7 get no index. Together with the silent flag on even i, only
                // inputs 2 and 6 end up linked, so each part of the rule decides some row.
                run.device.Inputs[i]->Index = i % 3 ? i : -1;
                run.device.Inputs[i]->Link = i % 2 ? GUI_ROW_FOUND : GUI_ROW_FOUND | GUI_ROW_SILENT;
                run.device.Outputs[i]->Index = i;
                // Outputs 1, 4 and 7 lack the found flag and count as not linked; the others are
                // linked.
                run.device.Outputs[i]->Link = i % 3 ? GUI_ROW_FOUND : 0;
            }
            run.Run();
            CElement* outputs = run.Find(u"Outputs_List");
            CElement* inputs = run.Find(u"Inputs_List");
            ASSERT_TRUE(outputs && inputs && outputs->m_pListBody);
            if (c.duplicate) {
                ASSERT_GE(outputs->m_pListBody->m_rows.size(), 2u);
                CElement* later = outputs->m_pListBody->m_rows.back();
                // The last output's name element is renamed to that of the first, so NameOutput_1
                // exists twice and NameOutput_6 not at all. The colour must go to the first of the
                // two, and the missing name must be passed over.
                CElement* renamed = run.project->FindElement(u"NameOutput_" + CString::Formatted(u"%d", c.outputs),
                                                             u"Main_Page", u"", u"");
                ASSERT_NE(renamed, nullptr);
                // If the list had only one row, the renamed element would not be in a later one
                // and the case would test nothing.
                ASSERT_NE(later, outputs->m_pListBody->m_rows.front());
                renamed->m_strName = u"NameOutput_1";
            }
            if (route == 0) {
                CControllerGui(run.device).ColorIoLists();
            } else {
                // The search of the whole list, name by name.
                for (int i = 0; i < c.tableRows; ++i)
                    for (auto [list, row, names] :
                         {std::tuple{outputs, run.device.Outputs[i].get(), std::pair{u"NameOutput_", u"NumberOutput_"}},
                          std::tuple{inputs, run.device.Inputs[i].get(), std::pair{u"NameInput_", u"NumberInput_"}}}) {
                        // A table entry past the count has no row on the page and is skipped; each
                        // list is checked against its own count.
                        if (i >= (list == outputs ? c.outputs : c.inputs))
                            continue;
                        // Linked takes all three: an index of 0 or more, the found flag set and
                        // the silent flag clear. Input 3 has index 2 and is found but silent, so
                        // it gets the colour of an unlinked row.
                        const bool linked = row->Index >= 0 && (row->Link & GUI_ROW_FOUND) && !(row->Link & GUI_ROW_SILENT);
                        const CString colour = linked ? u"2020F0FF" : u"C0102CFF";
                        const CString n = CString::Formatted(u"%d", i + 1);
                        // The call starts at the list and looks for the name through all its rows,
                        // which is the slower but plain way the quick route has to agree with.
                        list->SetChildProperty(0, CString(names.first) + n, u"color", colour, 0);
                        list->SetChildProperty(0, CString(names.second) + n, u"color", colour, 0);
                    }
            }
            saved[route] = SavedElements(*run.project);
            // The colours did land: the second output row is linked, the first input's is not.
            EXPECT_EQ(run.Find(u"NumberOutput_2") ? run.Find(u"NumberOutput_2")->GetProperty(u"color").ToUtf8() : "",
                      c.outputs >= 2 && c.tableRows >= 2 ? "2020F0FF" : "");
        }
        // Compares whole projects, so a colour that landed on a wrong element fails the test just
        // as a missing one does.
        EXPECT_EQ(saved[0], saved[1]);
    }
}
