// The project path given on the command line.
#pragma once

#include "platform/cstring.h"

// The whole command line as one text: the quoted program path, then each
// argument after a blank (quoted when it holds a blank).
CString BuildCommandLineText(int argc, const char* const* argv);

// The ".zsp" (or else ".mod") path named after the program path: the text
// from after the program path up to and including the extension, with
// leading blanks and double quotes removed. Empty when there is none.
CString ProjectPathFromCommandLine(const CString& commandLine);
