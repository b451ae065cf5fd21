#pragma once
#include <optional>
#include <string>
#include <vector>

// The lossless transformations, by the keywords the windows use ("90", "Horizontal", ...),
// and the switches of jpegtran that make each.
enum class TransformKind {
    Rotate90, Rotate180, Rotate270, FlipHorizontal, FlipVertical, Transpose, Transverse,
    Grayscale, Trim
};

std::optional<TransformKind> transformFromKeyword(const std::string& keyword);   // exact case
std::string transformKeyword(TransformKind kind);
std::vector<std::string> transformSwitches(TransformKind kind);   // {"-rotate", "90"}, ...

// Moves pixels to other places (everything but grayscale and trim).
bool isGeometric(TransformKind kind);
// Width and height change places.
bool swapsSides(TransformKind kind);
// Which partial edge blocks the transformation cannot move: the right column of blocks
// (the width is not a whole number of blocks) and/or the bottom row.
bool needsWholeWidth(TransformKind kind);
bool needsWholeHeight(TransformKind kind);

// The turn that brings a picture stored with EXIF orientation 2..8 upright; nullopt for 1
// (and anything else).
std::optional<TransformKind> uprightTransform(int orientation);
// The one transformation that does `first` and then `then` (both geometric); nullopt when
// together they leave every pixel where it was.
std::optional<TransformKind> composeTransforms(TransformKind first, TransformKind then);
