// A device's controller GUI on the canvas: the frame's selection loads the
// device's template from res/, the device owns and adapts it, the canvas shows
// it from "Main_Page" in preview mode; null devices, types without a template,
// unreadable or broken templates, re-selections and deleted devices; the
// frame's preview flag kept with the canvas's mode.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/mainfrm.h"
#include "common/programfolders.h"
#include "gui/canvasgeometry.h"
#include "device/csdevice.h"
#include "device/switcherrecords.h"
#include "dialogs/dialognetscan.h"
#include "gui/deviceproject.h"
#include "gui/element.h"
#include "gui/page.h"
#include "gui/screen.h"
#include "gui/view/childview.h"
#include "platform/files.h"
#include "platform/modal.h"
#include "platform/timers.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
// The GUI document's test helpers name a member "slots", Qt's keyword macro.
#undef slots
#include "tests/support/guitestsupport.h"
#define slots Q_SLOTS

namespace {

// A device whose link is never opened (no owner: Connect does nothing)
// and that counts the closes of its link.
class LinklessDevice : public CSDevice {
public:
    LinklessDevice(int type, const CString& name)
    {
        DeviceType = type;
        DeviceName = NewDeviceName = name;
        SetLink(std::make_unique<CountingLink>(*this));
    }
    int closes = 0;

private:
    struct CountingLink : CDeviceLink {
        explicit CountingLink(LinklessDevice& d) : CDeviceLink(d), device(d) {}
        void CloseConnection() override
        {
            ++device.closes;
            CDeviceLink::CloseConnection();
        }
        LinklessDevice& device;
    };
};

struct CanvasTemplate : ::testing::Test {
    QTemporaryDir dir;
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::unique_ptr<CMainFrame> frame;
    CString savedRes;
    int resFolders = 0;

    void SetUp() override
    {
        folders.emplace(CString::FromUtf8(dir.path().toStdString() + "/"));
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
        savedRes = ProgramFolders().ResFolder;
    }
    void TearDown() override
    {
        ProgramFolders().ResFolder = savedRes;
        frame.reset();
        folders.reset();
    }
    CChildView& Canvas() { return frame->Canvas(); }
    CScanContext& Scan() { return frame->Session().m_scan; }
    // A device of the frame's project list (the list owns it).
    LinklessDevice* AddDevice(int type, const CString& name)
    {
        auto* d = new LinklessDevice(type, name);
        (type >= 35 && type <= 42 ? Scan().m_arrDecoders : Scan().m_arrProducts).push_back(d);
        return d;
    }
    void RemoveDevice(CSDevice* d)
    {
        for (auto* list : {&Scan().m_arrProducts, &Scan().m_arrDecoders})
            list->erase(std::remove(list->begin(), list->end(), d), list->end());
        Scan().ForgetDevice(d);
        delete d;
    }
    // The page the emulation shows: the landscape screen's current page.
    static CString ShownPage(const CDeviceProject* project)
    {
        const CScreen* screen = project ? project->m_pLandscape : nullptr;
        return screen && screen->m_pCurrentPage ? screen->m_pCurrentPage->m_strName : CString(u"<none>");
    }
    CString TitleText(CDeviceProject* project)
    {
        CElement* title = project ? project->FindElement(u"Title_Text", u"Main_Page", u"", u"") : nullptr;
        return title ? title->GetDisplayText() : CString(u"<none>");
    }
    // A resource folder of the test's own with one template file.
    void UseOwnResFolder(const char* file, const std::string& text)
    {
        const CString res = CString::FromUtf8(dir.path().toStdString() + "/res" + std::to_string(++resFolders) + "/");
        ASSERT_TRUE(platform::CreateFolders(res));
        if (file) {
            ASSERT_TRUE(platform::WriteWholeFile(res + CString::FromUtf8(file), text));
        }
        ProgramFolders().ResFolder = res;
    }
};

}  // namespace

TEST_F(CanvasTemplate, OpeningADeviceShowsItsTemplateFromMainPageInPreview)
{
    LinklessDevice* d = AddDevice(8, u"Hall Matrix");
    frame->Zoom().m_nZoom = 60;
    frame->ControllerGui().OpenDeviceGui(d, 1);

    EXPECT_EQ(Scan().m_pGuiDevice, d);
    ASSERT_NE(d->Project, nullptr);
    EXPECT_EQ(Canvas().m_pProject, d->Project);
    EXPECT_EQ(GuiProjectOf(*d)->m_pOwnerDevice, d);
    // The shipped template of type 8, adapted to the device.
    EXPECT_EQ(GuiProjectOf(*d)->m_nVersion, 6);
    EXPECT_EQ(ShownPage(GuiProjectOf(*d)), u"Main_Page");
    EXPECT_EQ(TitleText(GuiProjectOf(*d)), u"Other Video Matrix 8x8 \"Hall Matrix\" (000.000.000.000)");
    EXPECT_TRUE(Canvas().IsPreviewMode());
    // The zoom follows the window: fit on in the canvas, the frame and the project.
    EXPECT_EQ(Canvas().m_bFitToWindow, 1);
    EXPECT_EQ(frame->Zoom().m_bFitToWindow, 1);
    EXPECT_EQ(GuiProjectOf(*d)->m_nZtp, 1);
    EXPECT_EQ(frame->Zoom().m_nZoom, GuiProjectOf(*d)->m_nZoom);
    // The device's panel is on show.
    EXPECT_EQ(frame->DeviceWindow().m_nCurObjectKind, 3);
    EXPECT_EQ(frame->DeviceWindow().m_pCurObject, d);
}

// The GUI the frame opened hands what its elements report to its device.
TEST_F(CanvasTemplate, TheOpenedGuiReportsItsElementsInputToTheDevice)
{
    LinklessDevice* d = AddDevice(8, u"Hall Matrix");
    frame->ControllerGui().OpenDeviceGui(d, 1);
    ASSERT_NE(d->Project, nullptr);
    ClearGuiEvents(*d);
    GuiProjectOf(*d)->ReportButtonPressed(u"No_Such_Key");
    GuiProjectOf(*d)->ReportButtonReleased(u"No_Such_Key");
    GuiProjectOf(*d)->ReportSliderMoved(u"No_Such_Slider", u"4");
    EXPECT_EQ(GuiEventLines(*d), (std::vector<std::string>{"press No_Such_Key", "release No_Such_Key",
                                                           "slider No_Such_Slider 4"}));
}

TEST_F(CanvasTemplate, ANullDeviceClearsTheCanvasAndFreesTheProject)
{
    LinklessDevice* d = AddDevice(8, u"Hall Matrix");
    frame->ControllerGui().OpenDeviceGui(d, 1);
    ASSERT_NE(Canvas().m_pProject, nullptr);
    frame->Zoom().m_nZoom = 60;

    frame->ControllerGui().OpenDeviceGui(nullptr, 1);
    EXPECT_EQ(Scan().m_pGuiDevice, nullptr);
    EXPECT_EQ(Canvas().m_pProject, nullptr);
    EXPECT_EQ(d->Project, nullptr);  // freed with the load that replaced it
    EXPECT_FALSE(Canvas().IsPreviewMode());
    EXPECT_EQ(frame->Zoom().m_nZoom, 100);
    EXPECT_EQ(frame->Zoom().m_bFitToWindow, 0);
    EXPECT_EQ(Canvas().m_bFitToWindow, 0);
    EXPECT_EQ(Canvas().m_sizeExtent, CGuiSize{});
    EXPECT_EQ(d->closes, 1);  // the GUI device's link went with it
    EXPECT_EQ(frame->DeviceWindow().m_nCurObjectKind, 3);
    EXPECT_EQ(frame->DeviceWindow().m_pCurObject, nullptr);
}

TEST_F(CanvasTemplate, ATypeWithoutTemplateClearsAShownGuiAndLeavesAnEmptyCanvas)
{
    LinklessDevice* decoder = AddDevice(40, u"Rx 1");
    frame->Zoom().m_nZoom = 60;
    Canvas().LoadDeviceTemplate(decoder);
    EXPECT_EQ(Canvas().m_pProject, nullptr);
    EXPECT_EQ(decoder->Project, nullptr);
    EXPECT_EQ(frame->Zoom().m_nZoom, 60);  // nothing was shown: nothing changes

    LinklessDevice* d = AddDevice(8, u"Hall Matrix");
    frame->ControllerGui().OpenDeviceGui(d, 1);
    ASSERT_NE(Canvas().m_pProject, nullptr);
    frame->ControllerGui().OpenDeviceGui(decoder, 1);
    // The switcher's link is closed: its GUI does not stay on show.
    EXPECT_EQ(d->closes, 1);
    EXPECT_EQ(Canvas().m_pProject, nullptr);
    EXPECT_EQ(d->Project, nullptr);
    EXPECT_EQ(decoder->Project, nullptr);
    EXPECT_EQ(Scan().m_pGuiDevice, decoder);
}

TEST_F(CanvasTemplate, SelectingTheShownDeviceAgainOnlyShowsItsPanel)
{
    LinklessDevice* d = AddDevice(8, u"Hall Matrix");
    frame->ControllerGui().OpenDeviceGui(d, 1);
    CDeviceProject* shown = Canvas().m_pProject;
    ASSERT_NE(shown, nullptr);

    frame->DeviceWindow().ShowObjectProperties(3, nullptr);
    frame->ControllerGui().OpenDeviceGui(d, 0);
    EXPECT_EQ(frame->DeviceWindow().m_pCurObject, nullptr);  // not asked for
    frame->ControllerGui().OpenDeviceGui(d, 1);
    EXPECT_EQ(frame->DeviceWindow().m_pCurObject, d);
    EXPECT_EQ(Canvas().m_pProject, shown);  // not reloaded
    EXPECT_EQ(d->Project, shown);
    EXPECT_EQ(d->closes, 0);
}

TEST_F(CanvasTemplate, ReselectingTheUsbDeviceKeepsItsLink)
{
    auto* usb = new LinklessDevice(7, u"Desk 4x4");
    Scan().m_pConnectedDevice = usb;  // the scan context owns it
    frame->ControllerGui().OpenDeviceGui(usb, 1);
    frame->ControllerGui().OpenDeviceGui(usb, 1);
    EXPECT_EQ(usb->closes, 0);
    EXPECT_EQ(Scan().m_pConnectedDevice, usb);
    ASSERT_NE(usb->Project, nullptr);

    // Another device: the USB device's link is closed (once by each rule).
    LinklessDevice* d = AddDevice(8, u"Hall Matrix");
    frame->ControllerGui().OpenDeviceGui(d, 1);
    EXPECT_GE(usb->closes, 1);
    EXPECT_EQ(usb->Project, nullptr);
    EXPECT_EQ(Canvas().m_pProject, d->Project);
}

TEST_F(CanvasTemplate, AnotherDeviceReplacesTheProjectAndTheOldOneIsFreed)
{
    LinklessDevice* a = AddDevice(8, u"First");
    LinklessDevice* b = AddDevice(7, u"Second");
    frame->ControllerGui().OpenDeviceGui(a, 1);
    ASSERT_NE(a->Project, nullptr);
    frame->ControllerGui().OpenDeviceGui(b, 1);
    EXPECT_EQ(a->closes, 1);
    EXPECT_EQ(a->Project, nullptr);
    ASSERT_NE(b->Project, nullptr);
    EXPECT_EQ(Canvas().m_pProject, b->Project);
    EXPECT_NE(TitleText(GuiProjectOf(*b)).Find(u"\"Second\""), -1) << TitleText(GuiProjectOf(*b)).ToUtf8();

    // The same device loaded again: a fresh project, the old one freed.
    Canvas().LoadDeviceTemplate(b);
    ASSERT_NE(b->Project, nullptr);
    EXPECT_EQ(Canvas().m_pProject, b->Project);
    EXPECT_TRUE(Canvas().IsPreviewMode());
}

TEST_F(CanvasTemplate, DeletingTheShownDeviceLeavesTheCanvasEmpty)
{
    LinklessDevice* d = AddDevice(8, u"Hall Matrix");
    frame->ControllerGui().OpenDeviceGui(d, 1);
    ASSERT_NE(Canvas().m_pProject, nullptr);
    RemoveDevice(d);
    EXPECT_EQ(Canvas().m_pProject, nullptr);
    EXPECT_FALSE(Canvas().IsPreviewMode());
    // A later load finds nothing of the deleted project to touch.
    LinklessDevice* e = AddDevice(5, u"Lectern");
    Canvas().LoadDeviceTemplate(e);
    EXPECT_EQ(Canvas().m_pProject, e->Project);
}

TEST_F(CanvasTemplate, TemplatesThatCannotBeUsed)
{
    LinklessDevice* d = AddDevice(8, u"Hall Matrix");
    frame->ControllerGui().OpenDeviceGui(d, 1);
    CDeviceProject* shown = Canvas().m_pProject;
    ASSERT_NE(shown, nullptr);

    // Not JSON: the canvas keeps what it shows, the log says why.
    UseOwnResFolder("8x8_Switcher.zcp", "// broken\n{ \"deviceName\": ");
    frame->Session().m_log.m_strLog.Empty();
    Canvas().LoadDeviceTemplate(d);
    EXPECT_EQ(Canvas().m_pProject, shown);
    EXPECT_EQ(d->Project, shown);
    EXPECT_NE(frame->Session().m_log.m_strLog.Find(u"\"8x8_Switcher.zcp\" is not valid JSON"), -1) << frame->Session().m_log.m_strLog.ToUtf8();

    // A JSON value that is no object counts as broken too.
    UseOwnResFolder("8x8_Switcher.zcp", "[1, 2]");
    Canvas().LoadDeviceTemplate(d);
    EXPECT_EQ(Canvas().m_pProject, shown);

    // A document the reader refuses: the empty project is shown and adapted.
    UseOwnResFolder("8x8_Switcher.zcp", "{\"uiName\": \"no deviceName\"}");
    Canvas().LoadDeviceTemplate(d);
    ASSERT_NE(Canvas().m_pProject, nullptr);
    EXPECT_NE(Canvas().m_pProject, shown);
    EXPECT_EQ(Canvas().m_pProject, d->Project);
    EXPECT_EQ(Canvas().m_pProject->m_pLandscape, nullptr);

    // The name differs only in case (a file copied from a case-blind disk).
    UseOwnResFolder("8X8_switcher.ZCP", "{\"deviceName\": \"x\", \"zoom\": 80}");
    Canvas().LoadDeviceTemplate(d);
    ASSERT_NE(d->Project, nullptr);
    EXPECT_EQ(GuiProjectOf(*d)->m_nZoom, 80);
    EXPECT_EQ(frame->Zoom().m_nZoom, 80);

    // Missing: the canvas is cleared.
    UseOwnResFolder(nullptr, "");
    Canvas().LoadDeviceTemplate(d);
    EXPECT_EQ(Canvas().m_pProject, nullptr);
    EXPECT_EQ(d->Project, nullptr);
    EXPECT_EQ(frame->Zoom().m_nZoom, 100);
}

TEST_F(CanvasTemplate, EveryTemplateInResOpensWithAMainPageAndATitle)
{
    const int types[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 24, 28, 29, 30, 32, 34, 45, 46, 47, 48};
    for (int type : types) {
        LinklessDevice* d = AddDevice(type, u"Unit " + CString::Formatted(u"%d", type));
        Canvas().LoadDeviceTemplate(d);
        ASSERT_NE(d->Project, nullptr) << type;
        EXPECT_EQ(ShownPage(GuiProjectOf(*d)), u"Main_Page") << type;
        // The title names the device; the types without a title row show none.
        const bool untitled = type == 9 || type == 15 || type == 16;
        const CString title = TitleText(GuiProjectOf(*d));
        EXPECT_EQ(title.Find(u"\"" + d->DeviceName + u"\"") != -1 || (type == 46 || type == 48), !untitled)
            << type << ": " << title.ToUtf8();
        EXPECT_EQ(title.IsEmpty(), untitled) << type;
    }
    struct Variant {
        int type;
        int firmware;
        int spec;
        int src;
    } variants[] = {{32, 20000, 0, 0}, {43, 0, 0, 0}, {43, 0, 1, 0}, {43, 0, 2, 0}, {43, 0, 4, 0},
                    {44, 0, 0, 0}, {44, 0, 0, 3}};
    for (const Variant& v : variants) {
        LinklessDevice* d = AddDevice(v.type, u"Variant");
        d->MainVersionNumber = v.firmware;
        d->SpecControl = v.spec;
        d->SrcControl = v.src;
        Canvas().LoadDeviceTemplate(d);
        ASSERT_NE(d->Project, nullptr) << v.type << "/" << v.spec;
        EXPECT_NE(TitleText(GuiProjectOf(*d)), u"<none>") << v.type << "/" << v.spec;
    }
}

TEST(CanvasTemplateNoWindow, AFrameWithoutWindowUsesNoNewProject)
{
    QTemporaryDir dir;
    zvtest::ScopedProgramFolders folders(CString::FromUtf8(dir.path().toStdString() + "/"));
    CMainFrame frame;  // never created: no canvas window
    CChildView view;
    view.SetOwner(frame.CanvasRoles());
    LinklessDevice d(8, u"Hall Matrix");
    view.LoadDeviceTemplate(&d);
    EXPECT_EQ(view.m_pProject, nullptr);
    EXPECT_EQ(d.Project, nullptr);  // the parsed project was freed, not leaked
}

TEST(CanvasTemplateNoWindow, PreviewModeNeedsAFrameAndAProject)
{
    CChildView view;
    EXPECT_FALSE(view.SetPreviewMode(true));
    EXPECT_FALSE(view.IsPreviewMode());
    EXPECT_TRUE(view.SetPreviewMode(false));
}

TEST_F(CanvasTemplate, ThePreviewFlagFollowsTheCanvas)
{
    // Without a project the canvas refuses: enter and toggle leave the flag off.
    frame->SystemFiles().m_nSeqCurrent = 7;
    frame->ControllerGui().EnterPreviewMode();
    EXPECT_EQ(frame->ControllerGui().m_nPreviewState, 0);
    EXPECT_EQ(frame->SystemFiles().m_nSeqCurrent, 0);
    frame->ControllerGui().TogglePreviewMode();
    EXPECT_EQ(frame->ControllerGui().m_nPreviewState, 0);
    EXPECT_FALSE(Canvas().IsPreviewMode());

    LinklessDevice* d = AddDevice(8, u"Hall Matrix");
    frame->ControllerGui().OpenDeviceGui(d, 1);
    ASSERT_TRUE(Canvas().IsPreviewMode());
    frame->ControllerGui().TogglePreviewMode();  // flag 0 -> 1: stays on
    EXPECT_EQ(frame->ControllerGui().m_nPreviewState, 1);
    EXPECT_TRUE(Canvas().IsPreviewMode());
    frame->ControllerGui().TogglePreviewMode();
    EXPECT_EQ(frame->ControllerGui().m_nPreviewState, 0);
    EXPECT_FALSE(Canvas().IsPreviewMode());
    EXPECT_EQ(ShownPage(GuiProjectOf(*d)), u"<none>");  // leaving closes the emulated screen

    frame->ControllerGui().EnterPreviewMode();
    EXPECT_EQ(frame->ControllerGui().m_nPreviewState, 1);
    EXPECT_TRUE(Canvas().IsPreviewMode());
    EXPECT_EQ(ShownPage(GuiProjectOf(*d)), u"Main_Page");
    // Pinned, a leave keeps the flag; it only resets the sequence number.
    frame->ControllerGui().m_bPreviewEnding = 1;
    frame->SystemFiles().m_nSeqCurrent = 3;
    frame->ControllerGui().LeavePreviewMode();
    EXPECT_EQ(frame->ControllerGui().m_nPreviewState, 1);
    EXPECT_TRUE(Canvas().IsPreviewMode());
    EXPECT_EQ(frame->SystemFiles().m_nSeqCurrent, 0);
    frame->ControllerGui().m_bPreviewEnding = 0;
    frame->ControllerGui().LeavePreviewMode();
    EXPECT_EQ(frame->ControllerGui().m_nPreviewState, 0);
    EXPECT_FALSE(Canvas().IsPreviewMode());
}

TEST_F(CanvasTemplate, TheZoomFollowsTheWindowAfterALoad)
{
    LinklessDevice* d = AddDevice(8, u"Hall Matrix");
    frame->show();
    frame->ControllerGui().OpenDeviceGui(d, 1);
    auto draw = [&] {
        QCoreApplication::processEvents();
        const CGuiRect c = Canvas().ClientRect();
        QImage image(std::max(c.Width(), 1), std::max(c.Height(), 1), QImage::Format_ARGB32_Premultiplied);
        QPainter dc(&image);
        Canvas().Draw(dc);
        return CanvasFitZoom(c, {0, 0, 1028, 772});
    };
    for (QSize size : {QSize(1400, 900), QSize(900, 700)}) {
        frame->resize(size);
        const int fit = draw();
        EXPECT_EQ(Canvas().m_nZoom, fit) << size.width();
        EXPECT_EQ(frame->Zoom().m_nZoom, fit) << size.width();
    }
}

TEST_F(CanvasTemplate, AReplacedProjectStopsItsElementTimersFirst)
{
    platform::TestClock clock;
    platform::TestTimerHost host(clock);
    Canvas().SetTimerHost(&host);
    LinklessDevice* a = AddDevice(8, u"First");
    frame->ControllerGui().OpenDeviceGui(a, 1);
    void* title = GuiProjectOf(*a)->FindElement(u"Title_Text", u"Main_Page", u"", u"");
    void* template_ = GuiProjectOf(*a)->FindElement(u"Art_TitleBar", u"Main_Page", u"", u"");
    ASSERT_NE(title, nullptr);
    const int running = Canvas().TimerSlots().RunningCount();
    Canvas().StartElementTimer(title, 0.5, CGuiCanvas::ELEMENT_TIMER_KEY);
    Canvas().StartElementTimer(template_, 0.5, CGuiCanvas::ELEMENT_TIMER_KEY);
    ASSERT_EQ(Canvas().TimerSlots().RunningCount(), running + 2);

    LinklessDevice* b = AddDevice(7, u"Second");
    frame->ControllerGui().OpenDeviceGui(b, 1);
    EXPECT_LT(Canvas().TimerSlots().FindObject(title), 0);
    EXPECT_LT(Canvas().TimerSlots().FindObject(template_), 0);
    EXPECT_EQ(Canvas().TimerSlots().RunningCount(), running);
    // Ticking on finds nothing of the freed project.
    host.Advance(2000);
    Canvas().SetTimerHost(nullptr);
}

TEST_F(CanvasTemplate, SelectingASwitcherShowsOneRowPerInputAndOutputWithItsName)
{
    LinklessDevice* d = AddDevice(45, u"Lobby");
    d->NumInputs = 3;
    d->NumOutputs = 2;
    for (int n = 1; n <= 3; ++n) {
        d->Inputs.push_back(std::make_unique<IODeviceInfo>());
        d->Inputs.back()->Name = CString::Formatted(u"Camera %d", n);
        d->Inputs.back()->Input = 10 + n;
    }
    d->Outputs.push_back(std::make_unique<IODeviceInfo>());
    d->Outputs.back()->Input = 12;
    frame->ControllerGui().OpenDeviceGui(d, 1);
    ASSERT_NE(d->Project, nullptr);
    EXPECT_EQ(TitleText(GuiProjectOf(*d)), u"IP System AV 3x2 Matrix Switcher \"Lobby\"");
    auto value = [&](const char16_t* name) {
        CElement* e = GuiProjectOf(*d)->FindElement(name, u"Main_Page", u"", u"");
        return e ? e->GetProperty(u"value") : CString(u"<none>");
    };
    EXPECT_EQ(value(u"NameInput_1"), u"Camera 1");
    EXPECT_EQ(value(u"NameInput_3"), u"Camera 3");
    EXPECT_EQ(value(u"NameInput_4"), u"<none>");
    EXPECT_EQ(value(u"NameOutput_1"), u"Output 1");  // no name in its row
    EXPECT_EQ(value(u"NameOutput_2"), u"Output 2");  // no row at all
    EXPECT_EQ(value(u"SwitchOutput_1"), u"2");
    EXPECT_EQ(ShownPage(GuiProjectOf(*d)), u"Main_Page");
    EXPECT_TRUE(Canvas().IsPreviewMode());
}

// A refresh that changed the template variant has the template loaded again
// once it returned, for the device still shown; a device deleted before then
// is left alone.
TEST_F(CanvasTemplate, AReloadAskedForDuringARefreshRunsAfterItAndOnlyForTheShownDevice)
{
    LinklessDevice* d = AddDevice(8, u"Hall Matrix");
    frame->ControllerGui().OpenDeviceGui(d, 1);
    CDeviceProject* first = GuiProjectOf(*d);
    ASSERT_NE(first, nullptr);
    frame->DeviceWindow().RequestTemplateReload(d);
    EXPECT_EQ(d->Project, first);  // not inside the refresh that asked
    ASSERT_TRUE(zvtest::PumpUntil([&] { return d->Project != first; }));
    EXPECT_EQ(Canvas().m_pProject, d->Project);
    EXPECT_TRUE(Canvas().IsPreviewMode());

    frame->DeviceWindow().RequestTemplateReload(d);
    RemoveDevice(d);
    ASSERT_TRUE(zvtest::PumpPosted());
    EXPECT_EQ(Canvas().m_pProject, nullptr);
}

namespace {

// Stands in for the network scan dialog (which is not run, so no scan
// starts): `during` runs while the frame holds the dialog open.
class ScanDialogStandIn : public platform::ModalHook {
public:
    explicit ScanDialogStandIn(std::function<void()> during)
        : m_during(std::move(during)), m_previous(platform::SetModalHook(this))
    {
    }
    ~ScanDialogStandIn() override { platform::SetModalHook(m_previous); }
    int ShowMessageBox(const CString& text, const CString&, UINT) override
    {
        ADD_FAILURE() << "unexpected message box: " << text;
        return IDOK;
    }
    INT_PTR RunDialog(platform::ModalDialog& d) override
    {
        EXPECT_EQ(d.GetDialogId(), static_cast<UINT>(IDD_NET_SCAN));
        m_during();
        return IDOK;
    }

private:
    std::function<void()> m_during;
    platform::ModalHook* m_previous;
};

}  // namespace

// While the scan dialog is open (the end of a scan builds the found switcher's
// GUI), a template load waits for a later turn of the event loop; whatever
// still waits when the dialog closes has run before its caller goes on. A
// medical or courtroom controller's load is not held: the preview captures
// that its selection starts next would be stopped by a later load.
TEST_F(CanvasTemplate, ALoadAskedDuringTheScanDialogRunsInALaterTurnAndBeforeTheDialogReturns)
{
    struct Case {
        const char* what;
        int specControl;
        bool pumped;         // the turns pass while the dialog is open
        bool shownAtOnce;    // loaded in the call itself
    };
    const Case cases[] = {
        {"held, run in a later turn", 0, true, false},
        {"held, run as the dialog closes", 0, false, false},
        {"a medical controller, run at once", 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LinklessDevice* d = AddDevice(8, u"Hall Matrix");
        d->SpecControl = c.specControl;
        bool shownAtOnce = false, shownLater = false;
        ScanDialogStandIn dialog([&] {
            frame->SessionHost().LoadDeviceTemplate(d);
            shownAtOnce = d->Project && Canvas().m_pProject == d->Project;
            if (c.pumped)
                shownLater = zvtest::PumpUntil([&] { return d->Project && Canvas().m_pProject == d->Project; });
        });
        frame->SessionHost().RunNetworkScanDialog(u"010.077.000.000");
        EXPECT_EQ(shownAtOnce, c.shownAtOnce);
        EXPECT_EQ(shownLater, c.pumped);
        EXPECT_FALSE(frame->SessionHost().HasHeldGuiWork());
        ASSERT_NE(d->Project, nullptr);
        EXPECT_EQ(Canvas().m_pProject, d->Project);
        EXPECT_EQ(ShownPage(GuiProjectOf(*d)), u"Main_Page");
        frame->SessionHost().LoadDeviceTemplate(nullptr);  // outside the dialog: at once
        EXPECT_EQ(Canvas().m_pProject, nullptr);
        RemoveDevice(d);
    }
}

// A device that is gone by the turn its held load was meant for is not loaded.
TEST_F(CanvasTemplate, AHeldLoadOfADeviceDeletedMeanwhileIsDropped)
{
    LinklessDevice* d = AddDevice(8, u"Hall Matrix");
    ScanDialogStandIn dialog([&] {
        frame->SessionHost().LoadDeviceTemplate(d);
        RemoveDevice(d);
    });
    frame->SessionHost().RunNetworkScanDialog(u"010.077.000.000");
    EXPECT_FALSE(frame->SessionHost().HasHeldGuiWork());
    EXPECT_EQ(Canvas().m_pProject, nullptr);
}

// A device's GUI opened while a clearing load is held: the held load runs
// first, so the opened GUI stays on show.
TEST_F(CanvasTemplate, AGuiOpenedWhileAClearingLoadIsHeldStaysOnShow)
{
    LinklessDevice* d = AddDevice(8, u"Hall Matrix");
    ScanDialogStandIn dialog([&] {
        frame->SessionHost().LoadDeviceTemplate(nullptr);
        frame->SessionHost().OpenDeviceGui(d, 1);
    });
    frame->SessionHost().RunNetworkScanDialog(u"010.077.000.000");
    ASSERT_NE(d->Project, nullptr);
    EXPECT_EQ(Canvas().m_pProject, d->Project);
    EXPECT_EQ(Scan().m_pGuiDevice, d);
}
