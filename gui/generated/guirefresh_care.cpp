// State refresh of the care templates of the 4K switcher systems: the
// courtroom and the patient-room monitoring templates.
#include "gui/generated/guirefresh_internal.h"

namespace guirefresh {

void RefreshCourtroom(CSDevice& device, Writer& w)
{
    (void)device;
    (void)w;
}

void RefreshMonitoring(CSDevice& device, Writer& w)
{
    (void)device;
    (void)w;
}

}  // namespace guirefresh
