/*
 * Turns an upright frame picture into landscape and works out where it lies in the client area.
 * ComputeCanvasLayout runs the chain: turned rectangles first, then zoom, scale, placement and
 * scroll, each step using the one before. CanvasClientToPage goes the other way for input and
 * needs the placement and zoom of that same layout. Nothing here keeps state; only the snapshot
 * name search looks at the disk.
 */
#include "gui/canvasgeometry.h"

#include <algorithm>

#include "platform/files.h"

CGuiRect CanvasScreenRect(const CGuiRect& frame) { return {0, 0, frame.Height(), frame.Width()}; }

CGuiRect CanvasPageRect(const CGuiRect& frame, const CGuiRect& page)
{
    // The right edge becomes the top: in a frame 400 wide, a page spanning x 20 to 380 gets top 20
    // and bottom 380.
    return {page.top, frame.Width() - page.right, page.bottom, frame.Width() - page.left};
}

int CanvasFitZoom(const CGuiRect& client, const CGuiRect& screen)
{
    if (screen.Width() <= 0 || screen.Height() <= 0)
        return 100;
    const double rx = static_cast<double>(client.Width()) / screen.Width();
    const double ry = static_cast<double>(client.Height()) / screen.Height();
    // The tighter direction decides: client 800x600 and screen 1000x500 give ratios 0.8 and 1.2,
    // so the width sets 80.
    const int zoom = ry > rx ? client.Width() * 100 / screen.Width() : client.Height() * 100 / screen.Height();
    return std::max(zoom, 1);
}

CanvasLayout ComputeCanvasLayout(const CanvasLayoutInput& in)
{
    CanvasLayout out;
    out.client = in.client;
    out.screen = CanvasScreenRect(in.frame);
    out.page = CanvasPageRect(in.frame, in.page);
    out.zoom = std::max(in.zoom, 1);
    if (in.fitToWindow && !out.screen.IsEmpty())
        out.zoom = CanvasFitZoom(in.client, out.screen);
    out.scale = static_cast<float>(out.zoom) / 100.0f;
    out.scroll = in.scroll;
    if (in.snapshot) {
        out.scale = 1.0f;
        out.client = out.screen;
    }
    const CGuiRect& c = out.client;
    const int w = static_cast<int>(static_cast<float>(out.screen.Width()) * out.scale);
    const int h = static_cast<int>(static_cast<float>(out.screen.Height()) * out.scale);
    out.placement = {c.left + (c.Width() - w) / 2, c.top + (c.Height() - h) / 2, c.left + (c.Width() + w) / 2,
                     c.top + (c.Height() + h) / 2};
    if (!in.snapshot) {
        out.extent = {std::max(0, w - c.Width()), std::max(0, h - c.Height())};
        out.scroll.x = std::clamp(out.scroll.x, 0, out.extent.cx);
        out.scroll.y = std::clamp(out.scroll.y, 0, out.extent.cy);
        // Undoes the centring of an oversized picture: width 600 in a client of 400 starts at
        // -100, and extent 200 moves it to 0 at scroll 0 and to -200 at scroll 200.
        out.placement = out.placement.Offset(out.extent.cx / 2 - out.scroll.x, out.extent.cy / 2 - out.scroll.y);
    }
    out.pageScale = out.scale >= 1.0f ? 1.0f : out.scale;
    out.pageWidth = static_cast<int>(static_cast<float>(out.screen.Width()) * out.pageScale);
    out.pageHeight = static_cast<int>(static_cast<float>(out.screen.Height()) * out.pageScale);
    return out;
}

CGuiPoint CanvasClientToPage(CGuiPoint client, const CGuiRect& placement, int zoom, const CGuiRect& page)
{
    const int z = std::max(zoom, 1);
    return {(client.x - placement.left) * 100 / z - page.left, (client.y - placement.top) * 100 / z - page.top};
}

CString FirstFreeSnapshotName(const CString& folder, const CString& projectName)
{
    const CString stem = folder + projectName.Left(std::max(projectName.GetLength() - 4, 0));
    for (int n = 0; n < 100; ++n) {
        const CString name = stem + CString::Formatted(u"_%02d.png", n);
        if (!platform::FileExists(name) && !platform::FolderExists(name))
            return name;
    }
    return CString();
}
