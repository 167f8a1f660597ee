// The element side of the emulator: how an element under the pointer takes a
// press, a move, a release or a cancel from the render scene, the pointer
// state it keeps between them, and the element timer (key 15) that defers a
// button's press report by 10 ms and keeps a released list gliding.
//
// A key inside a list that scrolls by a drag cannot tell a press from the
// start of a scroll when the pointer goes down: it reports its press when the
// pointer is released without a drag, or once it has been held still for a
// moment, and a drag that scrolls the list withdraws it unreported. So
// scrolling a list of routing keys never routes.
#include <cstdlib>

#include "common/guivocab.h"
#include "common/strutil.h"
#include "gui/buttonnode.h"
#include "gui/element.h"
#include "gui/elementbody.h"
#include "gui/elementhost.h"
#include "gui/elementrenderobject.h"
#include "gui/guiservices.h"
#include "gui/imagenode.h"
#include "gui/listnode.h"
#include "gui/slidernode.h"

namespace {

constexpr double kDeferredPressSeconds = 0.01;
constexpr double kGlideSeconds = 0.2;
// How long a key in a scrolling list is held still before its press counts.
constexpr double kListKeyHoldSeconds = 0.5;
// How far the pointer must move along a list's axis before the list scrolls.
constexpr int kScrollThreshold = 10;
// Layout rows from here on are the fixed families, which never scroll by a drag.
constexpr int kFirstFixedLayoutRow = 15;

// Buttons whose press is reported at once, without the 10 ms deferral: the
// held camera, court and switcher keys whose release stops what the press began.
const char16_t* const kImmediatePressPrefixes[] = {
    u"Muti_Display",      u"ButtonInput",     u"Cam_FocusNear",       u"Cam_FocusFar",
    u"Cam_ZoomIn",        u"Cam_ZoomOut",     u"Cam_Up_Arrow",        u"Cam_Down_Arrow",
    u"Cam_Left_Arrow",    u"Cam_Right_Arrow", u"CT_Judge_Defendant",  u"CT_Judge_Lawyer",
    u"CT_Lawyer_Defendant", u"CT_Judge_Operator", u"CT_Judge_All",    u"CT_Lawyer_All",
    u"CT_Defendant_All",  u"CT_Operator_All", u"CameraLaptop",        u"AlarmButton_",
    u"AVSw_Button",       u"VideoSw_Button",  u"AudioSw_Button",      u"Settings_Button",
};

bool ReportsPressAtOnce(const CString& name)
{
    for (const char16_t* prefix : kImmediatePressPrefixes) {
        const CString text(prefix);
        if (name.GetLength() >= text.GetLength() && CompareExact(name.Left(text.GetLength()), text))
            return true;
    }
    return false;
}

bool IsTapKind(int kind)
{
    return kind == GUI_KIND_IMAGE || kind == GUI_KIND_TEXT || kind == GUI_KIND_BUTTON || kind == GUI_KIND_GRAPHIC;
}

// Image, text, button and graphic elements take taps; without the body of
// their kind they take nothing.
bool HasTapBody(const CElement& e)
{
    switch (e.m_nKind) {
    case GUI_KIND_IMAGE: return e.m_pImageBody != nullptr;
    case GUI_KIND_TEXT: return e.m_pTextBody != nullptr;
    case GUI_KIND_BUTTON: return e.m_pButtonBody != nullptr;
    case GUI_KIND_GRAPHIC: return e.m_pGraphicBody != nullptr;
    default: return false;
    }
}

bool IsTouchImage(const CElement& e)
{
    return e.m_nKind == GUI_KIND_IMAGE && e.m_pImageBody && e.m_pImageNode->TakesTouch();
}

// A list that scrolls along its axis (a "field" layout, horizontal or vertical).
bool ScrollsAlongAxis(const CElement& e)
{
    if (e.m_nKind != GUI_KIND_LIST || !e.m_pListBody)
        return false;
    const int row = e.m_pListNode->LayoutRow();
    if (row < 0 || row >= kFirstFixedLayoutRow)
        return false;
    const int direction = ListLayoutOf(row).direction;
    return direction == 0 || direction == 1;
}

// The list that holds a button and scrolls when dragged along its axis; null
// when there is none.
const CElement* ScrollingListOf(const CElement& e)
{
    if (!e.m_pButtonBody)
        return nullptr;
    for (const CElement* p = e.m_pParent; p; p = p->m_pParent)
        if (ScrollsAlongAxis(*p))
            return p;
    return nullptr;
}

// A held key of a scrolling list goes back up, its press not (or not yet) reported.
void WithdrawListKeyPress(CElement& e)
{
    e.m_pButtonNode->ResetState();
    e.m_bHeld = false;
    e.m_bPressPending = false;
    e.m_bReleasePending = false;
    if (e.m_pCanvas)
        e.m_pCanvas->StopObjectTimer(&e);
}

}  // namespace

bool CElement::PreviewHitTest(int x, int y, int reserved)
{
    m_bTouched = true;
    if (m_fRunVisible == 0.0 || !m_pRenderRole)
        return false;
    m_bPressPending = false;
    m_bReleasePending = false;
    m_bScrolling = false;
    const bool hit = m_pRenderRole->HitTest(x, y, reserved);
    m_ptPress = hit ? CGuiPoint{x, y} : CGuiPoint{};
    // Only the element the scene then presses holds the pointer (PreviewPress
    // sets it): a button or image that was hit but lost the choice to a touch
    // image must neither follow the moves nor report a release it never pressed.
    if (m_nKind != GUI_KIND_LIST)
        m_bHeld = false;
    switch (m_nKind) {
    case GUI_KIND_IMAGE:
        if (!m_pImageBody)
            return false;
        // An image that is part of a button or slider never takes the press itself.
        if (m_pParent && (m_pParent->m_pSliderBody || m_pParent->m_pButtonBody))
            return false;
        if (!m_pImageNode->TakesTouch())
            return false;
        return hit;
    case GUI_KIND_BUTTON:
        if (!m_pButtonBody)
            return false;
        if (m_pParent && m_pParent->m_pSliderBody)
            return false;
        return hit;
    case GUI_KIND_LIST:
        // A list is never the pressed element; it only gets ready to be dragged.
        if (m_pListBody)
            m_bHeld = hit;
        return false;
    case GUI_KIND_SLIDER: {
        CElement* knob = m_pSliderBody ? m_pSliderNode->KnobElement() : nullptr;
        if (!knob)
            return false;
        // The knob refuses the press by the button rule, but its own test marks it touched.
        return hit || knob->PreviewHitTest(x, y, reserved);
    }
    default: return false;
    }
}

bool CElement::PreviewPress(int x, int y, CGuiCanvas* canvas, int reserved)
{
    m_bTouched = true;
    if (m_fRunVisible == 0.0)
        return false;
    m_pCanvas = canvas;
    const bool hit = m_pRenderRole && m_pRenderRole->HitTest(x, y, reserved);
    m_ptPress = {x, y};
    bool result = false;
    if (m_nKind == GUI_KIND_SLIDER) {
        if (m_pSliderBody) {
            m_bPressPending = true;
            m_bHeld = true;
            result = m_pSliderNode->PointerInput(x, y);
        }
        return result;
    }
    if (!IsTapKind(m_nKind) || !HasTapBody(*this))
        return false;
    m_bPressPending = true;
    m_bHeld = true;
    if (m_pButtonBody) {
        m_pButtonNode->PreviewPress();
        result = true;
    }
    if (IsTouchImage(*this) && hit) {
        m_ptDrag = m_ptPress;
        m_pImageNode->PreviewPress(x - m_ptOrigin.x, y - m_ptOrigin.y);
        result = true;
    }
    if (!m_pCanvas)
        return result;  // nothing to defer with: the press stays pending unreported
    if (ScrollingListOf(*this)) {
        // Reported at the release without a drag, or once held still.
        m_pCanvas->StartElementTimer(this, kListKeyHoldSeconds, CGuiCanvas::ELEMENT_TIMER_KEY);
        return result;
    }
    if (m_pButtonBody && ReportsPressAtOnce(m_strName)) {
        m_bPressPending = false;
        // The report comes last: its handler may change the page this element is on.
        if (m_pProject)
            m_pProject->ReportButtonPressed(CString(m_strName));
        return result;
    }
    m_pCanvas->StartElementTimer(this, kDeferredPressSeconds, CGuiCanvas::ELEMENT_TIMER_KEY);
    return result;
}

bool CElement::PreviewMove(bool buttonHeld, int x, int y, CGuiCanvas* canvas, int reserved)
{
    (void)buttonHeld;
    m_bTouched = true;
    if (m_fRunVisible == 0.0)
        return false;
    m_pCanvas = canvas;
    const bool hit = m_pRenderRole && m_pRenderRole->HitTest(x, y, reserved);
    const CGuiPoint previous = m_ptDrag;
    m_ptDrag = {x, y};
    if (IsTouchImage(*this) && m_bHeld) {
        if (hit) {
            m_pImageNode->PreviewMove(x - m_ptOrigin.x, y - m_ptOrigin.y);
            return true;
        }
        // The pointer left the image: the touch ends where it was last inside.
        m_ptRelease = previous;
        m_pImageNode->PreviewRelease(previous.x - m_ptOrigin.x, previous.y - m_ptOrigin.y);
        m_bHeld = false;
        m_bReleasePending = false;
        m_bPressPending = false;
        m_bScrolling = false;
        return true;
    }
    if (m_nKind == GUI_KIND_LIST && m_pListBody && m_bHeld) {
        const int row = m_pListNode->LayoutRow();
        if (!m_bScrolling && row >= 0 && row < kFirstFixedLayoutRow) {
            const ListLayout layout = ListLayoutOf(row);
            if (layout.direction == 0)
                m_bScrolling = std::abs(x - m_ptPress.x) > kScrollThreshold;
            else if (layout.direction == 1)
                m_bScrolling = std::abs(y - m_ptPress.y) > kScrollThreshold;
        }
        if (m_bScrolling) {
            m_pListNode->PreviewDrag(x, y);
            return true;
        }
        return false;
    }
    if (m_nKind == GUI_KIND_SLIDER && m_pSliderBody && m_bHeld) {
        m_pSliderNode->PointerInput(x, y);
        return true;
    }
    // A key whose list the drag scrolls was not pressed: it goes back up
    // unreported (and the list behind it takes the move).
    if (m_bHeld && m_bPressPending && m_pButtonBody) {
        const CElement* list = ScrollingListOf(*this);
        if (list && list->m_bScrolling)
            WithdrawListKeyPress(*this);
    }
    // A pressed button does not follow the pointer; only the release decides.
    return false;
}


bool CElement::IsPreviewPressed(int x, int y, int reserved)
{
    (void)x, (void)y, (void)reserved;
    m_bTouched = true;
    if (m_fRunVisible == 0.0)
        return false;
    if (IsTapKind(m_nKind))
        return m_bHeld && HasTapBody(*this);
    if (m_nKind == GUI_KIND_LIST)
        return m_pListBody && m_bHeld && m_bScrolling;
    if (m_nKind == GUI_KIND_SLIDER)
        return m_pSliderBody && m_bHeld;
    return false;
}

bool CElement::PreviewRelease(int x, int y, int reserved)
{
    m_bTouched = true;
    if (m_fRunVisible == 0.0)
        return false;
    const bool hit = m_pRenderRole && m_pRenderRole->HitTest(x, y, reserved);
    m_ptRelease = {x, y};
    bool result = false;
    bool reportPress = false;
    bool reportRelease = false;
    const CElement* list = ScrollingListOf(*this);
    if (list && m_bHeld && m_bPressPending) {
        // A key in a scrolling list: released where it was pressed and no
        // drag scrolled the list, it was a tap, reported now.
        const bool tapped = hit && !list->m_bScrolling;
        WithdrawListKeyPress(*this);
        result = true;
        reportPress = tapped && m_pProject;
        reportRelease = reportPress;
    } else if (IsTapKind(m_nKind) && HasTapBody(*this) && m_bHeld) {
        if (!hit) {
            // Released outside: the press is withdrawn and no release is reported.
            if (m_pButtonBody) {
                m_pButtonNode->ResetState();
                result = true;
            }
            if (IsTouchImage(*this)) {
                m_ptRelease = m_ptDrag;
                m_pImageNode->PreviewRelease(m_ptDrag.x - m_ptOrigin.x, m_ptDrag.y - m_ptOrigin.y);
                result = true;
            }
            m_bHeld = false;
            m_bReleasePending = false;
            m_bPressPending = false;
        } else if (m_bPressPending) {
            // Released before the tick: the tick reports the press and then the release.
            m_bReleasePending = true;
            if (IsTouchImage(*this)) {
                m_pImageNode->PreviewRelease(x - m_ptOrigin.x, y - m_ptOrigin.y);
                result = true;
            }
        } else {
            if (m_pButtonBody) {
                m_pButtonNode->ResetState();
                result = true;
            }
            if (IsTouchImage(*this)) {
                m_pImageNode->PreviewRelease(x - m_ptOrigin.x, y - m_ptOrigin.y);
                result = true;
            }
            m_bHeld = false;
            m_bReleasePending = false;
            reportRelease = m_pButtonBody && m_pProject;
        }
    } else if (m_nKind == GUI_KIND_LIST && m_pListBody && m_bHeld && m_bScrolling) {
        const bool keepsMoving = m_pListNode->PreviewEndDrag(x, y);
        m_bScrolling = keepsMoving;
        if (m_pCanvas && keepsMoving) {
            m_pCanvas->StartElementTimer(this, kGlideSeconds, CGuiCanvas::ELEMENT_TIMER_KEY);
        } else {
            m_bHeld = false;
            m_bReleasePending = false;
            m_bPressPending = false;
            m_bScrolling = false;
        }
    } else if (m_nKind == GUI_KIND_SLIDER && m_pSliderBody && m_bHeld) {
        result = m_pSliderNode->DragKnob(x, y);
        m_bHeld = false;
        m_bReleasePending = false;
        m_bPressPending = false;
        m_bScrolling = false;
    }
    m_bHeld = false;
    // The reports come last: their handlers may change the page this element is on.
    const CString name(m_strName);
    CElementHost* project = m_pProject;
    if (reportPress)
        project->ReportButtonPressed(name);
    if (reportRelease)
        project->ReportButtonReleased(name);
    return result;
}

bool CElement::PreviewCancel()
{
    m_bTouched = true;
    if (IsTapKind(m_nKind) && HasTapBody(*this)) {
        if (m_bPressPending && m_pCanvas && ScrollingListOf(*this))
            m_pCanvas->StopObjectTimer(this);  // a held list key's wait ends with the gesture
        if (m_bHeld || m_bPressPending) {
            if (m_pButtonBody)
                m_pButtonNode->ResetState();
            if (IsTouchImage(*this)) {
                m_ptRelease = m_ptDrag;
                m_pImageNode->PreviewRelease(m_ptDrag.x - m_ptOrigin.x, m_ptDrag.y - m_ptOrigin.y);
                m_bHeld = false;
                m_bReleasePending = false;
                m_bPressPending = false;
                m_bScrolling = false;
                return true;  // the points keep their values
            }
        }
        m_bPressPending = false;
        m_bReleasePending = false;
        m_bHeld = false;
    } else if (m_nKind == GUI_KIND_LIST && m_pListBody && m_bHeld && m_bScrolling) {
        m_bScrolling = m_pListNode->PreviewEndDrag(GUI_NO_COORD, GUI_NO_COORD);
    } else if (m_nKind == GUI_KIND_SLIDER && m_pSliderBody && m_bHeld) {
        m_pSliderNode->DragKnob(GUI_NO_COORD, GUI_NO_COORD);
        m_bHeld = false;
        m_bReleasePending = false;
        m_bPressPending = false;
    }
    m_bHeld = false;
    m_bScrolling = false;
    m_ptPress = {};
    m_ptDrag = {};
    m_ptRelease = {};
    return false;
}

void CElement::OnTimer()
{
    const bool tapBody = m_pButtonBody || m_pImageBody || m_pTextBody;
    if (tapBody && m_bPressPending) {
        if (m_pCanvas)
            m_pCanvas->StopObjectTimer(this);
        const CElement* list = ScrollingListOf(*this);
        if (list && list->m_bScrolling) {
            WithdrawListKeyPress(*this);  // the hold became a scroll
            return;
        }
        if (!m_bTouched) {
            // Returned to the design state since the press: the press is dropped.
            m_bReleasePending = false;
            m_bHeld = false;
            m_bPressPending = false;
            m_bScrolling = false;
            return;
        }
        m_bPressPending = false;
        const CString name(m_strName);
        CElementHost* project = m_pButtonBody ? m_pProject : nullptr;
        if (project)
            project->ReportButtonPressed(name);
        if (m_bReleasePending) {
            if (m_pButtonBody)
                m_pButtonNode->ResetState();
            m_bReleasePending = false;
            m_bHeld = false;
            if (project)
                project->ReportButtonReleased(name);
        }
        return;
    }
    if (m_pListBody) {
        bool keepsMoving = false;
        if (m_bTouched) {
            if (!m_pListNode->TakeRefreshMark() && m_bScrolling) {
                keepsMoving = m_pListNode->OnTimer();
                m_bScrolling = keepsMoving;
            }
        }
        if (!keepsMoving) {
            if (m_pCanvas)
                m_pCanvas->StopObjectTimer(this);
            m_bReleasePending = false;
            m_bHeld = false;
            m_bPressPending = false;
            m_bScrolling = false;
        }
        return;
    }
    if (m_pCanvas)
        m_pCanvas->StopObjectTimer(this);
}

// The wheel over this element moves the nearest list at or above it that
// scrolls along its axis: through the device's GUI when it drives the list by
// a scroll slider (so the slider shows where the list is), else by the list's
// own rows. Nothing is pressed. True when a list took the wheel.
bool CElement::PreviewWheel(int notches)
{
    for (CElement* e = this; e; e = e->m_pParent) {
        if (e->m_fRunVisible == 0.0)
            return false;
        if (!ScrollsAlongAxis(*e))
            continue;
        if (notches != 0 && !(e->m_pProject && e->m_pProject->ReportListWheel(e->m_strName, notches)))
            e->m_pListNode->ScrollRows(-notches);
        return true;
    }
    return false;
}
