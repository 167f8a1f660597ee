// The canvas's template loader and preview mode: a device's controller GUI
// template read from the resource folder into a new project that the device
// owns, adapted by the device, shown from "Main_Page" and run as an emulator.
#include "gui/view/childview.h"

#include <QTimer>
#include <QWidget>

#include <json/json.h>

#include <memory>
#include <string>

#include "common/programfolders.h"
#include "device/csdevice.h"
#include "device/neighbours/devicesessionroles.h"
#include "gui/deviceproject.h"
#include "gui/element.h"
#include "gui/generated/controllergui.h"
#include "gui/generated/controllerguiinput.h"
#include "gui/generated/guisetup_steps.h"
#include "gui/projectelements.h"
#include "gui/templatechoice.h"
#include "platform/files.h"
#include "shell/loglines.h"

namespace {

constexpr int kNoPages = 0;

// Parses the template text with its comments; false with the reader's
// messages when it is no JSON object.
bool ParseTemplate(const std::string& text, Json::Value& root, std::string& errors)
{
    try {
        Json::CharReaderBuilder builder;
        builder["allowComments"] = true;
        builder["collectComments"] = true;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors))
            return false;
    } catch (const std::exception& e) {
        errors = e.what();
        return false;
    }
    if (!root.isObject()) {
        errors = "the document is not a JSON object";
        return false;
    }
    return true;
}

// The first line of the reader's messages, for the log.
CString FirstLine(const std::string& text)
{
    std::string line = text.substr(0, text.find('\n'));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return CString::FromUtf8(line);
}

}  // namespace

CString CChildView::TemplateFileName(const CSDevice& device)
{
    return ChooseTemplateFile(device.DeviceType, static_cast<uint32_t>(device.MainVersionNumber), device.SpecControl,
                              device.SrcControl);
}

void CChildView::StopProjectTimers(CDeviceProject& project)
{
    // An element ticks on one slot at most (key 15 only, a repeated start
    // keeps the first), so one stop per element frees all of them.
    for (CElement* element : CollectProjectElements(project))
        StopObjectTimer(element);
}

void CChildView::FreeProject(CDeviceProject* project)
{
    if (!project)
        return;
    StopProjectTimers(*project);
    if (CSDevice* owner = project->m_pOwnerDevice; owner && owner->Project == project)
        owner->Project = nullptr;
    delete project;
}

void CChildView::ForgetProject(const CDeviceGuiPages* project)
{
    if (!project || !m_pProject || project != m_pProject)
        return;
    // The device deletes it right after: nothing of it is touched but its
    // element timers, and the canvas shows nothing.
    StopProjectTimers(*m_pProject);
    m_pProject = nullptr;
    m_bPreview = false;
    m_bPressed = 0;
    m_sizeExtent = {};
    m_ptScroll = {};
    ApplyScrollBars();
    AttachProject();
    Invalidate(true);
}

// A project being set up in turns, not shown and not the device's yet; its
// template is read in the first turn (no project until then).
struct CChildView::TemplateBuild {
    TemplateBuild(CChildView& v, CSDevice& d) : view(v), device(d) {}
    void Take(CDeviceProject* p)
    {
        project = p;
        steps = std::make_unique<CGuiSetupSteps>(device, *p);
    }
    ~TemplateBuild()
    {
        steps.reset();  // its held list layouts first: they are the project's
        if (project) {
            view.StopProjectTimers(*project);
            delete project;
        }
    }
    CChildView& view;
    CSDevice& device;
    CDeviceProject* project = nullptr;
    std::unique_ptr<CGuiSetupSteps> steps;
    bool complete = false;  // set up: shown in the next turn
};

CDeviceProject* CChildView::ReadTemplateProject(CSDevice& device, bool& keep)
{
    keep = false;
    const CString file = TemplateFileName(device);
    if (file.IsEmpty()) {
        // No template for this type. The GUI on show belongs to the
        // device shown before, whose link the selection has just closed:
        // the canvas is cleared rather than left running it.
        keep = !m_pProject;
        return nullptr;
    }
    const CString folder = ProgramFolders().ResFolder;
    CString name = platform::FindNameNoCase(folder, file);
    std::string text;
    if (name.IsEmpty() || !platform::ReadWholeFile(folder + name, text))
        return nullptr;
    Json::Value root;
    std::string errors;
    if (!ParseTemplate(text, root, errors)) {
        // The canvas keeps what it shows; the log says why.
        if (m_owner.pLog)
            m_owner.pLog->LogTimed(u"Controller GUI template \"" + file + u"\" is not valid JSON: " + FirstLine(errors) +
                                   u"\r\n");
        keep = true;
        return nullptr;
    }
    auto* project = new CDeviceProject(&device, (m_owner.pFrame ? m_owner.pFrame->DeviceOwner() : nullptr),
                                       m_owner.pTextureCache);
    project->SetGuiInput(std::make_unique<CControllerGuiInput>(device));
    // A document the reader refuses leaves the project empty; it is shown all the same.
    project->ReadJson(root, 0, false);
    return project;
}

void CChildView::LoadDeviceTemplate(CSDevice* device)
{
    m_pBuild.reset();
    if (m_owner.pPreviews)
        m_owner.pPreviews->StopPreviewCaptures();

    CDeviceProject* project = nullptr;
    if (device) {
        bool keep = false;
        project = ReadTemplateProject(*device, keep);
        if (keep)
            return;
    }
    ShowLoadedProject(device, project, true);
}

void CChildView::LoadDeviceTemplateInTurns(CSDevice* device)
{
    m_pBuild.reset();
    if (!device || !m_pWnd) {
        LoadDeviceTemplate(device);
        return;
    }
    m_pBuild = std::make_shared<TemplateBuild>(*this, *device);
    if (m_bBuildTurnsMayRun)
        QueueBuildTurn();
}

void CChildView::RunTemplateBuildTurns()
{
    m_bBuildTurnsMayRun = true;
    QueueBuildTurn();
}

void CChildView::QueueBuildTurn()
{
    if (!m_pBuild || !m_pWnd)
        return;
    // A timer, not a posted call, so that the window's own timers and input
    // run between the turns.
    std::weak_ptr<TemplateBuild> build = m_pBuild;
    QTimer::singleShot(1, m_pWnd.data(), [this, build] {
        if (const auto b = build.lock(); b && b == m_pBuild)
            StepTemplateBuild(BUILD_ROWS_PER_TURN);
    });
}

void CChildView::StepTemplateBuild(int rows)
{
    if (!m_pBuild->project) {
        // The first turn reads the template, as a load in one go would.
        CSDevice& device = m_pBuild->device;
        bool keep = false;
        CDeviceProject* project = ReadTemplateProject(device, keep);
        if (keep || !project) {
            m_pBuild.reset();
            if (keep)
                return;
            if (m_owner.pPreviews)
                m_owner.pPreviews->StopPreviewCaptures();
            ShowLoadedProject(&device, nullptr, true);
            return;
        }
        m_pBuild->Take(project);
        QueueBuildTurn();
        return;
    }
    if (!m_pBuild->complete) {
        // The last rows and the showing are two turns: each is a long one.
        m_pBuild->complete = m_pBuild->steps->Step(rows);
        QueueBuildTurn();
        return;
    }
    const std::shared_ptr<TemplateBuild> done = std::move(m_pBuild);
    CDeviceProject* project = done->project;
    done->project = nullptr;  // the device holds it now
    if (m_owner.pPreviews)
        m_owner.pPreviews->StopPreviewCaptures();
    ShowLoadedProject(&done->device, project, false);
}

void CChildView::ShowLoadedProject(CSDevice* device, CDeviceProject* project, bool setUp)
{
    if (m_pProject) {
        SetPreviewMode(false);
        m_pProject->ActivatePages(kNoPages);
    }

    if (m_owner.pFrame && !m_pWnd) {
        // The frame has no window yet: the project on show stays, the new
        // one is not used and nobody else holds it.
        if (project && device && device->Project == project)
            device->Project = nullptr;
        delete project;
        return;
    }

    // A load frees the project it replaces (its element timers first); the
    // device that owned it has no GUI project until its next load.
    CDeviceProject* previous = m_pProject;
    m_pProject = project;
    if (previous != project)
        FreeProject(previous);

    if (project) {
        if (setUp)
            CControllerGui(*device).SetupGuiTemplate(project);
        project->ActivatePages(static_cast<int>(m_nActivateMask));
        SetPreviewMode(true);
        CControllerGui(*device).RefreshGui();
        m_bFitToWindow = 1;
        if (m_owner.pZoom) {
            m_owner.pZoom->SetZoom(project->m_nZoom, 1);
            m_owner.pZoom->SetFitToWindow(1, 0);
        }
    } else {
        m_sizeExtent = {};
        m_ptScroll = {};
        ApplyScrollBars();
        m_bFitToWindow = 0;
        if (m_owner.pZoom) {
            m_owner.pZoom->SetZoom(100, 1);
            m_owner.pZoom->SetFitToWindow(0, 0);
        }
    }
    AttachProject();
    Invalidate(true);
}

bool CChildView::SetPreviewMode(bool on)
{
    if (!on) {
        m_bPressed = 0;
        StopBlinkTimer();
        m_bPreview = false;
        if (m_pProject) {
            m_pProject->ResetScreen();
            m_pProject->OnPageShown();
            m_pProject->SetCurrentPage(m_pProject->GetCurrentPage(), true);
        }
        Invalidate(false);
        return true;
    }
    if (!m_owner.pFrame || !m_pProject)
        return false;
    if (m_bPressed)
        m_pProject->m_scene.EditCancel(1);
    if (m_pWnd)
        m_pWnd->setCursor(Qt::ArrowCursor);
    m_pProject->ReleasePointer();
    m_pProject->GoToPage(u"Main_Page", CString(), CString());
    m_bFitToWindow = 1;
    m_pProject->m_nZtp = 1;
    m_bPressed = 0;
    m_bPreview = true;
    Invalidate(false);
    return true;
}
