// The screenshot tests' shared steps: a device's default GUI template loaded
// and set up as the loader does, and the canvas's picture of a project.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <json/json.h>

#include <memory>
#include <string>

#include "device/csdevice.h"
#include "gui/deviceproject.h"
#include "gui/generated/controllergui.h"
#include "gui/generated/controllerguiinput.h"
#include "gui/templatechoice.h"
#include "gui/view/canvaswnd.h"
#include "gui/view/childview.h"
#include "platform/files.h"

namespace zvtest {

// The canvas's picture of the project's current pages at zoom 100: the page
// at (2, 2) of a 1028x772 client area.
inline QImage RenderGuiPage(CDeviceProject& project)
{
    QWidget parent;
    CChildView view;
    EXPECT_TRUE(view.Create(&parent, CChildView::FIRST_PANE_ID));
    parent.show();
    auto* wnd = qobject_cast<CCanvasWnd*>(view.GetWindow());
    const QSize client(1028, 772);
    wnd->resize(client + (wnd->size() - wnd->viewport()->size()));
    QCoreApplication::processEvents();
    view.m_pProject = &project;
    view.AttachProject();
    QImage image(client, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    {
        QPainter dc(&image);
        view.Draw(dc);
    }
    view.m_pProject = nullptr;
    return image;
}

// The device's default template read from res/, set up for the device, its
// pages active and "Main_Page" shown. The device owns the project; null (and
// a test failure) when the template cannot be read.
inline CDeviceProject* LoadDefaultGui(CSDevice& device, CDeviceSessionRoles* frame = nullptr,
                                      ESTextureCache* textureCache = nullptr)
{
    const CString file = ChooseTemplateFile(device.DeviceType, static_cast<uint32_t>(device.MainVersionNumber),
                                            device.SpecControl, device.SrcControl);
    std::string text;
    if (!platform::ReadWholeFile(CString::FromUtf8(ZV_SOURCE_DIR "/res/") + file, text)) {
        ADD_FAILURE() << "cannot read the template " << file.ToUtf8();
        return nullptr;
    }
    // Parsed as the template loader does: comments allowed.
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value doc;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &doc, &errors)) {
        ADD_FAILURE() << "the template " << file.ToUtf8() << " is not JSON: " << errors;
        return nullptr;
    }
    auto* project = new CDeviceProject(&device, frame, textureCache);
    project->SetGuiInput(std::make_unique<CControllerGuiInput>(device));
    if (!project->ReadJson(doc, 0, false)) {
        ADD_FAILURE() << "the template " << file.ToUtf8() << " does not load";
        delete project;
        return nullptr;
    }
    CControllerGui(device).SetupGuiTemplate(project);
    project->ActivatePages(0x0F);
    project->GoToPage(u"Main_Page", u"", u"");
    return project;
}

}  // namespace zvtest
