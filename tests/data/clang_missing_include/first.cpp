#include "fixture_track.h"

int fixtureFirstHeight(const FixtureTrack &track)
{
    return track.heights.empty() ? 0 : track.heights.front();
}
