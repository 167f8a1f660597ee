// A tool bar's buttons within the keyboard's reach. Qt's tool bars keep their
// buttons out of the Tab chain; here Tab passes each button and combo box in
// the bar's order, then the bar's extension button, which opens the buttons
// that do not fit (a list in a menu, or the bar expanded in a main window).
// Space presses a button, as it presses any button.
#pragma once

class QToolBar;

namespace platform::qt {

// Gives the bar's buttons and its extension button the Tab focus and chains
// the bar's controls that take it, in order, the extension last. Call it
// again after actions were added.
void ChainToolBarFocus(QToolBar* bar);

}  // namespace platform::qt
