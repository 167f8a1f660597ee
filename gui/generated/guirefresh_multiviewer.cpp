// State refresh of the multiviewers and the 4K video-wall processor.
#include "gui/generated/guirefresh_internal.h"

namespace guirefresh {

void RefreshMultiviewer(CSDevice& device, Writer& w)
{
    (void)device;
    (void)w;
}

void RefreshVideoWall4k(CSDevice& device, Writer& w)
{
    (void)device;
    (void)w;
}

void RefreshMultiviewerAudio(CSDevice& device, Writer& w)
{
    (void)device;
    (void)w;
}

}  // namespace guirefresh
