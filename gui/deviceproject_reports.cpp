/*
 * Passes the user's input on elements to the device's handler m_pInput, and makes and removes the
 * elements' render objects in m_scene. Each report first opens a dispatch guard, then calls the
 * handler with the element's name and this project; presses and releases are logged before that. A
 * project without a handler drops the input.
 */
#include "device/csdevice.h"
#include "device/neighbours/devicesessionroles.h"
#include "gui/deviceproject.h"

// Writes nothing unless service mode is on. The device named is the one currently shown in the
// GUI, taken from the roles and not from the reporting project. A press of "ok" on "Lamp" gives
// Device:"Lamp" Pressed Button:"ok" after the timestamp; a release differs only in saying Button2.
void LogPressedButtonLine(CDeviceSessionRoles* roles, const CString& element, bool release)
{
    if (!roles || !roles->LogSwitches().IsServiceMode())
        return;
    CSDevice* shown = roles->Devices().GetCurrentGuiDevice();
    if (!shown)
        return;
    CString line = roles->Log().MakeLogTimestamp();
    line += u"Device:\"";
    line += shown->DeviceName;
    line += release ? u"\" Pressed Button2:\"" : u"\" Pressed Button:\"";
    line += element;
    line += u"\"\r\n";
    roles->Log().AppendLog(line);
}

// Every report runs as a dispatch of the scene: what the device's handler
// deletes meanwhile is freed when the outermost dispatch returns.

void CDeviceProject::ReportButtonPressed(const CString& element)
{
    ESScene::DispatchGuard guard(m_scene);
    LogPressedButtonLine(m_pOwner, element, false);
    if (m_pInput)
        m_pInput->OnGuiPress(element, this);
}

void CDeviceProject::ReportButtonReleased(const CString& element)
{
    ESScene::DispatchGuard guard(m_scene);
    LogPressedButtonLine(m_pOwner, element, true);
    if (m_pInput)
        m_pInput->OnGuiRelease(element, this);
}

void CDeviceProject::ReportSliderMoved(const CString& element, const CString& value)
{
    ESScene::DispatchGuard guard(m_scene);
    if (m_pInput)
        m_pInput->OnGuiSliderChanged(element, value, this);
}

bool CDeviceProject::ReportListWheel(const CString& element, int notches)
{
    ESScene::DispatchGuard guard(m_scene);
    // Returns the handler's answer, or false without a handler, so the caller can tell whether the
    // wheel was used.
    return m_pInput && m_pInput->OnGuiListWheel(element, notches, this);
}

void CDeviceProject::ReportImagePressed(const CString& element, int x, int y)
{
    ESScene::DispatchGuard guard(m_scene);
    if (m_pInput)
        m_pInput->OnGuiImagePress(element, x, y, this);
}

void CDeviceProject::ReportImageMoved(const CString& element, int x, int y)
{
    ESScene::DispatchGuard guard(m_scene);
    if (m_pInput)
        m_pInput->OnGuiImageDrag(element, x, y, this);
}

void CDeviceProject::ReportImageReleased(const CString& element, int x, int y)
{
    ESScene::DispatchGuard guard(m_scene);
    if (m_pInput)
        m_pInput->OnGuiImageDragEnd(element, x, y, this);
}

ESObject* CDeviceProject::CreateRenderObject(CElement* element)
{
    return m_scene.NewObject(element);
}

ESObject* CDeviceProject::CreateImageObject(CElement* element, const CString& imageName)
{
    // Image objects need the texture cache, so null comes back until one is set;
    // CreateRenderObject has no such condition.
    if (!element || !m_pTextureCache)
        return nullptr;
    return m_scene.NewImageObject(element, imageName);
}

void CDeviceProject::RemoveRenderObject(ESObject* object)
{
    if (object)
        m_scene.RemoveObject(object);
}
