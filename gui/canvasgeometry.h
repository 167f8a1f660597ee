// The canvas's geometry without pixels: the landscape screen and page
// rectangles, the fitted zoom, where the scaled frame picture lies in the
// client area, the scroll extent and the clamped scroll position, and the
// names under which snapshots are saved.
#pragma once

#include "gui/guitypes.h"
#include "platform/cstring.h"

// A size as the canvas keeps its scroll extent.
struct CGuiSize {
    int cx = 0;
    int cy = 0;
    bool operator==(const CGuiSize&) const = default;
};

// The frame rectangle turned a quarter turn into landscape: (0, 0, height, width).
CGuiRect CanvasScreenRect(const CGuiRect& frame);
// The page rectangle turned with it.
CGuiRect CanvasPageRect(const CGuiRect& frame, const CGuiRect& page);
// The zoom percent at which the screen fits the client area; never below 1,
// and 100 when the screen is empty.
int CanvasFitZoom(const CGuiRect& client, const CGuiRect& screen);

struct CanvasLayoutInput {
    CGuiRect client;
    CGuiRect frame;  // unscaled frame picture
    CGuiRect page;   // unscaled page inside it
    int zoom = 100;
    bool fitToWindow = false;
    bool snapshot = false;
    CGuiPoint scroll;
};

struct CanvasLayout {
    CGuiRect client;     // the client area, or the screen for a snapshot
    CGuiRect screen;     // S
    CGuiRect page;       // P
    int zoom = 100;      // after fitting
    float scale = 1.0f;  // zoom / 100; 1 for a snapshot
    CGuiRect placement;  // the scaled screen in the client area, scrolled
    CGuiSize extent;     // scroll ranges (unchanged for a snapshot)
    CGuiPoint scroll;    // the scroll position clamped to the extent
    // The page bitmap: drawn at natural size from 100 % up and stretched later.
    float pageScale = 1.0f;
    int pageWidth = 0;
    int pageHeight = 0;
};

CanvasLayout ComputeCanvasLayout(const CanvasLayoutInput& in);

// The page point of a client point: the placement's corner taken off, the
// zoom undone and the page's corner taken off; a zoom below 1 counts as 1.
CGuiPoint CanvasClientToPage(CGuiPoint client, const CGuiRect& placement, int zoom, const CGuiRect& page);

// The first snapshot file that does not exist yet: folder + name without its
// last four characters + "_00.png" .. "_99.png"; empty when all 100 exist.
CString FirstFreeSnapshotName(const CString& folder, const CString& projectName);
