// What the elements, pages and screens of a GUI document ask of the project
// that holds them: the preview state, the render scene and its objects, the
// reports of the user's input, the page set, the renames they make, and the
// prompt, control system and device manager they reach. The device project
// implements it and hands itself to what it holds.
#pragma once

#include "platform/cstring.h"

class CElement;
class CGuiTextPrompt;
class CPage;
class CScreen;
class CSDeviceManager;
class ControlSystemProject;
class CElementRenderObject;
class CElementScene;
class ESObject;

class CElementHost {
public:
    virtual bool IsPreviewMode() const = 0;

    // ---- render scene ----
    virtual CElementScene& Scene() = 0;
    virtual ESObject* CreateRenderObject(CElement* element) = 0;
    virtual ESObject* CreateImageObject(CElement* element, const CString& imageName) = 0;
    virtual void RemoveRenderObject(ESObject* object) = 0;
    // What the element asks of the object (null for null).
    virtual CElementRenderObject* RenderRole(ESObject* object) = 0;

    // ---- the user's input in emulation ----
    virtual void ReportButtonPressed(const CString& element) = 0;
    virtual void ReportButtonReleased(const CString& element) = 0;
    virtual void ReportSliderMoved(const CString& element, const CString& value) = 0;
    virtual void ReportImagePressed(const CString& element, int x, int y) = 0;
    virtual void ReportImageMoved(const CString& element, int x, int y) = 0;
    virtual void ReportImageReleased(const CString& element, int x, int y) = 0;
    // True when the device's GUI moved the list for the wheel itself.
    virtual bool ReportListWheel(const CString& element, int notches) = 0;

    // ---- page set, renames and changes ----
    virtual CPage* GetCurrentPage() const = 0;
    virtual void SetCurrentPage(CPage* page, bool force) = 0;
    virtual bool DetachScreen(CScreen* screen) = 0;
    virtual void NotifyPageMoved(const CString& newMain, const CString& newControl, const CString& newLast,
                                 const CString& oldMain, const CString& oldControl, const CString& oldLast) = 0;
    virtual void RenameElement(const CString& newName, const CString& oldName, const CString& mainPage,
                               const CString& controlPage, const CString& lastPage) = 0;
    virtual void RenamePage(const CString& newName, const CString& oldMain, const CString& oldControl,
                            const CString& oldLast) = 0;
    virtual void OnElementChanged(CElement* element, int value) = 0;

    // ---- what the elements reach through the project ----
    // The one-line entry dialog of the "edit" property; null: nothing is asked.
    virtual CGuiTextPrompt* TextPrompt() const = 0;
    virtual ControlSystemProject* ControlSystem() const = 0;
    virtual CSDeviceManager* DeviceManager() const = 0;

protected:
    ~CElementHost() = default;
};
