// The "Request" step prompts that the configuration tool's and the
// configuration editor's procedures show between units.
#pragma once

#include "comm/configchecktargets.h"
#include "device/neighbours/devicesessionroles.h"
#include "platform/cstring.h"

// A "Request" box with four lines and "Continue", "Skip" and "Cancel".
inline StepPromptRequest RequestPrompt(const CString& l1, const CString& l2, const CString& l3,
                                       const CString& l4 = u" ")
{
    StepPromptRequest r;
    r.caption = u"Request";
    r.lines[0] = l1;
    r.lines[1] = l2;
    r.lines[2] = l3;
    r.lines[3] = l4;
    r.buttons = StepPromptRequest::SHOW_CANCEL | StepPromptRequest::SHOW_SKIP;
    return r;
}

// "Please connect the USB cable to" the encoder of `inputRow` when it is a
// row of the inputs, else the decoder of `outputRow`.
inline StepPromptRequest UnitConnectionPrompt(int family, int inputRow, int inputCount, int outputRow)
{
    return RequestPrompt(u"Please connect the USB cable to", UsbPromptUnitLine(family, inputRow, inputCount, outputRow),
                         u"and make sure it is turned on.", u"Please allow 60 seconds for unit bootup.");
}

// The check of the video/audio pass-through between the last encoder and the
// last decoder (rows from 0); its Skip reads "Repeat Config".
inline StepPromptRequest PassThroughPrompt(int lastInput, int lastOutput)
{
    StepPromptRequest r = RequestPrompt(u"Please check the Video/Audio pass through",
                                        CString::Formatted(u"Encoder %d and Decoder %d", lastInput + 1, lastOutput + 1),
                                        u"after rebooting and establishing the Device.");
    r.skipCaption = u"Repeat Config";
    return r;
}

// "Exit and Re-Scan": every unit of the family on the network, "Continue" and
// "Cancel" only.
inline StepPromptRequest VerifyConfigurationPrompt(int family)
{
    StepPromptRequest r = RequestPrompt(u"Verify Configuration.",
                                        family == 2 ? u"Connect all ZV-NX5700" : u"Connect all ZV-NX470/370",
                                        u"devices to the Network Switch.", u"And make sure that they are all turned on.");
    r.buttons = StepPromptRequest::SHOW_CANCEL;
    return r;
}
