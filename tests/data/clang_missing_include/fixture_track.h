/*
 * Holds a track as a list of integer heights, empty at first.
 */
#pragma once

#include <vector>

struct FixtureTrack {
    std::vector<int> heights;
};
