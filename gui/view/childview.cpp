/*
 * Keeps the canvas view's state: picture slots, zoom, scroll position, page activation and display
 * flags. Create first has LoadPictures empty the slots and note the folder, then makes the window;
 * Picture reads a slot when it is first asked for. Setters ignore an unchanged value, and changes
 * that need redrawing go through Invalidate, which marks what to redraw and schedules a paint with
 * Repaint. AttachProject refreshes the fields derived from m_pProject, so they match the project
 * only once it has run.
 */
#include "gui/view/childview.h"


#include <algorithm>

#include "common/programfolders.h"
#include "gui/deviceproject.h"
#include "gui/view/canvasfonts.h"
#include "gui/view/canvaswnd.h"
#include "platform/files.h"

namespace {

// The device-frame, screen and mark pictures, in slot order (two slots share the remote frame).
const char* const kPictureFiles[CChildView::PICTURE_COUNT] = {
    "Fr_BiPad.png",        "Fr_BiPod.png",         "Fr_BiPhone.png",      "Fr_ZBRemote.png",
    "Fr_BWallplate.png",   "Fr_WiPad.png",         "Fr_WiPod.png",        "Fr_WiPhone.png",
    "Fr_ZBRemote.png",     "Fr_BiPnohe6.png",      "Fr_BiPnohe6plus.png", "Fr_WiPnohe6.png",
    "Fr_WiPnohe6plus.png", "Fr_WWallplate.png",    "iPad_Scr.jpg",        "iPod_Scr.jpg",
    "iPhone_Scr.jpg",      "iPhone6_Scr.png",      "iPhone6Plus_Scr.png", "Fr_BSmartPhone.png",
    "Fr_BSmartTablet.png", "Fr_WSmartPhone.png",   "Fr_WSmartTablet.png", "SmartPhone_Scr.png",
    "SmartTablet_Scr.png", "Fr_BGalaxy_SD.png",    "Fr_WGalaxy_SD.png",   "Galaxy_SD_Scr.png",
    "Fr_BiPadPro.png",     "Fr_WiPadPro.png",      "iPadPro_Scr.png",     "emul_local.png",
    "emul_global.png",
};

// Counted from 1, as Picture takes it: 15 is kPictureFiles[14], "iPad_Scr.jpg".
constexpr int kBackgroundPicture = 15;
// Indexed by activation flag, highest bit first: flags 0 and 3 together give 16 + 2 = 18.
constexpr UINT kActivationBits[4] = {16, 8, 4, 2};

// The text measurer of every shown project's scene (it keeps no state).
ESTextMeasurer& CanvasMeasurer()
{
    // Scenes keep a pointer to this object, so it has to live as long as the program.
    static CCanvasTextMeasurer measurer;
    return measurer;
}

}  // namespace

CChildView::CChildView() = default;

CChildView::~CChildView()
{
    m_pBuild.reset();  // while the timer slots it stops are still there
    // The window belongs to its parent and may outlive the view: it calls no handler after this.
    if (auto* wnd = qobject_cast<CCanvasWnd*>(m_pWnd.data()))
        wnd->DetachView();
}

bool CChildView::Create(QWidget* parent, int controlId)
{
    // One view has at most one window: a second call while it exists fails, as does a call without
    // a parent.
    if (m_pWnd || !parent)
        return false;
    LoadPictures();
    auto* wnd = new CCanvasWnd(*this, parent);
    wnd->setProperty("controlId", controlId);
    wnd->setMinimumSize(320, 240);
    m_sizeExtent = {};
    m_ptScroll = {};
    m_pWnd = wnd;
    return true;
}

const char* CChildView::PictureFileName(int number)
{
    return number >= 1 && number <= PICTURE_COUNT ? kPictureFiles[number - 1] : nullptr;
}

void CChildView::LoadPictures()
{
    // Decoding all of them costs most of the start-up; a slot is read when it is first drawn.
    m_strPictureFolder = ProgramFolders().ResFolder;
    for (int i = 0; i < PICTURE_COUNT; ++i) {
        // This deletes the image, so a pointer obtained from Picture must not be used after this
        // call.
        m_pictures[static_cast<size_t>(i)].reset();
        m_pictureTried[static_cast<size_t>(i)] = false;
    }
    m_nDecodedPictures = 0;
}

const QImage* CChildView::Picture(int number) const
{
    if (number < 1 || number > PICTURE_COUNT)
        return nullptr;
    const auto slot = static_cast<size_t>(number - 1);
    // With no folder set yet the slot stays untried, so a later call can still load it.
    if (!m_pictureTried[slot] && !m_strPictureFolder.IsEmpty()) {
        // Marked before the read, so a missing or undecodable file costs one attempt and then
        // gives null until LoadPictures runs again.
        m_pictureTried[slot] = true;
        std::string data;
        if (platform::ReadWholeFile(m_strPictureFolder + CString::FromUtf8(kPictureFiles[slot]), data)) {
            ++m_nDecodedPictures;
            auto picture = std::make_unique<QImage>();
            if (picture->loadFromData(reinterpret_cast<const uchar*>(data.data()), static_cast<int>(data.size())) &&
                !picture->isNull())
                m_pictures[slot] = std::move(picture);
        }
    }
    return m_pictures[slot].get();
}

void CChildView::SetZoom(int percent)
{
    if (percent == m_nZoom)
        return;
    m_nZoom = percent;
    // The project holds its own copy of the zoom, which must change together with the view's.
    if (m_pProject)
        m_pProject->m_nZoom = percent;
    Invalidate(true);
}

void CChildView::SetFitToWindow(int fit)
{
    if (fit == m_bFitToWindow)
        return;
    m_bFitToWindow = fit;
    if (m_pProject)
        m_pProject->m_nZtp = fit;
    Invalidate(true);
}

void CChildView::RequestFullRedraw() { Invalidate(true); }

void CChildView::Repaint()
{
    // Counts requests, not paints: update() only queues a paint, and Qt merges several requests
    // made before the event loop runs into one.
    ++m_nRepaintCount;
    if (auto* wnd = qobject_cast<CCanvasWnd*>(m_pWnd.data()))
        wnd->viewport()->update();
}

void CChildView::Invalidate(bool erase)
{
    // With `erase` false the two marks stay as they are and only a paint is scheduled; scrolling
    // uses this, since it changes the position and not the content.
    if (erase) {
        m_bRedrawPage = 1;
        m_bRedrawBackground = 1;
    }
    Repaint();
}

CGuiRect CChildView::ClientRect() const
{
    if (auto* wnd = qobject_cast<CCanvasWnd*>(m_pWnd.data()))
        return wnd->ClientRect();
    return {};
}

void CChildView::ApplyScrollBars()
{
    if (auto* wnd = qobject_cast<CCanvasWnd*>(m_pWnd.data()))
        wnd->SetScrollState(m_sizeExtent.cx, m_ptScroll.x, m_sizeExtent.cy, m_ptScroll.y);
}

void CChildView::OnSize() { Invalidate(true); }

void CChildView::OnWindowPosChanged()
{
    if (m_owner.pFrame && m_owner.pFrame->CanvasMode() != 0)
        Repaint();
}

namespace {

// One scroll message on one axis: the new position.
int ScrollTo(int code, int position, int current, int extent)
{
    // Page steps go straight to the ends and line steps move one unit within 0..extent. With an
    // extent of 500, a line right at 500 stays at 500, and a page left from there gives 0.
    switch (code) {
    case CCanvasWnd::SB_LINELEFT: return std::max(current - 1, 0);
    case CCanvasWnd::SB_LINERIGHT: return std::min(current + 1, extent);
    case CCanvasWnd::SB_PAGELEFT:
    case CCanvasWnd::SB_LEFT: return 0;
    case CCanvasWnd::SB_PAGERIGHT:
    case CCanvasWnd::SB_RIGHT: return extent;
    // Taken unchecked here; the window passes its bar's slider position, which Qt keeps inside the
    // bar's range.
    case CCanvasWnd::SB_THUMBTRACK: return position;
    default: return current;
    }
}

}  // namespace

void CChildView::OnHScroll(int code, int position)
{
    m_ptScroll.x = ScrollTo(code, position, m_ptScroll.x, m_sizeExtent.cx);
    Invalidate(false);
}

void CChildView::OnVScroll(int code, int position)
{
    m_ptScroll.y = ScrollTo(code, position, m_ptScroll.y, m_sizeExtent.cy);
    Invalidate(false);
}

void CChildView::AttachProject()
{
    if (m_pProject) {
        m_nOwnerDeviceType = m_pProject->GetOwnerDeviceType();
        m_bLocked = m_pProject->IsLocked();
        m_pBackground = Picture(kBackgroundPicture);
        m_rectPage = {2, 2, 770, 1026};
        m_rectFrame = {0, 0, 772, 1028};
        // A scene that already has a measurer keeps it.
        if (!m_pProject->m_scene.m_pMeasurer)
            m_pProject->m_scene.m_pMeasurer = &CanvasMeasurer();
    } else {
        m_nOwnerDeviceType = 0;
        m_bLocked = false;
        m_pBackground = nullptr;
        m_rectPage = {};
        m_rectFrame = {};
    }
}

void CChildView::SetActivationFlag(int index, int flag)
{
    // Flags are compared as numbers: going from 1 to 2 passes this test but leaves the mask bit
    // set as before.
    if (index < 0 || index > 3 || m_bActivate[index] == flag)
        return;
    m_bActivate[index] = flag;
    if (flag)
        m_nActivateMask |= kActivationBits[index];
    else
        m_nActivateMask &= ~kActivationBits[index];
    // The mask is kept up to date without a project too, but then no pages are activated and
    // nothing is redrawn.
    if (m_pProject) {
        m_pProject->ActivatePages(static_cast<int>(m_nActivateMask));
        Invalidate(true);
    }
}

namespace {

// Stores the flag and tells whether it changed, so that setting the same value again causes no
// redraw.
bool StoreFlag(int& stored, int flag)
{
    if (stored == flag)
        return false;
    stored = flag;
    return true;
}

}  // namespace

void CChildView::SetShowGrid(int flag)
{
    if (StoreFlag(m_bShowGrid, flag))
        Invalidate(true);
}

void CChildView::SetSnapToGrid(int flag)
{
    if (StoreFlag(m_bSnapToGrid, flag))
        Invalidate(true);
}

void CChildView::SetShowRulers(int flag)
{
    if (StoreFlag(m_bShowRulers, flag))
        Invalidate(true);
}

void CChildView::SetRulersToGrid(int flag)
{
    if (StoreFlag(m_bRulersToGrid, flag))
        Invalidate(true);
}

CGuiPoint CChildView::ClientToPage(CGuiPoint client) const
{
    // The result follows the placement, zoom and page rectangle as stored at this moment; a point
    // converted before a zoom change has to be converted again.
    return CanvasClientToPage(client, m_rectPlacement, m_nZoom, m_rectPage);
}

// Only raises the flag; unlike the setters above, it schedules no paint.
void CChildView::RequestSnapshot() { m_bSnapshotRequest = true; }
