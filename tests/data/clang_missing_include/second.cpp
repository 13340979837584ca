// A test source that uses FixtureTrack without including its header: it compiles only behind
// first.cpp in a batch.
#include <vector>

int fixtureHeightCount(const FixtureTrack &track)
{
    return static_cast<int>(track.heights.size());
}
