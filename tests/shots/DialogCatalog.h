#pragma once
// Every dialog, page and tab of the program, opened offline as the program opens it (a dialog another window
// opens through that window, a page that builds itself on a timer once built, the motor wizard's detection
// steps walked to against a simulated drive), handed in turn to a visitor: the picture tool draws each one, the text-fit test measures each one. One list serves both, so
// a dialog added here is both pictured and checked.

#include <QString>
#include <functional>
#include <string>
#include <vector>

class QWidget;

// The window to look at (a dialog, a page of a wizard, a dialog with one tab made current) and its picture
// name, "<dialog id>-<class>" with a suffix for a tab.
using DialogVisitor = std::function<void(QWidget& window, const QString& name)>;

// Starts the program from a private copy of programDir (so its lan.set and config.set stay) in language
// ("Chinese" or "English"), answers the connection dialog with Offline, and visits the connection dialog,
// the main frame and every dialog in turn; a dialog a command would open modally is refused. Messages go to
// the sink the caller installed. What could not be opened (an opener that did not run its dialog, a wizard
// step not reached) is added to `failures`. False when the program did not start. With `online`, every
// dialog is opened while the program is connected to a simulated drive at address 1 (the motor wizard's
// detection steps and the foot-line windows, which set up their own bus, are left out).
bool VisitEveryDialog(const std::string& programDir, const std::string& language, const DialogVisitor& visit,
                      std::vector<std::string>* failures, bool online = false);

// Serves the events that a show or a text change leaves pending, so a window is looked at as it is drawn.
void SettleEvents();
