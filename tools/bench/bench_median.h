#pragma once

// The bench's one statistic, kept apart from the figures so that tests reach it without a
// window.

#include <vector>

// The middle value, or the mean of the middle two.
double medianOf(std::vector<double> values);
