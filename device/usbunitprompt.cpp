/*
 * Builds a four-line step prompt around the caller's unit line; the skip choice alone decides the
 * buttons and whether the continue caption is set to "Retry".
 */
#include "device/usbunitprompt.h"

StepPromptRequest UsbUnitPrompt(const CString& caption, const CString& unitLine, bool withSkip)
{
    StepPromptRequest r;
    r.caption = caption;
    r.lines[0] = u"Please connect the USB cable to";
    r.lines[1] = unitLine;
    r.lines[2] = u"and make sure it is turned on.";
    r.lines[3] = u"Please allow 60 seconds for unit bootup.";
    if (withSkip) {
        r.buttons = StepPromptRequest::SHOW_CANCEL | StepPromptRequest::SHOW_SKIP;
    } else {
        r.continueCaption = u"Retry";
        r.buttons = StepPromptRequest::SHOW_CANCEL;
    }
    return r;
}
