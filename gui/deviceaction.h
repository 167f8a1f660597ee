// One queued action of a controller GUI project: two numbers and five texts.
// Copies hold their own texts; kind 1 is a delay whose first text is seconds.
#pragma once

#include "platform/cstring.h"

struct CDeviceAction {
    CDeviceAction() = default;
    CDeviceAction(int kind, int parameter, const CString& text1, const CString& text2, const CString& text3,
                  const CString& text4, const CString& text5)
        : Kind(kind), Parameter(parameter), Texts{text1, text2, text3, text4, text5}
    {
    }

    int Kind = 0;
    int Parameter = 0;
    CString Texts[5];
};
