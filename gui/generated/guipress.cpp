// One press of the generated GUIs: where it writes, which key it is, and how
// it sends and refreshes.
#include "common/addresshelpers.h"
#include "common/strutil.h"
#include "device/csdevice.h"
#include "device/neighbours/devicesessionroles.h"
#include "gui/deviceproject.h"
#include "gui/generated/controllergui.h"
#include "gui/generated/guidispatch_internal.h"

GuiPress::GuiPress(CControllerGuiInput& sends, CSDevice& device, const CString& pressed, CDeviceProject* reporting)
    : dev(device), input(sends), f(device), name(pressed), project(reporting)
{
    // Direct switch mode clears throughController for this press; without an owner, or outside
    // that mode, the member keeps its initial value.
    if (dev.Owner && dev.Owner->Panels().IsDirectSwitchMode())
        throughController = false;
}

void GuiPress::Write(const CString& element, const char16_t* property, const CString& value) const
{
    WriteOn(project, u"Main_Page", u"", element, property, value);
}

void GuiPress::WriteOn(CDeviceProject* target, const char16_t* page, const char16_t* subPage, const CString& element,
                       const char16_t* property, const CString& value) const
{
    // A null target turns the write into a no-op, so a press without a project can still run its
    // other steps.
    if (target)
        target->SetElementProperty(0, page, subPage, u"", element, property, value);
}

void GuiPress::GoTo(const char16_t* page, const char16_t* subPage) const
{
    if (project)
        project->GoToPage(page, subPage, u"");
}

bool GuiPress::Is(const CString& key) const
{
    // While listing is set, the key is noted and the answer is false, so the caller's branch for
    // it is not entered.
    if (listing) {
        listing->push_back({key, false});
        return false;
    }
    return CompareExact(name, key);
}

bool GuiPress::Family(const char16_t* prefix, int& n) const
{
    const CString head(prefix);
    if (listing) {
        listing->push_back({head, true});
        return false;
    }
    // The prefix alone decides the match; the number is not range-checked here, so callers must
    // check n. With prefix "Key_", the name "Key_12" gives 12. On false, n is left untouched.
    if (name.GetLength() < head.GetLength() || !CompareExact(name.Left(head.GetLength()), head))
        return false;
    n = ParseLeadingInt(name.Mid(head.GetLength()));
    return true;
}

namespace {

// The fields keep their new values either way; the log tells a command went nowhere.
void LogUnsent(CSDevice& dev, const CString& text)
{
    if (!dev.Owner)
        return;
    CString line = text;
    // Line ends inside the command are removed so that the entry stays on one log line.
    line.Remove(u'\r');
    line.Remove(u'\n');
    dev.Owner->Log().LogTimed(u"GUI command not sent: " + line + u"\r\n");
}

}  // namespace

bool GuiPress::Send(const CString& text) const
{
    // A result of 0 from SendCommand counts as not sent.
    if (dev.Link().SendCommand(text) != 0)
        return true;
    LogUnsent(dev, text);
    return false;
}

void GuiPress::Refresh() const
{
    ++dev.GuiPressRefreshes;
    CControllerGui(dev).RefreshGui();
}

void GuiPress::Repaint() const { dev.RepaintWindow(); }
