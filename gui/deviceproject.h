// The controller GUI project of a device: the root of its GUI document, with
// a portrait and a landscape screen, the render scene of all its elements,
// the page set it shows, the named access by which the device writes its
// state into the GUI, the emulator's reports to the device, and a queue of
// actions with its worker.
#pragma once

#include <json/json.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "device/deviceguipages.h"
#include "gui/deviceaction.h"
#include "gui/editcopiesmaker.h"
#include "gui/elementhost.h"
#include "gui/elementkinds.h"
#include "gui/esscene.h"
#include "gui/guiinput.h"
#include "gui/guitypes.h"
#include "gui/texttemplate.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CArchive;
class CDeviceSessionRoles;
class CElement;
class CGuiComboBox;
class CGuiTextPrompt;
class CGuiTreeCtrl;
class CPage;
class CScreen;
class CSDevice;
struct CSDeviceRecord;
class CSDeviceManager;
class ControlSystemProject;
class ESTextureCache;

// The status-log line of a reported button press (release: "Pressed
// Button2:"): written only while the frame shows a device's GUI and is in
// service mode, with that shown device's name.
void LogPressedButtonLine(CDeviceSessionRoles* roles, const CString& element, bool release);

class CDeviceProject : public CDeviceGuiPages, public CElementHost {
public:
    static constexpr int MAX_QUEUED_ACTIONS = 64;

    // `textureCache`: the picture cache the project's render scene shares (null:
    // the project makes no image objects).
    CDeviceProject(CSDevice* device = nullptr, CDeviceSessionRoles* roles = nullptr,
                   ESTextureCache* textureCache = nullptr);
    ~CDeviceProject() override;
    CDeviceProject(const CDeviceProject&) = delete;
    CDeviceProject& operator=(const CDeviceProject&) = delete;

    // ---- project, JSON and action queue ----
    virtual void WriteJson(Json::Value& target, int index) const;
    virtual bool ReadJson(const Json::Value& value, int ignored, bool noRenderObjects);
    virtual void Serialize(CArchive& archive) { (void)archive; }
    virtual HTREEITEM InsertTreeItem(CGuiTreeCtrl* tree, HTREEITEM parent);
    virtual HTREEITEM InsertCurrentPageTree(CGuiTreeCtrl* tree, HTREEITEM parent);
    virtual void ClearPageLevels();
    virtual void ExpandAll();
    virtual void CollapseAll();
    void Clear();
    CPage* GetCurrentPage() const override { return m_pCurrentPage; }
    bool DetachScreen(CScreen* screen) override;
    bool SetScreen(CScreen* screen);
    int GetOwnerDeviceType() const;
    int GetCtrlProjType() const { return 2051; }
    bool IsLocked() const { return false; }
    int CountDeviceDefinitions() const;
    void SetFixTypeAll(bool fixed);
    void AttachResources(ControlSystemProject* controlSystem, ESTextureCache* cache);
    int QueueAction(int kind, int parameter, const CString& text1, const CString& text2, const CString& text3,
                    const CString& text4, const CString& text5);
    void StopActionQueue();
    void StartActionWorker();
    void StopActionWorker();

    // ---- page set and named access ----
    void SetCurrentPage(CPage* page, bool force) override;
    void ActivatePages(int flags);
    int DeactivatePages(int flags);
    void SetAuxiliaryPages(CPage* page);
    void ShowFirstPage();
    void ReenterCurrentPage();
    void RemoveSubPagesNamed(const CString& name);
    virtual void GoToPage(const CString& mainPage, const CString& controlPage, const CString& lastPage);
    // Always true; a write that reaches no element goes to the miss hook.
    bool SetElementProperty(int mode, const CString& mainPage, const CString& controlPage,
                            const CString& lastPage, const CString& element, const CString& property,
                            const CString& value) override;
    virtual CElement* FindElement(const CString& element, const CString& mainPage, const CString& controlPage,
                                  const CString& lastPage);
    void NotifyPageMoved(const CString& newMain, const CString& newControl, const CString& newLast,
                         const CString& oldMain, const CString& oldControl, const CString& oldLast) override;
    void RenameElement(const CString& newName, const CString& oldName, const CString& mainPage,
                       const CString& controlPage, const CString& lastPage) override;
    void RenamePage(const CString& newName, const CString& oldMain, const CString& oldControl,
                    const CString& oldLast) override;
    void ListElementNames(CGuiComboBox* combo, const CString& mainPage, const CString& controlPage,
                          const CString& lastPage, uint16_t filter) const;
    void ListPageNames(CGuiComboBox* combo, const CString& mainPage, const CString& controlPage) const;
    void NotifyChildEvent(const CString& a, const CString& b);
    void RenameModule(const CString& newName, const CString& oldName);
    bool ShowPage(const CString& mainPage, const CString& controlPage, const CString& lastPage);
    void ReleasePointer();
    void ResetScreen();
    bool IsPreviewMode() const override;
    // Hooks of the canvas and the elements; none of them does anything.
    void OnCanvasDraw(int a, int b, int c, int d, int e, int f, int g)
    {
        (void)a, (void)b, (void)c, (void)d, (void)e, (void)f, (void)g;
    }
    int OnCanvasPointerDown(CGuiPoint point, unsigned keyFlags)
    {
        (void)point, (void)keyFlags;
        return 0;
    }
    int OnCanvasClick(CGuiPoint point, int a, int b)
    {
        (void)point, (void)a, (void)b;
        return 0;
    }
    int OnCanvasPointerUp(CGuiPoint point, unsigned keyFlags)
    {
        (void)point, (void)keyFlags;
        return 0;
    }
    int OnCanvasPointerLeave() { return 0; }
    int OnCanvasPointerMove(CGuiPoint point, unsigned keyFlags)
    {
        (void)point, (void)keyFlags;
        return 0;
    }
    void OnPageShown() {}
    void OnElementChanged(CElement* element, int value) override { (void)element, (void)value; }

    // Where a named write, find or page change that meets nothing is reported
    // (operation "write", "find" or "page", then the path and names).
    using MissHook = std::function<void(const char* operation, const CString& mainPage,
                                        const CString& controlPage, const CString& lastPage,
                                        const CString& element, const CString& property)>;
    void SetMissHook(MissHook hook) { m_missHook = std::move(hook); }

    // Used by the presets page: whether a page holds an element, removing one,
    // and appending a renamed deep copy of a template element to its list.
    bool HasElement(const CString& page, const CString& subPage, const CString& element) const override;
    bool DeleteElement(const CString& page, const CString& subPage, const CString& element) override;
    bool AppendTemplateCopy(const CString& page, const CString& subPage, const CString& templateName,
                            const CString& copyName, const CString& childName,
                            const CString& childNewName) override;
    CDeviceSessionRoles* GetOwner() const override { return m_pOwner; }

    // ---- emulation reports and render objects ----
    // What acts on the elements' input (a device's controller GUI); without
    // one the reports only log.
    void SetGuiInput(std::unique_ptr<CGuiInput> input) { m_pInput = std::move(input); }
    void ReportButtonPressed(const CString& element) override;
    void ReportButtonReleased(const CString& element) override;
    void ReportSliderMoved(const CString& element, const CString& value) override;
    bool ReportListWheel(const CString& element, int notches) override;
    void ReportImagePressed(const CString& element, int x, int y) override;
    void ReportImageMoved(const CString& element, int x, int y) override;
    void ReportImageReleased(const CString& element, int x, int y) override;
    CElementScene& Scene() override { return m_scene; }
    ESObject* CreateRenderObject(CElement* element) override;
    ESObject* CreateImageObject(CElement* element, const CString& imageName) override;
    void RemoveRenderObject(ESObject* object) override;
    CElementRenderObject* RenderRole(ESObject* object) override { return object; }
    CGuiTextPrompt* TextPrompt() const override { return m_pTextPrompt; }
    ControlSystemProject* ControlSystem() const override { return m_pControlSystem; }
    CSDeviceManager* DeviceManager() const override { return m_pDeviceManager; }

    // ---- data ----
    int m_nFixType = 0;
    int m_nVersion = 1;
    CString m_strUiName;
    CString m_strCreatedBy;
    CString m_strComments;
    CString m_strUiType = u"Starting";
    int m_nZoom = 100;
    int m_nZtp = 1;
    int m_nGuiType = 0;
    int m_nExpand = 0;
    CScreen* m_pPortrait = nullptr;   // owned
    CScreen* m_pLandscape = nullptr;  // owned
    CSDeviceManager* m_pDeviceManager = nullptr;  // owned
    CSDevice* m_pOwnerDevice = nullptr;
    ControlSystemProject* m_pControlSystem = nullptr;
    CDeviceSessionRoles* m_pOwner = nullptr;
    CPage* m_pCurrentPage = nullptr;
    CPage* m_pMainPage = nullptr;
    CPage* m_pControlPage = nullptr;
    CPage* m_pLastPage = nullptr;
    CPage* m_pAuxPortrait[3] = {};   // page, its main page, its control page
    CPage* m_pAuxLandscape[3] = {};
    int m_nPortrait = 0;
    HTREEITEM m_hTreeItem = nullptr;
    int m_nActivePageFlags = 0;
    CEditCopiesMaker m_copiesMaker;  // the scene's
    // The bodies of the elements on the project's pages. It holds nothing, and
    // one for all projects outlives every element made with it, a copy moved
    // to another project included.
    inline static const CElementKinds s_kinds{};
    ESScene m_scene;
    ESTextureCache* m_pTextureCache = nullptr;
    // The one-line entry dialog of the "edit" property; null: nothing is asked.
    CGuiTextPrompt* m_pTextPrompt = nullptr;

    // Action worker: the queue and its flags are shared with the worker thread.
    std::thread m_worker;
    std::atomic<bool> m_bWorkerStopped{true};
    std::atomic<bool> m_bStopRequest{false};
    std::atomic<bool> m_bQueueOpen{false};
    std::mutex m_queueLock;
    std::deque<std::unique_ptr<CDeviceAction>> m_queue;
    std::condition_variable m_workerWake;  // a stop for a worker inside a delay
    std::condition_variable m_workerDone;  // the worker marked itself stopped

protected:
    MissHook m_missHook;

private:
    std::unique_ptr<CGuiInput> m_pInput;

    // The element of that name on the page path, as named look-ups find it,
    // without reporting a miss (deviceproject_presets.cpp).
    CElement* FindElementQuietly(const CString& page, const CString& subPage, const CString& element) const;
    // Waits for a worker thread to end (it must have been told to stop).
    void JoinActionWorker();
    void RunActionWorker();
};

// The controller GUI project a device holds (null: none).
CDeviceProject* GuiProjectOf(const CSDeviceRecord& device);
