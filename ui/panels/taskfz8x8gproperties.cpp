/*
 * Adds to the shared matrix panel what this generation needs: its version rows, a caption by port
 * count and a rename button.
 */
#include "ui/panels/taskfz8x8gproperties.h"

#include "ui/ionamechange.h"

namespace {

const SwitcherInfoRow Versions[] = {{u"Main F/W Version:", &CSDevice::MainVersion},
                                    {u"I/O F/W Version:", &CSDevice::VideoVersion},
                                    {u"IPM F/W Version:", &CSDevice::BootVersion}};

const SwitcherFrameRules GenerationRules{.model = u"ZV-FZ8x8G", .versions = Versions, .mac = SwitcherMac::ServiceMode};

}  // namespace

CTaskFZ8x8GProperties::CTaskFZ8x8GProperties() : CFZ8x8GPanelBase(TaskPanelOwner::FZ8x8G, GenerationRules)
{
    TakeTaskPanelRoles(TaskPanelRolesOf(*this));
}

void CTaskFZ8x8GProperties::BuildIoGroupEnd(platform::qt::CXTPTaskPanelGroup* io)
{
    AddButton(io, IDC_CHANGE_IO_NAME, u"Change Input/Output Name");
}

void CTaskFZ8x8GProperties::OnBindGeneration(CSDevice& device)
{
    // Set at each bind, because one panel serves both sizes and the caption would otherwise keep
    // the last one's.
    GetInfoGroup()->SetCaption(IsFourPort(device) ? u"ZV-FZ4x4G Information" : u"ZV-FZ8x8G Information");
}

// The leading :: is needed: without it the method's own name hides the free function.
void CTaskFZ8x8GProperties::OnChangeIoName()
{
    ::OnChangeIoName(GetDevice(), m_nLastIoEntry);
}
