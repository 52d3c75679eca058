/* Generated code of a tool with an older ModelicaUtilities.h, the INI annotations first. */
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

const ModelUnit olderToolUnit = {"older tool", KV_createJSONForModel, KV_createINIForModel,
                                 passesVFormatError};
