// The presentation page set of the press dispatcher: the tab buttons, the
// input radio group, the audio controls and the two display blocks that the
// control box (in presentation mode) and the presentation switchers share.
// The commands are given without the section's envelope; each section says
// by its sender how they go out.
#pragma once

#include "gui/generated/guidispatch_internal.h"

class CPageSetSender {
public:
    virtual ~CPageSetSender() = default;
    // The input choice and the display keys; true when the command went out.
    virtual bool Direct(const CString& command) = 0;
    // The audio keys ("_SPO01SA01\r" ...); true when the command went out.
    virtual bool Audio(const CString& command) = 0;
};

// The input a radio element stands for with a model code (0 or 17..27):
// 1..5, -1 when the model lacks it, 0 when the element has no value for the
// model (Input_HDBT_4 never has one).
int PageSetInputNumber(const CString& element, int model);

// The tab buttons: PageTab, the camera navigation buttons and, for the camera
// tab, its popups. True when a tab was pressed.
bool PressPageSetTabs(GuiPress& p);
// "PresentationTab_List" and the tab buttons of the set CamAmpControl names.
void WritePageSetTabDisplay(GuiPress& p);
// The input radio group (the caller skips it while AutoSense is 2). An input
// without a number for the model does nothing; the buttons, both outputs'
// inputs and AutoSense change only when "SPO01SI%02d\r" went out. True then.
bool PressPageSetInputs(GuiPress& p, int model, CPageSetSender& send);
// Audio and display keys; their states change only when the command went out.
void PressPageSetAudio(GuiPress& p, CPageSetSender& send);
void PressPageSetDisplays(GuiPress& p, CPageSetSender& send);

// "Switcher_Button" of both sections: the switcher page on the reporting
// project, SwitchMode 0. True when pressed.
bool PressSwitcherPageKey(GuiPress& p);
