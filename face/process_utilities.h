// The Modelica utility functions of the process, for the create functions that take no table:
// an object of its own (linked_utilities.cpp, or looked_up_utilities.cpp in the Windows DLLs),
// so that a model that makes its handles through a table links no reference to them.
#pragma once

#include "modelica_functions.h"

// Functions that bind those of the process at each use (the table's members null). Where the
// process has one of them not, its use writes the message to standard error and ends the
// process with exit status 1.
ModelicaFunctions processModelicaFunctions();
