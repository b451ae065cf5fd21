#pragma once

// The application title and the version parts that captions and generated pages are built
// from ("Glimmet 3.35": major "." minor directly followed by the revision).
inline constexpr const char* kAppTitle = "Glimmet";
inline constexpr int kVersionMajor = 3;
inline constexpr int kVersionMinor = 3;
inline constexpr int kVersionRevision = 5;
