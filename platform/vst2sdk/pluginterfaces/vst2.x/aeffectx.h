// See aeffect.h: fst declares both halves of the interface in one header.
#pragma once
#include "aeffect.h"
