/*
 * Builds, saves and tears down a device's GUI document, and runs its queued actions on a worker
 * thread. ReadJson first empties the project through Clear, then makes the screens and the device
 * manager that WriteJson saves. QueueAction starts a worker when none is running, and the worker
 * ends itself once the queue is empty. The queue is guarded by m_queueLock, which is also held
 * when the stop flags change, except for the last reset in the destructor. Clear has to stop and
 * join the worker before it frees anything.
 */
#include "gui/deviceproject.h"

#include <chrono>

#include "common/devicemodels.h"
#include "common/strutil.h"
#include "common/wordlookup.h"
#include "device/csdevice.h"
#include "device/neighbours/devicesessionroles.h"
#include "gui/controlsystemproject.h"
#include "gui/csdevicemanager.h"
#include "gui/guijson.h"
#include "gui/guiservices.h"
#include "gui/page.h"
#include "gui/screen.h"

namespace {

// The project kind value written as "ctrl_proj_type", by the low byte of the kind code.
constexpr int kCtrlProjTypeValues[] = {0, 0, 1, 2, 0, 3, 4, 7, 8, 9, 5, 10, 6};

// A project with a device uses the base plus its device type, so type 2 shows image 26.
constexpr int kTreeImageNoDevice = 23;
constexpr int kTreeImageDeviceBase = 24;

}  // namespace

CDeviceProject::CDeviceProject(CSDevice* device, CDeviceSessionRoles* roles, ESTextureCache* textureCache)
    : m_pOwnerDevice(device), m_pOwner(roles), m_pTextureCache(textureCache)
{
    if (device)
        m_strUiName = device->DeviceName;
    m_scene.m_pTextureCache = m_pTextureCache;
    m_scene.m_pCopiesMaker = &m_copiesMaker;
}

CDeviceProject* GuiProjectOf(const CSDeviceRecord& device)
{
    // Every project a device holds is one the GUI model made for it.
    return static_cast<CDeviceProject*>(device.Project);
}

CDeviceProject::~CDeviceProject()
{
    Clear();
    // Clear joined the worker; none can start again without an open queue.
    m_bQueueOpen = false;
}

// ---- project, JSON and action queue ----------------------------------------

void CDeviceProject::Clear()
{
    // Names, comments and zoom survive; only the document's structure, its queue and a few numbers
    // are reset.
    m_nFixType = 0;
    StopActionWorker();
    // The worker reads the queue: it ends before the queue is freed.
    JoinActionWorker();
    delete m_pPortrait;
    m_pPortrait = nullptr;
    delete m_pLandscape;
    m_pLandscape = nullptr;
    delete m_pDeviceManager;
    m_pDeviceManager = nullptr;
    // These pointers own nothing and are dropped together with the screens, so that no later call
    // follows them into a deleted screen.
    m_pCurrentPage = m_pMainPage = m_pControlPage = m_pLastPage = nullptr;
    for (int i = 0; i < 3; ++i)
        m_pAuxPortrait[i] = m_pAuxLandscape[i] = nullptr;
    m_hTreeItem = nullptr;
    m_nExpand = 0;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_queue.clear();
    }
    m_nGuiType = 0;
    m_nVersion = 1;
}

void CDeviceProject::WriteJson(Json::Value& target, int index) const
{
    (void)index;
    target["fixtype"] = m_nFixType;
    target["uiName"] = GuiJsonText(m_strUiName);
    target["createdBy"] = GuiJsonText(m_strCreatedBy);
    target["comments"] = GuiJsonText(m_strComments);
    target["uiType"] = GuiJsonText(m_strUiType);
    target["expand"] = m_nExpand;
    // The number written is fixed; the m_nVersion that ReadJson loaded is not written back.
    target["version"] = 6;
    target["protect"] = 0;
    // The kind code 2051 is 0x803, so the low byte is 3 and the table gives 2. A low byte beyond
    // the table would write 0.
    const int lowByte = GetCtrlProjType() & 0xFF;
    const int kinds = static_cast<int>(sizeof(kCtrlProjTypeValues) / sizeof(kCtrlProjTypeValues[0]));
    target["ctrl_proj_type"] = lowByte < kinds ? kCtrlProjTypeValues[lowByte] : 0;
    if (m_pOwnerDevice) {
        target["deviceName"] = GuiJsonText(m_pOwnerDevice->DeviceName);
        const char16_t* model = DeviceModelName(m_pOwnerDevice->DeviceType);
        target["remoteDeviceType"] = GuiJsonText(model ? CString(model) : CString());
    }
    if (m_pControlSystem) {
        target["controlSystemBrand"] = "Vantrel";
        target["controlSystemModel"] = "Small";
    }
    target["zoom"] = m_nZoom;
    target["gui_type"] = m_nGuiType;
    target["ztp"] = m_nZtp;
    if (m_pPortrait) {
        Json::Value screen(Json::objectValue);
        m_pPortrait->WriteJson(screen, -1);
        target["portraitView"] = screen;
    }
    if (m_pLandscape) {
        Json::Value screen(Json::objectValue);
        m_pLandscape->WriteJson(screen, -1);
        target["landscapeView"] = screen;
    }
    if (m_pDeviceManager) {
        // The manager's link always matches the project's.
        m_pDeviceManager->Context = m_pControlSystem;
        Json::Value manager(Json::objectValue);
        m_pDeviceManager->WriteJson(manager, -1);
        target["deviceManager"] = manager;
    }
}

bool CDeviceProject::ReadJson(const Json::Value& value, int ignored, bool noRenderObjects)
{
    (void)ignored;
    CString deviceName;
    // Not an object, or no "deviceName" string: refused, nothing changes.
    if (!JsonWordMember(value, "deviceName", deviceName))
        return false;
    Clear();

    JsonWordMember(value, "uiName", m_strUiName);
    // The owner device's name wins over the stored "uiName", and the stored "deviceName" serves
    // only when both are lacking.
    if (m_strUiName.IsEmpty())
        m_strUiName = deviceName;
    if (m_pOwnerDevice)
        m_strUiName = m_pOwnerDevice->DeviceName;
    JsonWordMember(value, "createdBy", m_strCreatedBy);
    JsonWordMember(value, "comments", m_strComments);
    JsonWordMember(value, "uiType", m_strUiType);
    GuiJsonFlag(value, "expand", m_nExpand);
    GuiJsonInt(value, "version", m_nVersion);
    GuiJsonInt(value, "fixtype", m_nFixType);
    // 3 is the only stored value that is kept; any other becomes 0.
    if (m_nFixType != 3)
        m_nFixType = 0;
    if (m_pOwnerDevice)
        m_nZoom = 100;
    GuiJsonInt(value, "zoom", m_nZoom);
    GuiJsonInt(value, "gui_type", m_nGuiType);
    m_nZtp = 0;
    GuiJsonInt(value, "ztp", m_nZtp);

    // A screen value that is not an object counts as no screen.
    const Json::Value* portrait = JsonMember(value, "portraitView");
    if (portrait && portrait->isObject()) {
        m_pPortrait = new CScreen(s_kinds, this, 0);
        m_pPortrait->ReadJson(*portrait, 0, noRenderObjects);
        m_nPortrait = 1;
    } else {
        m_nPortrait = 0;
    }
    const Json::Value* landscape = JsonMember(value, "landscapeView");
    if (landscape && landscape->isObject()) {
        m_pLandscape = new CScreen(s_kinds, this, 1);
        m_pLandscape->ReadJson(*landscape, 0, noRenderObjects);
    }
    // Clear dropped the previous manager, so a project that was read has one even when the
    // document holds no "deviceManager".
    if (!m_pDeviceManager)
        m_pDeviceManager = new CSDeviceManager(this, m_pControlSystem);
    const Json::Value* manager = JsonMember(value, "deviceManager");
    if (manager && manager->isObject())
        m_pDeviceManager->ReadJson(*manager, -1);
    return true;
}

HTREEITEM CDeviceProject::InsertTreeItem(CGuiTreeCtrl* tree, HTREEITEM parent)
{
    if (!tree)
        return nullptr;
    const int image = m_pOwnerDevice ? kTreeImageDeviceBase + m_pOwnerDevice->DeviceType : kTreeImageNoDevice;
    HTREEITEM item = tree->InsertItem(m_strUiName, image, image, parent);
    m_hTreeItem = item;
    if (!item)
        return nullptr;
    if (m_pPortrait)
        m_pPortrait->InsertTreeItem(tree, item);
    if (m_pLandscape)
        m_pLandscape->InsertTreeItem(tree, item);
    tree->Expand(item, true);
    return item;
}

HTREEITEM CDeviceProject::InsertCurrentPageTree(CGuiTreeCtrl* tree, HTREEITEM parent)
{
    return m_pCurrentPage ? m_pCurrentPage->InsertElementTree(tree, parent) : nullptr;
}

void CDeviceProject::ClearPageLevels()
{
    // Without a current page the three levels stay as they are; the current page itself is never
    // changed here.
    if (!m_pCurrentPage)
        return;
    m_pMainPage = m_pControlPage = m_pLastPage = nullptr;
}

void CDeviceProject::ExpandAll()
{
    if (m_pPortrait)
        m_pPortrait->ExpandAll();
    if (m_pLandscape)
        m_pLandscape->ExpandAll();
}

void CDeviceProject::CollapseAll()
{
    if (m_pPortrait)
        m_pPortrait->CollapseAll();
    if (m_pLandscape)
        m_pLandscape->CollapseAll();
}

// Gives up ownership without deleting: after true the caller has to look after the screen. A
// screen that sits in neither slot is refused.
bool CDeviceProject::DetachScreen(CScreen* screen)
{
    if (!screen)
        return false;
    if (screen == m_pPortrait) {
        m_pPortrait = nullptr;
        return true;
    }
    if (screen == m_pLandscape) {
        m_pLandscape = nullptr;
        return true;
    }
    return false;
}

bool CDeviceProject::SetScreen(CScreen* screen)
{
    if (!screen)
        return false;
    // The shape picks the slot: 800x480 goes to landscape, while a square 480x480 counts as
    // portrait. The project takes the screen over and deletes the one it replaces; setting the
    // same screen again must not delete it, hence the comparison.
    CScreen*& slot = screen->m_rect.Width() > screen->m_rect.Height() ? m_pLandscape : m_pPortrait;
    if (slot != screen) {
        delete slot;
        slot = screen;
    }
    return true;
}

int CDeviceProject::GetOwnerDeviceType() const
{
    return m_pOwnerDevice ? m_pOwnerDevice->DeviceType : 0;
}

int CDeviceProject::CountDeviceDefinitions() const
{
    return m_pDeviceManager ? m_pDeviceManager->CountDefinitions() : 0;
}

void CDeviceProject::SetFixTypeAll(bool fixed)
{
    if (m_pPortrait)
        m_pPortrait->SetFixType(fixed ? 1 : 0, true);
    if (m_pLandscape)
        m_pLandscape->SetFixType(fixed ? 1 : 0, true);
}

void CDeviceProject::AttachResources(ControlSystemProject* controlSystem, ESTextureCache* cache)
{
    // Render objects go while the old cache is still set, and the screens reattach only after both
    // project and scene hold the new one. Setting the cache earlier would mix objects of one cache
    // with the other.
    if (m_pPortrait)
        m_pPortrait->RemoveRenderObjects();
    if (m_pLandscape)
        m_pLandscape->RemoveRenderObjects();
    m_pControlSystem = controlSystem;
    m_pTextureCache = cache;
    m_scene.m_pTextureCache = cache;
    if (m_pPortrait)
        m_pPortrait->FinishReattach();
    if (m_pLandscape)
        m_pLandscape->FinishReattach();
}

// ---- action queue and worker --------------------------------------------------

int CDeviceProject::QueueAction(int kind, int parameter, const CString& text1, const CString& text2,
                                const CString& text3, const CString& text4, const CString& text5)
{
    bool start = false;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        // The action being carried out stays at the front until it is done, so it counts towards
        // the 64. A refused action returns -1 and is not stored.
        if (!m_bQueueOpen || m_queue.size() >= static_cast<size_t>(MAX_QUEUED_ACTIONS))
            return -1;
        m_queue.push_back(std::make_unique<CDeviceAction>(kind, parameter, text1, text2, text3, text4, text5));
        start = m_bWorkerStopped;
    }
    // Started only after the lock is released, because StartActionWorker takes the same
    // non-recursive mutex. A running worker needs no wake-up: it looks at the queue again before
    // it ends.
    if (start)
        StartActionWorker();
    return 0;
}

void CDeviceProject::StartActionWorker()
{
    std::unique_lock<std::mutex> lock(m_queueLock);
    if (!m_bWorkerStopped)
        return;
    // A worker that was told to stop may still be on its way out.
    if (m_worker.joinable()) {
        // The outgoing worker needs the lock to finish, so joining while holding it would never
        // return.
        lock.unlock();
        JoinActionWorker();
        lock.lock();
        // With the lock given up, another caller may have started a worker in the meantime. The
        // thread is also still joinable when this runs on the worker itself, which
        // JoinActionWorker does not join; assigning to a joinable std::thread would end the
        // program.
        if (!m_bWorkerStopped || m_worker.joinable())
            return;
    }
    // Cleared under the lock before the thread exists, so that a second caller returns above and
    // the new worker does not take itself for stopped.
    m_bWorkerStopped = false;
    m_worker = std::thread(&CDeviceProject::RunActionWorker, this);
}

// Asks only and does not wait; JoinActionWorker does the waiting. The flag changes under the lock
// so that a worker about to sleep in its delay cannot miss the notification. Actions still waiting
// stay in the queue.
void CDeviceProject::StopActionWorker()
{
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_bWorkerStopped = true;
    }
    m_workerWake.notify_all();
}

void CDeviceProject::StopActionQueue()
{
    {
        std::unique_lock<std::mutex> lock(m_queueLock);
        m_bQueueOpen = false;
        m_bStopRequest = true;
        m_workerWake.notify_all();
        // Up to 100 looks, 100 ms apart: ten seconds at most.
        m_workerDone.wait_for(lock, std::chrono::seconds(10), [this] { return m_bWorkerStopped.load(); });
        // The worker resets the request when it obeys it. A request still set was taken by no
        // worker, for instance because none was running, and the queue is then left alone.
        if (!m_bStopRequest)
            m_queue.clear();
    }
    // After a timeout the worker has not marked itself stopped, and joining it could block far
    // beyond the ten seconds.
    if (m_bWorkerStopped)
        JoinActionWorker();
}

void CDeviceProject::JoinActionWorker()
{
    m_workerWake.notify_all();
    // Call this without holding m_queueLock, which the worker needs to finish. A thread cannot
    // join itself, so a call from the worker returns without waiting.
    if (m_worker.joinable() && m_worker.get_id() != std::this_thread::get_id())
        m_worker.join();
}

// Holds the lock except during the canvas calls and while the delay sleeps, and therefore tests
// the stop flags again after each of those gaps.
void CDeviceProject::RunActionWorker()
{
    std::unique_lock<std::mutex> lock(m_queueLock);
    for (;;) {
        if (m_queue.empty())
            break;
        if (m_bStopRequest) {
            m_queue.clear();
            m_bStopRequest = false;
            break;
        }
        if (m_bWorkerStopped)
            break;
        // Kind and text are copied because the lock is released before they are used.
        const int kind = m_queue.front()->Kind;
        const CString seconds = m_queue.front()->Texts[0];
        // Fetched once, so that busy on and busy off reach the same owner.
        CDeviceSessionRoles* roles = m_pControlSystem ? m_pControlSystem->m_pOwner : nullptr;
        lock.unlock();
        if (roles)
            roles->Canvas().SetActionBusy(true);
        double delay = 0;
        lock.lock();
        // Only kind 1 with a positive number waits; any other action just switches busy on and off
        // and is dropped.
        if (kind == 1 && FromString(delay, ToStdString(seconds), std::dec) && delay > 0) {
            // The delay ends early when the worker is told to stop, so that
            // clearing the project never waits for it.
            constexpr double kLongestDelay = 86400.0 * 366;
            // A text of "2.5" becomes 2500 ms. Capping at 366 days before the multiplication keeps
            // the value well within long long.
            const auto span = std::chrono::milliseconds(
                static_cast<long long>((delay < kLongestDelay ? delay : kLongestDelay) * 1000.0));
            m_workerWake.wait_for(lock, span, [this] { return m_bStopRequest.load() || m_bWorkerStopped.load(); });
        }
        lock.unlock();
        if (roles)
            roles->Canvas().SetActionBusy(false);
        lock.lock();
        if (m_bStopRequest) {
            m_queue.clear();
            m_bStopRequest = false;
            break;
        }
        // The queue may have been emptied while the lock was free, and pop_front on an empty deque
        // is undefined.
        if (!m_queue.empty())
            m_queue.pop_front();
    }
    // Set under the same lock as the last look at the queue: an action added earlier was seen by
    // the loop, and one added later finds the flag set and starts a new worker.
    m_bWorkerStopped = true;
    m_workerDone.notify_all();
}
