// The program hands geo the system's download server at start; these tests do the same
// before the first test, so tiles come from the server each test names.

#include <gtest/gtest.h>

#include "online/download_tiles.h"

namespace {

class DownloadServerInstalled : public ::testing::Environment {
public:
    void SetUp() override { vs::installTileServer(); }
};

[[maybe_unused]] const auto* const kInstalled =
    ::testing::AddGlobalTestEnvironment(new DownloadServerInstalled);

}  // namespace
