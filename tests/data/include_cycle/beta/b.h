#pragma once
// Found beside the including file first.
#include "../alpha/a.h"
#include <vector>
