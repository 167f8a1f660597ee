// The identity words with which a unit's firmware answers on its link, each
// in parentheses as the scan's identification texts carry them: the
// bootloader gives the first, the application firmware the second. They are
// the controller link's identity words ([Console] identity_word_1 and
// identity_word_2 of the settings file, comm/mc_consolewords.h): one value
// for the session's parser and the scan's identification.
#pragma once

#include "comm/mc_consolewords.h"

inline CString BootloaderEngineerTag()
{
    return u"(" + ReadConsoleWords().IdentityWord1 + u")";
}

inline CString ApplicationEngineerTag()
{
    return u"(" + ReadConsoleWords().IdentityWord2 + u")";
}
