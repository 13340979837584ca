#pragma once
// Above both: not part of the cycle.
#include "alpha/a.h"
#include "missing/generated.h"
