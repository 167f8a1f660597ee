// The bold point fonts that the wait and prompt dialogs put on their main text.
#pragma once

#include <QFont>
#include <QStringList>

// "Arial Bold" (or a face of the same widths) of `tenths` tenths of a point.
QFont ArialBoldPointFont(int tenths);
