// The Modelica utility functions of the process as names for the loader or the final link to
// bind. On Linux the references are weak, so a library loads with RTLD_NOW into a process that
// has none of them; their addresses are then null, and missing_utilities.h stands in.
#include "process_utilities.h"

#include "missing_utilities.h"
#include "modelica_utilities.h"

#if !defined(_WIN32)
#pragma weak ModelicaError
#pragma weak ModelicaFormatError
#pragma weak ModelicaAllocateString
#endif

namespace {

void bindLinkedFunctions(ModelicaFunctions* functions)
{
    functions->error = &ModelicaError;
    functions->formatError = &ModelicaFormatError;
    functions->allocateString = &ModelicaAllocateString;
    completeWithoutUtilities(functions);
}

}  // namespace

ModelicaFunctions processModelicaFunctions()
{
    ModelicaFunctions functions{};
    functions.bindProcessFunctions = bindLinkedFunctions;
    return functions;
}
