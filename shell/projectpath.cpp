/*
 * Joins the arguments into one text and picks the project path out of it; the quotes put round the
 * program path mark where the search begins.
 */
#include "shell/projectpath.h"

CString BuildCommandLineText(int argc, const char* const* argv)
{
    CString text;
    for (int i = 0; i < argc; ++i) {
        CString arg = CString::FromUtf8(argv[i] ? argv[i] : "");
        if (i > 0)
            text += u' ';
        if (i == 0 || arg.Find(u' ') >= 0)
            text += u'"' + arg + u'"';
        else
            text += arg;
    }
    return text;
}

namespace {

// End of the program path: after its closing quote, or at the first blank.
int ProgramPathEnd(const CString& line)
{
    if (line.GetAt(0) == u'"') {
        int close = line.Find(u'"', 1);
        return close < 0 ? line.GetLength() : close + 1;
    }
    int blank = line.Find(u' ');
    return blank < 0 ? line.GetLength() : blank;
}

}  // namespace

CString ProjectPathFromCommandLine(const CString& commandLine)
{
    if (commandLine.GetLength() <= 4)
        return CString();
    // Starting after the program path keeps a ".mod" in a folder name there from being taken for
    // the project.
    const CString rest = commandLine.Mid(ProgramPathEnd(commandLine));
    int pos = rest.Find(u".zsp");
    if (pos < 0)
        pos = rest.Find(u".mod");
    if (pos < 0)
        return CString();
    // When rest is ' "a b.zsp"', pos is 5, so nine characters stay and the closing quote falls
    // off; the loop strips the blank and the opening quote.
    CString path = rest.Left(pos + 4);
    while (!path.IsEmpty() && (path.GetAt(0) == u' ' || path.GetAt(0) == u'"'))
        path.Delete(0);
    return path;
}
