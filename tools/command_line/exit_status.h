#pragma once

// A tool's exit status besides 0: what it was asked to do failed, or its command line was
// wrong and it did nothing.
constexpr int kFailed = 1;
constexpr int kBadArguments = 2;
