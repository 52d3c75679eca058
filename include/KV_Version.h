/* KV_Version: the version of the KVReader libraries whose headers these are, as numbers for
   the preprocessor. KV_JsonReader.h and KV_IniReader.h include it. The same version stands in
   the CMake project and in the Modelica package; a test holds the three alike. */
#ifndef KV_VERSION_H
#define KV_VERSION_H

#define KV_VERSION_MAJOR 0
#define KV_VERSION_MINOR 1
#define KV_VERSION_PATCH 0
#define KV_VERSION_STRING "0.1.0"
/* one number that grows with every release: 10000 * major + 100 * minor + patch */
#define KV_VERSION_NUMBER (KV_VERSION_MAJOR * 10000 + KV_VERSION_MINOR * 100 + KV_VERSION_PATCH)

#endif
