#pragma once
#include <string>

// The operating system's reason for a failed file operation, in words a photographer can
// act on: strerror's text, followed for the common cases by a plain hint ("Permission denied
// (the file is read-only)", "No space left on device (the disk is full)").
//
// `path` is the file the operation was about; with `writing` the hint tells a read-only file
// from a read-only folder by looking at both. Without a path only the generic hint is given.
std::string systemReason(int err, const std::string& path = {}, bool writing = false);
