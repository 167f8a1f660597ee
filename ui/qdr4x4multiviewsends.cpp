/*
 * Passes each change made in the multiviewer sub-dialog to the matching qdr4x4 function, together
 * with the device last given to SetDevice. The panel index that comes with each call is ignored,
 * because the device pointer alone decides where a setting goes. Only a priority choice has a way
 * back: its result is shown in the dialog given to SetDialog.
 */
#include "ui/qdr4x4multiviewsends.h"

#include "device/switcherpanelcommands.h"
#include "ui/qdr4x4taskpaneldlgs.h"

void CQDR4x4MultiviewSends::OnMvAudioOutputClicked(int, int check)
{
    qdr4x4::OnMvAudioOutputClicked(m_pDevice, check);
}

void CQDR4x4MultiviewSends::OnSavePreset(int, int preset)
{
    qdr4x4::OnSavePreset(m_pDevice, preset);
}

void CQDR4x4MultiviewSends::OnScreenModeSelected(int, int mode)
{
    qdr4x4::OnScreenModeSelected(m_pDevice, mode);
}

void CQDR4x4MultiviewSends::OnMvAudioInputSelected(int, int input)
{
    qdr4x4::OnMvAudioInputSelected(m_pDevice, input);
}

void CQDR4x4MultiviewSends::OnBorderLineSelected(int, int pixels)
{
    qdr4x4::OnBorderLineSelected(m_pDevice, pixels);
}

void CQDR4x4MultiviewSends::OnSourcePrioritySelected(int, int n, int priority)
{
    // One choice can move other sources too, so the whole new order is shown, and only when the
    // call reports success and a dialog is set.
    qdr4x4::SourcePriorities result;
    if (qdr4x4::OnSourcePrioritySelected(m_pDevice, n, priority, &result) && m_pDialog)
        m_pDialog->ShowPriorities(result.code, result.priority);
}

void CQDR4x4MultiviewSends::OnMvAudioDelayChanged(int, int delay)
{
    qdr4x4::OnMvAudioDelayChanged(m_pDevice, delay);
}

// The digit in these four method names is a corner value, not a source: 1 is start X, 2 start Y, 3
// end X, 4 end Y. The source is n.
void CQDR4x4MultiviewSends::OnSource1RectChanged(int, int n, int startX)
{
    qdr4x4::OnSourceStartXChanged(m_pDevice, n, startX);
}

void CQDR4x4MultiviewSends::OnSource2RectChanged(int, int n, int startY)
{
    qdr4x4::OnSourceStartYChanged(m_pDevice, n, startY);
}

void CQDR4x4MultiviewSends::OnSource3RectChanged(int, int n, int endX)
{
    qdr4x4::OnSourceEndXChanged(m_pDevice, n, endX);
}

void CQDR4x4MultiviewSends::OnSource4RectChanged(int, int n, int endY)
{
    qdr4x4::OnSourceEndYChanged(m_pDevice, n, endY);
}

void CQDR4x4MultiviewSends::OnBorderColorChanged(COLORREF colour)
{
    qdr4x4::OnBorderColorChanged(m_pDevice, colour);
}
