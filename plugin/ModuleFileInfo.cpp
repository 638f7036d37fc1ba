// The VST2 module's file version and copyright, in a section the host reads without loading
// the module (platform/ModuleFileInfo.h).
#include "platform/ModuleFileInfo.h"

VGK_MODULE_FILE_INFO (VGK_VERSION_STRING, "Copyright (C) Veltrane Sound");
