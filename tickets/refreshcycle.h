#pragma once
// The monitor panel's refresh cycle: once a day, and whenever the user asks for it, it
// purges expired rows, turns the company's alarms into alarm rows, adds the greetings,
// reads the information centre and writes the row that tells whether it was reached.

#include <functional>

namespace tickets {

class frmTasks;

// The refresh cycle of `panel`; True when it ran to its end.
bool ElabCI(frmTasks& panel);

// The information-centre reading the cycle runs (skip-download flag): True when the notices
// were read. None: the information centre counts as not reached.
std::function<bool(frmTasks&, bool)>& infoCenter();

}  // namespace tickets
