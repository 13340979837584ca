#include "foundation/core_settings.h"

namespace vs {

CoreSettings& coreSettings() {
    static CoreSettings settings;
    return settings;
}

}  // namespace vs
