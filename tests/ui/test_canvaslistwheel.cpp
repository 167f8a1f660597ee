// Scrolled lists on the canvas of the real frame: the wheel over a list moves
// that list a line a notch, and its scroll slider's knob shows where the list
// is; the wheel presses no key, and over no list it leaves the lists alone. The
// knob of every default template's scroll sliders sits on its track: at its
// top where the list shows its first line, at its foot at the last.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "device/csdevice.h"
#include "device/switcherpresets.h"
#include "device/switcherrecords.h"
#include "gui/deviceproject.h"
#include "gui/element.h"
#include "gui/sliderelement.h"
#include "gui/view/childview.h"
#include "tests/support/guishots.h"
#include "tests/support/mouseevents.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
// The GUI document's test helpers name a member "slots", Qt's keyword macro.
#undef slots
#include "tests/support/guitestsupport.h"
#define slots Q_SLOTS

namespace {

void FillRows(CSDevice& d, int inputs, int outputs)
{
    d.NumInputs = inputs;
    d.NumOutputs = outputs;
    for (int n = 1; n <= inputs; ++n) {
        d.Inputs.push_back(std::make_unique<IODeviceInfo>());
        d.Inputs.back()->Name = CString::Formatted(u"Camera %d", n);
    }
    for (int n = 1; n <= outputs; ++n) {
        d.Outputs.push_back(std::make_unique<IODeviceInfo>());
        d.Outputs.back()->Name = CString::Formatted(u"Display %d", n);
    }
}

// The knob's place on its track: 0 at the top, 1 at the foot; the knob lies
// within the slider's box when it is on the track.
struct KnobPlace {
    CGuiRect slider, knob;
    double along() const
    {
        const int travel = slider.Height() - knob.Height();
        return travel > 0 ? static_cast<double>(knob.top - slider.top) / travel : -1.0;
    }
    bool onTrack() const
    {
        return knob.top >= slider.top && knob.bottom <= slider.bottom && knob.left >= slider.left &&
               knob.right <= slider.right;
    }
};

KnobPlace PlaceOf(const CElement& slider)
{
    const CElement* knob = slider.m_pSliderBody ? slider.m_pSliderBody->KnobElement() : nullptr;
    return {slider.GetRenderBounds(), knob ? knob->GetRenderBounds() : CGuiRect{}};
}

std::string PlaceText(const KnobPlace& p)
{
    return "knob " + std::to_string(p.knob.top) + ".." + std::to_string(p.knob.bottom) + " on a track " +
           std::to_string(p.slider.top) + ".." + std::to_string(p.slider.bottom);
}

struct CanvasListWheel : ::testing::Test {
    QTemporaryDir dir;
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::unique_ptr<CMainFrame> frame;
    CSDevice device;

    void SetUp() override
    {
        folders.emplace(CString::FromUtf8(dir.path().toStdString() + "/"));
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
        frame->resize(1400, 900);
        frame->show();
        // The IP switcher with 100 inputs: 50 lines of two, 8 of them shown.
        device.DeviceType = 34;
        device.ModelName = u"ZV-RQ3000";
        device.DeviceName = u"IP Switcher";
        FillRows(device, 100, 4);
        const int drawn = Canvas().m_nDrawCount;
        Canvas().LoadDeviceTemplate(&device);
        ASSERT_NE(Canvas().m_pProject, nullptr);
        ASSERT_TRUE(zvtest::PumpUntil([&] { return Canvas().m_nDrawCount > drawn; }));
    }
    void TearDown() override
    {
        if (frame)
            Canvas().LoadDeviceTemplate(nullptr);
        frame.reset();
        folders.reset();
    }
    CChildView& Canvas() { return frame->Canvas(); }
    QWidget* Area() { return qobject_cast<QAbstractScrollArea*>(Canvas().GetWindow())->viewport(); }
    CElement& Named(const char16_t* name)
    {
        CElement* e = Canvas().m_pProject->FindElement(name, u"Main_Page", u"", u"");
        EXPECT_NE(e, nullptr);
        return *e;
    }
    // The window point of a page point.
    QPoint At(int x, int y)
    {
        const CChildView& v = Canvas();
        return {v.m_rectPlacement.left + x * v.m_nZoom / 100, v.m_rectPlacement.top + y * v.m_nZoom / 100};
    }
    QPoint Centre(const CElement& e)
    {
        const CGuiRect b = e.GetRenderBounds();
        return At((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    }
    // Notches of the wheel at a window point (positive: away from the user).
    void Wheel(const QPoint& p, int notches)
    {
        const int step = notches > 0 ? 120 : -120;
        for (int i = 0; i < std::abs(notches); ++i) {
            QWheelEvent e(QPointF(p), QPointF(Area()->mapToGlobal(p)), QPoint(), QPoint(0, step), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(Area(), &e);
        }
    }
    int ListLine() { return std::atoi(Named(u"Inputs_List").GetProperty(u"value").ToUtf8().c_str()); }
    std::vector<std::string> Presses()
    {
        std::vector<std::string> keys;
        for (const CSDeviceGuiEvent& e : GuiEvents(device))
            if (e.kind == CSDeviceGuiEvent::PRESS || e.kind == CSDeviceGuiEvent::RELEASE)
                keys.push_back(e.Line());
        return keys;
    }
};

}  // namespace

TEST_F(CanvasListWheel, TheWheelOverTheListScrollsItAndItsKnobFollows)
{
    CElement& slider = Named(u"Inputs_Slider");
    const QPoint overList = Centre(Named(u"Inputs_List"));
    // At the start the list shows its first line and the knob tops the track.
    EXPECT_EQ(ListLine(), 1);
    KnobPlace place = PlaceOf(slider);
    EXPECT_TRUE(place.onTrack()) << PlaceText(place);
    EXPECT_DOUBLE_EQ(place.along(), 0.0) << PlaceText(place);

    // Down 3 notches: 3 lines on of the 42 the list can move.
    Wheel(overList, -3);
    EXPECT_EQ(ListLine(), 4);
    place = PlaceOf(slider);
    EXPECT_TRUE(place.onTrack()) << PlaceText(place);
    EXPECT_NEAR(place.along(), 3.0 / 42, 0.01) << PlaceText(place);

    // Past either end the list and the knob stay at that end.
    Wheel(overList, 5);
    EXPECT_EQ(ListLine(), 1);
    EXPECT_DOUBLE_EQ(PlaceOf(slider).along(), 0.0);
    Wheel(overList, -60);
    EXPECT_EQ(ListLine(), 43);  // lines 43 to 50 shown
    place = PlaceOf(slider);
    EXPECT_TRUE(place.onTrack()) << PlaceText(place);
    EXPECT_DOUBLE_EQ(place.along(), 1.0) << PlaceText(place);

    // Only the list under the pointer moves, and no key was pressed.
    EXPECT_EQ(Named(u"Outputs_List").GetProperty(u"value"), u"1");
    EXPECT_EQ(Presses(), std::vector<std::string>{});
}

TEST_F(CanvasListWheel, TheWheelElsewhereLeavesTheListsAlone)
{
    const CGuiRect list = Named(u"Inputs_List").GetRenderBounds();
    // Beside the list, above it, and outside the page.
    for (const QPoint& p : {At(list.right + 200, list.top + 10), At(list.left + 10, list.top - 20), QPoint(2, 2)}) {
        Wheel(p, -2);
        EXPECT_EQ(ListLine(), 1) << p.x() << "," << p.y();
    }
    EXPECT_EQ(Presses(), std::vector<std::string>{});
}

TEST_F(CanvasListWheel, ADraggedKnobStaysUnderThePointerAndMovesTheList)
{
    CElement& slider = Named(u"Inputs_Slider");
    const CGuiRect track = slider.GetRenderBounds();
    const QPoint start = Centre(*slider.m_pSliderBody->KnobElement());
    // Half the travel down: the knob's centre under the pointer, the list at
    // line 22 (value 21 of 42).
    const int travel = track.Height() - PlaceOf(slider).knob.Height();
    const QPoint to = start + QPoint(0, travel / 2 * Canvas().m_nZoom / 100);
    zvtest::Press(Area(), start);
    zvtest::Move(Area(), to);
    zvtest::Release(Area(), to);
    const KnobPlace place = PlaceOf(slider);
    EXPECT_TRUE(place.onTrack()) << PlaceText(place);
    EXPECT_NEAR(place.along(), 0.5, 0.02) << PlaceText(place);
    EXPECT_LE(std::abs(Centre(*slider.m_pSliderBody->KnobElement()).y() - to.y()), 2);
    EXPECT_EQ(ListLine(), 22);
    // The wheel goes on from there.
    Wheel(Centre(Named(u"Inputs_List")), 1);
    EXPECT_EQ(ListLine(), 21);
}

// Every default template's scroll sliders, set up for a device with many
// rows, show their knob on the track.
TEST(TemplateScrollSliders, TheKnobSitsOnItsTrackAtEitherEnd)
{
    struct Case {
        int type, spec;
        const char16_t* subPage;
        std::vector<const char16_t*> sliders;
    };
    const std::vector<const char16_t*> lists{u"Inputs_Slider", u"Outputs_Slider"};
    const std::vector<const char16_t*> presets{u"Presets_Slider"};
    const Case cases[] = {
        {34, 0, u"", lists}, {33, 0, u"", lists}, {10, 0, u"", lists}, {11, 0, u"", lists},
        {43, 0, u"Switcher_Page", lists}, {43, 4, u"Switcher_Page", lists}, {44, 0, u"Switcher_Page", lists},
        {44, 4, u"Switcher_Page", lists}, {44, 1, u"Switcher_Page", {u"Inputs_Slider", u"Inputs2_Slider"}},
        {43, 0, u"VideoWall_Page", {u"VW_Inputs_Slider"}}, {44, 4, u"VideoWall_Page", {u"VW_Inputs_Slider"}},
        {43, 0, u"Presets_Page", presets}, {43, 4, u"Presets_Page", presets}, {44, 0, u"Presets_Page", presets},
        {44, 4, u"Presets_Page", presets}, {1, 0, u"Presets_Page", presets}, {5, 0, u"Presets_Page", presets},
        {6, 0, u"Presets_Page", presets}, {7, 0, u"Presets_Page", presets}, {8, 0, u"Presets_Page", presets},
        {9, 0, u"Presets_Page", presets}, {10, 0, u"Presets_Page", presets}, {11, 0, u"Presets_Page", presets},
        {12, 0, u"Presets_Page", presets}, {13, 0, u"Presets_Page", presets}, {15, 0, u"Presets_Page", presets},
        {16, 0, u"Presets_Page", presets}, {17, 0, u"Presets_Page", presets}, {24, 0, u"Presets_Page", presets},
        {33, 0, u"Presets_Page", presets},
    };
    for (const Case& c : cases) {
        CSDevice device;
        device.DeviceType = c.type;
        device.SpecControl = c.spec;
        device.ModelName = u"ZV-Model";
        FillRows(device, 64, 64);
        CDeviceProject* project = zvtest::LoadDefaultGui(device);
        ASSERT_NE(project, nullptr) << c.type;
        for (const char16_t* name : c.sliders) {
            const std::string what = "type " + std::to_string(c.type) + " spec " + std::to_string(c.spec) + " " +
                                     CString(name).ToUtf8();
            CElement* slider = project->FindElement(name, u"Main_Page", c.subPage, u"");
            ASSERT_TRUE(slider && slider->m_pSliderBody && slider->m_pSliderBody->KnobElement()) << what;
            // As the set-up leaves it: the list's first line, the knob at the top.
            KnobPlace place = PlaceOf(*slider);
            EXPECT_TRUE(place.onTrack()) << what << ": " << PlaceText(place);
            EXPECT_DOUBLE_EQ(place.along(), 0.0) << what << ": " << PlaceText(place);
            // At its lowest value, the list's last line, the knob at the foot.
            slider->SetProperty(u"value", slider->GetProperty(u"min"), 0);
            place = PlaceOf(*slider);
            EXPECT_TRUE(place.onTrack()) << what << ": " << PlaceText(place);
            EXPECT_DOUBLE_EQ(place.along(), 1.0) << what << ": " << PlaceText(place);
        }
    }
}

// The wheel over a list that a scroll slider drives moves the slider a line a
// notch (the presets' slider a step of its 0 to 100) and the lists follow as
// for a drag of the knob, the lists that scroll with that one too.
TEST(ListWheelThroughSliders, EachListMovesWithItsScrollSlider)
{
    struct Case {
        int type, spec;
        const char16_t* subPage;
        const char16_t* list;
        const char16_t* slider;
        int notches;
        const char* sliderValue;
        std::vector<std::pair<const char16_t*, const char*>> lines;  // each list's first line after
    };
    const Case cases[] = {
        // 30 presets: a step of 100 / 20.
        {5, 0, u"Presets_Page", u"Presets_List", u"Presets_Slider", -2, "90", {{u"Presets_List", "3"}}},
        // 64 inputs, 32 lines of which 6 show.
        {44, 0, u"Switcher_Page", u"Inputs_List", u"Inputs_Slider", -3, "23", {{u"Inputs_List", "4"}}},
        // The monitoring tiles: the two-a-line lists and, at half, the four-a-line ones.
        {44, 1, u"Switcher_Page", u"Inputs_ListB", u"Inputs_Slider", -4, "26",
         {{u"Inputs_ListB", "5"}, {u"Inputs_ListD", "5"}, {u"Inputs_ListC", "2"}, {u"Inputs_ListE", "2"}}},
    };
    for (const Case& c : cases) {
        const std::string what = "type " + std::to_string(c.type) + " spec " + std::to_string(c.spec) + " " +
                                 CString(c.list).ToUtf8();
        CSDevice device;
        device.DeviceType = c.type;
        device.SpecControl = c.spec;
        device.ModelName = u"ZV-Model";
        FillRows(device, 64, 8);
        for (int n = 1; n <= 30; ++n) {
            device.Presets.push_back(std::make_unique<Switcher_Preset>());
            device.Presets.back()->Name = CString::Formatted(u"Preset %d", n);
        }
        CDeviceProject* project = zvtest::LoadDefaultGui(device);
        ASSERT_NE(project, nullptr) << what;
        device.SwitcherPresets().RefreshPresetsPage(true);
        project->GoToPage(u"Main_Page", c.subPage, u"");
        CElement* list = project->FindElement(c.list, u"Main_Page", c.subPage, u"");
        ASSERT_NE(list, nullptr) << what;
        // The monitoring page shows one view of its tiles at a time: the list's.
        project->SetElementProperty(0, u"Main_Page", c.subPage, u"", u"Muti_Display1_List", u"value", u"3");
        const CGuiRect b = list->GetRenderBounds();
        EXPECT_TRUE(project->m_scene.PreviewWheel((b.left + b.right) / 2, (b.top + b.bottom) / 2, c.notches)) << what;
        CElement* slider = project->FindElement(c.slider, u"Main_Page", c.subPage, u"");
        ASSERT_NE(slider, nullptr) << what;
        EXPECT_EQ(slider->GetProperty(u"value").ToUtf8().substr(0, std::string(c.sliderValue).size() + 1),
                  std::string(c.sliderValue) + ".")
            << what;
        for (const auto& [name, line] : c.lines) {
            CElement* shown = project->FindElement(name, u"Main_Page", c.subPage, u"");
            ASSERT_NE(shown, nullptr) << what;
            EXPECT_EQ(shown->GetProperty(u"value").ToUtf8(), line) << what << " " << CString(name).ToUtf8();
        }
        EXPECT_TRUE(std::none_of(GuiEvents(device).begin(), GuiEvents(device).end(),
                                 [](const CSDeviceGuiEvent& e) { return e.kind == CSDeviceGuiEvent::PRESS; }))
            << what;
    }
}
