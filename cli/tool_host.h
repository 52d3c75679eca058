// kvread's stand-in for the simulation tool (tool_host.cpp).
#pragma once

#include <string>

// Releases every string that ModelicaAllocateString has handed out, as a tool does when the
// model is done with them.
void releaseToolStrings();

// The exit status with which a report ends kvread from now on; 1 until it is set.
void setToolFailureStatus(int status);

// Lines that a report ends with after the library's message, such as a hint at what was
// probably meant; none until set.
void setToolFailureHint(std::string hint);
