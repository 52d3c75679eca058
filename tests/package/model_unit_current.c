/* Generated code of a tool with the current ModelicaUtilities.h: the Include annotations of the
   JSON and then the INI functions, and the JSON ones once more, as a tool may paste them. */
#include "KV_JsonReader.h"
#include "KV_ModelicaUtilities.h"
#include "KV_IniReader.h"
#include "KV_ModelicaUtilities.h"
#include "KV_JsonReader.h"
#include "KV_ModelicaUtilities.h"

#include "model_units.h"

static int passesVFormatError(void)
{
    KV_ModelicaUtilities utilities;
    KV_fillModelicaUtilities(&utilities);
    return utilities.vformatError != NULL;
}

const ModelUnit currentToolUnit = {"current tool", KV_createJSONForModel, KV_createINIForModel,
                                   passesVFormatError};
