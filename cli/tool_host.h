// kvread's stand-in for the simulation tool (tool_host.cpp).
#pragma once

// Releases every string that ModelicaAllocateString has handed out, as a tool does when the
// model is done with them.
void releaseToolStrings();

// The exit status with which a report ends kvread from now on; 1 until it is set.
void setToolFailureStatus(int status);
