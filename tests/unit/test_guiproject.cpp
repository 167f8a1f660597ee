// The controller GUI project: its JSON root (read rules, written form, text
// escapes), tree item, screens, action queue and worker, the emulation
// reports to the owning device and the frame's log, and the render-object
// services.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "device/csdevice.h"
#include "gui/controlsystemproject.h"
#include "gui/csdevicemanager.h"
#include "gui/deviceproject.h"
#include "gui/element.h"
#include "gui/generated/controllerguiinput.h"
#include "gui/listelement.h"
#include "gui/screen.h"
#include "tests/support/guitestsupport.h"
#include "tests/support/testkinds.h"

namespace {

// Waits for a condition another thread makes true; false after ten seconds.
bool WaitFor(const std::function<bool()>& condition)
{
    // The steady clock is used because a change of the system time must neither shorten nor
    // stretch the ten seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // The condition is tested before the deadline, so one that already holds returns true at
        // once. Between tests the thread gives up its slice, so the worker being waited for can
        // run.
        std::this_thread::yield();
    }
    return true;
}

// A device with its name and type set, for use as a project's owner. The project keeps only a
// plain pointer to it, so the tests declare the owner first and let it be destroyed last.
struct OwnedDevice {
    OwnedDevice(const char16_t* name = u"Lobby", int type = 34)
    {
        device.DeviceName = name;
        device.DeviceType = type;
    }
    CSDevice device;
};

}  // namespace

// ---- reading the project object ---------------------------------------------

struct ReadCase {
    const char* what;
    const char* doc;
    // True links the project to an OwnedDevice with the default name Lobby and type 34; false
    // reads with no owner at all. Several read rules depend on this.
    bool withDevice;
    // Runs only after ReadJson has returned true, so a check can look at the fields without asking
    // whether the read worked.
    std::function<void(const CDeviceProject&)> check;
};

TEST(GuiProjectJson, ReadsTheProjectObjectByItsTypeRules)
{
    // Each row gives one document and the fields it must lead to. Wrong types and out-of-range
    // numbers do not fail the read: the field falls back or keeps its value, and ReadJson still
    // returns true.
    const ReadCase cases[] = {
        {"smallest document", R"({"deviceName":"X"})", false,
         [](const CDeviceProject& p) {
             EXPECT_EQ(p.m_strUiName, CString(u"X"));
             EXPECT_NE(p.m_pDeviceManager, nullptr);
             EXPECT_EQ(p.m_pPortrait, nullptr);
             EXPECT_EQ(p.m_pLandscape, nullptr);
             EXPECT_EQ(p.m_nPortrait, 0);
             EXPECT_EQ(p.m_nZtp, 0);  // a new project has 1
             // A document without a version counts as version 1, although the writer puts 6 into
             // its own output.
             EXPECT_EQ(p.m_nVersion, 1);
             // The loop plants 77 before the read. With no owner device a missing or unusable zoom
             // leaves that value alone; with one, the zoom goes back to 100, as the 2.5 row shows.
             EXPECT_EQ(p.m_nZoom, 77);  // kept without a device
         }},
        {"fixtype 2 reads as 0", R"({"deviceName":"X","fixtype":2})", false,
         [](const CDeviceProject& p) { EXPECT_EQ(p.m_nFixType, 0); }},
        {"fixtype 3 stays", R"({"deviceName":"X","fixtype":3})", false,
         [](const CDeviceProject& p) { EXPECT_EQ(p.m_nFixType, 3); }},
        {"version and ztp", R"({"deviceName":"X","version":6,"ztp":1,"gui_type":4})", false,
         [](const CDeviceProject& p) {
             EXPECT_EQ(p.m_nVersion, 6);
             EXPECT_EQ(p.m_nZtp, 1);
             EXPECT_EQ(p.m_nGuiType, 4);
         }},
        {"zoom 2.5 ignored with a device", R"({"deviceName":"X","zoom":2.5})", true,
         [](const CDeviceProject& p) { EXPECT_EQ(p.m_nZoom, 100); }},
        {"zoom 2.0 is no integer", R"({"deviceName":"X","zoom":2.0})", false,
         [](const CDeviceProject& p) { EXPECT_EQ(p.m_nZoom, 77); }},
        {"zoom out of 32-bit range", R"({"deviceName":"X","zoom":3000000000})", false,
         [](const CDeviceProject& p) { EXPECT_EQ(p.m_nZoom, 77); }},
        {"zoom as text", R"({"deviceName":"X","zoom":"150"})", false,
         [](const CDeviceProject& p) { EXPECT_EQ(p.m_nZoom, 77); }},
        {"zoom integer", R"({"deviceName":"X","zoom":150})", true,
         [](const CDeviceProject& p) { EXPECT_EQ(p.m_nZoom, 150); }},
        {"expand true", R"({"deviceName":"X","expand":true})", false,
         [](const CDeviceProject& p) { EXPECT_EQ(p.m_nExpand, 1); }},
        {"expand 1", R"({"deviceName":"X","expand":1})", false,
         [](const CDeviceProject& p) { EXPECT_EQ(p.m_nExpand, 1); }},
        {"expand 2", R"({"deviceName":"X","expand":2})", false,
         [](const CDeviceProject& p) { EXPECT_EQ(p.m_nExpand, 0); }},
        {"expand as text", R"({"deviceName":"X","expand":"1"})", false,
         [](const CDeviceProject& p) { EXPECT_EQ(p.m_nExpand, 0); }},
        {"empty uiName takes deviceName", R"({"deviceName":"Hall","uiName":""})", false,
         [](const CDeviceProject& p) { EXPECT_EQ(p.m_strUiName, CString(u"Hall")); }},
        {"uiName kept without device", R"({"deviceName":"Hall","uiName":"Stage"})", false,
         [](const CDeviceProject& p) { EXPECT_EQ(p.m_strUiName, CString(u"Stage")); }},
        {"the device's name wins", R"({"deviceName":"Hall","uiName":"Stage"})", true,
         [](const CDeviceProject& p) { EXPECT_EQ(p.m_strUiName, CString(u"Lobby")); }},
        {"escaped texts", R"({"deviceName":"X","uiName":"Caf\\u00E9","comments":"\\u0041!","createdBy":"me","uiType":"Run"})",
         false,
         [](const CDeviceProject& p) {
             // The raw literal holds two backslashes, so the JSON parser delivers one backslash
             // followed by u00E9 as plain text. Turning those six characters into one letter is
             // the work of ReadJson, not of the parser.
             EXPECT_EQ(p.m_strUiName, CString(u"Caf\u00E9"));
             EXPECT_EQ(p.m_strComments, CString(u"A!"));
             EXPECT_EQ(p.m_strCreatedBy, CString(u"me"));
             EXPECT_EQ(p.m_strUiType, CString(u"Run"));
         }},
        {"null and non-object views", R"({"deviceName":"X","portraitView":null,"landscapeView":[1],"deviceManager":7})", false,
         [](const CDeviceProject& p) {
             EXPECT_EQ(p.m_pPortrait, nullptr);
             EXPECT_EQ(p.m_pLandscape, nullptr);
             // The portrait flag follows a view that was really read, so a null under the key
             // leaves it at 0.
             EXPECT_EQ(p.m_nPortrait, 0);
             // A deviceManager of the wrong type still yields a manager object, just as a missing
             // key does.
             EXPECT_NE(p.m_pDeviceManager, nullptr);
         }},
        {"both views", R"({"deviceName":"X","portraitView":{"name":"P"},"landscapeView":{"name":"L"}})", false,
         [](const CDeviceProject& p) {
             ASSERT_NE(p.m_pPortrait, nullptr);
             ASSERT_NE(p.m_pLandscape, nullptr);
             EXPECT_EQ(p.m_nPortrait, 1);
         }},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        OwnedDevice owner;
        // A fresh project for each row keeps values of one document from leaking into the next
        // check.
        CDeviceProject project(c.withDevice ? &owner.device : nullptr, nullptr);
        // 77 differs from the initial 100 and from the 150 in the documents, so a check can tell
        // kept, reset and read values apart.
        project.m_nZoom = 77;
        const Json::Value doc = ParseGuiJson(c.doc);
        // Checked apart from the read, so that a mistyped document in the table does not look like
        // a refusal by ReadJson.
        ASSERT_TRUE(doc.isObject());
        ASSERT_TRUE(project.ReadJson(doc, 0, false));
        c.check(project);
    }
}

// deviceName must be present and must be a string, and this is decided before anything is changed.
// A refused document therefore leaves the project as the last good read made it.
TEST(GuiProjectJson, RefusesADocumentWithoutDeviceNameAndKeepsItsContent)
{
    CDeviceProject project;
    ASSERT_TRUE(project.ReadJson(ParseGuiJson(R"({"deviceName":"A","uiName":"First","fixtype":3})"), 0, false));
    // Remembered to show that a refused read does not even replace the manager with a new, equal
    // one.
    CSDeviceManager* manager = project.m_pDeviceManager;
    // The first two documents carry a valid uiName, which would show up as Second if fields were
    // taken over before the refusal. The others are not objects at all.
    for (const char* doc : {R"({"uiName":"Second"})", R"({"deviceName":5,"uiName":"Second"})", "[1,2]", "\"x\"", "null"}) {
        SCOPED_TRACE(doc);
        EXPECT_FALSE(project.ReadJson(ParseGuiJson(doc), 0, false));
        EXPECT_EQ(project.m_strUiName, CString(u"First"));
        EXPECT_EQ(project.m_nFixType, 3);
        EXPECT_EQ(project.m_pDeviceManager, manager);
    }
}

// Clear is no full reset: code that reuses a cleared project still finds the old texts, zoom, ztp,
// page flags and owner link. Whatever must start fresh beyond the emptied fields has to be set by
// the caller or by the next read.
TEST(GuiProjectJson, ClearKeepsTextsZoomAndLinksButEmptiesTheRest)
{
    OwnedDevice owner;
    CDeviceProject project(&owner.device, nullptr);
    // The values differ from those Clear leaves behind. Fixtype is 3 because 2 would already read
    // as 0, and the check after Clear would then prove nothing.
    ASSERT_TRUE(project.ReadJson(
        ParseGuiJson(R"({"deviceName":"X","fixtype":3,"version":6,"gui_type":2,"expand":1,"zoom":50,"ztp":1,
                         "comments":"c","portraitView":{"name":"P"}})"),
        0, false));
    project.m_nActivePageFlags = 15;
    project.Clear();
    EXPECT_EQ(project.m_nFixType, 0);
    EXPECT_EQ(project.m_nVersion, 1);
    EXPECT_EQ(project.m_nGuiType, 0);
    EXPECT_EQ(project.m_nExpand, 0);
    EXPECT_EQ(project.m_pPortrait, nullptr);
    // The manager is gone until the next successful read creates one, so code that runs after
    // Clear must allow for null.
    EXPECT_EQ(project.m_pDeviceManager, nullptr);
    EXPECT_EQ(project.m_strComments, CString(u"c"));
    EXPECT_EQ(project.m_nZoom, 50);
    EXPECT_EQ(project.m_nZtp, 1);
    // The flag stays 1 although the portrait pointer is now null. Test the pointer, not the flag,
    // before using the screen.
    EXPECT_EQ(project.m_nPortrait, 1);
    EXPECT_EQ(project.m_nActivePageFlags, 15);
    EXPECT_EQ(project.m_pOwnerDevice, &owner.device);
}

// ---- the written form --------------------------------------------------------

TEST(GuiProjectJson, WritesTheFixedKeysInByteOrder)
{
    CDeviceProject project;
    ASSERT_TRUE(project.ReadJson(ParseGuiJson(R"({"deviceName":"Hall","uiName":"Caf\\u00E9"})"), 0, false));
    Json::Value out;
    project.WriteJson(out, 3);
    // The whole text is compared, so a new, renamed or dropped key breaks this test. The input had
    // no version and reads as 1, yet 6 is written: the number comes from the writer, not from the
    // field. The empty deviceManager is there because the read created a manager.
    EXPECT_EQ(WriteGuiJsonText(out),
              R"({"comments":"","createdBy":"","ctrl_proj_type":2,"deviceManager":{},"expand":0,"fixtype":0,)"
              R"("gui_type":0,"protect":0,"uiName":"Caf\\u00E9","uiType":"Starting","version":6,"zoom":100,"ztp":0})");
    // Without owner device there is no "deviceName": its own document is refused.
    CDeviceProject again;
    EXPECT_FALSE(again.ReadJson(out, 0, false));
}

TEST(GuiProjectJson, WritesTheOwnerDeviceAndReadsItsOwnTextsBack)
{
    // The name mixes a real accented letter with text that merely looks like an escape, to show
    // what the writer does with each.
    OwnedDevice owner(u"Sal\u00E9 \\u0041", 34);
    CDeviceProject project(&owner.device, nullptr);
    project.m_strComments = u"\\u0042 and \u20AC";
    project.m_nZoom = 80;
    project.m_nExpand = 1;
    Json::Value out;
    project.WriteJson(out, -1);
    // Only the accented letter is turned into an escape; the backslash already in the name passes
    // through unchanged. Both then look alike in the output, so reading yields the letter A for
    // the second one.
    EXPECT_EQ(out["deviceName"].asString(), "Sal\\u00E9 \\u0041");
    // The numeric device type 34 is written as a text, not as a number.
    EXPECT_EQ(out["remoteDeviceType"].asString(), "ZV-RQ3000");
    EXPECT_EQ(out["comments"].asString(), "\\u0042 and \\u20AC");
    EXPECT_FALSE(out.isMember("deviceManager"));  // none before a read
    EXPECT_FALSE(out.isMember("controlSystemBrand"));

    CDeviceProject copy;
    // The copy is read from the serialised text rather than from the value tree, so JSON's own
    // quoting of backslashes is part of the round trip.
    ASSERT_TRUE(copy.ReadJson(ParseGuiJson(WriteGuiJsonText(out)), 0, false));
    // A backslash-u sequence in a name reads back as the character it names.
    EXPECT_EQ(copy.m_strUiName, CString(u"Sal\u00E9 A"));
    EXPECT_EQ(copy.m_strComments, CString(u"B and \u20AC"));
    EXPECT_EQ(copy.m_nZoom, 80);
    EXPECT_EQ(copy.m_nExpand, 1);
}

TEST(GuiProjectJson, WritesTheControlSystemKeysAndHandsTheManagerItsLink)
{
    ControlSystemProject cs;
    CDeviceProject project;
    ASSERT_TRUE(project.ReadJson(ParseGuiJson(R"({"deviceName":"X"})"), 0, false));
    project.AttachResources(&cs, nullptr);
    // Cleared by hand so that the later check can only be met by WriteJson, whatever
    // AttachResources may have stored there.
    project.m_pDeviceManager->Context = nullptr;
    Json::Value out;
    project.WriteJson(out, -1);
    EXPECT_EQ(out["controlSystemBrand"].asString(), "Vantrel");
    EXPECT_EQ(out["controlSystemModel"].asString(), "Small");
    // Writing has a side effect: the manager receives the control system link on the way.
    EXPECT_EQ(project.m_pDeviceManager->Context, &cs);
    EXPECT_TRUE(out["deviceManager"].isObject());
    EXPECT_EQ(out["deviceManager"].size(), 0u);
}

// ---- tree, screens, small queries -------------------------------------------------

TEST(GuiProject, InsertsItsTreeItemWithTheDeviceImage)
{
    // The recording tree keeps text, image, parent and expanded state of each item, so the
    // insertion can be checked without a window.
    RecordingGuiTree tree;
    CDeviceProject plain;
    plain.m_strUiName = u"Library";
    HTREEITEM item = plain.InsertTreeItem(&tree, nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(plain.m_hTreeItem, item);
    EXPECT_EQ(tree.Get(item)->text, CString(u"Library"));
    // 23 is the image index for a project without an owner device; further down an owner of type 7
    // leads to 31, for the normal and the selected image alike.
    EXPECT_EQ(tree.Get(item)->image, 23);
    EXPECT_TRUE(tree.Get(item)->expanded);

    OwnedDevice owner(u"Rack", 7);
    CDeviceProject project(&owner.device, nullptr);
    HTREEITEM second = project.InsertTreeItem(&tree, item);
    EXPECT_EQ(tree.Get(second)->image, 31);
    EXPECT_EQ(tree.Get(second)->selectedImage, 31);
    EXPECT_EQ(tree.Get(second)->parent, item);
    EXPECT_EQ(project.GetOwnerDeviceType(), 7);
    EXPECT_EQ(plain.GetOwnerDeviceType(), 0);

    // From here on the tree refuses inserts. The project has to pass the null handle on, and has
    // to accept a missing tree as well.
    tree.failInserts = true;
    EXPECT_EQ(project.InsertTreeItem(&tree, nullptr), nullptr);
    EXPECT_EQ(project.InsertTreeItem(nullptr, nullptr), nullptr);
    EXPECT_EQ(plain.InsertCurrentPageTree(&tree, nullptr), nullptr);
}

TEST(GuiProject, SetsAndDetachesScreensByTheirShape)
{
    CDeviceProject project;
    EXPECT_FALSE(project.SetScreen(nullptr));
    // The screens are made with new because the project takes ownership in SetScreen and deletes
    // them itself.
    auto* tall = new CScreen(TestKinds(), &project, 0);
    // 320 wide and 480 high is taller than wide and goes to the portrait slot; 480 by 320 goes to
    // the landscape slot.
    tall->m_rect = {0, 0, 320, 480};
    auto* wide = new CScreen(TestKinds(), &project, 1);
    wide->m_rect = {0, 0, 480, 320};
    EXPECT_TRUE(project.SetScreen(tall));
    EXPECT_TRUE(project.SetScreen(wide));
    EXPECT_EQ(project.m_pPortrait, tall);
    EXPECT_EQ(project.m_pLandscape, wide);
    EXPECT_TRUE(project.SetScreen(tall));  // the same screen again is kept, not deleted
    EXPECT_EQ(project.m_pPortrait, tall);

    // This screen was never set on the project, so detaching it must fail and leave both slots
    // alone. It lives on the stack, and the project must not come to own it.
    CScreen stranger(TestKinds(), &project, 0);
    EXPECT_FALSE(project.DetachScreen(&stranger));
    EXPECT_TRUE(project.DetachScreen(wide));
    EXPECT_EQ(project.m_pLandscape, nullptr);
    // Detaching gives ownership back, so the caller deletes the screen. The tall one stays with
    // the project.
    delete wide;
    // This is not the number found under ctrl_proj_type in the written form, which is 2. The two
    // must not be exchanged.
    EXPECT_EQ(project.GetCtrlProjType(), 2051);
    EXPECT_FALSE(project.IsLocked());
    // Nothing has been read yet, so there is no device manager; the count has to cope with that
    // and give 0.
    EXPECT_EQ(project.CountDeviceDefinitions(), 0);
}

// ---- action queue and worker -------------------------------------------------------

TEST(GuiProjectActions, RefusesWhileClosedAndPastSixtyFour)
{
    CDeviceProject project;
    EXPECT_EQ(project.QueueAction(2, 0, u"", u"", u"", u"", u""), -1);  // closed at construction
    // The flag is set directly because a new project refuses actions until its queue is opened.
    project.m_bQueueOpen = true;
    // Kind 1 with a long delay keeps the first action running, so the queue fills.
    EXPECT_EQ(project.QueueAction(1, 0, u"30", u"", u"", u"", u""), 0);
    // Starts at 1 because the delayed action already takes one place: 1 + 63 = 64. An action
    // counts until it has finished, so the running one still occupies its slot.
    for (int i = 1; i < CDeviceProject::MAX_QUEUED_ACTIONS; ++i)
        ASSERT_EQ(project.QueueAction(2, i, u"", u"", u"", u"", u""), 0) << i;
    EXPECT_EQ(project.QueueAction(2, 64, u"", u"", u"", u"", u""), -1);
    {
        // The worker uses the same queue, so it is read under the lock. The block ends before
        // Clear on purpose: Clear joins the worker, and holding the lock across that could leave
        // both waiting for each other.
        std::lock_guard<std::mutex> lock(project.m_queueLock);
        EXPECT_EQ(project.m_queue.size(), 64u);
        // The last accepted action carries parameter 63, so the refused one with 64 left no trace
        // in the queue.
        EXPECT_EQ(project.m_queue.back()->Parameter, 63);
    }
    // Clearing stops and joins the worker inside its delay before the queue goes.
    project.Clear();
    EXPECT_TRUE(project.m_bWorkerStopped);
    // A thread that has been joined is no longer joinable, which shows that Clear waited for the
    // worker's end and did not just ask for it.
    EXPECT_FALSE(project.m_worker.joinable());
    std::lock_guard<std::mutex> lock(project.m_queueLock);
    EXPECT_TRUE(project.m_queue.empty());
}

TEST(GuiProjectActions, WorkerRunsActionsWithTheFrameBusyFlagAndStops)
{
    // Declared before the project so that it outlives it: the worker sets the busy flag on this
    // frame until the project has joined it.
    GuiFrame frame;
    ControlSystemProject cs;
    cs.m_pOwner = &frame;
    CDeviceProject project(nullptr, &frame, frame.GetTextureCache());
    project.AttachResources(&cs, frame.GetTextureCache());
    project.m_bQueueOpen = true;
    ASSERT_EQ(project.QueueAction(3, 1, u"a", u"", u"", u"", u""), 0);
    ASSERT_EQ(project.QueueAction(1, 2, u"0.001", u"", u"", u"", u""), 0);
    // A delay that is not a number must not stall the queue or end the worker; the action counts
    // as run like the others.
    ASSERT_EQ(project.QueueAction(1, 3, u"no number", u"", u"", u"", u""), 0);
    // Both conditions are needed, since an empty queue alone does not say that the worker is done
    // with the frame. The lock is held only for each single test, so the worker can take it in
    // between.
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard<std::mutex> lock(project.m_queueLock);
        return project.m_queue.empty() && project.m_bWorkerStopped;
    }));
    // One busy period for each of the three actions, the unreadable delay included.
    EXPECT_EQ(frame.busyCount, 3);
    EXPECT_FALSE(frame.actionBusy);

    // A queue stop empties the queue once the worker has withdrawn the request.
    ASSERT_EQ(project.QueueAction(1, 4, u"30", u"", u"", u"", u""), 0);
    // Waits until the action is really running, so that the stop meets the worker inside its 30
    // second delay. The worker had stopped before, so queueing has also started it again.
    ASSERT_TRUE(WaitFor([&] { return frame.actionBusy.load(); }));
    project.StopActionQueue();
    EXPECT_FALSE(project.m_bQueueOpen);
    // A request left standing would also hit actions queued later, so it must be withdrawn by the
    // time the call returns.
    EXPECT_FALSE(project.m_bStopRequest);
    EXPECT_TRUE(project.m_bWorkerStopped);
    // Stopping also closes the queue. It takes nothing more until m_bQueueOpen is set again.
    EXPECT_EQ(project.QueueAction(2, 0, u"", u"", u"", u"", u""), -1);
    std::lock_guard<std::mutex> lock(project.m_queueLock);
    EXPECT_TRUE(project.m_queue.empty());
}

TEST(GuiProjectActions, DestroyingAProjectWithARunningWorkerJoinsIt)
{
    GuiFrame frame;
    // Held by pointer so that the test chooses the moment of destruction.
    auto project = std::make_unique<CDeviceProject>(nullptr, &frame, frame.GetTextureCache());
    project->m_bQueueOpen = true;
    ASSERT_EQ(project->QueueAction(1, 0, u"60", u"", u"", u"", u""), 0);
    // The second action is still waiting when the project goes, so the destructor meets both a
    // running worker and a filled queue.
    ASSERT_EQ(project->QueueAction(1, 0, u"60", u"", u"", u"", u""), 0);
    // Without this wait the project might be destroyed before the worker has begun, and the
    // interesting case would be missed.
    ASSERT_TRUE(WaitFor([&] { return !project->m_bWorkerStopped; }));
    project.reset();  // under the sanitizers: no use of the freed queue
    // Arriving here is the result: destroying a std::thread that is still joinable would end the
    // program.
    SUCCEED();
}

// ---- reports ---------------------------------------------------------------------------

TEST(GuiProjectReports, HandTheNameToTheDeviceAndLogButtonsInServiceMode)
{
    struct Row {
        const char* what;
        bool withDevice;
        bool withFrame;
        bool serviceMode;
        // What the owner device must have heard, in call order; it stays empty when the project
        // has no device.
        std::vector<std::string> events;
        // What the frame must have logged. Only button presses and releases make a line; sliders
        // and images reach the device alone.
        std::vector<std::string> log;
    };
    // The two outputs do not depend on each other: events need an owner device, log lines need a
    // frame in service mode. A release is logged as Button2.
    const Row rows[] = {
        {"device and frame in service mode", true, true, true,
         {"press Vol+", "release Vol+", "slider Level 6", "image-press Pad 3 -4", "image-drag Pad 5 6",
          "image-pointer Pad 7 8"},
         {"[ts] Device:\"Shown\" Pressed Button:\"Vol+\"\r\n", "[ts] Device:\"Shown\" Pressed Button2:\"Vol+\"\r\n"}},
        {"frame not in service mode", true, true, false,
         {"press Vol+", "release Vol+", "slider Level 6", "image-press Pad 3 -4", "image-drag Pad 5 6",
          "image-pointer Pad 7 8"},
         {}},
        {"no device: the log still comes", false, true, true, {},
         {"[ts] Device:\"Shown\" Pressed Button:\"Vol+\"\r\n", "[ts] Device:\"Shown\" Pressed Button2:\"Vol+\"\r\n"}},
        {"no frame: the device still hears", true, false, true,
         {"press Vol+", "release Vol+", "slider Level 6", "image-press Pad 3 -4", "image-drag Pad 5 6",
          "image-pointer Pad 7 8"},
         {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        OwnedDevice owner(u"Owner");
        // A second device with another name shows that the log names the device the frame
        // displays, while the events go to the project's owner.
        OwnedDevice shown(u"Shown");
        GuiFrame frame;
        frame.serviceMode = r.serviceMode;
        frame.shownDevice = &shown.device;
        CDeviceProject project(r.withDevice ? &owner.device : nullptr, r.withFrame ? &frame : nullptr,
                               r.withFrame ? frame.GetTextureCache() : nullptr);
        // The input object is built on a reference to the device, so it is only made for rows that
        // link one.
        if (r.withDevice)
            project.SetGuiInput(std::make_unique<CControllerGuiInput>(owner.device));
        project.ReportButtonPressed(u"Vol+");
        project.ReportButtonReleased(u"Vol+");
        project.ReportSliderMoved(u"Level", u"6");
        // The negative coordinate must arrive as it is, neither clamped nor stripped of its sign.
        project.ReportImagePressed(u"Pad", 3, -4);
        project.ReportImageMoved(u"Pad", 5, 6);
        project.ReportImageReleased(u"Pad", 7, 8);
        EXPECT_EQ(GuiEventLines(owner.device), r.events);
        // Each event names the project it came from, so a receiver can tell several projects
        // apart.
        for (const CSDeviceGuiEvent& e : GuiEvents(owner.device))
            EXPECT_EQ(e.project, &project);
        std::vector<std::string> log;
        for (const CString& line : frame.logLines)
            log.push_back(line.ToUtf8());
        EXPECT_EQ(log, r.log);
    }
}

TEST(GuiProjectReports, WritesNoLineWhileTheFrameShowsNoDevice)
{
    GuiFrame frame;
    // Service mode is on, so the missing device is what keeps the log empty.
    frame.serviceMode = true;
    CDeviceProject project(nullptr, &frame, frame.GetTextureCache());
    project.ReportButtonPressed(u"A");
    EXPECT_TRUE(frame.logLines.empty());
}

// ---- render-object services ------------------------------------------------------------

TEST(GuiProjectRenderObjects, ImageObjectsNeedTheFramesCache)
{
    // An element without kind-specific body is enough here, since the services only link to it.
    CElement element(TestKinds(), nullptr, nullptr, nullptr);
    CDeviceProject bare;
    EXPECT_EQ(bare.m_scene.m_pTextureCache, nullptr);
    // Without a frame there is no texture cache, and an image object is refused. The plain render
    // object created below needs no cache and succeeds.
    EXPECT_EQ(bare.CreateImageObject(&element, u"a.bmp"), nullptr);
    EXPECT_EQ(bare.CreateRenderObject(nullptr), nullptr);
    ESObject* object = bare.CreateRenderObject(&element);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->m_pElement, &element);
    EXPECT_EQ(object->m_pScene, &bare.m_scene);
    bare.RemoveRenderObject(nullptr);
    // Removing null must leave the scene untouched; the one object is still in it.
    EXPECT_EQ(bare.m_scene.m_objects.size(), 1u);
    bare.RemoveRenderObject(object);
    EXPECT_TRUE(bare.m_scene.m_objects.empty());

    GuiFrame frame;
    CDeviceProject project(nullptr, &frame, frame.GetTextureCache());
    EXPECT_EQ(project.m_pTextureCache, &frame.cache);
    // The project and its scene point to the frame's own cache, not to copies, so the frame has to
    // outlive both.
    EXPECT_EQ(project.m_scene.m_pTextureCache, &frame.cache);
    EXPECT_EQ(project.CreateImageObject(nullptr, u"a.bmp"), nullptr);
    ESObject* image = project.CreateImageObject(&element, u"a.bmp");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->m_nKind, ESObject::KIND_OTHER);  // the kind follows the element's body (none here)
    EXPECT_EQ(image->m_strTexture, CString(u"a.bmp"));
    project.RemoveRenderObject(image);
    EXPECT_TRUE(project.m_scene.m_objects.empty());
}

// ---- a whole document ------------------------------------------------------------

namespace {

constexpr const char* kPresetsDoc = R"({"deviceName":"X","landscapeView":{"name":"L","mainPages":[
  {"name":"Presets","pages":[{"name":"List","elements":[
    {"name":"Presets_List","type":"list","x":0,"y":0,"width":200,"height":300,"body":{"value":0,"groups":[
      {"name":"PresetRef_Group","type":"group","x":0,"y":0,"width":200,"height":40,"body":{"value":1,"elements":[
        {"name":"SelectPresetRef_Button","type":"button","x":0,"y":0,"width":100,"height":40,"body":{"value":"up"}},
        {"name":"Caption","type":"text","x":100,"y":0,"width":100,"height":40,"body":{"value":"\\u00E9"}}]}}]}},
    {"name":"Loose","type":"image","x":0,"y":300,"width":10,"height":10,"body":{"value":"a.bmp"}}]}]}]}})";

}  // namespace

TEST(GuiProjectJson, AWholeDocumentRoundTripsWithItsChildren)
{
    // One round may change what the readers normalise; after it the written
    // document no longer changes.
    auto round = [](const Json::Value& in, Json::Value& out) {
        // A new project for each round, so that only the document carries content from one round
        // to the next.
        CDeviceProject project;
        if (!project.ReadJson(in, 0, false))
            return false;
        out = Json::Value(Json::objectValue);
        project.WriteJson(out, -1);
        // The project has no owner device, so the writer leaves this key out. It is added by hand
        // because the next round would otherwise be refused.
        out["deviceName"] = "X";
        return true;
    };
    Json::Value first, second, third;
    ASSERT_TRUE(round(ParseGuiJson(kPresetsDoc), first));
    ASSERT_TRUE(first.isMember("landscapeView"));
    // A missing view is left out of the output altogether, not written as null.
    EXPECT_FALSE(first.isMember("portraitView"));
    ASSERT_TRUE(round(first, second));
    ASSERT_TRUE(round(second, third));
    EXPECT_EQ(WriteGuiJsonText(third), WriteGuiJsonText(second));
    const std::string text = WriteGuiJsonText(third);
    EXPECT_NE(text.find("\"name\":\"SelectPresetRef_Button\""), std::string::npos);
    // In the JSON text the sequence stands with two backslashes: one belongs to the escape the
    // project writes, the other is JSON's quoting of it.
    EXPECT_NE(text.find("\"value\":\"\\\\u00E9\""), std::string::npos);
}

TEST(GuiProjectPresets, FindsDeletesAndCopiesTemplateElements)
{
    CDeviceProject project;
    // Counts calls of the miss hook, which must stay at zero through all the failed look-ups
    // below.
    int misses = 0;
    project.SetMissHook([&](const char*, const CString&, const CString&, const CString&, const CString&,
                            const CString&) { ++misses; });
    ASSERT_TRUE(project.ReadJson(ParseGuiJson(kPresetsDoc), 0, false));
    EXPECT_TRUE(project.HasElement(u"Presets", u"List", u"PresetRef_Group"));
    // The button sits inside a group that is itself a list row, so the search has to descend
    // through both.
    EXPECT_TRUE(project.HasElement(u"Presets", u"List", u"SelectPresetRef_Button"));
    EXPECT_FALSE(project.HasElement(u"Presets", u"List", u"Preset1_Group"));
    EXPECT_FALSE(project.DeleteElement(u"Presets", u"List", u"Preset1_Group"));
    EXPECT_FALSE(project.HasElement(u"Other", u"", u"PresetRef_Group"));

    // Each copy gets a new name for itself and for its button, for example Preset1_Group with
    // Button_SelectPreset1. Without the second name, look-ups by name could not tell the copied
    // buttons apart.
    for (int j = 1; j <= 2; ++j)
        ASSERT_TRUE(project.AppendTemplateCopy(u"Presets", u"List", u"PresetRef_Group",
                                               CString::Formatted(u"Preset%d_Group", j), u"SelectPresetRef_Button",
                                               CString::Formatted(u"Button_SelectPreset%d", j)));
    // Here the element name comes first, whereas HasElement and DeleteElement take it after the
    // page names.
    CElement* list = project.FindElement(u"Presets_List", u"Presets", u"List", u"");
    ASSERT_TRUE(list && list->m_pListBody);
    // The template stays in the list and the copies are appended behind it: 1 + 2 = 3 rows, with
    // Preset2_Group at index 2.
    ASSERT_EQ(list->m_pListBody->m_rows.size(), 3u);
    EXPECT_EQ(list->m_pListBody->m_rows[2]->m_strName, CString(u"Preset2_Group"));
    // A copy must point to the list that now holds it.
    EXPECT_EQ(list->m_pListBody->m_rows[2]->m_pParent, list);
    // The template keeps its own names; each copy has its renamed child.
    EXPECT_TRUE(project.HasElement(u"Presets", u"List", u"SelectPresetRef_Button"));
    EXPECT_TRUE(project.HasElement(u"Presets", u"List", u"Button_SelectPreset2"));
    // The renamed child can be addressed like an element that came from the document.
    EXPECT_TRUE(project.SetElementProperty(0, u"Presets", u"List", u"", u"Button_SelectPreset1", u"text", u"A"));

    // Not in a list or group: nothing is copied.
    EXPECT_FALSE(project.AppendTemplateCopy(u"Presets", u"List", u"Loose", u"Copy", u"", u""));
    EXPECT_FALSE(project.AppendTemplateCopy(u"Presets", u"List", u"Missing", u"Copy", u"", u""));

    EXPECT_TRUE(project.DeleteElement(u"Presets", u"List", u"Preset1_Group"));
    // Deleting a group takes its children along, so the button's name is gone too.
    EXPECT_FALSE(project.HasElement(u"Presets", u"List", u"Button_SelectPreset1"));
    // The template and the second copy remain. The list itself was not replaced, so the pointer
    // found earlier is still good.
    EXPECT_EQ(list->m_pListBody->m_rows.size(), 2u);
    EXPECT_TRUE(project.DeleteElement(u"Presets", u"List", u"Loose"));  // directly on the page
    EXPECT_FALSE(project.HasElement(u"Presets", u"List", u"Loose"));
    EXPECT_EQ(misses, 0);  // these look-ups report no miss
}
