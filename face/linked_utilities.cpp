// The Modelica utility functions as names for the loader or the final link to bind. On Linux
// the references are weak, so a library loads with RTLD_NOW into a process that has none of
// them; their addresses are then null and a report ends the process (host_report.cpp).
#include "modelica_functions.h"

#include "modelica_utilities.h"

#if !defined(_WIN32)
#pragma weak ModelicaError
#pragma weak ModelicaFormatError
#pragma weak ModelicaAllocateString
#endif

ModelicaFunctions loadTimeModelicaFunctions()
{
    return {&ModelicaError, &ModelicaFormatError, &ModelicaAllocateString};
}
