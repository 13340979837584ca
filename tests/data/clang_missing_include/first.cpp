// The batch neighbour: it includes what the sources after it use without including it.
#include "fixture_track.h"

#include <QtMath>
#include <cstring>

int fixtureFirstHeight(const FixtureTrack &track)
{
    return track.heights.empty() ? 0 : track.heights.front();
}
